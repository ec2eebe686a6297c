/*
 * Computes a trial balance into memory rows and prints it from a small period dialog.
 * FillTrialBalance sums the ledger over separate date spans through LedgerSums, walks the chart of
 * accounts to combine them, and then moves earlier years' earnings into one account. The dialog's
 * OK finds the dates and that account, fills memTBSummary and prints RptGLtrial, which reads those
 * rows through GLRpt. Balances are debits minus credits throughout, so a credit balance is
 * negative. A shared instance pointer lets ShowTrialBalance bring forward a screen that is already
 * open.
 */
#include "areas/ledger/reports/gl_rpt_trial.h"

#include <cmath>
#include <map>

#include "areas/shell/startup/login_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

// Returns a reference to the pointer, so the constructor and destructor can assign through it. It
// is null while no screen is registered.
TfrmGLRptTrial*& TrialInstance() {
  static TfrmGLRptTrial* instance = nullptr;
  return instance;
}

struct TSums {
  double Debits = 0, Credits = 0;
};

// Debits and credits per account from one date up to (not including) another; closing entries never count.
std::map<std::string, TSums> LedgerSums(base::TDateTime from, base::TDateTime thru) {
  // Accounts without entries in the span have no key here, so callers use find and treat a miss as
  // no movement.
  std::map<std::string, TSums> sums;
  db::TQuery q("qryTBSums");
  q.SQL =
      "select A.ACCOTNO FULL_ACCOUNT, coalesce(SUM(A.DEBIT),0) DEBITS, coalesce(SUM(A.CREDIT),0) CREDITS from  GLFILE "
      "A WHERE A.DATETRANS >= :FROMDATE and A.DATETRANS < :THRUDATE and coalesce(A.CLOSING,'F') <> 'T' GROUP BY "
      "A.ACCOTNO ORDER BY A.ACCOTNO";
  q.ParamByName("FROMDATE").SetAsDateTime(from);
  q.ParamByName("THRUDATE").SetAsDateTime(thru);
  // Reads fields by position, which has to match the select list: account, debits, credits.
  // Grouping by account gives one row per key, so nothing is overwritten.
  for (q.Open(); !q.Eof(); q.Next())
    sums[q.Fields(0).AsString()] = {q.Fields(1).AsFloat(), q.Fields(2).AsFloat()};
  return sums;
}

// Types are matched as exact text. An account whose type is in neither list still gets a row with
// its movements, but no beginning or ending balance.
bool IsBalanceSheetType(const std::string& type) { return type == "Assets" || type == "Liabilities" || type == "Equity"; }
bool IsIncomeStatementType(const std::string& type) {
  return type == "Income" || type == "Expenses" || type == "Cost of Sales";
}

// Amounts that were never set stay null in the row, for example DEBITS of an account without
// movement, and count as zero in sums.
double TrialNum(db::TField& f) { return f.IsNull() ? 0 : f.AsFloat(); }

}  // namespace

// Closes and clears first so that it can run repeatedly: the constructor uses it to set up an
// empty table, and each fill uses it to discard the previous rows.
void DefineTrialBalanceFields(db::TMemData& rows) {
  rows.Close();
  rows.FieldDefs.Clear();
  rows.FieldDefs.Add("RecId", db::TFieldType::ftInteger);
  rows.FieldDefs.Add("FULL_ACCOUNT", db::TFieldType::ftString, 40);
  rows.FieldDefs.Add("ACCTDESC", db::TFieldType::ftString, 50);
  rows.FieldDefs.Add("ACCT_TYPE", db::TFieldType::ftString, 30);
  for (const char* f : {"NET_TO_FY", "NET_FY_TO_START", "BEGBAL", "DEBITS", "CREDITS", "NETDRCR", "ENDBAL"})
    rows.FieldDefs.Add(f, db::TFieldType::ftFloat);
  rows.CreateDataSet();
}

// Needs up to three spans. With a fiscal year from 1 January and a range of 1 April to 30 June,
// history runs up to 1 January, yearToStart from there up to 1 April, and range up to 1 July. The
// end date is inclusive for the caller, hence the added day.
void FillTrialBalance(db::TMemData& rows, base::TDateTime start, base::TDateTime end, base::TDateTime fiscalYearStart,
                      const std::string& retainedEarnings, bool includeZero) {
  DefineTrialBalanceFields(rows);
  const std::map<std::string, TSums> range = LedgerSums(start, end + 1);
  // Falls back to 1200 months, or 100 years, before today if the ledger has no usable earliest
  // date; a null or zero date does not count.
  base::TDateTime first = base::IncMonth(base::Date(), -1200);
  {
    db::TQuery q("qryMinDate");
    q.SQL = "select min(DATETRANS) MINDATE from glfile";
    q.Open();
    if (!q.Eof() && !q.Fields(0).IsNull() && q.Fields(0).AsDateTime().value != 0) first = q.Fields(0).AsDateTime();
  }
  const std::map<std::string, TSums> history = LedgerSums(first, fiscalYearStart);
  std::map<std::string, TSums> yearToStart;
  // If the range starts with the fiscal year, the middle span is empty, so its query is skipped
  // and its net stays zero.
  const bool midYear = start != fiscalYearStart;
  if (midYear) yearToStart = LedgerSums(fiscalYearStart, start);

  db::TQuery accounts("qryTBAccounts");
  accounts.SQL = "select full_account, description, acct_type from GLSTRUCTURE ORDER BY full_account";
  double priorEarnings = 0;
  int recId = 0;
  rows.DisableControls();
  // The chart drives the rows, so accounts without movement appear too, while ledger entries whose
  // account is missing from the chart do not.
  for (accounts.Open(); !accounts.Eof(); accounts.Next()) {
    const std::string account = accounts.Fields(0).AsString();
    const std::string type = accounts.Fields(2).AsString();
    rows.Append();
    rows.FieldByName("RecId").SetAsInteger(++recId);
    rows.FieldByName("FULL_ACCOUNT").SetAsString(account);
    rows.FieldByName("ACCTDESC").SetAsString(accounts.Fields(1).AsString());
    rows.FieldByName("ACCT_TYPE").SetAsString(type);
    if (auto it = range.find(account); it != range.end()) {
      rows.FieldByName("DEBITS").SetAsFloat(it->second.Debits);
      rows.FieldByName("CREDITS").SetAsFloat(it->second.Credits);
    }
    double netToFY = 0, netFYToStart = 0;
    if (auto it = history.find(account); it != history.end()) {
      netToFY = it->second.Debits - it->second.Credits;
      rows.FieldByName("NET_TO_FY").SetAsFloat(netToFY);
    }
    if (midYear)
      if (auto it = yearToStart.find(account); it != yearToStart.end()) {
        netFYToStart = it->second.Debits - it->second.Credits;
        rows.FieldByName("NET_FY_TO_START").SetAsFloat(netFYToStart);
      }
    const bool balanceSheet = IsBalanceSheetType(type), incomeStatement = IsIncomeStatementType(type);
    if (balanceSheet || incomeStatement) {
      // Balance sheet accounts carry all their history, income statement accounts only the current
      // year. With 500 from earlier years and 200 this year, an asset begins at 700 and an expense
      // at 200, its 500 going to priorEarnings.
      const double beg = balanceSheet ? netFYToStart + netToFY : netFYToStart;
      if (incomeStatement) priorEarnings += netToFY;
      rows.FieldByName("BEGBAL").SetAsFloat(beg);
      // A beginning balance of 700 with debits of 100 and credits of 50 ends at 750.
      rows.FieldByName("ENDBAL").SetAsFloat(TrialNum(rows.FieldByName("DEBITS")) + beg - TrialNum(rows.FieldByName("CREDITS")));
    }
    rows.Post();
  }
  // Has to follow the loop, since priorEarnings is complete only after the last account, and
  // precede the zero filter, so that a row holding nothing but earlier earnings is kept. Earlier
  // profits of 300 are -300 here and turn a balance of -1000 into -1300. If the account is not in
  // the chart, nothing is added.
  if (!retainedEarnings.empty() && rows.Locate("FULL_ACCOUNT", retainedEarnings)) {
    rows.Edit();
    const double beg = TrialNum(rows.FieldByName("BEGBAL")) + priorEarnings;
    rows.FieldByName("BEGBAL").SetAsFloat(beg);
    rows.FieldByName("ENDBAL").SetAsFloat(TrialNum(rows.FieldByName("DEBITS")) + beg - TrialNum(rows.FieldByName("CREDITS")));
    rows.Post();
  }
  if (!includeZero) {
    rows.First();
    while (!rows.Eof()) {
      // Tests the movements separately, so an account with debits and credits of 100 each is kept
      // although its net is zero.
      const bool zero = std::fabs(TrialNum(rows.FieldByName("BEGBAL"))) < 0.005 &&
                        std::fabs(TrialNum(rows.FieldByName("DEBITS"))) < 0.005 &&
                        std::fabs(TrialNum(rows.FieldByName("CREDITS"))) < 0.005;
      // Delete leaves the cursor on the following row, so calling Next as well would skip a row
      // unchecked.
      if (zero) rows.Delete();
      else rows.Next();
    }
  }
  rows.SortOn("FULL_ACCOUNT");
  rows.First();
  rows.EnableControls();
}

// ---- the screen

TfrmGLRptTrial::TfrmGLRptTrial(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmGLRptTrial");
  SetCaption("Summary Trial Balance");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 400, 160);
  const TPeriodRangeControls range = MakePeriodRangeControls(*this, true);
  edtPeriodFrom = range.From;
  edtPeriodTo = range.To;
  ckInclZero = range.InclZero;
  btnOk = range.Ok;
  btnCancel = range.Cancel;
  btnOk->OnClick = [this](ui::TComponent*) { btnOkClick(); };
  DefineTrialBalanceFields(memTBSummary);
  BuildReport();
  // Registered last: if the constructor throws earlier, no destructor runs, and a pointer set
  // before that would be left dangling.
  TrialInstance() = this;
}

TfrmGLRptTrial::~TfrmGLRptTrial() {
  // A form created later may have replaced this one in the pointer, so it is cleared only if it
  // still refers to this object.
  if (TrialInstance() == this) TrialInstance() = nullptr;
}

TfrmGLRptTrial* TfrmGLRptTrial::Instance() { return TrialInstance(); }

void TfrmGLRptTrial::BuildReport() {
  using coreui::layout::Field;
  using coreui::layout::kMoneyFormat;
  using coreui::layout::Label;
  using coreui::layout::Put;
  rpt::TppReport& r = RptGLtrial;
  r.Name = "RptGLtrial";
  r.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  r.AddPipeline(&GLRpt);
  r.SetDataPipeline(&GLRpt);
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 32000;
  Label(h, "ppTitle", "Summary Trial Balance", 0, 0, 140).Font.Size = 14;
  Label(h, "ppLabelCompany", "", 0, 8, 140);
  Label(h, "ppLabelRange", "", 0, 13, 140);
  Put<rpt::TppSystemVariable>(h, "ppPageNo", 246, 0, 30).VarType = static_cast<int>(rpt::TppVarType::vtPageSetDesc);
  Label(h, "ppHdAccount", "Account No", 0, 26, 30);
  Label(h, "ppHdDescription", "Description", 32, 26, 80);
  // Drives both caption lines, the detail fields and the totals. Detail fields take the bare field
  // name and totals add ppTot; btnOkClick lists both sets by name, so a new amount has to be added
  // there too.
  const struct {
    const char *Field, *Top, *Bottom;
    int Left;
  } amounts[] = {{"BEGBAL", "Beginning", "Balance", 120}, {"DEBITS", "", "Debits", 155},
                 {"CREDITS", "", "Credits", 190},       {"ENDBAL", "Ending", "Balance", 225}};
  for (const auto& a : amounts) {
    // The position becomes part of the name to keep the two caption lines apart, as in
    // ppHdBEGBAL21 and ppHdBEGBAL26.
    for (auto [text, top] : {std::pair{a.Top, 21}, {a.Bottom, 26}})
      Label(h, std::string("ppHd") + a.Field + std::to_string(top), text, a.Left, top, 32).TextAlignment =
          static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  }
  rpt::TppGroup& g = r.AddGroup("ppGroupAccount", "FULL_ACCOUNT");
  g.DataPipelineName = GLRpt.Name;
  rpt::TppDetailBand& d = r.DetailBand();
  d.mmHeight = 5000;
  Field(d, "ppFULL_ACCOUNT", GLRpt, "FULL_ACCOUNT", 0, 0, 30);
  Field(d, "ppACCTDESC", GLRpt, "ACCTDESC", 32, 0, 86);
  rpt::TppSummaryBand& s = r.SummaryBand();
  s.mmHeight = 8000;
  Label(s, "ppLblTotals", "Totals:", 90, 2, 25);
  for (const auto& a : amounts) {
    auto& t = Field(d, a.Field, GLRpt, a.Field, a.Left, 0, 32);
    t.DisplayFormat = kMoneyFormat;
    t.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
    // No reset group is set, so these sums run over the whole report.
    auto& sum = Put<rpt::TppDBCalc>(s, std::string("ppTot") + a.Field, a.Left, 2, 32);
    sum.DataPipeline = &GLRpt;
    sum.DataPipelineName = GLRpt.Name;
    sum.DataField = a.Field;
    sum.DisplayFormat = kMoneyFormat;
    sum.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  }
}

void TfrmGLRptTrial::btnOkClick() {
  std::string reAcct, ceAcct;
  {
    db::TQuery q("qryEarnings");
    q.SQL = "select REACCT, CEACCT from GLSetup";
    q.Open();
    if (!q.Eof()) {
      reAcct = base::Trim(q.Fields(0).AsString());
      ceAcct = base::Trim(q.Fields(1).AsString());
    }
  }
  // Both assignments must be present before anything is calculated, though only the retained
  // earnings account is passed to the fill. A missing setup row leaves both empty and also ends
  // here, closing the dialog.
  if (reAcct.empty() || ceAcct.empty()) {
    InformBox("The Retained Earnings and Current Earnings account assignments have not yet been specified.");
    Close();
    return;
  }
  TGLPeriod first, last;
  if (!CheckChosenPeriod(edtPeriodFrom, true, first) || !CheckChosenPeriod(edtPeriodTo, false, last)) return;
  // The fill takes a single fiscal year start, so a range across two years would not restart the
  // income statement accounts at zero.
  if (first.Year != last.Year) return InformBox("The 'From' and 'To' periods must be within the same fiscal year.");
  // Period ids are the year followed by the period number, so year 2024 looks up 202401. Its start
  // date divides earlier years from the current one.
  const TGLPeriod yearFirst = ReadGLPeriod(first.Year + "01");
  if (!yearFirst.Found) {
    ui::ShowMessage("You need to create the first period for the year " + first.Year);
    return;
  }
  coreui::ShowPleaseWait("Please wait - summarizing transactions...");
  try {
    FillTrialBalance(memTBSummary, first.Start, last.End, yearFirst.Start, reAcct, ckInclZero->Checked());
  } catch (...) {
    // Takes the wait window down before passing the error on, so that it does not stay on screen.
    coreui::HidePleaseWait();
    throw;
  }
  RangeText = PeriodRangeText(first.Start, last.End);
  coreui::PrepareReport(RptGLtrial, "");
  SetReportLabel(RptGLtrial, "ppLabelRange", RangeText);
  SetReportLabel(RptGLtrial, "ppLabelCompany", shell::TLoginUtils::GetCompany());
  ApplyHomeMoneyFormat(RptGLtrial, {"BEGBAL", "DEBITS", "CREDITS", "ENDBAL", "ppTotBEGBAL", "ppTotDEBITS",
                                    "ppTotCREDITS", "ppTotENDBAL"});
  if (rpt::TppBand* detail = RptGLtrial.FindBand(rpt::TppBandType::btDetail)) detail->Visible = true;
  coreui::HidePleaseWait();
  RptGLtrial.Print();
}

// If a screen is already registered, it is brought forward and no second one is built. Otherwise a
// new form runs modally and is freed on return, which also clears the instance pointer.
void ShowTrialBalance() {
  if (coreui::RestoreAndBringToFront(TfrmGLRptTrial::Instance())) return;
  ui::TOwned<TfrmGLRptTrial> form(ui::Create<TfrmGLRptTrial>(nullptr));
  form->ShowModal();
}

}  // namespace ledger
