/*
 * Builds the editors of a module's additional fields from its ADDFIELDS row, whose numbered
 * columns describe one field each. The caller's two vectors carry the controls from one call to
 * the next, which frees them before making new ones. A pick list checks its text through
 * ValidatePickEntry when it is left.
 */
#include "core/ui/screens/add_field_editors.h"

#include <algorithm>

#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/grids/db_controls.h"

namespace coreui {

namespace {
constexpr int kMaxAddFields = 6;
}  // namespace

bool BuildAddFieldEditors(ui::TComponent* owner, ui::TWinControl* panel, db::TDataSource* source,
                          const std::string& moduleName, std::vector<ui::TLabel*>& labels,
                          std::vector<ui::TControl*>& editors) {
  // The vectors must hold only controls that are still alive, as their pointers are freed here.
  for (ui::TLabel* l : labels) l->Free();
  for (ui::TControl* c : editors) c->Free();
  labels.clear();
  editors.clear();
  const int count = std::min(kMaxAddFields, core::GetAddFieldCount(moduleName));
  panel->SetVisible(count > 0);
  if (count <= 0) return false;
  auto q = core::OpenRoutineQuery("select * from ADDFIELDS where ADDMODULE = :M", {{"M", base::Variant(moduleName)}});
  if (q->Eof()) return false;
  for (int n = 1; n <= count; ++n) {
    const std::string k = std::to_string(n);
    // Rows are 28 apart: field 1 starts at 20, field 3 at 76.
    const int top = 20 + (n - 1) * 28;
    labels.push_back(MakeLabel(owner, panel, "lblUserField" + k, q->FieldByName("ADDFLABEL" + k).AsString(), 8, top + 3, 110));
    db::TField& type = q->FieldByName("ADDFTYPE" + k);
    ui::TControl* editor = nullptr;
    // The type is tested first, so a date field gets a date editor even if its VALIDATEF is 'T'.
    if (!type.IsNull() && type.AsString() != "T") {
      auto* e = ui::Create<ui::TDBDateEdit>(owner);
      e->SetDataSource(source);
      e->SetDataField("ADDATE" + k);
      editor = e;
    } else if (q->FieldByName("VALIDATEF" + k).AsString() != "T") {
      auto* e = ui::Create<ui::TDBEdit>(owner);
      e->SetDataSource(source);
      e->SetDataField("ADFIELD" + k);
      editor = e;
    } else {
      auto* e = ui::Create<ui::TDBComboBox>(owner);
      // "Red, Blue" gives "Red" and "Blue"; an untrimmed " Blue" could never equal the trimmed
      // entry.
      for (const std::string& choice : base::SplitString(q->FieldByName("LISTF" + k).AsString(), ","))
        e->Items().Add(base::Trim(choice));
      e->SetDataSource(source);
      e->SetDataField("ADFIELD" + k);
      // If the check throws, SetText is not reached and the user's text stays as typed.
      e->OnExit = [e](ui::TComponent*) {
        std::string text = e->Text();
        ValidatePickEntry(*e, text);
        e->SetText(text);
      };
      editor = e;
    }
    editor->SetName("dbcUserField" + k);
    editor->SetParent(panel);
    editor->SetBounds(122, top, 240, 22);
    editors.push_back(editor);
  }
  return true;
}

void ValidatePickEntry(const ui::TComboBox& edit, std::string& text) {
  text = base::Trim(text);
  if (text.empty()) return;
  // The comparison is exact, so "red" does not match "Red".
  for (int i = 0; i < edit.Items().Count(); ++i)
    if (edit.Items()[i] == text) return;
  throw core::EVyxError("\"" + text + "\" is an invalid selection.  Pick a choice " + "from the list.");
}

}  // namespace coreui
