// The criteria of the editor's bill list: the quick check panels, the search text, the criteria drop-down
// and the reset button. The list reloads only when the criteria really change, and only after pending
// changes are settled.
#include <algorithm>

#include "areas/bom/editor/bom_form.h"
#include "areas/bom/editor/bom_list_criteria.h"
#include "core/ui/screens/control_makers.h"
#include "platform/ui/controls/stock_glyphs.h"

namespace bom {

void TfrmBOM::BuildCriteriaControls() {
  pnlFilterLookup = coreui::MakePanel(this, tbsBomList, "pnlFilterLookup", ui::TAlign::alTop, 30);
  pnlChx = coreui::MakePanel(this, pnlFilterLookup, "pnlChx", ui::TAlign::alNone, 26);
  pnlChx->SetBounds(2, 2, 10, 26);
  edtTextSearch = ui::Create<ui::TButtonEdit>(this);
  edtTextSearch->SetName("edtTextSearch");
  edtTextSearch->SetParent(pnlFilterLookup);
  edtTextSearch->ClearButtons();
  edtTextSearch->AddButton(ui::GlyphButton(ui::TStockGlyph::Search, "Search"));
  edtTextSearch->AddButton(ui::GlyphButton(ui::TStockGlyph::Clear, "Clear"));
  edtTextSearch->OnButtonClick = [this](ui::TComponent *, int button) { edtTextSearchButtonClick(button); };
  edtTextSearch->OnKeyUp = [this](ui::TComponent *, int &key, ui::TShiftState) {
    if (key == ui::vk::Return) SearchAndApply();
  };
  pnlBtnLookup = coreui::MakePanel(this, pnlFilterLookup, "pnlBtnLookup", ui::TAlign::alRight, 120);
  btnLookup = coreui::MakeButton(this, pnlBtnLookup, "btnLookup", "Criteria", "Define List Criteria", 2, 2, 56, 24);
  btnLookup->OnClick = [this](ui::TComponent *) { btnLookupClick(); };
  btnCriteriaReset = coreui::MakeButton(this, pnlBtnLookup, "btnCriteriaReset", "Reset", "Reset List Lookup Criteria",
                                        60, 2, 56, 24);
  btnCriteriaReset->OnClick = [this](ui::TComponent *) { btnCriteriaResetClick(); };

  CriteriaDropDown = ui::Create<TfrmDrpDwnItmCritBom>(this);
  CriteriaDropDown->SetWidth(400);
  // The quick panels sit side by side in pnlChx; the search edit fills the rest of the filter panel.
  CriteriaDropDown->GetCritFrame()->PlaceCheckPanelsIn(
      pnlChx, edtTextSearch,
      [this](void *, coreui::TCritPnlChx *clone) { clone->OnChanged = [this](ui::TComponent *) { SearchAndApply(); }; },
      nullptr);
  // The filter panel has its width only once the form is laid out; the edit keeps a usable width until then.
  edtTextSearch->SetBounds(pnlChx->Left() + pnlChx->Width() + 1, 3,
                           std::max(300, pnlFilterLookup->Width() - pnlBtnLookup->Width() - pnlChx->Width() - 4), 22);
  edtTextSearch->SetAnchors(ui::akLeft | ui::akTop | ui::akRight);
}

void TfrmBOM::SearchAndApply() {
  CriteriaDropDown->GetCritFrame()->LoadFromPanel(pnlChx, edtTextSearch->Text());
  ApplyListCriteria();
}

bool TfrmBOM::ApplyListCriteria() {
  items::TfraItemCrit *frame = CriteriaDropDown->GetCritFrame();
  if (frame->GetCriteria()->SameAs(&dm_->Criteria())) return false;
  bool applied = false;
  if (ConfirmPendingChanges("Reload")) {
    dm_->Criteria().Assign(*frame->GetCriteria());
    ReloadList(tbsBomList);
    applied = true;
  }
  frame->AssignCriteria(dm_->Criteria());
  RefreshCriteriaControls();
  return applied;
}

void TfrmBOM::RefreshCriteriaControls() {
  items::TfraItemCrit *frame = CriteriaDropDown->GetCritFrame();
  std::string text;
  frame->SaveToPanel(pnlChx, text);
  edtTextSearch->SetText(text);
  btnLookup->SetHint("Define List Criteria\r" + dm_->Criteria().GetDescription());
  pnlBtnLookup->SetColor(dm_->Criteria().HasCriteria() ? ui::clRed : ui::clBtnFace);
}

void TfrmBOM::btnLookupClick() {
  if (!ConfirmPendingChanges("Reload")) return;
  CriteriaDropDown->GetCritFrame()->AssignCriteria(dm_->Criteria());
  // A strip one pixel high at the top of the filter panel, so the drop-down lies over it.
  ui::TRect anchor = coreui::TfrmDropDown::GetControlScreenRect(*pnlFilterLookup);
  anchor.Bottom = anchor.Top + 1;
  CriteriaDropDown->DropDownAt(anchor, [this](coreui::TfrmDropDown *) { ApplyListCriteria(); });
}

void TfrmBOM::btnCriteriaResetClick() {
  CriteriaDropDown->GetCritFrame()->ClearCriteria();
  std::string text;
  CriteriaDropDown->GetCritFrame()->SaveToPanel(pnlChx, text);
  edtTextSearch->SetText(text);
  ApplyListCriteria();
}

void TfrmBOM::edtTextSearchButtonClick(int button) {
  if (button == 1) edtTextSearch->SetText("");
  SearchAndApply();
}

}  // namespace bom
