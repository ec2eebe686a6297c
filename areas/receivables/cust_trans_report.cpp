/*
 * Prints, for a range of customers and a range of dates, the invoices, payments and deposits of
 * each customer with a total per section. The constructor makes the inputs and builds the report
 * layout once; OK then reads the inputs, rewrites and opens the four queries and prints. The
 * customer query is the master, and the three others feed child reports linked to it by CUSTNAME.
 * Customer bounds are kept in the form and dates in a function-level static; the footer reads both
 * while printing, so the queries must be prepared before the report runs.
 */
#include "areas/receivables/cust_trans_report.h"

#include "areas/receivables/pay_report.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"

namespace receivables {

using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

namespace {

// The part after the semicolon formats negative amounts: 1234.5 prints as $1,234.50 and -1234.5 as
// -$1,234.50.
const char* const kMoney = "$#,0.00;-$#,0.00";

ui::TComboBox* CustomerBox(ui::TForm* form, const std::string& name, int left, int top) {
  auto* c = ui::Create<ui::TComboBox>(form);
  c->SetName(name);
  c->SetParent(form);
  c->SetBounds(left, top, 220, 24);
  // The blank first entry lets the user take a bound away again; an empty name adds no condition
  // to the queries.
  c->Items().Add("");
  for (auto q = core::OpenRoutineQuery("select CUSTNAME from CUST order by CUSTNAME"); !q->Eof(); q->Next())
    c->Items().Add(q->Fields(0).AsString());
  return c;
}

// The conditions of the customer range and of a date column; each applies only when given.
std::string Where(const std::string& custColumn, const std::string& from, const std::string& to,
                  const std::string& dateColumn, bool hasFrom, bool hasTo) {
  // Every condition starts with " and", so the statement it is appended to must already have a
  // where clause; queries with no condition of their own use "where 1 = 1" for that.
  std::string w;
  if (!from.empty()) w += " and " + custColumn + " >= :CUSTFROM";
  // Both ends are included, but as text comparisons: with "Baker" as the upper bound, "Baker Ltd"
  // sorts after it and is left out.
  if (!to.empty()) w += " and " + custColumn + " <= :CUSTTO";
  if (!dateColumn.empty() && hasFrom) w += " and " + dateColumn + " >= :DATEFROM";
  // The upper bound is the day after, compared with a strict less-than, so rows with a time of day
  // on the last day are kept. For an end date of 31 March the parameter is 1 April, and a row of
  // 31 March 15:30 still qualifies.
  if (!dateColumn.empty() && hasTo) w += " and " + dateColumn + " < :DAYAFTERTO";
  return w;
}

// Sets just the parameters that Where wrote into the statement, so the tests here must stay in
// step with the ones there. The dates also need a look at the SQL text, because the customer query
// is bound with the same flags but has no date parameters.
void Bind(db::TQuery& q, const std::string& from, const std::string& to, bool hasFrom, bool hasTo,
          const TReportDates& dates) {
  if (!from.empty()) q.ParamByName("CUSTFROM").Value = from;
  if (!to.empty()) q.ParamByName("CUSTTO").Value = to;
  if (hasFrom && q.SQL.Text().find(":DATEFROM") != std::string::npos) q.ParamByName("DATEFROM").Value = dates.From;
  if (hasTo && q.SQL.Text().find(":DAYAFTERTO") != std::string::npos) q.ParamByName("DAYAFTERTO").Value = dates.To + 1;
}

// Outlives the form: the dates last as long as the program runs and are shared by whichever
// instance is open.
TReportDates& TransactionReportDates() {
  static TReportDates dates;
  return dates;
}

}  // namespace

TfrmCustomerTransactionRep::TfrmCustomerTransactionRep(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmCustomerTransactionRep");
  SetCaption("Customer Transaction Report ");
  SetBounds(0, 0, 520, 200);
  coreui::MakeLabel(this, this, "lblCustFrom", "Customer From", 8, 12, 100);
  dxLookupcustF = CustomerBox(this, "dxLookupcustF", 112, 8);
  coreui::MakeLabel(this, this, "lblCustTo", "Customer To", 8, 44, 100);
  dxLookupcustT = CustomerBox(this, "dxLookupcustT", 112, 40);
  coreui::MakeLabel(this, this, "lblFrom", "From", 8, 76, 100);
  dtpStartDte = ReportDateEdit(this, "dtpStartDte", 112, 72);
  coreui::MakeLabel(this, this, "lblTo", "To", 240, 76, 30);
  dtpEndDte = ReportDateEdit(this, "dtpEndDte", 272, 72);
  BitBtn1 = coreui::MakeButton(this, this, "BitBtn1", "&Ok", "", 320, 136);
  BitBtn1->OnClick = [this](ui::TComponent*) { BitBtn1Click(); };
  BitBtn2 = coreui::MakeButton(this, this, "BitBtn2", "&Cancel", "", 412, 136);
  BitBtn2->OnClick = [this](ui::TComponent*) { Close(); };
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  // Closing destroys the form instead of hiding it, so the next opening builds a new one with its
  // lists read again from CUST.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
  ppCustomerTraReport.Name = "ppCustomerTraReport";
  BuildLayout();
}

TfrmCustomerTransactionRep::~TfrmCustomerTransactionRep() {
  // The destructor body runs before the members are destroyed, so the queries are closed while the
  // objects reading them still exist.
  for (db::TQuery* q : {&qryCust, &qryInvoices, &qryPayments, &qryDeposits}) q->Close();
}

void TfrmCustomerTransactionRep::ShowCustomerTransactionReport() {
  if (coreui::TVyxForm::ActivateInstance<TfrmCustomerTransactionRep>()) return;
  coreui::TVyxForm::CreateSingleInstance<TfrmCustomerTransactionRep>()->Show();
}

// Turns the inputs into four open queries. The statements are rebuilt on each call, as the set of
// conditions depends on which inputs are filled in.
void TfrmCustomerTransactionRep::OpenReportQueries() {
  custFrom_ = base::Trim(dxLookupcustF->Text());
  custTo_ = base::Trim(dxLookupcustT->Text());
  base::TDateTime d;
  // Blank or unreadable text counts as no bound on that side. DateOf then drops any time of day,
  // so that the range starts at midnight.
  const bool hasFrom = base::TryStrToDateTime(base::Trim(dtpStartDte->Text()), d);
  if (hasFrom) TransactionReportDates().From = base::DateOf(d);
  const bool hasTo = base::TryStrToDateTime(base::Trim(dtpEndDte->Text()), d);
  if (hasTo) TransactionReportDates().To = base::DateOf(d);
  const TReportDates& dates = TransactionReportDates();
  const bool defaultInv = core::GetSetupString("DEFAULTINV") == "T";
  // With DEFAULTINV "T" the INVUNINO number is used, falling back to job and sub-number where it
  // is null; otherwise the latter is always used, so JOBNO 1234 with SUBNO 2 gives "1234-2".
  const std::string invNo = defaultInv ? "coalesce(I.INVUNINO, I.JOBNO || '-' || I.SUBNO)" : "I.JOBNO || '-' || I.SUBNO";
  for (db::TQuery* q : {&qryCust, &qryInvoices, &qryPayments, &qryDeposits}) q->Close();
  // No date condition goes in here, so a customer without transactions in the period still stays
  // in the report.
  qryCust.SQL = "select C.* from CUST C where 1 = 1" + Where("C.CUSTNAME", custFrom_, custTo_, "", false, false) +
                " order by C.CUSTNAME";
  // The coalesce makes a null STATUS count as empty, and such invoices are left out; the payment
  // query applies the same rule, so both sections cover the same kind of invoice.
  qryInvoices.SQL = "select I.* from INVOICE I join CUST C on C.CUSTNAME = I.CUSTNAME where coalesce(I.STATUS, '') "
                    "<> ''" +
                    Where("C.CUSTNAME", custFrom_, custTo_, "I.INVDATE", hasFrom, hasTo) +
                    " order by I.CUSTNAME, I.INVDATE desc";
  // A payment finds its customer through the invoice with the same REFNO, and CUSTNAME is selected
  // because the pipeline link needs it. The dates test PAYDATE, so a payment may appear although
  // its invoice is dated outside the range.
  qryPayments.SQL = "select P.*, I.CUSTNAME, cast(" + invNo +
                    " as varchar(40)) INV_NO from PAYMENT P join INVOICE I on I.REFNO = P.REFNO join CUST C on "
                    "C.CUSTNAME = I.CUSTNAME where coalesce(I.STATUS, '') <> ''" +
                    Where("C.CUSTNAME", custFrom_, custTo_, "P.PAYDATE", hasFrom, hasTo) +
                    " order by I.CUSTNAME, P.PAYDATE desc";
  qryDeposits.SQL = "select D.* from CUSTDEPOSIT D join CUST C on C.CUSTNAME = D.CUSTNAME where 1 = 1" +
                    Where("C.CUSTNAME", custFrom_, custTo_, "D.DEPOSITDATE", hasFrom, hasTo) +
                    " order by D.CUSTNAME, D.DEPOSITDATE desc";
  for (db::TQuery* q : {&qryCust, &qryInvoices, &qryPayments, &qryDeposits}) {
    Bind(*q, custFrom_, custTo_, hasFrom, hasTo, dates);
    q->Open();
  }
}

void TfrmCustomerTransactionRep::BitBtn1Click() {
  OpenReportQueries();
  coreui::PrintOwnReport(ppCustomerTraReport);
}

void TfrmCustomerTransactionRep::BuildLayout() {
  rpt::TppReport& r = ppCustomerTraReport;
  for (rpt::TppDBPipeline* p : {&ppDBCust, &ppDBInvoice, &ppDBPayment, &ppDBDeposit}) r.AddPipeline(p);
  // The link limits each child report to the rows of the customer being printed. It relies on the
  // detail queries being sorted by CUSTNAME first, in the master's order; the date order applies
  // within a customer.
  for (rpt::TppDBPipeline* p : {&ppDBInvoice, &ppDBPayment, &ppDBDeposit}) {
    p->MasterDataPipeline = &ppDBCust;
    p->MasterFieldLinks = {{"CUSTNAME", "CUSTNAME"}};
  }
  r.SetDataPipeline(&ppDBCust);
  r.PrintSetup.SetPaperName("Letter");
  r.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  r.PassSetting = static_cast<int>(rpt::TppPassSetting::psTwoPass);
  // Registers a handler that fills a label when it prints. The text is fetched at that moment and
  // not now, since the layout is built before the user has entered anything.
  auto onPrint = [&r](const char* handler, std::function<std::string()> text) {
    r.Handlers.Register(handler, rpt::TppNotifyEvent([text](rpt::TppPersistent& s) {
      if (auto* l = dynamic_cast<rpt::TppLabel*>(&s)) l->Caption = text();
    }));
  };
  onPrint("ppDateFromPrint", [] { return base::ShortDateText(TransactionReportDates().From); });
  onPrint("ppDateToPrint", [] { return base::ShortDateText(TransactionReportDates().To); });
  onPrint("ppCustFromPrint", [this] { return custFrom_; });
  onPrint("ppCustToPrint", [this] { return custTo_; });
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 18000;
  Label(h, "ppTitle", "Customer Transaction Report", 0, 0, 100).Font.Size = 14;
  Label(h, "ppLblPrintDate", "Print Date:", 200, 0, 22);
  Put<rpt::TppSystemVariable>(h, "ppPrintDate", 223, 0, 30).VarType = static_cast<int>(rpt::TppVarType::vtDate);
  Label(h, "ppLblPrintTime", "Print Time:", 200, 5, 22);
  Put<rpt::TppSystemVariable>(h, "ppPrintTime", 223, 5, 30).VarType = static_cast<int>(rpt::TppVarType::vtTime);
  Label(h, "ppLblPage", "Page:", 200, 10, 22);
  Put<rpt::TppSystemVariable>(h, "ppPage", 223, 10, 30).VarType = static_cast<int>(rpt::TppVarType::vtPageNoDesc);
  rpt::TppGroup& group = r.AddGroup("ppGroupCust", "CUSTNAME");
  group.DataPipelineName = ppDBCust.Name;
  group.HeaderBand().mmHeight = 7000;
  Label(group.HeaderBand(), "ppLblCustomer", "Customer Name:", 0, 1, 32);
  Field(group.HeaderBand(), "ppCUSTNAME", ppDBCust, "CUSTNAME", 34, 1, 100);
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 30000;
  struct Col {
    const char *field, *caption;
    int left, width;
    bool money;
  };
  // Builds one child report with titles, a detail line and a total. The name prefixes every
  // component, which keeps the names of the three sections apart, and the child is returned so
  // that a caller can add to it.
  auto section = [&](const std::string& name, int top, rpt::TppDBPipeline& pipe, const std::string& title,
                     std::vector<Col> cols, const char* totalField) {
    auto& sub = Put<rpt::TppSubReport>(d, name, 0, top, 260);
    rpt::TppChildReport& child = sub.ChildReport();
    child.SetDataPipeline(&pipe);
    rpt::TppTitleBand& t = child.TitleBand();
    t.mmHeight = 11000;
    Label(t, name + "Title", title, 4, 0, 60).Font.Style = rpt::fsBold;
    for (const Col& c : cols) Label(t, name + "Lbl" + c.field, c.caption, c.left, 5, c.width);
    rpt::TppDetailBand& detail = child.DetailBand();
    detail.mmHeight = 5000;
    for (const Col& c : cols) {
      auto& f = Field(detail, name + c.field, pipe, c.field, c.left, 0, c.width);
      if (c.money) {
        f.DisplayFormat = kMoney;
        f.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
      }
    }
    rpt::TppSummaryBand& s = child.SummaryBand();
    s.mmHeight = 7000;
    Label(s, name + "LblTotal", "Total", 120, 1, 20);
    // Placed at the same left and width as the amount column of all three sections, so the total
    // stands under the figures it adds up.
    auto& total = Put<rpt::TppDBCalc>(s, name + "Total", 142, 1, 30);
    total.DataPipelineName = pipe.Name;
    total.DataField = totalField;
    total.DisplayFormat = kMoney;
    total.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
    return &child;
  };
  section("ppSubInvoice", 0, ppDBInvoice, "Customer Invoice:",
          {{"INVDATE", "Invoice Date", 10, 26, false}, {"DUEDATE", "Due Date", 38, 26, false},
           {"NETT", "NETT", 80, 28, true}, {"TAX", "TAX", 110, 28, true}, {"AMOUNT", "Amount", 142, 30, true}},
          "AMOUNT");
  section("ppSubPayment", 10, ppDBPayment, "Customer Payment:",
          {{"PAYDATE", "Pay Date", 10, 26, false}, {"INV_NO", "Invoice No", 38, 40, false},
           {"NETT", "NETT", 80, 28, true}, {"TAX", "TAX", 110, 28, true}, {"AMOUNT", "Amount", 142, 30, true}},
          "AMOUNT");
  rpt::TppChildReport* deposits = section("ppSubDeposit", 20, ppDBDeposit, "Customer Deposit:",
                                          {{"DEPOSITDATE", "Deposit Date", 10, 26, false},
                                           {"DEPOSITAMOUNT", "Amount", 142, 30, true}},
                                          "DEPOSITAMOUNT");
  // A reversed deposit says so, and still counts in the total.
  rpt::TppDetailBand& depositLine = deposits->DetailBand();
  auto& reversed = Label(depositLine, "ppLblReversedOn", "REVERSED on", 176, 0, 26);
  auto& reversalDate = Field(depositLine, "ppReversalDate", ppDBDeposit, "CUDP_REVERSAL_DATE", 204, 0, 30);
  // Runs for every deposit line and sets Visible both ways, because the same two components are
  // reused from row to row; it reads the row on which qryDeposits currently stands.
  r.Handlers.Register("ppReversedPrint", rpt::TppNotifyEvent([this](rpt::TppPersistent& s) {
    if (auto* c = dynamic_cast<rpt::TppComponent*>(&s))
      c->Visible = qryDeposits.FieldByName("CUDP_REVERSED").AsString() == "T";
  }));
  reversed.SetEventName("OnPrint", "ppReversedPrint");
  reversalDate.SetEventName("OnPrint", "ppReversedPrint");
  rpt::TppBand& f = r.FooterBand();
  f.mmHeight = 12000;
  Label(f, "ppLblDate", "Date", 0, 1, 12);
  Label(f, "ppLblDateFrom", "From:", 14, 1, 12);
  // The caption is empty until the handler registered under this name fills it, so the two name
  // strings must match.
  Label(f, "ppDateFrom", "", 27, 1, 28).SetEventName("OnPrint", "ppDateFromPrint");
  Label(f, "ppLblDateTo", "To:", 58, 1, 8);
  Label(f, "ppDateTo", "", 67, 1, 28).SetEventName("OnPrint", "ppDateToPrint");
  Label(f, "ppLblCust", "Customer", 0, 6, 18);
  Label(f, "ppLblCustFrom", "From:", 20, 6, 12);
  Label(f, "ppCustFrom", "", 33, 6, 60).SetEventName("OnPrint", "ppCustFromPrint");
  Label(f, "ppLblCustTo", "To:", 96, 6, 8);
  Label(f, "ppCustTo", "", 105, 6, 60).SetEventName("OnPrint", "ppCustToPrint");
}

}  // namespace receivables
