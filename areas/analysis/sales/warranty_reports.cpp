/*
 * Builds and prints two warranty reports from the job database. PrintWarrantySheet makes a hidden
 * form whose constructor lays out the report, has Prepare open the queries for one job, prints or
 * opens the designer, and then closes the data. ShowWarrantReport shows a dialog whose customer,
 * job and date edits become the where clause of one query when OK is clicked, and the same form
 * carries the report that prints the rows. The layouts bind fields to pipelines by column name, so
 * a select list and its layout have to change together.
 */
#include "areas/analysis/sales/warranty_reports.h"

#include <functional>
#include <vector>

#include "areas/reports/forms/job_report_layout.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "platform/base/date_text.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"

namespace analysis {

namespace {

using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

// The database is looked up when a form is constructed. Each query needs it before its first Open,
// so a query added to either form has to join the list in that constructor.
db::TQuery& WarrantyOnCompany(db::TQuery& q) {
  q.SetDatabase(core::TDMVyx::GetJobDatabase());
  return q;
}

// A range condition on a column: both bounds when the upper one is given, else on or after the lower one.
struct TWarrantyRange {
  // Column and the parameter names are pasted into the SQL text, so they must be fixed
  // identifiers. From and To hold what the user typed and travel only as parameter values.
  std::string Column, FromParam, ToParam, From, To;
  std::string Sql() const {
    // With Column J.JOBNO and To empty this gives "J.JOBNO >= :JOBFROM"; with To filled it gives
    // "J.JOBNO between :JOBFROM and :JOBTO", both ends included. An empty From does not remove the
    // condition, it becomes the lower bound.
    return To.empty() ? Column + " >= :" + FromParam : Column + " between :" + FromParam + " and :" + ToParam;
  }
  // Tests To just as Sql does, because the upper parameter exists in the statement only when Sql
  // wrote it there.
  void Bind(db::TQuery& q) const {
    q.ParamByName(FromParam).SetAsString(From);
    if (!To.empty()) q.ParamByName(ToParam).SetAsString(To);
  }
};

// Registers a handler that asks value() for the text when the handler runs, so the report shows
// what the control holds at printing and not at layout time. The callable is copied into the
// handler; whatever it points to must still exist then.
void WarrantyPrintValue(rpt::TppReport& r, const char* name, std::function<base::Variant()> value) {
  r.Handlers.Register(name, rpt::TppNotifyEvent([value](rpt::TppPersistent& s) {
                        // The handler receives the base class of report objects, so a sender that
                        // is not a variable is passed over.
                        if (auto* v = dynamic_cast<rpt::TppVariable*>(&s)) v->SetValue(value());
                      }));
}

// The handler is tied to the variable by name alone: the string given here must equal the one
// under which the function is registered in the report's Handlers.
rpt::TppVariable& WarrantyTextVariable(rpt::TppBand& band, const char* name, const char* event, const char* handler,
                               int left, int top, int width) {
  auto& v = Put<rpt::TppVariable>(band, name, left, top, width);
  v.SetEventName(event, handler);
  return v;
}

}  // namespace

// Warranty sheet.

TfrmWarSheet::TfrmWarSheet(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmWarSheet");
  SetCaption("Warranty Sheet");
  // Runs in the constructor, so Prepare can set the SQL and open the queries without thinking of
  // the database.
  for (db::TQuery* q : {&qryJobHeader, &qrySetup, &qryWarrOrder, &qryWarrCode, &qryCustomer}) WarrantyOnCompany(*q);
  // The link pairs WARRCODE of the job line with CODE of the warranty.
  WarrCode.MasterDataPipeline = &WarrOrder;
  WarrCode.MasterFieldLinks = {{"WARRCODE", "CODE"}};
  WarrCode.AddField("CODE", "Warranty ID");
  WarrCode.AddField("DESCRIPT", "Description");
  BDECustomer.MasterDataPipeline = &JobHeader;
  BDECustomer.MasterFieldLinks = {{"CUSTNAME", "CUSTNAME"}};
  // Both pipelines feed only the page header, one job and one letterhead; the repeating lines come
  // from WarrOrder through the child report.
  JobHeader.CurrentRecordOnly = true;
  Setup.CurrentRecordOnly = true;
  BuildLayout();
}

// Runs once, before any query has its SQL. The fields hold just a pipeline and a column name,
// which Prepare's select lists must supply later. Band heights are in thousandths of a millimetre,
// while the left, top and width arguments are in whole millimetres.
void TfrmWarSheet::BuildLayout() {
  rpt::TppReport& r = ppReportWarranty;
  r.Name = "ppReportWarranty";
  r.PassSetting = 1;
  r.PrintSetup.PaperName = "A4";
  for (rpt::TppDBPipeline* p : {&JobHeader, &Setup, &WarrOrder, &WarrCode, &BDECustomer}) r.AddPipeline(p);
  // The company name is fetched when the calc event fires, so it is not frozen when the form is
  // built. The name registered here is repeated in the variable created below.
  r.Handlers.Register("ppVariablecompnameCalc", rpt::TppCalcEvent([](rpt::TppVariable&, base::Variant& value) {
                        value = shell::TLoginUtils::GetCompany();
                      }));
  rpt::TppBand& h = r.HeaderBand();
  // 80 mm, enough for the lowest item of the header, the page number at 72 mm.
  h.mmHeight = 80000;
  WarrantyTextVariable(h, "ppVariablecompname", "OnCalc", "ppVariablecompnameCalc", 0, 0, 120).Font.Size = 14;
  Field(h, "ppADDR1", Setup, "ADDR1", 0, 7, 100);
  Field(h, "ppADDR2", Setup, "ADDR2", 0, 12, 100);
  Field(h, "ppADDR3", Setup, "ADDR3", 0, 17, 100);
  Label(h, "ppLblPhone", "Ph:", 0, 22, 10);
  Field(h, "ppPHONE", Setup, "PHONE", 11, 22, 40);
  Label(h, "ppLblFax", "Fax:", 55, 22, 10);
  Field(h, "ppFAX", Setup, "FAX", 66, 22, 40);
  Label(h, "ppLblTitle", "Warranty Sheet", 130, 0, 60).Font.Size = 16;
  Label(h, "ppLblWarrNo", "Warranty Number:", 130, 10, 35);
  Field(h, "ppJOBNO", JobHeader, "JOBNO", 166, 10, 30);
  Label(h, "ppLblJobName", "Job Name", 130, 15, 35);
  Field(h, "ppJOBNAME", JobHeader, "JOBNAME", 166, 15, 40);
  Label(h, "ppLblCustomer", "Customer", 0, 30, 25);
  Field(h, "ppCUSTNAME", JobHeader, "CUSTNAME", 26, 30, 80);
  Field(h, "ppCUSTADD1", JobHeader, "CUSTADD1", 26, 35, 80);
  Field(h, "ppCUSTADD2", JobHeader, "CUSTADD2", 26, 40, 80);
  Field(h, "ppCUSTADD3", JobHeader, "CUSTADD3", 26, 45, 80);
  Label(h, "ppLblAttn", "Attn:", 0, 50, 25);
  Field(h, "ppCONTACT", JobHeader, "CONTACT", 26, 50, 60);
  Label(h, "ppLblPrintDate", "Print Date:", 130, 30, 25);
  Field(h, "ppCRETDATE", JobHeader, "CRETDATE", 156, 30, 40).DisplayFormat = base::ShortDateMask();
  Label(h, "ppLblNotes", "Notes: ", 0, 57, 15);
  // The memo is put on the band directly, so its pipeline, pipeline name and column are set one by
  // one. Stretch lets the box grow with long notes.
  auto& notes = Put<rpt::TppDBMemo>(h, "ppJOBNOTES", 16, 57, 170);
  notes.DataPipeline = &JobHeader;
  notes.DataPipelineName = JobHeader.Name;
  notes.DataField = "JOBNOTES";
  notes.Stretch = true;
  Label(h, "ppLblPresented", "Presented by", 130, 40, 40);
  reports::PageOfPages(h, 150, 72);

  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 8000;
  // The job lines print in a child report with a pipeline of its own, which lets them be grouped
  // by warranty code under a header that belongs to the job.
  rpt::TppChildReport& lines = Put<rpt::TppSubReport>(d, "ppSubReportWarr", 0, 0, 190).ChildReport();
  lines.SetDataPipeline(&WarrOrder);
  rpt::TppGroup& g = lines.AddGroup("ppGroupWarrCode", "WARRCODE");
  g.KeepTogether = true;
  rpt::TppBand& gh = g.HeaderBand();
  gh.mmHeight = 16000;
  Label(gh, "ppLblWarrDesc", "Warranty Description", 0, 0, 45);
  Field(gh, "ppWARRDESC", WarrOrder, "WARRDESC", 46, 0, 140);
  auto& hint = Label(gh, "ppLblSerialHint", "If you use serial no set the below to visible", 100, 5, 90);
  // Hidden on the printed sheet; the text is of use only to someone who has the layout open in the
  // designer.
  hint.Visible = false;
  // Each caption has the left and width of the detail field beneath it, for example 117 and 20 for
  // the quantity. Move a column in both places.
  reports::ColumnCaptions(gh, {{"ppLblRefID", "Reference ID", 0, 35},
                               {"ppLblGoods", "Description of Goods", 36, 80},
                               {"ppLblQty", "Quantity", 117, 20},
                               {"ppLblUnit", "Unit", 138, 15},
                               {"ppLblSerial", "Serial No", 154, 36}},
                          10);
  rpt::TppBand& ld = lines.DetailBand();
  ld.mmHeight = 5000;
  Field(ld, "ppREFID", WarrOrder, "REFID", 0, 0, 35);
  Field(ld, "ppDESCRIPT", WarrOrder, "DESCRIPT", 36, 0, 80);
  Field(ld, "ppQTY", WarrOrder, "QTY", 117, 0, 20).DisplayFormat = "#,0.##";
  Field(ld, "ppUNIT", WarrOrder, "UNIT", 138, 0, 15);
  Field(ld, "ppREFCODE", WarrOrder, "REFCODE", 154, 0, 36);

  rpt::TppBand& f = r.FooterBand();
  f.mmHeight = 16000;
  Label(f, "ppLblConditions", "Conditions :", 0, 0, 30);
  Label(f, "ppLblCond1", "The above goods are covered under warranty for the term specified. ", 0, 5, 190);
  Label(f, "ppLblCond2", "Conditions of operation and care must be followed for this warranty to apply. ", 0, 10, 190);
}

// Loads the form for one job and can be called again for another, since it closes everything
// first. In the line query the grouping works as a distinct: two equal lines of quantity 2 print
// as one line of 2, not 4, while lines of 2 and 3 stay apart. max() keeps WARRDESC out of the
// grouping, so several warranties under one code would not multiply the lines.
void TfrmWarSheet::Prepare(const std::string& jobNo) {
  CloseData();
  // Identical lines print once. The warranty's description comes along so each group can print it even when
  // the code names no warranty.
  qryWarrOrder.SQL =
      "select D.WARRCODE, D.JOBNO, D.REFCODE, D.REFID, D.DESCRIPT, D.QTY, D.UNIT, max(W.DESCRIPT) WARRDESC\n"
      "from JOBDETL D left join WARRANTY W on W.CODE = D.WARRCODE\n"
      "where D.JOBNO = :JOBNO\n"
      "group by D.WARRCODE, D.JOBNO, D.REFCODE, D.REFID, D.DESCRIPT, D.QTY, D.UNIT";
  qryWarrOrder.ParamByName("JOBNO").SetAsString(jobNo);
  qryWarrOrder.Open();
  qryJobHeader.SQL = "select * from JOBS where JOBNO = :JOBNO";
  qryJobHeader.ParamByName("JOBNO").SetAsString(jobNo);
  qryJobHeader.Open();
  qrySetup.SQL = "select * from SETUP";
  qrySetup.Open();
  qryWarrCode.SQL = "select CODE, DESCRIPT from WARRANTY order by CODE";
  qryWarrCode.Open();
  // The customer is found by name through the job. The subquery stands for a single value and so
  // relies on JOBNO naming at most one job; for an unknown number it yields null and the result is
  // empty.
  qryCustomer.SQL =
      "select C.CUSTNAME, C.TRADINGNAME, C.CREDITLIMIT, C.SHIPMETHOD, C.TAXREFERENCE from CUST C\n"
      "where C.CUSTNAME = (select J.CUSTNAME from JOBS J where J.JOBNO = :JOBNO)";
  qryCustomer.ParamByName("JOBNO").SetAsString(jobNo);
  qryCustomer.Open();
}

// Called before the queries are reopened as well as after printing, so on the first run it closes
// queries that were never opened.
void TfrmWarSheet::CloseData() {
  for (db::TQuery* q : {&qryJobHeader, &qrySetup, &qryWarrOrder, &qryWarrCode, &qryCustomer}) q->Close();
}

// Keeps one form while a sheet is being printed or designed. A call that comes in before the first
// has returned finds carrier set and borrows that form; the first call made it and frees it.
void PrintWarrantySheet(bool design, const std::string& jobNo) {
  static TfrmWarSheet* carrier = nullptr;
  ui::TOwned<TfrmWarSheet> owned(carrier != nullptr ? nullptr : ui::Create<TfrmWarSheet>(nullptr));
  TfrmWarSheet* form = carrier != nullptr ? carrier : owned.get();
  carrier = form;
  // Clears carrier on the way out, also when Prepare or the printing throws. It is declared after
  // owned and so is destroyed before it, which means carrier is already null when the form is
  // deleted. In a borrowed call mine is false and the pointer stays for the owner.
  struct TForget {
    TfrmWarSheet*& ref;
    bool mine;
    ~TForget() {
      if (mine) ref = nullptr;
    }
  } forget{carrier, owned.get() != nullptr};
  form->Prepare(jobNo);
  if (design)
    coreui::DesignReport(form->ppReportWarranty, "");
  else
    coreui::PrintOwnReport(form->ppReportWarranty);
  form->CloseData();
}

// Warranty listing.

TfrmWarrantReport::TfrmWarrantReport(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmWarrantReport");
  SetCaption("Warranty Listing Report");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 420, 300);
  for (db::TQuery* q : {&qryCust, &qryJobs, &qrywarranty, &qryWarrCode}) WarrantyOnCompany(*q);
  // Shared by the helpers below. Each group moves it down by 76, the box of 70 and a gap of 6, so
  // the boxes stand at 8, 84 and 160 and the buttons, placed at top + 4, at 240.
  int top = 8;
  auto group = [&](const char* name, const char* caption) {
    auto* g = ui::Create<ui::TGroupBox>(this);
    g->SetName(name);
    g->SetParent(this);
    g->SetCaption(caption);
    g->SetBounds(8, top, 400, 70);
    top += 76;
    return g;
  };
  auto label = [&](ui::TGroupBox* g, const char* name, const char* caption, int left, int y) {
    auto* l = ui::Create<ui::TLabel>(this);
    l->SetName(name);
    l->SetParent(g);
    l->SetCaption(caption);
    l->SetBounds(left, y, 90, 16);
  };
  auto combo = [&](ui::TGroupBox* g, const char* name, int y) {
    auto* c = ui::Create<ui::TComboBox>(this);
    c->SetName(name);
    c->SetParent(g);
    c->SetBounds(110, y, 270, 22);
    return c;
  };
  auto date = [&](ui::TGroupBox* g, const char* name, int y) {
    auto* d = ui::Create<ui::TDateTimePicker>(this);
    d->SetName(name);
    d->SetParent(g);
    d->SetBounds(110, y, 140, 22);
    // A null date means no date was given, and btnOKClick, the date check and the print handlers
    // test for it. Starting with null keeps an untouched dialog from limiting the dates.
    d->AllowNull = true;
    d->SetNull();
    return d;
  };
  ui::TGroupBox* cust = group("gbCustomer", "Customer");
  label(cust, "lblCustFrom", "From Customer ", 8, 18);
  dxLookupEditcustfrom = combo(cust, "dxLookupEditcustfrom", 16);
  label(cust, "lblCustTo", "To Customer", 8, 44);
  dxLookupEditcustto = combo(cust, "dxLookupEditcustto", 42);
  ui::TGroupBox* jobs = group("gbJobs", "Jobs");
  label(jobs, "lblJobFrom", "From Job", 8, 18);
  dxLookupEditJF = combo(jobs, "dxLookupEditJF", 16);
  label(jobs, "lblJobTo", "To Job", 8, 44);
  dxLookupEditJE = combo(jobs, "dxLookupEditJE", 42);
  ui::TGroupBox* dates = group("gbDates", "Dates");
  label(dates, "lblDateFrom", "From Date", 8, 18);
  dxDateEditfrom = date(dates, "dxDateEditfrom", 16);
  label(dates, "lblDateTo", "To Date", 8, 44);
  dxDateEditto = date(dates, "dxDateEditto", 42);
  // Either edit runs the same handler, because both bounds together decide which jobs are offered.
  for (ui::TComboBox* c : {dxLookupEditcustfrom, dxLookupEditcustto})
    c->OnChange = [this](ui::TComponent*) { dxLookupEditcustfromChange(); };
  // The job edits take their list when it is first wanted, dropped down or stepped through: years of jobs take
  // a second to fill into the lists, and a job number is as often typed.
  for (ui::TComboBox* c : {dxLookupEditJF, dxLookupEditJE}) {
    c->OnDropDown = [this](ui::TComponent*) { FillJobEdits(); };
    // The key is only looked at and not changed, so the combo box still acts on it once the list
    // is filled.
    c->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
      if (key == ui::vk::Up || key == ui::vk::Down) FillJobEdits();
    };
  }
  dxDateEditto->OnChange = [this](ui::TComponent*) { dxDateEdittoDateChange(); };
  auto button = [&](const char* name, const char* caption, int left) {
    auto* b = ui::Create<ui::TButton>(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetCaption(caption);
    b->SetBounds(left, top + 4, 80, 26);
    return b;
  };
  btnOK = button("btnOK", "&OK", 232);
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  btnCancel = button("btnCancel", "&Cancel", 324);
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  Warranty.MasterDataPipeline = &Warranty_2;
  Warranty.MasterFieldLinks = {{"WARRCODE", "CODE"}};
  // Drops job lines without a warranty code. The SQL in btnOKClick has no such condition, so
  // without this filter every job line in the chosen ranges would be listed.
  qrywarranty.OnFilterRecord = [](db::TDataSet& q, bool& accept) {
    accept = !q.FieldByName("WARRCODE").AsString().empty();
  };
  qrywarranty.SetFiltered(true);
  // Has to come after the edits are created, because BuildLayout copies their pointers into the
  // print handlers.
  BuildLayout();
}

void TfrmWarrantReport::BuildLayout() {
  rpt::TppReport& r = ppReportWarr;
  r.Name = "ppReportWarr";
  r.PassSetting = 1;
  r.PrintSetup.PaperName = "A4";
  r.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  r.AddPipeline(&Warranty_2);
  r.AddPipeline(&Warranty);
  // The listing query drives the report, one detail row for each record, and all the fields below
  // read from it.
  r.SetDataPipeline(&Warranty_2);
  // These two make callables that read a control only when called. They hold a copy of the
  // pointer, not of the text, so a later change in the edit still reaches the print. A null date
  // prints as empty text.
  auto text = [](ui::TCustomEdit* e) { return [e] { return base::Variant(e->Text()); }; };
  auto day = [](ui::TDateTimePicker* d) {
    return [d] { return d->IsNull() ? base::Variant(std::string()) : base::Variant(d->DisplayText()); };
  };
  // The registered names are those given to the four variables in the header below.
  WarrantyPrintValue(r, "ppVariablefrPrint", text(dxLookupEditJF));
  WarrantyPrintValue(r, "ppVariabletoPrint", text(dxLookupEditJE));
  WarrantyPrintValue(r, "ppVariableDfrPrint", day(dxDateEditfrom));
  WarrantyPrintValue(r, "ppVariableDtoPrint", day(dxDateEditto));

  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 26000;
  Label(h, "ppLblTitle", "Warranty Listing", 0, 0, 120).Font.Size = 14;
  Label(h, "ppLblSelections", "Selections", 0, 8, 30);
  Put<rpt::TppShape>(h, "ppShapeSelections", 0, 12, 150).mmHeight = 12000;
  Label(h, "ppLblJob", "Job", 2, 13, 12);
  Label(h, "ppLblJobFrom", "From:", 15, 13, 12);
  WarrantyTextVariable(h, "ppVariablefr", "OnPrint", "ppVariablefrPrint", 28, 13, 45);
  Label(h, "ppLblJobTo", "To:", 75, 13, 8);
  WarrantyTextVariable(h, "ppVariableto", "OnPrint", "ppVariabletoPrint", 84, 13, 45);
  Label(h, "ppLblDate", "Date", 2, 18, 12);
  Label(h, "ppLblDateFrom", "From:", 15, 18, 12);
  WarrantyTextVariable(h, "ppVariableDfr", "OnPrint", "ppVariableDfrPrint", 28, 18, 45);
  Label(h, "ppLblDateTo", "To:", 75, 18, 8);
  WarrantyTextVariable(h, "ppVariableDto", "OnPrint", "ppVariableDtoPrint", 84, 18, 45);
  reports::PrintStamp(h, 200);

  // A new group starts where CUSTNAME differs from the row before, which is why btnOKClick sorts
  // by customer first. Without that order one customer could appear under several headings.
  rpt::TppGroup& g = r.AddGroup("ppGroupCustomer", "CUSTNAME");
  g.KeepTogether = true;
  rpt::TppBand& gh = g.HeaderBand();
  gh.mmHeight = 12000;
  Label(gh, "ppLblCustomer", "Customer", 0, 0, 25);
  Field(gh, "ppcustname", Warranty_2, "CUSTNAME", 26, 0, 100);
  // The lefts and widths match the detail fields below. The last column ends at 251 + 22 = 273 mm,
  // within the 297 mm of a landscape A4 page, so there is little room to widen a column.
  reports::ColumnCaptions(gh, {{"ppLblJobNo", "Job No", 0, 22},
                               {"ppLblReference", "Reference", 23, 35},
                               {"ppLblDescription", "Description", 59, 60},
                               {"ppLblWarranty", "Warranty", 120, 20},
                               {"ppLblJobDate", "Job Date", 141, 22},
                               {"ppLblWarrDesc", "Description", 164, 50},
                               {"ppLblSerialNo", "Serial No", 215, 35},
                               {"ppLblRefDate", "Ref Date", 251, 22}},
                          6);
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 5000;
  Field(d, "ppjobno", Warranty_2, "JOBNO", 0, 0, 22);
  Field(d, "pprefid", Warranty_2, "REFID", 23, 0, 35);
  Field(d, "ppdescript", Warranty_2, "DESCRIPT", 59, 0, 60).WordWrap = true;
  Field(d, "ppwarrcode", Warranty_2, "WARRCODE", 120, 0, 20).WordWrap = true;
  Field(d, "ppcretdate", Warranty_2, "CRETDATE", 141, 0, 22).DisplayFormat = base::ShortDateMask();
  Field(d, "ppWarrDESCRIPT", Warranty_2, "WARRDESC", 164, 0, 50).WordWrap = true;
  Field(d, "ppREFCODE", Warranty_2, "REFCODE", 215, 0, 35);
  Field(d, "ppREFDATE", Warranty_2, "REFDATE", 251, 0, 22).DisplayFormat = base::ShortDateMask();
}

// The column is chosen by comparing the query's address with qryCust; any other query is read as
// JOBNO, so a third source would need its own case. The query must be open, and since the walk
// starts with First it can be used for one edit after another.
void TfrmWarrantReport::Fill(ui::TComboBox& edit, db::TQuery& query) {
  edit.Items().Clear();
  const std::string field = &query == &qryCust ? "CUSTNAME" : "JOBNO";
  for (query.First(); !query.Eof(); query.Next()) edit.Items().Add(query.FieldByName(field).AsString());
}

// Opens the two pick lists. The jobs query is opened but not yet copied to the edits; clearing
// jobsFilled_ leaves that to FillJobEdits.
void TfrmWarrantReport::FormCreate() {
  qryCust.Close();
  // The pickers list the names and numbers alone: the whole rows of years of jobs take seconds to read.
  qryCust.SQL = "select CUSTNAME from CUST order by CUSTNAME";
  qryCust.Open();
  qryJobs.Close();
  qryJobs.SQL = "select JOBNO from JOBS order by JOBNO";
  qryJobs.Open();
  Fill(*dxLookupEditcustfrom, qryCust);
  Fill(*dxLookupEditcustto, qryCust);
  jobsFilled_ = false;
}

void TfrmWarrantReport::FillJobEdits() {
  if (jobsFilled_) return;
  // Raised before the filling, so a call that arrives meanwhile returns at once.
  jobsFilled_ = true;
  Fill(*dxLookupEditJF, qryJobs);
  Fill(*dxLookupEditJE, qryJobs);
}

// If the dialog was left without OK, the two report queries were never opened and are closed all
// the same.
void TfrmWarrantReport::FormClose() {
  for (db::TQuery* q : {&qryCust, &qryJobs, &qrywarranty, &qryWarrCode}) q->Close();
}

// A new customer range makes the chosen job numbers meaningless, so both job edits are emptied and
// qryJobs is reopened for that range. With both customer edits empty there is no where clause and
// all jobs are offered; with only From filled the list holds the jobs from that name onwards.
void TfrmWarrantReport::dxLookupEditcustfromChange() {
  if (loading_) return;
  loading_ = true;
  dxLookupEditJF->SetText("");
  dxLookupEditJE->SetText("");
  loading_ = false;
  // This select has no table alias, so the column is plain CUSTNAME, where the listing query needs
  // J.CUSTNAME.
  const TWarrantyRange cust{"CUSTNAME", "CUSTFROM", "CUSTTO", dxLookupEditcustfrom->Text(), dxLookupEditcustto->Text()};
  const bool any = !cust.From.empty() || !cust.To.empty();
  qryJobs.Close();
  qryJobs.SQL = std::string("select JOBNO from JOBS ") + (any ? "where " + cust.Sql() + " " : "") + "order by JOBNO";
  // Without the where clause the statement has no parameters to bind.
  if (any) cust.Bind(qryJobs);
  qryJobs.Open();
  dxLookupEditJF->Items().Clear();
  dxLookupEditJE->Items().Clear();
  // The lists are empty now; the next drop-down or arrow key fills them from the reopened query.
  jobsFilled_ = false;
}

void TfrmWarrantReport::dxDateEdittoDateChange() {
  // With either date missing there is nothing to compare. Equal dates pass and stand for a single
  // day.
  if (dxDateEditfrom->IsNull() || dxDateEditto->IsNull()) return;
  if (dxDateEditfrom->Date() > dxDateEditto->Date()) throw core::EVyxError("Invalid date");
}

// Turns the edits into one query and prints it. The customer and job conditions are always in the
// text, since each keeps at least its lower bound, whereas the dates take part only when both are
// given.
void TfrmWarrantReport::btnOKClick() {
  const TWarrantyRange cust{"J.CUSTNAME", "CUSTFROM", "CUSTTO", dxLookupEditcustfrom->Text(), dxLookupEditcustto->Text()};
  const TWarrantyRange job{"J.JOBNO", "JOBFROM", "JOBTO", dxLookupEditJF->Text(), dxLookupEditJE->Text()};
  const bool dated = !dxDateEditfrom->IsNull() && !dxDateEditto->IsNull();
  qrywarranty.Close();
  // The warranty's description travels with each line so a code that names no warranty prints empty.
  qrywarranty.SQL = "select J.JOBNO, D.REFID, D.DESCRIPT, D.WARRCODE, J.CRETDATE, J.CUSTNAME, D.REFCODE, D.REFDATE,\n"
                    "  W.DESCRIPT WARRDESC\n"
                    "from JOBS J join JOBDETL D on D.JOBNO = J.JOBNO\n"
                    "left join WARRANTY W on W.CODE = D.WARRCODE\n"
                    "where " + cust.Sql() + " and " + job.Sql() +
                    (dated ? " and J.CRETDATE >= :SDATE and J.CRETDATE < :EDATE" : "") +
                    "\norder by J.CUSTNAME, J.JOBNO";
  // The parameters arise from the SQL text, so binding has to follow the assignment above.
  cust.Bind(qrywarranty);
  job.Bind(qrywarranty);
  if (dated) {
    // The To Date's whole day counts.
    qrywarranty.ParamByName("SDATE").SetAsDateTime(base::TDateTime(static_cast<double>(static_cast<long>(
        dxDateEditfrom->Date().value))));
    // A date is a count of days with the time as its fraction, and the cast to long cuts the time
    // off. A To Date of 45000.75 gives the bound 45001.0, which is excluded: a job created at
    // 45000.99 is listed, one at 45001.0 is not. The From Date is cut to the start of its day in
    // the same way.
    qrywarranty.ParamByName("EDATE").SetAsDateTime(
        base::TDateTime(static_cast<double>(static_cast<long>(dxDateEditto->Date().value)) + 1.0));
  }
  qrywarranty.Open();
  // Feeds the Warranty pipeline linked by code, and is read anew at each OK along with the
  // listing.
  qryWarrCode.Close();
  qryWarrCode.SQL = "select CODE, DESCRIPT from WARRANTY order by CODE";
  qryWarrCode.Open();
  // Nothing here closes the dialog, so another range can be printed from it. The header's print
  // handlers read the edits during this call.
  coreui::PrintOwnReport(ppReportWarr);
}

// The constructor opens no query, so FormCreate has to run before the dialog is shown. FormClose
// follows once the dialog ends, and the owner then frees the form.
void ShowWarrantReport() {
  ui::TOwned<TfrmWarrantReport> form(ui::Create<TfrmWarrantReport>(nullptr));
  form->FormCreate();
  form->ShowModal();
  form->FormClose();
}

}  // namespace analysis
