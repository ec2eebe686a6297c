/*
 * Prints the packing list of one shipment or opens its layout in the designer. The constructor
 * sets up the fixed queries and a built-in layout, which prints when neither the customer nor the
 * job names a template. Print then opens the data, fills a memory table with the characteristics
 * picked for each line, and hands the report over with a hook that fits code to whatever layout
 * was loaded. Handlers found by name adjust bands and shapes while printing. OpenShipment has to
 * run before FillCharacteristics, which walks the shipment rows, and FormClose ends a run.
 */
#include "areas/reports/forms/ship_report.h"

#include "areas/items/master/item_utils.h"
#include "areas/reports/forms/job_documents.h"
#include "areas/reports/forms/job_report_layout.h"
#include "areas/reports/forms/job_sheet.h"
#include "core/data/reports/print_chars.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/jobs/job_lines.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/master_data_readers.h"
#include "core/data/sales/shipment_utils.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/user_names_sql.h"
#include "core/ui/jobs/job_print_services.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/reports/report_services.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/ui/model/dialogs.h"

namespace reports {

namespace {

using coreui::layout::Field;
using coreui::layout::FieldColumn;
using coreui::layout::Label;
using coreui::layout::Put;

}  // namespace

// Sets the links between pipelines and the SQL that never changes. The shipping query is left out
// because its conditions depend on the shipment, so OpenShipment writes it.
TfrmShipReport::TfrmShipReport(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmShipReport");
  SetCaption("ShippingReport");
  Formatting = new coreui::TRTMFormattingObj(this);
  // Keeps the main report to the one job on hand; the lines are walked by a subreport instead.
  ppBDEJobHeader.CurrentRecordOnly = true;
  ppBDECustomer.MasterDataPipeline = &ppBDEJobHeader;
  ppBDECustomer.MasterFieldLinks = {{"CUSTNAME", "CUSTNAME"}};
  ppCustPartXref.MasterDataPipeline = &ppBDEShipping;
  // The shipping rows carry the shipment's UNIID first, so the shipment line's own UNIID is UNIID_1.
  ppCustPartXref.MasterFieldLinks = {{"SO_CUSTNAME", "CORSNAME"}, {"REFID", "LINKCODE"}, {"UNIID_1", "SHIPDETL_UNIID"}};
  // The characteristics band keeps the rows of the line printing; linked, the line reaches only those rows
  // instead of passing every row of the shipment through the band.
  ppBDEPipeline1.MasterDataPipeline = &ppBDEShipping;
  ppBDEPipeline1.MasterFieldLinks = {{"JOBDETNO", "JOBDETNO"}};
  core::DefineCharTable(dxMemDataCHAR1, true);
  // The trading names come from subselects and the other tables from left joins, so a job still
  // prints when its customer, user or currency details are not found. The "on 1 = 1" is there
  // because the procedure already takes its values from the job row and leaves nothing to join on.
  qryJobs.SQL = std::string(
                    "select J.*,\n"
                    "  (select C.TRADINGNAME from CUST C where C.CUSTNAME = J.CUSTNAME) BILLTO_TRADINGNAME,\n"
                    "  (select C.TRADINGNAME from CUST C where C.CUSTNAME = J.SCUSTNAME) SOLDTO_TRADINGNAME,\n") +
                core::kPrintedUserNameColumns +
                ",\n  FX.CURCODE, FX.CURCODE_DESCRIPTION, FX.CURCODE_CC_DESCRIPTION, FX.CURRATE CURRATE_FX,"
                " FX.CURRATE_INVERSE\n"
                "from JOBS J\n"
                "left join UNAMES U on U.UNAM_UNIQNO = J.JOBS_UNAMESID\n"
                "left join SP_FX_FORMS_FXINFO(J.FCURRENCY, J.CURRATE) FX on 1 = 1\n"
                "where J.JOBNO = :JOBNO";
  qryCustomers.SQL = "select *  from cust where custname = :custname";
  QrySetupforReports.SQL = "select * from setup";
  qryItem.SQL = "select * from ITEM where ITEMCODE = :REFID";
  // Finds the job customer's own codes for the items shipped, one row per shipment line and code.
  // Each row carries the line's UNIID, which the link above needs to tell two lines of the same
  // item apart. CUST_QTY is the shipped quantity times XQTY: 5 shipped at 12 gives 60, and a null
  // in either gives 0.
  qryXITEMCODES.SQL =
      "select X.*, SD.UNIID SHIPDETL_UNIID, coalesce(SD.SHIPQTY * X.XQTY, 0) CUST_QTY\n"
      "from XITEMCODES X\n"
      "join SHIPDETL SD on SD.REFID = X.LINKCODE and SD.SHIPUNIID = :UNIID\n"
      "join JOBS J on J.JOBNO = SD.JOBNO and J.CUSTNAME = X.CORSNAME\n"
      "where X.XTYPE = 'Customer'";
  ppShip.Name = "ppShip";
  ppShip.PassSetting = 1;
  ppShip.PrintSetup.PaperName = "Letter";
  BuildLayout();
}

TfrmShipReport::~TfrmShipReport() = default;

// Builds the default layout from the top down: header, line rows with their nested subreports,
// notes, then footer. Band heights are in thousandths of a millimetre while the helpers take whole
// millimetres, so a height of 110000 holds the heading row placed at 104.
void TfrmShipReport::BuildLayout() {
  for (rpt::TppDBPipeline* p : {&ppBDEJobHeader, &ppBDECustomer, &ppBDESetup, &ppBDEShipping, &ppBDEItem,
                                &ppCustPartXref, &ppBDEPipeline1})
    ppShip.AddPipeline(p);
  // Events are joined by name: Register ties a name to code and SetEventName puts the same name on
  // a component. Changing the spelling on one side alone breaks the link.
  ppShip.Handlers.Register("ppVariable19Print", rpt::TppNotifyEvent([this](rpt::TppPersistent&) { ppVariable19Print(); }));
  ppShip.Handlers.Register("ppDetailBand8BeforePrint",
                           rpt::TppNotifyEvent([this](rpt::TppPersistent& b) { NotesBandBeforePrint(b); }));
  ppShip.Handlers.Register("ppDetailBand2BeforePrint",
                           rpt::TppNotifyEvent([this](rpt::TppPersistent& b) { NotesBandBeforePrint(b); }));
  ppShip.Handlers.Register("ppDetailBand5BeforePrint",
                           rpt::TppNotifyEvent([this](rpt::TppPersistent& b) { ppDetailBand5BeforePrint(b); }));
  ppShip.Handlers.Register("ppShape5Print", rpt::TppNotifyEvent([this](rpt::TppPersistent& s) { ppShape5Print(s); }));
  ppShip.Handlers.Register("ppDetailBand4BeforePrint", rpt::TppNotifyEvent([](rpt::TppPersistent&) {}));

  ppShip.SetDataPipeline(&ppBDEJobHeader);
  rpt::TppBand& h = ppShip.HeaderBand();
  h.mmHeight = 110000;
  Label(h, "ppLblTitle", "Packing List", 0, 0, 80).Font.Size = 14;
  Label(h, "ppLblShipNo", "Shipper No:", 120, 0, 25);
  Field(h, "ppSHIPNO", ppBDEShipping, "SHIPNO", 146, 0, 40);
  Label(h, "ppLblShipDate", "Ship Date:", 120, 5, 25);
  Field(h, "ppSHIPDATE", ppBDEShipping, "SHIPDATE", 146, 5, 40);
  PageOfPages(h, 120, 10, "Page:");
  Put<rpt::TppVariable>(h, "ppVariable19", 0, 7, 100).SetEventName("OnPrint", "ppVariable19Print");
  FieldColumn(h, "ppSetup", ppBDESetup, {"ADDR1", "ADDR2", "ADDR3", "ADDR4", "ADDSTATE", "ADDCODE", "PHONE", "FAX"}, 0,
              12, 100);
  Label(h, "ppLblShip", "S H I P", 0, 46, 20);
  FieldColumn(h, "pp", ppBDEShipping, {"DELNAME", "DELADD1", "DELADD2", "DELADD3", "DELADD4", "DELSTATE", "DELACODE"},
              22, 46, 80);
  Label(h, "ppLblAttn", "Attn:", 0, 76, 20);
  Field(h, "ppCONTACT", ppBDEShipping, "CONTACT", 22, 76, 80);
  Label(h, "ppLblBill", "B I L L", 105, 46, 20);
  Field(h, "ppTRADINGNAME", ppBDECustomer, "TRADINGNAME", 127, 46, 63);
  FieldColumn(h, "pp", ppBDEJobHeader, {"CUSTADD1", "CUSTADD2", "CUSTADD3", "CUSTADD4", "CUSTSTATE", "CUSTACODE"}, 127,
              50, 63);
  Label(h, "ppLblCustPhone", "Customer Phone:", 105, 76, 32);
  Field(h, "ppCUSTPHO", ppBDEJobHeader, "CUSTPHO", 138, 76, 52);
  Label(h, "ppLblCustFax", "Customer Fax:", 105, 80, 32);
  Field(h, "ppCUSTFAX", ppBDEJobHeader, "CUSTFAX", 138, 80, 52);
  Label(h, "ppLblOrderDate", "ORDER DATE", 0, 86, 30);
  Field(h, "ppSODATE", ppBDEJobHeader, "JOBS_SALES_ORDER_DATE", 0, 91, 30);
  Label(h, "ppLblJobNo", "OUR JOB NO.", 32, 86, 30);
  Field(h, "ppJOBNO", ppBDEJobHeader, "JOBNO", 32, 91, 30);
  Label(h, "ppLblPO", "YOUR ORDER NO.", 64, 86, 35);
  Field(h, "ppPONUMBER", ppBDEJobHeader, "PONUMBER", 64, 91, 35);
  Label(h, "ppLblVia", "Ship Via:", 100, 86, 25);
  Field(h, "ppSHIPMETHOD", ppBDEShipping, "SHIPMETHOD", 100, 91, 40);
  Label(h, "ppLblRef", "REFERENCE", 142, 86, 40);
  Field(h, "ppSHIPREF", ppBDEShipping, "SHIPREF", 142, 91, 48);
  Label(h, "ppLblShipmentNotes", "Shipment Notes:", 0, 97, 35);
  Field(h, "ppHeaderSHIPNOTES", ppBDEShipping, "SHIPNOTES", 36, 97, 154);
  Label(h, "ppLblItem", "Item ID", 0, 104, 40);
  Label(h, "ppLblDesc", "Description", 42, 104, 80);
  Label(h, "ppLblUM", "UM", 124, 104, 15);
  Label(h, "ppLblQty", "Qty This Shipment", 140, 104, 30);
  Label(h, "ppLblActual", "Qty Actually Shipped", 170, 104, 30);

  rpt::TppBand& d = ppShip.DetailBand();
  d.mmHeight = 12000;
  // The job gives a single detail band, so the shipment lines need a report of their own inside
  // it, driven by the shipping pipeline.
  auto& rows = Put<rpt::TppSubReport>(d, "ppSubReport1", 0, 0, 200);
  rpt::TppChildReport& lines = rows.ChildReport();
  lines.SetDataPipeline(&ppBDEShipping);
  rpt::TppBand& ld = lines.DetailBand();
  ld.mmHeight = 5000;
  // Added ahead of the fields that share its place, so the coloured background lies behind their
  // text.
  Put<rpt::TppShape>(ld, "ppShape5", 0, 0, 200).SetEventName("OnPrint", "ppShape5Print");
  Field(ld, "ppREFID", ppBDEShipping, "REFID", 0, 0, 40);
  Field(ld, "ppDESCRIPT", ppBDEShipping, "DESCRIPT", 42, 0, 80);
  Field(ld, "ppUNIT", ppBDEShipping, "UNIT", 124, 0, 15);
  Field(ld, "ppSHIPQTY", ppBDEShipping, "SHIPQTY", 140, 0, 28);
  lines.SummaryBand().mmHeight = 0;
  // Characteristics of every row; the band's filter keeps those of the row printing.
  rpt::TppBand& rowFooter = lines.DetailBand();
  // Despite its name, rowFooter is the same detail band as ld, so this subreport prints directly
  // under its own line. The band grows in step with its content: 5 mm for the line, 10 with the
  // characteristics, 15 with the part numbers.
  auto& charsSub = Put<rpt::TppSubReport>(rowFooter, "ppSubReport2", 0, 5, 200);
  rowFooter.mmHeight = 10000;
  rpt::TppChildReport& chars = charsSub.ChildReport();
  chars.SetDataPipeline(&ppBDEPipeline1);
  rpt::TppBand& cd = chars.DetailBand();
  // PrintHook searches for this exact name to attach the row filter, so a template must keep it.
  cd.Name = "ppDetailBand5";
  cd.mmHeight = 5000;
  cd.SetEventName("BeforePrint", "ppDetailBand5BeforePrint");
  Field(cd, "ppCHARQTY", ppBDEPipeline1, "CHARQTY", 10, 0, 25);
  Field(cd, "ppCHARNAME", ppBDEPipeline1, "CHARNAME", 42, 0, 40);
  Field(cd, "ppCHARVALUE", ppBDEPipeline1, "CHARVALUE", 84, 0, 60);
  // Under the characteristics, the customer's own part numbers of the row's item.
  auto& xrefSub = Put<rpt::TppSubReport>(rowFooter, "ppSubReport3", 0, 10, 200);
  rowFooter.mmHeight = 15000;
  rpt::TppChildReport& xref = xrefSub.ChildReport();
  xref.SetDataPipeline(&ppCustPartXref);
  rpt::TppBand& xd = xref.DetailBand();
  xd.mmHeight = 5000;
  Label(xd, "ppLblCustPartNo", "Cust Part No:", 10, 0, 30);
  Field(xd, "ppREFCODE", ppCustPartXref, "REFCODE", 42, 0, 60);

  // After the rows, the shipment's notes.
  rpt::TppBand& after = ppShip.SummaryBand();
  after.mmHeight = 6000;
  rpt::TppChildReport& notes = Put<rpt::TppSubReport>(after, "ppSubReport4", 0, 0, 200).ChildReport();
  rpt::TppBand& nd = notes.DetailBand();
  nd.Name = "ppDetailBand8";
  nd.mmHeight = 6000;
  // Lets the handler hide the "Notes:" label when the shipment has no notes, so that no bare
  // heading prints.
  nd.SetEventName("BeforePrint", "ppDetailBand8BeforePrint");
  Label(nd, "ppLblNotes", "Notes:", 0, 0, 20);
  Field(nd, "ppSHIPNOTES", ppBDEShipping, "SHIPNOTES", 22, 0, 168);
  // Templates keep this region: code reads the notes field in it.
  auto& region = Put<rpt::TppRegion>(d, "ppRegion1", 0, 6, 200);
  region.Visible = false;
  region.Caption = "IF YOU EDIT THIS FORM, THIS REGION AND NOTES FIELD MUST STAY IN THIS SPOT.  THEY ARE NOT "
                   "VISIBLE WHEN PRINTING, BUT ARE REQUIRED BY THE CODE";
  // Created by hand because it goes into the region and not straight into a band. The pipeline is
  // given both as a pointer and by name.
  auto note = std::make_unique<rpt::TppDBText>();
  note->Name = "ppRegionSHIPNOTES";
  note->DataPipeline = &ppBDEShipping;
  note->DataPipelineName = ppBDEShipping.Name;
  note->DataField = "SHIPNOTES";
  note->mmWidth = 190000;
  note->mmHeight = 4500;
  // The region takes ownership here and note is empty afterwards, so its properties have to be set
  // before this call.
  region.Add(std::move(note));

  rpt::TppBand& f = ppShip.FooterBand();
  f.mmHeight = 24000;
  Label(f, "ppLblWeight", "Total Weight:", 0, 0, 30);
  Field(f, "ppTWEIGHT", ppBDEShipping, "TWEIGHT", 32, 0, 30);
  Label(f, "ppLblCubic", "Total Cubic Ft:", 0, 6, 30);
  Field(f, "ppTCUBIC", ppBDEShipping, "TCUBIC", 32, 6, 30);
  Label(f, "ppLblFreight", "Freight:", 100, 0, 25);
  // Only a starting format; when printing, PrintHook replaces it with one that follows the
  // shipment's currency.
  Field(f, "ppFRIEGHTAMOUNT", ppBDEShipping, "FRIEGHTAMOUNT", 126, 0, 40).DisplayFormat = coreui::layout::kMoneyFormat;
  Label(f, "ppLblInsurance", "Insurance:", 100, 6, 25);
  Label(f, "ppLblFilled", "Date Filled:", 100, 12, 25);
  Field(f, "ppFilledSHIPDATE", ppBDEShipping, "SHIPDATE", 126, 12, 40);
  Label(f, "ppLblFilledBy", "Filled By:", 100, 18, 25);
}

// Closes every query it will reopen, then opens them in order of dependence. Freight is net plus
// tax summed over the shipment's freight lines: 40 + 4 and 10 + 1 give one amount of 55 on each
// row. A shipment without freight lines still prints, with that amount null. Lines not marked
// BPRINT = 'T' are left out, and if none is marked the result is empty.
void TfrmShipReport::OpenShipment(const std::string& jobNo, double shipmentId) {
  for (db::TQuery* q : {&QrySetupforReports, &qryJobs, &qryCustomers, &qryShipping, &qryXITEMCODES}) q->Close();
  QrySetupforReports.Open();
  qryJobs.ParamByName("JOBNO").SetAsString(jobNo);
  qryJobs.Open();
  // The customer's name comes from the job row, so the job query has to be open by now.
  qryCustomers.ParamByName("custname").SetAsString(qryJobs.FieldByName("CUSTNAME").AsString());
  qryCustomers.Open();
  // Read ahead of the main query because it decides which conditions that query is built with.
  const std::string flag =
      core::RoutineFirstText("Select PRINTZEROLINES from SHIPMASTER where UNIID = :UNIID", {{"UNIID", shipmentId}});
  // One freight row per shipment: the sum of its freight lines, so that each shipment line prints once.
  std::string sql =
      "select\n"
      "  SM.JOBNO, SM.SHIPNO, SM.DELADD1, SM.DELADD2, SM.DELADD3, SM.DELADD4, SM.CUSTDELNAME, SM.SHIPMETHOD,\n"
      "  SM.SHIPREF, SM.SHIPNOTES, SM.SHIPDATE, SM.SHIPPED, SM.UNIID, SM.DELACODE, SM.DELSTATE, SM.SHIPNOKEY,\n"
      "  SM.NOOFCARTONS, SM.TWEIGHT, SM.TCUBIC, SM.TRACEID, SM.PRINTZEROLINES, SM.SHIPZONE,\n"
      "  (JDS.FXUNITPRCE + JDS.FXTAX) FRIEGHTAMOUNT, JDS.FXUNITPRCE FRIEGHTNETT, JDS.FXTAX FRIEGHTTAX, JDS.CURCODE,\n"
      "  SM.SUBNO, SM.CONTACT, SM.TAXACTC, SM.DELNAME,\n"
      "  SD.*, SD.UNIID SHIPDETL_UNIID,\n"
      "  JD.TYPES, JD.NOTES, JD.INVNOTES,\n"
      "  J.CUSTNAME SO_CUSTNAME,\n"
      "  JD.QTY as ORIGINAL_ORDER_QTY,\n"
      "  (select D_RESULT from ROUND_NUM(coalesce(JD.QTY, 0) - coalesce(JD.SHIPQTY, 0), 2)) UNSHIPPED_ORDER_QTY,\n" +
      std::string(core::kPrintedUserNameColumns) +
      "\nfrom\n"
      "  SHIPMASTER SM\n"
      "  left join JOBS J on (J.JOBNO = SM.JOBNO)\n"
      "  left join (select SHIPUNIID, sum(FXUNITPRCE) FXUNITPRCE, sum(FXTAX) FXTAX, max(CURCODE) CURCODE\n"
      "             from JOBDETL where SHIPUNIID is not null group by SHIPUNIID) JDS on (JDS.SHIPUNIID = SM.UNIID)\n"
      "  left join UNAMES U on U.UNAM_UNIQNO = J.JOBS_UNAMESID\n"
      "  join SHIPDETL SD on ((SD.SHIPUNIID = SM.UNIID) and (SD.BPRINT = 'T'))\n"
      "  join JOBDETL JD on (JD.JOBDETNO = SD.JOBDETNO)\n"
      "where\n"
      "  SM.UNIID = :UNIID";
  if (flag != "F") sql += "\n  and (coalesce(SD.UNITPRCE, 0) <> 0)";
  // SORTNO sets the printed order and JOBDETNO settles ties, so lines with equal SORTNO come out
  // the same way on each print.
  sql += "\n order by SD.sortno, SD.jobdetno";
  qryShipping.SQL = sql;
  qryShipping.ParamByName("UNIID").SetAsFloat(shipmentId);
  qryShipping.Open();
  qryXITEMCODES.ParamByName("UNIID").SetAsFloat(shipmentId);
  qryXITEMCODES.Open();
}

// Gathers the characteristics of all lines into one table before printing starts. Emptying it
// first keeps rows of an earlier shipment from mixing in. Each row is stored with its line's
// JOBDETNO, the key by which the report later finds it.
void TfrmShipReport::FillCharacteristics() {
  dxMemDataCHAR1.EmptyTable();
  core::ForEachCharLine(qryShipping, "PICKCHAR", [&](const std::string& refId, const std::vector<std::string>& names) {
    std::string list;
    // Joins the column names with commas: Colour and Size become "Colour, Size". Column names
    // cannot be bound as parameters, so the list goes into the SQL as text, in the select and
    // again in the group by.
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    const double jobDetNo = qryShipping.FieldByName("JOBDETNO").AsFloat();
    const double sortNo = qryShipping.FieldByName("SORTNO").AsFloat();
    // Adds up picks that share the same characteristic values, so 3 and 2 of one colour and size
    // show as 5. Reversed picks are left out, and so are groups that come to zero, such as 5
    // against -5.
    auto q = core::OpenRoutineQuery(
        "select\n  SUM(CHARQTY) CHARQTY, \n  " + list +
            "\nfrom\n  PICKCHAR\nwhere\n      REVERSED = 'F'\n  and JOBDETNO = :JOBDETNO\n  and Itemcode = :itemcode\n"
            "  and SHIPUNIID = :SHIPNO  \ngroup by\n  " +
            list + "\nhaving\n  (select COMPARE_RESULT from COMPARE_INV_QTY(SUM(PICKCHAR.CHARQTY),0)) <> 0",
        {{"JOBDETNO", jobDetNo}, {"itemcode", refId}, {"SHIPNO", qryShipping.FieldByName("SHIPNO").AsFloat()}});
    for (; !q->Eof(); q->Next()) core::AppendCharRows(*q, dxMemDataCHAR1, jobDetNo, {}, &sortNo);
  });
  // Filling leaves the cursor at the end; printing has to start from the first row.
  dxMemDataCHAR1.First();
}

// The delivery customer's template wins over the job's. An empty result is valid and makes Print
// use the built-in layout.
std::string TfrmShipReport::TemplateName(const std::string& jobNo) {
  std::string name = base::Trim(core::GetCustomerFieldText(core::GetJobDeliveryName(jobNo), "SHIPPINGTEMP"));
  if (name.empty()) name = base::Trim(core::GetJobShippingTemplate(jobNo));
  return name;
}

// Runs on the report about to print, after any template has loaded, since loading brings in bands
// that the constructor never touched. It attaches the characteristics filter and sets the freight
// format.
void TfrmShipReport::PrintHook(rpt::TppReport& report) {
  rpt::TppBand* band = nullptr;
  // Looks through the bands and then into each subreport at any depth. The lambda is passed to
  // itself because a lambda with an auto type cannot call itself by name. Names match without
  // regard to case, and if several bands match, the last one found is used.
  auto findBand = [&](const rpt::TppCustomReport& r, auto& self) -> void {
    for (const auto& b : r.Bands())
      if (base::SameText(b->Name, "ppDetailBand5")) band = b.get();
    r.ForEachOwnComponent([&](rpt::TppComponent& c) {
      if (auto* s = dynamic_cast<rpt::TppSubReport*>(&c)) self(s->ChildReport(), self);
    });
  };
  findBand(report, findBand);
  // Without the band the user is warned but printing goes on, as the rest of the document does not
  // depend on it.
  if (band != nullptr)
    band->BindEvent("BeforePrint",
                    rpt::TppNotifyEvent([this](rpt::TppPersistent& b) { ppDetailBand5BeforePrint(b); }));
  else
    ui::MessageDlg("Component ppDetailBand5 does not exist on the RTM.  This report may print incorrectly.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
  // Every row of a shipment carries the same CURCODE, so the current row is enough. With no rows
  // the code is left empty.
  const std::string code = qryShipping.Active() && !qryShipping.IsEmpty() ? qryShipping.FieldByName("CURCODE").AsString() : "";
  const core::TCurrencyRec cur = core::TFXUtils::GetCurrencyRecByCode(code);
  // Drops the formats of an earlier print before adding this one.
  Formatting->Clear();
  // A known currency brings its own decimals and symbol; otherwise the amount shows 2 decimals and
  // the regional currency symbol.
  Formatting->AddDBTextFormat(&report, "FRIEGHTAMOUNT", &ppBDEShipping, cur.Found ? cur.Decimals : 2, true, true,
                              cur.DisplayFormat, true, cur.Found ? cur.Symbol : core::RegionalFormats().CurrencyString,
                              cur.Code);
}

// Fills in the company name as the variable prints. A layout without ppVariable19 is no problem:
// the cast of a null pointer gives null and nothing happens.
void TfrmShipReport::ppVariable19Print() {
  if (auto* v = dynamic_cast<rpt::TppVariable*>(ppShip.FindComponent("ppVariable19")))
    v->SetValue(shell::TLoginUtils::GetCompany());
}

// Shared by two event names, so it works on whichever band it is handed. Only a label whose
// caption is exactly "Notes:" is switched; the header's "Shipment Notes:" is left alone, and so is
// a label reworded in a template.
void TfrmShipReport::NotesBandBeforePrint(rpt::TppPersistent& band) {
  const bool notes = qryShipping.Active() && !base::Trim(qryShipping.FieldByName("SHIPNOTES").AsString()).empty();
  if (auto* b = dynamic_cast<rpt::TppBand*>(&band))
    for (const auto& c : b->Components())
      if (auto* l = dynamic_cast<rpt::TppLabel*>(c.get()); l && l->Caption == "Notes:") l->Visible = notes;
}

// Shows a characteristics row only while its JOBDETNO equals that of the line being printed. This
// gives the right rows even when the band is reached with those of other lines.
void TfrmShipReport::ppDetailBand5BeforePrint(rpt::TppPersistent& band) {
  auto* b = dynamic_cast<rpt::TppBand*>(&band);
  if (b == nullptr || !dxMemDataCHAR1.Active()) return;
  b->Visible = ppBDEPipeline1.GetFieldValue("JOBDETNO") == ppBDEShipping.GetFieldValue("JOBDETNO");
}

// Flips the flag each time the shape prints, so lines alternate between white and a light tint.
// The state lives in the form, so it carries over from page to page.
void TfrmShipReport::ppShape5Print(rpt::TppPersistent& shape) {
  auto* s = dynamic_cast<rpt::TppShape*>(&shape);
  if (s == nullptr) return;
  shadeRow_ = !shadeRow_;
  // True means white. The tint is packed with blue in the high byte: blue 216, green 233, red 236.
  const rpt::TColor colour = shadeRow_ ? rpt::clWhite : rpt::TColor(216 << 16 | 233 << 8 | 236);
  // Fill and outline get the same colour, so no border shows around the row.
  s->Brush.Color = colour;
  s->Pen.Color = colour;
}

// Closes all the data sets of the form in one place, including any that this run did not open.
void TfrmShipReport::FormClose() {
  coreui::CloseOwnedDataSets({&QrySetupforReports, &qryShipping, &qryJobs, &qryCustomers, &qryXITEMCODES, &qryItem,
                              &dxMemDataCHAR1});
}

// Loads the data for design as well as for print, so the designer has a real shipment behind the
// layout. PrintHook is used only when printing; the design branch does not pass it on.
void TfrmShipReport::Print(const std::string& jobNo, bool design, double shipmentId) {
  OpenShipment(jobNo, shipmentId);
  FillCharacteristics();
  const std::string name = TemplateName(jobNo);
  coreui::TReportHook hook = [this](ui::TForm*, rpt::TppReport& r) { PrintHook(r); };
  if (design) {
    coreui::DesignReport(ppShip, name);
  } else {
    // Printing prepares the report (template, device, paper) first.
    if (!name.empty())
      coreui::PrintReportTemplate(ppShip, name, hook, this);
    else
      coreui::PrintReportWithHook(ppShip, hook, this);
  }
  qryCustomers.Close();
}

// The form is a local object that holds the queries and the report, so the print has to be
// finished by the time Print returns.
void ShowShipReport(const std::string& jobNo, bool design, double shipmentId) {
  TfrmShipReport form;
  try {
    form.Print(jobNo, design, shipmentId);
  } catch (...) {
    // Closes the data on failure too, then passes the same exception on to the caller.
    form.FormClose();
    throw;
  }
  form.FormClose();
}

// Opens the layout without loading a shipment, so there is no job number to give and no FormClose
// to call.
void DesignShipReport() {
  TfrmShipReport form;
  coreui::DesignReport(form.ppShip, "");
}

void InstallShipReportCommands() {
  // Code in core/ui calls these entries without knowing the report classes, so this has to run
  // before a job sheet or packing list is asked for.
  coreui::JobPrintServices().PrintJobSheet = PrintJobSheet;
  // This command opens the designer; printing a shipment goes through the ShowShipReport service
  // set below.
  shell::RegisterMenuCommand("ShipmentList1", std::function<void()>(DesignShipReport));
  coreui::JobPrintServices().ShowShipReport = ShowShipReport;
  InstallJobDocumentPrints();
}

}  // namespace reports
