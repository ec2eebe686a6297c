#include "areas/receivables/invoice_print.h"

#include <exception>

#include "areas/receivables/ar_screen_parts.h"
#include "areas/receivables/invoice_detail.h"
#include "areas/receivables/pay_with_deposit.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/jobs/job_deletion.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/jobs/job_stages.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/sales/shipment_utils.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/user_names_sql.h"
#include "core/ui/jobs/job_print_services.h"
#include "core/ui/reports/report_helpers.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/folder_names.h"
#include "platform/base/strings.h"
#include "platform/report/components.h"
#include "platform/ui/model/application.h"

namespace receivables {

namespace {

bool IsZero2(double v) { return core::CompareAtDecimals(v, 0, 2) == 0; }

std::string SetupText(const char* column) {
  return core::RoutineFirstText(std::string("select first 1 ") + column + " from SETUP order by SETUP_ID");
}
bool SetupFlag(const char* column) { return SetupText(column) == "T"; }

// Receivables are kept outside the program under accounting configuration 0.
bool ReceivablesInProgram() { return core::GetLedgerSettings().GetAccountingConfig() != 0; }

double Number(db::TQuery& q, const char* field) {
  return q.FieldByName(field).IsNull() ? 0 : q.FieldByName(field).AsFloat();
}

}  // namespace

TfrmInvoicePrint::TfrmInvoicePrint(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmInvoicePrint");
  plJobHeader.UserName = "JobHeader";
  plInvoice.UserName = "Invoice";
  plJobDetail2.UserName = "JobDetail_2";
  plCustomer.UserName = "BDECustomer";
  plSetup.UserName = "Setup";
  plTax.UserName = "BDETax";
  qryJobHeader.SQL =
      std::string("select J.*, B.TRADINGNAME BILLTO_TRADINGNAME, S.TRADINGNAME SOLDTO_TRADINGNAME, ") +
      core::kPrintedUserNameColumns +
      ", F.CURCODE, F.CURCODE_DESCRIPTION, F.CURCODE_CC_DESCRIPTION, F.CURRATE, F.CURRATE_INVERSE from JOBS J "
      "left join CUST B on B.CUSTNAME = J.CUSTNAME left join CUST S on S.CUSTNAME = J.SCUSTNAME "
      "left join UNAMES U on U.UNAM_UNIQNO = J.JOBS_UNAMESID "
      "left join SP_FX_FORMS_FXINFO(J.FCURRENCY, J.CURRATE) F on 1 = 1 where J.JOBNO = :JOBNO";
  qryInvoice.SQL = "select I.*, cast(case (select count(*) from SHIPMASTER M where M.JOBNO = I.JOBNO and "
                   "M.SUBNO = I.SUBNO) when 0 then 'None' when 1 then (select first 1 M.SHIPNOKEY from SHIPMASTER M "
                   "where M.JOBNO = I.JOBNO and M.SUBNO = I.SUBNO) else 'Multiple' end as varchar(14)) "
                   "SHIPMENT_NUMBER from INVOICE I where I.JOBNO = :JOBNO and I.SERNO = :SERNO";
  qryCustomer.SQL = "select * from CUST where CUSTNAME = :CUSTNAME";
  qrySetup.SQL = "select first 1 * from SETUP order by SETUP_ID";
  // By the invoice's serial number: the sub number need not be a number at all.
  qryTax.SQL = "select TAXAUTH, sum(TAXAUTHTAX) ATAX, sum(TAXAUTHFXTAX) AFXTAX from INVDETLTAX where JOBNO = :JOBNO "
               "and SERNO = :SERNO and POD = 'T' group by TAXAUTH order by TAXAUTH";
  ppInvoice.Name = "ppInvoice";
  ppInvoiceRemittance.Name = "ppInvoiceRemittance";
  BuildLayout(ppInvoice, false);
  BuildLayout(ppInvoiceRemittance, true);
}

TfrmInvoicePrint::~TfrmInvoicePrint() {
  for (db::TQuery* q : {&qryJobHeader, &qryInvoice, &qryJobDetail2, &qryCustomer, &qrySetup, &qryTax}) q->Close();
}

// The program's own layouts; a template (Reports/<name>.rtm) replaces them.
void TfrmInvoicePrint::BuildLayout(rpt::TppReport& report, bool remittance) {
  for (rpt::TppDBPipeline* p : {&plJobHeader, &plInvoice, &plJobDetail2, &plCustomer, &plSetup, &plTax})
    report.AddPipeline(p);
  report.SetDataPipeline(&plJobDetail2);
  auto place = [](auto& component, int left, int top, int width) {
    component.mmLeft = left * 1000;
    component.mmTop = top * 1000;
    component.mmWidth = width * 1000;
    component.mmHeight = 4500;
  };
  auto text = [&](rpt::TppBand& band, const std::string& name, rpt::TppDBPipeline& pipe, const char* field, int left,
                  int top, int width) {
    auto& t = band.Add<rpt::TppDBText>(name);
    t.DataPipeline = &pipe;
    t.DataPipelineName = pipe.Name;
    t.DataField = field;
    place(t, left, top, width);
    return &t;
  };
  rpt::TppBand& header = report.HeaderBand();
  header.mmHeight = 40000;
  auto& title = header.Add<rpt::TppLabel>("ppLblTitle");
  title.Font.Size = 16;
  place(title, 120, 0, 70);
  text(header, "ppInvNo", plInvoice, "INVUNINO", 120, 10, 40);
  text(header, "ppInvDate", plInvoice, "INVDATE", 160, 10, 30);
  text(header, "ppCustName", plInvoice, "CUSTNAME", 0, 10, 100);
  for (int i = 1; i <= 4; ++i)
    text(header, "ppCustAdd" + std::to_string(i), plInvoice, ("CUSTADD" + std::to_string(i)).c_str(), 0, 10 + 5 * i,
         100);
  struct TColumn {
    const char* field;
    const char* caption;
    int left, width;
    bool price;
  };
  static const TColumn columns[] = {{"REFID", "Reference", 0, 30, false},     {"DESCRIPT", "Description", 32, 80, false},
                                    {"QTY", "Qty", 114, 18, false},           {"UNIT", "Unit", 134, 12, false},
                                    {"FXUNITPRCE", "Unit Price", 148, 20, true}, {"FXEXTPRICE", "Amount", 170, 22, true}};
  rpt::TppBand& detail = report.DetailBand();
  detail.mmHeight = 5000;
  for (const TColumn& c : columns) {
    auto& l = header.Add<rpt::TppLabel>(std::string("ppLbl") + c.field);
    l.Caption = c.caption;
    place(l, c.left, 34, c.width);
    text(detail, std::string("pp") + c.field, plJobDetail2, c.field, c.left, 0, c.width);
  }
  rpt::TppBand& summary = report.SummaryBand();
  summary.mmHeight = remittance ? 40000 : 20000;
  for (auto [field, top] : {std::pair{"FXNETT", 0}, {"FXTAX", 5}, {"FXAMOUNT", 10}})
    text(summary, std::string("ppSum") + field, plInvoice, field, 170, top, 22);
  if (remittance) {
    auto& l = summary.Add<rpt::TppLabel>("ppLblRemittance");
    l.Caption = "Remittance";
    place(l, 0, 22, 60);
    text(summary, "ppRemInvNo", plInvoice, "INVUNINO", 0, 28, 40);
    text(summary, "ppRemAmount", plInvoice, "FXAMOUNT", 170, 28, 22);
  }
}

rpt::TppReport& TfrmInvoicePrint::Layout() { return SetupFlag("REMIT") ? ppInvoiceRemittance : ppInvoice; }

std::string TfrmInvoicePrint::Title() const {
  const double amount = const_cast<db::TQuery&>(qryInvoice).FieldByName("AMOUNT").AsFloat();
  return SetupText(amount < 0 ? "CREDNAME" : "INVONAME");
}

bool TfrmInvoicePrint::OpenInvoice(const std::string& jobNo, const std::string& invoiceNo) {
  jobNo_ = jobNo;
  // The invoice of that number, or without one the job's newest invoice.
  const base::Variant serNo =
      invoiceNo.empty()
          ? core::RoutineFirstValue("select max(SERNO) from INVOICE where JOBNO = :JOBNO", {{"JOBNO", jobNo}})
          : core::RoutineFirstValue("select first 1 SERNO from INVOICE where JOBNO = :JOBNO and INVUNINO = :INVNO",
                                    {{"JOBNO", jobNo}, {"INVNO", invoiceNo}});
  if (serNo.IsNull()) return false;
  serNo_ = serNo.AsFloat();
  qrySetup.Open();
  qryJobHeader.ParamByName("JOBNO").SetAsString(jobNo);
  qryJobHeader.Open();
  qryInvoice.ParamByName("JOBNO").SetAsString(jobNo);
  qryInvoice.ParamByName("SERNO").SetAsFloat(serNo_);
  qryInvoice.Open();
  refNo_ = Number(qryInvoice, "REFNO");
  qryCustomer.ParamByName("CUSTNAME").SetAsString(qryInvoice.FieldByName("CUSTNAME").AsString());
  qryCustomer.Open();
  qryTax.ParamByName("JOBNO").SetAsString(jobNo);
  qryTax.ParamByName("SERNO").SetAsFloat(serNo_);
  qryTax.Open();
  return true;
}

void TfrmInvoicePrint::OpenLines() {
  qryJobDetail2.Close();
  std::string sql =
      "select D.*, (select D_RESULT from ROUND_NUM(coalesce(D.EXTPRICE, 0) + coalesce(D.TAX, 0), 2)) LINETOTALWTAX, "
      "(select D_RESULT from ROUND_NUM(coalesce(D.FXEXTPRICE, 0) + coalesce(D.FXTAX, 0), 2)) FXLINETOTALWTAX, "
      "coalesce(D.OLDPRICE, 0) - coalesce(D.UNITPRCE, 0) DISCOUNTAMT_PERUNIT, "
      "(select D_RESULT from ROUND_NUM((coalesce(D.OLDPRICE, 0) - coalesce(D.UNITPRCE, 0)) * coalesce(D.QTY, 0), 2)) "
      "DISCOUNTAMT_LINETOTAL, coalesce(L.QTY, 0) ORIGINAL_ORDER_QTY, "
      "(select D_RESULT from ROUND_NUM(coalesce(L.QTY, 0) - coalesce(L.INVOICEQTY, 0), 2)) UNINVOICED_ORDER_QTY, "
      "J.CUSTNAME SO_CUSTNAME from INVDETL D join JOBS J on J.JOBNO = D.JOBNO left join JOBDETL L on "
      "L.JOBDETNO = D.INVDETLNO where D.JOBNO = :JOBNO and D.SERNO = :SERNO and coalesce(D.NOTPRTONINV, 'F') <> 'T' "
      "and not (coalesce(D.LINETYPE, '') = 'Freeform' and coalesce(D.TYPES, '') in ('Shipping', 'SHIP'))";
  if (!SetupFlag("PRINTZO")) sql += " and coalesce(D.EXTPRICE, 0) <> 0";
  sql += " order by D.SORTNO, D.INVDETLNO";
  qryJobDetail2.SQL = sql;
  qryJobDetail2.ParamByName("JOBNO").SetAsString(jobNo_);
  qryJobDetail2.ParamByName("SERNO").SetAsFloat(serNo_);
  qryJobDetail2.Open();
}

std::string TfrmInvoicePrint::TemplateName() {
  const std::string own = core::RoutineFirstText(
      "select C.INVOICETEMP from JOBS J join CUST C on C.CUSTNAME = J.CUSTNAME where J.JOBNO = :JOBNO",
      {{"JOBNO", jobNo_}});
  return own.empty() ? base::Trim(core::GetJobInvoiceTemplate(jobNo_)) : own;
}

void TfrmInvoicePrint::PrintInvoice(bool design, const std::string& jobNo, bool isMail, bool preview,
                                    bool fixedPrice, const std::string& caller, const std::string& invoiceNo,
                                    bool firstPrint) {
  if (!core::TFXUtils::HasHomeCurrency(true)) return;
  ui::TOwned<TfrmInvoicePrint> form(ui::Create<TfrmInvoicePrint>(&ui::Application()));
  rpt::TppReport& report = form->Layout();
  if (design) {
    coreui::DesignReport(report, "");
    return;
  }
  if (!form->OpenInvoice(jobNo, invoiceNo)) return;
  form->fixedPrice_ = fixedPrice;
  if (caller == "frmjobs") TfrmInvoiceDetail::ShowPrintOptions(jobNo, form->serNo_);
  form->OpenLines();
  if (auto* title = dynamic_cast<rpt::TppLabel*>(report.FindComponent("ppLblTitle"))) title->Caption = form->Title();
  for (const char* price : {"ppFXUNITPRCE", "ppFXEXTPRICE", "ppLblFXUNITPRCE", "ppLblFXEXTPRICE"})
    if (auto* c = report.FindComponent(price)) c->Visible = !fixedPrice;
  const std::string templateName = form->TemplateName();
  if (!preview && isMail && coreui::AskEmailOrPreview() == "email") {
    form->EmailInvoice(report, templateName, invoiceNo);
    if (caller == "frmjobs" && firstPrint) form->FirstPrintSteps();
    return;
  }
  // A preview shows the invoice and nothing else: no archive copy, no first-print steps.
  if (!preview && coreui::ReportPrintSettings().ArchiveReports)
    coreui::ArchiveReport("invoice", jobNo + "-" + form->qryInvoice.FieldByName("SUBNO").AsString(), report,
                          templateName);
  if (templateName.empty())
    coreui::PrintReportWithHook(report, nullptr, form.get());
  else
    coreui::PrintReportTemplate(report, templateName, nullptr, form.get());
  if (caller == "frmjobs" && !preview && firstPrint) form->FirstPrintSteps();
}

// The invoice goes as a file of the e-mail document type into a new attachment sub-folder, and the e-mail
// program starts for the order's address and customer.
void TfrmInvoicePrint::EmailInvoice(rpt::TppReport& report, const std::string& templateName,
                                    const std::string& invoiceNo) {
  coreui::PrepareReport(report, templateName);
  coreui::UseEmailDocumentType();
  const std::string number = SetupFlag("DEFAULTINV") && !invoiceNo.empty()
                                 ? invoiceNo
                                 : jobNo_ + "-" + base::FloatToStr(serNo_);
  const std::string subfolder = shell::TEmailUtils::NewAttachmentSubfolder();
  const coreui::TReportPrintSettings& settings = coreui::ReportPrintSettings();
  report.DeviceType = settings.ReportFileDevice;
  report.ShowPrintDialog = false;
  report.SetTextFileName(shell::TEmailUtils::GetAttachmentFolder() + "/" + subfolder + "/" + "Invoice" +
                         coreui::SafeFolderName(number) + "." + settings.ReportFileExt);
  report.Print();
  shell::LaunchEmailProgram(base::Trim(qryJobHeader.FieldByName("EMAIL").AsString()), subfolder, 1,
                            qryJobHeader.FieldByName("CUSTNAME").AsString());
}

void TfrmInvoicePrint::FirstPrintSteps() {
  const double amount = Number(qryInvoice, "AMOUNT");
  if (IsZero2(amount) && ReceivablesInProgram()) WriteZeroPayment();
  if (amount > 0 && !IsZero2(amount) && ReceivablesInProgram() &&
      core::TCustUtils::CustTermsAreCreditCard(qryInvoice.FieldByName("TERMSDESC").AsString()) &&
      ui::MessageDlg("The invoice you just created has Credit Card payment terms.\rWould you like to record payment "
                     "for this invoice now?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes)
    TfrmPayWithDeposit::PaySingleInvoice(refNo_);
  MoveJobStatus();
}

// The receipt and its one payment row go in one transaction: a zero invoice is never left half paid.
void TfrmInvoicePrint::WriteZeroPayment() {
  const std::string payType = core::TCustUtils::GetDefaultCustPayType();
  std::string bankCode = base::Trim(core::TCustUtils::GetDefaultBankAccount());
  if (bankCode.empty())
    bankCode = core::RoutineFirstText("select first 1 BANKCODE from BANKACCS order by BANKCODE");
  const std::string subNo = base::Trim(qryInvoice.FieldByName("SUBNO").AsString());
  const base::TDateTime today = base::Date();
  const double paymentNo = shell::GetNextUniqueNo(), group = shell::GetNextUniqueNo(),
               payMastNo = shell::GetNextUniqueNo();
  core::BeginQueryTransaction();
  try {
    core::ExecRoutineSql(
        "insert into PAYMASTER (PAYMASTNO, CUSTOMER, PAYREF, PAYDATE, AMOUNT, PTYPE, AMTTOMATCH, AMTMATCHED, BANKCODE, "
        "AUTOGEN_ZERO_INVC) values (:PAYMASTNO, :CUSTOMER, 'Auto-Generated', :PAYDATE, 0, :PTYPE, 0, 0, :BANKCODE, "
        "'T')",
        {{"PAYMASTNO", payMastNo},
         {"CUSTOMER", qryInvoice.FieldByName("CUSTNAME").AsString()},
         {"PAYDATE", today},
         {"PTYPE", payType},
         {"BANKCODE", bankCode}});
    core::ExecRoutineSql(
        "insert into PAYMENT (PAYMENTNO, REFNO, JOBNO, DESCRIPT, PAYREF, PAYDATE, CREATEDATE, AMOUNT, TYPES, TAX, NETT, "
        "MATCH, IGNORE, POSTED, AUTOGEN_ZERO_INVC, PGROUP, PAYMASTNO, BANKCODE) values (:PAYMENTNO, :REFNO, :JOBNO, "
        "'Auto-Generated Payment', 'Auto-Generated', :PAYDATE, :PAYDATE2, 0, :TYPES, :TAX, :NETT, 'T', 'F', 'T', 'T', "
        ":PGROUP, :PAYMASTNO, :BANKCODE)",
        {{"PAYMENTNO", paymentNo},
         {"REFNO", refNo_},
         {"JOBNO", subNo.empty() ? jobNo_ : jobNo_ + "-" + subNo},
         {"PAYDATE", today},
         {"PAYDATE2", today},
         {"TYPES", payType},
         {"TAX", Number(qryInvoice, "TAX")},
         {"NETT", Number(qryInvoice, "NETT")},
         {"PGROUP", group},
         {"PAYMASTNO", payMastNo},
         {"BANKCODE", bankCode}});
    core::CommitQueryTransaction();
  } catch (...) {
    core::RollbackQueryTransaction();
    throw;
  }
}

void TfrmInvoicePrint::MoveJobStatus() {
  const std::string before = base::UpperCase(base::Trim(core::TJobUtils::GetJobStatus(jobNo_)));
  if (before != "FINISHED" && before != "INVOICED" && before != "CLOSED")
    core::TJobUtils::UpdateJobStatus(jobNo_, "INVOICED");
  const bool salesOrder =
      core::TJobUtils::GetJobTypeClassGroup(core::TJobUtils::GetJobType(jobNo_)) == "Sales Orders";
  const bool fullyInvoiced = salesOrder ? !core::TJobUtils::SOHasPNILines(jobNo_) &&
                                              !core::TJobUtils::SOHasUnpickedLines(jobNo_) &&
                                              !core::TJobUtils::SOHasUnpostedInvoices(jobNo_)
                                        : core::CanCloseJobStages(jobNo_);
  if (!fullyInvoiced) return;
  if (before != "FINISHED" && before != "CLOSED") {
    const std::string kind = salesOrder ? "Sales Order" : "Job";
    const bool close = ui::MessageDlg(kind + " No. " + jobNo_ + " has been fully invoiced. " + "\r\r" +
                                          "Would you like to close this " + kind +
                                          " now? (if not, its status will be set to FINISHED)",
                                      ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
    core::TJobUtils::UpdateJobStatus(jobNo_, close ? "CLOSED" : "FINISHED");
  }
  core::DeleteJobDailyLoading(jobNo_);
}

void InstallInvoicePrint() {
  coreui::JobPrintServices().ShowInvoicePrint = [](bool design, const std::string& jobNo, bool isMail, bool firstPrint,
                                                   const std::string& invoiceNo, const std::string& caller,
                                                   bool fixedPrice, bool preview) {
    TfrmInvoicePrint::PrintInvoice(design, jobNo, isMail, preview, fixedPrice, caller, invoiceNo, firstPrint);
  };
}

}  // namespace receivables
