/*
 * Prints ledger entries from GLFILE as a journal grouped by transaction, followed by a summary per
 * account. The code kept in lblMode selects the mode: a report the user filters and prints, or a
 * batch history for which SetUpWindow fixes the filters, prints at once and closes the window.
 * PrintReport turns the controls into one condition string shared by two queries, rows_ and
 * accounts_, and builds the report over them. The report and pipeline refer to these queries, so
 * they must be released first. The period dialog supplies the period IDs for the edit boxes.
 */
#include "apps/brulrpt/gl_journal.h"

#include "apps/brulrpt/rpt_controls.h"
#include "apps/brulrpt/rpt_line_report.h"
#include "apps/brulrpt/rpt_program.h"
#include "apps/brulrpt/rpt_utils.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/report/components.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace brulrpt {

using controls::Make;
using controls::MakeCaptioned;
using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

namespace {

// Negative amounts print in parentheses: 1234.5 gives 1,234.50 and -1234.5 gives (1,234.50).
constexpr const char* kJournalAmount = "#,0.00;(#,0.00)";
// A row's journal: its own code, else its transaction type's, else "OT".
constexpr const char* kJournalOf = "coalesce(nullif(a.GLFL_JOURNALID_OVERRIDE, ''), gt.GLTT_JOURNALID_DEFAULT, 'OT')";

}  // namespace

// The position in this array is also the row in clbJournals, so the order is fixed by its users:
// SetUpWindow disables row 1 and PrintReport looks ticked rows up by index. A null condition means
// the journal is recognised by JTYPE instead of by a journal code.
const TJournalType (&JournalTypes())[8] {
  static const TJournalType types[8] = {
      {"Cash Receipts Journal", "= 'CR'"}, {"Cash Disbursements Journal", "= 'CD'"},
      {"Sales Journal", "= 'SA'"},         {"Purchases Journal", "= 'PU'"},
      {"Jobs Journal", "= 'JO'"},          {"Inventory Journal", "= 'IN'"},
      {"General Journal", nullptr},        {"Other Journal", "= 'OT'"},
  };
  return types;
}

// ---- Period dialog

TfrmSelPeriod::TfrmSelPeriod(db::TDatabase& database, ui::TComponent* owner)
    : TPickDialog(database, "frmSelPeriod", "Select Accounting Period", "select * from GLPERIODS order by PERIODID",
                  {{"PERIODID", "Period ID"}, {"STARTDATE", "Start"}, {"ENDDATE", "End"}}, 420, 360, owner),
      database_(database) {
  grdRows->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if (key == ui::vk::Return) {
      key = 0;
      Select();
    }
  };
  lblSelAcct = MakeCaptioned<ui::TLabel>(this, this, "lblSelAcct", "", 8, 330, 80);
  lblSelStart = MakeCaptioned<ui::TLabel>(this, this, "lblSelStart", "", 90, 330, 80);
  lblSelEnd = MakeCaptioned<ui::TLabel>(this, this, "lblSelEnd", "", 170, 330, 80);
  // These labels are hidden and serve as storage: TakeRow writes the chosen period into them and
  // Execute reads the ID back after the dialog has closed.
  for (ui::TLabel* l : {lblSelAcct, lblSelStart, lblSelEnd}) l->SetVisible(false);
  OnPaint = [this](ui::TComponent*) { FormPaint(); };
}

// Runs from OnPaint, hence the test that opens the rows only when they are not open yet. It then
// moves the grid to the accounting period that contains the present moment; if there is none, the
// row stays where it is.
void TfrmSelPeriod::FormPaint() {
  ui::TCursorGuard wait;
  if (!qryRows.Active()) qryRows.Open();
  db::TQuery current;
  current.SetDatabase(&database_);
  // ENDDATE + 1 takes in the whole last day: a period ending on 31 January matches until midnight
  // at the start of 1 February.
  current.SQL.SetText(
      "select first 1 PERIODID from GLPERIODS where STARTDATE <= current_timestamp and current_timestamp < ENDDATE + "
      "1");
  current.Open();
  if (!current.Eof()) qryRows.Locate("PERIODID", current.Fields(0).Value());
}

void TfrmSelPeriod::TakeRow() {
  lblSelAcct->SetCaption(qryRows.FieldByName("PERIODID").AsString());
  lblSelStart->SetCaption(qryRows.FieldByName("STARTDATE").AsString());
  lblSelEnd->SetCaption(qryRows.FieldByName("ENDDATE").AsString());
}

// Returns the trimmed period ID, or an empty string when the dialog was cancelled.
std::string TfrmSelPeriod::Execute(db::TDatabase& database) {
  TfrmSelPeriod dialog(database);
  return dialog.ShowModal() == ui::mrOk ? base::Trim(dialog.lblSelAcct->Caption()) : std::string();
}

// ---- The window

TfrmMainGLJOUR::TfrmMainGLJOUR(ui::TComponent* owner, const std::string& code)
    : TfrmReportWindow("TfrmMainGLJOUR", "GL Journal Report", owner) {
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
  SetClientWidth(640);
  SetClientHeight(470);
  // The hidden label holds the run code, which BatchHistory reads to tell the two modes apart.
  lblMode = MakeCaptioned<ui::TLabel>(this, this, "lblMode", code, 600, 0, 40);
  lblMode->SetVisible(false);
  auto* gbBy = MakeCaptioned<ui::TGroupBox>(this, this, "gbBy", "Select transactions by ", 8, 8, 300, 44);
  rbFiltPeriod = MakeCaptioned<ui::TRadioButton>(this, gbBy, "rbFiltPeriod", "Accounting Period", 10, 18, 130);
  rbFiltTrxn = MakeCaptioned<ui::TRadioButton>(this, gbBy, "rbFiltTrxn", "Transaction Date", 150, 18, 130);
  gbPeriods = MakeCaptioned<ui::TGroupBox>(this, this, "gbPeriods", "Accounting Periods ", 8, 56, 300, 100);
  rbJobOne = MakeCaptioned<ui::TRadioButton>(this, gbPeriods, "rbJobOne", "One", 10, 18, 60);
  rbJobSome = MakeCaptioned<ui::TRadioButton>(this, gbPeriods, "rbJobSome", "Some", 80, 18, 60);
  rbJobAll = MakeCaptioned<ui::TRadioButton>(this, gbPeriods, "rbJobAll", "All", 150, 18, 60);
  lblPeriodFrom = MakeCaptioned<ui::TLabel>(this, gbPeriods, "lblPeriodFrom", "(From)", 10, 46, 50);
  edtJobFrom = Make<ui::TButtonEdit>(this, gbPeriods, "edtJobFrom", 64, 44, 140, 21);
  lblPeriodThru = MakeCaptioned<ui::TLabel>(this, gbPeriods, "lblPeriodThru", "(Thru)", 10, 72, 50);
  edtJobThru = Make<ui::TButtonEdit>(this, gbPeriods, "edtJobThru", 64, 70, 140, 21);
  // Each handler captures its own edit box. An empty result means the dialog was cancelled, and
  // the text already in the box is kept.
  for (ui::TButtonEdit* e : {edtJobFrom, edtJobThru})
    e->OnButtonClick = [this, e](ui::TComponent*, int) {
      const std::string period = TfrmSelPeriod::Execute(Database);
      if (!period.empty()) e->SetText(period);
    };
  TransactionDates = MakeDateChoice(this, "Start", "Transaction Dates ", 160, true);
  EntryDates = MakeDateChoice(this, "Create", "Entry Dates (additional filter)  ", 264, true);
  chkZeroValues = controls::Check(this, this, "chkZeroValues", "Include zero-value transactions", 16, 372, false, 250);
  gbJournals = MakeCaptioned<ui::TGroupBox>(this, this, "gbJournals", "Journal Types ", 316, 8, 316, 250);
  rbSrcAll = MakeCaptioned<ui::TRadioButton>(this, gbJournals, "rbSrcAll", "All", 10, 18, 60);
  rbSrcSome = MakeCaptioned<ui::TRadioButton>(this, gbJournals, "rbSrcSome", "Some", 80, 18, 60);
  pnlJournals = Make<ui::TPanel>(this, gbJournals, "pnlJournals", 6, 40, 304, 204);
  pnlJournals->SetCaption("");
  clbJournals = Make<ui::TCheckListBox>(this, pnlJournals, "clbJournals", 2, 2, 300, 170);
  for (const TJournalType& j : JournalTypes()) clbJournals->Items().Add(j.Name);
  rbSrcInclude = MakeCaptioned<ui::TRadioButton>(this, pnlJournals, "rbSrcInclude", "Include", 4, 178, 80);
  rbSrcExclude = MakeCaptioned<ui::TRadioButton>(this, pnlJournals, "rbSrcExclude", "Exclude", 100, 178, 80);
  rbSrcInclude->SetChecked(true);
  // With Exclude disabled and Include checked, the ticked journals act as an inclusion list in
  // PrintReport.
  rbSrcExclude->SetEnabled(false);
  rbFiltPeriod->SetChecked(true);
  rbJobOne->SetChecked(true);
  rbSrcSome->SetChecked(true);
  // Choosing one filter sets the other to "All" and locks it, so the report is limited by periods
  // or by transaction dates and not by both. Entry dates are independent and stay available in
  // either case.
  rbFiltPeriod->OnClick = [this](ui::TComponent*) {
    TransactionDates.All->SetChecked(true);
    for (ui::TRadioButton* rb : {TransactionDates.One, TransactionDates.Some, TransactionDates.All})
      rb->SetEnabled(false);
    for (ui::TRadioButton* rb : {rbJobOne, rbJobSome, rbJobAll}) rb->SetEnabled(true);
    rbJobOne->SetChecked(true);
    ShowChoices();
  };
  // The mirror image of the handler above: periods go to "All" and are locked, transaction dates
  // are released.
  rbFiltTrxn->OnClick = [this](ui::TComponent*) {
    rbJobAll->SetChecked(true);
    for (ui::TRadioButton* rb : {rbJobOne, rbJobSome, rbJobAll}) rb->SetEnabled(false);
    for (ui::TRadioButton* rb : {TransactionDates.One, TransactionDates.Some, TransactionDates.All})
      rb->SetEnabled(true);
    ShowChoices();
  };
  // Gives ShowChoices to the buttons that have no handler yet. The date groups depend on this,
  // because MakeDateChoice installs none.
  for (ui::TRadioButton* rb :
       {rbJobOne, rbJobSome, rbJobAll, rbSrcAll, rbSrcSome, TransactionDates.One, TransactionDates.Some,
        TransactionDates.All, EntryDates.One, EntryDates.Some, EntryDates.All})
    rb->OnClick = rb->OnClick ? rb->OnClick : [this](ui::TComponent*) { ShowChoices(); };
  // rbFiltPeriod was checked before its handler was assigned, so the lock on the transaction dates
  // has to be applied here by hand.
  for (ui::TRadioButton* rb : {TransactionDates.One, TransactionDates.Some, TransactionDates.All})
    rb->SetEnabled(false);
  btnPrint->SetHint("Print the report");
  btnExit->SetHint("Exit");
  ShowChoices();
}

TfrmMainGLJOUR::~TfrmMainGLJOUR() = default;

// Null before the first print and after a print that found no rows.
rpt::TppReport* TfrmMainGLJOUR::Report() const { return printed_ ? &printed_->Report : nullptr; }

bool TfrmMainGLJOUR::BatchHistory() const { return base::Trim(lblMode->Caption()) == "GLPESUMM"; }

// Changes visibility only. Hidden boxes keep their contents, so PrintReport decides by the radio
// buttons which of them count.
void TfrmMainGLJOUR::ShowChoices() {
  edtJobFrom->SetVisible(!rbJobAll->Checked());
  lblPeriodFrom->SetVisible(rbJobSome->Checked());
  edtJobThru->SetVisible(rbJobSome->Checked());
  lblPeriodThru->SetVisible(rbJobSome->Checked());
  TransactionDates.ShowBoxes();
  EntryDates.ShowBoxes();
  pnlJournals->SetVisible(rbSrcSome->Checked());
}

// Releases the users before what they use: the report, then the pipeline that reads accounts_,
// then the two queries.
void TfrmMainGLJOUR::FreeWindowData() {
  printed_.reset();
  accountsPipe_.reset();
  rows_.reset();
  accounts_.reset();
}

// Reads the ledger type and then sets up one of the two modes. The journal report returns early
// and waits for the user; the batch history runs through to its preview and closes.
void TfrmMainGLJOUR::SetUpWindow() {
  db::TQuery setup;
  setup.SetDatabase(&Database);
  setup.SQL.SetText("select first 1 LEDGERTYPE from GLSETUP");
  setup.Open();
  LedgerType = setup.Eof() ? std::string() : base::Trim(setup.Fields(0).AsString());
  setup.Close();
  if (!BatchHistory()) {
    SetCaption("GL Journal Report");
    ReportTitle = "GL JOURNAL REPORT";
    // Row 1 is the Cash Disbursements Journal. PrintReport skips disabled rows, so it cannot be
    // selected for this ledger type.
    if (LedgerType == "M") clbJournals->SetItemEnabled(1, false);
    return;
  }
  // The text form goes into the subtitle and the number into the :KEY parameter. A key that is not
  // a number becomes 0.
  KeyText = base::Trim(RunArgs().Key);
  Key = base::StrToFloatDef(KeyText, 0);
  SetCaption("Batch History Report");
  ReportTitle = "Batch History Report";
  // Opens up the journal, period and zero-value filters. With the date groups at their initial
  // "All", the batch number is then the sole condition in the query.
  rbSrcAll->SetChecked(true);
  rbSrcAll->SetEnabled(false);
  rbSrcSome->SetEnabled(false);
  rbJobAll->SetChecked(true);
  chkZeroValues->SetChecked(true);
  chkZeroValues->SetEnabled(false);
  ShowChoices();
  PrintReport();
  // The program's one report: it ends with its preview.
  Close();
}

// Works in three stages: check the input, build and open the two queries, then lay out the report.
// The checks return before the earlier report is dropped, so a refused print leaves it as it was.
void TfrmMainGLJOUR::PrintReport() {
  // Returns false so that the period lookup can warn and fail in one statement; the void returns
  // below cast that value away.
  auto warn = [](const std::string& text, ui::TWinControl* focus) {
    ui::WarningBox(text);
    coreui::SetFocusIfPossible(focus);
    return false;
  };
  bool ranged = false;
  base::TDateTime first, last;
  const std::string periodFrom = base::Trim(edtJobFrom->Text()), periodThru = base::Trim(edtJobThru->Text());
  // Looks up the first and last day of a period with the time of day removed. An unknown ID warns,
  // puts the focus on its field and leaves the dates unchanged.
  auto period = [&](const std::string& id, ui::TWinControl* field, base::TDateTime& start, base::TDateTime& end) {
    db::TQuery q;
    q.SetDatabase(&Database);
    q.SQL.SetText("select STARTDATE, ENDDATE from GLPERIODS where PERIODID = :ID");
    q.ParamByName("ID").SetAsString(id);
    q.Open();
    if (q.Eof()) return warn(id + " is not a valid Accounting Period.", field);
    start = base::DateOf(q.Fields(0).AsDateTime());
    end = base::DateOf(q.Fields(1).AsDateTime());
    return true;
  };
  if (rbFiltPeriod->Checked() && !rbJobAll->Checked()) {
    if (rbJobSome->Checked()) {
      if (periodFrom.empty() || periodThru.empty())
        return (void)warn("Please specify BOTH a \"from\" and a \"thru\" Accounting Period.", edtJobFrom);
      // The IDs are compared as text, so "10" sorts before "9".
      if (periodThru < periodFrom) return (void)warn("The from/thru Accounting Periods are not logical.", edtJobFrom);
    } else if (periodFrom.empty()) {
      return (void)warn("Please specify the Accounting Period.", edtJobFrom);
    }
    base::TDateTime ignored;
    // The from period sets both ends. For "Some", the thru period then replaces the last day, and
    // its own start is thrown away. January through March first gives 1 to 31 January and then 1
    // January to 31 March.
    if (!period(periodFrom, edtJobFrom, first, last)) return;
    if (rbJobSome->Checked() && !period(periodThru, edtJobThru, ignored, last)) return;
    ranged = true;
  }
  // ReadRange overwrites `ranged`, so it may run only when transaction dates are the filter;
  // otherwise it would undo the period range set above.
  if (rbFiltTrxn->Checked() && !ReadRange(TransactionDates, "Transaction Date", ranged, first, last)) return;
  bool entryRanged = false;
  base::TDateTime entryFrom, entryThru;
  if (!ReadRange(EntryDates, "Entry Date", entryRanged, entryFrom, entryThru)) return;
  // Stays empty when all journals are wanted, which later leaves out both the journal condition
  // and its join.
  std::vector<int> ticked;
  if (rbSrcSome->Checked()) {
    for (int i = 0; i < 8; ++i)
      if (clbJournals->Checked(i) && clbJournals->ItemEnabled(i)) ticked.push_back(i);
    if (ticked.empty() && rbSrcInclude->Checked())
      return (void)warn("Please select at least one journal type for inclusion.", rbSrcSome);
  }
  std::string conditions;
  // The first condition gets "where" and later ones "and". The parentheses around each are needed
  // because some contain an "or", which would otherwise take in rows that fail the other
  // conditions.
  auto add = [&](const std::string& c) { conditions += (conditions.empty() ? " where (" : " and (") + c + ")"; };
  // Ranges end before the day after the last one, so entries with a time on the last day are
  // included: through 31 January becomes less than 1 February.
  auto dayAfter = [](base::TDateTime d) { return DateToMDYText(base::TDateTime(d.value + 1)); };
  if (ranged) {
    add("a.datetrans >= '" + DateToMDYText(first) + "'");
    add("a.datetrans < '" + dayAfter(last) + "'");
  }
  if (entryRanged) {
    add("a.datecreate >= '" + DateToMDYText(entryFrom) + "'");
    add("a.datecreate < '" + dayAfter(entryThru) + "'");
  }
  const bool zeroExcluded = !chkZeroValues->Checked();
  // An entry is dropped when neither its debit nor its credit differs from zero.
  if (zeroExcluded) add("a.debit<>0 or a.credit<>0");
  std::vector<std::string> tickedNames;
  // The ticked journals are joined with "or" into a single condition. The general journal goes by
  // JTYPE alone. The "Other Journal" test excludes that JTYPE, because kJournalOf falls back to
  // 'OT' and would also claim general journal entries that have no code; coalesce keeps the rows
  // whose JTYPE is null.
  if (!ticked.empty()) {
    std::string journals;
    for (int i : ticked) {
      const TJournalType& j = JournalTypes()[i];
      std::string c = j.Condition ? std::string(kJournalOf) + " " + j.Condition : "a.JTYPE = 'Journal'";
      if (std::string(j.Name) == "Other Journal") c += " and coalesce(a.JTYPE, '') <> 'Journal'";
      journals += (journals.empty() ? "(" : " or (") + c + ")";
      tickedNames.push_back(j.Name);
    }
    add(journals);
  }
  if (BatchHistory()) add("a.ledpostuid = :KEY");
  // The transaction type table is joined only when journals are ticked, since kJournalOf is what
  // refers to gt. Both queries must get this join along with the conditions.
  const std::string trxnTypes = ticked.empty() ? "" : " left join GL_TRXNTYPE gt on gt.GLTT_TRXNTYPE = a.SOURCEREF";
  // The old report and pipeline have to go before the queries they read are replaced below.
  printed_.reset();
  accountsPipe_.reset();
  rows_ = std::make_unique<db::TQuery>();
  rows_->SetDatabase(&Database);
  // The left joins keep ledger entries that have no matching transaction or account description.
  // Within a date the rows are sorted by SOURCEID, the field the report groups on, so that the
  // lines of a transaction stay next to each other.
  rows_->SQL.SetText(
      "select a.ACCOTNO, a.DEBIT, a.CREDIT, a.DATECREATE, a.DATETRANS, a.SOURCEREF, a.OTHERREF, a.JTYPE, a.LTUID,"
      " a.REFID1, b.UNID, b.SOURCEID, c.DESCRIPTION from GLFILE a left join LEDGERTRANS b on b.UNID = a.LTUID"
      " left join GLSTRUCTURE c on c.FULL_ACCOUNT = a.ACCOTNO" +
      trxnTypes + conditions + " order by a.DATETRANS, b.SOURCEID, a.LTUID");
  accounts_ = std::make_unique<db::TQuery>();
  accounts_->SetDatabase(&Database);
  // Uses the same join and conditions as the rows, so the account totals cover the same entries as
  // the listing.
  accounts_->SQL.SetText(
      "select a.ACCOTNO, c.DESCRIPTION, count(*) as tot_trxns, sum(a.debit) as tot_debit, sum(a.credit) as tot_credit,"
      " sum(a.debit) - sum(a.credit) as tot_net from GLFILE a left join GLSTRUCTURE c on c.FULL_ACCOUNT = a.ACCOTNO" +
      trxnTypes + conditions + " group by a.ACCOTNO, c.DESCRIPTION order by a.ACCOTNO");
  if (BatchHistory()) {
    rows_->ParamByName("KEY").SetAsFloat(Key);
    accounts_->ParamByName("KEY").SetAsFloat(Key);
  }
  rows_->Open();
  RowsPrinted = 0;
  // Leaves printed_ empty, so Report() returns null after a print without rows.
  if (rows_->Eof()) {
    ui::InformationBox("No transactions match these parameters.");
    return;
  }
  accounts_->Open();
  // Counts by walking the whole set, then rewinds it so that the listing starts at the first row.
  for (rows_->First(); !rows_->Eof(); rows_->Next()) ++RowsPrinted;
  rows_->First();

  printed_ = std::make_unique<TDataSetListing>(*rows_, "plRows");
  TDataSetListing& p = *printed_;
  rpt::TppReport& r = p.Report;
  r.Name = "ppJournal";
  const std::string paper = GetGlobalPaperSize(Database);
  // An empty name leaves the report's own paper setting in place.
  if (!paper.empty()) r.PrintSetup.SetPaperName(paper);
  r.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 28000;
  // The width 266 is the right edge of the last column, 252 + 14. Adjust both together.
  AddListingHeading(h, CompanyName(), ReportTitle, 266);
  // A single ticked journal is named here. Several become "Multiple Journals", and their names are
  // listed in the footer.
  const std::string subtitle = BatchHistory()            ? "Batch Number " + KeyText
                               : !rbSrcSome->Checked()   ? "All Journals"
                               : tickedNames.size() > 1  ? "Multiple Journals"
                               : tickedNames.size() == 1 ? tickedNames.front()
                                                         : "All Journals";
  Label(h, "ppLblSubtitle", subtitle, 0, 13, 150);
  const std::vector<TListingColumn> columns = {{"trxn date", "DATETRANS", 0, 22},
                                               {"gl account", "ACCOTNO", 23, 30},
                                               {"gl description", "DESCRIPTION", 54, 40},
                                               {"debit", "DEBIT", 95, 22, kJournalAmount},
                                               {"credit", "CREDIT", 118, 22, kJournalAmount},
                                               {"description", "OTHERREF", 141, 40},
                                               {"reference", "REFID1", 182, 25},
                                               {"trxn type", "SOURCEREF", 208, 22},
                                               {"entered", "DATECREATE", 231, 20},
                                               {"trxn no.", "SOURCEID", 252, 14}};
  AddColumnHeadings(h, columns, 22);
  // A transaction gets no heading, so the header band has height 0; its net line goes in the
  // footer band.
  rpt::TppGroup& g = r.AddGroup("ppGroupTransaction", "SOURCEID");
  g.KeepTogether = true;
  g.HeaderBand().mmHeight = 0;
  g.FooterBand().mmHeight = 6000;
  Label(g.FooterBand(), "ppLblNetTransaction", "net transaction", 54, 1, 40);
  // Taken by position: inserting a column before debit or credit means changing these indexes too.
  const TListingColumn& debit = columns[3];
  const TListingColumn& credit = columns[4];
  AddColumnSum(g.FooterBand(), "ppGroupDebit", p.Pipe, debit, 1, "ppGroupTransaction");
  AddColumnSum(g.FooterBand(), "ppGroupCredit", p.Pipe, credit, 1, "ppGroupTransaction");
  rpt::TppDetailBand& d = r.DetailBand();
  d.mmHeight = 5000;
  const std::vector<rpt::TppDBText*> lineFields = AddColumnFields(d, p.Pipe, columns);
  // Debit and credit are the columns with a mask, so a line that posts to one side leaves the
  // other blank instead of printing 0.00.
  for (rpt::TppDBText* t : lineFields)
    if (!t->DisplayFormat.empty()) t->BlankWhenZero = true;
  ShowShortDates(lineFields, {"DATETRANS", "DATECREATE"});
  rpt::TppBand& s = r.SummaryBand();
  s.mmHeight = 30000;
  Label(s, "ppLblNetBalance", "net balance", 54, 1, 40);
  // The same sums as in the group footer, but without a group name, for the balance of the whole
  // listing.
  AddColumnSum(s, "ppTotalDebit", p.Pipe, debit, 1);
  AddColumnSum(s, "ppTotalCredit", p.Pipe, credit, 1);
  // The net transactions of each account, kept together after the last group.
  accountsPipe_ = std::make_unique<rpt::TppDBPipeline>("plAccounts", accounts_.get());
  // The report receives a plain pointer while accountsPipe_ keeps ownership, so the pipeline must
  // outlive printed_.
  r.AddPipeline(accountsPipe_.get());
  auto& sub = Put<rpt::TppSubReport>(s, "ppSubAccounts", 0, 8, 266);
  sub.KeepTogether = true;
  rpt::TppChildReport& child = sub.ChildReport();
  child.SetDataPipeline(accountsPipe_.get());
  rpt::TppBand& ct = child.TitleBand();
  ct.mmHeight = 11000;
  Label(ct, "ppLblSummaryTitle", "NET TRANSACTIONS SUMMARY", 0, 0, 100).Font.Style = rpt::fsBold;
  // The TOT_ fields are the aliases defined in the accounts query; renaming one there means
  // renaming it here.
  const std::vector<TListingColumn> accountColumns = {{"gl account", "ACCOTNO", 0, 30},
                                                      {"gl description", "DESCRIPTION", 31, 60},
                                                      {"no. trxns", "TOT_TRXNS", 92, 20, "#,0;-#,0"},
                                                      {"total debits", "TOT_DEBIT", 113, 25, kJournalAmount},
                                                      {"total credits", "TOT_CREDIT", 139, 25, kJournalAmount},
                                                      {"net transactions", "TOT_NET", 165, 25, kJournalAmount}};
  AddColumnHeadings(ct, accountColumns, 6, "ppSum");
  rpt::TppBand& cd = child.DetailBand();
  cd.mmHeight = 5000;
  // 190 is the right edge of the last account column, 165 + 25.
  ShadeAlternateLines(cd, 190, p.Line);
  AddColumnFields(cd, *accountsPipe_, accountColumns, "ppSum");
  rpt::TppBand& cs = child.SummaryBand();
  cs.mmHeight = 6000;
  // The mask doubles as the sign of a numeric column: the count, debits, credits and net get a
  // total, the account and its description do not.
  for (const TListingColumn& c : accountColumns)
    if (!c.Mask.empty()) AddColumnSum(cs, "ppTotal" + c.Field, *accountsPipe_, c, 1);
  // The lines that state the filters in force are collected first, so that those which do not
  // apply leave no gap in the footer.
  std::vector<std::string> footers;
  if (!tickedNames.empty()) {
    std::string names;
    for (const std::string& n : tickedNames) names += (names.empty() ? "" : ", ") + n;
    footers.push_back("Journals: " + names + ".");
  }
  // The dates are added only when periods were chosen, since `first` and `last` are not set for
  // "All". A range reads as the two IDs joined by "through", with the first and last day in
  // parentheses.
  if (rbFiltPeriod->Checked()) {
    std::string text = "Periods: ";
    if (rbJobAll->Checked())
      text += "All";
    else
      text += (rbJobOne->Checked() ? periodFrom : periodFrom + " through " + periodThru) + " (" +
              ShortDateText(first) + " - " + ShortDateText(last) + ")";
    footers.push_back(text + ".");
  } else {
    footers.push_back(
        "Transaction Dates: " +
        (ranged ? (TransactionDates.One->Checked() ? ShortDateText(first)
                                                   : ShortDateText(first) + " through " + ShortDateText(last))
                : std::string("All")) +
        ".");
  }
  if (entryRanged)
    footers.push_back("Entry Dates: " +
                      (EntryDates.One->Checked()
                           ? ShortDateText(entryFrom)
                           : ShortDateText(entryFrom) + " through " + ShortDateText(entryThru)) +
                      ".");
  if (zeroExcluded) footers.push_back("Excludes zero-value transactions.");
  rpt::TppBand& f = r.FooterBand();
  f.mmHeight = 22000;
  // At most four lines arise: journals, periods or transaction dates, entry dates and the
  // zero-value note. They start at 1, 6, 11 and 16.
  for (size_t i = 0; i < footers.size(); ++i)
    Label(f, "ppLblFooter" + std::to_string(i + 1), footers[i], 0, 1 + 5 * static_cast<int>(i), 260);
  // printed_ keeps the report after the preview, so Report() can still return it until the next
  // print or FreeWindowData.
  PreviewReport(r);
}

// The code handed to the factory ends up in lblMode, where "GLPESUMM" selects the batch history.
void RegisterJournalWindow() {
  RegisterReportWindow("TfrmMainGLJOUR", [](ui::TComponent* owner, const std::string& code) -> TfrmReportWindow* {
    return ui::Create<TfrmMainGLJOUR>(owner, code);
  });
}

}  // namespace brulrpt
