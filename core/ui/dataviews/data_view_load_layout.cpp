#include "core/ui/dataviews/data_view_load_layout.h"

#include "core/data/modules/vyx_error.h"
#include "core/ui/dataviews/dv_def.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/ui/control.h"

namespace coreui {

namespace {
constexpr int kButtonTop = 8, kButtonStep = 31;
}

TfrmDataViewLoadLayout::TfrmDataViewLoadLayout(ui::TComponent* owner) : TVyxForm(owner) {
  SetName("frmDataViewLoadLayout");
  SetCaption("Layout List");
  SetPosition(ui::TPosition::poMainFormCenter);
  SetClientWidth(480);
  SetClientHeight(300);

  qryLayouts.DatabaseName = "SystemDB";
  qryLayouts.SQL =
      "select ANALYSIS_NAME, case when (ANALYSIS_SYSTEM = 'T') then 'System' else 'User' end SYSTEM, "
      "ANALYSIS_DEFAULT, ANALYSIS_SYSTEM from ANALYSIS where ANALYSIS_TYPE = :TYPE order by ANALYSIS_DEFAULT desc, "
      "ANALYSIS_SYSTEM desc, ANALYSIS_NAME asc";
  dsLayouts.SetDataSet(&qryLayouts);

  pnlButtons = MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 110);
  btnClose = MakeButton(this, pnlButtons, "btnClose", "&Close", {}, 12, kButtonTop, 88);
  btnClose->SetCancel(true);
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  btnLoad = MakeButton(this, pnlButtons, "btnLoad", "&Load", {}, 12, kButtonTop + kButtonStep, 88);
  btnLoad->OnClick = [this](ui::TComponent*) { btnLoadClick(); };
  btnDelete = MakeButton(this, pnlButtons, "btnDelete", "&Delete", {}, 12, kButtonTop + 2 * kButtonStep, 88);
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnSetDefault =
      MakeButton(this, pnlButtons, "btnSetDefault", "&Set as Default", {}, 12, kButtonTop + 3 * kButtonStep, 88);
  btnSetDefault->OnClick = [this](ui::TComponent*) { btnSetDefaultClick(); };
  btnQuickLoad = MakeButton(this, pnlButtons, "btnQuickLoad", "&Quick Load", {}, 12, kButtonTop + 4 * kButtonStep, 88);
  btnQuickLoad->OnClick = [this](ui::TComponent*) { btnQuickLoadClick(); };

  grdLayouts = new ui::TDBGrid(this);
  grdLayouts->SetName("grdLayouts");
  grdLayouts->SetParent(this);
  grdLayouts->SetAlign(ui::TAlign::alClient);
  grdLayouts->ReadOnly = true;
  grdLayouts->CreateColumn("ANALYSIS_NAME", "Layout Name", "colLayoutName")->SetWidth(220);
  grdLayouts->CreateColumn("SYSTEM", "Type", "colType")->SetWidth(70);
  ui::TGridColumn* colDefault = grdLayouts->CreateColumn("ANALYSIS_DEFAULT", "Default", "colDefault");
  colDefault->Kind = ui::TColumnKind::ckCheck;
  colDefault->CheckedValue = "T";
  colDefault->UncheckedValue = "F";
  grdLayouts->SetDataSource(&dsLayouts);
  grdLayouts->OnFocusedRowChanged = [this](ui::TComponent*) { UpdateButtons(); };
  grdLayouts->OnDblClick = [this](ui::TComponent*) { grdLayoutsDblClick(); };
  grdLayouts->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { grdLayoutsKeyDown(key, shift); };

  OnShow = [this](ui::TComponent*) { FormShow(); };
  SetSelectMode(false);
}

TfrmDataViewLoadLayout::~TfrmDataViewLoadLayout() { grdLayouts->OnFocusedRowChanged = nullptr; }

TDVLayoutLoadResult TfrmDataViewLoadLayout::ShowForLayout(TDVLayout* layout, bool selectMode) {
  ui::TOwned<TfrmDataViewLoadLayout> form(ui::Create<TfrmDataViewLoadLayout>(&ui::Application()));
  form->SetLayout(layout);
  form->SetSelectMode(selectMode);
  form->ShowModal();
  return form->Result();
}

void TfrmDataViewLoadLayout::SetLayout(TDVLayout* layout) {
  if (!layout) throw core::EVyxError("Attempted to set a nil Layout in TfrmDataViewLoadLayout.");
  layout_ = layout;
  SetSelectMode(selectMode_);
}

void TfrmDataViewLoadLayout::SetSelectMode(bool selectMode) {
  selectMode_ = selectMode;
  const std::string caption = layout_ ? layout_->Def()->Caption : std::string();
  SetCaption((selectMode ? "Select Layout - " : "Layout List - ") + caption);
  btnClose->SetVisible(!selectMode);
  btnDelete->SetVisible(!selectMode);
  btnSetDefault->SetVisible(!selectMode);
  btnQuickLoad->SetVisible(selectMode);
  // Select mode: Load where Close would be, Quick Load right below it.
  btnLoad->SetTop(selectMode ? kButtonTop : kButtonTop + kButtonStep);
  btnQuickLoad->SetTop(selectMode ? kButtonTop + kButtonStep : kButtonTop + 4 * kButtonStep);
  btnLoad->SetDefault(selectMode);
}

bool TfrmDataViewLoadLayout::HasRow() { return qryLayouts.Active() && !qryLayouts.IsEmpty(); }
std::string TfrmDataViewLoadLayout::RowName() { return qryLayouts.FieldByName("ANALYSIS_NAME").AsString(); }
bool TfrmDataViewLoadLayout::RowIsSystem() { return qryLayouts.FieldByName("ANALYSIS_SYSTEM").AsString() == "T"; }

void TfrmDataViewLoadLayout::Refresh() {
  qryLayouts.Close();
  qryLayouts.ParamByName("TYPE").SetAsString(layout_->Def()->Name);
  qryLayouts.Open();
  qryLayouts.First();
  if (selectMode_) {
    const std::string name = TDVUtils::GetDefaultLayoutName(layout_->Def()->Name);
    if (name.empty() || !qryLayouts.Locate("ANALYSIS_NAME", base::Variant(name))) qryLayouts.First();
  }
  UpdateButtons();
}

void TfrmDataViewLoadLayout::UpdateButtons() {
  const bool row = HasRow();
  btnLoad->SetEnabled(row);
  btnQuickLoad->SetEnabled(row);
  btnSetDefault->SetEnabled(row);
  btnDelete->SetEnabled(row && qryLayouts.FieldByName("SYSTEM").AsString() == "User");
}

void TfrmDataViewLoadLayout::FormShow() {
  if (!layout_) throw core::EVyxError("Attempted to show a TfrmDataViewLoadLayout without a Layout set.");
  result_ = TDVLayoutLoadResult();
  Refresh();
  SetFocusIfPossible(grdLayouts);
}

void TfrmDataViewLoadLayout::Choose(uint8_t action) {
  if (!HasRow()) return;
  result_.Action = action;
  result_.LayoutName = RowName();
  result_.IsSystem = RowIsSystem();
  SetModalResult(ui::mrOk);
}

void TfrmDataViewLoadLayout::btnCloseClick() {
  result_ = TDVLayoutLoadResult();
  SetModalResult(ui::mrCancel);
}

void TfrmDataViewLoadLayout::btnLoadClick() { Choose(TDVLayoutLoadResult::laLoad); }
void TfrmDataViewLoadLayout::btnQuickLoadClick() { Choose(TDVLayoutLoadResult::laQuickLoad); }

void TfrmDataViewLoadLayout::btnDeleteClick() {
  if (!HasRow()) return;
  const std::string name = RowName();
  if (ShowCenteredMessageDlg("Are you sure you wish to delete \"" + name + "\"?", ui::TMsgDlgType::mtConfirmation,
                             ui::mbYesNo) != ui::mrYes)
    return;
  layout_->Delete(name, false);
  Refresh();
}

void TfrmDataViewLoadLayout::btnSetDefaultClick() {
  if (!HasRow()) return;
  layout_->SetDefault(RowName(), RowIsSystem());
  Refresh();
}

void TfrmDataViewLoadLayout::grdLayoutsDblClick() {
  if (btnLoad->Enabled()) btnLoadClick();
}

void TfrmDataViewLoadLayout::grdLayoutsKeyDown(int& key, ui::TShiftState) {
  if (key == ui::vk::Return && btnLoad->Enabled()) {
    key = 0;
    btnLoadClick();
  }
}

}  // namespace coreui
