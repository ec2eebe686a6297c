/*
 * Prints net and tax sums per day, customers beside suppliers, for a date range on an invoice or a
 * payment basis. OK rebuilds the work table EXPSUM in one transaction: it is emptied, filled with
 * the supplier days, then merged with the customer days. The report reads that table through
 * qryExpSum, which is closed during the rebuild and opened after it. The layout is built once in
 * the constructor; each run only rewrites the captions that depend on the basis, the tax name and
 * the dates.
 */
#include "areas/ledger/tax/tax_summary.h"

#include <string>

#include "areas/ledger/tax/tax_parts.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace ledger {

namespace {

void SummaryRun(db::TDatabase& database, const std::string& sql, base::TDateTime from, base::TDateTime to) {
  db::TQuery q("qryTaxSummary");
  q.SetDatabase(&database);
  q.SQL = sql;
  // The delete names no dates, so parameters are bound only when the text has them. Both dates
  // lose their time, and TODATE is the day after the last: 1 to 31 March binds 1 March and 1
  // April, so with the < test an entry on 31 March at 17:30 still counts.
  if (sql.find(":FROMDATE") != std::string::npos) {
    q.ParamByName("FROMDATE").SetAsDateTime(base::DateOf(from));
    q.ParamByName("TODATE").SetAsDateTime(base::DateOf(to) + 1);
  }
  q.ExecSQL();
}

}  // namespace

// The condition is appended straight after the date test, so it has to be empty or begin with "
// and ". The cast drops the time, which puts all entries of a day into one group.
std::string SummaryDays(const std::string& table, const std::string& dateColumn, const std::string& condition) {
  return "select cast(" + dateColumn + " as date) DAY_, sum(NETT) NETT_, sum(TAX) TAX_ from " + table + " where " +
         dateColumn + " >= :FROMDATE and " + dateColumn + " < :TODATE" + condition + " group by 1";
}

// Both selects must yield DAY_, NETT_ and TAX_, with one row a day. With supplier entries on 3
// March and customer entries on 3 and 4 March, the merge completes the 3 March row with INETT and
// ITAX and inserts a 4 March row that sets no supplier amounts. A day whose NETT sum is null is
// left out.
void FillExpenseIncomeDays(db::TDatabase& database, const std::string& expenseDays, const std::string& incomeDays,
                           base::TDateTime from, base::TDateTime to) {
  const bool started = core::StartTransactionIfNone(database);
  try {
    SummaryRun(database, "delete from EXPSUM", from, to);
    SummaryRun(database,
        "insert into EXPSUM (EORDATE, ENETT, ETAX) select DAY_, NETT_, TAX_ from (" + expenseDays +
            ") where NETT_ is not null",
        from, to);
    SummaryRun(database,
        "merge into EXPSUM E using (select DAY_, NETT_, TAX_ from (" + incomeDays +
            ") where NETT_ is not null) S on E.EORDATE = S.DAY_ when matched then update set E.INETT = S.NETT_, "
            "E.ITAX = S.TAX_ when not matched then insert (EORDATE, INETT, ITAX) values (S.DAY_, S.NETT_, S.TAX_)",
        from, to);
  } catch (...) {
    // Only a transaction begun here is rolled back or committed; one the caller already had open
    // stays the caller's to finish.
    core::RollbackIfStarted(database, started);
    throw;
  }
  core::CommitIfStarted(database, started);
}

// Only customer invoices are filtered by status: those not "Printed" are left out, while supplier
// invoices and both kinds of payment are summed without a status test.
void FillTaxSummary(db::TDatabase& database, bool paymentBasis, base::TDateTime from, base::TDateTime to) {
  FillExpenseIncomeDays(
      database, paymentBasis ? SummaryDays("EXPENSEPAID", "PDDATE", "") : SummaryDays("EXPENSEHEAD", "ORDDATE", ""),
      paymentBasis ? SummaryDays("PAYMENT", "PAYDATE", "") : SummaryDays("INVOICE", "INVDATE", " and STATUS = 'Printed'"),
      from, to);
}

TfrmExpRange::TfrmExpRange(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmExpRange");
  SetCaption("Tax Summary Report");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 440, 200);
  gbBasis = MakeGroupBox(this, this, "gbBasis", "Report Basis", 8, 8, 200, 80);
  rbRptBasisInvoice = MakeRadio(this, gbBasis, "rbRptBasisInvoice", "Invoice Date", 12, 20, 170);
  rbRptBasisPayment = MakeRadio(this, gbBasis, "rbRptBasisPayment", "Payment Date", 12, 46, 170);
  rbRptBasisInvoice->SetChecked(true);
  gbDates = MakeGroupBox(this, this, "gbDates", "Date Range", 216, 8, 212, 80);
  coreui::MakeLabel(this, gbDates, "lblFrom", "From Date:", 12, 24, 70);
  dtpRangeSt = new ui::TDateTimePicker(this);
  dtpRangeSt->SetName("dtpRangeSt");
  dtpRangeSt->SetParent(gbDates);
  dtpRangeSt->SetBounds(90, 20, 110, 22);
  coreui::MakeLabel(this, gbDates, "lblThru", "Thru Date:", 12, 52, 70);
  dtpRangeFn = new ui::TDateTimePicker(this);
  dtpRangeFn->SetName("dtpRangeFn");
  dtpRangeFn->SetParent(gbDates);
  dtpRangeFn->SetBounds(90, 48, 110, 22);
  dtpRangeSt->SetDate(base::IncMonth(base::Date(), -1));
  dtpRangeFn->SetDate(base::Date());
  btnOk = coreui::MakeButton(this, this, "btnOk", "&Ok", "", 258, 112, 80);
  btnClose = coreui::MakeButton(this, this, "btnClose", "&Close", "", 348, 112, 80);
  btnClose->SetModalResult(ui::mrCancel);
  btnClose->SetCancel(true);
  btnOk->OnClick = [this](ui::TComponent*) { btnOkClick(); };
  qryExpSum.SQL = "select EORDATE, INETT, ITAX, ENETT, ETAX from EXPSUM order by EORDATE";
  BuildReport();
}

// Component names matter here: btnOkClick finds the labels it fills by name, among them ppBasis,
// ppDateFrom and ppDateTo, which start empty.
void TfrmExpRange::BuildReport() {
  using coreui::layout::Field;
  using coreui::layout::kMoneyFormat;
  using coreui::layout::Label;
  using coreui::layout::Put;
  rpt::TppReport& r = ppReport1;
  r.Name = "ppReport1";
  r.AddPipeline(&plExpSum);
  r.SetDataPipeline(&plExpSum);
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 30000;
  Label(h, "ppTitle", "Tax Summary", 0, 0, 80).Font.Size = 14;
  Label(h, "ppBasis", "", 0, 8, 80);
  Label(h, "ppLblPrintDate", "Print Date:", 130, 0, 22);
  Put<rpt::TppSystemVariable>(h, "ppPrintDate", 153, 0, 40).VarType = static_cast<int>(rpt::TppVarType::vtDate);
  Label(h, "ppLblPrintTime", "Time:", 130, 5, 22);
  Put<rpt::TppSystemVariable>(h, "ppPrintTime", 153, 5, 40).VarType = static_cast<int>(rpt::TppVarType::vtTime);
  Label(h, "ppLblPage", "Page:", 130, 10, 22);
  Put<rpt::TppSystemVariable>(h, "ppPageNo", 153, 10, 40).VarType = static_cast<int>(rpt::TppVarType::vtPageSet);
  Label(h, "ppIncomeGroup", "Customer Invoices", 40, 18, 60);
  Label(h, "ppExpenseGroup", "Supplier Invoices", 110, 18, 60);
  // The three arrays run in step, net at even and tax at odd positions: index 1 is ITAX, at 72,
  // under the label ppLblITax. The same index later places each total below its column.
  const int lefts[] = {40, 72, 110, 142};
  const char* fields[] = {"INETT", "ITAX", "ENETT", "ETAX"};
  const char* names[] = {"ppLblINett", "ppLblITax", "ppLblENett", "ppLblETax"};
  for (int i = 0; i < 4; ++i) {
    auto& l = Label(h, names[i], i % 2 == 0 ? "Net Amt" : "Tax", lefts[i], 24, 30);
    l.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  }
  rpt::TppDetailBand& d = r.DetailBand();
  d.mmHeight = 5000;
  Field(d, "ppDay", plExpSum, "EORDATE", 0, 0, 30).DisplayFormat = "dd/mm/yyyy";
  rpt::TppSummaryBand& s = r.SummaryBand();
  s.mmHeight = 24000;
  Label(s, "ppLblCumulative", "Cumulative Total:", 0, 1, 38);
  for (int i = 0; i < 4; ++i) {
    auto& t = Field(d, std::string("pp") + fields[i], plExpSum, fields[i], lefts[i], 0, 30);
    t.DisplayFormat = kMoneyFormat;
    t.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
    auto& sum = Put<rpt::TppDBCalc>(s, std::string("ppSum") + fields[i], lefts[i], 1, 30);
    sum.DataPipeline = &plExpSum;
    sum.DataPipelineName = plExpSum.Name;
    sum.DataField = fields[i];
    sum.DisplayFormat = kMoneyFormat;
    sum.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  }
  Label(s, "ppLblSelections", "Selections", 0, 9, 30);
  Label(s, "ppLblDateFrom", "Date From:", 0, 14, 22);
  Label(s, "ppDateFrom", "", 24, 14, 30);
  Label(s, "ppLblDateTo", "Date To:", 0, 19, 22);
  Label(s, "ppDateTo", "", 24, 19, 30);
}

// The dates are not compared: a start after the end, such as 10 May to 5 May, matches no entry and
// leaves EXPSUM empty.
void TfrmExpRange::btnOkClick() {
  coreui::PrepareReport(ppReport1, "");
  const bool payment = rbRptBasisPayment->Checked();
  {
    ui::TCursorGuard busy;
    qryExpSum.Close();
    FillTaxSummary(*core::TDMVyx::GetJobDatabase(), payment, dtpRangeSt->Date(), dtpRangeFn->Date());
  }
  const std::string taxName = core::GetTaxSettings().GetColumnString(core::TTaxSettingsObj::colTaxName);
  const auto caption = [this](const char* name, const std::string& text) {
    // A name that is missing or is not a label is passed over, so a renamed label keeps its old
    // caption without any error.
    if (auto* l = dynamic_cast<rpt::TppLabel*>(ppReport1.FindComponent(name))) l->Caption = text;
  };
  caption("ppLblITax", taxName);
  caption("ppLblETax", taxName);
  caption("ppIncomeGroup", payment ? "Customer Payments" : "Customer Invoices");
  caption("ppExpenseGroup", payment ? "Supplier Payments" : "Supplier Invoices");
  caption("ppBasis", payment ? "Payment Date" : "Invoice Date");
  caption("ppDateFrom", base::ShortDateText(dtpRangeSt->Date()));
  caption("ppDateTo", base::ShortDateText(dtpRangeFn->Date()));
  qryExpSum.Open();
  ppReport1.Print();
}

void ShowTaxSummaryReport() {
  // The holder frees the form when this function ends, which is after ShowModal has returned.
  ui::TOwned<TfrmExpRange> form(coreui::TVyxForm::CreateSingleInstance<TfrmExpRange>());
  form->ShowModal();
}

}  // namespace ledger
