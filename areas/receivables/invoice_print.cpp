/*
 * Prints, previews, e-mails or designs one invoice and, after its first print for the caller
 * "frmjobs", does the bookkeeping that follows. PrintInvoice creates a form for each call and
 * Print runs it. OpenInvoice must come first: it finds the invoice and stores the job, serial and
 * reference numbers that the later queries and steps read. OpenLines then selects the lines to
 * print and FillCharValues walks them. While the report runs, StartPage decides page by page what
 * shows, and FormattingHook sets the currency formats. FirstPrintSteps comes last, writing
 * payments and moving the job's status.
 */
#include "areas/receivables/invoice_print.h"

#include <exception>

#include "areas/receivables/ar_screen_parts.h"
#include "areas/receivables/invoice_detail.h"
#include "areas/receivables/pay_with_deposit.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/jobs/job_deletion.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/jobs/job_stages.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/reports/print_chars.h"
#include "core/data/sales/invoice_status.h"
#include "core/data/sales/shipment_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/settings/rep_bldr_deci_format.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/user_names_sql.h"
#include "core/ui/jobs/job_print_services.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_helpers.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/reports/report_services.h"
#include "core/ui/reports/rtm_formatting.h"
#include "core/ui/screens/folder_names.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/report/components.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace receivables {

namespace {

// Compares at 2 decimals, so a floating-point residue such as 0.0000001 counts as zero.
bool IsZero2(double v) { return core::CompareAtDecimals(v, 0, 2) == 0; }

// SETUP is treated as a single row, the one with the lowest SETUP_ID. A column name cannot be a
// query parameter, so it is joined into the SQL; callers pass literals only.
std::string SetupText(const char* column) {
  return core::RoutineFirstText(std::string("select first 1 ") + column + " from SETUP order by SETUP_ID");
}
// Only the exact text T is true; an empty value or any other text reads as false.
bool SetupFlag(const char* column) { return SetupText(column) == "T"; }

// Receivables are kept outside the program under accounting configuration 0.
bool ReceivablesInProgram() { return core::GetLedgerSettings().GetAccountingConfig() != 0; }

// A NULL field counts as 0, so the amounts computed from it need no NULL case of their own.
double Number(db::TQuery& q, const char* field) {
  return q.FieldByName(field).IsNull() ? 0 : q.FieldByName(field).AsFloat();
}

// A template need not contain all the components named in this code, so a name that is not found
// is skipped, not treated as an error.
void ShowPart(rpt::TppReport& r, const std::string& name, bool visible) {
  if (rpt::TppComponent* c = r.FindComponent(name)) coreui::SafeReportComponentShowOrHide(c, visible);
}

// The cast gives null both for a missing component and for one that is not a variable; either is
// left alone.
void SetVar(rpt::TppReport& r, const std::string& name, const base::Variant& value) {
  if (auto* v = dynamic_cast<rpt::TppVariable*>(r.FindComponent(name))) v->SetValue(value);
}

// The totals block prints on the last page only; the deposit and due lines and the percentage line only when the
// invoice has them.
const char* const kTotals[] = {"ppShapeTotals", "ppLblNett",  "VariableNettIFX", "ppLblFreight", "ppSHIPNETTOTALFX",
                               "ppTaxName",     "ppSumFXTAX", "ppLblTotal",      "ppSumFXAMOUNT"};
const char* const kDepositLines[] = {"ppLABELDEPOSIT", "ppDEPOSITS", "ppLABELDUE", "ppNETAMOUNT"};
const char* const kPercentLine[] = {"ppLblPercent", "ppPERCENT"};
const char* const kSoldTo[] = {"ppLblSoldTo", "ppSCUSTNAME", "ppLblAttn", "ppSOCONTACT"};
const char* const kJobNumber[] = {"ppJOBNO", "ppSubRule", "ppSUBNO"};
// The captions' names are made in BuildLayout by joining ppLbl to the field name. If a column is
// renamed there, this list must follow: ShowPart skips unknown names, so a mismatch would leave a
// price visible without any error.
const char* const kPriceColumns[] = {"ppFXUNITPRCE", "ppFXEXTPRICE", "ppLblFXUNITPRCE", "ppLblFXEXTPRICE"};

}  // namespace

// Sets up what does not depend on the invoice: pipeline names, links, SQL and the two layouts. The
// queries stay closed here; they get their parameters and are opened in OpenInvoice, OpenDetails
// and OpenLines.
TfrmInvoicePrint::TfrmInvoicePrint(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmInvoicePrint");
  Formatting = new coreui::TRTMFormattingObj(this);
  struct TUserName {
    rpt::TppDBPipeline* pipeline;
    const char* name;
  };
  for (const TUserName& u : {TUserName{&plJobHeader, "JobHeader"}, {&plInvoice, "Invoice"},
                             {&plJobDetail2, "JobDetail_2"}, {&plCustomer, "BDECustomer"}, {&plSetup, "Setup"},
                             {&plTax, "BDETax"}, {&plItem, "BDEItem"}, {&plCustPartXref, "CustPartXref"},
                             {&plDataChar, "BDEDataCHAR"}, {&plDetailEntry, "Detail_Entry"}, {&plJobDetail, "JobDetail"},
                             {&plJobPrintTxt, "BDEJobPrintTxt"}, {&plShipping, "BDEShipping"},
                             {&plShipTotal, "BDEShipTotal"}, {&plExchange, "BDEqryExchange"}})
    u.pipeline->UserName = u.name;
  // The per-line pipelines hold the rows of every line of the invoice (or order); each line prints its own. The
  // others hold the one invoice's rows already.
  plItem.MasterDataPipeline = &plJobDetail2;
  // In each pair the first field belongs to the master pipeline and the second to the linked one:
  // a line's REFID is looked up as ITEMCODE among the items.
  plItem.MasterFieldLinks = {{"REFID", "ITEMCODE"}};
  plCustPartXref.MasterDataPipeline = &plJobDetail2;
  plCustPartXref.MasterFieldLinks = {{"ITEMHUNO", "ITEMHUNO"}};
  plDataChar.MasterDataPipeline = &plJobDetail2;
  // An invoice line's INVDETLNO holds the JOBDETNO of the order line it bills; OpenLines joins
  // INVDETL to JOBDETL on the same pair. That is why rows keyed by JOBDETNO can follow the invoice
  // lines here.
  plDataChar.MasterFieldLinks = {{"INVDETLNO", "JOBDETNO"}};
  plDetailEntry.MasterDataPipeline = &plJobDetail2;
  plDetailEntry.MasterFieldLinks = {{"INVDETLNO", "JOBDETNO"}};
  plJobPrintTxt.MasterDataPipeline = &plJobDetail;
  plJobPrintTxt.MasterFieldLinks = {{"JOBDETNO", "JOBDETNO"}};
  // The table's fields must exist before FillCharValues empties and fills it.
  core::DefineCharTable(CharValues, false);

  // The left joins keep the job's row even when a customer or user record is missing; an inner
  // join would lose the whole header. The currency procedure has no key to join on, hence "on 1 =
  // 1", which sets its result beside the job.
  qryJobHeader.SQL =
      std::string("select J.*, B.TRADINGNAME BILLTO_TRADINGNAME, S.TRADINGNAME SOLDTO_TRADINGNAME, ") +
      core::kPrintedUserNameColumns +
      ", F.CURCODE, F.CURCODE_DESCRIPTION, F.CURCODE_CC_DESCRIPTION, F.CURRATE, F.CURRATE_INVERSE from JOBS J "
      "left join CUST B on B.CUSTNAME = J.CUSTNAME left join CUST S on S.CUSTNAME = J.SCUSTNAME "
      "left join UNAMES U on U.UNAM_UNIQNO = J.JOBS_UNAMESID "
      "left join SP_FX_FORMS_FXINFO(J.FCURRENCY, J.CURRATE) F on 1 = 1 where J.JOBNO = :JOBNO";
  // SHIPMENT_NUMBER sums up the shipments of the invoice's job and sub number: none gives 'None',
  // exactly one gives its SHIPNOKEY, and two or more give 'Multiple'.
  qryInvoice.SQL = "select I.*, cast(case (select count(*) from SHIPMASTER M where M.JOBNO = I.JOBNO and "
                   "M.SUBNO = I.SUBNO) when 0 then 'None' when 1 then (select first 1 M.SHIPNOKEY from SHIPMASTER M "
                   "where M.JOBNO = I.JOBNO and M.SUBNO = I.SUBNO) else 'Multiple' end as varchar(14)) "
                   "SHIPMENT_NUMBER from INVOICE I where I.JOBNO = :JOBNO and I.SERNO = :SERNO";
  qryCustomer.SQL = "select * from CUST where CUSTNAME = :CUSTNAME";
  qrySetup.SQL = "select first 1 * from SETUP order by SETUP_ID";
  // By the invoice's serial number: the sub number need not be a number at all.
  qryTax.SQL = "select TAXAUTH, sum(TAXAUTHTAX) ATAX, sum(TAXAUTHFXTAX) AFXTAX from INVDETLTAX where JOBNO = :JOBNO "
               "and SERNO = :SERNO and POD = 'T' group by TAXAUTH order by TAXAUTH";
  const std::string invoiceLines = "select D.REFID from INVDETL D where D.JOBNO = :JOBNO and D.SERNO = :SERNO";
  // Taking the codes from a subquery, not a join, returns an item once even if several lines use
  // it; the link on REFID then serves each of those lines.
  qryItem.SQL = "select * from ITEM where ITEMCODE in (" + invoiceLines + ")";
  // Finds the customer's own references for the items of the invoice. CUST_QTY restates the line's
  // quantity by the factor XQTY: QTY 5 with XQTY 12 gives 60, and a NULL in either gives 0. The
  // customer is taken from the job, not from the invoice.
  qryCustPartXref.SQL =
      "select X.LINKCODE, X.CORSNAME, X.REFCODE, X.DESCRIPT, X.UOM, D.ITEMHUNO, coalesce(D.QTY * X.XQTY, 0) CUST_QTY "
      "from XITEMCODES X join INVDETL D on D.REFID = X.LINKCODE join JOBS J on J.JOBNO = D.JOBNO and "
      "J.CUSTNAME = X.CORSNAME where X.XTYPE = 'Customer' and D.JOBNO = :JOBNO and D.SERNO = :SERNO "
      "order by D.ITEMHUNO, X.REFCODE";
  qryDetailEntry.SQL = "select E.* from DETLENTR E where E.JOBDETNO in (select D.INVDETLNO from INVDETL D where "
                       "D.JOBNO = :JOBNO and D.SERNO = :SERNO) order by E.DATEENTR";
  qryJobPrintTxt.SQL = "select * from JOBPRINTTXT where JOBNO = :JOBNO order by JOBDETNO, SORTNO";
  qryShipping.SQL =
      "select JOBNO, SUBNO, CUSTDELNAME, DELNAME, DELACODE, DELADD1, DELADD2, DELADD3, DELADD4, DELSTATE, SHIPMETHOD, "
      "CONTACT, TRACEID, SHIPNOKEY, SHIPDATE, NOOFCARTONS, TWEIGHT, TCUBIC, SHIPZONE, FRIEGHTNETT, FRIEGHTTAX, "
      "FRIEGHTAMOUNT, SHIPNOTES from SHIPMASTER where JOBNO = :JOBNO and SUBNO = :SUBNO order by SHIPNO";
  // The shipping lines the printed lines leave out, of the same invoice.
  qryShipTotal.SQL = "select coalesce(sum(EXTPRICE), 0) SHIPNETTOTAL, coalesce(sum(FXEXTPRICE), 0) SHIPNETTOTALFX "
                     "from INVDETL where JOBNO = :JOBNO and SERNO = :SERNO and LINETYPE = 'Freeform' and TYPES in "
                     "('Shipping', 'SHIP')";
  qryExchange.SQL = "select * from CURCODES where CURCODE = :CURCODE";
  // The names have to be set before BuildLayout runs, because it builds the name of each report's
  // start-page event from them.
  ppInvoice.Name = "ppInvoice";
  ppInvoiceRemittance.Name = "ppInvoiceRemittance";
  BuildLayout(ppInvoice, false);
  BuildLayout(ppInvoiceRemittance, true);
}

// A dataset added to the form should be added to this list too, so that it is closed with the
// others.
TfrmInvoicePrint::~TfrmInvoicePrint() {
  coreui::CloseOwnedDataSets({&qryJobHeader, &qryInvoice, &qryJobDetail2, &qryCustomer, &qrySetup, &qryTax, &qryItem,
                              &qryCustPartXref, &qryDetailEntry, &qryJobDetail, &qryJobPrintTxt, &qryShipping,
                              &qryShipTotal, &qryExchange, &CharValues});
}

// The program's own layouts; a template (Reports/<name>.rtm) replaces them.
void TfrmInvoicePrint::BuildLayout(rpt::TppReport& report, bool remittance) {
  using coreui::layout::Field;
  using coreui::layout::Label;
  using coreui::layout::Put;
  for (rpt::TppDBPipeline* p : {&plJobHeader, &plInvoice, &plJobDetail2, &plCustomer, &plSetup, &plTax, &plItem,
                                &plCustPartXref, &plDataChar, &plDetailEntry, &plJobDetail, &plJobPrintTxt,
                                &plShipping, &plShipTotal, &plExchange})
    report.AddPipeline(p);
  // The lines pipeline drives the report: the detail band prints once for each row of
  // qryJobDetail2.
  report.SetDataPipeline(&plJobDetail2);
  report.PassSetting = 1;  // two passes: the totals know which page is the last
  const std::string name = report.Name;
  // The event is bound by name, ppInvoiceStartPage for one report and ppInvoiceRemittanceStartPage
  // for the other. The handler keeps a reference to the report, so BuildLayout must be given a
  // report that lives as long as its handlers, as the form's own members do.
  report.SetEventName("OnStartPage", name + "StartPage");
  report.Handlers.Register(name + "StartPage",
                           rpt::TppNotifyEvent([this, &report](rpt::TppPersistent&) { StartPage(report); }));
  auto money = [](rpt::TppDBText& t) -> rpt::TppDBText& {
    t.DisplayFormat = coreui::layout::kMoneyFormat;
    return t;
  };

  rpt::TppBand& header = report.HeaderBand();
  // Band heights are in thousandths of a millimetre, while Put, Field and Label take millimetres.
  // The column captions at 57 therefore fit into this header of 62 mm.
  header.mmHeight = 62000;
  auto& company = Put<rpt::TppVariable>(header, "ppCompany", 0, 0, 110);
  // The company name is worked out once, at the start of the report, through the handler
  // registered below.
  company.CalcType = static_cast<int>(rpt::TppCalcType::veReportStart);
  report.Handlers.Register("ppCompanyCalc", rpt::TppCalcEvent([](rpt::TppVariable&, base::Variant& value) {
                             value = shell::TLoginUtils::GetCompany();
                           }));
  company.SetEventName("OnCalc", "ppCompanyCalc");
  Put<rpt::TppVariable>(header, "ppTaxNoCaption", 0, 5, 40);
  Field(header, "ppTAXNO", plSetup, "TAXNO", 42, 5, 60);
  Put<rpt::TppLabel>(header, "ppLblTitle", 120, 0, 75).Font.Size = 16;
  Label(header, "ppLblNumber", "Invoice No:", 120, 10, 30);
  // With DEFAULTINV the label takes the job number's place.
  Field(header, "ppJOBNO", plInvoice, "JOBNO", 152, 10, 22);
  Label(header, "ppSubRule", "-", 174, 10, 3);
  Field(header, "ppSUBNO", plInvoice, "SUBNO", 177, 10, 18);
  // Starts empty and hidden; StartPage gives it the invoice number and decides whether it shows.
  Label(header, "ppLblInvoiceNo", "", 152, 10, 43).Visible = false;
  Label(header, "ppLblDate", "Date:", 120, 15, 30);
  Field(header, "ppINVDATE", plInvoice, "INVDATE", 152, 15, 40).DisplayFormat = base::ShortDateMask();
  Label(header, "ppLblPage", "Page:", 120, 20, 30);
  Put<rpt::TppSystemVariable>(header, "ppPageNo", 152, 20, 40).VarType =
      static_cast<int>(rpt::TppVarType::vtPageSetDesc);
  Field(header, "ppCUSTNAME", plInvoice, "CUSTNAME", 0, 14, 100);
  // The four address lines land at 19, 24, 29 and 34 mm, below the customer name at 14 and clear
  // of the Sold To line at 40.
  for (int i = 1; i <= 4; ++i)
    Field(header, "ppCUSTADD" + std::to_string(i), plInvoice, "CUSTADD" + std::to_string(i), 0, 14 + 5 * i, 100);
  Label(header, "ppLblSoldTo", "Sold To:", 0, 40, 20);
  Field(header, "ppSCUSTNAME", plJobHeader, "SCUSTNAME", 22, 40, 80);
  Label(header, "ppLblAttn", "Attn:", 105, 40, 15);
  Field(header, "ppSOCONTACT", plJobHeader, "SOCONTACT", 122, 40, 70);
  Label(header, "ppLblPO", "Your Order No:", 0, 46, 30);
  Field(header, "ppPONUMBER", plJobHeader, "PONUMBER", 32, 46, 50);
  Label(header, "ppLblTerms", "Terms:", 105, 46, 15);
  Field(header, "ppTERMSDESC", plInvoice, "TERMSDESC", 122, 46, 70);
  // The notes print on the first page only.
  Label(header, "ppLblNotes", "Notes:", 0, 51, 20);
  Field(header, "ppNOTES", plInvoice, "NOTES", 22, 51, 170);
  // One entry makes both the caption in the header and the field in the detail band, with the same
  // left edge and width, so the two stay aligned. The entries must not overlap: the description
  // starts at 32 and is 80 wide, so it ends at 112, before Qty at 114.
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
    Label(header, std::string("ppLbl") + c.field, c.caption, c.left, 57, c.width);
    auto& t = Field(detail, std::string("pp") + c.field, plJobDetail2, c.field, c.left, 0, c.width);
    if (c.price) money(t);
  }

  rpt::TppBand& footer = report.FooterBand();
  // The remittance part begins 40 mm down, just where the plain footer ends, so the totals block
  // has the same place in both layouts.
  footer.mmHeight = remittance ? 62000 : 40000;
  Put<rpt::TppShape>(footer, "ppShapeTotals", 128, 0, 67).mmHeight = 22000;
  Label(footer, "ppLblNett", "Nett:", 130, 1, 30);
  // A variable and not a field, because no column holds the figure: StartPage computes it as the
  // invoice's nett less the freight printed on the next line.
  auto& nett = Put<rpt::TppVariable>(footer, "VariableNettIFX", 162, 1, 30);
  nett.DisplayFormat = coreui::layout::kMoneyFormat;
  Label(footer, "ppLblFreight", "Freight:", 130, 6, 30);
  money(Field(footer, "ppSHIPNETTOTALFX", plShipTotal, "SHIPNETTOTALFX", 162, 6, 30));
  Put<rpt::TppVariable>(footer, "ppTaxName", 130, 11, 30);
  money(Field(footer, "ppSumFXTAX", plInvoice, "FXTAX", 162, 11, 30));
  Label(footer, "ppLblTotal", "Total:", 130, 16, 30);
  money(Field(footer, "ppSumFXAMOUNT", plInvoice, "FXAMOUNT", 162, 16, 30));
  Field(footer, "ppLABELDEPOSIT", plInvoice, "LABELDEPOSIT", 130, 23, 30);
  money(Field(footer, "ppDEPOSITS", plInvoice, "DEPOSITS", 162, 23, 30));
  Field(footer, "ppLABELDUE", plInvoice, "LABELDUE", 130, 28, 30);
  money(Field(footer, "ppNETAMOUNT", plInvoice, "NETAMOUNT", 162, 28, 30));
  Label(footer, "ppLblPercent", "Percentage of Job Charged:", 0, 1, 55);
  Field(footer, "ppPERCENT", plInvoice, "PERCENT", 57, 1, 20);
  if (remittance) {
    Label(footer, "ppLblRemittance", "Remittance", 0, 40, 60);
    Field(footer, "ppRemInvNo", plInvoice, "INVUNINO", 0, 46, 40);
    money(Field(footer, "ppRemAmount", plInvoice, "FXAMOUNT", 162, 46, 30));
  }
}

// Print asks once and keeps the reference, so title, hook and output all work on the same report.
rpt::TppReport& TfrmInvoicePrint::Layout() { return SetupFlag("REMIT") ? ppInvoiceRemittance : ppInvoice; }

// The sign of the amount picks the title: -50 takes the text in CREDNAME, 0 and above the one in
// INVONAME. qryInvoice must be open. The cast is there because the method is const and the query
// is only read.
std::string TfrmInvoicePrint::Title() const {
  const double amount = const_cast<db::TQuery&>(qryInvoice).FieldByName("AMOUNT").AsFloat();
  return SetupText(amount < 0 ? "CREDNAME" : "INVONAME");
}

// Finds the invoice in one of three ways: a serial number above 0 wins, then a given invoice
// number, and with neither the job's latest invoice, the one with the highest SERNO. If there is
// none it returns false before opening any of the form's queries.
bool TfrmInvoicePrint::OpenInvoice(const std::string& jobNo, const std::string& invoiceNo, double serNo) {
  jobNo_ = jobNo;
  invoiceLabel_ = invoiceNo;
  base::Variant found;
  if (serNo > 0)
    found = core::RoutineFirstValue("select first 1 SERNO from INVOICE where JOBNO = :JOBNO and SERNO = :SERNO",
                                    {{"JOBNO", jobNo}, {"SERNO", serNo}});
  else if (!invoiceNo.empty())
    found = core::RoutineFirstValue("select first 1 SERNO from INVOICE where JOBNO = :JOBNO and INVUNINO = :INVNO",
                                    {{"JOBNO", jobNo}, {"INVNO", invoiceNo}});
  else
    found = core::RoutineFirstValue("select max(SERNO) from INVOICE where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
  // For a job without invoices, max(SERNO) still returns a row, but with NULL in it, so the test
  // is on the value and not on the number of rows.
  if (found.IsNull()) return false;
  serNo_ = found.AsFloat();
  qrySetup.Open();
  qryJobHeader.ParamByName("JOBNO").SetAsString(jobNo);
  qryJobHeader.Open();
  qryInvoice.ParamByName("JOBNO").SetAsString(jobNo);
  qryInvoice.ParamByName("SERNO").SetAsFloat(serNo_);
  qryInvoice.Open();
  refNo_ = Number(qryInvoice, "REFNO");
  // The customer is looked up by the name on the invoice, so qryInvoice has to be open at this
  // point.
  qryCustomer.ParamByName("CUSTNAME").SetAsString(qryInvoice.FieldByName("CUSTNAME").AsString());
  qryCustomer.Open();
  qryTax.ParamByName("JOBNO").SetAsString(jobNo);
  qryTax.ParamByName("SERNO").SetAsFloat(serNo_);
  qryTax.Open();
  // Comes after the header and invoice queries, since it takes the currency code from the one and
  // the sub number from the other.
  OpenDetails();
  return true;
}

// The pipelines a template may print beside the invoice's own lines.
void TfrmInvoicePrint::OpenDetails() {
  // These four share the same two parameters. Each is closed first, so that it is opened again
  // with the current invoice's values.
  for (db::TQuery* q : {&qryItem, &qryCustPartXref, &qryDetailEntry, &qryShipTotal}) {
    q->Close();
    q->ParamByName("JOBNO").SetAsString(jobNo_);
    q->ParamByName("SERNO").SetAsFloat(serNo_);
    q->Open();
  }
  qryJobDetail.Close();
  // Without PRINTZO, order lines priced at zero are left out, and coalesce makes a NULL price
  // count as zero. The SQL is built here and not in the constructor because it depends on that
  // setting.
  qryJobDetail.SQL = std::string("select * from JOBDETL where JOBNO = :JOBNO") +
                     (SetupFlag("PRINTZO") ? "" : " and coalesce(EXTPRICE, 0) <> 0") + " order by SORTNO, JOBDETNO";
  for (db::TQuery* q : {&qryJobDetail, &qryJobPrintTxt}) {
    q->Close();
    q->ParamByName("JOBNO").SetAsString(jobNo_);
    q->Open();
  }
  // Shipments are tied to an invoice by job and sub number, not by serial number, so the value is
  // taken from the open invoice row.
  qryShipping.Close();
  qryShipping.ParamByName("JOBNO").SetAsString(jobNo_);
  qryShipping.ParamByName("SUBNO").SetAsString(qryInvoice.FieldByName("SUBNO").AsString());
  qryShipping.Open();
  qryExchange.Close();
  qryExchange.ParamByName("CURCODE").SetAsString(qryJobHeader.FieldByName("CURCODE").AsString());
  qryExchange.Open();
}

// Selects the lines that print and may be run again at any time after OpenInvoice: it closes the
// query, rebuilds the SQL and opens it with the stored job and serial numbers.
void TfrmInvoicePrint::OpenLines() {
  qryJobDetail2.Close();
  // The computed columns are there for templates. OLDPRICE 12, UNITPRCE 10 and QTY 3 give a
  // discount of 2 per unit and 6 for the line; an order line of 10 with 4 invoiced leaves 6
  // uninvoiced. The left join keeps lines that have no order line, with 0 for those quantities.
  // The coalesce around NOTPRTONINV matters: a bare NULL <> 'T' is not true in SQL, so lines never
  // marked would vanish.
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
  // Unless PRINTZO is set, lines with a zero or NULL price are dropped as well, whether or not
  // they are marked.
  if (!SetupFlag("PRINTZO")) sql += " and coalesce(D.EXTPRICE, 0) <> 0";
  sql += " order by D.SORTNO, D.INVDETLNO";
  qryJobDetail2.SQL = sql;
  qryJobDetail2.ParamByName("JOBNO").SetAsString(jobNo_);
  qryJobDetail2.ParamByName("SERNO").SetAsFloat(serNo_);
  qryJobDetail2.Open();
}

// Fills the in-memory table with the picked characteristics of the invoice's lines. It reads
// qryJobDetail2, so OpenLines must have run. The table is emptied before the status check, so an
// invoice whose status is neither empty nor Printed is left with no rows.
void TfrmInvoicePrint::FillCharValues() {
  CharValues.EmptyTable();
  const std::string status = base::Trim(qryInvoice.FieldByName("STATUS").AsString());
  if (!status.empty() && status != "Printed") return;
  const std::string subNo = qryInvoice.FieldByName("SUBNO").AsString();
  core::ForEachCharLine(qryJobDetail2, "PICKCHAR", [&](const std::string& refId, const std::vector<std::string>& names) {
    std::string list;
    // Joins the column names for the SQL: two names A and B give "A, B". The same list serves the
    // select and the group by, which must agree for the query to be valid.
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    const double jobDetNo = qryJobDetail2.FieldByName("INVDETLNO").AsFloat();
    // Adds up the picks of one line for each combination of characteristics. Reversed picks are
    // left out, and so is a combination whose quantities cancel out, such as 5 and -5.
    auto q = core::OpenRoutineQuery(
        "select sum(CHARQTY) CHARQTY, " + list +
            " from PICKCHAR where REVERSED = 'F' and JOBDETNO = :JOBDETNO and ITEMCODE = :ITEMCODE and "
            "INVOICESUBNO = :SUBNO group by " +
            list + " having (select COMPARE_RESULT from COMPARE_INV_QTY(sum(PICKCHAR.CHARQTY), 0)) <> 0",
        {{"JOBDETNO", jobDetNo}, {"ITEMCODE", refId}, {"SUBNO", subNo}});
    // The rows are stored under the line's INVDETLNO, the value by which plDataChar finds them
    // again while that line prints.
    for (; !q->Eof(); q->Next()) core::AppendCharRows(*q, CharValues, jobDetNo, {}, nullptr);
  });
  CharValues.First();
}

// Runs at the start of each page and sets every part both ways, shown or hidden. The same
// components serve all pages, so what page 1 hides would stay hidden on the last page if it were
// not shown again.
void TfrmInvoicePrint::StartPage(rpt::TppReport& r) {
  // In design mode Print opens no invoice, so there may be no row to read here.
  if (!qryInvoice.Active() || qryInvoice.IsEmpty()) return;
  const int pages = r.AbsolutePageCount();
  // A count of 0 or 1 makes the page the last one, so a one-page invoice has its totals. With 3
  // pages only page 3 does.
  const bool last = pages < 2 || r.AbsolutePageNo() == pages;
  const bool first = r.AbsolutePageNo() <= 1;
  for (const char* name : kTotals) ShowPart(r, name, last);
  const bool deposit = !base::Trim(qryInvoice.FieldByName("LABELDEPOSIT").AsString()).empty();
  for (const char* name : kDepositLines) ShowPart(r, name, last && deposit);
  // A percentage of 50 prints its line; 100, compared at 4 decimals, and NULL do not.
  const bool partial = !qryInvoice.FieldByName("PERCENT").IsNull() &&
                       core::CompareAtDecimals(qryInvoice.FieldByName("PERCENT").AsFloat(), 100, 4) != 0;
  for (const char* name : kPercentLine) ShowPart(r, name, last && partial);
  ShowPart(r, "ppNOTES", first);
  // The caption depends on the text as well, so that an invoice without notes does not print a
  // bare "Notes:".
  ShowPart(r, "ppLblNotes", first && !base::Trim(qryInvoice.FieldByName("NOTES").AsString()).empty());
  // The block prints only where the job's sold-to customer differs from the customer on the
  // invoice; otherwise it would repeat the same name.
  const bool soldTo = qryJobHeader.Active() && !qryJobHeader.IsEmpty() &&
                      qryInvoice.FieldByName("CUSTNAME").AsString() != qryJobHeader.FieldByName("SCUSTNAME").AsString();
  for (const char* name : kSoldTo) ShowPart(r, name, soldTo);
  const bool byInvoiceNo = SetupFlag("DEFAULTINV");
  for (const char* name : kJobNumber) ShowPart(r, name, !byInvoiceNo);
  // Must follow the loop above, which has just shown the dash. Without a sub number the dash goes
  // again: job 1001 prints as "1001", with sub number 2 as "1001-2".
  if (!byInvoiceNo) ShowPart(r, "ppSubRule", !base::Trim(qryInvoice.FieldByName("SUBNO").AsString()).empty());
  ShowPart(r, "ppLblInvoiceNo", byInvoiceNo);
  if (auto* label = dynamic_cast<rpt::TppLabel*>(r.FindComponent("ppLblInvoiceNo"))) label->Caption = invoiceLabel_;
  // A fixed-price invoice loses its unit prices and line amounts together with their captions; the
  // totals are not touched.
  for (const char* name : kPriceColumns) ShowPart(r, name, !fixedPrice_);
  const std::string taxName = core::GetTaxSettings().GetColumnString(core::TTaxSettingsObj::colTaxName);
  SetVar(r, "ppTaxName", taxName + ":");
  SetVar(r, "ppTaxNoCaption", taxName + " Number:");
  // Freight has a line of its own in the totals, so it is taken out here: an FXNETT of 110 with 10
  // of freight prints 100 as nett, and freight is not shown twice.
  const double nett = Number(qryInvoice, "FXNETT") - (qryShipTotal.Active() ? Number(qryShipTotal, "SHIPNETTOTALFX") : 0);
  // Both variables get the same figure. The layouts built here contain only VariableNettIFX, so
  // the other matters only to a template that has it.
  SetVar(r, "VariableNettI", nett);
  SetVar(r, "VariableNettIFX", nett);
}

// Sets formats by currency and needs the invoice open. Print hands it to the print routines as
// part of their hook, while EmailInvoice calls it directly.
void TfrmInvoicePrint::FormattingHook(rpt::TppReport& report) {
  const core::TCurrencyRec cur = core::TFXUtils::GetCurrencyRecByCode(qryInvoice.FieldByName("CURCODE").AsString());
  const core::TCurrencyRec home = core::TFXUtils::GetCurrencyRecByCode(core::TFXUtils::GetDefaultCurrencyCode());
  // If the currency record is not found, the symbol comes from the regional settings, so amounts
  // do not print without one.
  const std::string symbol = cur.Found ? cur.Symbol : core::RegionalFormats().CurrencyString;
  const std::string homeSymbol = home.Found ? home.Symbol : core::RegionalFormats().CurrencyString;
  const int money = core::RegionalFormats().CurrencyDecimals;
  const core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  // Drops the formats of an earlier run, so that they do not pile up if the hook runs again on the
  // same form.
  Formatting->Clear();
  struct TMoney {
    const char* field;
    rpt::TppDBPipeline* pipeline;
    bool foreign;
  };
  // The last flag chooses the currency: true formats in the invoice's own, false in the home
  // currency. So deposits and the amount due carry the home symbol beside totals in the invoice's
  // currency. FXTAX names no pipeline; both the invoice and its lines have a field of that name.
  for (const TMoney& m : {TMoney{"SHIPNETTOTALFX", &plShipTotal, true}, {"FXTAX", nullptr, true},
                          {"FXAMOUNT", &plInvoice, true}, {"FXEXTPRICE", &plJobDetail2, true},
                          {"AFXTAX", &plTax, true}, {"FXLINETOTALWTAX", &plJobDetail2, true},
                          {"DEPOSITS", &plInvoice, false}, {"NETAMOUNT", &plInvoice, false},
                          {"TAX", &plJobDetail2, false}, {"LINETOTALWTAX", &plJobDetail2, false}}) {
    const core::TCurrencyRec& c = m.foreign ? cur : home;
    Formatting->AddDBTextFormat(&report, m.field, m.pipeline, money, true, true, c.DisplayFormat, true,
                                m.foreign ? symbol : homeSymbol, c.Code);
  }
  // Kept out of the table above because a unit price has its own number of decimals, which may
  // differ from that of money amounts.
  Formatting->AddDBTextFormat(&report, "FXUNITPRCE", &plJobDetail2, decimals.GetUnitPriceDecimals(), true, true,
                              cur.DisplayFormat, true, symbol, cur.Code);
  for (const char* name : {"VariableNettI", "VariableNettIFX"})
    if (auto* v = dynamic_cast<rpt::TppVariable*>(report.FindComponent(name)))
      Formatting->AddVariableFormat(&report, v, money, true, true, cur.DisplayFormat, true, symbol, cur.Code);
  if (&report == &ppInvoice)
    core::FormatReportDecimals(&report, "CUST_QTY", &plCustPartXref, "", false, decimals.GetInvQtyDecimals());
}

// The template named on the job's customer wins; if there is none, the one found for the job is
// used. When both are empty the result is empty and Print falls back on the built-in layout. Uses
// jobNo_, so OpenInvoice must have run.
std::string TfrmInvoicePrint::TemplateName() {
  const std::string own = core::RoutineFirstText(
      "select C.INVOICETEMP from JOBS J join CUST C on C.CUSTNAME = J.CUSTNAME where J.JOBNO = :JOBNO",
      {{"JOBNO", jobNo_}});
  return own.empty() ? base::Trim(core::GetJobInvoiceTemplate(jobNo_)) : own;
}

// The usual way in. Nothing happens without a home currency, which the formats rely on. The form
// is created for this call and freed on return, so no state passes from one invoice to the next.
void TfrmInvoicePrint::PrintInvoice(bool design, const std::string& jobNo, bool isMail, bool preview,
                                    bool fixedPrice, const std::string& caller, const std::string& invoiceNo,
                                    bool firstPrint, double serNo) {
  if (!core::TFXUtils::HasHomeCurrency(true)) return;
  ui::TOwned<TfrmInvoicePrint> form(ui::Create<TfrmInvoicePrint>(&ui::Application()));
  form->Print(design, jobNo, isMail, preview, fixedPrice, caller, invoiceNo, firstPrint, serNo);
}

void TfrmInvoicePrint::Print(bool design, const std::string& jobNo, bool isMail, bool preview, bool fixedPrice,
                             const std::string& caller, const std::string& invoiceNo, bool firstPrint,
                             double serNo) {
  rpt::TppReport& report = Layout();
  // The designer works on the layout alone, so no invoice is looked up and the other arguments do
  // not matter.
  if (design) {
    coreui::DesignReport(report, "");
    return;
  }
  if (!OpenInvoice(jobNo, invoiceNo, serNo)) return;
  fixedPrice_ = fixedPrice;
  // Has to come after OpenInvoice, which sets the label from the argument. Only the caller
  // "frmjobs" without an invoice number gets the next number's text instead; for others the label
  // stays empty.
  if (caller == "frmjobs" && invoiceLabel_.empty()) invoiceLabel_ = core::GetNextInvoiceNumberText();
  OpenLines();
  FillCharValues();
  if (caller == "frmjobs") TfrmInvoiceDetail::ShowPrintOptions(jobNo, serNo_);
  // Opened a second time because the dialog may have changed NOTPRTONINV: a line just marked must
  // drop out before printing, and one just unmarked must come in.
  OpenLines();
  // The title depends on the sign of the amount, so it can be set only once the invoice is open.
  if (auto* title = dynamic_cast<rpt::TppLabel*>(report.FindComponent("ppLblTitle"))) title->Caption = Title();
  const std::string templateName = TemplateName();
  // The preview link shows the invoice on the screen whatever the print settings send prints to. It only shows:
  // the invoice is numbered by its first print from the Invoice button, so a preview cannot issue it.
  const coreui::TReportHook hook = [this, preview](ui::TForm*, rpt::TppReport& r) {
    FormattingHook(r);
    r.PreviewCanOutput = !preview;
    if (!preview) return;
    r.DeviceType = "Screen";
    r.ShowPrintDialog = false;
  };
  // The order of the tests keeps the question from being asked for a preview or when no mail was
  // wanted. Any answer other than "email" goes on to the normal printing below.
  if (!preview && isMail && coreui::AskEmailOrPreview() == "email") {
    EmailInvoice(report, templateName, invoiceNo);
    if (caller == "frmjobs" && firstPrint) FirstPrintSteps();
    return;
  }
  // A preview shows the invoice and nothing else: no archive copy, no first-print steps.
  if (!preview && coreui::ReportPrintSettings().ArchiveReports)
    coreui::ArchiveReport("invoice", jobNo + "-" + qryInvoice.FieldByName("SUBNO").AsString(), report, templateName);
  if (templateName.empty())
    coreui::PrintReportWithHook(report, hook, this);
  else
    coreui::PrintReportTemplate(report, templateName, hook, this);
  // A reprint, a preview or a call from elsewhere ends here without touching payments or the job's
  // status.
  if (caller == "frmjobs" && !preview && firstPrint) FirstPrintSteps();
}

// The invoice goes as a file of the e-mail document type into a new attachment sub-folder, and the e-mail
// program starts for the order's address and customer.
void TfrmInvoicePrint::EmailInvoice(rpt::TppReport& report, const std::string& templateName,
                                    const std::string& invoiceNo) {
  coreui::PrepareReport(report, templateName);
  // Called by hand, since report.Print() below is not given the hook that the other output paths
  // receive.
  FormattingHook(report);
  // Must run before the settings are read below, so that device and file extension are those of
  // the e-mail document type.
  coreui::UseEmailDocumentType();
  // Names the file: with DEFAULTINV and a given number 5001 it is 5001, otherwise job and serial
  // number, such as 1001-2.
  const std::string number = SetupFlag("DEFAULTINV") && !invoiceNo.empty()
                                 ? invoiceNo
                                 : jobNo_ + "-" + base::FloatToStr(serNo_);
  // The same sub-folder name goes into the file's path and to the e-mail program; the two must
  // agree for the attachment to be found.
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

// Sorts the invoice by its amount: zero gets an automatic payment, a positive one on credit card
// terms gets the offer to record a payment, and a negative one gets neither. Both are skipped when
// receivables are kept elsewhere, but the job's status moves in every case.
void TfrmInvoicePrint::FirstPrintSteps() {
  const double amount = Number(qryInvoice, "AMOUNT");
  if (IsZero2(amount) && ReceivablesInProgram()) WriteZeroPayment();
  // The second test settles tiny amounts: 0.001 is above 0 but zero at 2 decimals, so it belongs
  // to the branch above and not here.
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
  // Without a default account the first bank by code is used; if there is no bank at all, the code
  // stays empty.
  if (bankCode.empty())
    bankCode = core::RoutineFirstText("select first 1 BANKCODE from BANKACCS order by BANKCODE");
  const std::string subNo = base::Trim(qryInvoice.FieldByName("SUBNO").AsString());
  const base::TDateTime today = base::Date();
  // Drawn before the inserts because both need payMastNo: it is the receipt's key and the payment
  // row's link to it.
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
    // REFNO ties the row to the invoice. JOBNO holds the printed form of the number: job 1001 with
    // sub number 2 gives "1001-2", without one just "1001".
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
    // Undoes the receipt if the payment row fails, then passes the error on. FirstPrintSteps does
    // not catch it, so the job's status is not moved either.
    core::RollbackQueryTransaction();
    throw;
  }
}

void TfrmInvoicePrint::MoveJobStatus() {
  // Read once, before the update below. The later tests thus judge the status the job came in
  // with, not the INVOICED that may just have been written.
  const std::string before = base::UpperCase(base::Trim(core::TJobUtils::GetJobStatus(jobNo_)));
  // A job already finished, invoiced or closed keeps its status; in particular, a closed job is
  // not set back to INVOICED.
  if (before != "FINISHED" && before != "INVOICED" && before != "CLOSED")
    core::TJobUtils::UpdateJobStatus(jobNo_, "INVOICED");
  const bool salesOrder =
      core::TJobUtils::GetJobTypeClassGroup(core::TJobUtils::GetJobType(jobNo_)) == "Sales Orders";
  // The two kinds of job have different tests. A sales order must pass all three line and invoice
  // checks, so a single unpicked line is enough to keep it open; other jobs depend on their
  // stages.
  const bool fullyInvoiced = salesOrder ? !core::TJobUtils::SOHasPNILines(jobNo_) &&
                                              !core::TJobUtils::SOHasUnpickedLines(jobNo_) &&
                                              !core::TJobUtils::SOHasUnpostedInvoices(jobNo_)
                                        : core::CanCloseJobStages(jobNo_);
  if (!fullyInvoiced) return;
  // The user is asked only if the job was not finished or closed before. Yes closes it and any
  // other answer sets FINISHED, so a fully invoiced job does not stay at INVOICED.
  if (before != "FINISHED" && before != "CLOSED") {
    const std::string kind = salesOrder ? "Sales Order" : "Job";
    const bool close = ui::MessageDlg(kind + " No. " + jobNo_ + " has been fully invoiced. " + "\r\r" +
                                          "Would you like to close this " + kind +
                                          " now? (if not, its status will be set to FINISHED)",
                                      ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
    core::TJobUtils::UpdateJobStatus(jobNo_, close ? "CLOSED" : "FINISHED");
  }
  // Reached for every fully invoiced job, including one that was finished or closed already and so
  // raised no question.
  core::DeleteJobDailyLoading(jobNo_);
}

// Hands the job screens a way to print without depending on this form. The service takes its
// arguments in another order than PrintInvoice, and since several are of the same type, a swapped
// pair would still compile; check both lists when changing either.
void InstallInvoicePrint() {
  coreui::JobPrintServices().ShowInvoicePrint = [](bool design, const std::string& jobNo, bool isMail, bool firstPrint,
                                                   const std::string& invoiceNo, const std::string& caller,
                                                   bool fixedPrice, bool preview) {
    TfrmInvoicePrint::PrintInvoice(design, jobNo, isMail, preview, fixedPrice, caller, invoiceNo, firstPrint);
  };
}

}  // namespace receivables
