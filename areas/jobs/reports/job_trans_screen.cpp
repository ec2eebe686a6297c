/*
 * Lets the user filter job transactions and prints them in up to four sections: routing,
 * subcontract, output and line items. The constructor builds the controls, the queries and the
 * report layout once. Print then reads the controls into one criteria record, from which the SQL
 * and the parameters of each ticked section are made, and hides the sub-reports of the others. The
 * main report runs over a table of one row, so each sub-report is printed once. The sub-reports
 * are found by name, which ties the opening of the data to the layout.
 */
#include "areas/jobs/reports/job_trans_screen.h"

#include <tuple>

#include "areas/jobs/reports/job_report_layout.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/sql/session_lists.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

namespace {

using namespace jobs::layout;

// Used for quantities as well as hours. The part after the semicolon formats negative numbers, so
// -1234.5 prints as -1,234.50.
const char* const kHours = "#,0.00;-#,0.00";
const char* const kTrxnMoney = "$#,0.00;-$#,0.00";
const char* const kTrxnDate = "yyyy-mm-dd";

const char* const kJobStatusNames[] = {"NEW", "QUOTED", "RELEASED", "FINISHED", "INVOICED", "CLOSED", "TEMPLATE"};

// Null and empty values count as 0, so a transaction without a cost can still be split into its
// cost columns.
double NumberOf(const db::TDataSet& q, const char* field) {
  const base::Variant v = q.FieldByName(field).Value();
  return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
}

}  // namespace

// Handlers are attached before the opening modes are set, and the calculated fields and the
// section table exist before the layout that refers to them is built.
TfrmJobTransactios::TfrmJobTransactios(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmJobTransactios");
  SetCaption("Job Transactions");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 820, 560);
  KeyPreview = true;

  gbDates = new TModeRadios(this, this, "gbDates", "Date Range", "rbDate", {trOne, trSome, trAll}, 8, 8, 260, 100);
  auto picker = [&](const std::string& name, int top, base::TDateTime value) {
    auto* p = ui::Create<ui::TDateTimePicker>(this);
    p->SetName(name);
    p->SetParent(gbDates->Box);
    p->SetBounds(70, top, 130, 22);
    // The picker cannot be left blank, so Criteria can read a date from it in whichever mode the
    // group is.
    p->AllowNull = false;
    p->SetDate(value);
    return p;
  };
  const base::TDateTime today = base::Date();
  // The range opens on the past month: on 15 May it runs from 15 April to 15 May.
  dtpFrom = picker("dtpFrom", 40, base::IncMonth(today, -1));
  dtpThru = picker("dtpThru", 66, today);
  lblDateFrom = ui::Create<ui::TLabel>(this);
  lblDateFrom->SetName("lblDateFrom");
  lblDateFrom->SetParent(gbDates->Box);
  lblDateFrom->SetCaption("From");
  lblDateFrom->SetBounds(10, 43, 56, 16);
  // One date needs just the first picker, a range needs both and the "From" label, and all dates
  // need none of them.
  gbDates->OnChange = [this](TTrxnRange mode) {
    dtpFrom->SetVisible(mode != trAll);
    dtpThru->SetVisible(mode == trSome);
    lblDateFrom->SetVisible(mode == trSome);
  };

  gbJobs = new TModeRadios(this, this, "gbJobs", "Job No", "rbJob", {trOne, trSome, trAll}, 8, 116, 260, 100);
  JobEdits = std::make_unique<TRangeEdits>(this, *gbJobs, "edtJobFrom", "edtJobThru");
  gbJobs->OnChange = [this](TTrxnRange mode) { JobEdits->Show(mode); };

  gbJobType = new TModeRadios(this, this, "gbJobType", "Job Type", "rbJobType", {trSome, trAll}, 276, 8, 260, 160);
  JobTypes = std::make_unique<TCheckListPart>(this, *gbJobType, "cklJobType", "rbJobTypeInclude", "rbJobTypeExclude");
  core::FillMakeJobTypeList("jobtype", "jobtype", JobTypes->List->Items());
  gbJobType->OnChange = [this](TTrxnRange mode) { JobTypes->Panel->SetVisible(mode == trSome); };

  gbJobStatus =
      new TModeRadios(this, this, "gbJobStatus", "Job Status", "rbJobStatus", {trSome, trAll}, 276, 176, 260, 190);
  Statuses = std::make_unique<TCheckListPart>(this, *gbJobStatus, "cklJobStatus", "rbStatusInclude", "rbStatusExclude");
  Statuses->Fill({std::begin(kJobStatusNames), std::end(kJobStatusNames)});
  gbJobStatus->OnChange = [this](TTrxnRange mode) { Statuses->Panel->SetVisible(mode == trSome); };

  // Builds a group that offers one value or all, with an edit that shows for one value only. Group
  // and edit are passed by reference because the helper fills in the form's own members.
  auto single = [&](TModeRadios*& group, ui::TEdit*& edit, const std::string& box, const char* caption,
                    const std::string& prefix, const std::string& editName, int top) {
    group = new TModeRadios(this, this, box, caption, prefix, {trOne, trAll}, 8, top, 260, 74);
    edit = ui::Create<ui::TEdit>(this);
    edit->SetName(editName);
    edit->SetParent(group->Box);
    edit->SetBounds(70, 40, 130, 22);
    // The handler runs long after this helper has returned, so it holds its own copy of the
    // pointer and does not rely on the helper's parameters.
    ui::TEdit* e = edit;
    group->OnChange = [e](TTrxnRange mode) { e->SetVisible(mode == trOne); };
  };
  single(gbWorker, edtWorker, "gbWorker", " Worker", "rbWorker", "edtWorker", 224);
  single(gbSupplier, edtSupplier, "gbSupplier", "Supplier", "rbSupplier", "edtSupplier", 306);

  gbItems = new TModeRadios(this, this, "gbItems", "Item ID", "rbItem", {trOne, trSome, trAll}, 544, 8, 260, 100);
  ItemEdits = std::make_unique<TRangeEdits>(this, *gbItems, "edtItemFrom", "edtItemThru");
  gbItems->OnChange = [this](TTrxnRange mode) { ItemEdits->Show(mode); };
  gbDescriptors = new TModeRadios(this, this, "gbDescriptors", "Descriptor", "rbDescriptor", {trOne, trSome, trAll},
                                  544, 116, 260, 100);
  DescriptorEdits = std::make_unique<TRangeEdits>(this, *gbDescriptors, "edtDescFrom", "edtDescThru");
  gbDescriptors->OnChange = [this](TTrxnRange mode) { DescriptorEdits->Show(mode); };

  // The boxes are picked up by position below, so a new entry or another order here has to be
  // matched in the indexes 0 to 3.
  TIncludeBoxes include(this, this, "Include", 544, 224,
                        {{"chkRouting", "Routing Trxns"},
                         {"chkLineItem", "Line Item Trxns"},
                         {"chkSubcontract", "Subcontract Trxns"},
                         {"chkOutput", "Output Trxns"}});
  gbInclude = include.Box;
  chkRouting = include.Boxes[0];
  chkLineItem = include.Boxes[1];
  chkSubcontract = include.Boxes[2];
  chkOutput = include.Boxes[3];
  std::tie(BitBtn1, BitBtn2) = MakePrintAndExit(this, this, 620, 490);
  BitBtn1->OnClick = [this](ui::TComponent*) { BitBtn1Click(); };
  BitBtn2->OnClick = [this](ui::TComponent*) { BitBtn2Click(); };

  // A double click opens the lookup. What comes back is the first field in the list, here the job
  // number, so the field order matters and not only for display.
  JobEdits->From->OnDblClick = [this](ui::TComponent*) {
    LookupInto(*JobEdits->From, "Jobs", "JOBNO,JOBNAME", "Job No,Job Name ", "Select an Job No");
  };
  JobEdits->Thru->OnDblClick = [this](ui::TComponent*) {
    LookupInto(*JobEdits->Thru, "Jobs", "JOBNO,JOBNAME", "Job No,Job Name ", "Select an Job No");
  };
  edtWorker->OnDblClick = [this](ui::TComponent*) {
    LookupInto(*edtWorker, "EMPLOYEES", "EMPLOYEENO,FIRSTNAME,LASTNAME", "Worker,First Name, Last Name ",
               "Select a Worker");
  };
  // SUPPNAME stands first because the subcontract query is filtered by supplier name; SUPPID is
  // only a column to look at.
  edtSupplier->OnDblClick = [this](ui::TComponent*) {
    LookupInto(*edtSupplier, "SUPPLIER",
               "SUPPNAME,TRADINGNAME,CONTACT,PHONE,FAX,EMAIL,TYPES,REGION,SUPPID",
               "Supplier,Trading Name,Contact,Phone,Fax,E-mail,Type,Region,Supplier ID",
               "Select a Supplier");
  };
  // Each handler captures its own edit by value, since the loop variable is gone by the time of
  // the double click.
  for (ui::TButtonEdit* e : {ItemEdits->From, ItemEdits->Thru})
    e->OnDblClick = [this, e](ui::TComponent*) {
      LookupInto(*e, "ITEM", "ITEMCODE,DESCRIPT", "Item ID,Description", "Select an Item");
    };
  for (ui::TButtonEdit* e : {DescriptorEdits->From, DescriptorEdits->Thru})
    e->OnDblClick = [this, e](ui::TComponent*) {
      LookupInto(*e, "DESCRIPT", "ID,DESCRIPT", "Descriptor,Description", "Select a Descriptor");
    };
  // KeyPreview lets the form see Shift+F9 before the focused control does. Setting the key to 0
  // marks it as handled; without a menu hook the key goes on to the control.
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (key == ui::vk::F9 && shift == ui::ssShift && coreui::ScreenHooks().ShowPopMenuNow) {
      coreui::ScreenHooks().ShowPopMenuNow(*this);
      key = 0;
    }
  };
  // Closing frees the form, so the next call to ShowJobTransactions starts with a new screen and
  // default criteria.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };

  for (db::TQuery* q : {&qryRouting, &qryLineItem, &qrySubcontract, &qryOutput}) q->DatabaseName = core::GetDatabaseName();
  // These six fields are not in the SQL: OnCalcFields fills them for each row from its cost,
  // LINETYPE and TYPES. The line-item columns of the layout use the same names, so a rename has to
  // be made in both places.
  for (const char* f : {"Material", "Labor", "Overhead", "Other", "ShipCost", "NStockCost"})
    qryLineItem.AddCalcField(f, db::TFieldType::ftFloat);
  qryLineItem.OnCalcFields = [](db::TDataSet& q) {
    const TLineItemCosts c = SplitLineItemCost(q.FieldByName("LINETYPE").AsString(), q.FieldByName("TYPES").AsString(),
                                               NumberOf(q, "COST"));
    q.FieldByName("Material").SetAsFloat(c.Material);
    q.FieldByName("Labor").SetAsFloat(c.Labor);
    q.FieldByName("Overhead").SetAsFloat(c.Overhead);
    q.FieldByName("Other").SetAsFloat(c.Other);
    q.FieldByName("ShipCost").SetAsFloat(c.ShipCost);
    q.FieldByName("NStockCost").SetAsFloat(c.NStockCost);
  };
  // A single row drives the main report. With more rows the detail band would print the line-item
  // block again for each of them.
  tblSections.FieldDefs.Add("SECTION", db::TFieldType::ftInteger);
  tblSections.CreateDataSet();
  tblSections.Append();
  tblSections.FieldByName("SECTION").SetAsInteger(1);
  tblSections.Post();

  coreui::FitFormHeightToCaption(this);
  // The screen opens on the date range with every other filter off, so printing straight away
  // covers the past month for all jobs.
  gbDates->SetMode(trSome);
  gbJobs->SetMode(trAll);
  gbJobType->SetMode(trAll);
  gbJobStatus->SetMode(trAll);
  gbWorker->SetMode(trAll);
  gbSupplier->SetMode(trAll);
  gbItems->SetMode(trAll);
  gbDescriptors->SetMode(trAll);
  BuildLayout();
}

// The radio groups were made with plain new and are held by raw pointers, so they are deleted
// here; a group added to the constructor has to join this list.
TfrmJobTransactios::~TfrmJobTransactios() {
  for (db::TQuery* q : {&qryRouting, &qryLineItem, &qrySubcontract, &qryOutput}) q->Close();
  for (TModeRadios* g : {gbDates, gbJobs, gbJobType, gbJobStatus, gbWorker, gbSupplier, gbItems, gbDescriptors}) delete g;
}

TfrmJobTransactios* TfrmJobTransactios::Instance() { return FindInstance<TfrmJobTransactios>(); }

// There is one screen at a time. If it is already open it is just brought to the front: its
// criteria stay as the user left them and jobNo is not applied.
void TfrmJobTransactios::ShowJobTransactions(const std::string& jobNo) {
  if (TfrmJobTransactios* open = Instance()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  TfrmJobTransactios* form = CreateSingleInstance<TfrmJobTransactios>();
  // A job number that is blank after trimming keeps the constructor's defaults.
  if (!base::Trim(jobNo).empty()) form->OpenOnJob(base::Trim(jobNo));
  form->Show();
}

// Narrows a new screen to one job. The dates go to all, as the job's transactions may be older
// than the default month, and the type and status lists are ticked with the job's own values so
// that these filters agree with it.
void TfrmJobTransactios::OpenOnJob(const std::string& jobNo) {
  gbDates->SetMode(trAll);
  gbJobs->SetMode(trOne);
  JobEdits->From->SetText(jobNo);
  gbJobType->SetMode(trSome);
  JobTypes->CheckOnly(core::TJobUtils::GetJobType(jobNo));
  gbJobStatus->SetMode(trSome);
  Statuses->CheckOnly(core::TJobUtils::GetJobStatus(jobNo));
}

// The first field of the list is both the key and the value returned: "JOBNO,JOBNAME" gives JOBNO.
// The edit's present text is handed to the lookup, and an empty result, with nothing chosen,
// leaves the edit as it was.
void TfrmJobTransactios::LookupInto(ui::TCustomEdit& edit, const std::string& table, const std::string& fields,
                                    const std::string& captions, const std::string& title) {
  const std::string key = coreui::GetCommaField(fields, 1);
  const std::string chosen =
      coreui::ShowQueryLookup(table, fields, "", captions, key, key, title, edit.Text(), "", key, 0, "");
  if (!chosen.empty()) edit.SetText(chosen);
}

// Takes a copy of the controls, so that all sections of one print work from the same filters.
// Texts and dates are read even when their group is set to all; the mode or flag beside them tells
// whether they count. The type and status lists are built only when their group is on some.
TJobTrxnCriteria TfrmJobTransactios::Criteria() {
  TJobTrxnCriteria c;
  c.Dates = gbDates->Mode();
  c.DateFrom = dtpFrom->Date();
  c.DateThru = dtpThru->Date();
  c.Jobs = gbJobs->Mode();
  c.JobFrom = JobEdits->FromText();
  c.JobThru = JobEdits->ThruText();
  c.SomeJobTypes = gbJobType->Mode() == trSome;
  if (c.SomeJobTypes) c.JobTypeList = JobTypes->SqlList();
  c.SomeStatuses = gbJobStatus->Mode() == trSome;
  if (c.SomeStatuses) c.StatusList = Statuses->SqlList();
  c.OneWorker = gbWorker->Mode() == trOne;
  // Text that is not a whole number becomes 0: "12" gives worker 12, while "abc" or an empty edit
  // gives 0. The value is used only when OneWorker is set.
  c.Worker = base::StrToIntDef(base::Trim(edtWorker->Text()), 0);
  c.OneSupplier = gbSupplier->Mode() == trOne;
  c.Supplier = base::Trim(edtSupplier->Text());
  c.Items = gbItems->Mode();
  c.ItemFrom = ItemEdits->FromText();
  c.ItemThru = ItemEdits->ThruText();
  c.Descriptors = gbDescriptors->Mode();
  c.DescriptorFrom = DescriptorEdits->FromText();
  c.DescriptorThru = DescriptorEdits->ThruText();
  return c;
}

// Only the single-item mode with an empty edit is stopped; a range passes without a check on its
// two ends.
bool TfrmJobTransactios::ValidateItemFilter() {
  if (gbItems->Mode() != trOne || !ItemEdits->FromText().empty()) return true;
  ui::MessageDlg("Please enter an Item ID.", ui::TMsgDlgType::mtWarning, ui::mbOK);
  return false;
}

// The SQL and the parameters must come from the same criteria, because a parameter is set here
// only under the condition that should have put it into the text. A new filter with a parameter
// therefore needs a change in the SQL builder and here. The query is closed first so that its text
// can be replaced.
void TfrmJobTransactios::OpenSection(db::TQuery& q, const std::string& sql, bool routing, const TJobTrxnCriteria& c) {
  q.Close();
  q.SQL = sql;
  base::TDateTime from, to;
  // No date parameters are set when there are no bounds. The routing SQL names its pair DateFrom1
  // and DateTo1, the other sections DateFrom and DateTo.
  if (TrxnDateBounds(c, from, to)) {
    q.ParamByName(routing ? "DateFrom1" : "DateFrom").SetAsDateTime(from);
    q.ParamByName(routing ? "DateTo1" : "DateTo").SetAsDateTime(to);
  }
  if (c.Jobs == trOne) q.ParamByName("JOBNO").SetAsString(c.JobFrom);
  if (c.Jobs == trSome) {
    q.ParamByName("JOBNO1").SetAsString(c.JobFrom);
    q.ParamByName("JOBNO2").SetAsString(c.JobThru);
  }
  // The worker narrows the routing section only and the supplier the subcontract section only; the
  // other sections get no parameter for them.
  if (routing && c.OneWorker) q.ParamByName("EMPNO").SetAsInteger(c.Worker);
  if (&q == &qrySubcontract && c.OneSupplier) q.ParamByName("SUPPNAME").SetAsString(c.Supplier);
  q.Open();
}

// All four queries are closed before the ticked ones are opened, so a section that was ticked for
// an earlier print and is now off keeps no old rows.
void TfrmJobTransactios::OpenTransactions() {
  const TJobTrxnCriteria c = Criteria();
  for (db::TQuery* q : {&qryRouting, &qryLineItem, &qrySubcontract, &qryOutput}) q->Close();
  if (chkRouting->Checked()) OpenSection(qryRouting, RoutingTrxnSql(c), true, c);
  if (chkLineItem->Checked()) OpenSection(qryLineItem, LineItemTrxnSql(c), false, c);
  if (chkSubcontract->Checked()) OpenSection(qrySubcontract, SubcontractTrxnSql(c), false, c);
  if (chkOutput->Checked()) OpenSection(qryOutput, OutputTrxnSql(c), false, c);
  // The names have to match those BuildLayout makes from "ppSub" and the section's prefix. A name
  // that is not found is passed over silently, so a mismatch would leave the section's visibility
  // unchanged.
  auto show = [this](const char* name, bool visible) {
    if (rpt::TppComponent* s = ppJobTransactions.FindComponent(name)) s->Visible = visible;
  };
  show("ppSubRouting", chkRouting->Checked());
  show("ppSubSubcontract", chkSubcontract->Checked());
  show("ppSubOutput", chkOutput->Checked());
  show("ppSubLineItem", chkLineItem->Checked());
}

// False means the item filter was refused, before any query was opened. The data must be opened
// before printing, since that step also sets which sections are visible.
bool TfrmJobTransactios::BitBtn1Click() {
  if (!ValidateItemFilter()) return false;
  OpenTransactions();
  PrintJobReport(ppJobTransactions, this);
  return true;
}

// Builds the report from tables: captions, columns and places run in parallel, one entry per
// section, and a single loop turns each entry into a sub-report with a title, detail rows and
// totals.
void TfrmJobTransactios::BuildLayout() {
  rpt::TppReport& r = ppJobTransactions;
  r.Name = "ppJobTransactions";
  // The heading prints the page count, which is known only after a first pass over the whole
  // report.
  r.PassSetting = static_cast<int>(rpt::TppPassSetting::psTwoPass);
  r.PrintSetup.PaperName = "Letter";
  r.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  for (rpt::TppDBPipeline* p : {&ppSections, &ppRouting, &ppLineItem, &ppSubcontract, &ppOutput}) r.AddPipeline(p);
  r.SetDataPipeline(&ppSections);
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 17000;
  PageHeading(h, "Job Transactions", 210);

  // The three groups exist for their header bands, each of which carries one sub-report. They
  // print in the order they are added and before the detail band, which gives routing,
  // subcontract, output and then line items.
  rpt::TppGroup& g1 = r.AddGroup("ppGroupRouting", "SECTION");
  rpt::TppGroup& g2 = r.AddGroup("ppGroupSubcontract", "SECTION");
  rpt::TppGroup& g3 = r.AddGroup("ppGroupOutput", "SECTION");
  // Each caption belongs to the column at the same position in the table below. The loop counts
  // the columns and does not check the captions, so both rows need the same length.
  const std::vector<std::vector<std::string>> captions = {
      {"Date", "Job No", "Sequence", "Worker", "Setup Hrs", "Labor Hrs", "Setup Cost", "Labor Cost", "MfgOH Cost"},
      {"Date", "Job No", "Line", "Sequence", "Reference ID", "Qty", "UM", "Cost", "Supplier", "Order No"},
      {"Date", "Job No", "Output ID", "Qty", "UM", "Cost", "Description"},
      {"Date", "Job No", "Line", "Reference ID", "Qty", "UM", "Mat Cost", "Labor Cost", "MfgOH Cost", "Misc Cost",
       "Ship Cost", "NStock"}};
  struct TCol {
    const char* Field;
    int Width;
    const char* Format;
    bool Sum;
  };
  // The widths of a section must add up to no more than the 255 of its block. Line items are the
  // tightest: 122 for the first six columns and six times 22 for the costs make 254.
  const std::vector<std::vector<TCol>> columns = {
      {{"WORKDATE", 24, kTrxnDate, false}, {"JOBNO", 26, nullptr, false}, {"STAGE", 20, nullptr, false},
       {"EMPNO", 18, nullptr, false}, {"LSETUPHOUR", 22, kHours, true}, {"LABORHOUR", 22, kHours, true},
       {"SETUPCOST", 28, kTrxnMoney, true}, {"LABORCOST", 28, kTrxnMoney, true}, {"TOTOHCOST", 28, kTrxnMoney, true}},
      {{"DATEENTR", 24, kTrxnDate, false}, {"JOBNO", 26, nullptr, false}, {"SORTNO", 14, nullptr, false},
       {"STAGEID", 18, nullptr, false}, {"REFID", 36, nullptr, false}, {"QTY", 20, kHours, true},
       {"UNIT", 12, nullptr, false}, {"COST", 26, kTrxnMoney, true}, {"SUPPNAME", 40, nullptr, false},
       {"ORDERNO", 24, nullptr, false}},
      {{"DATEENTR", 24, kTrxnDate, false}, {"JOBNO", 26, nullptr, false}, {"REFID", 40, nullptr, false},
       {"QTY", 20, kHours, true}, {"UNIT", 12, nullptr, false}, {"COST", 28, kTrxnMoney, true},
       {"DESCRIPT", 80, nullptr, false}},
      {{"DATEENTR", 24, kTrxnDate, false}, {"JOBNO", 24, nullptr, false}, {"SORTNO", 12, nullptr, false},
       {"REFID", 34, nullptr, false}, {"QTY", 18, kHours, true}, {"UNIT", 10, nullptr, false},
       {"Material", 22, kTrxnMoney, true}, {"Labor", 22, kTrxnMoney, true}, {"Overhead", 22, kTrxnMoney, true},
       {"Other", 22, kTrxnMoney, true}, {"ShipCost", 22, kTrxnMoney, true}, {"NStockCost", 22, kTrxnMoney, true}}};
  struct TPlace {
    rpt::TppBand* Band;
    const char* Prefix;
    rpt::TppDBPipeline* Pipe;
    const char* Title;
    const char* Totals;
  };
  // The order has to be that of captions and columns. The prefix goes into the component names,
  // which keeps a field such as JOBNO distinct between the sections.
  const TPlace places[] = {
      {&g1.HeaderBand(), "Routing", &ppRouting, "Routing Transactions", "Routing Transaction Totals"},
      {&g2.HeaderBand(), "Subcontract", &ppSubcontract, "Subcontract Transactions", "Subcontract Transaction Totals"},
      {&g3.HeaderBand(), "Output", &ppOutput, "Output Transactions", "Output Transaction Totals"},
      {&r.DetailBand(), "LineItem", &ppLineItem, "Line Item Transactions", "Line Item Transactions Totals"}};
  for (size_t i = 0; i < 4; ++i) {
    const TPlace& p = places[i];
    p.Band->mmHeight = 2000;
    rpt::TppChildReport& block = Block(*p.Band, std::string("ppSub") + p.Prefix, *p.Pipe, 255);
    rpt::TppBand& t = block.TitleBand();
    t.mmHeight = 13000;
    Label(t, std::string("ppLbl") + p.Prefix + "Title", p.Title, 0, 2, 80).Font.Style |= rpt::fsBold;
    std::vector<TColumn> heads, fields, sums;
    // Columns are placed by a running left edge, and each is made 1 narrower than its width to
    // leave a gap. In routing the date starts at 0, the job number at 24, the sequence at 50, the
    // worker at 70 and the setup hours at 88.
    int left = 0;
    for (size_t k = 0; k < columns[i].size(); ++k) {
      const TCol& col = columns[i][k];
      const std::string base = std::string(p.Prefix) + col.Field;
      heads.push_back({"ppLbl" + base, captions[i][k], left, col.Width - 1});
      fields.push_back({"pp" + base, col.Field, left, col.Width - 1, col.Format});
      // A sum takes the left edge and width of its column, so the total prints right below it.
      // Each section needs at least one summed column, because the totals caption takes its width
      // from the first: in routing that column starts at 88 and the caption is 87 wide.
      if (col.Sum) sums.push_back({"ppSum" + base, col.Field, left, col.Width - 1, col.Format});
      left += col.Width;
    }
    Captions(t, 7, heads);
    rpt::TppBand& d = block.DetailBand();
    d.mmHeight = 4500;
    Fields(d, *p.Pipe, 0, fields);
    rpt::TppBand& s = block.SummaryBand();
    s.mmHeight = 8000;
    // The totals caption sits left of the first summed column.
    Label(s, std::string("ppLbl") + p.Prefix + "Totals", p.Totals, 0, 1, sums.front().Left - 1).Font.Style |=
        rpt::fsBold;
    Sums(s, *p.Pipe, 1, sums);
  }
}

}  // namespace jobs
