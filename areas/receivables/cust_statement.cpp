/*
 * Prints customer statements of aged invoices with unapplied deposits, and marks paid invoices so
 * that they stay off the next run. The constructor builds the dialog and a default report layout;
 * OK then opens the candidate invoices, statement rows, deposits, customer details and bucket
 * headings in turn, and designs or prints the report. The candidate query is opened before
 * printing and left open, because the marking step walks those same rows. Report events are tied
 * to code by name, so names in the layout must match the registered handlers. The cut-off date and
 * number style are kept in members for the later steps.
 */
#include "areas/receivables/cust_statement.h"

#include <exception>
#include <set>

#include "areas/receivables/ar_screen_parts.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/jobs/job_print_services.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_layout_pick.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/ui/model/application.h"

namespace receivables {

namespace {

constexpr const char* kNoStatements = "There are no statements to print for the selected range";
// Invoices that may be on a statement up to the date: those flagged 'Yes', plus those flagged 'No'
// that were still unpaid on that date. With 31 March as the date, a 'No' invoice paid on 5 April
// still counts, while one paid on 20 March does not. The date appears under two parameter names,
// and both must be set.
constexpr const char* kCandidates =
    "select I.REFNO from INVOICE I join CUST C on C.CUSTNAME = I.CUSTNAME where C.RSTATE = 'T' and "
    "I.STATUS in ('Printed', 'Credited') and I.INVDATE <= :UPTODATE and (I.CUSTSTAMT = 'Yes' or "
    "(I.CUSTSTAMT = 'No' and (I.FULLPAYDATE is null or I.FULLPAYDATE > :UPTODATE2)))";
// Shown in the layout box while customLayout_ is empty; it is display text and never used as a
// layout name.
constexpr const char* kUseSystemDefault = "<Use System Default>";

// The first item starts out selected, so the order of the items matters: btnOKClick tests for
// index 1, the second choice.
ui::TRadioGroup* Radio(ui::TForm* form, const std::string& name, const std::string& caption,
                       std::initializer_list<const char*> items, int left, int top) {
  auto* group = ui::Create<ui::TRadioGroup>(form);
  group->SetName(name);
  group->SetParent(form);
  group->SetCaption(caption);
  group->SetBounds(left, top, 170, 70);
  for (const char* item : items) group->Items().Add(item);
  group->SetItemIndex(0);
  return group;
}

ui::TCheckBox* Check(ui::TForm* form, const std::string& name, const std::string& caption, int top) {
  auto* box = ui::Create<ui::TCheckBox>(form);
  box->SetName(name);
  box->SetParent(form);
  box->SetCaption(caption);
  box->SetBounds(12, top, 330, 20);
  return box;
}

// The order form's invoice table, re-read after a statement run may have marked its invoices.
void RefreshOrderFormInvoices() {
  for (int i = 0; i < ui::Application().FormCount(); ++i) {
    auto* jobs = dynamic_cast<coreui::TfrmJobsBase*>(ui::Application().Forms(i));
    if (!jobs || !jobs->tblinvoice.Active()) continue;
    // An edit in progress is posted first, so that the refresh does not meet a row with unsaved
    // changes.
    if (jobs->tblinvoice.IsEditing()) jobs->tblinvoice.Post();
    jobs->tblinvoice.Refresh();
  }
}

}  // namespace

// One flag shared by the whole program, returned by reference so that ShowCustStatement can set
// it. While it is true, OK opens the report designer instead of printing.
bool& TfrmCustStNew::EditFlag() {
  static bool flag = false;
  return flag;
}

TfrmCustStNew::TfrmCustStNew(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmCustStNew");
  SetCaption("Customer Statement");
  SetBounds(0, 0, 380, 360);
  coreui::MakeLabel(this, this, "lblFrom", "Customer From", 12, 14, 100);
  edtFrom = ui::Create<ui::TEdit>(this);
  edtFrom->SetName("edtFrom");
  edtFrom->SetParent(this);
  edtFrom->SetBounds(120, 10, 240, 22);
  coreui::MakeLabel(this, this, "lblTo", "Customer To", 12, 42, 100);
  edtTo = ui::Create<ui::TEdit>(this);
  edtTo->SetName("edtTo");
  edtTo->SetParent(this);
  edtTo->SetBounds(120, 38, 240, 22);
  coreui::MakeLabel(this, this, "lblDate", "Up to date", 12, 70, 100);
  edtDate = ui::Create<ui::TDateTimePicker>(this);
  edtDate->SetName("edtDate");
  edtDate->SetParent(this);
  edtDate->SetBounds(120, 66, 120, 22);
  edtDate->SetDate(base::Date());
  RadG = Radio(this, "RadG", " Sort By ", {"Invoice NO.", "Invoice Date"}, 12, 96);
  rgAgeBy = Radio(this, "rgAgeBy", " Age By ", {"Invoice Date", "Due Date"}, 190, 96);
  ChkNotPrintZero = Check(this, "ChkNotPrintZero", "Exclude Customers with Zero Balances", 172);
  chkExcludeFullyPaid = Check(this, "chkExcludeFullyPaid", "Exclude fully-paid invoices", 196);
  // Starts from the value stored in SETUP; closing the form writes the box back.
  chkExcludeFullyPaid->SetChecked(core::RoutineFirstText("select EXCL_PAID_INVCS_AR_STMTS from SETUP") == "T");
  coreui::MakeLabel(this, this, "lblLayout", " Form Layout ", 12, 228, 100);
  edtCustomLayout = ui::Create<ui::TButtonEdit>(this);
  edtCustomLayout->SetName("edtCustomLayout");
  edtCustomLayout->SetParent(this);
  edtCustomLayout->SetBounds(12, 246, 348, 22);
  edtCustomLayout->SetReadOnly(true);
  // The click handler tells the buttons apart by index, so the list is emptied first: the ellipsis
  // becomes 0 and the X becomes 1.
  edtCustomLayout->ClearButtons();
  edtCustomLayout->AddButton({"", ui::TEditButtonKind::bkEllipsis, true, true, "Choose a layout"});
  edtCustomLayout->AddButton({"X", ui::TEditButtonKind::bkText, true, true, "Clear the custom layout"});
  edtCustomLayout->OnButtonClick = [this](ui::TComponent*, int index) {
    if (index == 0)
      ChooseCustomLayout();
    else
      ClearCustomLayout();
  };
  btnOK = coreui::MakeButton(this, this, "btnOK", "&OK", "", 200, 290, 75);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Close", "", 285, 290, 75);
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { Close(); };
  // A cleared date falls back to today, both on leaving the box and on Enter. btnOKClick repeats
  // the test for the case where neither has happened.
  auto blankIsToday = [this] {
    if (edtDate->IsNull()) edtDate->SetDate(base::Date());
  };
  edtDate->OnExit = [blankIsToday](ui::TComponent*) { blankIsToday(); };
  edtDate->OnKeyDown = [blankIsToday](ui::TComponent*, int& key, ui::TShiftState) {
    if (key == ui::vk::Return) blankIsToday();
  };
  FromLookup = ui::Create<coreui::TFrmPopDrpCustStmnt>(this);
  FromLookup->BindEdit(edtFrom);
  ToLookup = ui::Create<coreui::TFrmPopDrpCustStmnt>(this);
  ToLookup->BindEdit(edtTo);
  Progress = ui::Create<coreui::TfrmProgressBar>(this);

  // The stored default layout is the starting choice; an empty name stands for the built-in
  // ppCustStatement.
  customLayout_ = core::TSysDefUtils::SysDfltCustStmtLayoutName();
  ShowLayoutName();
  qryCandAll.SQL = kCandidates;
  qryCandRange.SQL = std::string(kCandidates) + " and I.CUSTNAME between :CUSTF and :CUSTT";
  // Holds the five bucket headings as fields, so the layout can print them like other data.
  // btnOKClick fills the one row.
  for (auto [name, size] : {std::pair{"BUCKET1HDR", 20}, {"BUCKET2HDR", 20}, {"BUCKET3HDR", 20}, {"BUCKET4HDR", 20},
                            {"BUCKET5HDR", 20}})
    memBuckets.FieldDefs.Add(name, db::TFieldType::ftString, size);
  memBuckets.CreateDataSet();
  qrySetup.SQL = "select * from SETUP";
  BuildStatementLayout();
  // Runs however the form is closed, so the Close button also saves the exclude setting. caFree
  // then destroys the form.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    SaveExclPaidSetting();
    action = ui::TCloseAction::caFree;
  };
}

TfrmCustStNew::~TfrmCustStNew() {
  CloseDataSets({&qryStatement, &qryDeposits, &qryCustInfo, &qrySetup, &qryCandAll, &qryCandRange});
}

void TfrmCustStNew::ShowLayoutName() {
  if (customLayout_.empty()) {
    edtCustomLayout->SetText(kUseSystemDefault);
    edtCustomLayout->SetFontColor(ui::clWindowText);
  } else {
    edtCustomLayout->SetText(customLayout_);
    edtCustomLayout->SetFontColor(ui::clBlue);
  }
}

void TfrmCustStNew::EnableInputs(bool enabled) {
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{edtFrom, edtTo, edtDate, RadG, rgAgeBy, ChkNotPrintZero,
                                                               chkExcludeFullyPaid, edtCustomLayout, btnOK, btnCancel})
    c->SetEnabled(enabled);
}

// Locks the inputs while work is under way, which keeps OK from being pressed a second time. Each
// call is to be paired with HideProgress, which unlocks them.
void TfrmCustStNew::ShowProgress(const std::string& message) {
  Progress->Reset();
  Progress->SetMessage(message);
  Progress->Show();
  EnableInputs(false);
  throttle_.Update(*Progress, 0, 0, 100, message);
}

void TfrmCustStNew::HideProgress() {
  Progress->Hide();
  EnableInputs(true);
}

// The update has no where clause, so this is one setting for the whole system and not one per
// user.
void TfrmCustStNew::SaveExclPaidSetting() {
  core::ExecRoutineSql("update SETUP set EXCL_PAID_INVCS_AR_STMTS = :FLAG",
                       {{"FLAG", chkExcludeFullyPaid->Checked() ? "T" : "F"}});
}

// Loads the data in stages, prepares the report and prints it, then deals with the paid invoices.
// The range, date and options are read at the start, so the stages agree on them.
void TfrmCustStNew::btnOKClick() {
  if (edtDate->IsNull()) edtDate->SetDate(base::Date());
  upTo_ = edtDate->Date();
  const std::string from = edtFrom->Text(), to = edtTo->Text();
  // A plain text comparison, so capitals and small letters differ. A blank From with a filled To
  // passes and means everything up to To; a filled From with a blank To is refused, because any
  // text sorts after an empty one.
  if (from > to) {
    ErrorBox("The \"To\" customer must be greater than the \"From\" customer.");
    return;
  }
  const bool excludeZero = ChkNotPrintZero->Checked(), excludePaid = chkExcludeFullyPaid->Checked();
  byDueDate_ = rgAgeBy->ItemIndex() == 1;
  // Decides whether invoices are numbered by INVUNINO or by JOBNO and SUBNO. It drives both the
  // sort order below and the fields shown by SetInvoiceNumberField.
  defaultInv_ = core::RoutineFirstText("select DEFAULTINV from SETUP") == "T";

  ShowProgress("Loading invoices to be marked ...");
  // Set before candidates() is called, as the choice of query goes with it: CUSTF and CUSTT exist
  // just in the ranged SQL and may be set for that one alone.
  lastRange_ = !from.empty() || !to.empty();
  db::TQuery& cand = *candidates();
  cand.Close();
  cand.ParamByName("UPTODATE").SetAsDateTime(upTo_);
  cand.ParamByName("UPTODATE2").SetAsDateTime(upTo_);
  if (lastRange_) {
    cand.ParamByName("CUSTF").SetAsString(from);
    cand.ParamByName("CUSTT").SetAsString(to);
  }
  // Stays open after this method has moved on, for MarkPaidPrintedInvoices to walk. The row count
  // tells an empty range from one with nothing to print, and sets the length of the progress bar.
  cand.Open();
  candidates_ = cand.RecordCount();
  HideProgress();

  ShowProgress("Loading customer statement detail...");
  qryStatement.Close();
  // CUSTNAME has to lead the sort, because the report starts a new group whenever it changes.
  // Within a customer the order is by invoice date if chosen, otherwise by whichever number the
  // statement shows.
  qryStatement.SQL =
      std::string("select * from AR_STATEMENT_DETAIL(:CUSTF, :CUSTT, :UPTODATE, :AGEBY, 30, 60, 90, :EXZERO, 0, "
                  ":EXPAID) order by CUSTNAME, CUSTDELNAME, ") +
      (RadG->ItemIndex() == 1 ? "INVDATE" : defaultInv_ ? "INVUNINO" : "JOBNO, SUBNO");
  qryStatement.ParamByName("CUSTF").SetAsString(from);
  qryStatement.ParamByName("CUSTT").SetAsString(to);
  qryStatement.ParamByName("UPTODATE").SetAsDateTime(upTo_);
  qryStatement.ParamByName("AGEBY").SetAsString(byDueDate_ ? "D" : "I");
  qryStatement.ParamByName("EXZERO").SetAsInteger(excludeZero ? 1 : 0);
  qryStatement.ParamByName("EXPAID").SetAsInteger(excludePaid ? 1 : 0);
  qryStatement.Open();
  HideProgress();

  // An empty result has three endings. With no candidates there is nothing to mark. With paid
  // invoices excluded, the paid candidates are marked after a message and without a question, as
  // the box already asked for it. Otherwise the zero balances are the cause, and the user decides.
  if (qryStatement.IsEmpty()) {
    if (candidates_ == 0) {
      Inform(kNoStatements);
    } else if (excludePaid) {
      Inform(std::string(kNoStatements) +
             (excludeZero ? ": \n\nNo customer in the range had unpaid items, or all customers in the range had a "
                            "zero balance."
                          : ".  No customer in the range had unpaid items."));
      MarkPaidPrintedInvoices();
    } else if (Ask("No statements printed because all the customers in the range had zero balances.\n\n"
                   "However those customers did have paid invoices which you might like to mark for exclusion from "
                   "the next statement.\n\n"
                   "Do you wish to mark the fully paid invoices for the zero-balance customers, so they will not "
                   "appear on the next statement?")) {
      MarkPaidPrintedInvoices();
    }
    return;
  }

  ShowProgress("Loading deposit detail...");
  qryDeposits.Close();
  // A deposit is listed while money is left on it: 500 deposited, 200 applied and 50 returned
  // leaves 250. One with 500 applied leaves 0 and is not listed. Null amounts count as zero, since
  // a null would make the whole difference null. The range conditions are added for the ends that
  // are filled in, and their parameters are set under the same tests.
  qryDeposits.SQL =
      std::string("select D.DEPOSITNO, D.CUSTNAME, D.DEPOSITDATE, D.DEPOSITREF, D.DEPOSITAMOUNT, "
                  "coalesce(D.DEPOSITAMOUNT, 0) - coalesce(D.APPLIEDAMOUNT, 0) - coalesce(D.RETURNAMOUNT, 0) REMAINING, "
                  "C.CUSTADD1, C.CUSTADD2, C.CUSTADD3 from CUSTDEPOSIT D join CUST C on C.CUSTNAME = D.CUSTNAME "
                  "where coalesce(D.DEPOSITAMOUNT, 0) - coalesce(D.APPLIEDAMOUNT, 0) - coalesce(D.RETURNAMOUNT, 0) > 0 "
                  "and D.CUDP_REVERSED = 'F' and D.DEPOSITDATE <= :UPTODATE") +
      (from.empty() ? "" : " and D.CUSTNAME >= :CUSTF") + (to.empty() ? "" : " and D.CUSTNAME <= :CUSTT") +
      " order by D.CUSTNAME, D.DEPOSITDATE";
  qryDeposits.ParamByName("UPTODATE").SetAsDateTime(upTo_);
  if (!from.empty()) qryDeposits.ParamByName("CUSTF").SetAsString(from);
  if (!to.empty()) qryDeposits.ParamByName("CUSTT").SetAsString(to);
  qryDeposits.Open();
  // Gathered in advance, so the footer handler can look a customer up by name without moving the
  // deposit query while the report reads it.
  std::set<std::string> withDeposits;
  for (qryDeposits.First(); !qryDeposits.Eof(); qryDeposits.Next())
    withDeposits.insert(qryDeposits.FieldByName("CUSTNAME").AsString());
  // The loop ends past the last row, so the query is put back to the start for the report.
  qryDeposits.First();
  HideProgress();

  ShowProgress("Loading customer information...");
  qryCustInfo.Close();
  // The where clause that is true for every row lets either range condition be added with "and",
  // whichever ends are filled in.
  qryCustInfo.SQL =
      std::string("select ADDATE1, ADDATE2, ADDATE3, ADDATE4, ADDATE5, ADDATE6, ADFIELD1, ADFIELD2, ADFIELD3, "
                  "ADFIELD4, ADFIELD5, ADFIELD6, BANKACCOUNTNO, BANKNAME, CONTACT, CREATEDATE, CREDITLIMIT, CRESTOP, "
                  "CUSTACODE, CUSTADD1, CUSTADD2, CUSTADD3, CUSTADD4, CUSTNAME, CUSTSTATE, CUSTSTATUS, DAYS, "
                  "DISCCODE, EMAIL, EOM, FAX, FCURRENCY, LEADID, MAPREFID, MOBILE, NOTAXED, NOTES, PHONE, PONEEDED, "
                  "PRICECODE, REF1, REF2, RSTATE, SHIPMETHOD, SHIPZONE, TERMSDESC, TRADINGNAME, TRAVELDIST, TYPES, "
                  "WARNME, WEB from CUST where 1 = 1") +
      (from.empty() ? "" : " and CUSTNAME >= " + core::SqlStr(from)) +
      (to.empty() ? "" : " and CUSTNAME <= " + core::SqlStr(to)) + " order by CUSTNAME";
  qryCustInfo.Open();
  HideProgress();

  memBuckets.EmptyTable();
  memBuckets.Append();
  // By due date an invoice can be not yet due, so the first bucket is "Current" and the next
  // starts at day 1. By invoice date there is no such bucket: its heading is blank, the next one
  // starts at day 0, and the footer handler hides the first column.
  const char* headers[] = {byDueDate_ ? "Current" : "", byDueDate_ ? "1-30 Days" : "0-30 Days", "31-60 Days",
                           "61-90 Days", "91+ Days"};
  for (int i = 0; i < 5; ++i) memBuckets.FieldByName("BUCKET" + std::to_string(i + 1) + "HDR").SetAsString(headers[i]);
  memBuckets.Post();
  qrySetup.Close();
  qrySetup.Open();
  // Found by name and checked, since a layout need not have the label.
  if (auto* asOf = dynamic_cast<rpt::TppLabel*>(ppCustStatement.FindComponent("ppLblAsOf")))
    asOf->Caption = "As of " + base::ShortDateText(upTo_);
  if (auto* agedBy = dynamic_cast<rpt::TppLabel*>(ppCustStatement.FindComponent("ppLblAgedBy")))
    agedBy->Caption = byDueDate_ ? "Aged by Due Date" : "Aged by Invoice Date";
  // Only customers with unapplied deposits print the deposit sub-report.
  ppCustStatement.Handlers.Register("ppGroupFooterCustBeforePrint", rpt::TppNotifyEvent([this, withDeposits](
                                                                                            rpt::TppPersistent&) {
    // The handler works on the statement row being printed. It holds its own copy of the customer
    // names, because it stays registered after this method returns.
    if (auto* sub = ppCustStatement.FindComponent("ppSubReportDeposits"))
      sub->Visible = withDeposits.count(qryStatement.FieldByName("CUSTNAME").AsString()) > 0;
    for (const char* name : {"ppBucket1Hdr", "ppAgedCurrent"})
      if (auto* c = ppCustStatement.FindComponent(name)) c->Visible = byDueDate_;
  }));
  coreui::PrepareReport(ppCustStatement, "ppCustStatement");

  // In design mode the data is loaded so the designer has something to show; nothing is printed
  // and no invoice is marked.
  if (EditFlag()) {
    coreui::DesignReport(ppCustStatement, "ppCustStatement");
    return;
  }
  const std::string layout = customLayout_.empty() ? "ppCustStatement" : customLayout_;
  std::string failure;
  try {
    if (coreui::ReportPrintSettings().ArchiveReports)
      coreui::ArchiveReport("Statement", "Statement", ppCustStatement, layout);
    // The earlier call prepared the report under its own name; this one uses the layout chosen in
    // the dialog.
    coreui::PrepareReport(ppCustStatement, layout);
    coreui::PrintReportTemplate(
        ppCustStatement, layout,
        [this](ui::TForm*, rpt::TppReport& report) {
          // The number fields are set here as well as on each page start, then the optional
          // OnPrinting hook gets its turn with the report.
          SetInvoiceNumberField();
          if (OnPrinting) OnPrinting(report);
        },
        this);
    RefreshOrderFormInvoices();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  // With paid invoices excluded the marking follows without a question; otherwise the user is
  // asked, as it changes what the next statement shows.
  if (excludePaid) {
    MarkPaidPrintedInvoices();
    Inform("Customer statement printing is complete.");
  } else if (Ask("Customer statement printing is complete.\n\nDo you wish to mark the fully paid invoices that were "
                 "printed, so they will not appear on the next statement?")) {
    MarkPaidPrintedInvoices();
  }
  if (!failure.empty()) ErrorBox(failure);
}

// Sets CUSTSTAMT to 'No' on the candidate invoices that were fully paid by the statement date. It
// relies on btnOKClick for the open candidate query, upTo_ and candidates_, and does nothing if
// that query is closed.
void TfrmCustStNew::MarkPaidPrintedInvoices() {
  db::TQuery& cand = *candidates();
  if (!cand.Active()) return;
  Progress->Reset();
  Progress->SetMaxValue(candidates_);
  Progress->SetMessage("Marking paid, printed invoices ...");
  Progress->Show();
  EnableInputs(false);
  // If no transaction can be started the bar is taken down and the inputs unlocked before leaving;
  // otherwise the dialog would stay disabled.
  try {
    core::BeginQueryTransaction();
  } catch (const std::exception& e) {
    HideProgress();
    ErrorBox(e.what());
    return;
  }
  try {
    // The conditions are in the update itself, as the candidates include unpaid and already marked
    // invoices. With 31 March as the date, one paid on 20 March is marked; one paid on 5 April or
    // not at all is left alone, and so is one already at 'No'.
    auto mark = core::NewRoutineQuery(
        "update INVOICE set CUSTSTAMT = 'No' where REFNO = :REFNO and FULLPAYDATE is not null and "
        "FULLPAYDATE <= :UPTODATE and CUSTSTAMT = 'Yes'");
    int position = 0;
    for (cand.First(); !cand.Eof(); cand.Next()) {
      mark->ParamByName("REFNO").SetAsFloat(cand.FieldByName("REFNO").AsFloat());
      mark->ParamByName("UPTODATE").SetAsDateTime(upTo_);
      mark->ExecSQL();
      throttle_.Update(*Progress, ++position, 0, candidates_, "Marking paid, printed invoices ...");
    }
    // A single commit after the loop, so the marks are kept together or, on an error, rolled back
    // together.
    core::CommitQueryTransaction();
  } catch (const std::exception& e) {
    core::RollbackQueryTransaction();
    ErrorBox(std::string("An unexpected error caused marking of the printed invoices to fail.  No invoices will be "
                         "marked.\n") +
             e.what());
  }
  HideProgress();
}

// The two styles share the same place on the line: INVUNINO fills 0 to 40, JOBNO and SUBNO fill 0
// to 25 and 26 to 40. One style must be hidden or they print over each other.
void TfrmCustStNew::SetInvoiceNumberField() {
  for (auto [name, shown] : {std::pair{"ppINVUNINO", defaultInv_}, {"ppJOBNO", !defaultInv_}, {"ppSUBNO", !defaultInv_}})
    if (auto* c = ppCustStatement.FindComponent(name)) c->Visible = shown;
}

// The choice applies to this dialog at once. Making it the stored default is a separate question,
// and saying no keeps the choice for this dialog alone.
void TfrmCustStNew::ChooseCustomLayout() {
  std::string name;
  if (!coreui::ChooseReportLayout(name, "Select the Customer Statement Form Layout",
                                  (customLayout_.empty() ? std::string("ppCustStatement") : customLayout_) + ".rtm"))
    return;
  const std::string previous = customLayout_;
  customLayout_ = name;
  ShowLayoutName();
  // Picking the layout already in use brings no question about the default.
  if (name == previous) return;
  if (!Ask("Make \"" + name + "\" the default layout every time you print this report?")) return;
  db::TDatabase& database = core::getDatabase(nullptr);
  // The started flag records whether this method opened the transaction. Commit and rollback are
  // passed it, so that a transaction opened by a caller is left for the caller to end.
  const bool started = core::StartTransactionIfNone(database);
  try {
    core::TSysDefUtils::SetSysDfltCustStmtLayoutName(name);
    core::CommitIfStarted(database, started);
  } catch (const std::exception& e) {
    core::RollbackIfStarted(database, started);
    throw core::EVyxError(std::string("An error occurred while updating the system default.\n") + e.what());
  }
}

// Goes back to the built-in layout for this dialog, then offers to clear the stored default too.
// If the user declines, the stored layout comes back when the dialog is next opened, because the
// constructor reads it.
void TfrmCustStNew::ClearCustomLayout() {
  customLayout_.clear();
  ShowLayoutName();
  const std::string stored = core::TSysDefUtils::SysDfltCustStmtLayoutName();
  if (stored.empty()) return;
  if (!Ask("You currently have \"" + stored + "\" set as the default layout for printing of this report.  " +
           "Clear this setting and always default to the system default layout instead? "))
    return;
  db::TDatabase& database = core::getDatabase(nullptr);
  const bool started = core::StartTransactionIfNone(database);
  try {
    core::TSysDefUtils::SetSysDfltCustStmtLayoutName("");
    core::CommitIfStarted(database, started);
  } catch (const std::exception& e) {
    core::RollbackIfStarted(database, started);
    throw core::EVyxError(std::string("An error occurred while updating the system default.\n") + e.what());
  }
}

// The statement as laid out here; Reports/ppCustStatement or a custom layout replaces it.
void TfrmCustStNew::BuildStatementLayout() {
  using coreui::layout::Field;
  using coreui::layout::kMoneyFormat;
  using coreui::layout::Label;
  using coreui::layout::Put;
  rpt::TppReport& r = ppCustStatement;
  r.Name = "ppCustStatement";
  r.PassSetting = static_cast<int>(rpt::TppPassSetting::psTwoPass);
  // Deposits and customer details follow the statement row by CUSTNAME, so a customer's footer
  // gets that customer's deposits. Both queries are sorted by CUSTNAME, in step with the statement
  // query.
  ppDepositPipe.MasterDataPipeline = &ppStatementPipe;
  ppDepositPipe.MasterFieldLinks = {{"CUSTNAME", "CUSTNAME"}};
  ppCustomerPipe.MasterDataPipeline = &ppStatementPipe;
  ppCustomerPipe.MasterFieldLinks = {{"CUSTNAME", "CUSTNAME"}};
  for (rpt::TppDBPipeline* p : {&ppStatementPipe, &ppDepositPipe, &ppCustomerPipe, &ppBucketPipe, &ppSetupPipe})
    r.AddPipeline(p);
  r.SetDataPipeline(&ppStatementPipe);

  rpt::TppBand& h = r.HeaderBand();
  // Band heights are in thousandths of a millimetre, while the positions passed to Label, Field
  // and Put are in millimetres: the column headings at 65 fit within this band of 70.
  h.mmHeight = 70000;
  Label(h, "ppLabelCompanyName", shell::TLoginUtils::GetCompany(), 0, 0, 100).Font.Size = 12;
  // The four address lines stand at 6, 11, 16 and 21, which leaves top at 26 for the state and 31
  // for the phone line, clear of "Presented by" at 36.
  int top = 6;
  for (const char* f : {"ADDR1", "ADDR2", "ADDR3", "ADDR4"}) {
    Field(h, std::string("pp") + f, ppSetupPipe, f, 0, top, 90);
    top += 5;
  }
  Field(h, "ppADDSTATE", ppSetupPipe, "ADDSTATE", 0, top, 40);
  Field(h, "ppADDCODE", ppSetupPipe, "ADDCODE", 42, top, 30);
  Label(h, "ppLblPhone", "Ph:", 0, top + 5, 10);
  Field(h, "ppPHONE", ppSetupPipe, "PHONE", 10, top + 5, 40);
  Label(h, "ppLblFax", "Fax:", 52, top + 5, 10);
  Field(h, "ppFAX", ppSetupPipe, "FAX", 62, top + 5, 40);
  Label(h, "ppLblStatement", "STATEMENT", 130, 0, 60).Font.Size = 16;
  Label(h, "ppLblAsOf", "As of", 130, 9, 60);
  Label(h, "ppLblAgedBy", "Aged by Invoice Date", 130, 14, 60);
  Label(h, "ppLblPrinted", "Printed:", 130, 19, 16);
  Put<rpt::TppSystemVariable>(h, "ppPrinted", 147, 19, 45).VarType = static_cast<int>(rpt::TppVarType::vtPrintDateTime);
  Put<rpt::TppSystemVariable>(h, "ppPageDesc", 130, 24, 60).VarType = static_cast<int>(rpt::TppVarType::vtPageNoDesc);
  Label(h, "ppLblPresented", "Presented by", 0, 36, 40);
  Field(h, "ppTRADINGNAME", ppStatementPipe, "TRADINGNAME", 0, 42, 100);
  // The customer's lines stand at 47, 51, 55 and 59, ending above the column headings at 65.
  top = 47;
  for (const char* f : {"CUSTADD1", "CUSTADD2", "CUSTADD3", "CUSTADD4"}) {
    Field(h, std::string("pp") + f, ppStatementPipe, f, 0, top, 90);
    top += 4;
  }
  struct TColumn {
    const char *caption, *field;
    int left, width;
  };
  // One table gives both the headings and the detail fields their positions, so the two stay
  // aligned when a column is moved.
  static const TColumn columns[] = {{"Invoice Date", "INVDATE", 45, 25},
                                    {"Original Amount", "AMOUNT", 75, 35},
                                    {"Amount Paid", "PAYAMT", 115, 35},
                                    {"Balance", "BALANCE", 155, 35}};
  Label(h, "ppLblInvoiceNo", "Invoice Number", 0, 65, 40);
  for (const TColumn& c : columns) Label(h, std::string("ppLbl") + c.field, c.caption, c.left, 65, c.width);

  rpt::TppGroup& group = r.AddGroup("ppGroupCust", "CUSTNAME");
  group.DataPipelineName = ppStatementPipe.Name;
  // Each customer starts on a new page, so the pages can be sent out separately.
  group.NewPage = true;
  group.HeaderBand().mmHeight = 0;

  rpt::TppDetailBand& d = r.DetailBand();
  d.mmHeight = 5000;
  Field(d, "ppINVUNINO", ppStatementPipe, "INVUNINO", 0, 0, 40);
  Field(d, "ppJOBNO", ppStatementPipe, "JOBNO", 0, 0, 25);
  Field(d, "ppSUBNO", ppStatementPipe, "SUBNO", 26, 0, 14);
  for (const TColumn& c : columns) {
    rpt::TppDBText& t = Field(d, std::string("pp") + c.field, ppStatementPipe, c.field, c.left, 0, c.width);
    // The date is the one column that is not an amount, so it is left out of the money format.
    if (std::string(c.field) != "INVDATE") t.DisplayFormat = kMoneyFormat;
  }
  // Hides the line of an invoice flagged 'No'. The test runs for each row, so the band is switched
  // back on for the next invoice that is not.
  r.Handlers.Register("ppDetailBandBeforePrint", rpt::TppNotifyEvent([this](rpt::TppPersistent&) {
    ppCustStatement.DetailBand().Visible = qryStatement.FieldByName("CUSTSTAMT").AsString() != "No";
  }));
  d.SetEventName("BeforePrint", "ppDetailBandBeforePrint");
  // Registered under the same name that OnStartPage is given below; a change to one must be made
  // to the other.
  r.Handlers.Register("ppCustStatementStartPage",
                      rpt::TppNotifyEvent([this](rpt::TppPersistent&) { SetInvoiceNumberField(); }));
  r.SetEventName("OnStartPage", "ppCustStatementStartPage");

  rpt::TppBand& f = group.FooterBand();
  f.mmHeight = 40000;
  // The handler of this name is registered by btnOKClick, since it needs the customers with
  // deposits found in that run.
  f.SetEventName("BeforePrint", "ppGroupFooterCustBeforePrint");
  Label(f, "ppLblTotalDue", "Total Due ==>>", 115, 2, 35);
  // Adds a total over the statement rows that starts again at each customer, as ResetGroup names
  // the customer group.
  auto sum = [&](const std::string& name, const char* field, int left, int y) {
    auto& s = Put<rpt::TppDBCalc>(f, name, left, y, 32);
    s.DataPipeline = &ppStatementPipe;
    s.DataPipelineName = ppStatementPipe.Name;
    s.DataField = field;
    s.ResetGroup = "ppGroupCust";
    s.DisplayFormat = kMoneyFormat;
    return &s;
  };
  sum("ppTotalDue", "BALANCE", 155, 2);
  const char* buckets[] = {"AGEDAMT_CURRENT", "AGEDAMT_1", "AGEDAMT_2", "AGEDAMT_3", "AGEDAMT_4"};
  // Five columns 38 apart start at 0, 38, 76, 114 and 152; a heading 36 wide ends the last at 188.
  // The first total is called ppAgedCurrent and pairs with ppBucket1Hdr, the two names the footer
  // handler hides when ageing by invoice date. The others run from ppAged1 to ppAged4 under
  // headings 2 to 5.
  for (int i = 0; i < 5; ++i) {
    const int left = i * 38;
    Field(f, "ppBucket" + std::to_string(i + 1) + "Hdr", ppBucketPipe, "BUCKET" + std::to_string(i + 1) + "HDR", left,
          10, 36);
    sum(i == 0 ? "ppAgedCurrent" : "ppAged" + std::to_string(i), buckets[i], left, 15);
  }
  // Prints the current customer's deposits through the linked deposit pipeline. The footer handler
  // turns it off for a customer without any, which also drops its title and headings.
  auto& sub = Put<rpt::TppSubReport>(f, "ppSubReportDeposits", 0, 24, 190);
  rpt::TppChildReport& deposits = sub.ChildReport();
  deposits.SetDataPipeline(&ppDepositPipe);
  rpt::TppBand& dt = deposits.TitleBand();
  dt.mmHeight = 10000;
  Label(dt, "ppLblDeposits", "Unapplied Deposits", 0, 0, 60);
  Label(dt, "ppLblDepDate", "Date", 0, 5, 25);
  Label(dt, "ppLblDepRef", "Deposit Ref", 30, 5, 40);
  Label(dt, "ppLblDepAmount", "Original Amount", 75, 5, 35);
  Label(dt, "ppLblDepRemaining", "Remaining Amount", 115, 5, 35);
  rpt::TppBand& dd = deposits.DetailBand();
  dd.mmHeight = 5000;
  Field(dd, "ppDEPOSITDATE", ppDepositPipe, "DEPOSITDATE", 0, 0, 25);
  Field(dd, "ppDEPOSITREF", ppDepositPipe, "DEPOSITREF", 30, 0, 40);
  Field(dd, "ppDEPOSITAMOUNT", ppDepositPipe, "DEPOSITAMOUNT", 75, 0, 35).DisplayFormat = kMoneyFormat;
  Field(dd, "ppREMAINING", ppDepositPipe, "REMAINING", 115, 0, 35).DisplayFormat = kMoneyFormat;
}

// An open dialog is brought forward and just gets the new mode, which its next OK obeys. Otherwise
// a dialog is created: for editing it serves to hold the report for the designer and is closed
// straight after, and for printing it is shown.
void ShowCustStatement(bool edit) {
  if (!coreui::TVyxForm::ActivateInstance<TfrmCustStNew>()) {
    auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmCustStNew>();
    if (edit) {
      coreui::DesignReport(form->ppCustStatement, "ppCustStatement");
      form->Close();
    } else {
      form->Show();
    }
  }
  TfrmCustStNew::EditFlag() = edit;
}

}  // namespace receivables
