/*
 * Prints expense lines and credit-card charges grouped by GL account, on an invoice-date or a
 * payment-date basis. The constructor lays out one report per basis, each with its own pipeline
 * and query, so a run only supplies the statement and its range. btnOkClick drives the run:
 * ReadRange checks the edits, OpenReport opens the statement, and the report it returns is
 * archived if the settings ask for that, then printed. The form keeps the latest range because the
 * date labels read it during printing.
 */
#include "areas/purchasing/payables/exp_report.h"

#include "areas/purchasing/invoices/amount_text.h"
#include "core/ui/lookups/account_lookups.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

namespace {

// With no account entered the statement has no :GLFROM or :GLTO at all, so OpenReport sets them
// under the same test. Only GLFrom is looked at: both ends must be given or neither, as ReadRange
// enforces.
std::string GLWhere(const TExpReportRange& range, const std::string& column) {
  if (range.GLFrom.empty()) return {};
  return " and " + column + " >= :GLFROM and " + column + " <= :GLTO";
}

// Blank and unreadable text both give false, so one message covers either. The date is written
// only on success and loses any time of day, which the day arithmetic in OpenReport relies on.
bool TypedDate(ui::TEdit* edit, base::TDateTime& date) {
  base::TDateTime d;
  if (base::Trim(edit->Text()).empty() || !base::TryShortDateTextToDateTime(base::Trim(edit->Text()), d)) return false;
  date = base::DateOf(d);
  return true;
}

}  // namespace

// A ratio whose denominator is 0 counts as 1.
std::string ExpensePaidSql(const TExpReportRange& range) {
  // Each line is scaled by the share of its invoice that the payment covers: net by the net ratio,
  // tax and total by the ratio of totals. For an invoice of 1000 net and 1100 total, a payment of
  // 250 and 275 gives 0.25 for both, so a line of 200 + 20 = 220 reports 50 + 5 = 55. The
  // payment's own number is selected so that DISTINCT keeps two equal payments of one line apart.
  return "select distinct D.EXPENSENO UNIQID_ED, P.EXPENSENO UNIQID_EP, H.ORDDATE INVDATE, H.DUEDATE, P.PDDATE PAIDDATE, "
         "cast(P.PAYREF as varchar(100)) DESCRIPTION, D.FULL_ACCOUNT GLACCT, "
         "D.NETT * iif(coalesce(H.NETT, 0) = 0, 1, P.NETT / H.NETT) CALNETT, "
         "D.TAX * iif(coalesce(H.TOTAL, 0) = 0, 1, P.TOTAL / H.TOTAL) CALTAX, "
         "D.TOTAL * iif(coalesce(H.TOTAL, 0) = 0, 1, P.TOTAL / H.TOTAL) CALTOTAL, D.PONAME PONO, "
         "cast(P.PAYTYPE as varchar(30)) PAYTYPE "
         "from EXPENSEDETL D join EXPENSEHEAD H on H.EXPENSENO = D.EXPENSEHEADNO "
         "join EXPENSEPAID P on P.EXPENSEHEADNO = H.EXPENSENO "
         "where coalesce(P.PAID, '') = 'T' and coalesce(P.REVERSED, '') <> 'T' and P.PDDATE >= :DATEFROM and "
         "P.PDDATE < :DAYAFTERTO" +
         GLWhere(range, "D.FULL_ACCOUNT") +
         " union all select distinct C.CCED_UNIQNO, C.CCED_UNIQNO, cast(C.CCED_POSTDATE as timestamp), cast(C.CCED_POSTDATE "
         "as timestamp), cast(C.CCED_POSTDATE as timestamp), cast(C.CCED_PAYEE as varchar(100)), C.CCED_FULL_ACCOUNT, "
         "C.CCED_AMOUNT, cast(0 as double precision), C.CCED_AMOUNT, cast(null as varchar(20)), "
         "cast('Credit Card' as varchar(30)) from CCARD_EXP_DTL C join CCARD_EXP_HDR X on X.CCEH_TRANNO = C.CCED_TRANNO "
         "where X.CCEH_REVERSED = 'F' and C.CCED_POSTDATE >= :DATEFROM and C.CCED_POSTDATE < :DAYAFTERTO" +
         GLWhere(range, "C.CCED_FULL_ACCOUNT") + " order by 7, 6";
}

// Lists the lines at their full amounts, whatever has been paid, by the date of the invoice.
std::string ExpenseInvoiceSql(const TExpReportRange& range) {
  // Both halves of the union must give the same columns in the same order, hence the casts and the
  // null PO number for card charges, whose whole amount counts as net with zero tax. The sort goes
  // by position: 6 is the account, which must come first for the report's grouping, and 2 the
  // date. A column added ahead of them shifts these numbers; the paid statement sorts by 7 and 6
  // in the same way.
  return "select distinct D.EXPENSENO UNIQID, H.ORDDATE INVDATE, H.DUEDATE, cast(H.SINVOICENO as varchar(30)) INVNO, "
         "cast(H.SUPPLIER as varchar(50)) SUPPLIER, D.FULL_ACCOUNT GLACCT, D.NETT, D.TAX, D.TOTAL, D.PONAME PONO "
         "from EXPENSEDETL D join EXPENSEHEAD H on H.EXPENSENO = D.EXPENSEHEADNO "
         "where H.ORDDATE >= :DATEFROM and H.ORDDATE < :DAYAFTERTO" +
         GLWhere(range, "D.FULL_ACCOUNT") +
         " union all select distinct C.CCED_UNIQNO, cast(C.CCED_POSTDATE as timestamp), cast(C.CCED_POSTDATE as "
         "timestamp), cast('Credit Card' as varchar(30)), cast(C.CCED_PAYEE as varchar(50)), C.CCED_FULL_ACCOUNT, "
         "C.CCED_AMOUNT, cast(0 as double precision), C.CCED_AMOUNT, cast(null as varchar(20)) "
         "from CCARD_EXP_DTL C join CCARD_EXP_HDR X on X.CCEH_TRANNO = C.CCED_TRANNO "
         "where X.CCEH_REVERSED = 'F' and C.CCED_POSTDATE >= :DATEFROM and C.CCED_POSTDATE < :DAYAFTERTO" +
         GLWhere(range, "C.CCED_FULL_ACCOUNT") + " order by 6, 2";
}

TfrmExpReport::TfrmExpReport(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmExpReport");
  SetCaption("Expense Report");
  SetBounds(0, 0, 480, 260);
  coreui::MakeLabel(this, this, "lblDateFrom", "Date From", 8, 12, 90);
  edtDateFrom = MakeTextEdit(this, "edtDateFrom", 104, 8, 110);
  edtDateFrom->SetText(base::ShortDateText(base::IncMonth(base::Date(), -1)));
  coreui::MakeLabel(this, this, "lblDateTo", "Date To", 240, 12, 60);
  edtDateTo = MakeTextEdit(this, "edtDateTo", 304, 8, 110);
  edtDateTo->SetText(base::ShortDateText(base::Date()));
  coreui::MakeLabel(this, this, "lblGLFrom", "GL Acct From", 8, 44, 90);
  edtGLFrom = MakeLookupEdit(this, "edtGLFrom", 104, 40, 110);
  coreui::MakeLabel(this, this, "lblGLTo", "GL Acct To", 240, 44, 60);
  edtGLTo = MakeLookupEdit(this, "edtGLTo", 304, 40, 110);
  // The account type narrows only what the lookups offer; ReadRange does not check typed text
  // against the accounts.
  for (ui::TButtonEdit* e : {edtGLFrom, edtGLTo}) {
    auto* lookup = ui::Create<coreui::TFrmPopDrpGLCodeLook>(this);
    lookup->SetAccountType("E");
    lookup->BindEdit(e);
  }
  rgBasis = ui::Create<ui::TRadioGroup>(this);
  rgBasis->SetName("rgBasis");
  rgBasis->SetParent(this);
  rgBasis->SetCaption("Report Basis");
  rgBasis->SetBounds(8, 76, 220, 70);
  // The order fixes the item indexes: btnOkClick and Report() take index 1 as the payment basis.
  rgBasis->Items().Add("Invoice Date");
  rgBasis->Items().Add("Payment Date");
  rgBasis->SetItemIndex(0);
  btnOk = coreui::MakeButton(this, this, "btnOk", "&Ok", "", 280, 180);
  btnOk->OnClick = [this](ui::TComponent*) { btnOkClick(); };
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 372, 180);
  btnCancel->OnClick = [this](ui::TComponent*) { Close(); };
  ppExpPaid.Name = "ppExpPaid";
  ppExpInvoice.Name = "ppExpInvoice";
  BuildLayout(ppExpPaid, BDEPaid, true);
  BuildLayout(ppExpInvoice, BDEHead, false);
}

TfrmExpReport::~TfrmExpReport() {
  // The queries are closed while the pipelines that point at them still exist; members are
  // destroyed only after this body.
  qryPaid.Close();
  qryHead.Close();
}

void TfrmExpReport::ShowExpenseReport() {
  // A form that is already open is brought forward instead of creating a second one.
  if (coreui::TVyxForm::ActivateInstance<TfrmExpReport>()) return;
  ShowModalFreed(coreui::TVyxForm::CreateSingleInstance<TfrmExpReport>());
}

// Runs once per report from the constructor, before any range or data exists. Both layouts share
// the header, the grouping and the money positions and differ only in their column list.
void TfrmExpReport::BuildLayout(rpt::TppReport& report, rpt::TppDBPipeline& pipe, bool paid) {
  report.AddPipeline(&pipe);
  report.SetDataPipeline(&pipe);
  report.PrintSetup.SetPaperName("Letter");
  report.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  // The handler reads range_ when the label prints, so the layout need not be rebuilt for each
  // run. The label finds it by the registered name, which must match the one given to SetEventName
  // below.
  report.Handlers.Register("ppDateFromPrint", rpt::TppNotifyEvent([this](rpt::TppPersistent& s) {
    if (auto* l = dynamic_cast<rpt::TppLabel*>(&s)) l->Caption = base::ShortDateText(range_.From);
  }));
  report.Handlers.Register("ppDateToPrint", rpt::TppNotifyEvent([this](rpt::TppPersistent& s) {
    if (auto* l = dynamic_cast<rpt::TppLabel*>(&s)) l->Caption = base::ShortDateText(range_.To);
  }));
  const char* money = "$#,0.00;-$#,0.00";
  rpt::TppBand& h = report.HeaderBand();
  h.mmHeight = 26000;
  Label(h, "ppTitle", "Expense Detail Report", 0, 0, 90).Font.Size = 14;
  Label(h, "ppLblFrom", "From:", 0, 8, 12);
  Label(h, "ppDateFrom", "", 13, 8, 30).SetEventName("OnPrint", "ppDateFromPrint");
  Label(h, "ppLblTo", "To:", 46, 8, 8);
  Label(h, "ppDateTo", "", 55, 8, 30).SetEventName("OnPrint", "ppDateToPrint");
  Label(h, "ppLblPrintDate", "Print Date:", 190, 0, 22);
  Put<rpt::TppSystemVariable>(h, "ppPrintDate", 213, 0, 30).VarType = static_cast<int>(rpt::TppVarType::vtDate);
  Label(h, "ppLblPrintTime", "Print Time:", 190, 5, 22);
  Put<rpt::TppSystemVariable>(h, "ppPrintTime", 213, 5, 30).VarType = static_cast<int>(rpt::TppVarType::vtTime);
  Label(h, "ppLblPage", "Page:", 190, 10, 22);
  Put<rpt::TppSystemVariable>(h, "ppPage", 213, 10, 30).VarType = static_cast<int>(rpt::TppVarType::vtPageNoDesc);
  struct Col {
    const char *field, *caption;
    int left, width;
  };
  // Field names must match the column aliases of the basis' statement. The positions matter too:
  // in both lists the amounts, and nothing else, start from 166 up to but not including 240.
  const std::vector<Col> cols =
      paid ? std::vector<Col>{{"INVDATE", "Invoice Date", 0, 24}, {"DUEDATE", "Due Date", 26, 24},
                              {"PAIDDATE", "Paid Date", 52, 24}, {"PAYTYPE", "Paid Type", 78, 24},
                              {"DESCRIPTION", "Description", 104, 60}, {"CALNETT", "Nett", 166, 24},
                              {"CALTAX", "Tax", 192, 20}, {"CALTOTAL", "Total", 214, 24}, {"PONO", "PO Number", 240, 24}}
           : std::vector<Col>{{"INVDATE", "Invoice Date", 0, 24}, {"DUEDATE", "Due Date", 26, 24},
                              {"SUPPLIER", "Supplier", 52, 60}, {"INVNO", "Invoice No", 114, 40},
                              {"NETT", "Nett", 166, 24}, {"TAX", "Tax", 192, 20}, {"TOTAL", "Total", 214, 24},
                              {"PONO", "PO Number", 240, 24}};
  for (const Col& c : cols) Label(h, std::string("ppLbl") + c.field, c.caption, c.left, 20, c.width);
  // A new group starts whenever GLACCT changes from one row to the next, so rows not sorted by
  // account would split an account into several groups.
  rpt::TppGroup& group = report.AddGroup("ppGroupGL", "GLACCT");
  group.DataPipelineName = pipe.Name;
  group.KeepTogether = true;
  group.HeaderBand().mmHeight = 6000;
  Label(group.HeaderBand(), "ppLblGL", "GL Account", 0, 1, 25);
  Field(group.HeaderBand(), "ppGLACCT", pipe, "GLACCT", 26, 1, 60);
  rpt::TppBand& d = report.DetailBand();
  d.mmHeight = 5000;
  for (const Col& c : cols) {
    auto& t = Field(d, std::string("pp") + c.field, pipe, c.field, c.left, 0, c.width);
    // Picks out the amount columns by position: 166, 192 and 214 pass, while the PO number at 240
    // does not. The footer loop uses the same limits, so a moved column must suit both.
    if (c.left >= 166 && c.left < 240) {
      t.DisplayFormat = money;
      t.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
    }
  }
  group.FooterBand().mmHeight = 8000;
  Label(group.FooterBand(), "ppLblTotal", "Total:", 140, 1, 24);
  int i = 0;
  for (const Col& c : cols) {
    if (c.left < 166 || c.left >= 240) continue;
    auto& sum = Put<rpt::TppDBCalc>(group.FooterBand(), "ppSum" + std::to_string(++i), c.left, 1, c.width);
    sum.DataPipelineName = pipe.Name;
    sum.DataField = c.field;
    // Restarts the sum for each account; without it the totals would run on from one account to
    // the next. The sums stand at the left edge and width of their detail columns, so the figures
    // line up.
    sum.ResetGroup = "ppGroupGL";
    sum.DisplayFormat = money;
    sum.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  }
}

// Stops at the first failure, with a message and the focus on the edit concerned. The range may
// then be partly filled and must not be used.
bool TfrmExpReport::ReadRange(TExpReportRange& range) {
  auto fail = [](const std::string& message, ui::TWinControl* focus) {
    ui::ErrorBox(message);
    coreui::SetFocusIfPossible(focus);
    return false;
  };
  if (!TypedDate(edtDateFrom, range.From)) return fail("Please provide the From Date.", edtDateFrom);
  if (!TypedDate(edtDateTo, range.To)) return fail("Please provide the To Date.", edtDateTo);
  // Equal dates pass and give a report of one day.
  if (range.To.value < range.From.value) return fail("The To Date cannot be before the From Date.", edtDateTo);
  range.GLFrom = base::Trim(edtGLFrom->Text());
  range.GLTo = base::Trim(edtGLTo->Text());
  // Accounts are optional, but one end alone is refused. The ends are compared as text, character
  // by character: "1000" to "1999" passes, while "900" to "1000" is refused because '9' sorts
  // after '1'.
  if (!range.GLFrom.empty() || !range.GLTo.empty()) {
    if (range.GLFrom.empty()) return fail("Please provide the From GL Account.", edtGLFrom);
    if (range.GLTo.empty()) return fail("Please provide the To GL Account.", edtGLTo);
    if (range.GLFrom > range.GLTo) return fail("The To GL Account cannot be before the From GL Account.", edtGLTo);
  }
  return true;
}

// Expects a range that has passed ReadRange. The query stays open afterwards, since the report
// reads its rows while printing.
rpt::TppReport& TfrmExpReport::OpenReport(const TExpReportRange& range, bool paid) {
  range_ = range;
  db::TQuery& q = paid ? qryPaid : qryHead;
  q.Close();
  q.SQL = paid ? ExpensePaidSql(range) : ExpenseInvoiceSql(range);
  q.ParamByName("DATEFROM").Value = range.From;
  // The upper bound is exclusive, so the whole last day counts: with a To Date of 31 March the
  // bound is midnight of 1 April, and a payment at 17:00 on the 31st is included.
  q.ParamByName("DAYAFTERTO").Value = range.To + 1;
  if (!range.GLFrom.empty()) {
    q.ParamByName("GLFROM").Value = range.GLFrom;
    q.ParamByName("GLTO").Value = range.GLTo;
  }
  q.Open();
  return paid ? ppExpPaid : ppExpInvoice;
}

bool TfrmExpReport::btnOkClick() {
  TExpReportRange range;
  if (!ReadRange(range)) return false;
  rpt::TppReport& report = OpenReport(range, rgBasis->ItemIndex() == 1);
  if (coreui::ReportPrintSettings().ArchiveReports) coreui::ArchiveReport("Expense", "Expense", report, "");
  coreui::TReportPrintSettings& settings = coreui::ReportPrintSettings();
  // The print settings are shared with other reports, so the two flags are saved here, switched on
  // for this run and put back afterwards. Archiving comes before the switch and sees the settings
  // as they were.
  const bool preview = settings.ShowPreview, dialog = settings.ShowPrintDialog;
  settings.ShowPreview = settings.ShowPrintDialog = true;
  try {
    coreui::PrintOwnReport(report);
  } catch (...) {
    // An error while printing must restore the flags too, or later reports would keep the forced
    // preview and dialog; the error then goes on to the caller.
    settings.ShowPreview = preview;
    settings.ShowPrintDialog = dialog;
    throw;
  }
  settings.ShowPreview = preview;
  settings.ShowPrintDialog = dialog;
  return true;
}

}  // namespace purchasing
