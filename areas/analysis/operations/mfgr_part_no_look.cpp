#include "areas/analysis/operations/mfgr_part_no_look.h"

#include <utility>

#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"

namespace analysis {

TFrmMfgrPartNoLook::TFrmMfgrPartNoLook(ui::TComponent* owner, TSource source)
    : TFrmPopDrpGenSQLLookup(owner), source_(std::move(source)) {}

void TFrmMfgrPartNoLook::InitForm() {
  TFrmPopDrpGenSQLLookup::InitForm();
  AlwaysQuery = true;
  ColumnMode = 1;
  SetCaption("Select Manufacturer Part Number");
}

void TFrmMfgrPartNoLook::Rebuild() {
  coreui::TGenSQLLookCrit& c = GetCriteria();
  c.Clear();
  c.BaseSql().Clear();
  c.Columns().Clear();
  if (source_) source_(c.BaseSql());
  c.AddColumn("MANUPARTNO", "Manufacturer Part No").Width = 300;
}

void DropMfgrPartNoLook(ui::TComponent* owner, TFrmMfgrPartNoLook*& lookup, const coreui::TDVValueGroup& group,
                        const TFrmMfgrPartNoLook::TSource& source) {
  if (!lookup) lookup = ui::Create<TFrmMfgrPartNoLook>(owner, source);
  lookup->Rebuild();
  const coreui::TDVValueGroup g = group;
  lookup->DropDownSearch(*g.edt, "", [g](coreui::TFrmPopDrpSQLLookup& l, uint8_t result) {
    if (result == 1) {
      std::string text;
      l.GetFieldText("MANUPARTNO", text);
      g.edt->SetText(text);
    } else if (base::Trim(g.edt->Text()).empty()) {
      g.rbAll->SetChecked(true);
      g.UpdateVisibility();
      coreui::SetFocusIfPossible(g.rbAll);
    }
  });
}

}  // namespace analysis
