/*
 * Splits one planned job's quantity over several rows of a memory table and hands them to TMRPObj
 * to store. Setup loads any stored splits, or starts a first row, and later edits reach
 * RecalcTotals through the table's events, so the totals follow the typing. changed_ records
 * whether posted rows differ from what was loaded or saved, and it decides whether closing asks a
 * question. A row still being edited has to be posted before the rows are validated or saved,
 * which is why the handlers start with PostPending.
 */
#include "areas/mrp/plan/mrp_split_job.h"

#include "areas/mrp/mrp_controls.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/screens/control_makers.h"
#include "platform/ui/model/application.h"

namespace mrp {

namespace {

// Adding or subtracting a half before the cast, which cuts towards zero, rounds halves away from
// zero: 2.5 gives "3" and -2.5 gives "-3". A small negative such as -0.4 becomes "0", without a
// sign. The value must fit a long long.
std::string WholeText(double value) {  // "0;-0"
  return std::to_string(static_cast<long long>(value < 0 ? value - 0.5 : value + 0.5));
}

}  // namespace

TfrmMRPSplitJob::TfrmMRPSplitJob(ui::TComponent* owner) : ui::TForm(owner), memSplit("memSplit") {
  SetName("frmMRPSplitJob");
  SetCaption("MRP Split Job");
  SetBounds(0, 0, 420, 400);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  mrp_ = std::make_unique<TMRPObj>();
  edtItemID = CaptionedReadOnlyEdit(this, this, "edtItemID", "Item ID", 8, 8, 150);
  edtDescription = CaptionedReadOnlyEdit(this, this, "edtDescription", "Description", 164, 8, 240);
  edtPlannedTotal = CaptionedReadOnlyEdit(this, this, "edtPlannedTotal", "Planned Total", 260, 64, 140);
  edtSplitsTotal = CaptionedReadOnlyEdit(this, this, "edtSplitsTotal", "Splits Total", 260, 112, 140);
  edtRemaining = CaptionedReadOnlyEdit(this, this, "edtRemaining", "Remaining", 260, 160, 140);

  memSplit.FieldDefs.Add("QTY", db::TFieldType::ftFloat);
  memSplit.CreateDataSet();
  memSplit.AfterPost = [this](db::TDataSet&) { memSplit_AfterPost(); };
  // Keeps the quantity the row had before typing, which RecalcTotals takes out of the stored sum
  // while the edit is pending.
  memSplit.BeforeEdit = [this](db::TDataSet& d) { editBase_ = d.FieldByName("QTY").AsFloat(); };
  memSplit.AfterDelete = [this](db::TDataSet&) { RecalcTotals(); };
  dsSplit_.SetDataSet(&memSplit);
  gridSplit = shell::PlaceControl<ui::TDBGrid>(this, this, "gridSplit", 8, 64, 240, 280);
  ui::TGridColumn* qty = gridSplit->CreateColumn("QTY", "Qty", "gridSplitQTY");
  qty->DisplayFormat = "0";
  gridSplit->SetDataSource(&dsSplit_);
  gridSplit->OnExit = [this](ui::TComponent*) { gridSplit_Exit(); };

  btnAdd = coreui::MakeButton(this, this, "btnAdd", "&Add", "", 260, 220);
  btnDelete = coreui::MakeButton(this, this, "btnDelete", "&Delete", "", 260, 256);
  btnSave = coreui::MakeButton(this, this, "btnSave", "&Save", "", 230, 356);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 320, 356);
  btnAdd->OnClick = [this](ui::TComponent*) { btnAddClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
}

// The members memSplit and dsSplit_ are destroyed before the form's base part, so the grid is
// detached here while its data source still exists.
TfrmMRPSplitJob::~TfrmMRPSplitJob() { gridSplit->SetDataSource(nullptr); }

void TfrmMRPSplitJob::Setup(const std::string& item, const std::string& description, double plannedTotal,
                            double planId) {
  edtItemID->SetText(item);
  edtDescription->SetText(description);
  planned_ = plannedTotal;
  planId_ = planId;
  edtPlannedTotal->SetText(WholeText(planned_));
  // Rows posted by the load must neither mark the form changed nor recalculate totals one by one.
  // The flag is also cleared when the load throws, otherwise later edits would go unnoticed.
  loading_ = true;
  try {
    memSplit.EmptyTable();
    mrp_->LoadItemSplitsDataset(memSplit, planId);
  } catch (...) {
    loading_ = false;
    throw;
  }
  loading_ = false;
  // Filling from the cursor makes the fields anew.
  memSplit.FieldByName("QTY").OnChange = [this](db::TField&) { memSplit_QTYChange(); };
  RecalcTotals();
  // With no stored splits the planner gets a first row, of quantity 0, to type into.
  if (memSplit.IsEmpty()) AddSplitRow();
  memSplit.First();
  // Cleared only after the starter row and the move to the first row, because a post on the way
  // sets it.
  changed_ = false;
  btnDelete->SetEnabled(!memSplit.IsEmpty());
}

void TfrmMRPSplitJob::PostPending() {
  if (memSplit.IsEditing()) memSplit.Post();
}

// Proposes what is still unallocated: with 10 planned and one row of 4 the new row starts at 6. An
// empty table or a fully allocated total gives 0. The row stays pending, and setting QTY already
// updates the shown totals through its change event.
void TfrmMRPSplitJob::AddSplitRow() {
  PostPending();
  const double qty = Remaining() > 0 && !memSplit.IsEmpty() ? Remaining() : 0;
  memSplit.Append();
  memSplit.FieldByName("QTY").SetAsFloat(qty);
  // Focus goes to the grid only once the form is active, since Setup also comes here before the
  // form is shown.
  if (Active()) gridSplit->SetFocus();
}

void TfrmMRPSplitJob::btnAddClick() { AddSplitRow(); }

void TfrmMRPSplitJob::btnDeleteClick() {
  PostPending();
  if (!memSplit.IsEmpty()) {
    memSplit.Delete();
    changed_ = true;
  }
  RecalcTotals();
}

// Keeps two sums: storedSum_ for the posted rows and splits_ for what is shown. While a row is
// pending the table is not walked, as moving the cursor would disturb the edit. With a stored sum
// of 10 and a row changed from 4 to 6, the total is 10 - 4 + 6 = 12. A row being inserted has
// nothing stored, so 0 is taken out. The flag stops a nested call from events raised on the way.
void TfrmMRPSplitJob::RecalcTotals() {
  if (recalculating_) return;
  recalculating_ = true;
  if (memSplit.IsEditing()) {
    // A pending row counts with its typed quantity in place of its stored one.
    const double stored = memSplit.State() == db::TDataSetState::dsEdit ? editBase_ : 0;
    splits_ = storedSum_ - stored + memSplit.FieldByName("QTY").AsFloat();
  } else {
    double sum = 0;
    if (!memSplit.IsEmpty()) {
      // The walk moves the cursor, so the grid is held still and the bookmark brings the planner's
      // row back.
      memSplit.DisableControls();
      const db::TBookmark here = memSplit.GetBookmark();
      for (memSplit.First(); !memSplit.Eof(); memSplit.Next()) sum += memSplit.FieldByName("QTY").AsFloat();
      memSplit.GotoBookmark(here);
      memSplit.EnableControls();
    }
    storedSum_ = splits_ = sum;
  }
  edtSplitsTotal->SetText(WholeText(splits_));
  edtRemaining->SetText(WholeText(Remaining()));
  recalculating_ = false;
}

void TfrmMRPSplitJob::memSplit_AfterPost() {
  if (loading_) return;
  changed_ = true;
  btnDelete->SetEnabled(true);
  RecalcTotals();
}

void TfrmMRPSplitJob::memSplit_QTYChange() {
  if (!loading_) RecalcTotals();
}

void TfrmMRPSplitJob::gridSplit_Exit() { PostPending(); }

// Expects posted rows. A bad quantity leaves the cursor on its row. The row count comes last, so a
// single row of 10 for a plan of 10 passes the allocation check and fails only there.
void TfrmMRPSplitJob::ValidateSplits() {
  core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  for (memSplit.First(); !memSplit.Eof(); memSplit.Next())
    if (decimals.CompareInvQuantities(memSplit.FieldByName("QTY").AsFloat(), 0) <= 0)
      throw core::EVyxError("Split job quantities must be greater than zero");
  RecalcTotals();
  if (decimals.CompareInvQuantities(Remaining(), 0) != 0)
    throw core::EVyxError("The full planned total has not been allocated.");
  if (memSplit.RecordCount() < 2)
    throw core::EVyxError("At least 2 split entries must be created in order to split a job.");
}

// A broken rule throws before anything is written, and changed_ then stays set so that closing
// still asks.
void TfrmMRPSplitJob::Save() {
  ValidateSplits();
  mrp_->SaveItemSplits(memSplit, planId_);
  changed_ = false;
}

// If Save throws, the modal result is not set and the dialog stays open with its rows.
void TfrmMRPSplitJob::btnSaveClick() {
  PostPending();
  Save();
  SetModalResult(ui::mrOk);
}

// Posted splits are given up without a question, since FormCloseQuery asks only while changed_ is
// set.
void TfrmMRPSplitJob::btnCancelClick() {
  changed_ = false;
  SetModalResult(ui::mrCancel);
}

void TfrmMRPSplitJob::FormCloseQuery(bool& canClose) {
  // Posting first lets a quantity still being typed count as a change.
  PostPending();
  if (!changed_) return;
  const ui::TModalResult choice = coreui::TDlgSaveLoseCanc::AskSaveLoseCancel(
      "You currently have pending job splits.\r\nDo you want to save your changes?", ui::TMsgDlgType::mtWarning);
  if (choice == ui::mrCancel) {
    canClose = false;
  } else if (choice == ui::mrYes) {
    // The answer to lose the changes falls through and leaves canClose as it came. On saving, only
    // an EVyxError is turned into a refusal to close; other exceptions pass on to the caller.
    try {
      Save();
    } catch (const core::EVyxError& e) {
      // The planner mends the splits in the open dialog.
      core::ShowErrorBox(e.what());
      canClose = false;
    }
  }
}

void TfrmMRPSplitJob::ShowSplits(const std::string& item, const std::string& description, double plannedTotal,
                                 double planId) {
  ui::TOwned<TfrmMRPSplitJob> form(ui::Create<TfrmMRPSplitJob>(&ui::Application()));
  form->Setup(item, description, plannedTotal, planId);
  form->ShowModal();
}

}  // namespace mrp
