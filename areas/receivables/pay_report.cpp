/*
 * Asks for two dates and prints the customer payments between them, grouped by payment type with
 * totals. The constructor builds the criteria screen, the query and the report layout; the Ok
 * button then checks the dates, stores them in PaymentReportDates, opens the query and prints. The
 * stored dates are shared state: the query takes its range from them and the footer labels read
 * them back while printing, so they must be set before either runs. Changing texts, such as the
 * invoice number, come from handlers registered by name.
 */
#include "areas/receivables/pay_report.h"

#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/settings/setup_utils.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/ui/model/dialogs.h"

namespace receivables {

using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

namespace {

// Blank or unreadable text returns false and leaves date untouched. Otherwise the time is dropped,
// so 5 May 14:30 becomes 5 May 00:00.
bool TypedDate(ui::TEdit* edit, base::TDateTime& date) {
  base::TDateTime d;
  if (base::Trim(edit->Text()).empty() || !base::TryStrToDateTime(base::Trim(edit->Text()), d)) return false;
  date = base::DateOf(d);
  return true;
}

}  // namespace

ui::TEdit* ReportDateEdit(ui::TForm* form, const std::string& name, int left, int top) {
  auto* e = ui::Create<ui::TEdit>(form);
  e->SetName(name);
  e->SetParent(form);
  e->SetBounds(left, top, 110, 24);
  return e;
}

// One static value for the whole program, returned by reference: a write here changes what the
// query and the footer handlers see next.
TReportDates& PaymentReportDates() {
  static TReportDates dates;
  return dates;
}

// 31 March gives 28 February, or 29 February in a leap year.
base::TDateTime PaymentReportDefaultFrom(base::TDateTime today) { return base::IncMonth(today, -1); }

// With defaultInv the invoice's own number is used as it stands. Otherwise job 1042 with
// sub-number 2 gives 1042-2, and a blank sub-number gives 1042 without a dash.
std::string PaymentReportInvoiceNo(bool defaultInv, const std::string& invUniNo, const std::string& jobNo,
                                   const std::string& subNo) {
  if (defaultInv) return invUniNo;
  return base::Trim(subNo).empty() ? jobNo : jobNo + "-" + subNo;
}

TfrmPayReport::TfrmPayReport(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmPayReport");
  SetCaption("Payments Report");
  SetBounds(0, 0, 420, 160);
  coreui::MakeLabel(this, this, "lblFrom", "Date From", 8, 12, 80);
  dtpPayStartDte = ReportDateEdit(this, "dtpPayStartDte", 92, 8);
  dtpPayStartDte->SetText(base::DateToStr(PaymentReportDefaultFrom(base::Date())));
  coreui::MakeLabel(this, this, "lblTo", "Date To", 8, 44, 80);
  dtpPayEndDte = ReportDateEdit(this, "dtpPayEndDte", 92, 40);
  dtpPayEndDte->SetText(base::DateToStr(base::Date()));
  BitBtn1 = coreui::MakeButton(this, this, "BitBtn1", "&Ok", "", 220, 96);
  BitBtn1->OnClick = [this](ui::TComponent*) { BitBtn1Click(); };
  BitBtn2 = coreui::MakeButton(this, this, "BitBtn2", "&Cancel", "", 312, 96);
  BitBtn2->OnClick = [this](ui::TComponent*) { Close(); };
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  // TYPES leads the sort because the report group breaks when it changes. INVNO is an empty column
  // that gives the report a field to print; a handler supplies its text. A null TAX counts as 0:
  // 110 with tax 10 gives AMOUNTEX 100, and 110 with no tax gives 110.
  qryPayments.SQL =
      "select P.AMOUNT, P.TAX, P.PAYDATE, P.TYPES, P.PAYREF, I.JOBNO, I.SUBNO, I.INVUNINO, I.CUSTNAME, "
      "cast('' as varchar(40)) INVNO, P.AMOUNT - coalesce(P.TAX, 0) AMOUNTEX from PAYMENT P join INVOICE I on "
      "I.REFNO = P.REFNO where P.PAYDATE >= :SDATE and P.PAYDATE < :EDATE order by P.TYPES, P.PAYDATE";
  ppPaymentsReport.Name = "ppPaymentsReport";
  BuildLayout();
}

TfrmPayReport::~TfrmPayReport() { qryPayments.Close(); }

void TfrmPayReport::ShowPaymentReport() {
  auto* form = coreui::TVyxForm::FindInstance<TfrmPayReport>();
  if (!form) form = coreui::TVyxForm::CreateSingleInstance<TfrmPayReport>();
  form->ShowModal();
  form->Release();
}

// Positions passed to Label, Field and Put are in millimetres, while mmHeight and mmTop are in
// thousandths of one, so 22000 is 22 mm.
void TfrmPayReport::BuildLayout() {
  rpt::TppReport& r = ppPaymentsReport;
  r.AddPipeline(&ppDBPayments);
  r.SetDataPipeline(&ppDBPayments);
  r.PrintSetup.SetPaperName("Letter");
  r.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  r.PassSetting = static_cast<int>(rpt::TppPassSetting::psTwoPass);
  // Registers a handler that sets a label's caption as it prints. The text function is copied into
  // the handler because the handler outlives this call.
  auto onPrint = [&r](const char* handler, std::function<std::string()> text) {
    r.Handlers.Register(handler, rpt::TppNotifyEvent([text](rpt::TppPersistent& s) {
      if (auto* l = dynamic_cast<rpt::TppLabel*>(&s)) l->Caption = text();
    }));
  };
  onPrint("ppTaxNamePrint", [] { return core::GetTaxSettings().GetColumnString(core::TTaxSettingsObj::colTaxName); });
  onPrint("ppTotalTaxNamePrint", [] { return "Total " + core::GetTaxSettings().GetColumnString(core::TTaxSettingsObj::colTaxName) + ":"; });
  onPrint("ppDateFromPrint", [] { return base::ShortDateText(PaymentReportDates().From); });
  onPrint("ppDateToPrint", [] { return base::ShortDateText(PaymentReportDates().To); });
  const char* money = "$#,0.00;-$#,0.00";
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 22000;
  Label(h, "ppTitle", "Customer Payments Report", 0, 0, 100).Font.Size = 14;
  Put<rpt::TppSystemVariable>(h, "ppPrintDate", 200, 0, 40).VarType = static_cast<int>(rpt::TppVarType::vtDate);
  Put<rpt::TppSystemVariable>(h, "ppPrintTime", 200, 5, 40).VarType = static_cast<int>(rpt::TppVarType::vtTime);
  Put<rpt::TppSystemVariable>(h, "ppPage", 200, 10, 40).VarType = static_cast<int>(rpt::TppVarType::vtPageNoDesc);
  struct Col {
    const char *field, *caption;
    int left, width;
  };
  // One table places both the headings and the detail fields, and component names are built from
  // its field names, so lookups such as ppLblTAX depend on it. TAX has no caption because the tax
  // settings supply it at print time.
  const Col cols[] = {{"PAYDATE", "Payment Date", 0, 26},      {"PAYREF", "Payment Reference", 28, 50},
                      {"INVNO", "Invoice No", 80, 30},         {"CUSTNAME", "Customer", 112, 60},
                      {"AMOUNT", "Payment Amount", 174, 28},   {"AMOUNTEX", "Pay Amt Ex", 204, 26},
                      {"TAX", "", 232, 26}};
  for (const Col& c : cols) Label(h, std::string("ppLbl") + c.field, c.caption, c.left, 16, c.width);
  r.FindComponent("ppLblTAX")->SetEventName("OnPrint", "ppTaxNamePrint");
  rpt::TppGroup& group = r.AddGroup("ppGroupType", "TYPES");
  group.DataPipelineName = ppDBPayments.Name;
  group.HeaderBand().mmHeight = 6000;
  Label(group.HeaderBand(), "ppLblType", "Payment Type", 0, 1, 28);
  Field(group.HeaderBand(), "ppTYPES", ppDBPayments, "TYPES", 30, 1, 60);
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 5000;
  for (const Col& c : cols) {
    auto& t = Field(d, std::string("pp") + c.field, ppDBPayments, c.field, c.left, 0, c.width);
    // Picks the money columns by position: AMOUNT at 174, AMOUNTEX at 204 and TAX at 232. Moving a
    // column across 174 changes its format.
    if (c.left >= 174) {
      t.DisplayFormat = money;
      t.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
    }
  }
  // The invoice number follows the company's numbering of invoices.
  r.Handlers.Register("ppINVNOGetText", rpt::TppGetTextEvent([this](rpt::TppComponent&, std::string& text) {
    // Uses the row the query stands on while the report prints, with the setting OpenPaymentsQuery
    // loaded.
    text = PaymentReportInvoiceNo(defaultInv_, qryPayments.FieldByName("INVUNINO").AsString(),
                                  qryPayments.FieldByName("JOBNO").AsString(), qryPayments.FieldByName("SUBNO").AsString());
  }));
  r.FindComponent("ppINVNO")->SetEventName("OnGetText", "ppINVNOGetText");
  group.FooterBand().mmHeight = 8000;
  Label(group.FooterBand(), "ppLblTypeTotal", "Total Amount", 140, 1, 32);
  // A group name in reset restarts the total for that group, as the payment type total does; the
  // summary totals name no group.
  auto sum = [&](rpt::TppBand& band, const std::string& name, const std::string& field, int left, const std::string& reset) {
    auto& s = Put<rpt::TppDBCalc>(band, name, left, 1, 28);
    s.DataPipelineName = ppDBPayments.Name;
    s.DataField = field;
    s.ResetGroup = reset;
    s.DisplayFormat = money;
    s.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  };
  sum(group.FooterBand(), "ppTypeTotal", "AMOUNT", 174, "ppGroupType");
  rpt::TppBand& f = r.FooterBand();
  f.mmHeight = 8000;
  Label(f, "ppLblDates", "Dates", 0, 1, 14);
  Label(f, "ppLblDateFrom", "Date From:", 16, 1, 22);
  Label(f, "ppDateFrom", "", 40, 1, 30).SetEventName("OnPrint", "ppDateFromPrint");
  Label(f, "ppLblDateTo", "Date To:", 74, 1, 18);
  Label(f, "ppDateTo", "", 94, 1, 30).SetEventName("OnPrint", "ppDateToPrint");
  rpt::TppBand& s = r.SummaryBand();
  s.mmHeight = 14000;
  Label(s, "ppLblTotalPayments", "Total Payments", 140, 1, 32);
  sum(s, "ppTotalAmount", "AMOUNT", 174, "");
  Label(s, "ppLblTotalTax", "", 140, 7, 60).SetEventName("OnPrint", "ppTotalTaxNamePrint");
  sum(s, "ppTotalTax", "TAX", 232, "");
  // The helper puts its field 1 mm from the top, so the tax total is moved down to 7 mm, level
  // with its label. This must directly follow that call, as it takes the band's last component.
  s.Components().back()->mmTop = 7000;
}

void TfrmPayReport::OpenPaymentsQuery() {
  defaultInv_ = core::GetSetupString("DEFAULTINV") == "T";
  qryPayments.Close();
  qryPayments.ParamByName("SDATE").Value = PaymentReportDates().From;
  // The end is the day after the last date and the query compares with <, so a To of 31 January
  // still takes a payment stamped 31 January 15:00.
  qryPayments.ParamByName("EDATE").Value = PaymentReportDates().To + 1;
  qryPayments.Open();
}

bool TfrmPayReport::BitBtn1Click() {
  base::TDateTime from, to;
  if (!TypedDate(dtpPayStartDte, from) || !TypedDate(dtpPayEndDte, to)) {
    ui::ErrorBox("Please provide the dates.");
    return false;
  }
  // Stored before the query opens, since OpenPaymentsQuery reads its range from here and not from
  // the edits.
  PaymentReportDates() = {from, to};
  OpenPaymentsQuery();
  if (coreui::ReportPrintSettings().ArchiveReports) coreui::ArchiveReport("payments", "payment", ppPaymentsReport, "");
  coreui::PrintOwnReport(ppPaymentsReport);
  return true;
}

}  // namespace receivables
