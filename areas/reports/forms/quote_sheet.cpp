/*
 * Prints, previews, designs or e-mails a job as a quotation or an order acknowledgement. One base
 * class serves both documents: its constructor sets up the queries, registers the event handlers
 * and builds a formal report and two letters in code, which a template may replace. Print opens
 * the job's data, settles template and style, picks the report and sends it to the designer, the
 * screen or an e-mail file. While the report runs, its events come back to the class to compute
 * totals, hide prices and finally advance the job's status. The arguments kept in args_ steer
 * those handlers, so they are set before anything else.
 */
#include "areas/reports/forms/quote_sheet.h"

#include <filesystem>

#include "areas/reports/forms/job_sheet.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/jobs/job_lines.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/master_data_readers.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/settings/rep_bldr_deci_format.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/user_names_sql.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_helpers.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/reports/report_services.h"
#include "core/ui/screens/folder_names.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/report/preview.h"

namespace fs = std::filesystem;

namespace reports {

namespace {

using coreui::layout::Field;
using coreui::layout::kMoneyFormat;
using coreui::layout::Label;
using coreui::layout::Put;

// The variable starts without a value; the page-start handlers set it by name through SetVar. It
// is returned by reference so that a caller can hide it or bind an event in the same statement.
rpt::TppVariable& Money(rpt::TppBand& band, const std::string& name, int left, int top) {
  auto& v = Put<rpt::TppVariable>(band, name, left, top, 30);
  v.DataType = static_cast<int>(rpt::TppDataType::dtDouble);
  v.DisplayFormat = kMoneyFormat;
  v.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  return v;
}

// A template may lack the component or use its name for another class. The cast then gives null
// and the value is dropped without an error.
void SetVar(rpt::TppReport& r, const std::string& name, const base::Variant& value) {
  if (auto* v = dynamic_cast<rpt::TppVariable*>(r.FindComponent(name))) v->SetValue(value);
}

// Does nothing when the layout has no component of that name, so one list of names can serve the
// built-in designs and the templates alike.
void ShowPart(rpt::TppReport& r, const std::string& name, bool visible) {
  if (rpt::TppComponent* c = r.FindComponent(name)) coreui::SafeReportComponentShowOrHide(c, visible);
}

// The price captions and fields of every layout, hidden in fixed-price mode.
const char* const kPriceComponents[] = {"ppLabel195", "ppLabel196", "ppDBText47", "ppDBText48", "ppLabel36",
                                        "ppLabel335", "ppLabel157", "ppDBText282", "ppDBText135", "ppVariable55",
                                        "ppVariable56", "ppShape10", "ppShape11"};

// Totals block of the formal report: shown on the last page only.
const char* const kFormalTotals[] = {"ppLblSubtotal", "ppLblTotal", "ppLblTotals", "ppTaxName", "ppLineTotals",
                                     "ppShapeTotals", "ppSubTotal", "ppTax", "ppVariable2"};
// Their foreign-currency twins keep the visibility a layout gives them, except where the block is hidden.
const char* const kFormalTotalTwins[] = {"ppSubTotalFX", "ppTaxFX", "ppTotalFX"};

}  // namespace

// The order matters: pipelines and memory tables first, then the SQL, then the report names, from
// which the handler names are made, and last the layouts that bind those names. No data of a job
// is read here; that waits for OpenJob.
TfrmQuoteAckBase::TfrmQuoteAckBase(TKind kind, ui::TComponent* owner) : ui::TForm(owner), kind_(kind) {
  Formatting = new coreui::TRTMFormattingObj(this);
  ppBDEJobHeader.CurrentRecordOnly = true;
  // The links tie each detail pipeline to its master by key: lines and customer to the job, and
  // part numbers, texts and memory tables to the current line.
  ppBDEqryjobdetQu.MasterDataPipeline = &ppBDEJobHeader;
  ppBDEqryjobdetQu.MasterFieldLinks = {{"JOBNO", "JOBNO"}};
  ppBDECustomer.MasterDataPipeline = &ppBDEJobHeader;
  ppBDECustomer.MasterFieldLinks = {{"CUSTNAME", "CUSTNAME"}};
  ppCustPartXref.MasterDataPipeline = &ppBDEqryjobdetQu;
  ppCustPartXref.MasterFieldLinks = {{"JOBDETNO", "JOBDETNO"}};
  ppString.MasterDataPipeline = &ppBDEqryjobdetQu;
  ppString.MasterFieldLinks = {{"JOBDETNO", "UNIQU_"}};
  for (rpt::TppDBPipeline* p : {&ppBDEItemFields, &ppBDERefCode}) {
    p->MasterDataPipeline = &ppBDEqryjobdetQu;
    p->MasterFieldLinks = {{"JOBDETNO", "LINKJOBDETNO"}};
  }
  // The order of these fields is a rule: six texts, six dates, then the link. FillMemoryTables
  // copies twelve values by position, from a select that names its columns in the same order.
  ItemFields.FieldDefs.Clear();
  for (int i = 1; i <= 6; ++i) ItemFields.FieldDefs.Add("ADFIELD" + std::to_string(i), db::TFieldType::ftString, 50);
  for (int i = 1; i <= 6; ++i) ItemFields.FieldDefs.Add("ADDATE" + std::to_string(i), db::TFieldType::ftDateTime);
  ItemFields.FieldDefs.Add("LINKJOBDETNO", db::TFieldType::ftFloat);
  ItemFields.CreateDataSet();
  XReferenceCode.FieldDefs.Clear();
  XReferenceCode.FieldDefs.Add("REFERENCE", db::TFieldType::ftString, 30);
  XReferenceCode.FieldDefs.Add("DESCRIPT", db::TFieldType::ftString, 60);
  XReferenceCode.FieldDefs.Add("QTY", db::TFieldType::ftFloat);
  XReferenceCode.FieldDefs.Add("UNIT", db::TFieldType::ftString, 10);
  XReferenceCode.FieldDefs.Add("LINKJOBDETNO", db::TFieldType::ftFloat);
  XReferenceCode.CreateDataSet();

  // One row per job with everything a layout may bind. The trading names are subselects and the
  // user and currency parts are left joins, so a job with no match there still returns its row,
  // with nulls in those columns.
  std::string header =
      "select J.JOBNO, J.JOBNAME, J.CUSTNAME, J.JOBNOTES, J.CUSTADD1, J.CUSTADD2, J.CUSTADD3, J.CONTACT, J.CUSTFAX,\n"
      "  J.CUSTPHO, J.CRETDATE, J.NEEDDATE, J.ENDDATE, J.INVDATE, J.JOBSTATS, J.JOBTYPE, J.STARDATE, J.STARTIME,\n"
      "  J.ENDTIME, J.UFIELD1, J.UFIELD2, J.UFIELD3, J.UFIELD4, J.UFIELD5, J.UFIELD6, J.UFIELD7, J.PROJNO, J.EMAIL,\n"
      "  J.MOBILE, J.QUOTEOUT, J.BODY1, J.BODY2, J.BODY3, J.TAXACTC, J.ASSETID, J.EVENTID, J.FIXED, J.FIXEDPRICE,\n"
      "  J.FIXEDDISC, J.FIXEDNET, J.CONTRACT, J.STATUSID, J.ISMAIL, J.STIMESTP, J.ETIMESTP, J.RESID, J.CUSTACODE,\n"
      "  J.CUSTSTATE, J.COMPGRP, J.ADFIELD1, J.ADFIELD2, J.ADFIELD3, J.ADFIELD4, J.ADFIELD5, J.ADFIELD6,\n"
      "  J.DELADD1, J.DELADD2, J.DELADD3, J.DELACODE, J.DELSTATE, J.CUSTDELNAME, J.PLANNERDATE, J.PLANNERFIXED,\n"
      "  J.CUSTADD4, J.DELADD4, J.PONUMBER, J.ADDATE1, J.ADDATE2, J.ADDATE3, J.ADDATE4, J.ADDATE5, J.ADDATE6,\n"
      "  J.DISCCODE, J.PRICECODE, J.DELNAME, J.SCUSTNAME, J.SCUSTADD1, J.SCUSTADD2, J.SCUSTADD3, J.SCUSTADD4,\n"
      "  J.SCUSTACODE, J.SCUSTSTATE,\n"
      "  (select C.TRADINGNAME from CUST C where C.CUSTNAME = J.CUSTNAME) BILLTO_TRADINGNAME,\n"
      "  (select C.TRADINGNAME from CUST C where C.CUSTNAME = J.SCUSTNAME) SOLDTO_TRADINGNAME,\n  " +
      std::string(core::kPrintedUserNameColumns) +
      ",\n  FX.CURCODE, FX.CURCODE_DESCRIPTION, FX.CURCODE_CC_DESCRIPTION, FX.CURRATE, FX.CURRATE_INVERSE,\n"
      // Counter sales keep no type or status on the job here; templates binding them get nulls.
      "  cast(null as varchar(20)) COUNTERTYPE, cast(null as varchar(20)) COUNTERSTATUS,\n"
      "  J.CUSTDISC, J.SHIPMETHOD, J.TRAVELDIST, J.MAPREFID, J.SHIPNOTES, J.PRIORITYNO, J.SHEDULEFIXED,\n"
      "  J.SHEDULEBOOKED, J.SHEDULEHOLD, J.EARLYSTART, J.BOOKINGSCLOSED, J.TERMSDESC, J.DAYS, J.EOM, J.SOCONTACT,\n"
      "  J.JOBS_QUOTE_DATE";
  // The acknowledgement's formal layout binds JOBS_SALES_ORDER_DATE as its document date, so its
  // header query has to return it.
  if (kind == TKind::Acknowledgement) header += ", J.JOBS_SALES_ORDER_DATE, J.JOBS_QUOTE_CONVERT_DATE";
  header +=
      "\nfrom JOBS J\n"
      "left join UNAMES U on U.UNAM_UNIQNO = J.JOBS_UNAMESID\n"
      "left join SP_FX_FORMS_FXINFO(J.FCURRENCY, J.CURRATE) FX on 1 = 1\n"
      "where J.JOBNO = :JOBNO";
  qryJobs.SQL = header;
  qryCustomers.SQL = "select * from cust where custname = :custname";
  QrySetupforReports.SQL = "select * from setup";
  qryStage.SQL = "select * from STAGE where JOBNO = :JOBNO order by STAGE";
  qryItem.SQL = "select * from ITEM where ITEMCODE = :REFID";
  qryJobPrintTxt.SQL = "Select * From JobPrintTxt\nWhere jobno = :jobno\nand jobdetno = :jobdetno";
  qryPOCHARTEMPSTRING.SQL = "select * from POCHARTEMP where PONUM = :PONUM";

  core::LoadDecimalSettings();
  // The home currency record is kept for FormattingHook, which needs its decimals and symbol
  // beside those of the job's currency.
  home_ = core::TFXUtils::GetCurrencyRecByCode(core::TFXUtils::GetDefaultCurrencyCode());

  // BuildFormal and BuildLetter make event names such as ppQuoteBeforePrint from the report's
  // name, and RegisterHandlers registers the same texts. The names must be set before the layouts
  // are built, and a changed name has to change in both places.
  ppFormal.Name = kind == TKind::Quote ? "ppQuote" : "ppAcknowledgment";
  ppQuoteLetter.Name = "ppQuoteLetter";
  ppQuoteLetterDetail.Name = "ppQuoteLetterDetail";
  ImageSubReport.Name = "ImageSubReport";
  for (rpt::TppReport* r : {&ppFormal, &ppQuoteLetter, &ppQuoteLetterDetail, &ImageSubReport}) {
    r->PassSetting = 1;  // two passes: "Page n of m" and the last page's totals
    r->PrintSetup.PaperName = "Letter";
    RegisterHandlers(*r);
  }
  BuildFormal();
  BuildLetter(ppQuoteLetter, false);
  BuildLetter(ppQuoteLetterDetail, true);
  ImageSubReport.DetailBand().mmHeight = 30000;
  Put<rpt::TppImage>(ImageSubReport.DetailBand(), "ppImage1", 0, 0, 60).SetEventName("OnPrint", "ppImage1Print");
  // Bound directly in code as well as by name in RegisterHandlers, so the built-in layouts get the
  // call without naming a handler.
  ppBDEqryjobdetQu.OnTraverseRecord = [this](rpt::TppDBPipeline&) { LineTraversal(); };
  // A default that Print and Email replace. The line and option handlers look for their components
  // in this report.
  CurrentReport = &ppFormal;
}

TfrmQuoteAckBase::~TfrmQuoteAckBase() = default;

TfrmQuoteSheet::TfrmQuoteSheet(ui::TComponent* owner) : TfrmQuoteAckBase(TKind::Quote, owner) {
  SetName("frmQuoteSheet");
}

TfrmAck::TfrmAck(ui::TComponent* owner) : TfrmQuoteAckBase(TKind::Acknowledgement, owner) { SetName("frmAck"); }

// The word follows the mode, not the class: the quote form run with a mode other than "Quote"
// prints an order.
std::string TfrmQuoteAckBase::Word() const { return args_.Mode == "Quote" ? "Quotation" : "Order"; }

// Style 3 is the formal report without totals. It counts for the quote form in every mode, but for
// the acknowledgement only in mode "Quote".
bool TfrmQuoteAckBase::TotalsHiddenForStyle() const {
  return args_.Style == 3 && (IsQuote() || args_.Mode == "Quote");
}

// Layouts name their handlers as text, so each report gets the full set of names, including those
// the built-in design does not bind but a template may. The pipelines are added for the same
// reason. The lambdas keep this, so the reports must not run after the form is gone.
void TfrmQuoteAckBase::RegisterHandlers(rpt::TppReport& r) {
  for (rpt::TppDBPipeline* p : {&ppBDEJobHeader, &ppBDEqryjobdetQu, &ppBDEqryjobdetail, &ppBDECustomer, &ppBDESetup,
                                &ppBDEStage, &ppBDEItem, &ppCustPartXref, &ppBDEJobPrintTxt, &ppString,
                                &ppBDEItemFields, &ppBDERefCode})
    r.AddPipeline(p);
  auto notify = [&r](const std::string& name, std::function<void(rpt::TppPersistent&)> fn) {
    r.Handlers.Register(name, rpt::TppNotifyEvent(std::move(fn)));
  };
  // The formal handlers carry the name of the kind's formal report. The letters bind the
  // AfterPrint of this set too, and therefore it is registered with them as well.
  const std::string formal = IsQuote() ? "ppQuote" : "ppAcknowledgment";
  notify(formal + "BeforePrint", [this](rpt::TppPersistent&) { FormalBeforePrint(); });
  notify(formal + "StartPage", [this](rpt::TppPersistent&) { FormalStartPage(); });
  notify(formal + "AfterPrint", [this](rpt::TppPersistent&) { AfterPrint(); });
  notify(formal + "PreviewFormCreate", [this](rpt::TppPersistent&) {
    if (CurrentReport && CurrentReport->Preview()) CurrentReport->Preview()->WindowState = rpt::TppWindowState::wsMaximized;
  });
  notify("ppQuoteLetterBeforePrint", [this](rpt::TppPersistent&) { LetterBeforePrint(ppQuoteLetter); });
  notify("ppQuoteLetterDetailBeforePrint", [this](rpt::TppPersistent&) { LetterBeforePrint(ppQuoteLetterDetail); });
  notify("ppQuoteLetterStartPage", [this](rpt::TppPersistent&) { LetterStartPage(ppQuoteLetter); });
  notify("ppQuoteLetterDetailStartPage", [this](rpt::TppPersistent&) { LetterStartPage(ppQuoteLetterDetail); });
  notify("ppBDEqryjobdetQuTraversal", [this](rpt::TppPersistent&) { LineTraversal(); });
  notify("ppJobPrintTxtDetailBandBeforePrint", [this](rpt::TppPersistent&) { ppJobPrintTxtDetailBandBeforePrint(); });
  notify("ppImage1Print", [this](rpt::TppPersistent& s) { ppImage1Print(s); });
  // The price columns follow the fixed-price mode; the acknowledgement's extended price stays unless a template
  // binds its handler.
  std::vector<std::string> prices = {"ppLabel195Print", "ppLabel196Print", "ppVariable55Print", "ppVariable56Print",
                                     "ppLabel36Print",  "ppLabel335Print", "ppLabel157Print",   "ppDBText47Print",
                                     "ppDBText282Print", "ppDBText135Print"};
  prices.push_back(IsQuote() ? "ppDBText48Print" : "ppFXExtPricePrint");
  for (const std::string& name : prices)
    notify(name, [this](rpt::TppPersistent& s) {
      // The sender is the component about to print, so one handler serves all the price names,
      // whichever of them a template has.
      if (auto* c = dynamic_cast<rpt::TppComponent*>(&s)) coreui::SafeReportComponentShowOrHide(c, !args_.FixedPrice);
    });
  auto company = [](rpt::TppVariable&, base::Variant& value) { value = shell::TLoginUtils::GetCompany(); };
  for (const char* name : {"ppVariable19Calc", "ppVariable27Calc", "ppVariable31Calc"})
    r.Handlers.Register(name, rpt::TppCalcEvent(company));
  // Reads Subtotal and Tax as they stand when the variable is calculated, so ComputeTotals has to
  // have run for the page.
  auto total = [this](rpt::TppVariable&, base::Variant& value) { value = Subtotal + Tax; };
  for (const char* name : {"ppVariable2Calc", "ppVariable28Calc", "ppVariable32Calc"})
    r.Handlers.Register(name, rpt::TppCalcEvent(total));
  // Handlers templates may name that do nothing.
  for (const char* name : {"ppVariable5Print", "ppVariable6Print", "ppVariable2Print", "ppVariable28Print",
                           "ppVariable32Print", "ppLabel42Print"})
    notify(name, [](rpt::TppPersistent&) {});
}

// Lays out the formal design: a header with addresses and column captions, one subreport for the
// lines, and a footer with the totals. The component names are a contract, because the page
// handlers find parts by name and skip those they do not find.
void TfrmQuoteAckBase::BuildFormal() {
  rpt::TppReport& r = ppFormal;
  const std::string name = r.Name;
  r.SetDataPipeline(&ppBDEJobHeader);
  r.SetEventName("BeforePrint", name + "BeforePrint");
  r.SetEventName("OnStartPage", name + "StartPage");
  r.SetEventName("AfterPrint", name + "AfterPrint");
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 96000;
  Label(h, "ppLblTitle", "Quotation", 120, 0, 75);
  Label(h, "ppLblNumber", "Quotation Number:", 120, 12, 40);
  Field(h, "ppJOBNO", ppBDEJobHeader, "JOBNO", 162, 12, 35);
  Label(h, "ppLblDate", "Quotation Date:", 120, 17, 40);
  // An acknowledgement shows the sales order date, a quotation the quote date. The matching
  // caption is written later by FormalBeforePrint.
  Field(h, "ppDocDate", ppBDEJobHeader, IsQuote() ? "JOBS_QUOTE_DATE" : "JOBS_SALES_ORDER_DATE", 162, 17, 35)
      .DisplayFormat = base::ShortDateMask();
  Label(h, "ppLblPage", "Page:", 120, 22, 40);
  auto& page = Put<rpt::TppSystemVariable>(h, "ppPageNo", 162, 22, 35);
  page.VarType = static_cast<int>(rpt::TppVarType::vtPageSet);
  auto& company = Put<rpt::TppVariable>(h, "ppVariable19", 0, 0, 110);
  company.SetEventName("OnCalc", "ppVariable19Calc");
  company.CalcType = static_cast<int>(rpt::TppCalcType::veReportStart);
  // The six address lines stand at 6, 10, 14, 18, 22 and 26, which leaves the tax number at 31
  // free. The customer and delivery blocks run from 43 to 63 in the same way, above the row at 68.
  // Another line in a list would run into what follows.
  int top = 6;
  for (const char* f : {"ADDR1", "ADDR2", "ADDR3", "ADDR4", "ADDSTATE", "ADDCODE"}) {
    Field(h, std::string("ppSetup") + f, ppBDESetup, f, 0, top, 110);
    top += 4;
  }
  Put<rpt::TppVariable>(h, "ppTaxNoCaption", 0, 31, 40);
  Field(h, "ppTAXNO", ppBDESetup, "TAXNO", 42, 31, 60);
  Label(h, "ppLblBill", "B I L L", 0, 38, 20);
  Field(h, "ppTRADINGNAME", ppBDECustomer, "TRADINGNAME", 22, 38, 80);
  top = 43;
  for (const char* f : {"CUSTADD1", "CUSTADD2", "CUSTADD3", "CUSTADD4", "CUSTSTATE", "CUSTACODE"}) {
    Field(h, std::string("pp") + f, ppBDEJobHeader, f, 22, top, 80);
    top += 4;
  }
  Label(h, "ppLblShip", "S H I P", 105, 38, 20);
  Field(h, "ppShipName", ppBDEJobHeader, IsQuote() ? "CUSTDELNAME" : "DELNAME", 127, 38, 70);
  top = 43;
  for (const char* f : {"DELADD1", "DELADD2", "DELADD3", "DELADD4", "DELSTATE", "DELACODE"}) {
    Field(h, std::string("pp") + f, ppBDEJobHeader, f, 127, top, 70);
    top += 4;
  }
  Label(h, "ppLblAttn", "Attn:", 0, 68, 20);
  Field(h, "ppAttn", ppBDEJobHeader, IsQuote() ? "CONTACT" : "SOCONTACT", 22, 68, 80);
  Label(h, "ppLblTerms", "Terms:", 105, 68, 20);
  Field(h, "ppTERMSDESC", ppBDEJobHeader, "TERMSDESC", 127, 68, 70);
  Label(h, "ppLblVia", "Ship Via:", 0, 74, 20);
  Field(h, "ppSHIPMETHOD", ppBDEJobHeader, "SHIPMETHOD", 22, 74, 60);
  Label(h, "ppLblPO", "YOUR ORDER NO.", 85, 74, 35);
  Field(h, "ppPONUMBER", ppBDEJobHeader, "PONUMBER", 122, 74, 40);
  Label(h, "ppLblDescription", "DESCRIPTION", 0, 79, 30);
  Field(h, "ppJOBNAME", ppBDEJobHeader, "JOBNAME", 32, 79, 160);
  Label(h, "ppLblItem", "Item ID/Description", 0, 90, 60);
  Label(h, "ppLblQty", "Order Qty", 110, 90, 20);
  Label(h, "ppLblUM", "UM", 132, 90, 12);
  Label(h, "ppLabel195", "Price", 146, 90, 22).SetEventName("OnPrint", "ppLabel195Print");
  Label(h, "ppLabel196", "Amount", 170, 90, 25).SetEventName("OnPrint", "ppLabel196Print");

  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 20000;
  // The lines are a subreport because the main report runs on the job, which has a single record.
  // The child report has its own pipeline, linked to that job.
  auto& lineSub = Put<rpt::TppSubReport>(d, "ppSubReportLines", 0, 0, 195);
  rpt::TppChildReport& lines = lineSub.ChildReport();
  lines.SetDataPipeline(&ppBDEqryjobdetQu);
  rpt::TppBand& ld = lines.DetailBand();
  ld.mmHeight = 10000;
  Field(ld, "ppDESCRIPT", ppBDEqryjobdetQu, "DESCRIPT", 0, 0, 108);
  Field(ld, "ppQTY", ppBDEqryjobdetQu, "QTY", 110, 0, 20);
  Field(ld, "ppUNIT", ppBDEqryjobdetQu, "UNIT", 132, 0, 12);
  auto& unitPrice = Field(ld, "ppDBText47", ppBDEqryjobdetQu, "FXUNITPRCE", 146, 0, 22);
  unitPrice.DisplayFormat = kMoneyFormat;
  unitPrice.SetEventName("OnPrint", "ppDBText47Print");
  // The acknowledgement's component has a name of its own, which is missing from the names
  // ShowPriceColumns hides, and it binds no print event. So its amount column still prints in
  // fixed-price mode.
  auto& extPrice = Field(ld, IsQuote() ? "ppDBText48" : "ppFXExtPrice", ppBDEqryjobdetQu, "FXEXTPRICE", 170, 0, 25);
  extPrice.DisplayFormat = kMoneyFormat;
  if (IsQuote()) extPrice.SetEventName("OnPrint", "ppDBText48Print");
  Field(ld, "ppREFID", ppBDEqryjobdetQu, "REFID", 0, 5, 60);
  Field(ld, "ppNOTES", ppBDEqryjobdetQu, "NOTES", 62, 5, 130);
  lines.SummaryBand().mmHeight = 0;
  // Print options and the customer's part numbers under each line.
  ld.mmHeight = 20000;
  auto& optSub = Put<rpt::TppSubReport>(ld, "ppSubReportPrintTxt", 10, 10, 185);
  rpt::TppChildReport& opts = optSub.ChildReport();
  opts.SetDataPipeline(&ppBDEJobPrintTxt);
  // The option band and the parts in it are looked up by name in LineTraversal and
  // ppJobPrintTxtDetailBandBeforePrint, which decide for each line what is shown.
  opts.DetailBand().Name = "ppJobPrintTxtDetailBand";
  opts.DetailBand().SetEventName("BeforePrint", "ppJobPrintTxtDetailBandBeforePrint");
  opts.DetailBand().mmHeight = 5000;
  Field(opts.DetailBand(), "ppGROUPTEX", ppBDEJobPrintTxt, "GROUPTEX", 0, 0, 40);
  Label(opts.DetailBand(), "ppLblOptions", "Options", 42, 0, 20);
  Field(opts.DetailBand(), "ppOPTIONTXT", ppBDEJobPrintTxt, "OPTIONTXT", 64, 0, 80);
  Label(opts.DetailBand(), "ppLblOptPrice", "Unit Price", 146, 0, 20);
  Field(opts.DetailBand(), "ppPRICES", ppBDEJobPrintTxt, "PRICES", 166, 0, 19).DisplayFormat = "$#,##0.00";
  auto& xrefSub = Put<rpt::TppSubReport>(ld, "ppSubReportXref", 10, 15, 185);
  rpt::TppChildReport& xref = xrefSub.ChildReport();
  xref.SetDataPipeline(&ppCustPartXref);
  xref.DetailBand().mmHeight = 5000;
  Label(xref.DetailBand(), "ppLblCustPart", "Cust Part No:", 0, 0, 30);
  Field(xref.DetailBand(), "ppREFCODE", ppCustPartXref, "REFCODE", 32, 0, 60);
  Field(xref.DetailBand(), "ppCUST_QTY", ppCustPartXref, "CUST_QTY", 110, 0, 20);

  // The job notes print on the first page only.
  Label(h, "ppLblNotes", "Notes: ", 0, 84, 20).Visible = false;
  // Shares the row at 84 with its caption, which starts hidden. FormalStartPage shows the caption
  // only when the notes have text and are themselves visible.
  Field(h, "ppJobNotes", ppBDEJobHeader, "JOBNOTES", 22, 84, 170);

  rpt::TppBand& f = r.FooterBand();
  f.mmHeight = 36000;
  Put<rpt::TppShape>(f, "ppShapeTotals", 118, 0, 79).mmHeight = 24000;
  Label(f, "ppLblTotals", "Totals", 120, 1, 30);
  Put<rpt::TppLine>(f, "ppLineTotals", 120, 5, 75).mmHeight = 300;
  Label(f, "ppLblSubtotal", "Subtotal:", 120, 6, 30);
  Money(f, "ppSubTotal", 150, 6);
  // The foreign-currency twins start hidden. FormalStartPage remembers this first state and does
  // not show a twin that its layout hides, while a template can make them visible.
  Money(f, "ppSubTotalFX", 165, 6).Visible = false;
  Put<rpt::TppVariable>(f, "ppTaxName", 120, 11, 30);
  Money(f, "ppTax", 150, 11);
  Money(f, "ppTaxFX", 165, 11).Visible = false;
  Label(f, "ppLblTotal", "Total:", 120, 16, 30);
  Money(f, "ppVariable2", 150, 16).SetEventName("OnCalc", "ppVariable2Calc");
  Money(f, "ppTotalFX", 165, 16).Visible = false;
  // These four parts are shown only for a fixed price with a discount above 0; ShowPriceColumns
  // decides that on every page.
  Label(f, "ppLblFixedPrice", "Fixed Price:", 0, 6, 30);
  Field(f, "ppFIXEDPRICE", ppBDEJobHeader, "FIXEDPRICE", 32, 6, 30).DisplayFormat = kMoneyFormat;
  Label(f, "ppLblDiscount", "Discount:", 0, 11, 30);
  Field(f, "ppFIXEDDISC", ppBDEJobHeader, "FIXEDDISC", 32, 11, 30).DisplayFormat = "0 %";
}

// Builds both letters, one with a table of lines and one with text and totals only. Company and
// total use different variable names in each, 31 and 32 with lines, 27 and 28 without, and
// LetterStartPage and FormattingHook choose by the same rule.
void TfrmQuoteAckBase::BuildLetter(rpt::TppReport& r, bool withLines) {
  const std::string total = withLines ? "ppVariable32" : "ppVariable28";
  const std::string company = withLines ? "ppVariable31" : "ppVariable27";
  r.SetDataPipeline(&ppBDEJobHeader);
  r.SetEventName("BeforePrint", r.Name + "BeforePrint");
  r.SetEventName("OnStartPage", r.Name + "StartPage");
  r.SetEventName("AfterPrint", std::string(IsQuote() ? "ppQuote" : "ppAcknowledgment") + "AfterPrint");
  // The job group carries the letter: its header holds the address and BODY1, its footer BODY2,
  // the totals and BODY3. The closing text thus follows the lines, however many there are.
  rpt::TppGroup& g = r.AddGroup("ppGroupJob", "JOBNO");
  rpt::TppBand& h = g.HeaderBand();
  h.mmHeight = 80000;
  auto& co = Put<rpt::TppVariable>(h, company, 0, 0, 110);
  co.SetEventName("OnCalc", company + "Calc");
  co.CalcType = static_cast<int>(rpt::TppCalcType::veReportStart);
  Label(h, "ppLblLetterNo", "Quote No :", 120, 0, 25);
  Field(h, "ppLetterJOBNO", ppBDEJobHeader, "JOBNO", 146, 0, 40);
  Field(h, "ppLetterJOBNAME", ppBDEJobHeader, "JOBNAME", 120, 5, 75);
  Label(h, "ppLblLetterDate", "Quotation Date:", 120, 10, 30);
  Field(h, "ppLetterDate", ppBDEJobHeader, IsQuote() ? "JOBS_QUOTE_DATE" : "CRETDATE", 152, 10, 40).DisplayFormat =
      base::ShortDateMask();
  Field(h, "ppLetterTrading", ppBDECustomer, "TRADINGNAME", 0, 20, 100);
  Field(h, "ppLetterAdd1", ppBDEJobHeader, "CUSTADD1", 0, 25, 100);
  Field(h, "ppLetterAdd2", ppBDEJobHeader, "CUSTADD2", 0, 30, 100);
  Field(h, "ppLetterPhone", ppBDEJobHeader, "CUSTPHO", 120, 20, 70);
  Field(h, "ppLetterFax", ppBDEJobHeader, "CUSTFAX", 120, 25, 70);
  Label(h, "ppLblDear", "Dear ", 0, 45, 12);
  Field(h, "ppLetterContact", ppBDEJobHeader, IsQuote() ? "CONTACT" : "SOCONTACT", 12, 45, 100);
  Field(h, "ppBODY1", ppBDEJobHeader, "BODY1", 0, 55, 190);
  if (withLines) {
    Label(h, "ppLblLQty", "Qty", 0, 74, 15);
    Label(h, "ppLblLUM", "UM", 17, 74, 12);
    Label(h, "ppLblLDesc", "Description", 31, 74, 70);
    Label(h, "ppLblLItem", "Item ID", 103, 74, 40);
    Label(h, "ppLabel335", "Unit Price", 145, 74, 22).SetEventName("OnPrint", "ppLabel335Print");
    Label(h, "ppLabel157", "Amount", 170, 74, 25).SetEventName("OnPrint", "ppLabel157Print");
    rpt::TppBand& d = r.DetailBand();
    d.mmHeight = 10000;
    auto& sub = Put<rpt::TppSubReport>(d, "ppSubReportLetterLines", 0, 0, 195);
    rpt::TppChildReport& lines = sub.ChildReport();
    lines.SetDataPipeline(&ppBDEqryjobdetQu);
    rpt::TppBand& ld = lines.DetailBand();
    ld.mmHeight = 10000;
    Field(ld, "ppLQTY", ppBDEqryjobdetQu, "QTY", 0, 0, 15);
    Field(ld, "ppLUNIT", ppBDEqryjobdetQu, "UNIT", 17, 0, 12);
    Field(ld, "ppLDESCRIPT", ppBDEqryjobdetQu, "DESCRIPT", 31, 0, 70);
    Field(ld, "ppLREFID", ppBDEqryjobdetQu, "REFID", 103, 0, 40);
    // The quote form prints the line's prices in the job's currency, the other form the plain
    // price columns. FormattingHook formats FXUNITPRCE and FXEXTPRICE by field name, so that money
    // format reaches the first pair.
    auto& unit = Field(ld, "ppDBText282", ppBDEqryjobdetQu, IsQuote() ? "FXUNITPRCE" : "UNITPRCE", 145, 0, 22);
    unit.DisplayFormat = kMoneyFormat;
    unit.SetEventName("OnPrint", "ppDBText282Print");
    auto& amount = Field(ld, "ppDBText135", ppBDEqryjobdetQu, IsQuote() ? "FXEXTPRICE" : "EXTPRICE", 170, 0, 25);
    amount.DisplayFormat = kMoneyFormat;
    amount.SetEventName("OnPrint", "ppDBText135Print");
    Field(ld, "ppLNOTES", ppBDEqryjobdetQu, "NOTES", 31, 5, 160);
  } else {
    r.DetailBand().mmHeight = 0;
  }
  rpt::TppBand& gf = g.FooterBand();
  gf.mmHeight = 50000;
  Field(gf, "ppBODY2", ppBDEJobHeader, "BODY2", 0, 0, 190);
  Label(gf, "ppLblLetterSubtotal", "Subtotal", 120, 12, 30);
  Money(gf, "ppSubTotal", 150, 12);
  Put<rpt::TppVariable>(gf, "ppTaxName", 120, 17, 30);
  Money(gf, "ppTax", 150, 17);
  Put<rpt::TppVariable>(gf, "ppInclTaxName", 120, 22, 30);
  Money(gf, total, 150, 22).SetEventName("OnCalc", total + "Calc");
  Field(gf, "ppBODY3", ppBDEJobHeader, "BODY3", 0, 30, 190);
}

// The line query of the printed document. Missing prices and quantities count as 0 in the discount
// columns: an old price of 12.50, a unit price of 10 and a quantity of 3 give 2.50 per unit and
// 7.50 for the line. The SQL text depends on a setup switch, so it is built at each opening.
std::string TfrmQuoteAckBase::LineSql() const {
  std::string sql =
      "select jobdetl.*, \n"
      "(coalesce(jobdetl.oldprice,0) - coalesce(jobdetl.unitprce,0)) \n"
      "  as DISCOUNTAMT_PERUNIT, \n"
      "(select d_result from round_num( \n"
      "  ((coalesce(jobdetl.oldprice,0) - coalesce(jobdetl.unitprce,0)) \n"
      "  * coalesce(jobdetl.qty,0)),2)) \n"
      " as DISCOUNTAMT_LINETOTAL, \n" +
      std::string(IsQuote() ? " jobs.custname, \n" : " jobs.custname,\n") +
      "(select d_result from round_num(jobdetl.extprice + jobdetl.tax, 2)) as linetotalwtax,\n"
      "(select d_result from round_num(jobdetl.fxextprice + jobdetl.fxtax, 2)) as fxlinetotalwtax\n"
      "from jobdetl, jobs \n"
      "where jobdetl.jobno = :JOBNO \n"
      "and jobs.jobno = jobdetl.jobno \n";
  // With PRINTZO off, lines priced at zero are left out. A null price drops out too, as a
  // comparison with null is not true in SQL.
  if (!core::GetSetupBoolean("PRINTZO")) sql += "and jobdetl.extprice<>0\n";
  return sql + " order by jobdetl.stageid, jobdetl.sortno, jobdetl.jobdetno";
}

// Loads all data of one job. The job row comes first because the customer and the currency are
// taken from it, and the line queries come before the memory tables and print options that depend
// on them. Closing the queries first lets the same form load another job.
void TfrmQuoteAckBase::OpenJob(const std::string& jobNo) {
  for (db::TQuery* q : {&QrySetupforReports, &qryJobs, &qryJobDet, &qryCustomers, &qryJobdetlQuote, &qryStage,
                        &QryJOBDetails, &qryJobPrintTxt, &qryPOCHARTEMPSTRING, &qryXITEMCODES})
    q->Close();
  QrySetupforReports.Open();
  qryJobs.ParamByName("JOBNO").SetAsString(jobNo);
  qryJobs.Open();
  curCode_ = qryJobs.FieldByName("CURCODE").AsString();
  const bool dropZero = !core::GetSetupBoolean("PRINTZO");
  // The same zero-price rule and sort order as LineSql, so both line queries list the same rows in
  // the same sequence.
  qryJobDet.SQL = std::string("select * from jobdetl\nwhere jobno = :JOBNO\n") + (dropZero ? "and extprice<>0\n" : "") +
                  " order by stageid, sortno,jobdetno";
  qryJobDet.ParamByName("JOBNO").SetAsString(jobNo);
  qryJobDet.Open();
  qryCustomers.ParamByName("custname").SetAsString(qryJobs.FieldByName("CUSTNAME").AsString());
  qryCustomers.Open();
  qryJobdetlQuote.SQL = LineSql();
  qryJobdetlQuote.ParamByName("JOBNO").SetAsString(jobNo);
  qryJobdetlQuote.Open();
  try {
    qryStage.ParamByName("JOBNO").SetAsString(jobNo);
    qryStage.Open();
  } catch (const std::exception&) {
    // Only templates print stages.
  }
  // A second query with the same text, so that FillMemoryTables and ComputeTotals can walk the
  // lines without moving the cursor of qryJobdetlQuote.
  QryJOBDetails.SQL = qryJobdetlQuote.SQL.Text();
  QryJOBDetails.ParamByName("JOBNO").SetAsString(jobNo);
  QryJOBDetails.Open();
  FillMemoryTables();
  // Asked once per job, so that LineTraversal can return at once for jobs without print options.
  hasPrintOptions_ =
      core::RoutineFirstFloat("select count(*) from JOBPRINTTXT where JOBNO = :JOBNO", {{"JOBNO", jobNo}}) > 0;
  qryJobPrintTxt.ParamByName("jobno").SetAsString(jobNo);
  qryJobPrintTxt.ParamByName("jobdetno")
      .SetAsFloat(qryJobdetlQuote.IsEmpty() ? 0 : qryJobdetlQuote.FieldByName("JOBDETNO").AsFloat());
  qryJobPrintTxt.Open();
  // The job number is the key here, although the parameter is called PONUM.
  qryPOCHARTEMPSTRING.ParamByName("PONUM").SetAsString(jobNo);
  qryPOCHARTEMPSTRING.Open();
  // Only the lines printed have their part numbers printed.
  qryXITEMCODES.SQL = std::string(
                          "select X.*, JD.JOBDETNO, coalesce(JD.QTY * X.XQTY, 0) CUST_QTY\n"
                          "from XITEMCODES X\n"
                          "join JOBDETL JD on JD.REFID = X.LINKCODE and JD.JOBNO = :JOBNO\n"
                          "join JOBS J on J.JOBNO = JD.JOBNO and J.CUSTNAME = X.CORSNAME\n"
                          "where X.XTYPE = 'Customer'\n") +
                      (dropZero ? "and JD.EXTPRICE <> 0\n" : "") + "order by JD.JOBDETNO";
  qryXITEMCODES.ParamByName("JOBNO").SetAsString(jobNo);
  qryXITEMCODES.Open();
}

// Rebuilds the item fields and the cross-references for each line, tagged with its JOBDETNO, which
// the pipelines link on. QryJOBDetails must be open, and the loop leaves it past its last row.
// Only Stock and Descriptor lines add anything; for other types refs stays null and the inner loop
// is skipped.
void TfrmQuoteAckBase::FillMemoryTables() {
  ItemFields.EmptyTable();
  XReferenceCode.EmptyTable();
  const std::string customer = qryJobs.IsEmpty() ? "" : qryJobs.FieldByName("CUSTNAME").AsString();
  for (QryJOBDetails.First(); !QryJOBDetails.Eof(); QryJOBDetails.Next()) {
    const std::string type = base::Trim(QryJOBDetails.FieldByName("LINETYPE").AsString());
    const std::string refId = QryJOBDetails.FieldByName("REFID").AsString();
    const double lineNo = QryJOBDetails.FieldByName("JOBDETNO").AsFloat();
    std::unique_ptr<db::TQuery> refs;
    if (base::SameText(type, "Stock")) {
      refs = core::OpenRoutineQuery(
          "select REFCODE, DESCRIPT, UOM, XQTY from XITEMCODES WHERE XTYPE = 'Customer' and LINKCODE = :LINKCODE and "
          "CORSNAME = :CORSNAME",
          {{"LINKCODE", refId}, {"CORSNAME", customer}});
      auto item = core::OpenRoutineQuery(
          "select ADFIELD1, ADFIELD2, ADFIELD3, ADFIELD4, ADFIELD5, ADFIELD6, ADDATE1, ADDATE2, ADDATE3, ADDATE4, "
          "ADDATE5, ADDATE6 from ITEM where ITEMCODE = :REFID",
          {{"REFID", refId}});
      // A stock line whose item no longer exists gets no row, so its extra fields print empty.
      if (!item->Eof()) {
        ItemFields.Append();
        // Copied by position: the select above and the first twelve fields of ItemFields have to
        // keep the same order.
        for (int i = 0; i < 12; ++i) ItemFields.Fields(i).SetValue(item->Fields(i).Value());
        ItemFields.FieldByName("LINKJOBDETNO").SetAsFloat(lineNo);
        ItemFields.Post();
      }
    } else if (base::SameText(type, "Descriptor")) {
      // Descriptor cross-references name no customer.
      refs = core::OpenRoutineQuery(
          "select REFCODE, DESCRIPT, UOM, XQTY from XREFCODES WHERE XTYPE = 'Customer' and LINKCODE = :LINKCODE",
          {{"LINKCODE", refId}});
    }
    for (; refs && !refs->Eof(); refs->Next()) {
      XReferenceCode.Append();
      XReferenceCode.FieldByName("REFERENCE").SetValue(refs->FieldByName("REFCODE").Value());
      XReferenceCode.FieldByName("DESCRIPT").SetValue(refs->FieldByName("DESCRIPT").Value());
      XReferenceCode.FieldByName("UNIT").SetValue(refs->FieldByName("UOM").Value());
      XReferenceCode.FieldByName("QTY").SetValue(refs->FieldByName("XQTY").Value());
      XReferenceCode.FieldByName("LINKJOBDETNO").SetAsFloat(lineNo);
      XReferenceCode.Post();
    }
  }
  ItemFields.First();
  XReferenceCode.First();
}

// The customer's own template wins over the one of the job type. The result may be empty when
// neither names one, and it is passed on like that.
std::string TfrmQuoteAckBase::TemplateName(const std::string& jobNo) const {
  const std::string column = IsQuote() ? "QUOTETEMP" : "ACKTEMP";
  std::string name = base::Trim(core::GetCustomerFieldText(core::GetJobCustomer(jobNo), column));
  if (name.empty()) name = base::Trim(core::GetJobTypeFieldText(jobNo, column));
  return name;
}

// A style of -1 means the one in setup, which is also written to the job so that the job records
// what was printed. Any other style is returned unchanged and nothing is stored.
int TfrmQuoteAckBase::ResolveStyle(const std::string& jobNo, int style) {
  if (style == -1) {
    const base::Variant stored = core::RoutineFirstValue("select quoteout from setup");
    const int setupStyle = stored.IsNull() ? 0 : stored.AsInteger();
    // A setup that itself holds -1 would give no usable style, so setup and job are both put to 0,
    // the formal report. A null in setup counts as 0 without being rewritten.
    if (setupStyle == -1) {
      core::ExecRoutineSql("update setup set quoteout = 0");
      core::ExecRoutineSql("update jobs set quoteout = 0 where jobno = :JOBNO", {{"JOBNO", jobNo}});
      return 0;
    }
    core::ExecRoutineSql("update jobs set quoteout = :STYLE where jobno = :JOBNO",
                         {{"STYLE", setupStyle}, {"JOBNO", jobNo}});
    return setupStyle;
  }
  return style;
}

// An acknowledgement has a single design whatever its style. For a quote, 0 and 3 share the formal
// report and differ in the totals. An unknown style gives null, on which Print ends without
// output.
rpt::TppReport* TfrmQuoteAckBase::ReportOfStyle(int style) {
  if (!IsQuote()) return &ppFormal;
  switch (style) {
    case 0:
    case 3:
      return &ppFormal;
    case 1:
      return &ppQuoteLetter;
    case 2:
      return &ppQuoteLetterDetail;
    default:
      return nullptr;
  }
}

// Runs at every page start, so the sums begin at zero each time instead of growing from page to
// page. The result stays in Subtotal and Tax for the variables and calculation handlers.
void TfrmQuoteAckBase::ComputeTotals() {
  Subtotal = Tax = 0;
  if (args_.FixedPrice && qryJobs.Active() && !qryJobs.IsEmpty()) {
    const double price = qryJobs.FieldByName("FIXEDPRICE").AsFloat();
    const double disc = qryJobs.FieldByName("FIXEDDISC").AsFloat();
    // A fixed price replaces the line sum. A price of 1000 with a discount of 10 gives a subtotal
    // of 900; the tax rate is a plain factor, so 0.1 would make the tax 90.
    Subtotal = (1 - disc / 100) * price;
    Tax = core::GetTaxSettings().GetDefaultSalesTaxRate() * price * (1 - disc / 100);
    return;
  }
  if (!QryJOBDetails.Active()) return;
  for (QryJOBDetails.First(); !QryJOBDetails.Eof(); QryJOBDetails.Next()) {
    // A line without an amount in the job's currency is passed over entirely, its tax included.
    if (QryJOBDetails.FieldByName("FXEXTPRICE").IsNull()) continue;
    Subtotal += QryJOBDetails.FieldByName("FXEXTPRICE").AsFloat();
    Tax += QryJOBDetails.FieldByName("FXTAX").AsFloat();
  }
}

// Applied at each page start, so templates that bind none of the print handlers follow the
// fixed-price mode too.
void TfrmQuoteAckBase::ShowPriceColumns(rpt::TppReport& r) {
  for (const char* name : kPriceComponents) ShowPart(r, name, !args_.FixedPrice);
  if (IsQuote()) ShowPart(r, "ppDBText48", !args_.FixedPrice);
  // The fixed price and its discount are printed only when there is a discount to explain. With a
  // discount of 0 the subtotal already equals the fixed price.
  const bool fixedLines = args_.FixedPrice && qryJobs.Active() && qryJobs.FieldByName("FIXEDDISC").AsFloat() > 0;
  for (const char* name : {"ppLblFixedPrice", "ppFIXEDPRICE", "ppLblDiscount", "ppFIXEDDISC"}) ShowPart(r, name, fixedLines);
}

// The layout's captions say quotation, so they are rewritten for the mode before printing. Title
// size and height are set here as well and override what a template gives that label.
void TfrmQuoteAckBase::FormalBeforePrint() {
  const std::string word = Word();
  if (auto* title = dynamic_cast<rpt::TppLabel*>(ppFormal.FindComponent("ppLblTitle"))) {
    title->Caption = word;
    title->Font.Size = 26;
    title->mmHeight = 11000;
  }
  if (auto* l = dynamic_cast<rpt::TppLabel*>(ppFormal.FindComponent("ppLblNumber"))) l->Caption = word + " Number:";
  if (auto* l = dynamic_cast<rpt::TppLabel*>(ppFormal.FindComponent("ppLblDate"))) l->Caption = word + " Date:";
}

// Fills the footer variables and decides what this page shows. The order counts: the totals are
// computed before they are assigned, and the general price rule runs before the exceptions for
// style 3.
void TfrmQuoteAckBase::FormalStartPage() {
  rpt::TppReport& r = ppFormal;
  ComputeTotals();
  SetVar(r, "ppSubTotal", Subtotal);
  SetVar(r, "ppSubTotalFX", Subtotal);
  SetVar(r, "ppTax", Tax);
  SetVar(r, "ppTaxFX", Tax);
  SetVar(r, "ppVariable2", Subtotal + Tax);
  SetVar(r, "ppTotalFX", Subtotal + Tax);
  const std::string taxName = core::GetTaxSettings().GetColumnString(core::TTaxSettingsObj::colTaxName);
  SetVar(r, "ppTaxName", taxName + ":");
  SetVar(r, "ppTaxNoCaption", taxName + " Number:");
  const int pages = r.AbsolutePageCount();
  // Totals belong on the last page: with 3 pages they show on page 3 only, with a single page on
  // that one. A page count below 2 also shows them.
  const bool totals = (pages < 2 || r.AbsolutePageNo() == pages) && !TotalsHiddenForStyle();
  for (const char* name : kFormalTotals) ShowPart(r, name, totals);
  for (const char* name : kFormalTotalTwins) {
    // The visibility a twin has when first met is remembered, because ShowPart changes it
    // afterwards. Without the stored value, a twin hidden on page 1 of 3 would count as hidden by
    // design and be missing on the last page.
    auto found = twinsDesigned_.find(name);
    if (found == twinsDesigned_.end())
      if (rpt::TppComponent* c = r.FindComponent(name)) found = twinsDesigned_.emplace(name, c->Visible).first;
    if (found != twinsDesigned_.end()) ShowPart(r, name, totals && found->second);
  }
  ShowPriceColumns(r);
  // Has to follow ShowPriceColumns, which may just have shown these captions again.
  if (TotalsHiddenForStyle())
    for (const char* name : {"ppLblFixedPrice", "ppLblDiscount"}) ShowPart(r, name, false);
  const bool firstPage = r.AbsolutePageNo() <= 1;
  rpt::TppComponent* notes = r.FindComponent("ppJobNotes");
  if (notes) coreui::SafeReportComponentShowOrHide(notes, firstPage);
  // Read after the notes were shown or hidden above, so the caption follows their actual state,
  // and blank notes get no caption.
  ShowPart(r, "ppLblNotes", firstPage && notes && notes->Visible &&
                            !base::Trim(qryJobs.FieldByName("JOBNOTES").AsString()).empty());
}

// Both letters share this handler. A template that lacks one of the labels keeps its own text.
void TfrmQuoteAckBase::LetterBeforePrint(rpt::TppReport& report) {
  const bool quote = args_.Mode == "Quote";
  if (auto* l = dynamic_cast<rpt::TppLabel*>(report.FindComponent("ppLblLetterNo")))
    l->Caption = quote ? "Quote No :" : "Order No :";
  if (auto* l = dynamic_cast<rpt::TppLabel*>(report.FindComponent("ppLblLetterDate")))
    l->Caption = quote ? "Quotation Date:" : "Order Date:";
}

// Sets the same totals as the formal report but without the last-page rule, as the totals stand in
// the job group's footer. The total's variable name depends on which letter runs.
void TfrmQuoteAckBase::LetterStartPage(rpt::TppReport& report) {
  ComputeTotals();
  SetVar(report, "ppSubTotal", Subtotal);
  SetVar(report, "ppTax", Tax);
  const std::string taxName = core::GetTaxSettings().GetColumnString(core::TTaxSettingsObj::colTaxName);
  SetVar(report, "ppTaxName", taxName);
  SetVar(report, "ppInclTaxName", "Incl " + taxName);
  SetVar(report, &report == &ppQuoteLetterDetail ? "ppVariable32" : "ppVariable28", Subtotal + Tax);
  ShowPriceColumns(report);
}

// Gives the status a job moves to once its document is printed, or an empty text for no change. In
// quote mode a NEW job becomes QUOTED and an ORDERED one stays. The acknowledgement lifts NEW or
// QUOTED to ORDERED. Case and outer blanks of the stored status do not matter.
std::string TfrmQuoteAckBase::StatusAfterPrint(const std::string& status, const std::string& jobType) const {
  const std::string s = base::UpperCase(base::Trim(status));
  if (args_.Mode == "Quote") return s == "NEW" ? "QUOTED" : "";
  if (!IsQuote()) return s == "NEW" || s == "QUOTED" ? "ORDERED" : "";
  // What is left is the quote form used for an order. Here ORDERED is accepted as well, because a
  // job type of the "Sales Orders" group goes on to RELEASED.
  if (s != "NEW" && s != "QUOTED" && s != "ORDERED") return "";
  return base::SameText(base::Trim(core::TJobUtils::GetJobTypeClassGroup(jobType)), "Sales Orders") ? "RELEASED"
                                                                                                     : "ORDERED";
}

// Runs when a report has finished. A preview-only run or the designer must not move the job on, so
// both return before the status is read.
void TfrmQuoteAckBase::AfterPrint() {
  if (args_.PreviewOnly || args_.Design) return;
  const std::string jobNo = args_.JobNo;
  const std::string next = StatusAfterPrint(core::TJobUtils::GetJobStatus(jobNo), core::TJobUtils::GetJobType(jobNo));
  if (next.empty() || !core::TJobUtils::UpdateJobStatus(jobNo, next)) return;
  // The jobs window may be open on older data. It is refreshed only after the update succeeded, so
  // it shows the stored status.
  if (coreui::TfrmJobsBase* jobs = coreui::JobsForm()) {
    if (jobs->tblJobs.Active()) jobs->tblJobs.Refresh();
    jobs->ShowJobStatus();
  }
}

// Called as the line pipeline moves, so that the option parts match the line about to print.
// CurrentReport has to be the report that is running, since the parts are looked up there.
void TfrmQuoteAckBase::LineTraversal() {
  if (!hasPrintOptions_ || CurrentReport == nullptr) return;
  rpt::TppReport& r = *CurrentReport;
  coreui::ApplyJobPrintTextVisibility(&ppBDEJobPrintTxt, &ppBDEqryjobdetQu, &qryJobPrintTxt,
                                      r.FindComponent("ppLblOptPrice"), r.FindComponent("ppLblOptions"),
                                      r.FindComponent("ppGROUPTEX"),
                                      dynamic_cast<rpt::TppSubReport*>(r.FindComponent("ppSubReportPrintTxt")));
}

// Does for each option row what LineTraversal does for a line: decides which captions and values
// of the band are shown. Without an open, filled option query there is nothing to decide.
void TfrmQuoteAckBase::ppJobPrintTxtDetailBandBeforePrint() {
  if (!qryJobPrintTxt.Active() || qryJobPrintTxt.IsEmpty() || CurrentReport == nullptr) return;
  rpt::TppReport& r = *CurrentReport;
  coreui::ApplyPrintOptVisibility(&qryJobPrintTxt, nullptr, r.FindComponent("ppLblOptions"),
                                  r.FindComponent("ppLblOptPrice"), r.FindComponent("ppGROUPTEX"),
                                  r.FindComponent("ppOPTIONTXT"), r.FindComponent("ppPRICES"));
}

// Loads the picture as its component prints. The path comes from the DIREC field of the image
// report's pipeline; without that field, or without a file found for it, the image is left as it
// is.
void TfrmQuoteAckBase::ppImage1Print(rpt::TppPersistent& sender) {
  auto* image = dynamic_cast<rpt::TppImage*>(&sender);
  rpt::TppDBPipeline* pipe = ImageSubReport.DataPipeline;
  if (image == nullptr || pipe == nullptr || !pipe->HasField("DIREC")) return;
  const std::string file = JobSheetImageFile(pipe->GetFieldAsString("DIREC"));
  if (!file.empty()) image->LoadFromFile(file);
}

// Passed to the print routines as a hook, it registers a number format for each money variable and
// field. Old entries are cleared first, so that formats of an earlier run are not kept beside the
// new ones.
void TfrmQuoteAckBase::FormattingHook(rpt::TppReport& report) {
  const core::TCurrencyRec cur = core::TFXUtils::GetCurrencyRecByCode(curCode_);
  // A currency code that is not found falls back to the regional currency sign, so amounts still
  // carry a symbol.
  const std::string symbol = cur.Found ? cur.Symbol : core::RegionalFormats().CurrencyString;
  // A quotation rounds its money to the home currency's decimals, an acknowledgement to 2.
  const int money = IsQuote() ? home_.Decimals : 2;
  const core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  Formatting->Clear();
  std::vector<std::string> vars;
  if (&report == &ppFormal)
    vars = {"ppSubTotal", "ppTax", "ppVariable2", "ppSubTotalFX", "ppTaxFX", "ppTotalFX"};
  else
    vars = {"ppSubTotal", "ppTax", &report == &ppQuoteLetterDetail ? "ppVariable32" : "ppVariable28"};
  for (const std::string& name : vars)
    if (auto* v = dynamic_cast<rpt::TppVariable*>(report.FindComponent(name)))
      Formatting->AddVariableFormat(&report, v, money, true, true, cur.DisplayFormat, true, symbol, cur.Code);
  // The letter without lines has no price fields to format, so the line formats are set for the
  // other reports only.
  if (&report != &ppQuoteLetter) {
    Formatting->AddDBTextFormat(&report, "FXUNITPRCE", &ppBDEqryjobdetQu, decimals.GetUnitPriceDecimals(), true, true,
                                cur.DisplayFormat, true, symbol, cur.Code);
    Formatting->AddDBTextFormat(&report, "FXEXTPRICE", &ppBDEqryjobdetQu, money, true, true, cur.DisplayFormat, true,
                                symbol, cur.Code);
    core::FormatReportDecimals(&report, "CUST_QTY", &ppCustPartXref, "", false, decimals.GetInvQtyDecimals());
  }
  const std::string homeSymbol = home_.Found ? home_.Symbol : core::RegionalFormats().CurrencyString;
  // TAX and LINETOTALWTAX are home-currency amounts and get the home symbol. Their FX twins below
  // take the symbol of the job's currency.
  for (const char* field : {"TAX", "LINETOTALWTAX"})
    Formatting->AddDBTextFormat(&report, field, &ppBDEqryjobdetQu, money, true, true, home_.DisplayFormat, true,
                                homeSymbol, home_.Code);
  for (const char* field : {"FXTAX", "FXLINETOTALWTAX"})
    Formatting->AddDBTextFormat(&report, field, &ppBDEqryjobdetQu, money, true, true, cur.DisplayFormat, true, symbol,
                                cur.Code);
}

// Resets what an e-mail run sets on a report: the file name, the device and the suppressed print
// dialog. Without this the output could still go to the file.
void TfrmQuoteAckBase::PrintReport(rpt::TppReport& report, const std::string& templateName) {
  report.SetTextFileName("");
  report.DeviceType = "Screen";
  report.ShowPrintDialog = true;
  coreui::PrintReportTemplate(report, templateName,
                              [this](ui::TForm*, rpt::TppReport& r) { FormattingHook(r); }, this);
}

// The document goes as a file of the e-mail document type into a new private attachment folder, and the e-mail
// program starts for the job's address and customer.
void TfrmQuoteAckBase::Email(rpt::TppReport& report, const std::string& templateName, bool withJobNo) {
  // Set again here because both letter styles are mailed as the letter with lines, so this can
  // differ from the report Print chose.
  CurrentReport = &report;
  coreui::PrepareReport(report, templateName);
  coreui::UseEmailDocumentType();
  const coreui::TReportPrintSettings& settings = coreui::ReportPrintSettings();
  const std::string subfolder = shell::TEmailUtils::NewAttachmentSubfolder();
  const std::string number = withJobNo ? coreui::SafeFolderName(args_.JobNo) : std::string();
  // In quote mode with the job number the name reads like Quotation1234.pdf, for job 1234 and the
  // extension pdf; without it, just Quotation.pdf. The new subfolder keeps equal names of
  // different runs apart.
  LastEmailFile = shell::TEmailUtils::GetAttachmentFolder() + "/" + subfolder + "/" +
                  (args_.Mode == "Quote" ? "Quotation" : "OrderAck") + number + "." + settings.ReportFileExt;
  // Device and file name are set after the report is prepared and before it prints, so the output
  // lands in LastEmailFile and no dialog interrupts.
  report.DeviceType = settings.ReportFileDevice;
  report.ShowPrintDialog = false;
  report.SetTextFileName(LastEmailFile);
  coreui::PrintReportAfterHook(report, [this](ui::TForm*, rpt::TppReport& r) { FormattingHook(r); }, this);
  std::error_code ec;
  // The finished file is limited to its owner. The error code overload does not throw, so a
  // failure here does not stop the e-mail.
  fs::permissions(LastEmailFile, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
  shell::LaunchEmailProgram(qryJobs.FieldByName("EMAIL").AsString(), subfolder, 1,
                            qryJobs.FieldByName("CUSTNAME").AsString());
}

// The whole run in order: arguments, data, template, style, report, output. args_ comes first
// because the helpers and report handlers read it rather than take parameters.
void TfrmQuoteAckBase::Print(const TQuotePrintArgs& args) {
  args_ = args;
  OpenJob(args.JobNo);
  const std::string templateName = TemplateName(args.JobNo);
  const int style = ResolveStyle(args.JobNo, args.Style);
  // The resolved style replaces the -1 that may have been asked for. TotalsHiddenForStyle compares
  // with 3 and would otherwise miss a style that came from setup.
  args_.Style = style;
  rpt::TppReport* report = ReportOfStyle(style);
  if (report == nullptr) return;
  if (report == &ppQuoteLetterDetail) {
    // The line query is built and opened anew for the detailed letter, so it starts from the first
    // line again.
    qryJobdetlQuote.Close();
    qryJobdetlQuote.SQL = LineSql();
    qryJobdetlQuote.ParamByName("JOBNO").SetAsString(args.JobNo);
    qryJobdetlQuote.Open();
  }
  CurrentReport = report;
  // The designer gets the report with the job's data open, but neither the e-mail question nor the
  // formatting hook applies.
  if (args.Design) {
    coreui::DesignReport(*report, templateName);
    return;
  }
  const bool formal = report == &ppFormal;
  bool email = false;
  // The question is skipped for a preview of the formal report, which goes straight to the screen.
  // The letters ask whenever e-mailing is on, also in preview.
  if (args.EmailDocuments && (!formal || !args.PreviewOnly)) email = coreui::AskEmailOrPreview() == "email";
  if (!email) {
    PrintReport(*report, templateName);
    return;
  }
  // Both letter styles go out as the letter with its lines.
  if (formal)
    Email(ppFormal, templateName, true);
  else
    Email(ppQuoteLetterDetail, templateName, false);
}

// Closes the queries and memory tables and swallows errors, as it also runs while another
// exception is on its way out of RunPrint.
void TfrmQuoteAckBase::FormClose() {
  try {
    coreui::CloseOwnedDataSets({&qryJobs, &qryJobdetlQuote, &qryJobDet, &QryJOBDetails, &qryCustomers,
                                &QrySetupforReports, &qryStage, &qryItem, &qryXITEMCODES, &qryJobPrintTxt,
                                &qryPOCHARTEMPSTRING, &ItemFields, &XReferenceCode});
  } catch (const std::exception&) {
    // Closing never stops the print's end.
  }
}

namespace {

// Shared by both entry points. The form lives on the stack for one print; its data sets are closed
// on success and on failure, and the exception then goes on to the caller.
template <class TForm>
void RunPrint(bool design, const std::string& jobNo, int style, const std::string& mode, bool fixedPrice,
              bool previewOnly, bool emailDocuments) {
  TForm form;
  try {
    // The values fill TQuotePrintArgs by position. Several are neighbouring flags of one type, so
    // a changed order would still compile and swap their meaning.
    form.Print({design, jobNo, style, mode, fixedPrice, previewOnly, emailDocuments});
  } catch (...) {
    form.FormClose();
    throw;
  }
  form.FormClose();
}

}  // namespace

// The mode is passed on independently of the form. With a mode other than "Quote" this prints the
// quote layout under the word Order, and the status moves on by the order rules.
void PrintQuoteSheet(bool design, const std::string& jobNo, int style, const std::string& mode, bool fixedPrice,
                     bool previewOnly, bool emailDocuments) {
  RunPrint<TfrmQuoteSheet>(design, jobNo, style, mode, fixedPrice, previewOnly, emailDocuments);
}

// Takes the same arguments as the quote, but the style does not choose a layout here: the
// acknowledgement prints its formal report.
void PrintAcknowledgement(bool design, const std::string& jobNo, int style, const std::string& mode, bool fixedPrice,
                          bool previewOnly, bool emailDocuments) {
  RunPrint<TfrmAck>(design, jobNo, style, mode, fixedPrice, previewOnly, emailDocuments);
}

}  // namespace reports
