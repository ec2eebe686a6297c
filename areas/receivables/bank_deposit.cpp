/*
 * Runs a two-page screen, a searchable list of DEPOSIT rows and the detail of one slip. Lines from
 * three tables are copied by LoadSlipLines into one memory table, which feeds the grid, the
 * running total, the save, the delete and the printed slip. The newSlip_ flag decides what the
 * screen allows: btnAddClick raises it with a fresh record in qryDetail, BankAccountChosen loads
 * the receipts that can be ticked, and btnupdateClick or btnCancelClick lowers it. Saving and
 * deleting go through SQL inside one transaction, so the record in qryDetail serves as an entry
 * buffer for a new slip. UpdateControls then derives the enabled and visible state of the controls
 * from that flag, the active page and the list row.
 */
#include "areas/receivables/bank_deposit.h"

#include <vector>

#include "areas/receivables/ar_screen_parts.h"
#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/account_lookups.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/ui/model/application.h"

namespace receivables {

namespace {

constexpr const char* kSlipMoney = "$#,0.00;($#,0.00)";

// The key of one receipt, copied out of the memory table before any SQL runs. LoadSlipLines sets
// at most one of depositId and transferId; when both are 0 the line is a payment group and pgroup
// is its key.
struct TSlipLine {
  double pgroup, depositId, transferId;
};

}  // namespace

// Builds the controls first, then hooks the events, and loads the list last. That order matters,
// because RefreshSlipList ends in UpdateControls, which uses the buttons, both grids and
// btnBankAccount without null checks.
TfrmDeposit::TfrmDeposit(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmDeposit");
  SetCaption("Bank Deposits");
  SetBounds(0, 0, 820, 540);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 100);
  coreui::TButtonColumn buttons(this, pnlButtons);
  btnAdd = buttons.Add("btnAdd", "&New", "", [this] { btnAddClick(); });
  btnupdate = buttons.Add("btnupdate", "Update", "", [this] { btnupdateClick(); });
  btnCancel = buttons.Add("btnCancel", "&Cancel     ", "", [this] { btnCancelClick(); });
  bbnDelete = buttons.Add("bbnDelete", "&Delete", "", [this] { bbnDeleteClick(); });
  bbnPrintList = buttons.Add("bbnPrintList", "Print", "", [this] { bbnPrintListClick(); });
  nfBtn1 = buttons.Add("nfBtn1", "Out&put", "", [this] { nfBtn1Click(); });
  btnExit = buttons.Add("btnExit", "Cl&ose", "", [this] { Close(); });

  ui::TPanel* status = coreui::MakePanel(this, this, "pnlStatus", ui::TAlign::alBottom, 24);
  lblStatus = coreui::MakeLabel(this, status, "lblStatus", "", 6, 4, 700);

  pgDeposit = coreui::MakePageControl(this, this, "pgDeposit");
  tsList = pgDeposit->AddPage("List", "tsList");
  tsDetail = pgDeposit->AddPage("Detail", "tsDetail");

  pnlListTop = coreui::MakePanel(this, tsList, "pnlListTop", ui::TAlign::alTop, 36);
  coreui::MakeLabel(this, pnlListTop, "lblSearch", "Search", 8, 10, 50);
  feSearchText = ui::Create<ui::TEdit>(this);
  feSearchText->SetName("feSearchText");
  feSearchText->SetParent(pnlListTop);
  feSearchText->SetBounds(60, 6, 200, 22);
  bbnSearch = coreui::MakeButton(this, pnlListTop, "bbnSearch", "&Refresh", "", 268, 5, 75);
  bbnSearch->OnClick = [this](ui::TComponent*) { RefreshSlipList(); };
  dsList.SetDataSet(&qryList);
  dxDBGrid1 = MakeDataGrid(*this, tsList, "dxDBGrid1", "Deposit List", &dsList);
  dxDBGrid1->ReadOnly = true;
  dxDBGrid1->CreateColumn("UNO", "No", "dxDBGrid1UNO")->SetWidth(70);
  dxDBGrid1->CreateColumn("PAYDATE", "Date", "dxDBGrid1PAYDATE")->SetWidth(80);
  dxDBGrid1->CreateColumn("DEPOSITREF", "Deposit Reference", "dxDBGrid1DEPOSITREF")->SetWidth(160);
  dxDBGrid1->CreateColumn("DESCRIPT", "Description", "dxDBGrid1DESCRIPT")->SetWidth(180);
  ui::TGridColumn* amount = dxDBGrid1->CreateColumn("AMOUNT", "Amount", "dxDBGrid1AMOUNT");
  amount->DisplayFormat = ",0.00";
  amount->FooterKind = ui::TSummaryKind::skSum;
  amount->FooterFormat = ",0.00";
  dxDBGrid1->CreateColumn("BANKCODE", "Bank Account", "dxDBGrid1BANKCODE")->SetWidth(100);
  dxDBGrid1->ShowFooter = true;
  dxDBGrid1->OnDblClick = [this](ui::TComponent*) { ChangePage(tsDetail); };

  // One slip by its number. The set is live so that the bound controls can type into the record
  // btnAddClick appends.
  qryDetail.SQL = "select * from DEPOSIT where UNO = :UNO";
  qryDetail.RequestLive = true;
  qryDetail.UpdateTable = "DEPOSIT";
  dsDetail.SetDataSet(&qryDetail);
  pnlSlip = coreui::MakePanel(this, tsDetail, "pnlSlip", ui::TAlign::alTop, 118);
  auto label = [&](const std::string& name, const std::string& caption, int left, int top) {
    coreui::MakeLabel(this, pnlSlip, name, caption, left, top, 110);
  };
  label("lblBank", "Bank Account", 8, 10);
  edtBankAccount = Bound<ui::TDBEdit>(this, pnlSlip, "edtBankAccount", &dsDetail, "BANKCODE", 120, 6, 140);
  lubacc = coreui::MakeLabel(this, pnlSlip, "lubacc", "", 290, 10, 260);
  label("lblDate", "Date", 8, 38);
  duedate = Bound<ui::TDBDateEdit>(this, pnlSlip, "duedate", &dsDetail, "PAYDATE", 120, 34, 110);
  label("lblRef", "Deposit Reference", 8, 66);
  InvNO = Bound<ui::TDBEdit>(this, pnlSlip, "InvNO", &dsDetail, "DEPOSITREF", 120, 62, 220);
  label("lblDescript", "Description", 8, 94);
  dxDBEdit2 = Bound<ui::TDBEdit>(this, pnlSlip, "dxDBEdit2", &dsDetail, "DESCRIPT", 120, 90, 320);
  coreui::MakeLabel(this, pnlSlip, "lblTotal", "Total Selected", 460, 66, 100);
  invtotal = Bound<ui::TDBEdit>(this, pnlSlip, "invtotal", &dsDetail, "AMOUNT", 560, 62, 110);
  // The total is worked out from the ticked lines, so it must not be typed over.
  invtotal->SetReadOnly(true);
  invtotal->SetColor(core::TVyxUtils::ReadOnlyColor);

  // One row shape for all three kinds of receipt. PGROUP, CUSTDEP_UNIID and BANKTRANSFER_UNIID
  // hold the key in the source table, with 0 in those that do not apply, and DEPOSIT_UNO ties the
  // line to its slip in the report.
  for (auto [name, type, size] : {std::tuple{"PAYDATE", db::TFieldType::ftDate, 0},
                                  std::tuple{"NEWAMOUNT", db::TFieldType::ftFloat, 0},
                                  std::tuple{"MATCH", db::TFieldType::ftString, 1},
                                  std::tuple{"PGROUP", db::TFieldType::ftFloat, 0},
                                  std::tuple{"PAYREF", db::TFieldType::ftString, 25},
                                  std::tuple{"TYPES", db::TFieldType::ftString, 30},
                                  std::tuple{"CUSTDEP_UNIID", db::TFieldType::ftFloat, 0},
                                  std::tuple{"BANKTRANSFER_UNIID", db::TFieldType::ftFloat, 0},
                                  std::tuple{"DEPOSIT_UNO", db::TFieldType::ftFloat, 0},
                                  std::tuple{"RECONNO", db::TFieldType::ftFloat, 0},
                                  std::tuple{"CUSTNAME", db::TFieldType::ftString, 50}})
    qryUpdatePay_.FieldDefs.Add(name, type, size);
  qryUpdatePay_.CreateDataSet();
  // Keeps the slip's AMOUNT equal to the sum of the ticked lines. With a total of 100.00, ticking
  // a line of 25.50 gives 125.50 and unticking it gives 100.00 again; rounding at each step keeps
  // binary fractions from piling up.
  qryUpdatePay_.FieldByName("MATCH").OnChange = [this](db::TField& f) {
    // Outside a new slip a change of MATCH comes from loading, and the stored total must stay as
    // it is.
    if (!newSlip_ || !qryDetail.IsEditing()) return;
    const double line = qryUpdatePay_.FieldByName("NEWAMOUNT").AsFloat();
    db::TField& total = qryDetail.FieldByName("AMOUNT");
    total.SetAsFloat(core::MathUtils().RoundHalfAway(2, total.AsFloat() + (f.AsString() == "T" ? line : -line)));
    UpdateControls();
  };
  dsLines.SetDataSet(&qryUpdatePay_);
  POLine = MakeDataGrid(*this, tsDetail, "POLine", "Payments Listing", &dsLines);
  POLine->CreateColumn("PAYDATE", "Pay Date", "POLinePAYDATE")->ReadOnly = true;
  POLine->CreateColumn("TYPES", "Pay Type", "POLineTYPES")->ReadOnly = true;
  POLine->CreateColumn("PAYREF", "Pay Reference", "POLinePAYREF")->SetWidth(140);
  POLine->CreateColumn("CUSTNAME", "Customer", "POLineCUSTNAME")->SetWidth(180);
  ui::TGridColumn* lineAmount = POLine->CreateColumn("NEWAMOUNT", "Amount", "POLineNEWAMOUNT");
  lineAmount->DisplayFormat = ",0.00";
  lineAmount->Alignment = ui::TAlignment::taRightJustify;
  POLineMATCH = POLine->CreateColumn("MATCH", "Select", "POLineMATCH");
  POLineMATCH->Kind = ui::TColumnKind::ckCheck;
  POLineMATCH->SetWidth(50);
  // The tick is the one column a user can change; the rest shows data of the source tables.
  for (int i = 0; i < POLine->ColumnCount(); ++i)
    if (POLine->Columns(i) != POLineMATCH) POLine->Columns(i)->ReadOnly = true;
  POLineMATCH->SetVisible(false);

  // The left join still yields the slip when its bank code has no row in BANKACCS; only the
  // account description is then null.
  qryAccount.SQL =
      "select D.UNO, D.BANKCODE, D.DEPOSITREF, D.DESCRIPT, D.PAYDATE, D.AMOUNT, B.DESCRIPT ACCOUNTDESC "
      "from DEPOSIT D left join BANKACCS B on B.BANKCODE = D.BANKCODE where D.UNO = :UNO";
  BuildSlipLayout();

  BankLookup = ui::Create<coreui::TFrmPopDrpBankAcctLook>(this);
  // The lookup offers the same account type that btnupdateClick insists on. The check is made
  // again there because a code can also be typed into the edit.
  BankLookup->SetAllowedAccountTypes("B");
  BankLookup->SetAccountTypes("B");
  BankLookup->BindEdit(edtBankAccount);
  btnBankAccount = coreui::MakeLookupButton(this, pnlSlip, *edtBankAccount, *BankLookup, "btnBankAccount",
                                            "Select a Bank Account");
  btnBankAccount->SetVisible(false);
  // Closing the lookup without accepting an account leaves the loaded lines and the total alone.
  BankLookup->OnCloseCallback = [this](coreui::TFrmPopOrDrop&, uint8_t result) {
    if (result == coreui::prAccepted) BankAccountChosen();
  };
  duedate->OnChange = [this](ui::TComponent*) { SlipDateChanged(); };
  qryList.AfterScroll = [this](db::TDataSet&) { UpdateControls(); };
  pgDeposit->OnChanging = [this](ui::TComponent*, bool& allow) { pgDepositChanging(allow); };
  pgDeposit->OnChange = [this](ui::TComponent*) { pgDepositChange(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) {
    // A slip still being made is dropped without a question. The insert is cancelled first, so the
    // Post that follows can only concern an edit of an existing row.
    newSlip_ = false;
    if (qryDetail.Active() && qryDetail.State() == db::TDataSetState::dsInsert) qryDetail.Cancel();
    if (qryDetail.Active() && qryDetail.IsEditing()) qryDetail.Post();
    canClose = true;
  };
  pgDeposit->SetActivePage(tsList);
  RefreshSlipList();
}

// Both handlers reach into controls and other datasets, so they are unhooked before the datasets
// are closed and the members go away.
TfrmDeposit::~TfrmDeposit() {
  qryList.AfterScroll = nullptr;
  qryUpdatePay_.FieldByName("MATCH").OnChange = nullptr;
  CloseDataSets({&qryDetail, &qryList, &qryAccount});
}

// Slip number at the list's cursor; 0 stands for no slip, when the list is closed or empty.
double TfrmDeposit::CurrentSlip() {
  return qryList.Active() && !qryList.IsEmpty() ? qryList.FieldByName("UNO").AsFloat() : 0;
}

void TfrmDeposit::RefreshSlipList() {
  // The key has to be read before the list is closed, since CurrentSlip gives 0 on a closed list.
  // A remembered slip wins over the cursor row, which is how a slip just saved becomes the
  // selected one.
  const double key = rememberedSlip_ != 0 ? rememberedSlip_ : CurrentSlip();
  const std::string search = base::Trim(feSearchText->Text());
  qryList.Close();
  qryList.SQL = std::string("select UNO, PAYDATE, DEPOSITREF, DESCRIPT, AMOUNT, BANKCODE from DEPOSIT") +
                (search.empty() ? "" : " where DEPOSITREF like :S1 or DESCRIPT like :S2 or BANKCODE like :S3") +
                " order by UNO desc";
  // The search text is bound as parameters, so quotes in it cannot change the statement. Typing
  // "main" looks for %main% anywhere in the reference, the description or the bank code; an empty
  // search lists every slip.
  if (!search.empty())
    for (const char* p : {"S1", "S2", "S3"}) qryList.ParamByName(p).SetAsString("%" + search + "%");
  qryList.Open();
  if (key != 0) qryList.Locate("UNO", base::Variant(key));
  UpdateControls();
}

// Replaces the memory table's rows with payments, then customer deposits, then transfers, and
// leaves the cursor on the first row. Any mode but "ALL" loads by slip number; in "ALL" mode
// slipNo is not used and the lines get slip number 0.
void TfrmDeposit::LoadSlipLines(const std::string& mode, const std::string& bank, double slipNo) {
  const bool all = mode == "ALL";
  qryUpdatePay_.EmptyTable();
  // The query must supply PAYDATE, NEWAMOUNT, MATCH, PAYREF, TYPES and RECONNO, which is why the
  // deposit and transfer queries rename their columns. PAYREF is cut to the 25 characters its
  // field holds, a null RECONNO becomes 0 so that bbnDeleteClick can test it as a number, and a
  // MATCH other than "T" becomes "F".
  auto append = [&](db::TQuery& q, double pgroup, double depositId, double transferId, const std::string& customer) {
    qryUpdatePay_.Append();
    auto set = [&](const char* field, const base::Variant& v) { qryUpdatePay_.FieldByName(field).SetValue(v); };
    set("PAYDATE", q.FieldByName("PAYDATE").Value());
    set("NEWAMOUNT", q.FieldByName("NEWAMOUNT").AsFloat());
    set("PGROUP", pgroup);
    set("PAYREF", base::Copy(q.FieldByName("PAYREF").AsString(), 1, 25));
    set("TYPES", q.FieldByName("TYPES").Value());
    set("CUSTDEP_UNIID", depositId);
    set("BANKTRANSFER_UNIID", transferId);
    set("DEPOSIT_UNO", all ? 0.0 : slipNo);
    set("RECONNO", q.FieldByName("RECONNO").IsNull() ? 0.0 : q.FieldByName("RECONNO").AsFloat());
    set("CUSTNAME", customer);
    set("MATCH", q.FieldByName("MATCH").AsString() == "T" ? "T" : "F");
    qryUpdatePay_.Post();
  };
  // Setting MATCH on a loaded row would otherwise reach the total's handler: a 40.00 line arriving
  // as "F" would be subtracted and leave -40.00. The flag is put back once all three sources are
  // read.
  const bool counting = newSlip_;
  newSlip_ = false;  // loading is not ticking
  // Each form of the statements below has just one parameter, :BANK or :UNO, and only that one is
  // passed.
  const core::TSqlParams params = all ? core::TSqlParams{{"BANK", bank}} : core::TSqlParams{{"UNO", slipNo}};
  // Payments are shown per group, not per row: two rows of 60.00 and 40.00 that agree in all the
  // grouped columns make one line of 100.00. "is distinct from" keeps rows whose TYPES is null,
  // which a plain <> would drop. In "ALL" mode payments without a bank code are offered for
  // whichever account is chosen, and reversed or reversing ones are left out.
  auto payments = core::OpenRoutineQuery(
      std::string("select P.PAYDATE, P.MATCH, P.PGROUP, P.PAYREF, P.TYPES, P.RECONNO, PM.CUSTOMER, "
                  "sum(P.AMOUNT) NEWAMOUNT from PAYMENT P join PAYMASTER PM on PM.PAYMASTNO = P.PAYMASTNO "
                  "where P.PGROUP is not null and P.TYPES is distinct from 'Discount' and ") +
          (all ? "coalesce(P.POSTED, 'F') <> 'T' and coalesce(P.MATCH, 'F') <> 'T' and "
                 "coalesce(P.DEPOSITREF, '') = '' and (P.BANKCODE = :BANK or coalesce(P.BANKCODE, '') = '') and "
                 "PM.PMST_PAY_METHOD in ('CASH', 'CHECK') and PM.PMST_REVERSED = 'F' and PM.PMST_REVERSAL = 'F'"
               : "P.DEPOSITNO = :UNO") +
          " group by P.PAYDATE, P.MATCH, P.PGROUP, P.PAYREF, P.TYPES, P.RECONNO, PM.CUSTOMER "
          "order by P.PAYDATE, P.PGROUP",
      params);
  for (; !payments->Eof(); payments->Next())
    append(*payments, payments->FieldByName("PGROUP").AsFloat(), 0, 0, payments->FieldByName("CUSTOMER").AsString());
  // A BANKDEP_UNO of null or 0 both mean that the deposit is on no slip. Unlike payments, a
  // customer deposit is offered only when its own bank code is the chosen one.
  auto deposits = core::OpenRoutineQuery(
      std::string("select UNIID, DEPOSITDATE PAYDATE, DEPOSITAMOUNT NEWAMOUNT, MATCH, DEPOSITREF PAYREF, TYPES, "
                  "RECONNO, CUSTNAME from CUSTDEPOSIT where CUDP_REVERSED = 'F' and ") +
          (all ? "coalesce(BANKDEP_UNO, 0) = 0 and BANKDEP_POSSIBLE = 'T' and coalesce(POSTED, 'F') <> 'T' and "
                 "coalesce(MATCH, 'F') <> 'T' and BANKCODE = :BANK and CUDP_PAY_METHOD in ('CASH', 'CHECK')"
               : "BANKDEP_UNO = :UNO") +
          " order by DEPOSITDATE, UNIID",
      params);
  for (; !deposits->Eof(); deposits->Next())
    append(*deposits, 0, deposits->FieldByName("UNIID").AsFloat(), 0, deposits->FieldByName("CUSTNAME").AsString());
  // Transfers have no customer, so the name stays empty, and no payment method is tested;
  // ISDEPOSIT is checked instead when looking for unbanked ones.
  auto transfers = core::OpenRoutineQuery(
      std::string("select UNIID, TRANSDATE PAYDATE, AMOUNT NEWAMOUNT, MATCH, TRANSREF PAYREF, TYPES, RECONNO "
                  "from BANKTRANSFER where ") +
          (all ? "coalesce(BANKDEP_UNO, 0) = 0 and BANKDEP_POSSIBLE = 'T' and ISDEPOSIT = 'T' and "
                 "coalesce(POSTED, 'F') <> 'T' and coalesce(MATCH, 'F') <> 'T' and BANKCODE = :BANK"
               : "BANKDEP_UNO = :UNO") +
          " order by TRANSDATE, UNIID",
      params);
  for (; !transfers->Eof(); transfers->Next())
    append(*transfers, 0, 0, transfers->FieldByName("UNIID").AsFloat(), "");
  newSlip_ = counting;
  qryUpdatePay_.First();
}

// Does what a click on the tick does: posting the changed MATCH lets the field's handler adjust
// the total. A line already in the wanted state is left untouched, so calling this twice does not
// count the amount twice.
void TfrmDeposit::SetLineTicked(bool ticked) {
  if (qryUpdatePay_.IsEmpty()) return;
  if ((qryUpdatePay_.FieldByName("MATCH").AsString() == "T") == ticked) return;
  qryUpdatePay_.Edit();
  qryUpdatePay_.FieldByName("MATCH").SetAsString(ticked ? "T" : "F");
  qryUpdatePay_.Post();
}

// Safe to repeat, as it computes each state afresh. Call it after changing newSlip_, the page or
// the slip shown.
void TfrmDeposit::UpdateControls() {
  const bool onList = pgDeposit->ActivePage() == tsList;
  const bool hasRow = qryList.Active() && !qryList.IsEmpty();
  btnAdd->SetEnabled(!newSlip_ && onList);
  bbnDelete->SetEnabled(!newSlip_ && onList && hasRow);
  bbnPrintList->SetEnabled(!newSlip_ && onList && hasRow);
  nfBtn1->SetEnabled(!newSlip_);
  btnCancel->SetEnabled(newSlip_);
  // Saving needs a total that differs from zero at two decimals. A new slip starts at 0, so the
  // button stays off until ticked lines add up to something; a negative total also enables it.
  btnupdate->SetEnabled(newSlip_ && qryDetail.Active() &&
                        core::CompareAtDecimals(qryDetail.FieldByName("AMOUNT").AsFloat(), 0, 2) != 0);
  for (ui::TDBEdit* e : {InvNO, dxDBEdit2, edtBankAccount}) e->SetReadOnly(!newSlip_);
  btnBankAccount->SetVisible(newSlip_);
  duedate->SetEnabled(newSlip_);
  POLineMATCH->SetVisible(newSlip_);
  std::string status;
  // While a slip is made or the detail page is open the text comes from qryDetail, otherwise from
  // the list row. btnAddClick must therefore open qryDetail before it raises newSlip_.
  if (newSlip_ || (!onList && qryDetail.Active() && !qryDetail.IsEmpty()))
    status = "Deposit Reference: " + qryDetail.FieldByName("DEPOSITREF").AsString() + "   " +
             qryDetail.FieldByName("DESCRIPT").AsString();
  else if (hasRow)
    status = "Deposit Reference: " + qryList.FieldByName("DEPOSITREF").AsString() + "   " +
             qryList.FieldByName("DESCRIPT").AsString();
  lblStatus->SetCaption(status);
  // The slip holds only the bank code, so the description is read from BANKACCS on each call, and
  // cleared when there is no code.
  const std::string bank = qryDetail.Active() ? base::Trim(qryDetail.FieldByName("BANKCODE").AsString()) : "";
  lubacc->SetCaption(bank.empty() ? std::string()
                                  : core::RoutineFirstText("select DESCRIPT from BANKACCS where BANKCODE = :B",
                                                           {{"B", bank}}));
}

// ---- Pages

bool TfrmDeposit::ChangePage(ui::TTabSheet* page) {
  if (pgDeposit->ActivePage() == page) return true;
  // Changes the page from code with the same veto and the same loading as a click on a tab. False
  // means that the change was refused and the old page is still active.
  bool allow = true;
  pgDepositChanging(allow);
  if (!allow) return false;
  pgDeposit->SetActivePage(page);
  pgDepositChange();
  return true;
}

// A slip being made can be left only by saving or cancelling, and with an empty list there is
// nothing to show in detail. When the change is allowed, the current slip is remembered so that
// the list can return to it after reloading.
void TfrmDeposit::pgDepositChanging(bool& allow) {
  if (newSlip_ && pgDeposit->ActivePage() == tsDetail) {
    allow = false;
    return;
  }
  if (!newSlip_ && (!qryList.Active() || qryList.IsEmpty())) {
    allow = false;
    return;
  }
  rememberedSlip_ = CurrentSlip();
}

// Entering the detail page loads the selected slip, except during a new one, whose record and
// ticks ViewSlip would throw away. Going back to the list reads it again.
void TfrmDeposit::pgDepositChange() {
  if (pgDeposit->ActivePage() == tsDetail) {
    if (!newSlip_) ViewSlip();
  } else {
    RefreshSlipList();
  }
  UpdateControls();
}

// Takes the slip from the list's cursor and reads both its record and its lines from the database,
// so the detail page does not depend on what was shown before.
void TfrmDeposit::ViewSlip() {
  const double slip = CurrentSlip();
  qryDetail.Close();
  qryDetail.ParamByName("UNO").SetAsFloat(slip);
  qryDetail.Open();
  LoadSlipLines("ONE", "", slip);
  UpdateControls();
}

// ---- Making a slip

void TfrmDeposit::btnAddClick() {
  qryDetail.Close();
  // The number is meant to match no slip: the query opens empty but with the columns of DEPOSIT,
  // ready for Append.
  qryDetail.ParamByName("UNO").SetAsFloat(-1);
  qryDetail.Open();
  qryDetail.Append();
  qryDetail.FieldByName("UNO").SetAsFloat(shell::GetNextUniqueNo());
  qryDetail.FieldByName("AMOUNT").SetAsFloat(0);
  qryUpdatePay_.EmptyTable();
  // Raised before the page changes, so that pgDepositChange does not call ViewSlip and close the
  // record just appended.
  newSlip_ = true;
  pgDeposit->SetActivePage(tsDetail);
  UpdateControls();
  coreui::SetFocusIfPossible(edtBankAccount);
}

// Writes the reference as bank code, " - " and short date, so code MAIN gives "MAIN - " followed
// by the date. It replaces whatever reference was there, including one typed by hand. Without a
// bank code it does nothing.
void TfrmDeposit::ProposeReference() {
  // The code may so far be only in the edit; this moves it into the record, which is read next.
  edtBankAccount->DataLink().UpdateRecord();
  const std::string bank = base::Trim(qryDetail.FieldByName("BANKCODE").AsString());
  if (bank.empty()) return;
  db::TField& date = qryDetail.FieldByName("PAYDATE");
  // A slip without a date gets today's. If filling it in triggers SlipDateChanged, the nested call
  // finds a date and goes no deeper.
  if (date.IsNull()) date.SetAsDateTime(base::Date());
  qryDetail.FieldByName("DEPOSITREF").SetAsString(base::Trim(edtBankAccount->Text()) + " - " +
                                                   base::ShortDateText(date.AsDateTime()));
}

// Starts the choice of receipts over for the account. The new lines arrive unticked, so the total
// is set back to 0 and ticks made for an earlier account are lost.
void TfrmDeposit::BankAccountChosen() {
  if (!newSlip_ || !qryDetail.IsEditing() || base::Trim(edtBankAccount->Text()).empty()) return;
  ProposeReference();
  qryDetail.FieldByName("AMOUNT").SetAsFloat(0);
  LoadSlipLines("ALL", base::Trim(qryDetail.FieldByName("BANKCODE").AsString()), 0);
  UpdateControls();
}

// A new date changes only the proposed reference; the lines and their ticks stay. Nothing happens
// until an account is given, because the reference starts with its code.
void TfrmDeposit::SlipDateChanged() {
  if (!newSlip_ || !qryDetail.IsEditing() || base::Trim(edtBankAccount->Text()).empty()) return;
  duedate->DataLink().UpdateRecord();
  ProposeReference();
}

// Checks the account and the date, collects the ticked lines, then stamps them and inserts the
// slip in one transaction. If a check or the write fails, the screen stays on the unsaved slip
// with its ticks, ready for another try.
void TfrmDeposit::btnupdateClick() {
  if (!newSlip_ || !qryDetail.IsEditing()) return;
  // Moves text still sitting in the controls into the record, so that the checks and the SQL see
  // what is on the screen.
  for (ui::TDataAware* c : std::initializer_list<ui::TDataAware*>{edtBankAccount, InvNO, dxDBEdit2, duedate})
    c->DataLink().UpdateRecord();
  const std::string bank = base::Trim(qryDetail.FieldByName("BANKCODE").AsString());
  if (bank.empty()) return;
  if (core::TCustUtils::GetBankAcctType(bank) != "B") {
    ErrorBox("Only Bank Accounts may be selected here.");
    coreui::SetFocusIfPossible(edtBankAccount);
    return;
  }
  // A missing date counts as today, both for the check and in the inserted row.
  const base::TDateTime date = qryDetail.FieldByName("PAYDATE").IsNull()
                                   ? base::Date()
                                   : qryDetail.FieldByName("PAYDATE").AsDateTime();
  // 0 means the date is accepted; any other code is the index of its reason text.
  const int code = core::IsGlTrxnDateValid(false, date);
  if (code != 0) {
    ErrorBox("The Deposit Date is not valid: " + core::GlTrxnDateReasonTexts.at(static_cast<size_t>(code)));
    coreui::SetFocusIfPossible(duedate);
    return;
  }
  std::vector<TSlipLine> ticked;
  for (qryUpdatePay_.First(); !qryUpdatePay_.Eof(); qryUpdatePay_.Next())
    if (qryUpdatePay_.FieldByName("MATCH").AsString() == "T")
      ticked.push_back({qryUpdatePay_.FieldByName("PGROUP").AsFloat(), qryUpdatePay_.FieldByName("CUSTDEP_UNIID").AsFloat(),
                        qryUpdatePay_.FieldByName("BANKTRANSFER_UNIID").AsFloat()});
  const double uno = qryDetail.FieldByName("UNO").AsFloat();
  const std::string reference = qryDetail.FieldByName("DEPOSITREF").AsString();
  const bool written = WriteInOwnTransaction("An unexpected error caused creation of the bank deposit slip to fail.", [&] {
    // All payment groups on the slip are merged under this one new group number. Groups 11 and 12
    // might both become 50, while each row keeps its 11 or 12 in OLDPGROUP, from which deleting
    // the slip restores it.
    const double group = shell::GetNextUniqueNo();
    for (const TSlipLine& line : ticked) {
      if (line.depositId != 0) {
        core::ExecRoutineSql("update CUSTDEPOSIT set BANKDEP_UNO = :UNO, MATCH = 'F', IGNORE = 'F', POSTED = 'F' "
                             "where UNIID = :ID",
                             {{"UNO", uno}, {"ID", line.depositId}});
      } else if (line.transferId != 0) {
        core::ExecRoutineSql("update BANKTRANSFER set BANKDEP_UNO = :UNO, MATCH = 'F', IGNORE = 'F', POSTED = 'F' "
                             "where UNIID = :ID",
                             {{"UNO", uno}, {"ID", line.transferId}});
      } else {
        // Discount rows are left out here just as they are in the listed sum, so they keep their
        // old group and get no slip number. Payments without a bank code receive the slip's
        // account.
        core::ExecRoutineSql("update PAYMENT set DEPOSITREF = :REF, DEPOSITNO = :UNO, BANKCODE = :BANK, "
                             "OLDPGROUP = PGROUP, PGROUP = :NEWGROUP, MATCH = 'F', IGNORE = 'F', POSTED = 'F' "
                             "where PGROUP = :PGROUP and TYPES is distinct from 'Discount'",
                             {{"REF", reference}, {"UNO", uno}, {"BANK", bank}, {"NEWGROUP", group}, {"PGROUP", line.pgroup}});
      }
    }
    // Inserted by SQL instead of by posting qryDetail, so that the slip and the stamps on its
    // receipts are committed or rolled back together.
    core::ExecRoutineSql(
        "insert into DEPOSIT (UNO, BANKCODE, DEPOSITREF, DESCRIPT, PAYDATE, AMOUNT) "
        "values (:UNO, :BANK, :REF, :DESCRIPT, :PAYDATE, :AMOUNT)",
        {{"UNO", uno}, {"BANK", bank}, {"REF", reference}, {"DESCRIPT", qryDetail.FieldByName("DESCRIPT").Value()},
         {"PAYDATE", date}, {"AMOUNT", qryDetail.FieldByName("AMOUNT").AsFloat()}});
  });
  if (!written) return;
  // The row is already in the table; cancelling discards the buffered copy, which would otherwise
  // insert the same slip a second time.
  qryDetail.Cancel();
  newSlip_ = false;
  qryUpdatePay_.EmptyTable();
  // Makes the reloaded list stop on the slip just created.
  rememberedSlip_ = uno;
  pgDeposit->SetActivePage(tsList);
  RefreshSlipList();
  Inform("The Bank Deposit Slip was successfully created.");
}

// Nothing has to be undone in the receipts' tables, because ticks live in the memory table and
// receipts are stamped only on saving.
void TfrmDeposit::btnCancelClick() {
  if (!newSlip_) return;
  if (qryDetail.IsEditing()) qryDetail.Cancel();
  newSlip_ = false;
  qryUpdatePay_.EmptyTable();
  pgDeposit->SetActivePage(tsList);
  RefreshSlipList();
}

// ---- Deleting, printing and output

void TfrmDeposit::bbnDeleteClick() {
  if (newSlip_ || !qryList.Active() || qryList.IsEmpty()) return;
  const double uno = CurrentSlip();
  // The memory table may be empty or hold another slip's lines, as this runs from the list page,
  // so the lines are read afresh.
  LoadSlipLines("ONE", "", uno);
  std::vector<TSlipLine> lines;
  bool reconciled = false;
  for (qryUpdatePay_.First(); !qryUpdatePay_.Eof(); qryUpdatePay_.Next()) {
    // One line with a reconciliation number is enough to block the deletion of the whole slip.
    reconciled = reconciled || qryUpdatePay_.FieldByName("RECONNO").AsFloat() != 0;
    lines.push_back({qryUpdatePay_.FieldByName("PGROUP").AsFloat(), qryUpdatePay_.FieldByName("CUSTDEP_UNIID").AsFloat(),
                     qryUpdatePay_.FieldByName("BANKTRANSFER_UNIID").AsFloat()});
  }
  if (reconciled) {
    Inform("This bank deposit slip cannot be deleted.\nIt has already been reconciled.");
    return;
  }
  if (!Ask("Please confirm: Delete this bank deposit slip?")) return;
  const bool written = WriteInOwnTransaction("An unexpected error caused deletion of the bank deposit slip to fail.", [&] {
    for (const TSlipLine& line : lines) {
      // Deposits get null and transfers 0, both of which LoadSlipLines reads as not banked.
      // Payments saved together share one group number, so the first update returns all of them to
      // their old groups and later lines of that group match nothing. The test on DEPOSITNO
      // confines it to this slip.
      if (line.depositId != 0)
        core::ExecRoutineSql("update CUSTDEPOSIT set BANKDEP_UNO = null, POSTED = 'F' where UNIID = :ID",
                             {{"ID", line.depositId}});
      else if (line.transferId != 0)
        core::ExecRoutineSql("update BANKTRANSFER set BANKDEP_UNO = 0, POSTED = 'F' where UNIID = :ID",
                             {{"ID", line.transferId}});
      else
        core::ExecRoutineSql("update PAYMENT set POSTED = 'F', DEPOSITREF = '', DEPOSITNO = 0, PGROUP = OLDPGROUP "
                             "where PGROUP = :PGROUP and DEPOSITNO = :UNO",
                             {{"PGROUP", line.pgroup}, {"UNO", uno}});
    }
    core::ExecRoutineSql("delete from DEPOSIT where UNO = :UNO", {{"UNO", uno}});
  });
  qryUpdatePay_.EmptyTable();
  // The remembered number no longer exists after a deletion; after a failed one it is kept, so the
  // list returns to the slip.
  if (written) rememberedSlip_ = 0;
  RefreshSlipList();
}

// The slip as laid out here; the account's own template, or Reports/ppDeposit, replaces it.
void TfrmDeposit::BuildSlipLayout() {
  using coreui::layout::Field;
  using coreui::layout::Label;
  ppDeposit.Name = "ppDeposit";
  ppLinesPipe.MasterDataPipeline = &ppDepositPipe;
  // Lines print only under the slip whose UNO equals their DEPOSIT_UNO, which is why LoadSlipLines
  // writes the slip number into each line when loading a saved slip.
  ppLinesPipe.MasterFieldLinks = {{"UNO", "DEPOSIT_UNO"}};
  ppDeposit.AddPipeline(&ppDepositPipe);
  ppDeposit.AddPipeline(&ppLinesPipe);
  ppDeposit.SetDataPipeline(&ppDepositPipe);
  rpt::TppBand& title = ppDeposit.TitleBand();
  title.mmHeight = 16000;
  Label(title, "ppLabelTitle", "Deposit Slip", 0, 0, 80).Font.Size = 14;
  // Left blank here; bbnPrintListClick finds the label by this name and fills in the company.
  Label(title, "ppLabelCompanyName", "", 0, 8, 140);
  rpt::TppDetailBand& detail = ppDeposit.DetailBand();
  detail.mmHeight = 40000;
  const struct {
    const char *caption, *field;
    int top;
  } heads[] = {{"Bank", "BANKCODE", 0},          {"Account", "ACCOUNTDESC", 5}, {"Description", "DESCRIPT", 10},
               {"Deposit Ref", "DEPOSITREF", 15}, {"Total Amount", "AMOUNT", 20}};
  // Each entry yields a caption and a data field named after the column, such as ppLblAMOUNT and
  // ppAMOUNT.
  for (const auto& h : heads) {
    Label(detail, std::string("ppLbl") + h.field, h.caption, 0, h.top, 30);
    rpt::TppDBText& t = Field(detail, std::string("pp") + h.field, ppDepositPipe, h.field, 32, h.top, 90);
    if (std::string(h.field) == "AMOUNT") t.DisplayFormat = kSlipMoney;
  }
  // The lines go into a report of their own with its own pipeline, so they repeat beneath the
  // single block of slip data.
  auto& sub = coreui::layout::Put<rpt::TppSubReport>(detail, "ppSubReportLines", 0, 28, 180);
  rpt::TppChildReport& child = sub.ChildReport();
  child.SetDataPipeline(&ppLinesPipe);
  rpt::TppBand& childTitle = child.TitleBand();
  childTitle.mmHeight = 6000;
  Label(childTitle, "ppLblPayType", "Payment Type", 0, 0, 40);
  Label(childTitle, "ppLblPayRef", "Payment Reference", 45, 0, 60);
  Label(childTitle, "ppLblAmount", "Amount", 110, 0, 30);
  rpt::TppBand& lines = child.DetailBand();
  lines.mmHeight = 5000;
  Field(lines, "ppTYPES", ppLinesPipe, "TYPES", 0, 0, 40);
  Field(lines, "ppPAYREF", ppLinesPipe, "PAYREF", 45, 0, 60);
  Field(lines, "ppNEWAMOUNT", ppLinesPipe, "NEWAMOUNT", 110, 0, 30).DisplayFormat = kSlipMoney;
}

void TfrmDeposit::bbnPrintListClick() {
  if (newSlip_ || !qryList.Active() || qryList.IsEmpty()) return;
  const double uno = CurrentSlip();
  // The lines pipeline reads the memory table, so it must hold this slip's lines before the report
  // is prepared.
  LoadSlipLines("ONE", "", uno);
  qryAccount.Close();
  qryAccount.ParamByName("UNO").SetAsFloat(uno);
  qryAccount.Open();
  std::string layout = core::TCustUtils::GetBankDepositSlipLayout(qryAccount.FieldByName("BANKCODE").AsString());
  // An account without a layout of its own prints on the standard one.
  if (base::Trim(layout).empty()) layout = "ppDeposit";
  coreui::PrepareReport(ppDeposit, layout);
  if (coreui::ReportPrintSettings().ArchiveReports) coreui::ArchiveReport("Deposit", "Deposit", ppDeposit, layout);
  coreui::PrintReportTemplate(
      ppDeposit, layout,
      [](ui::TForm*, rpt::TppReport& report) {
        // A template can replace the built-in layout and need not contain this label; if it is not
        // found, or is of another type, the company name is skipped.
        if (auto* label = dynamic_cast<rpt::TppLabel*>(report.FindComponent("ppLabelCompanyName")))
          label->Caption = shell::TLoginUtils::GetCompany();
      },
      this);
  qryAccount.Close();
}

// Offers the output menu for the grid of the page in view. For the payments the band caption is
// set just before, so that it names the slip shown.
void TfrmDeposit::nfBtn1Click() {
  if (pgDeposit->ActivePage() == tsList) {
    coreui::ShowGridOutputMenu("Deposit List", dxDBGrid1, nfBtn1);
    return;
  }
  const std::string reference = qryDetail.Active() ? qryDetail.FieldByName("DEPOSITREF").AsString() : "";
  POLine->Bands(0).Caption = "Payments for (" + reference + ")";
  coreui::ShowGridOutputMenu("Payments List", POLine, nfBtn1);
}

void ShowBankDeposits() {
  if (coreui::TVyxForm::ActivateInstance<TfrmDeposit>()) return;
  ui::TOwned<TfrmDeposit> form(coreui::TVyxForm::CreateSingleInstance<TfrmDeposit>());
  form->ShowModal();
}

void EditBankDepositSlip() {
  auto* form = coreui::TVyxForm::FindInstance<TfrmDeposit>();
  // Owns a screen only if it was created here. With one already open the holder stays empty, so
  // leaving the designer does not free the user's screen.
  ui::TOwned<TfrmDeposit> created(form ? nullptr : coreui::TVyxForm::CreateSingleInstance<TfrmDeposit>());
  if (!form) form = created.get();
  coreui::DesignReport(form->ppDeposit, "ppDeposit");
}

}  // namespace receivables
