/*
 * Builds and runs the screen that keeps order value discounts: dated periods per customer in
 * CUSTDISCMASTER and, joined by MID, the amount breaks of the current period in CUSTDISCDETAIL.
 * The constructor makes the tables, buttons and grids, opens the tables and then hangs the rules
 * on their events. Each table checks a row in BeforePost, which refuses by throwing, and the
 * button code learns the outcome from PostShowingError. The buttons act on focusedGrid_; entering
 * a grid or adding a row first posts what is pending in the other table.
 */
#include "areas/sales/prices/value_discount.h"

#include "areas/sales/button_row.h"

#include "areas/sales/prices/type_group_prices.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/post_showing_error.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace value_discount_screen {

// No value stands for an open end, the form in which PricePeriodsConflict takes it. The time of
// day is dropped so that periods compare by whole days.
std::optional<base::TDateTime> EndOrOpen(const db::TField& field) {
  if (field.IsNull()) return std::nullopt;
  return base::DateOf(field.AsDateTime());
}

ui::TDBGrid* MakeValueGrid(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                           const std::string& title, db::TDataSource& source) {
  auto* head = coreui::MakePanel(owner, parent, "pnl" + name, ui::TAlign::alTop, 24);
  coreui::MakeLabel(owner, head, "lbl" + name, title, 6, 4, 240);
  auto* grid = ui::Create<ui::TDBGrid>(owner);
  grid->SetName(name);
  grid->SetParent(parent);
  grid->SetAlign(ui::TAlign::alClient);
  grid->SetDataSource(&source);
  return grid;
}

}  // namespace value_discount_screen

namespace vds = value_discount_screen;

TfrmCustValueDiscount::TfrmCustValueDiscount(ui::TComponent* owner)
    : TVyxForm(owner), tblCust("tblCust"), tblCustDiscMaster("tblCustDiscMaster"), tblCustDiscDetail("tblCustDiscDetail") {
  SetName("frmCustValueDiscount");
  SetCaption("Customer Order Value Discount Screen");
  SetBounds(0, 0, 820, 420);
  SetPosition(ui::TPosition::poMainFormCenter);
  db::TDatabase* database = core::TDMVyx::GetJobDatabase();
  for (db::TTable* table : {&tblCust, &tblCustDiscMaster, &tblCustDiscDetail}) table->SetDatabase(database);
  tblCust.TableName = "CUST";
  tblCust.IndexFieldNames = "CUSTNAME";
  tblCustDiscMaster.TableName = "CUSTDISCMASTER";
  tblCustDiscMaster.IndexFieldNames = "CUSTNAME;FROMDATE";
  dsCustDiscMaster.SetDataSet(&tblCustDiscMaster);
  tblCustDiscDetail.TableName = "CUSTDISCDETAIL";
  tblCustDiscDetail.IndexFieldNames = "MID;UPTOVALUE";
  // Together with the index on MID;UPTOVALUE this limits the breaks to those of the current
  // period, in rising order of amount. Moving in the periods grid therefore changes what the
  // breaks grid shows.
  tblCustDiscDetail.MasterFields = "MID";
  tblCustDiscDetail.SetMasterSource(&dsCustDiscMaster);
  dsCustDiscDetail.SetDataSet(&tblCustDiscDetail);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 64);
  lblNote = coreui::MakeLabel(this, pnlButtons, "lblNote",
                              "(Note : Order Value Discounts apply to the entire order if the total order value "
                              "exceeds the 'From Amount' ) ",
                              8, 6, 780);
  const auto buttons = MakeButtonRow(this, pnlButtons,
                                     {{"btnAdd", "&Add    "}, {"btnCancel", "&Cancel"}, {"btnDelete", "&Delete      "},
                                      {"btnOK", "&OK"}, {"bbnPrintList", "Out&put      "}},
                                     8, 30, 90);
  btnAdd = buttons[0];
  btnCancel = buttons[1];
  btnDelete = buttons[2];
  btnOK = buttons[3];
  bbnPrintList = buttons[4];
  btnCancel->SetHint("Undo the last entry");
  btnCancel->ShowHint = true;

  auto* right = coreui::MakePanel(this, this, "pnlBreaks", ui::TAlign::alRight, 280);
  auto* client = coreui::MakePanel(this, this, "pnlPeriods", ui::TAlign::alClient, 0);
  dbgMaster = vds::MakeValueGrid(this, client, "dbgMaster", "Order Value Discounts", dsCustDiscMaster);
  dbgMaster->AddBand("Customer - Item Pricing List");
  dbgDetail = vds::MakeValueGrid(this, right, "dbgDetail", "Discount % by Amount", dsCustDiscDetail);

  // Opening: the customers, the periods and their breaks (the grids have their columns first).
  tblCust.Open();
  ui::TGridColumn* customer = dbgMaster->CreateColumn("CUSTNAME", "Customer", "colCUSTNAME");
  customer->Kind = ui::TColumnKind::ckPickList;
  // The pick list is filled once, in name order, so a customer stored while the screen is open is
  // not offered until it is opened again.
  for (tblCust.First(); !tblCust.Eof(); tblCust.Next()) customer->PickList.push_back(tblCust.FieldByName("CUSTNAME").AsString());
  customer->SetWidth(170);
  dbgMaster->CreateColumn("FROMDATE", "From Date", "colFROMDATE")->Kind = ui::TColumnKind::ckDate;
  dbgMaster->CreateColumn("TODATE", "To Date", "colTODATE")->Kind = ui::TColumnKind::ckDate;
  dbgMaster->CreateColumn("DESCRPT", "Discount Description", "colDESCRPT")->SetWidth(200);
  ui::TGridColumn* amount = dbgDetail->CreateColumn("UPTOVALUE", "From Amount", "colUPTOVALUE");
  amount->DisplayFormat = "$,0.00;-$,0.00";
  amount->SetWidth(120);
  dbgDetail->CreateColumn("DISC", "% Discount", "colDISC")->DisplayFormat = "0.##";
  tblCustDiscMaster.Open();
  tblCustDiscDetail.Open();

  // A new period needs its MID at once: its breaks copy it and the overlap check uses it to leave
  // the period itself out. The period starts today unless the user changes the date.
  tblCustDiscMaster.OnNewRecord = [](db::TDataSet& d) {
    d.FieldByName("MID").SetAsFloat(shell::GetNextUniqueNo());
    d.FieldByName("FROMDATE").SetAsDateTime(base::Date());
  };
  // The handlers are attached after the tables are open, so currentMid_ may still be 0 when the
  // user starts typing. Setting it on insert and edit makes it right before the row can reach
  // PeriodBeforePost.
  tblCustDiscMaster.AfterInsert = tblCustDiscMaster.AfterEdit = [this](db::TDataSet& d) {
    currentMid_ = d.FieldByName("MID").AsFloat();
    RefreshCancel();
  };
  tblCustDiscMaster.AfterScroll = [this](db::TDataSet& d) { currentMid_ = d.IsEmpty() ? 0 : d.FieldByName("MID").AsFloat(); };
  tblCustDiscMaster.BeforePost = [this](db::TDataSet& d) { PeriodBeforePost(d); };
  // The link to the period is copied from the current master row, so that row must already be the
  // one the break belongs to.
  tblCustDiscDetail.OnNewRecord = [this](db::TDataSet& d) {
    d.FieldByName("MID").SetAsFloat(tblCustDiscMaster.FieldByName("MID").AsFloat());
    d.FieldByName("UNIID").SetAsFloat(shell::GetNextUniqueNo());
  };
  tblCustDiscDetail.AfterInsert = tblCustDiscDetail.AfterEdit = [this](db::TDataSet&) { RefreshCancel(); };
  // An empty amount is stored as 0, which makes the discount start from the first cent. A missing
  // or zero discount is refused, so a break cannot be stored without an effect.
  tblCustDiscDetail.BeforePost = [](db::TDataSet& d) {
    if (d.FieldByName("UPTOVALUE").IsNull()) d.FieldByName("UPTOVALUE").SetAsFloat(0);
    if (d.FieldByName("DISC").IsNull() || d.FieldByName("DISC").AsFloat() == 0)
      throw core::EVyxError("Please enter a discount");
  };
  for (db::TDataSet* data : {static_cast<db::TDataSet*>(&tblCustDiscMaster), static_cast<db::TDataSet*>(&tblCustDiscDetail)})
    data->AfterPost = data->AfterCancel = [this](db::TDataSet&) { btnCancel->SetEnabled(false); };
  tblCustDiscDetail.AfterDelete = [this](db::TDataSet&) { btnCancel->SetEnabled(false); };
  // Delete goes off after a period is removed and comes back with a click in either grid, so a
  // second period is not deleted by pressing the button twice.
  tblCustDiscMaster.AfterDelete = [this](db::TDataSet&) { btnDelete->SetEnabled(false); };

  for (ui::TDBGrid* grid : {dbgMaster, dbgDetail}) {
    grid->OnEnter = [this, grid](ui::TComponent*) { EnterGrid(grid); };
    grid->OnClick = [this](ui::TComponent*) { btnDelete->SetEnabled(true); };
  }
  btnAdd->OnClick = [this](ui::TComponent*) { btnAddClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  bbnPrintList->OnClick = [this](ui::TComponent*) { bbnPrintListClick(); };
  // The grids let go of their sources before the tables close, and the breaks close before the
  // periods they follow.
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) {
    dbgMaster->SetDataSource(nullptr);
    dbgDetail->SetDataSource(nullptr);
    for (db::TTable* table : {&tblCustDiscDetail, &tblCustDiscMaster, &tblCust}) table->Close();
  };
  btnCancel->SetEnabled(false);
  focusedGrid_ = dbgMaster;
  SetActiveControl(dbgMaster);
}

// The tables are members and outlive this body, while their handlers use the form and its buttons.
// Clearing the handlers keeps a late cancel or scroll during teardown from calling into a form
// that is half gone.
TfrmCustValueDiscount::~TfrmCustValueDiscount() {
  dbgMaster->SetDataSource(nullptr);
  dbgDetail->SetDataSource(nullptr);
  for (db::TDataSet* data : {static_cast<db::TDataSet*>(&tblCustDiscDetail), static_cast<db::TDataSet*>(&tblCustDiscMaster)})
    data->AfterPost = data->AfterCancel = data->AfterDelete = data->AfterScroll = nullptr;
}

void TfrmCustValueDiscount::RefreshCancel() {
  btnCancel->SetEnabled(tblCustDiscMaster.IsEditing() || tblCustDiscDetail.IsEditing());
}

void TfrmCustValueDiscount::EnterGrid(ui::TDBGrid* grid) {
  // Entering one grid stores what the other left pending; a refusal keeps the user in the other one.
  db::TDataSet& other = grid == dbgMaster ? static_cast<db::TDataSet&>(tblCustDiscDetail) : tblCustDiscMaster;
  if (!coreui::PostShowingError(other)) {
    focusedGrid_ = grid == dbgMaster ? dbgDetail : dbgMaster;
    return;
  }
  focusedGrid_ = grid;
}

// Runs before a period is stored and stops the post by throwing at the first rule that fails:
// customer, start date, order of the dates, then overlap with the customer's other periods.
void TfrmCustValueDiscount::PeriodBeforePost(db::TDataSet& period) {
  auto refuse = [](const std::string& text) { throw core::EVyxError(text); };
  const std::string customer = period.FieldByName("CUSTNAME").AsString();
  if (base::Trim(customer).empty()) refuse("Please enter the Customer");
  if (period.FieldByName("FROMDATE").IsNull()) refuse("Please enter the From Date");
  const base::TDateTime from = base::DateOf(period.FieldByName("FROMDATE").AsDateTime());
  const std::optional<base::TDateTime> to = vds::EndOrOpen(period.FieldByName("TODATE"));
  // Equal dates pass, so a period may last a single day; an open end skips the test.
  if (to && *to < from) refuse("The To Date is earlier than From Date");
  // Leaving out the row's own MID lets a stored period be edited without clashing with its old
  // dates.
  auto others = core::OpenRoutineQuery(
      "select FROMDATE, TODATE from CUSTDISCMASTER where CUSTNAME = :CUSTNAME and MID <> :MID",
      {{"CUSTNAME", customer}, {"MID", currentMid_}});
  for (; !others->Eof(); others->Next()) {
    if (others->FieldByName("FROMDATE").IsNull()) continue;
    // Both end days count. Against a stored 1 to 31 January, a new period from 31 January is
    // refused because they share that day, while one from 1 February is accepted.
    if (PricePeriodsConflict(TPriceOverlapRule::Ranges, from, to,
                             base::DateOf(others->FieldByName("FROMDATE").AsDateTime()),
                             vds::EndOrOpen(others->FieldByName("TODATE"))))
      refuse("You have another price within this Date range");
  }
}

void TfrmCustValueDiscount::btnAddClick() {
  if (focusedGrid_ == dbgDetail) {
    // The period must be stored before it gets breaks, and with no period at all there is nothing
    // to attach one to, so the click does nothing.
    if (!coreui::PostShowingError(tblCustDiscMaster) || tblCustDiscMaster.IsEmpty()) return;
    tblCustDiscDetail.Append();
    dbgDetail->SetFocusedColumn(dbgDetail->ColumnByFieldName("UPTOVALUE"));
  } else {
    // A pending break is stored first because appending a period moves the master row that the
    // breaks follow.
    if (!coreui::PostShowingError(tblCustDiscDetail)) return;
    tblCustDiscMaster.Append();
    dbgMaster->SetFocusedColumn(dbgMaster->ColumnByFieldName("CUSTNAME"));
  }
}

void TfrmCustValueDiscount::btnCancelClick() {
  db::TDataSet& data = focusedGrid_ == dbgDetail ? static_cast<db::TDataSet&>(tblCustDiscDetail) : tblCustDiscMaster;
  if (data.IsEditing()) data.Cancel();
}

// The statement works on the database directly, past the open table, so the table is refreshed to
// drop the deleted rows from the grid. The current master row supplies the MID, so this must run
// before that row is deleted.
void TfrmCustValueDiscount::DeleteAllBreaks() {
  core::ExecRoutineSql("delete from CUSTDISCDETAIL where MID = :MID", {{"MID", tblCustDiscMaster.FieldByName("MID").AsFloat()}});
  tblCustDiscDetail.Refresh();
}

void TfrmCustValueDiscount::btnDeleteClick() {
  auto confirmed = [](const std::string& text) {
    return ui::MessageDlg(text, ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) == ui::mrYes;
  };
  if (focusedGrid_ == dbgDetail) {
    if (!tblCustDiscDetail.Active() || tblCustDiscDetail.IsEmpty()) return;
    if (confirmed("Are you sure you want to delete this record?")) tblCustDiscDetail.Delete();
    return;
  }
  if (!tblCustDiscMaster.Active() || tblCustDiscMaster.IsEmpty()) return;
  if (!confirmed("Are you sure you want to delete this record?")) return;
  // A period still being inserted is not stored yet, so it is cancelled instead of deleted.
  if (tblCustDiscMaster.State() == db::TDataSetState::dsInsert) {
    tblCustDiscMaster.Cancel();
    return;
  }
  // A half-typed break is dropped before the test for breaks. If it was the only one, the table is
  // then empty and the second question is not asked.
  if (tblCustDiscDetail.IsEditing()) tblCustDiscDetail.Cancel();
  if (!tblCustDiscDetail.IsEmpty()) {
    if (!confirmed("Detail Exists for this Customer, do you want to delete whole records?")) return;
    DeleteAllBreaks();
  }
  // The period goes last, after its breaks, so no break is left with a MID that has no period.
  tblCustDiscMaster.Delete();
}

// Closes only when nothing is refused. A pending break without a discount is dropped quietly,
// since its post would be refused and would hold the screen open; one with a discount is posted.
void TfrmCustValueDiscount::btnOKClick() {
  if (!coreui::PostShowingError(tblCustDiscMaster)) return;
  if (tblCustDiscDetail.IsEditing()) {
    const db::TField& disc = tblCustDiscDetail.FieldByName("DISC");
    if (disc.IsNull() || disc.AsFloat() == 0) tblCustDiscDetail.Cancel();
    else if (!coreui::PostShowingError(tblCustDiscDetail)) return;
  }
  Close();
}

// The output is given the periods grid only, not the breaks.
void TfrmCustValueDiscount::bbnPrintListClick() { coreui::ShowGridOutputMenu("ValueDiscount", dbgMaster, bbnPrintList); }

void ShowCustValueDiscounts() { shell::OpenSingleModal<TfrmCustValueDiscount>(); }

}  // namespace sales
