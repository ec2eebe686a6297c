/*
 * Prints ledger transactions totalled into ten posting classes, each with its count, amount and
 * suggested entry, and on request the single transactions beneath. The constructor fills Summary
 * with one row per class; PrintReport queries the ledger, writes totals into those rows and builds
 * a report over them. While the report runs, a band event queries the transactions of the class
 * being printed. The class table, the Summary rows, the check list and the total vectors share one
 * index, so their order must stay the same.
 */
#include "apps/brulrpt/gl_worksheet.h"

#include "apps/brulrpt/rpt_controls.h"
#include "apps/brulrpt/rpt_line_report.h"
#include "apps/brulrpt/rpt_program.h"
#include "apps/brulrpt/rpt_utils.h"
#include "core/ui/reports/print_layout.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/report/components.h"
#include "platform/report/report.h"
#include "platform/ui/model/dialogs.h"

namespace brulrpt {

using controls::Make;
using controls::MakeCaptioned;
using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

namespace {

// Negative amounts print in parentheses: -1234.5 becomes ($1,234.50). PrintReport passes the mask
// through CurrencySymbolMask before use.
constexpr const char* kWorksheetMoney = "$#,0.00;($#,0.00)";
// Matches no transaction type: the places of a class with fewer than four.
constexpr const char* kNoType = "!xxx";

}  // namespace

// Places not filled in Types are null, and readers must test for that. No transaction type stands
// in two classes, so no amount is counted twice; a type named in none of them does not reach the
// totals. A change in the number of classes also has to be made in the loops and vectors of
// PrintReport, which use 10.
const TPostingClass (&PostingClasses())[10] {
  static const TPostingClass classes[10] = {
      {"Customer Payments",
       "No entry required",
       {"SalesPayments", "SalesPaymentTax", "MiscIncomePayments", "MiscIncomePayTax"}},
      {"Sales", "Dr AR; Cr Sales", {"SalesInvoices", "MiscIncomes"}},
      {"Sales Tax", "Dr AR; Cr Taxes Payable", {"SalesInvTax", "MiscIncomeTax"}},
      {"Shipments from Stock", "Dr COGS; Cr Inventory", {"SalesCostofGoods"}},
      {"Inventory Adjustments",
       "Dr/Cr Inventory; Dr/Cr COGS",
       {"InventoryAdjustment", "InventoryCount", "InventoryRevalue"}},
      {"Receipts from Jobs", "Dr Inventory; Cr WIP", {"JobReceipts"}},
      {"Issues to Jobs", "Dr WIP; Cr Inventory", {"JobIssues"}},
      {"Closed Job Variance", "Dr COGS; Cr WIP", {"JobVariance"}},
      {"Purchase Receipts", "Dr Inventory; Cr AP", {"PurchasingReceipts"}},
      {"Purchase Variance", "Dr Inventory or Purch Var Exp; Cr AP", {"PurchaseVariance"}},
  };
  return classes;
}

// Besides laying out the controls, this creates the Summary rows that PrintReport later only
// edits.
TfrmMainPEW::TfrmMainPEW(ui::TComponent* owner) : TfrmReportWindow("TfrmMainPEW", "GL Posting Worksheet", owner) {
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
  SetClientWidth(540);
  SetClientHeight(330);
  Dates = MakeDateChoice(this, "Trans", "Transaction Dates ", 8, false);
  for (ui::TRadioButton* rb : {Dates.One, Dates.Some, Dates.All})
    rb->OnClick = [this](ui::TComponent*) { Dates.ShowBoxes(); };
  // Sets the date boxes to suit the initial choice, before any button has been clicked.
  Dates.ShowBoxes();
  auto* gbZero = MakeCaptioned<ui::TGroupBox>(this, this, "gbZero", "", 8, 114, 300, 40);
  chkZeroValues = controls::Check(this, gbZero, "chkZeroValues", "Include zero-value transactions", 10, 14, false, 250);
  gbDetail = MakeCaptioned<ui::TGroupBox>(this, this, "gbDetail", "Transaction Detail ", 316, 8, 216, 270);
  MakeCaptioned<ui::TLabel>(this, gbDetail, "lblDetail1", "Print transaction detail for which", 10, 18, 200);
  rbDetailAll = MakeCaptioned<ui::TRadioButton>(this, gbDetail, "rbDetailAll", "All", 10, 36, 50);
  rbDetailSome = MakeCaptioned<ui::TRadioButton>(this, gbDetail, "rbDetailSome", "Some", 64, 36, 60);
  rbDetailNone = MakeCaptioned<ui::TRadioButton>(this, gbDetail, "rbDetailNone", "None", 128, 36, 60);
  MakeCaptioned<ui::TLabel>(this, gbDetail, "lblDetail2", "of the transaction types?", 10, 56, 200);
  pnlDetail = Make<ui::TPanel>(this, gbDetail, "pnlDetail", 6, 76, 204, 188);
  pnlDetail->SetCaption("");
  MakeCaptioned<ui::TLabel>(this, pnlDetail, "lblDetailFor", "Print detail for:", 4, 2, 150);
  clbClasses = Make<ui::TCheckListBox>(this, pnlDetail, "clbClasses", 2, 20, 200, 164);
  // Items are added in class order, so an item's index is its class index when PrintReport reads
  // the check marks.
  for (const TPostingClass& c : PostingClasses()) clbClasses->Items().Add(c.Name);
  // The click handlers are attached only further down, so the panel is hidden by hand to agree
  // with None.
  rbDetailNone->SetChecked(true);
  pnlDetail->SetVisible(false);
  for (ui::TRadioButton* rb : {rbDetailAll, rbDetailSome, rbDetailNone})
    rb->OnClick = [this](ui::TComponent*) { pnlDetail->SetVisible(rbDetailSome->Checked()); };
  btnPrint->SetHint("Print the report");
  btnExit->SetHint("Exit");
  // The fields have to be defined before CreateDataSet builds the data set from them.
  Summary.FieldDefs.Add("CLASS", db::TFieldType::ftString, 40);
  Summary.FieldDefs.Add("TOT_TRXNS", db::TFieldType::ftInteger);
  Summary.FieldDefs.Add("TOT_AMT", db::TFieldType::ftFloat);
  Summary.FieldDefs.Add("SUGG_GL", db::TFieldType::ftString, 40);
  Summary.CreateDataSet();
  for (const TPostingClass& c : PostingClasses()) {
    Summary.Append();
    Summary.FieldByName("CLASS").SetAsString(c.Name);
    Summary.FieldByName("TOT_TRXNS").SetAsInteger(0);
    Summary.FieldByName("TOT_AMT").SetAsFloat(0);
    Summary.FieldByName("SUGG_GL").SetAsString(c.SuggestedEntry);
    Summary.Post();
  }
}

TfrmMainPEW::~TfrmMainPEW() = default;

// Null before the first report is built, after FreeWindowData, and after a print that found no
// transactions.
rpt::TppReport* TfrmMainPEW::Report() const { return printed_ ? &printed_->Report : nullptr; }

// The report goes first because its band event reads detail_, which must not disappear while the
// report can still run.
void TfrmMainPEW::FreeWindowData() {
  printed_.reset();
  summary_.reset();
  detail_.reset();
}

// Leaves an earlier report in place when the date range is refused. Once the range is accepted,
// the earlier report is dropped, and a new one exists only if transactions were found.
void TfrmMainPEW::PrintReport() {
  bool ranged = false;
  base::TDateTime from, thru;
  if (!ReadRange(Dates, "Transaction Date", ranged, from, thru)) return;
  std::string conditions;
  // The first condition opens with "where", later ones with "and". A date range without zero
  // values gives: where (datetrans >= from) and (datetrans < day after thru) and (amount<>0).
  auto add = [&](const std::string& c) { conditions += (conditions.empty() ? " where (" : " and (") + c + ")"; };
  if (ranged) {
    add("datetrans >= '" + DateToMDYText(from) + "'");
    // The end is the following day, exclusive, so that transactions carrying a time on the last
    // day are included: a range through March 31 tests for less than April 1.
    add("datetrans < '" + DateToMDYText(base::TDateTime(thru.value + 1)) + "'");
  }
  const bool zeroExcluded = !chkZeroValues->Checked();
  if (zeroExcluded) add("amount<>0");
  summary_ = std::make_unique<db::TQuery>();
  summary_->SetDatabase(&Database);
  summary_->SQL.SetText("select TRANSTYPE, count(*) as tot_trxns, sum(amount) as tot_amt from LEDGERTRANS" +
                        conditions + " group by TRANSTYPE");
  detail_ = std::make_unique<db::TQuery>();
  detail_->SetDatabase(&Database);
  // Shares the conditions of the totals so that the detail lines add up to them. The four type
  // tests need their own brackets, as "and" binds tighter than "or" and the dates would otherwise
  // limit only the first type.
  detail_->SQL.SetText("select TRANSTYPE, DATETRANS, DATECREATE, AMOUNT, OTHERREF, REFID1 from LEDGERTRANS" +
                       conditions + (conditions.empty() ? " where " : " and ") +
                       "(transtype=:TYPE1 or transtype=:TYPE2 or transtype=:TYPE3 or transtype=:TYPE4)"
                       " order by DATETRANS");
  printed_.reset();
  summary_->Open();
  // A grouped query returns no row when nothing matches. Types outside the ten classes do count
  // here, so a period holding only those still prints, with zeros.
  if (summary_->Eof()) {
    ui::InformationBox("No transactions match these parameters.");
    return;
  }
  std::vector<int> counts(10, 0);
  std::vector<double> amounts(10, 0);
  for (; !summary_->Eof(); summary_->Next()) {
    // Trimmed so that a padded column value still equals the names in the class table.
    const std::string type = base::Trim(summary_->FieldByName("TRANSTYPE").AsString());
    if (type.empty()) continue;
    for (int i = 0; i < 10; ++i)
      for (const char* t : PostingClasses()[i].Types)
        if (t && type == t) {
          counts[static_cast<size_t>(i)] += summary_->FieldByName("TOT_TRXNS").AsInteger();
          amounts[static_cast<size_t>(i)] += summary_->FieldByName("TOT_AMT").AsFloat();
        }
  }
  // Rows are matched to classes by position. Each one is written, zeros included, so no figure
  // from an earlier print remains.
  Summary.First();
  for (int i = 0; i < 10 && !Summary.Eof(); ++i, Summary.Next()) {
    Summary.Edit();
    Summary.FieldByName("TOT_TRXNS").SetAsInteger(counts[static_cast<size_t>(i)]);
    Summary.FieldByName("TOT_AMT").SetAsFloat(amounts[static_cast<size_t>(i)]);
    Summary.Post();
  }
  Summary.First();

  const bool detailAsked = !rbDetailNone->Checked();
  const std::string money = CurrencySymbolMask(kWorksheetMoney);
  // Held in a member because the report is still reachable through Report() after this method
  // returns.
  printed_ = std::make_unique<TDataSetListing>(Summary, "plSummary");
  TDataSetListing& p = *printed_;
  rpt::TppReport& r = p.Report;
  r.Name = "ppPostingWorksheet";
  r.PrintSetup.SetPaperName("Letter");
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 28000;
  AddListingHeading(h, CompanyName(), "GL POSTING WORKSHEET", 203);
  // For a single date only the first one is shown; a range shows both ends.
  Label(h, "ppLblSubtitle",
        "Transaction Dates: " + (ranged ? (Dates.One->Checked() ? ShortDateText(from)
                                                                : ShortDateText(from) + " - " + ShortDateText(thru))
                                        : std::string("All")),
        0, 13, 150);
  // The number is the label's left position and also the end of its name, so two headings cannot
  // share a position.
  const std::pair<const char*, int> heads[] = {
      {"transaction type", 0}, {"amount", 55}, {"suggested gl entry", 85}, {"no. trxns", 170}};
  for (const auto& [text, left] : heads) Label(h, std::string("ppLbl") + std::to_string(left), text, left, 22, 60);
  rpt::TppDetailBand& d = r.DetailBand();
  d.mmHeight = 5000;
  // The band must be able to grow, since the memo below the class row stretches with its
  // transactions.
  d.PrintHeight = static_cast<int>(rpt::TppPrintHeight::phDynamic);
  ShadeAlternateLines(d, 203, p.Line);
  struct TColumn {
    const char* Field;
    int Left, Width;
    const char* Mask;
  };
  // The lefts repeat those of the headings, so the two lists must be moved together. "money" is a
  // marker replaced by the currency mask below, not a format itself.
  const TColumn columns[] = {{"CLASS", 0, 54, nullptr},
                             {"TOT_AMT", 55, 28, "money"},
                             {"SUGG_GL", 85, 84, nullptr},
                             {"TOT_TRXNS", 170, 20, "#,0;-#,0"}};
  for (const TColumn& c : columns) {
    auto& t = Field(d, std::string("pp") + c.Field, p.Pipe, c.Field, c.Left, 0, c.Width);
    // Class rows are set bold whenever detail was asked for, so they stand out from the lines
    // beneath them.
    if (detailAsked) t.Font.Style = rpt::fsBold;
    if (c.Mask) {
      t.DisplayFormat = std::string(c.Mask) == "money" ? money : c.Mask;
      t.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
    }
  }
  auto& list = Put<rpt::TppMemo>(d, "ppDetailList", 4, 5, 199);
  list.mmHeight = 4000;
  list.Stretch = true;
  list.Font.Size = 8;
  list.TabStopPositions = {"25", "52", "80", "112", "150", "176"};
  // All starts with each class marked, None with no class marked, and Some takes the marks from
  // the check list.
  std::vector<bool> listed(10, rbDetailAll->Checked());
  if (rbDetailSome->Checked())
    for (int i = 0; i < 10; ++i) listed[static_cast<size_t>(i)] = clbClasses->Checked(i);
  // The event outlives this call, so listed and money are captured by copy. The references to list
  // and p stay valid because both belong to printed_, which also owns the report that fires the
  // event.
  d.BindEvent(
      "BeforePrint", rpt::TppNotifyEvent([this, &list, &p, listed, money](rpt::TppPersistent&) {
        // RecNo counts from 1, so the Summary row being printed gives the class index: record 4 is
        // index 3, Shipments from Stock.
        const int line = Summary.RecNo() - 1;
        list.Lines.clear();
        list.Visible = line >= 0 && line < 10 && listed[static_cast<size_t>(line)];
        if (!list.Visible) return;
        const TPostingClass& c = PostingClasses()[line];
        // Closed before the parameters change, so that the next Open runs the query for this
        // class.
        detail_->Close();
        // All four parameters are set each time, or a type of the previous class would stay in
        // force. Shipments from Stock sends SalesCostofGoods and three times kNoType.
        for (int i = 0; i < 4; ++i)
          detail_->ParamByName("TYPE" + std::to_string(i + 1)).SetAsString(c.Types[i] ? c.Types[i] : kNoType);
        // Starts again for each class and follows the date order of the query: amounts of 100 and
        // -30 show running totals of 100 and 70.
        double running = 0;
        for (detail_->Open(); !detail_->Eof(); detail_->Next()) {
          // The heading is added with the first transaction only, so a class without any leaves
          // the memo empty and it is hidden below.
          if (list.Lines.empty())
            list.Lines.push_back("trxn date\tamount\trunning total \ttrxn type\tdescription\treference\tentered");
          const double amount = detail_->FieldByName("AMOUNT").AsFloat();
          running += amount;
          list.Lines.push_back(ShortDateText(detail_->FieldByName("DATETRANS").AsDateTime()) + "\t" +
                               base::FormatFloat(money, amount) + "\t" + base::FormatFloat(money, running) + "\t" +
                               detail_->FieldByName("TRANSTYPE").AsString() + "\t" +
                               detail_->FieldByName("OTHERREF").AsString() + "\t" +
                               detail_->FieldByName("REFID1").AsString() + "\t" +
                               ShortDateText(detail_->FieldByName("DATECREATE").AsDateTime()));
        }
        detail_->Close();
        list.Visible = !list.Lines.empty();
        (void)p;
      }));
  rpt::TppBand& f = r.FooterBand();
  f.mmHeight = 7000;
  // Tells the reader that counts and detail leave out zero amounts; blank when they were included.
  Label(f, "ppFooterMemo", zeroExcluded ? "Excludes zero-value transactions." : "", 0, 1, 200);
  PreviewReport(r);
}

// Registers a factory under the window's class name. The factory ignores its text argument, and
// the window it creates is given the caller's owner.
void RegisterPostingWorksheetWindow() {
  RegisterReportWindow("TfrmMainPEW", [](ui::TComponent* owner, const std::string&) -> TfrmReportWindow* {
    return ui::Create<TfrmMainPEW>(owner);
  });
}

}  // namespace brulrpt
