/*
 * Prints one purchase order to preview, printer, archive or an e-mail file, and opens the same
 * report in the designer. The constructor links the pipelines into a tree of order, lines and
 * per-line rows, and BuildLayout places the components and registers their handlers. OpenData has
 * to run before Print, because it fills the datasets, the memory tables and the sums FXSubTotal
 * and FXTax that are read while the report runs. Print then picks template and route and hands
 * CurrencyFormats along as a hook. After a run ppOrderAfterPrint calls MarkPOPrinted, unless
 * MarkPrinted is off.
 */
#include "areas/purchasing/print/po_report.h"

#include <filesystem>

#include "areas/items/master/item_utils.h"
#include "areas/purchasing/print/po_print_rules.h"
#include "core/data/reports/print_chars.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_helpers.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/reports/rtm_formatting.h"
#include "core/data/settings/regional_formats.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

namespace fs = std::filesystem;
using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

// Sets up everything that does not depend on the order: links, table columns, SQL and layout.
// PRINTDESCRIPT falls back to the line's own DESCRIPT when the supplier's text is absent or blank.
// SUPPUNITCOST avoids a division by zero: EXTPRICE 50.00 over SUPPQTY 4 gives 12.50, and a SUPPQTY
// of 0 or null gives 0.
TfrmPOReport::TfrmPOReport(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmPOReport");
  PO.CurrentRecordOnly = true;
  PO_Detail.MasterDataPipeline = &PO;
  PO_Detail.MasterFieldLinks = {{"PONUM", "PONUM"}};
  BDESupplier.MasterDataPipeline = &PO;
  BDESupplier.MasterFieldLinks = {{"SUPPNAME", "SUPPNAME"}};
  String.MasterDataPipeline = &PO_Detail;
  String.MasterFieldLinks = {{"UNIQU_", "UNIQU_"}};
  XReferenceCode.MasterDataPipeline = &PO_Detail;
  // Each pair names the master's field first: a line with UNIQU_ 17 shows the mtXRef rows whose
  // PODetlUniID is 17. The fields on both sides must keep the same value, or the rows vanish from
  // under their line.
  XReferenceCode.MasterFieldLinks = {{"UNIQU_", "PODetlUniID"}};
  BDEDataCHAR.MasterDataPipeline = &PO_Detail;
  BDEDataCHAR.MasterFieldLinks = {{"UNIQU_", "JOBDETNO"}};
  PO_Detail.OnTraverseRecord = [this](rpt::TppDBPipeline&) { ppPO_DetailTraversal(); };
  // These columns must be defined before OpenData calls CreateDataSet, and their names must match
  // what OpenData writes and what the layout's fields read.
  mtXRef.FieldDefs.Add("XRefName", db::TFieldType::ftString, 30);
  mtXRef.FieldDefs.Add("XRefDescript", db::TFieldType::ftString, 100);
  mtXRef.FieldDefs.Add("PODetlUniID", db::TFieldType::ftFloat);
  core::DefineCharTable(mtChar, false);
  qryPO.SQL = "SELECT * FROM PORDER WHERE PONUM = :p";
  // Templates also print the supplier's own description of the item and the price per supplier unit.
  qryDetail.SQL =
      "SELECT D.*, COALESCE(NULLIF(TRIM((SELECT FIRST 1 X.DESCRIPT FROM XITEMCODES X WHERE X.LINKCODE = D.REFERENCE "
      "AND X.XTYPE = 'Supplier' AND X.CORSNAME = P.SUPPNAME)), ''), D.DESCRIPT) AS PRINTDESCRIPT, "
      "CASE WHEN COALESCE(D.SUPPQTY, 0) = 0 THEN 0 ELSE D.EXTPRICE / D.SUPPQTY END AS SUPPUNITCOST "
      "FROM PODETL D JOIN PORDER P ON P.PONUM = D.PONUM WHERE D.PONUM = :p ORDER BY D.UNIQU_";
  qrySetup.SQL = "SELECT * FROM SETUP";
  qrySupplier.SQL = "SELECT * FROM SUPPLIER WHERE SUPPNAME = :s";
  qryExchange.SQL = "SELECT * FROM CURCODES WHERE CURCODE = :c";
  qryItem.SQL = "SELECT * FROM ITEM WHERE ITEMCODE = :i";
  qryString.SQL = "SELECT * FROM POCHARTEMP WHERE PONUM = :p";
  Formatting = new coreui::TRTMFormattingObj(this);
  ppOrder.Name = "ppOrder";
  ppOrder.PrintSetup.PaperName = "Letter";
  // Runs last, since the layout refers to the pipelines and to the report configured above.
  BuildLayout();
}

TfrmPOReport::~TfrmPOReport() { Close(); }

// Builds the report's own layout, used when no template is chosen. Events are bound by handler
// name and the handlers look up their components by name on each run, so a renamed component or
// handler loses its connection.
void TfrmPOReport::BuildLayout() {
  for (rpt::TppDBPipeline* p : {&PO, &PO_Detail, &Setup, &BDESupplier, &BDEqryExchange, &BDEItem, &String,
                                &XReferenceCode, &BDEDataCHAR})
    ppOrder.AddPipeline(p);
  auto notify = [this](const char* name, std::function<void()> f) {
    ppOrder.Handlers.Register(name, rpt::TppNotifyEvent([f](rpt::TppPersistent&) { f(); }));
  };
  // A layout without the named variable, or with another kind of component under that name, is
  // passed over without an error.
  auto setVariable = [this](const char* name, const base::Variant& value) {
    if (auto* v = dynamic_cast<rpt::TppVariable*>(ppOrder.FindComponent(name))) v->SetValue(value);
  };
  notify("ppOrderBeforePrint", [this] { ppOrderBeforePrint(); });
  notify("ppOrderAfterPrint", [this] { ppOrderAfterPrint(); });
  notify("ppVariable1Print", [setVariable] { setVariable("ppVariable1", shell::TLoginUtils::GetCompany()); });
  // Builds the tax caption from the setup row: a TAXNAME of "GST" prints as "GST :". While
  // qrySetup is closed only " :" remains.
  ppOrder.Handlers.Register("ppVariable4Calc", rpt::TppCalcEvent([this](rpt::TppVariable&, base::Variant& value) {
    value = (qrySetup.Active() ? qrySetup.FieldByName("TAXNAME").AsString() : std::string()) + " :";
  }));
  // The supplier-currency sums stand where the templates' own calculations were.
  notify("ppsubtotalPrint", [this, setVariable] {
    setVariable("ppVariable5", FXSubTotal);
    if (rpt::TppComponent* c = ppOrder.FindComponent("ppFXSubTotal")) c->Visible = false;
  });
  notify("ppgstPrint", [this, setVariable] {
    setVariable("ppVariable6", FXTax);
    if (rpt::TppComponent* c = ppOrder.FindComponent("ppgst")) c->Visible = false;
  });
  // The total is added up from the two sums, not from the printed variables, so it does not depend
  // on ppVariable5 and ppVariable6 having been printed first.
  notify("ppVariable7Print", [this, setVariable] { setVariable("ppVariable7", FXSubTotal + FXTax); });
  ppOrder.SetEventName("BeforePrint", "ppOrderBeforePrint");
  ppOrder.SetEventName("AfterPrint", "ppOrderAfterPrint");

  ppOrder.SetDataPipeline(&PO);
  rpt::TppBand& h = ppOrder.HeaderBand();
  h.mmHeight = 50000;
  Label(h, "ppTitle", "Purchase Order", 0, 0, 80).Font.Size = 14;
  Put<rpt::TppVariable>(h, "ppVariable1", 0, 8, 100).SetEventName("OnPrint", "ppVariable1Print");
  Label(h, "ppLblPONum", "PO Number:", 120, 0, 25);
  Field(h, "ppPONUM", PO, "PONUM", 146, 0, 40);
  Label(h, "ppLblDate", "Date:", 120, 6, 25);
  Field(h, "ppRAISDATE", PO, "RAISDATE", 146, 6, 40);
  Label(h, "ppLblReq", "Required:", 120, 12, 25);
  Field(h, "ppREQDATE", PO, "REQDATE", 146, 12, 40);
  Field(h, "ppSUPPNAME", BDESupplier, "SUPPNAME", 0, 18, 90);
  Field(h, "ppSUPPADD1", BDESupplier, "SUPPADD1", 0, 23, 90);
  Field(h, "ppDADDR1", PO, "DADDR1", 105, 18, 85);
  Label(h, "ppLblRef", "Reference", 0, 40, 40);
  Label(h, "ppLblDesc", "Description", 42, 40, 46);
  Label(h, "ppLblDue", "Due Date", 90, 40, 22);
  Label(h, "ppLblQty", "Qty", 114, 40, 18);
  Label(h, "ppLblUM", "UM", 134, 40, 12);
  Label(h, "ppLblPrice", "Unit Cost", 148, 40, 20);
  Label(h, "ppLblExt", "Ext Cost", 170, 40, 22);

  rpt::TppBand& d = ppOrder.DetailBand();
  d.mmHeight = 12000;
  // The nesting mirrors the pipeline links: the order's detail band holds the lines, and each
  // line's band holds two further subreports, one for references and one for characteristics.
  auto& linesSub = Put<rpt::TppSubReport>(d, "ppSubReport1", 0, 0, 200);
  rpt::TppChildReport& lines = linesSub.ChildReport();
  lines.SetDataPipeline(&PO_Detail);
  rpt::TppBand& ld = lines.DetailBand();
  ld.mmHeight = 10000;
  Field(ld, "ppREFERENCE", PO_Detail, "SUPPPARTNO", 0, 0, 40);
  Field(ld, "ppDESCRIPT", PO_Detail, "DESCRIPT", 42, 0, 46);
  Field(ld, "ppPODETL_DUEDATE", PO_Detail, "PODETL_DUEDATE", 90, 0, 22);
  Field(ld, "ppSUPPQTY", PO_Detail, "SUPPQTY", 114, 0, 18);
  Field(ld, "ppSUPPUM", PO_Detail, "SUPPUM", 134, 0, 12);
  Field(ld, "ppFXPRICE", PO_Detail, "FXPRICE", 148, 0, 20);
  Field(ld, "ppFXEXTPRICE", PO_Detail, "FXEXTPRICE", 170, 0, 22);
  auto& xrefSub = Put<rpt::TppSubReport>(ld, "ppSubReport2", 0, 5, 200);
  rpt::TppChildReport& xrefs = xrefSub.ChildReport();
  xrefs.SetDataPipeline(&XReferenceCode);
  rpt::TppBand& xd = xrefs.DetailBand();
  xd.mmHeight = 4500;
  Field(xd, "ppXRefName", XReferenceCode, "XRefName", 10, 0, 30);
  Field(xd, "ppXRefDescript", XReferenceCode, "XRefDescript", 42, 0, 100);
  auto& charSub = Put<rpt::TppSubReport>(ld, "ppSubReport3", 0, 10, 200);
  // ppSubReport3 starts at 10, just where the earlier height of 10000 ends, so the band is made
  // taller to hold it.
  ld.mmHeight = 15000;
  rpt::TppChildReport& chars = charSub.ChildReport();
  chars.SetDataPipeline(&BDEDataCHAR);
  rpt::TppBand& cd = chars.DetailBand();
  cd.mmHeight = 4500;
  Field(cd, "ppCHARQTY", BDEDataCHAR, "CHARQTY", 10, 0, 25);
  Field(cd, "ppCHARNAME", BDEDataCHAR, "CHARNAME", 42, 0, 40);
  Field(cd, "ppCHARVALUE", BDEDataCHAR, "CHARVALUE", 84, 0, 60);

  rpt::TppBand& f = ppOrder.SummaryBand();
  f.mmHeight = 20000;
  Label(f, "ppLblSubTotal", "Sub Total:", 130, 0, 30);
  // The sums are numbers, so that the currency format reaches them.
  auto sum = [&f](const char* name, int top, const char* handler) {
    rpt::TppVariable& v = Put<rpt::TppVariable>(f, name, 162, top, 30);
    v.DataType = static_cast<int>(rpt::TppDataType::dtDouble);
    v.SetEventName("OnPrint", handler);
  };
  sum("ppVariable5", 0, "ppsubtotalPrint");
  Put<rpt::TppVariable>(f, "ppVariable4", 130, 5, 30).SetEventName("OnCalc", "ppVariable4Calc");
  sum("ppVariable6", 5, "ppgstPrint");
  Label(f, "ppLblTotal", "Total:", 130, 10, 30);
  sum("ppVariable7", 10, "ppVariable7Print");
}

bool TfrmPOReport::Open(const std::string& poNumber) { return OpenData(poNumber, false); }

// The designer's preview needs the datasets open even without an order: the pipelines read their fields.
bool TfrmPOReport::OpenData(const std::string& poNumber, bool evenEmpty) {
  // Starts from closed datasets, so that a second call on the same form binds new parameters and
  // carries nothing over from the previous order.
  Close();
  poNumber_ = poNumber;
  qryPO.ParamByName("p").SetAsString(poNumber);
  qryPO.Open();
  qryDetail.ParamByName("p").SetAsString(poNumber);
  qryDetail.Open();
  // A missing order and an order without lines get the same message. The two queries stay open on
  // this path until the next OpenData or the destructor closes them.
  if ((qryPO.Eof() || qryDetail.Eof()) && !evenEmpty) {
    ui::MessageDlg("Sorry - There are no Purchase Order Lines", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return false;
  }
  qrySetup.Open();
  // Supplier and currency are looked up by values of the order row, so qryPO has to be open by
  // now.
  qrySupplier.ParamByName("s").SetAsString(qryPO.FieldByName("SUPPNAME").AsString());
  qrySupplier.Open();
  qryExchange.ParamByName("c").SetAsString(qryPO.FieldByName("CURCODE").AsString());
  qryExchange.Open();
  // Reset before adding, as the members outlive one call. Lines with FXEXTPRICE 100 and 50 and
  // FXGST 10 and 5 give 150 and 15, and ppVariable7 then shows 165.
  FXSubTotal = FXTax = 0;
  for (qryDetail.First(); !qryDetail.Eof(); qryDetail.Next()) {
    FXSubTotal += qryDetail.FieldByName("FXEXTPRICE").AsFloat();
    FXTax += qryDetail.FieldByName("FXGST").AsFloat();
  }
  // The summing loop leaves the query at its end; the cursor goes back to the first line for its
  // next reader.
  qryDetail.First();
  mtXRef.CreateDataSet();
  for (const TPOXRefRow& r : BuildPOXRefRows(poNumber)) {
    mtXRef.Append();
    mtXRef.FieldByName("XRefName").SetAsString(r.XRefName);
    mtXRef.FieldByName("XRefDescript").SetAsString(r.XRefDescript);
    mtXRef.FieldByName("PODetlUniID").SetAsFloat(r.PODetlUniID);
    mtXRef.Post();
  }
  // Needs qryDetail open, because it walks the order's lines.
  FillCharacteristics();
  qryString.ParamByName("p").SetAsString(poNumber);
  qryString.Open();
  return true;
}

// Refills mtChar with the characteristics of the order's lines, running one query for each line
// that has some to print. It moves the cursor of qryDetail and puts it back on the first line at
// the end.
void TfrmPOReport::FillCharacteristics() {
  mtChar.Close();
  mtChar.Open();
  for (qryDetail.First(); !qryDetail.Eof(); qryDetail.Next()) {
    // Lines of another type are skipped before their REFERENCE is used as an item code.
    if (qryDetail.FieldByName("TYPES").AsString() != "Stock") continue;
    const std::string item = qryDetail.FieldByName("REFERENCE").AsString();
    if (!items::TItemUtils::HasChar(item)) continue;
    // Only names that are plain identifiers and columns of POCHARTEMP reach the column list.
    const std::vector<std::string> names = core::PrintableCharColumns(item, "POCHARTEMP");
    if (names.empty()) continue;
    // Column names cannot be bound as parameters, so they are joined into the text, while line and
    // item are bound. For the names COLOUR and SIZE the list becomes "UNIQU_, CHARQTY, COLOUR,
    // SIZE".
    std::string list = "UNIQU_, CHARQTY";
    for (const std::string& n : names) list += ", " + n;
    const double line = qryDetail.FieldByName("UNIQU_").AsFloat();
    auto q = core::OpenRoutineQuery("SELECT " + list + " FROM POCHARTEMP WHERE UNIQU_ = :u AND ITEMCODE = :i ORDER BY POCHARUNO",
                                    {{"u", line}, {"i", item}});
    // The line's key goes along with every row, since BDEDataCHAR finds the rows of a line by that
    // key in JOBDETNO.
    for (; !q->Eof(); q->Next()) core::AppendCharRows(*q, mtChar, line, {"UNIQU_"}, nullptr);
  }
  qryDetail.First();
  mtChar.First();
}

// Called by the destructor and at the start of each OpenData, so it also meets datasets that were
// not opened yet.
void TfrmPOReport::Close() {
  for (db::TDataSet* d : std::initializer_list<db::TDataSet*>{&qryPO, &qryDetail, &qrySetup, &qrySupplier,
                                                              &qryExchange, &qryItem, &qryString, &mtXRef, &mtChar})
    d->Close();
}

// Sets the title at print time, when the status is known and a template may have replaced the
// layout. A template without a ppTitle label keeps its own heading.
void TfrmPOReport::ppOrderBeforePrint() {
  if (auto* title = dynamic_cast<rpt::TppLabel*>(ppOrder.FindComponent("ppTitle")))
    title->Caption = POReportTitle(qryPO.Active() ? qryPO.FieldByName("STATUS").AsString() : std::string());
}

// The device type is passed on because this handler fires for different kinds of output, and
// MarkPOPrinted decides from it whether the run counts as a print.
void TfrmPOReport::ppOrderAfterPrint() {
  if (MarkPrinted) MarkPOPrinted(poNumber_, ppOrder.DeviceType);
}

// Reopens qryItem for each line the pipeline moves to, so that BDEItem shows the item of the
// current line. OpenData therefore does not open qryItem itself.
void TfrmPOReport::ppPO_DetailTraversal() {
  qryItem.Close();
  qryItem.ParamByName("i").SetAsString(PO_Detail.GetFieldAsString("REFERENCE"));
  qryItem.Open();
}

// Registers the formats for the order's currency on the report it is given. An unknown currency
// code falls back to the regional symbol. Unit prices take the unit cost decimals, while the
// extended prices and the three sums take the currency decimals, so a price may show 4 places and
// its amount 2.
void TfrmPOReport::CurrencyFormats(rpt::TppReport& report) {
  const core::TCurrencyRec cur = core::TFXUtils::GetCurrencyRecByCode(qryPO.FieldByName("CURCODE").AsString());
  const std::string symbol = cur.Found ? cur.Symbol : core::RegionalFormats().CurrencyString;
  const int money = core::RegionalFormats().CurrencyDecimals;
  // Drops the formats of an earlier run, so that they do not pile up when the hook is called
  // again.
  Formatting->Clear();
  for (const char* name : {"ppVariable5", "ppVariable6", "ppVariable7"})
    if (auto* v = dynamic_cast<rpt::TppVariable*>(report.FindComponent(name)))
      Formatting->AddVariableFormat(&report, v, money, true, true, cur.DisplayFormat, true, symbol, cur.Code);
  Formatting->AddDBTextFormat(&report, "FXPRICE", &PO_Detail, core::GetDecimalSettings().GetUnitCostDecimals(), true,
                              true, cur.DisplayFormat, true, symbol, cur.Code);
  Formatting->AddDBTextFormat(&report, "FXEXTPRICE", &PO_Detail, money, true, true, cur.DisplayFormat, true, symbol,
                              cur.Code);
}

// Prints the order into a file and then opens the e-mail program on the folder that holds it. The
// device, the file name and the suppressed print dialog must be set before the print call, and the
// file must be written before the e-mail program starts.
void TfrmPOReport::EmailOrder(const std::string& templateName) {
  coreui::PrepareReport(ppOrder, templateName);
  const coreui::TReportPrintSettings& settings = coreui::ReportPrintSettings();
  const std::string sub = shell::TEmailUtils::NewAttachmentSubfolder();
  // Both settings have their own default, "PDF" for the extension and "PDFFile" for the device, so
  // changing one calls for a look at the other.
  const fs::path file = fs::path(shell::TEmailUtils::GetAttachmentFolder()) / sub /
                        POEmailFileName(poNumber_, settings.ReportFileExt.empty() ? "PDF" : settings.ReportFileExt);
  ppOrder.DeviceType = settings.ReportFileDevice.empty() ? "PDFFile" : settings.ReportFileDevice;
  ppOrder.ShowPrintDialog = false;
  ppOrder.SetTextFileName(file.string());
  coreui::PrintReportAfterHook(ppOrder, [this](ui::TForm*, rpt::TppReport& r) { CurrencyFormats(r); }, this);
  const std::string address = qryPO.FieldByName("EMAIL").AsString();
  if (CheckPORecipient(address))
    shell::LaunchEmailProgram(base::Trim(address), sub, 2, qryPO.FieldByName("SUPPNAME").AsString());
}

void TfrmPOReport::Print() {
  const std::string templateName = ChoosePOTemplate(poNumber_);
  coreui::TReportHook hook = [this](ui::TForm*, rpt::TppReport& r) { CurrencyFormats(r); };
  // The user is asked only when ISMAIL is "T"; for other orders the second test is not reached.
  // The e-mail route returns before the archiving below.
  if (qryPO.FieldByName("ISMAIL").AsString() == "T" && coreui::AskEmailOrPreview() == "email") {
    EmailOrder(templateName);
    return;
  }
  // Clears the output file name, so that a name set on ppOrder earlier is not carried into this
  // run.
  ppOrder.TextFileName.clear();
  if (coreui::ReportPrintSettings().ArchiveReports) coreui::ArchiveReport("PO", poNumber_, ppOrder, templateName);
  if (!templateName.empty())
    coreui::PrintReportTemplate(ppOrder, templateName, hook, this);
  else
    coreui::PrintReportWithHook(ppOrder, hook, this);
}

void PrintPurchaseOrderReport(const std::string& poNumber) {
  // A blank number ends here without a message, before a form is created.
  if (base::Trim(poNumber).empty()) return;
  TfrmPOReport form;
  // Open has already told the user when there are no lines, so nothing more is said here. The
  // form's destructor closes the datasets.
  if (form.Open(poNumber)) form.Print();
}

// The designer's preview shows the newest order that has lines, so that the layout is seen on real data.
void DesignPOReport() {
  TfrmPOReport form;
  // Must be set before the designer opens, or a preview would pass the sample order to
  // MarkPOPrinted.
  form.MarkPrinted = false;
  // Orders without a RAISDATE sort last, so they are chosen only if no dated order has lines. On
  // equal dates the highest PONUM wins.
  auto newest = core::OpenRoutineQuery(
      "SELECT FIRST 1 P.PONUM FROM PORDER P WHERE EXISTS (SELECT 1 FROM PODETL D WHERE D.PONUM = P.PONUM) "
      "ORDER BY P.RAISDATE DESC NULLS LAST, P.PONUM DESC");
  form.OpenData(newest->Eof() ? std::string() : newest->Fields(0).AsString(), true);
  coreui::DesignReport(form.ppOrder, "");
}

}  // namespace purchasing
