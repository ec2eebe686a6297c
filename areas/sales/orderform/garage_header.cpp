// The header rules of the order and job form: the JOBS row's defaults, the checks and derived dates of a post,
// the rescheduling after it, the reactions to a changed customer, service id, contract, type, start and end
// date, exchange rate and fixed price, and the header's totals panel.
#include <cmath>
#include <utility>

#include "areas/sales/orderform/garage.h"
#include "areas/sales/orderform/garage_create.h"
#include "areas/sales/orderform/quote_conversion.h"
#include "core/data/jobs/job_deletion.h"
#include "core/data/jobs/job_lines.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/jobs/job_operations.h"
#include "core/data/jobs/job_status_rules.h"
#include "core/data/jobs/job_stages.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/mrp/work_days.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/jobs/garage_proxy.h"
#include "core/ui/jobs/jobs_screen_modes.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace {

// Line rates are kept to the precision the order's rate is read with.
constexpr int kExchangeRateDecimals = 8;
// Dates count in days, so half an hour is 30 / 1440, about 0.0208. It is the length given to a job
// whose end date has to be derived.
constexpr double kHalfHour = 30.0 / (24 * 60);

// A field holding only spaces counts as blank, just as a null one does.
bool IsBlankField(const db::TField& field) { return field.IsNull() || base::Trim(field.AsString()).empty(); }

// Money as the totals panel shows it: a hair below, then half away from zero to the locale's currency decimals.
double MoneyRound(double value) {
  // With two currency decimals, 10.005 becomes 10.004999 and shows as 10.00, while 10.006 still
  // shows as 10.01. A negative amount moves away from zero, so -10.005 shows as -10.01.
  return core::MathUtils().RoundHalfAway(core::RegionalFormats().CurrencyDecimals, value - 0.000001);
}

std::string Percent(double value) { return base::FormatFloat("0.00", value); }

std::string Amount(double value) { return base::FormatFloat("#,0.00", value); }

bool IsActualQtyType(const std::string& jobType) {
  // An empty type is answered with false before the job type's invoice format is looked up.
  const std::string type = base::Trim(jobType);
  return !type.empty() && base::Trim(core::TJobUtils::GetJobTypeInvoiceFormat(type)) == "Actual Qty";
}

}  // namespace

// Creates the header's controls first and connects their events last, because
// ShowFixedPriceControls and the handlers use controls made further up. The rules on single JOBS
// fields are not connected here: AfterOpen does that through AttachHeaderEvents.
void TfrmJobs::BuildHeaderControls() {
  auto edit = [this](const std::string& name, const std::string& field, int left, int top, int width) {
    return MakeJobsEdit(TabMain, name, field, left, top, width);
  };
  // The order's state and references in a column of their own beside the name, each under its caption.
  auto caption = [this](const std::string& name, const std::string& text, int left, int top, int width) {
    return coreui::MakeLabel(this, TabMain, name, text, left, top + 4, width);
  };
  caption("lblStatus", "Status", 404, 4, 64);
  cboStatus->SetBounds(472, 4, 96, 22);
  lblChangeStatus->SetBounds(572, 8, 44, 15);
  caption("lblJobType", "Type", 404, 32, 64);
  // dbeVAT is bound to JOBTYPE, so wherever the form reads its text it reads the job type.
  dbeVAT = MakeJobsEdit<ui::TDBComboBox>(TabMain, "dbeVAT", "JOBTYPE", 472, 32, 72);
  caption("lblAsset", "Service Id", 404, 60, 64);
  edtAsset = edit("edtAsset", "ASSETID", 472, 60, 136);
  caption("lblContract", "Contract", 404, 88, 64);
  dxDBLookupEdit1 = edit("dxDBLookupEdit1", "CONTRACT", 472, 88, 136);
  // The dates the order is promised by, under the captions the mode gives them.
  dbdEndDate = MakeJobsEdit<ui::TDBDateEdit>(TabMain, "dbdEndDate", "ENDDATE", 140, 60, 120);
  dbdNeedDate = MakeJobsEdit<ui::TDBDateEdit>(TabMain, "dbdNeedDate", "NEEDDATE", 140, 88, 120);
  // Label8 and Label108 are not created here, so they must exist before this method runs.
  Label8->FocusControl = dbdEndDate;
  Label108->FocusControl = dbdNeedDate;
  ckFixed = MakeControl<ui::TDBCheckBox>(TabMain, "ckFixed", "Fixed Price");
  ckFixed->SetBounds(620, 4, 120, 18);
  ckFixed->SetDataSource(&dsJobs);
  ckFixed->SetDataField("FIXED");
  lblFixedPrice = MakeControl<ui::TLabel>(TabMain, "lblFixedPrice", "Price");
  lblFixedPrice->SetBounds(620, 30, 80, 15);
  DBEdit3 = edit("DBEdit3", "FIXEDPRICE", 700, 26, 100);
  lblFixedDisc = MakeControl<ui::TLabel>(TabMain, "lblFixedDisc", "Discount%");
  lblFixedDisc->SetBounds(620, 58, 80, 15);
  DBEdit17 = edit("DBEdit17", "FIXEDDISC", 700, 54, 100);
  lblPriceStatus = MakeControl<ui::TLabel>(TabMain, "lblPriceStatus", "Price Status");
  lblPriceStatus->SetBounds(620, 86, 80, 15);
  DBLookupComboBox2 = MakeJobsEdit<ui::TDBLookupComboBox>(TabMain, "DBLookupComboBox2", "STATUSID", 700, 82, 100);
  DBLookupComboBox2->KeyField = "STATUSID";
  DBLookupComboBox2->ListField = "STATUSID;DESCRIPT";
  auto codeList = [this](const std::string& name, const std::string& field, const std::string& caption, int top) {
    MakeControl<ui::TLabel>(TabMain, "lbl" + name, caption)->SetBounds(620, top + 4, 80, 15);
    auto* list = MakeJobsEdit<ui::TDBLookupComboBox>(TabMain, name, field, 700, top, 100);
    // The handler outlives this helper, so it captures the list pointer and the field name by
    // value. The lookup is set up again at every drop-down.
    list->OnDropDown = [list, field](ui::TComponent*) {
      coreui::SetupLookupEditQuery(field, field + ",DESCRIPT", field, field + ";DESCRIPT", list);
    };
    list->OnDropDown(list);  // the order's own code shows before the first drop-down
    return list;
  };
  dxPriceCode = codeList("dxPriceCode", "PRICECODE", "Price Level", 114);
  dxDiscCode = codeList("dxDiscCode", "DISCCODE", "Discount Code", 142);
  lblFixedNote = MakeControl<ui::TLabel>(TabMain, "lblFixedNote",
                                         "Note :    Please click on the above check box for fixed pricing");
  // The note wraps in the room the price rows leave it, short of the totals.
  lblFixedNote->AutoSize = false;
  lblFixedNote->WordWrap = true;
  lblFixedNote->SetBounds(620, 30, 196, 45);

  int top = 4;
  // The pairs hold the addresses of the form's edit pointers, so each pass stores its new edit in
  // the member itself. The percentage row has an empty text and gets no caption here. It is the
  // fifth row, at 4 + 4 * 28 = 116, where lblProfitCaption is placed below with a caption that
  // follows the margin mode.
  for (auto [total, text] : {std::pair{&edtTotPrice, "Price"}, {&edtTotCost, "Cost"}, {&edtTotTax, "Tax"},
                             {&edtTotValue, "Total"}, {&edtTotPercent, ""}, {&edtTotProfit, "Profit"}}) {
    if (*text) caption(std::string("lblTot") + text, text, 820, top, 76);
    *total = MakeControl<ui::TEdit>(TabMain, "");
    (*total)->SetBounds(900, top, 100, 22);
    (*total)->SetReadOnly(true);
    top += 28;
  }
  lblProfitCaption = caption("lblProfitCaption", "Markup %", 820, 116, 76);
  edtTotPrice->SetName("edtTotPrice");
  edtTotCost->SetName("edtTotCost");
  edtTotTax->SetName("edtTotTax");
  edtTotValue->SetName("edtTotValue");
  edtTotPercent->SetName("edtTotPercent");
  edtTotProfit->SetName("edtTotProfit");

  bbnOK = MakeControl<ui::TButton>(Panel3, "bbnOK", "Cl&ose ");
  bbnOK->SetBounds(8, 132, 102, 27);
  bbnOK->OnClick = [this](ui::TComponent*) { bbnOKClick(); };
  btnSOtoQuote = MakeControl<ui::TButton>(TabMain, "btnSOtoQuote", "SO > Quote");
  btnSOtoQuote->SetBounds(548, 32, 60, 22);
  // Stays hidden until ShowHeaderState finds an order that came from a quote.
  btnSOtoQuote->SetVisible(false);
  // Where the order came from: typed, planned by MRP or converted from a quote.
  coreui::MakeLabel(this, TabMain, "lblSourceCaption", "Source", 404, 146, 64);
  lblCreationSource = coreui::MakeLabel(this, TabMain, "lblCreationSource", "", 472, 146, 136);

  // The header's Outputs tab: what a to-stock job makes, with the revision each output is built to.
  TabOutputs = ui::Create<ui::TTabSheet>(this);
  TabOutputs->SetName("TabOutputs");
  TabOutputs->SetCaption("Outputs");
  TabOutputs->SetPageControl(pgHead);
  // ShowHeaderTypeTabs shows the tab once the job type proves to be a to-stock one.
  TabOutputs->SetTabVisible(false);
  qryJobOutputs.DatabaseName = "JOBDATA2";
  // The procedure supplies the outputs and the join adds the revision from the job line. An output
  // without a matching JOBDETL row is therefore not listed. JOBNO must be set before each opening.
  qryJobOutputs.SQL.SetText(
      "select O.SORTNO, O.REFID, O.DESCRIPT, O.QTY, O.ACTQTY, O.UNIT, O.COSTRATIO, D.BOMMETHOD from "
      "SP_JOB_OUTPUTS(:JOBNO) O join JOBDETL D on D.JOBDETNO = O.JOBDETNO");
  dsJobOutputs.SetDataSet(&qryJobOutputs);
  grdOutputs = MakeControl<ui::TDBGrid>(TabOutputs, "grdOutputs");
  grdOutputs->SetAlign(ui::TAlign::alClient);
  grdOutputs->SetDataSource(&dsJobOutputs);
  for (auto [field, caption] : {std::pair{"SORTNO", "Line"}, {"REFID", "Item"}, {"DESCRIPT", "Description"},
                                {"QTY", "Qty"}, {"ACTQTY", "Act Qty"}, {"UNIT", "Unit"}, {"COSTRATIO", "Cost Ratio"}})
    grdOutputs->CreateColumn(field, caption, std::string("grdOutputs") + field)->ReadOnly = true;
  grdOutputsBOMMETHOD = grdOutputs->CreateColumn("BOMMETHOD", "Revision", "grdOutputsBOMMETHOD");
  grdOutputsBOMMETHOD->ReadOnly = true;

  pgCustomer = MakeControl<ui::TPageControl>(TabMain, "pgCustomer");
  pgCustomer->SetBounds(8, 150, 600, 200);
  tbaddr = ui::Create<ui::TTabSheet>(this);
  tbaddr->SetName("tbaddr");
  tbaddr->SetCaption("Address");
  tbaddr->SetPageControl(pgCustomer);
  // Sold-to address, phone and fax on the left, contact and delivery on the right; an address's further lines
  // stand under its first without a caption of their own.
  int row = 0;
  for (auto [field, caption] : {std::pair{"SCUSTADD1", "Address"}, {"SCUSTADD2", ""}, {"SCUSTADD3", ""},
                                {"SCUSTACODE", "Code"}, {"CUSTPHO", "Phone"}, {"CUSTFAX", "Fax"},
                                {"CONTACT", "Contact"}, {"DELNAME", "Delivery Name"}, {"DELADD2", "Delivery Address"},
                                {"DELADD3", ""}, {"DELACODE", "Code"}, {"DELSTATE", "State"}}) {
    // The first six fields stand on the left and the other six on the right, each column starting
    // at the top again. CONTACT is row 6, so it goes to 300 across and 4 + 28 * 0 = 4 down.
    // DELSTATE is row 11 and lands at 4 + 28 * 5 = 144.
    const int left = row < 6 ? 8 : 300, rowTop = 4 + 28 * (row % 6);
    if (*caption) coreui::MakeLabel(this, tbaddr, std::string("lbl") + field, caption, left, rowTop + 3, 100);
    CustomerEdits.push_back(MakeJobsEdit(tbaddr, std::string("dbe") + field, field, left + 104, rowTop, 176));
    ++row;
  }
  CustomerEdits.push_back(edtAsset);

  tblJobs.OnNewRecord = [this](db::TDataSet&) { tblJobs_NewRecord(); };
  tblJobs.AfterInsert = [this](db::TDataSet&) { tblJobs_AfterInsert(); };
  tblJobs.BeforeEdit = [this](db::TDataSet&) { tblJobs_BeforeEdit(); };
  tblJobs.AfterEdit = [this](db::TDataSet&) { bbnCancel->SetEnabled(true); };
  tblJobs.AfterCancel = [this](db::TDataSet&) {
    // Status changes waiting for the post belong to the cancelled edit. If they stayed, the next
    // post would write them to the history of whatever job it saves.
    pendingStatusHistory_.clear();
    bbnCancel->SetEnabled(false);
  };
  tblJobs.BeforePost = [this](db::TDataSet&) { tblJobs_BeforePost(); };
  tblJobs.BeforeWrite = [this](db::TDataSet&) { RefuseEditOfClosedJob(tblJobs); };
  tblJobs.AfterPost = [this](db::TDataSet&) { tblJobs_AfterPost(); };
  tblJobs.AfterDelete = [this](db::TDataSet&) { bbnDelete->SetEnabled(false); };
  // Connects the field rules again at every opening of the table, when its fields can be looked up
  // by name.
  tblJobs.AfterOpen = [this](db::TDataSet&) { AttachHeaderEvents(); };

  ckFixed->OnClick = [this](ui::TComponent*) { ckFixedClick(); };
  ShowFixedPriceControls();
  DBEdit17->OnExit = [this](ui::TComponent*) { DBEdit17Exit(); };
  // Each handler captures its own edit by value, since the loop variable is gone by the time a key
  // is pressed.
  for (ui::TDBEdit* e : {DBEdit3, DBEdit17})
    e->OnKeyPress = [e](ui::TComponent*, char32_t& key) { NumericKeyFilter(e->Text(), key); };
  dbeVAT->OnChange = [this](ui::TComponent*) { dbeVATChange(); };
  dbeVAT->OnDropDown = [this](ui::TComponent*) {
    // The types are read again at every drop-down, so one added in the meantime appears without
    // reopening the form.
    qryJobType.Close();
    qryJobType.Open();
    dbeVAT->Items().Clear();
    for (qryJobType.First(); !qryJobType.Eof(); qryJobType.Next())
      dbeVAT->Items().Add(qryJobType.FieldByName("JOBTYPE").AsString());
  };
  dxDBLookupEdit1->OnExit = [this](ui::TComponent*) { dxDBLookupEdit1Exit(); };
  cboStatus->OnChange = [this](ui::TComponent*) { cboStatusChange(); };
  btnOrderAck->OnClick = [this](ui::TComponent*) { btnOrderAckClick(); };
  btnSOtoQuote->OnClick = [this](ui::TComponent*) { btnSOtoQuoteClick(); };
}

// The wrappers test headerRulesAttached_ when the event comes, not when they are connected. Code
// can therefore silence the rules by clearing the flag for a while, as tblJobs_BeforePost does for
// a derived end date.
void TfrmJobs::AttachHeaderEvents() {
  auto on = [this](const char* field, void (TfrmJobs::*handler)()) {
    tblJobs.FieldByName(field).OnChange = [this, handler](db::TField&) {
      if (headerRulesAttached_) (this->*handler)();
    };
  };
  auto validate = [this](const char* field, void (TfrmJobs::*handler)()) {
    tblJobs.FieldByName(field).OnValidate = [this, handler](db::TField&) {
      if (headerRulesAttached_) (this->*handler)();
    };
  };
  validate("JOBNO", &TfrmJobs::tblJobs_JOBNOValidate);
  validate("ASSETID", &TfrmJobs::tblJobs_ASSETIDValidate);
  // The end date's rule is connected as a validation although its handler is named for a change,
  // because it refuses a date by aborting.
  validate("ENDDATE", &TfrmJobs::tblJobs_ENDDATEChange);
  on("CUSTNAME", &TfrmJobs::tblJobs_CUSTNAMEChange);
  on("STARDATE", &TfrmJobs::tblJobs_STARDATEChange);
  on("CURRATE", &TfrmJobs::tblJobs_CURRATEChange);
  on("JOBSTATS", &TfrmJobs::tblJobs_JOBSTATSChange);
  // These two do not go through the helpers, since they share one reaction: showing the price
  // controls and totals afresh.
  for (const char* price : {"FIXEDPRICE", "FIXEDDISC"})
    tblJobs.FieldByName(price).OnValidate = [this](db::TField&) {
      if (!headerRulesAttached_) return;
      ShowFixedPriceControls();
      ShowOrderTotals();
    };
}

// Brings the controls outside the data-aware edits into line with the current row. It reads the
// row and writes nothing to it.
void TfrmJobs::ShowHeaderState() {
  const bool templateRow = IsTemplate();
  SetCustomerFieldsEnabled(!templateRow);
  pgCustomer->SetVisible(!templateRow);
  cboStatus->SetText(base::Trim(tblJobs.FieldByName("JOBSTATS").AsString()));
  ShowFixedPriceControls();
  ShowOrderTotals();
  ShowCurrencyPanel();
  const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
  const int source = tblJobs.FieldByName("JOBS_SOURCE").AsInteger();
  // The way back to a quote is offered only in the sales order list, for an order converted from a
  // quote, and only while JobHasDetlEntrRecs finds nothing for the job.
  btnSOtoQuote->SetVisible(core::CurrentJobListMode == "SalesJobs" && source == 2 && !JobHasDetlEntrRecs(jobNo));
  // Any source other than 1 or 2 reads as Manual, including the 0 that tblJobs_NewRecord gives a
  // new order.
  lblCreationSource->SetCaption(source == 1 ? "MRP" : source == 2 ? "Quote Conversion" : "Manual");
}

void TfrmJobs::ShowHeaderTypeTabs() {
  grdOutputsBOMMETHOD->SetVisible(true);
  // Only the existence of an invoice matters, so one row is enough.
  const bool invoiced = core::RoutineHasRow("select first 1 JOBNO from INVOICE where JOBNO = :JOBNO",
                                            {{"JOBNO", tblJobs.FieldByName("JOBNO").AsString()}});
  // While an order is being created the check box stays open, whatever the invoice query finds.
  const bool fixedLocked = invoiced && !Creating;
  ckFixed->SetReadOnly(fixedLocked);
  ckFixed->SetHint(fixedLocked ? "An invoice has been printed, therefore this can not be changed" : "");
  const std::string type = ShownJobType();
  const bool toStock = !type.empty() && core::TJobUtils::IsToStockJobType(type);
  TabOutputs->SetTabVisible(toStock);
  // The query is closed even when the tab is being hidden, so no outputs of the job shown before
  // remain. It opens again only with this job's number.
  if (qryJobOutputs.Active()) qryJobOutputs.Close();
  if (toStock) {
    qryJobOutputs.ParamByName("JOBNO").SetAsString(tblJobs.FieldByName("JOBNO").AsString());
    qryJobOutputs.Open();
    // A to-stock job brings its outputs to the front each time this runs, whatever header page was
    // open.
    pgHead->SetActivePage(TabOutputs);
  }
}

void TfrmJobs::ShowMadeJobViews() {
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  // The list must be filled before the row's status can be selected in it. The change handler is
  // then called directly, as if the user had picked that status.
  coreui::FillJobStatusList(core::CurrentJobListMode, cboStatus->Items(), IsTemplate());
  SelectStatusInCombo();
  cboStatusChange();
  ShowHeaderTypeTabs();
  const bool stages = core::TJobUtils::JobTypeUsesStages(ShownJobType());
  tbsStage->SetTabVisible(stages);
  dbJobDetlStage->SetVisible(stages);
  // Unlike the two controls above it, this one is shown for every job type.
  dbJobDetlStageWC->SetVisible(true);
}

void TfrmJobs::tblJobs_NewRecord() {
  // The first status of the list becomes the new job's status: it is only selected here, and
  // tblJobs_AfterInsert copies the combo's text into JOBSTATS.
  if (cboStatus->Items().Count() > 0) cboStatus->SetItemIndex(0);
  // The time is read once, so that start and end are exactly half an hour apart: a job entered at
  // 09:00 ends at 09:30.
  const base::TDateTime now = base::Now();
  tblJobs.FieldByName("CRETDATE").SetAsDateTime(base::Date());
  tblJobs.FieldByName("STARDATE").SetAsDateTime(now);
  tblJobs.FieldByName("ENDDATE").SetAsDateTime(base::TDateTime(now.value + kHalfHour));
  tblJobs.FieldByName("FIXED").SetAsString("F");
  tblJobs.FieldByName("PNICOSTOLDWAY").SetAsString("F");
  tblJobs.FieldByName("JOBS_SOURCE").SetAsInteger(0);
  tblJobs.FieldByName("JOBS_CREATETIME").SetAsDateTime(core::GetServerTimestamp());
  tblJobs.FieldByName("JOBS_UNAMESID").SetAsFloat(core::CurrentUserNum());
  tblJobs.FieldByName("JOBS_JOBDAYS").SetAsFloat(0);
  const std::string& type = NewOrderRequest().JobType;
  // A request without a type leaves JOBTYPE untouched.
  if (!base::Trim(type).empty()) tblJobs.FieldByName("JOBTYPE").SetAsString(type);
  // A new order starts in the home currency at a rate of 1. Choosing a customer replaces both in
  // tblJobs_CUSTNAMEChange.
  tblJobs.FieldByName("FCURRENCY").SetAsString(core::TFXUtils::GetDefaultCurrencyCode());
  tblJobs.FieldByName("CURRATE").SetAsFloat(1);
}

void TfrmJobs::tblJobs_AfterInsert() {
  bbnCancel->SetEnabled(true);
  tblJobs.FieldByName("JOBSTATS").SetAsString(cboStatus->Text());
  if (base::Trim(cboStatus->Text()) != "TEMPLATE") SetCustomerFieldsEnabled(true);
}

void TfrmJobs::tblJobs_BeforeEdit() {
  // Kept so that tblJobs_AfterPost can tell a job booked during this edit from one that was booked
  // already.
  editStartScheduleBooked_ = tblJobs.FieldByName("SHEDULEBOOKED").AsString();
}

// Run as the change is written, in its transaction: the job is closed as stored now (another user may have closed
// it since this screen read it), with its row locked until the change commits. A new job has no stored status.
void TfrmJobs::RefuseEditOfClosedJob(db::TDataSet& changed) {
  // With allowEdit set, or with nothing modified, the write goes on without reading the stored
  // status or locking its row.
  if (Settings.allowEdit || !changed.Modified()) return;
  if (core::LockedJobStatus(changed.FieldByName("JOBNO").AsString()) == "CLOSED")
    throw core::EVyxError("Sorry - You are unable to edit a closed job");
}

// Fills in missing dates and refuses an incomplete header. The job number and promise date are
// demanded of every row, while the customer checks at the end are skipped for copies and
// templates. An exception on the way stops the post.
void TfrmJobs::tblJobs_BeforePost() {
  db::TTable& t = tblJobs;
  // Trimmed and in capitals for the comparisons below only; the field keeps its text as entered.
  const std::string status = base::UpperCase(base::Trim(t.FieldByName("JOBSTATS").AsString()));
  if (base::Trim(t.FieldByName("JOBNO").AsString()).empty()) throw core::EVyxError("You need to enter a Job No");
  if (t.FieldByName("NEEDDATE").IsNull()) throw core::EVyxError("You need to enter a Promise Date.");
  const base::TDateTime today = base::Date();
  // The status dates are stamped only when empty, so later posts in the same status keep the first
  // date.
  if (t.FieldByName("RELEDATE").IsNull() && status == "RELEASED") t.FieldByName("RELEDATE").SetAsDateTime(today);
  if (t.FieldByName("FINIDATE").IsNull() && status == "FINISHED") t.FieldByName("FINIDATE").SetAsDateTime(today);
  // A job set back to RELEASED loses its finish date. Otherwise finishing it again would keep the
  // old date, since a filled one is not overwritten.
  if (status == "RELEASED" && !t.FieldByName("FINIDATE").IsNull()) t.FieldByName("FINIDATE").Clear();
  if (t.FieldByName("CLOSEDATE").IsNull() && status == "CLOSED") t.FieldByName("CLOSEDATE").SetAsDateTime(today);
  // Must come before the start is read for the comparison below, which needs a value.
  if (t.FieldByName("STARDATE").IsNull()) t.FieldByName("STARDATE").SetAsDateTime(base::Now());
  db::TField& end = t.FieldByName("ENDDATE");
  const double start = t.FieldByName("STARDATE").AsDateTime().value;
  // An end equal to the start is accepted. Only a missing or earlier one is replaced, so a start
  // at 14:00 with an end at 13:00 gives 14:30.
  if (end.IsNull() || end.AsDateTime().value < start) {
    // The derived end date is no change of the user's: the operations check does not apply to it.
    const bool attached = headerRulesAttached_;
    headerRulesAttached_ = false;
    end.SetAsDateTime(base::TDateTime(start + kHalfHour));
    headerRulesAttached_ = attached;
  }
  if (Copying || status == "TEMPLATE") return;
  // Both names are needed: one of them blank is enough to refuse the post. The lookup below then
  // checks only the billing customer against CUST.
  if (IsBlankField(t.FieldByName("CUSTDELNAME")) || IsBlankField(t.FieldByName("CUSTNAME")))
    throw core::EVyxError("Sorry - A shipping customer name or billing customer name is Required");
  if (!core::RoutineHasRow("select 1 from CUST where CUSTNAME = :CUSTNAME",
                           {{"CUSTNAME", t.FieldByName("CUSTNAME").AsString()}}))
    throw core::EVyxError("Sorry - The billing Customer does not exist");
}

void TfrmJobs::tblJobs_AfterPost() {
  // The list is emptied before the entries are written, so that a failure halfway does not leave
  // them to be written again by the next post.
  const std::vector<std::string> history = std::exchange(pendingStatusHistory_, {});
  for (const std::string& status : history)
    core::TJobUtils::CreateStatusTrxn(base::Trim(tblJobs.FieldByName("JOBNO").AsString()), status);
  const std::string startBooked = editStartScheduleBooked_;
  NewRowPending = false;
  bbnCancel->SetEnabled(false);
  // Without scheduling the work ends here, after the status history and the button state, which
  // apply in either case.
  if (Settings.noSchedule) return;
  const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
  const std::string booked = tblJobs.FieldByName("SHEDULEBOOKED").AsString();
  const std::string status = base::Trim(tblJobs.FieldByName("JOBSTATS").AsString());
  // Rescheduling happens only when the job became booked in this edit. One that was booked before
  // and still is goes through neither branch.
  if (booked == "T" && startBooked != "T" && status != "INVOICED") {
    // While an acknowledgement is being printed the work is the same but no wait window appears.
    // Hiding it depends on the same flag.
    const bool wait = !PrintingAcknowledgement;
    if (wait) coreui::ShowPleaseWait("Re-Scheduling Job...");
    try {
      core::DeleteJobDailyLoading(jobNo);
      // The operations must be redated first, because the job's start and end are then taken from
      // its first and last operation.
      core::RedateOpenJobOperations(jobNo);
      core::SetJobStartDate(jobNo, core::GetJobFirstOperationStart(jobNo));
      core::SetJobEndDate(jobNo, core::GetJobLastOperationEnd(jobNo));
      // The dates were set by job number and not through this table, so the row on screen has to
      // be read again.
      tblJobs.Refresh();
      core::DeleteJobBookings(jobNo);
    } catch (...) {
      if (wait) coreui::HidePleaseWait();
      throw;
    }
    if (wait) coreui::HidePleaseWait();
  } else if (booked == "F" || booked.empty()) {
    // A job that is not booked, with F or nothing in the field, gives up its scheduled loading and
    // its bookings at each post.
    core::DeleteScheduledDailyLoading(jobNo);
    core::DeleteJobBookings(jobNo);
  }
  // Operations and lines are read again to show what the rescheduling changed; invoiced and closed
  // jobs are left out.
  if (status != "INVOICED" && status != "CLOSED") {
    if (tblOperations.Active()) tblOperations.Refresh();
    if (tblJobdet.Active()) tblJobdet.Refresh();
  }
}

void TfrmJobs::tblJobs_JOBNOValidate() {
  const std::string jobNo = base::Trim(tblJobs.FieldByName("JOBNO").AsString());
  // A blank number passes here and is refused by tblJobs_BeforePost instead.
  if (!jobNo.empty() && core::TJobUtils::JobNoExists(jobNo))
    throw core::EVyxError("Sorry - This Job No already exists");
}

// Takes the discount, currency and exchange rate from the new billing customer. Writing CURRATE
// sets off tblJobs_CURRATEChange, so the foreign amounts of the job's lines follow the customer
// too.
void TfrmJobs::tblJobs_CUSTNAMEChange() {
  const std::string customer = tblJobs.FieldByName("CUSTNAME").AsString();
  tblJobs.FieldByName("CUSTDISC").SetAsFloat(core::TCustUtils::GetDiscount(customer));
  const std::string home = core::TFXUtils::GetDefaultCurrencyCode();
  if (!base::Trim(customer).empty()) {
    std::string code = base::Trim(core::TCustUtils::GetCustCurrency(customer));
    // A customer without a currency of its own is billed in the home currency.
    if (code.empty()) code = home;
    core::TCurrencyRec rec = core::TFXUtils::GetCurrencyRecByCode(code);
    // The record passes the check under the code that was asked for, whatever the lookup returned.
    // The rate is read from it only after the check.
    rec.Code = code;
    core::TFXUtils::CheckCurrency(rec, true, true, true, true);
    if (!tblJobs.IsEditing()) tblJobs.Edit();
    tblJobs.FieldByName("FCURRENCY").SetAsString(code);
    tblJobs.FieldByName("CURRATE").SetAsFloat(rec.ForeignPerHome);
  } else {
    tblJobs.FieldByName("FCURRENCY").SetAsString(home);
    tblJobs.FieldByName("CURRATE").SetAsFloat(1);
  }
  // Only a sales order whose name is still blank takes the customer's name; a name already entered
  // is kept.
  if (core::TJobUtils::GetJobTypeClassGroup(tblJobs.FieldByName("JOBTYPE").AsString()) == "Sales Orders" &&
      IsBlankField(tblJobs.FieldByName("JOBNAME")))
    tblJobs.FieldByName("JOBNAME").SetValue(tblJobs.FieldByName("SCUSTNAME").Value());
}

void TfrmJobs::tblJobs_ASSETIDValidate() {
  const std::string asset = base::Trim(tblJobs.FieldByName("ASSETID").AsString());
  // Clearing the service id is allowed and leaves the customer and the addresses as they are.
  if (asset.empty()) return;
  auto found = core::OpenRoutineQuery("Select * from asset where assetid = :assetid ", {{"assetid", asset}});
  if (found->IsEmpty()) {
    ui::MessageDlg("Sorry - This is an invalid Service Id", ui::TMsgDlgType::mtInformation, ui::mbOK);
    // The user has seen the message already, so the change is ended with a silent abort rather
    // than an error of its own.
    base::Abort();
  }
  auto cust = core::OpenRoutineQuery("select * from CUST where CUSTNAME = :CUSTNAME",
                                     {{"CUSTNAME", found->FieldByName("CUSTOMER").AsString()}});
  // If the service's customer is not found, the id is still accepted and the header keeps its
  // customer.
  if (cust->IsEmpty()) return;
  auto text = [&cust](const char* column) { return cust->FieldByName(column).AsString(); };
  db::TTable& t = tblJobs;
  t.FieldByName("CUSTDELNAME").SetAsString(text("CUSTNAME"));
  // With a billing customer, the name and address to be billed come from there, while CUSTDELNAME
  // above stays the service's own customer. Writing CUSTNAME also runs tblJobs_CUSTNAMEChange, so
  // discount and currency are those of whoever is billed.
  const std::string billing = base::Trim(text("BILLINGCUST"));
  if (!billing.empty()) {
    core::TCustBillingAddrInfo addr;
    core::TCustUtils::GetBillingAddrInfo(billing, addr);
    t.FieldByName("CUSTNAME").SetAsString(billing);
    t.FieldByName("CUSTADD1").SetAsString(base::Trim(addr.Addr1));
    t.FieldByName("CUSTADD2").SetAsString(base::Trim(addr.Addr2));
    t.FieldByName("CUSTADD3").SetAsString(base::Trim(addr.Addr3));
    t.FieldByName("CUSTADD4").SetAsString(base::Trim(addr.Addr4));
    t.FieldByName("CUSTSTATE").SetAsString(base::Trim(addr.State));
    t.FieldByName("CUSTACODE").SetAsString(base::Trim(addr.PostCode));
  } else {
    t.FieldByName("CUSTNAME").SetAsString(text("CUSTNAME"));
    for (const char* column : {"CUSTADD1", "CUSTADD2", "CUSTADD3", "CUSTADD4", "CUSTSTATE", "CUSTACODE"})
      t.FieldByName(column).SetAsString(text(column));
  }
  // The delivery side and the contacts from the customer itself.
  const std::pair<const char*, const char*> copied[] = {
      {"DELADD1", "CUSTADD1"}, {"DELADD2", "CUSTADD2"}, {"DELADD3", "CUSTADD3"}, {"DELADD4", "CUSTADD4"},
      {"DELACODE", "CUSTACODE"}, {"DELSTATE", "CUSTSTATE"}, {"CONTACT", "CONTACT"}, {"SOCONTACT", "CONTACT"},
      {"CUSTFAX", "FAX"},        {"CUSTPHO", "PHONE"},      {"MOBILE", "MOBILE"},   {"EMAIL", "EMAIL"}};
  for (const auto& [target, source] : copied) t.FieldByName(target).SetAsString(text(source));
}

void TfrmJobs::dxDBLookupEdit1Exit() { WarnIfContractOutsideToday(dxDBLookupEdit1->Text()); }

void TfrmJobs::dbeVATChange() {
  // Fixed price and actual quantity exclude each other. This refuses the type when the price is
  // already fixed, and ckFixedClick refuses the reverse order.
  if (!ckFixed->Checked() || !IsActualQtyType(dbeVAT->Text())) return;
  // Field and combo are both emptied before the error, so the refused type does not remain. A
  // change event from the emptying ends at the test above, since an empty type is not an actual
  // quantity type.
  tblJobs.FieldByName("JOBTYPE").SetAsString("");
  dbeVAT->SetText("");
  throw core::EVyxError("Sorry - Fixed Price has been selected, there for Actual Invoice basis not allowed ");
}

void TfrmJobs::tblJobs_STARDATEChange() {
  // Adding is also raised by the code below around its write of the end date.
  if (Adding) return;
  const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
  const base::TDateTime start = tblJobs.FieldByName("STARDATE").AsDateTime();
  if (!Settings.noSchedule) {
    // The operations must be moved before the last resource end is read, as that end is what the
    // job's end date is measured against.
    core::ShiftJobOperations(jobNo, start);
    const base::TDateTime lastResource = core::GetJobLastResourceEnd(jobNo);
    // The end date is only ever moved later here. If the job ends on the 10th and its resources
    // now end on the 12th, it becomes the 12th; if they end on the 8th, it stays the 10th.
    if (tblJobs.FieldByName("ENDDATE").AsDateTime().value < lastResource.value) {
      // Makes tblJobs_ENDDATEChange return at once, because this date comes from the work itself
      // and needs no check against it. The flag is dropped on failure too, or both date rules
      // would stay off.
      Adding = true;
      try {
        tblJobs.FieldByName("ENDDATE").SetAsDateTime(lastResource);
      } catch (...) {
        Adding = false;
        throw;
      }
      Adding = false;
    }
    if (tblOperations.Active()) tblOperations.Refresh();
  }
  // Jobs pegged to this one get a need date on the last possible work day up to the new start.
  // This is done with or without scheduling, and at the moment of the change, not at the post.
  if (core::CurrentJobListMode == "MakeJobs")
    core::ExecRoutineSql("update JOBS set NEEDDATE = :NEEDDATE where PEGGEDTO = :JOBNO",
                         {{"NEEDDATE", core::TWorkDaysUtils::GetFirstWorkDayOnOrBeforeADate(nullptr, start)},
                          {"JOBNO", jobNo}});
}

void TfrmJobs::tblJobs_ENDDATEChange() {
  if (Adding) return;
  const db::TField& end = tblJobs.FieldByName("ENDDATE");
  // A cleared date is let through; tblJobs_BeforePost then derives one from the start.
  if (end.IsNull()) return;
  if (!core::JobWorkEndsAfter(tblJobs.FieldByName("JOBNO").AsString(), end.AsDateTime())) return;
  ui::MessageDlg("Sorry - You are unable to change the job end date. An operation or resource end date is greater "
                 "than the entered date",
                 ui::TMsgDlgType::mtWarning, ui::mbOK);
  // Refuses the date without a second message.
  base::Abort();
}

void TfrmJobs::tblJobs_CURRATEChange() {
  const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
  // The rounded rate goes to the lines and into their amounts; the header's own CURRATE is not
  // rewritten here.
  const double rate =
      core::MathUtils().RoundHalfAway(kExchangeRateDecimals, tblJobs.FieldByName("CURRATE").AsFloat());
  const bool lines = tblJobdet.Active();
  // Keeps the grid still while the lines are updated. The controls are enabled again on the
  // failing path as well, or the grid would stay frozen.
  if (lines) tblJobdet.DisableControls();
  try {
    auto q = core::OpenRoutineQuery("select QTY, UNITPRCE, JOBDETNO, TAXACTC, TAX from JOBDETL where JOBNO = :JOBNO",
                                    {{"JOBNO", jobNo}});
    for (; !q->Eof(); q->Next()) {
      // The unit price is rounded before it is multiplied, so the extended price agrees with the
      // unit price shown. At a rate of 0.65 and two decimals, 10.01 gives 6.51, and a quantity of
      // 3 gives 19.53; the unrounded 6.5065 would give 19.52.
      const double fxUnit = core::GetDecimalSettings().RoundUnitPrice(rate * q->FieldByName("UNITPRCE").AsFloat());
      // Only the rate and the foreign amounts are updated. The home prices they are worked out
      // from stay as they are, so a later change of rate starts from the same figures.
      core::ExecRoutineSql(
          "update JOBDETL set CURRATE = :CURRATE, FXUNITPRCE = :FXUNITPRCE, FXEXTPRICE = :FXEXTPRICE, FXTAX = :FXTAX "
          "where JOBNO = :JOBNO and JOBDETNO = :JOBDETNO",
          {{"CURRATE", rate},
           {"FXUNITPRCE", fxUnit},
           {"FXEXTPRICE", core::MathUtils().Round2(fxUnit * q->FieldByName("QTY").AsFloat())},
           {"FXTAX", core::MathUtils().Round2(rate * q->FieldByName("TAX").AsFloat())},
           {"JOBNO", jobNo},
           {"JOBDETNO", q->FieldByName("JOBDETNO").AsFloat()}});
    }
    // The updates went past this table, so it still holds the old amounts until it is read again.
    if (lines) tblJobdet.Refresh();
  } catch (...) {
    if (lines) tblJobdet.EnableControls();
    throw;
  }
  if (lines) tblJobdet.EnableControls();
}

void TfrmJobs::ShowFixedPriceControls() {
  // The note takes the same place as the price rows, so exactly one of the two may be visible.
  const bool fixed = ckFixed->Checked();
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{DBEdit3, DBEdit17, DBLookupComboBox2, lblFixedPrice,
                                                              lblFixedDisc, lblPriceStatus})
    c->SetVisible(fixed);
  lblFixedNote->SetVisible(!fixed);
}

void TfrmJobs::ckFixedClick() {
  if (ckFixed->Checked() && IsActualQtyType(dbeVAT->Text())) {
    // The tick is taken back before the error is raised, so that the box does not go on showing a
    // choice that was refused.
    ckFixed->SetChecked(false);
    throw core::EVyxError("Sorry - Actual Invoice basis has been selected (Job Type Setting). Fixed Price is only "
                          "allowed for percentage based invoicing");
  }
  ShowFixedPriceControls();
  // Browsing, the data-aware edits show the values already; writing them would put the row in edit.
  if (ckFixed->Checked() && tblJobs.Active() && tblJobs.IsEditing()) {
    // Shows up to ten decimals and no trailing zeros, so 12.50 appears as 12.5.
    DBEdit3->SetText(base::FormatFloat("0.##########", tblJobs.FieldByName("FIXEDPRICE").AsFloat()));
    DBEdit17->SetText(base::FormatFloat("0.##########", tblJobs.FieldByName("FIXEDDISC").AsFloat()));
  }
  ShowOrderTotals();
}

void TfrmJobs::DBEdit17Exit() {
  if (!tblJobs.Active() || tblJobs.IsEmpty() || tblJobs.FieldByName("FIXEDDISC").AsFloat() < 100) return;
  // The value stays: a discount of 100 or more is only pointed out.
  ui::MessageDlg("Sorry - The Discount percentage can`t be >= 100", ui::TMsgDlgType::mtWarning, ui::mbOK);
  if (DBEdit17->CanFocus()) DBEdit17->SetFocus();
}

void TfrmJobs::NumericKeyFilter(const std::string& text, char32_t& key) {
  // Digits, backspace and Enter pass. A key set to 0 is swallowed, and the text tested is what the
  // edit holds before the key.
  if ((key >= U'0' && key <= U'9') || key == U'\b' || key == U'\r') return;
  if (key == U'.') {
    // A second decimal point is dropped without a message.
    if (text.find('.') != std::string::npos) key = 0;
    return;
  }
  if (key == U'-') {
    // A minus is taken only as the first character of an empty edit, so -5 must be typed from the
    // start.
    if (!base::Trim(text).empty()) key = 0;
    return;
  }
  key = 0;
  ui::MessageDlg("A number is required", ui::TMsgDlgType::mtWarning, ui::mbOK);
}

void TfrmJobs::ShowOrderTotals() {
  // Set before the check for a row, so the caption follows the margin mode even when there is no
  // order to total.
  lblProfitCaption->SetCaption(Settings.marginMode == "T" ? "Margin %" : "Markup %");
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
  const bool margin = Settings.marginMode == "T";
  // The sums come from the stored lines. Changes to a line that is still being edited count only
  // once it is posted.
  auto sums = core::OpenRoutineQuery(
      "select sum(EXTPRICE) as TOTALPRICE, sum(EXTCOST) as TOTALCOST, sum(TAX) as TOTALTAX, sum(TAX + EXTPRICE) as "
      "TOTALVALUE, sum(EXTPRICE - EXTCOST) as TOTALPROFIT from JOBDETL where JOBNO = :JOBNO",
      {{"JOBNO", jobNo}});
  // The sum is null when no line has a cost, which the fixed price case below treats differently
  // from costs that add up to zero.
  const bool costNull = sums->FieldByName("TOTALCOST").IsNull();
  const double totalPrice = sums->FieldByName("TOTALPRICE").AsFloat();
  const double totalCost = sums->FieldByName("TOTALCOST").AsFloat();
  const double totalTax = sums->FieldByName("TOTALTAX").AsFloat();
  const double totalValue = sums->FieldByName("TOTALVALUE").AsFloat();
  const double totalProfit = sums->FieldByName("TOTALPROFIT").AsFloat();
  const double planned = core::GetJobPlannedCost(jobNo);
  const double allCost = totalCost + planned;
  std::string percent;
  double price = 0, cost = 0, tax = 0, total = 0, profit = 0;
  bool empty = false;
  if (ckFixed->Checked()) {
    const db::TField& fixedPrice = tblJobs.FieldByName("FIXEDPRICE");
    // A fixed price of 200 less 10 percent gives 180. At a tax rate of 10 the tax is 18 and the
    // total 198, whatever the lines add up to.
    price = MoneyRound(fixedPrice.AsFloat() * (1 - tblJobs.FieldByName("FIXEDDISC").AsFloat() / 100));
    cost = MoneyRound(allCost);
    tax = MoneyRound(price * core::TTaxObj::GetTaxCodeRate(tblJobs.FieldByName("TAXACTC").AsString()) / 100);
    total = price + tax;
    if (fixedPrice.IsNull() || fixedPrice.AsFloat() == 0) {
      percent = "0";
      profit = 0;
    } else if (costNull) {
      // With no cost on any line the whole price counts as profit, even if there is a planned
      // cost.
      percent = "100.00";
      profit = price;
    } else if (allCost > 0) {
      const double gain = price - totalCost - planned;
      // Margin relates the gain to the price and markup relates it to the cost. With a price of
      // 180, line costs of 100 and a planned cost of 20, the gain is 60: a margin of 33.33 or a
      // markup of 50.00. The tests before each division keep a zero from being divided by.
      percent = margin ? (price != 0 ? Percent(gain / price * 100) : "100.00") : Percent(gain / allCost * 100);
      profit = gain;
    } else {
      percent = "100.00";
      profit = price;
    }
  } else if (totalPrice == 0 && allCost == 0) {
    // An order with neither price nor cost shows blank boxes instead of zeros.
    empty = true;
  } else {
    price = totalPrice;
    // The cost box includes the planned cost only for job types with stages, whereas the
    // percentage below counts it for every type.
    cost = core::TJobUtils::JobTypeUsesStages(tblJobs.FieldByName("JOBTYPE").AsString()) ? allCost : totalCost;
    tax = totalTax;
    total = totalValue;
    const double gain = price - totalCost - planned;
    if (margin)
      percent = price != 0 ? Percent(gain / price * 100) : "";
    else
      percent = allCost != 0 ? Percent(gain / allCost * 100) : "";
    profit = totalProfit;
    // Without a price, percentage and profit show zero whatever the cost, replacing the values
    // just worked out.
    if (price == 0) {
      percent = "0";
      profit = 0;
    }
  }
  if (empty) {
    for (ui::TEdit* e : {edtTotPrice, edtTotCost, edtTotTax, edtTotValue, edtTotPercent, edtTotProfit}) e->SetText("");
  } else {
    edtTotPrice->SetText(Amount(price));
    edtTotCost->SetText(Amount(cost));
    edtTotTax->SetText(Amount(tax));
    edtTotValue->SetText(Amount(total));
    edtTotPercent->SetText(percent);
    edtTotProfit->SetText(Amount(profit));
  }
  // A to-stock job sells nothing, so unless its price is fixed every figure but the cost is set to
  // zero. This comes last because it overrides the boxes filled or blanked above.
  if (!ckFixed->Checked() && core::TJobUtils::IsToStockJobType(tblJobs.FieldByName("JOBTYPE").AsString())) {
    edtTotPercent->SetText("0");
    edtTotPercent->SetColor(ui::clWindow);
    for (ui::TEdit* e : {edtTotPrice, edtTotTax, edtTotValue, edtTotProfit}) e->SetText(Amount(0));
  }
}

void TfrmJobs::bbnOKClick() {
  // The open line is settled first, then the header and the shipment are posted. An exception from
  // any of these posts ends the method before the page changes or the form closes.
  if (tblJobdet.Active() && tblJobdet.IsEditing()) {
    if (ui::MessageDlg("Do you want to save the current Job Details?", ui::TMsgDlgType::mtWarning, ui::mbYesNo) ==
        ui::mrYes)
      tblJobdet.Post();
    else
      tblJobdet.Cancel();
  }
  if (tblJobs.Active() && tblJobs.IsEditing()) tblJobs.Post();
  if (tblShipMaster_.Active() && tblShipMaster_.IsEditing()) tblShipMaster_.Post();
  tnJobs->SetActivePage(tbsList);
  // The credit check is for real sales orders whose amounts changed and that have not been
  // reported as over the limit already. It has to come before the flags and the list mode are
  // reset below, as it depends on them.
  if (core::CurrentJobListMode == "SalesJobs" && !IsTemplate() && AmountChanged && !CreditExceeded &&
      tblJobs.Active() && !tblJobs.IsEmpty())
    core::TCustUtils::CheckCustomerCredit(tblJobs.FieldByName("CUSTNAME").AsString(), AccountingConfig(), false,
                                          false, true, false);
  CreditWarning = false;
  CreditExceeded = false;
  AmountChanged = false;
  StatusBar1->SetPanelText(0, "");
  StatusBar1->SetPanelText(1, "");
  bbnAdd->SetEnabled(false);
  // The list mode is shared by the whole program, so it is cleared when the form is left.
  core::CurrentJobListMode.clear();
  if (coreui::TfrmGarageProxy* proxy = coreui::TfrmGarageProxy::Instance()) proxy->Close();
}

void TfrmJobs::bbnCancelClick() {
  // What is cancelled depends on where the user is. The focus is read first, because cancelling
  // and changing pages can move it.
  ui::TControl* focus = ActiveControl();
  auto within = [focus](ui::TControl* container) {
    // Climbs from the focused control through its parents, so a control at any depth on the header
    // pages counts as being within them.
    for (ui::TControl* c = focus; c; c = c->Parent())
      if (c == container) return true;
    return false;
  };
  auto cancel = [](db::TDataSet& dataSet) {
    // Cancelling is limited to a table that is open and in edit, so the calls below need no checks
    // of their own.
    if (dataSet.Active() && dataSet.IsEditing()) dataSet.Cancel();
  };
  if (focus && focus == dxDBGstage) {
    cancel(tblstage);
    tnJobs->SetActivePage(tbsStage);
  } else if (focus && within(pgHead)) {
    // Cancelling the header leaves the order altogether: the form returns to the list and loads
    // the job again from there.
    cancel(tblJobs);
    ResetToListPage();
    ForceReload = true;
    dbgJobsClick();
  } else if (focus && (focus == dxDBGtask || focus == dbmTaskNotes)) {
    cancel(tbltask);
  } else if (focus == dbJobDetl || !focus) {
    // Without any focused control the cancel is taken to mean the lines.
    cancel(tblJobdet);
  }
  // Open changes to the operations are dropped wherever the focus is.
  cancel(tblOperations);
  if (focus && (focus == dbgInvDetail || focus == dbmInvNotes)) cancel(tblinvoice);
  // A template copy that still has no customer is not kept on screen after a cancel; the form goes
  // back to the list.
  if (Copying && IsTemplate() && IsBlankField(tblJobs.FieldByName("CUSTNAME"))) ResetToListPage();
}

}  // namespace sales
