#pragma once
// The editors of a module's additional fields (ADDFIELDS) on a screen's page: a label and a data-aware editor
// per defined field, and the rule of the pick-list fields.
#include <string>
#include <vector>

#include "platform/db/data_source.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

// Frees the labels and editors of an earlier call, then makes them for the module's fields (at most six) on
// the panel, bound to the source: a date edit on ADDATEn for a field whose ADDFTYPEn is set and not 'T', a
// pick list of LISTFn on ADFIELDn when VALIDATEFn is 'T' (checked on leaving it), else a free text on
// ADFIELDn. The panel shows only when the module defines a field; false when it defines none.
bool BuildAddFieldEditors(ui::TComponent* owner, ui::TWinControl* panel, db::TDataSource* source,
                          const std::string& moduleName, std::vector<ui::TLabel*>& labels,
                          std::vector<ui::TControl*>& editors);

// A pick-list entry, trimmed, is accepted when empty or one of the list; otherwise EVyxError
// "\"entry\" is an invalid selection.  Pick a choice from the list.".
void ValidatePickEntry(const ui::TComboBox& edit, std::string& text);

}  // namespace coreui
