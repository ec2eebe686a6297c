/*
 * Shows the saved layouts of one layout store in a modal grid, and lets the user load or delete
 * one or mark it as default. SetLayout has to run before the list is read or shown, because the
 * query takes its type from the store. Refresh is the one path that reads rows: it reopens the
 * query, lets the derived list place the cursor, then updates the buttons. Load and Quick Load
 * copy the row's name and system flag into the form before closing it, so the caller's result
 * doesn't depend on the query.
 */
#include "core/ui/dataviews/data_view_load_layout.h"

#include "core/data/modules/vyx_error.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/ui/model/control.h"

namespace coreui {

// The order text is appended to the statement as it stands, so it must be a plain list of column
// names and directions and not text from a user.
TfrmLayoutListBase::TfrmLayoutListBase(ui::TComponent* owner, const std::string& className,
                                       const std::string& orderBy)
    : TVyxForm(owner), className_(className) {
  SetCaption("Layout List");
  SetPosition(ui::TPosition::poMainFormCenter);
  SetClientWidth(480);
  SetClientHeight(300);

  qryLayouts.DatabaseName = "SystemDB";
  // The system flag is selected twice: as the words the Type column shows and as the raw value
  // RowIsSystem tests. A flag other than 'T', null included, shows as User and so can be deleted.
  qryLayouts.SQL =
      "select ANALYSIS_NAME, case when (ANALYSIS_SYSTEM = 'T') then 'System' else 'User' end SYSTEM, "
      "ANALYSIS_DEFAULT, ANALYSIS_SYSTEM from ANALYSIS where ANALYSIS_TYPE = :TYPE order by " +
      orderBy;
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
  // Stays hidden unless a derived list shows it; SetSelectMode does so for the data views.
  btnQuickLoad->SetVisible(false);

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
}

// The handler leads to UpdateButtons, which reads the query. The query is a member and is
// destroyed before the base form, so the handler is dropped first and a late row change can't
// reach it.
TfrmLayoutListBase::~TfrmLayoutListBase() { grdLayouts->OnFocusedRowChanged = nullptr; }

void TfrmLayoutListBase::SetLayout(TLayoutStore* layout) {
  if (!layout) throw core::EVyxError("Attempted to set a nil Layout in " + className_ + ".");
  layout_ = layout;
  // Called after the store is kept, so an override can already read it through Layout(), as the
  // caption of the data views' list does.
  LayoutSet();
}

// Guards the row readers below, which read the current record without a check of their own. Active
// is asked first, so IsEmpty is not called on a closed query.
bool TfrmLayoutListBase::HasRow() { return qryLayouts.Active() && !qryLayouts.IsEmpty(); }
std::string TfrmLayoutListBase::RowName() { return qryLayouts.FieldByName("ANALYSIS_NAME").AsString(); }
bool TfrmLayoutListBase::RowIsSystem() { return qryLayouts.FieldByName("ANALYSIS_SYSTEM").AsString() == "T"; }

// The current row's name and flag are taken before Close, since the fields can't be read
// afterwards. On the first read there is no row, and PlaceCursor gets false with an empty name.
void TfrmLayoutListBase::Refresh() {
  const bool hadRow = HasRow();
  const std::string name = hadRow ? RowName() : std::string();
  const bool isSystem = hadRow && RowIsSystem();
  qryLayouts.Close();
  qryLayouts.ParamByName("TYPE").SetAsString(layout_->AnalysisType());
  qryLayouts.Open();
  qryLayouts.First();
  PlaceCursor(hadRow, name, isSystem);
  UpdateButtons();
}

void TfrmLayoutListBase::UpdateButtons() {
  const bool row = HasRow();
  btnLoad->SetEnabled(row);
  btnQuickLoad->SetEnabled(row);
  btnSetDefault->SetEnabled(row);
  // Tests the computed word, not the raw flag, so renaming 'User' in the statement would disable
  // Delete for each row.
  btnDelete->SetEnabled(row && qryLayouts.FieldByName("SYSTEM").AsString() == "User");
}

void TfrmLayoutListBase::FormShow() {
  if (!layout_) throw core::EVyxError("Attempted to show a " + className_ + " without a Layout set.");
  // Closing the window without a button leaves this value, so Result then reports no choice.
  Choice = TChoice::chClosed;
  if (!ListRead) Refresh();
  // The flag counts for one showing; a second showing of the same form reads the list again.
  ListRead = false;
  SetFocusIfPossible(grdLayouts);
}

// With no current row it does nothing and the form stays open.
void TfrmLayoutListBase::Choose(TChoice choice) {
  if (!HasRow()) return;
  Choice = choice;
  ChosenName = RowName();
  ChosenSystem = RowIsSystem();
  SetModalResult(ui::mrOk);
}

void TfrmLayoutListBase::btnCloseClick() {
  Choice = TChoice::chClosed;
  SetModalResult(ui::mrCancel);
}

void TfrmLayoutListBase::btnLoadClick() { Choose(TChoice::chLoad); }
void TfrmLayoutListBase::btnQuickLoadClick() { Choose(TChoice::chQuickLoad); }

void TfrmLayoutListBase::btnDeleteClick() {
  if (!HasRow()) return;
  const std::string name = RowName();
  if (ShowCenteredMessageDlg("Are you sure you wish to delete \"" + name + "\"?", ui::TMsgDlgType::mtConfirmation,
                             ui::mbYesNo) != ui::mrYes)
    return;
  // The old query is still open after the delete, so the Refresh that follows may pass PlaceCursor
  // the name of a layout that is gone.
  layout_->Delete(name, false);
  Refresh();
}

void TfrmLayoutListBase::btnSetDefaultClick() {
  if (!HasRow()) return;
  layout_->SetDefault(RowName(), RowIsSystem());
  // Rereads the rows so the check marks, and an order that sorts by the default flag, follow the
  // change.
  Refresh();
}

void TfrmLayoutListBase::grdLayoutsDblClick() {
  if (btnLoad->Enabled()) btnLoadClick();
}

void TfrmLayoutListBase::grdLayoutsKeyDown(int& key, ui::TShiftState) {
  // Clearing the key marks Enter as handled. A derived list can turn EnterLoads off to leave Enter
  // to the grid.
  if (EnterLoads && key == ui::vk::Return && btnLoad->Enabled()) {
    key = 0;
    btnLoadClick();
  }
}

// ---- the data views' list

TfrmDataViewLoadLayout::TfrmDataViewLoadLayout(ui::TComponent* owner)
    : TfrmLayoutListBase(owner, "TfrmDataViewLoadLayout",
                         "ANALYSIS_DEFAULT desc, ANALYSIS_SYSTEM desc, ANALYSIS_NAME asc") {
  SetName("frmDataViewLoadLayout");
  // No store is set yet, so the caption has no title here; SetLayout runs this again through
  // LayoutSet and fills it in.
  SetSelectMode(false);
}

// The mode is set before the list is read because PlaceCursor depends on it. Closing the form and
// having no layouts both return a default result, so a caller tells them apart by noLayouts.
TDVLayoutLoadResult TfrmDataViewLoadLayout::ShowForLayout(TDVLayout* layout, bool selectMode, bool* noLayouts) {
  ui::TOwned<TfrmDataViewLoadLayout> form(ui::Create<TfrmDataViewLoadLayout>(&ui::Application()));
  form->SetLayout(layout);
  form->SetSelectMode(selectMode);
  if (noLayouts) {
    form->Refresh();
    *noLayouts = form->qryLayouts.IsEmpty();
    if (*noLayouts) return {};
    form->ListRead = true;
  }
  form->ShowModal();
  return form->Result();
}

TDVLayoutLoadResult TfrmDataViewLoadLayout::Result() const {
  TDVLayoutLoadResult result;
  if (Choice == TChoice::chClosed) return result;
  result.Action = Choice == TChoice::chLoad ? TDVLayoutLoadResult::laLoad : TDVLayoutLoadResult::laQuickLoad;
  result.LayoutName = ChosenName;
  result.IsSystem = ChosenSystem;
  return result;
}

// With a top of 8 and a step of 31, select mode puts Load at 8 and Quick Load at 39. List mode
// puts Load at 39, below Close, and Quick Load, hidden there, at 132.
void TfrmDataViewLoadLayout::SetSelectMode(bool selectMode) {
  selectMode_ = selectMode;
  const std::string caption = Layout() ? Layout()->Title() : std::string();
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

void TfrmDataViewLoadLayout::PlaceCursor(bool, const std::string&, bool) {
  // In list mode the cursor stays on the first row, where Refresh has just put it.
  if (!selectMode_) return;
  // The list holds the default flag of every row, so the default needs no statement of its own.
  if (!qryLayouts.Locate("ANALYSIS_DEFAULT", base::Variant("T"))) qryLayouts.First();
}

}  // namespace coreui
