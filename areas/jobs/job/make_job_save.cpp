// Writing a built job, asking for a manual job number, and adding a phantom's components to a job.
#include <cmath>
#include <functional>

#include "areas/jobs/job/job_audit.h"
#include "areas/jobs/job/make_job.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "platform/base/strings.h"

namespace jobs {

namespace {

// Empty text goes in as a typed NULL rather than as "", so a column such as PEGGEDTO tells "no
// value" from a value.
void SetTextOrNull(db::TParam& param, const std::string& text) {
  if (text.empty())
    core::TDBUtils::ClearParamAsType(param, db::TFieldType::ftString);
  else
    param.SetAsString(text);
}

// The caller names the value that stands for "nothing": 0 for a sales line id, -1 for an MRP plan
// id. The comparison is exact, so it matches only when the field still holds that very default.
void SetFloatOrNull(db::TParam& param, double value, double none) {
  if (value == none)
    core::TDBUtils::ClearParamAsType(param, db::TFieldType::ftFloat);
  else
    param.SetAsFloat(value);
}

// Drops the time of day; the job header keeps whole days in its date columns.
base::TDateTime Day(base::TDateTime dt) { return base::DateOf(dt); }

// Runs the work in the transaction, started and committed here unless it was already active. On a failure
// what this started is rolled back (a caller's transaction is left to the caller) and the cause is given.
bool RunInTransaction(core::TIB_Transaction& transaction, const std::function<void()>& work, std::string& failure) {
  const bool started = core::DmVyx_IBO().StartTransaction(transaction);
  try {
    work();
    // The commit is inside the try, so a commit that fails is rolled back and reported like any
    // failure of the work itself.
    if (started) core::DmVyx_IBO().Commit(transaction);
    return true;
  } catch (const std::exception& e) {
    failure = e.what();
    if (started) {
      // An exception from the rollback is swallowed so that the caller still gets the first cause,
      // already kept in failure.
      try {
        core::DmVyx_IBO().Rollback(transaction);
      } catch (...) {
      }
    }
    return false;
  }
}

// The values every JOBDETL line of the job carries.
void SetLineCommon(db::TQuery& q, const TMakeJob& job) {
  q.ParamByName("JOBNO").SetAsString(job.GetJobNo());
  q.ParamByName("OPERUNIID").SetAsFloat(job.OperationId());
  q.ParamByName("CURCODE").SetAsString(job.CurrencyCode());
  q.ParamByName("CURRATE").SetAsFloat(job.CurrencyRate());
  q.ParamByName("JOBDETL_CREATETIME").SetAsDateTime(job.Info().CreateTime);
  q.ParamByName("JOBDETL_SOURCE").SetAsInteger(job.Info().Source);
  q.ParamByName("JOBDETL_UNAMESID").SetAsFloat(core::CurrentUserNum());
  for (const char* empty : {"BILLCUST", "INVNOTES", "PONAME", "REFCODE", "ORDERTYPE", "WARRCODE", "ITEMGRP"})
    q.ParamByName(empty).SetAsString("");
  for (const char* zero : {"ACTQTY", "SHIPQTY", "QLENGTH", "QWIDTH", "FLENGTH", "FWIDTH", "CFACTOR", "MARGIN", "QTYISS",
                           "DISCOUNTPRICE"})
    q.ParamByName(zero).SetAsFloat(0);
  q.ParamByName("CONSTANT").SetAsFloat(1);
  q.ParamByName("USDF4").SetAsString("T");
  // Only a default: TJobInput::Save sets this parameter again for its own line, so it must call
  // SetLineCommon before it does so.
  q.ParamByName("SUBCON_SERV_ELIGIBLE").SetAsString("F");
}

}  // namespace

// Phantoms can nest, so this climbs from each sub-builder through its parent input until it meets
// a builder that is not a phantom, or a phantom with no parent input. Lines save through the
// result, which gives a component three bills down the same job number, operation, currency and
// data module as a top-level line.
TMakeJob& TMakeJob::Root() {
  auto* phantom = dynamic_cast<TPhantom*>(this);
  if (phantom && phantom->ParentInput) return phantom->ParentInput->MakeJob().Root();
  return *this;
}

// Recurses through each input's phantom, so sub-builders at any depth get the same operation. It
// reaches only phantoms already exploded when it is called.
void TMakeJob::SetOperationId(double id) {
  operationId_ = id;
  for (const auto& input : inputs_)
    if (input->Phantom) input->Phantom->SetOperationId(id);
}

void TMakeJob::ReadPoTaxRate() {
  // The setting is a percentage and the builder keeps a fraction: 10 becomes 0.1. The run's slot
  // holds the undivided setting and the division is done for each job, so a second job of the run
  // does not divide it again.
  poTaxRate_ =
      RunValue(runDefaults_, &TJobRunDefaults::PoTaxRate, [] { return core::TSetupUtils::GetPOTaxRate(); }) / 100;
}

bool TMakeJob::AutoJobNumbers() {
  return RunValue(runDefaults_, &TJobRunDefaults::AutoJob, [] { return core::TSetupUtils::GetAutoJob(); });
}

// The next number of the job's type, drawn in the job's transaction; a run reads each type's prefix once.
std::string TMakeJob::NextJobNo() {
  const std::string prefix = RunValue(runDefaults_, &TJobRunDefaults::JobNoPrefixes, info_.JobType,
                                      [&] { return core::TDBUtils::JobNoPrefix(info_.JobType); });
  return DMJobUtil().NextJobNo(prefix);
}

// ---- Saving a job.

void TMakeJob::SaveJob() {
  core::TIB_Transaction& transaction = GetTransaction();
  DMJobUtil();  // binds the transaction to the connection before it starts
  std::string failure;
  const bool saved = RunInTransaction(
      transaction,
      [&] {
        // The first job of a run creates the writer and puts it back in the run's settings, and
        // later jobs pick it up from there. Without a run each save has its own. Since the shared
        // writer is bound to the transaction of the job that made it, the jobs of a run have to
        // share that transaction.
        std::shared_ptr<TJobAudit> writer = runDefaults_ ? runDefaults_->Audit : nullptr;
        if (!writer) writer = std::make_shared<TJobAuditIBO>(transaction);
        if (runDefaults_) runDefaults_->Audit = writer;
        TJobAudit& audit = *writer;
        // PrepareSave comes first because the quantity check quotes the job number in its message.
        // Both checks come before WriteJob, so a wrong job type or an output without quantity
        // stops the save before any job row is inserted.
        PrepareSave();
        CheckJobType();
        for (TJobOutput* output : outputsList_) output->CheckQuantity();
        WriteJob();
        // An MrpBatchId of -1, the default of the request, means the job did not come from an MRP
        // batch.
        if (info_.MrpBatchId != -1)
          audit.LogCreatedByMrp(jobNo_, info_.MrpBatchId);
        else
          audit.LogCreated(jobNo_);
        LinkSalesOrderLine();
        // Without a run the documents are refreshed for each job and the question is not asked.
        // Within a run the first job asks whether new jobs inherit nothing, and that answer
        // decides for all the jobs that follow: true skips the refresh, false does it for each.
        if (!runDefaults_ || !RunValue(runDefaults_, &TJobRunDefaults::NoDocumentsToInherit,
                                       [&] { return DMJobUtil().NewJobsInheritNone(jobNo_); }))
          DMJobUtil().RefreshJobDocuments(jobNo_);
      },
      failure);
  if (!saved) throw core::EVyxError("New job creation error.\r\n" + failure);
}

// Completes what the rows need before anything is checked or written. A job number set earlier is
// kept; otherwise one is drawn, or the manual number is taken when automatic numbering is off.
// With neither, the save fails here.
void TMakeJob::PrepareSave() {
  if (jobNo_.empty()) {
    std::string jobNo;
    if (AutoJobNumbers()) {
      jobNo = NextJobNo();
    } else {
      jobNo = manualJobNo_;
      if (jobNo.empty()) throw EMakeJobException("New jobs must have a manually assigned Job Number.");
    }
    SetJobNo(jobNo);
  }
  ReadPoTaxRate();
  if (info_.DateType == jdtLinked && info_.SalesLineId > 0) {
    const double linked = DMJobUtil().GetLinkReqDate(info_.SalesLineId);
    // A zero date means the sales line gives none, and the need date of the request then stands.
    if (linked != 0) info_.NeedDate = base::TDateTime(linked);
  }
}

void TMakeJob::CheckJobType() {
  // Messages of an earlier attempt are dropped, so after a failure the list holds just the text
  // that the exception carries.
  messages_.clear();
  if (!RunValue(runDefaults_, &TJobRunDefaults::ActiveMakeTypes, info_.JobType,
                [&] { return core::TJobUtils::JobTypeIsActiveMake(info_.JobType); })) {
    messages_.push_back("The job type (" + info_.JobType + ") is not a valid, active make job type.");
    throw EMakeJobException(messages_.back());
  }
}

void TJobOutput::CheckQuantity() {
  // Zero and negative quantities both fail. SaveJob runs this over the whole output list, so one
  // secondary output without quantity stops the job as surely as the primary one.
  if (Quantity > 0) return;
  TMakeJob& job = MakeJob();
  Messages.push_back("Job no. " + job.GetJobNo() + ": Output quantity must be greater than " +
                     "zero (Output Item ID: " + Code + ")." + "\r\r" +
                     "Change the zero quantity on the Output tab on the BOM screen for " +
                     "Parent Item ID: " + job.ItemCode() + ".");
  throw EMakeJobException(Messages.back());
}

// The order matters. InsertOperation draws the operation number that every line carries, so it
// precedes the lines. Inputs precede stages because an outside stage takes over the number its
// subcontract line was given on saving.
void TMakeJob::WriteJob() {
  InsertJobHeader();
  InsertOperation();
  InsertStatusChange();
  for (TJobOutput* output : outputsList_) output->Save();
  for (TJobInput* input : inputsList_) {
    // A line without quantity is left out together with its references, and so gets no number
    // here.
    if (input->Quantity == 0) continue;
    input->Save();
    for (const TInputRef& reference : input->References) input->SaveReference(reference);
  }
  for (TJobStage* stage : stagesList_) {
    // The stage is handed the number of its subcontract line, which links the two rows. If that
    // line was skipped for zero quantity its Id is still 0, and TJobStage::Save then draws a
    // number of its own.
    if (TJobInput* line = inputs_.FindSubcontractForStage(stage)) stage->SubcontractLineId = line->Id;
    stage->Save();
  }
}

void TMakeJob::InsertJobHeader() {
  // A zero time means the request gave none. It is filled in here, ahead of the lines, because
  // SetLineCommon copies the same value to them: the header and its lines then share one creation
  // time.
  if (info_.CreateTime.value == 0) info_.CreateTime = core::GetServerTimestamp();
  TDMJobUtil& dm = DMJobUtil();
  db::TQuery& q = dm.JobInsert();
  // Here this means only that the request names a sales line, whatever the date type.
  // LinkSalesOrderLine is stricter and also wants jdtLinked.
  const bool linked = info_.SalesLineId > 0;
  const std::string billCust = linked ? dm.GetSalesLineBillCust(info_.SalesLineId) : std::string();
  std::string notes;
  // With UseNotes the caller's text is written as it is, even when empty. Otherwise the notes are
  // put together from the item, its description and the notes of the sales line, if there are any.
  if (info_.UseNotes) {
    notes = info_.Notes;
  } else {
    // Within a run the job is saved as soon as it is built, so the description read for its name stands.
    const std::string description = runDefaults_ ? itemDescription_ : itemUtil_.GetItemDescription(info_.ItemCode);
    notes = "Item ID: " + info_.ItemCode + "; Description : " + description;
    const std::string soNotes = linked ? dm.GetSalesLineNotes(info_.SalesLineId) : std::string();
    if (!soNotes.empty()) notes += "\r\n\r\nSO Notes: " + soNotes;
  }
  // Has to be known before the discount is worked out further down, which may depend on the
  // customer's type. Both are kept by customer, so a run reads them once for each customer.
  const std::string custType = RunValue(runDefaults_, &TJobRunDefaults::CustTypes, customer_, [&] {
    return core::RoutineFirstText("SELECT TYPES FROM CUST WHERE CUSTNAME = :CUSTNAME", {{"CUSTNAME", customer_}});
  });
  static const char* const kDateTypes[] = {"Fixed", "Floating", "Linked"};

  q.ParamByName("JOBNO").SetAsString(jobNo_);
  q.ParamByName("JOBNAME").SetAsString(jobName_);
  q.ParamByName("JOBTYPE").SetAsString(info_.JobType);
  q.ParamByName("JOBSTATS").SetAsString(info_.Status);
  const std::string custMade = runDefaults_ ? itemCustMade_ : itemUtil_.GetItemField("CUSTMADE", info_.ItemCode);
  // Anything but "T", an empty value included, is written as "F".
  q.ParamByName("CUSTMADE").SetAsString(custMade == "T" ? "T" : "F");
  q.ParamByName("JOBNOTES").SetAsString(notes);
  for (const char* name : {"CUSTNAME", "SCUSTNAME", "DELNAME"}) q.ParamByName(name).SetAsString(customer_);
  q.ParamByName("PONUMBER").SetAsString(linked ? dm.GetSalesLinePoName(info_.SalesLineId) : std::string());
  // NULL both when the job has no sales line and when that line has no job number.
  SetTextOrNull(q.ParamByName("PEGGEDTO"), linked ? dm.GetSalesLineJobNo(info_.SalesLineId) : std::string());
  SetFloatOrNull(q.ParamByName("PEGGLINEID"), info_.SalesLineId, 0);
  // The billing customer comes from the sales line; with no line, or a line without one, the job's
  // own customer is used.
  q.ParamByName("CUSTDELNAME").SetAsString(billCust.empty() ? customer_ : billCust);
  q.ParamByName("CRETDATE").SetAsDateTime(Day(createDate_));
  q.ParamByName("STARDATE").SetAsDateTime(Day(info_.StartDate));
  q.ParamByName("EARLYSTART").SetAsDateTime(Day(info_.StartDate));
  q.ParamByName("ENDDATE").SetAsDateTime(Day(info_.FinishDate));
  q.ParamByName("NEEDDATE").SetAsDateTime(Day(info_.NeedDate));
  // Only a job created as RELEASED has a release date, and it is the creation day. Any other
  // status writes NULL.
  if (info_.Status == "RELEASED")
    q.ParamByName("RELEDATE").SetAsDateTime(Day(createDate_));
  else
    core::TDBUtils::ClearParamAsType(q.ParamByName("RELEDATE"), db::TFieldType::ftDateTime);
  q.ParamByName("FCURRENCY").SetAsString(currencyCode_);
  q.ParamByName("CURRATE").SetAsFloat(currencyRate_);
  // The value also indexes kDateTypes, so one past jdtLinked would read beyond the array. Such a
  // value counts as floating: 7 becomes 1 and is written as "Floating". The names must stay in the
  // order of TJobDateType.
  const unsigned dateType = info_.DateType <= jdtLinked ? info_.DateType : unsigned{jdtFloating};
  q.ParamByName("DATETYPE").SetAsString(kDateTypes[dateType]);
  q.ParamByName("FIXORFLOAT").SetAsString("Floating");
  q.ParamByName("CUSTDISC").SetAsFloat(RunValue(runDefaults_, &TJobRunDefaults::CustDiscounts, customer_, [&] {
    return core::TCustUtils::GetDiscountFromCustOrType(customer_, custType);
  }));
  for (const char* zero : {"RESID", "QUOTEOUT", "DAYS"}) q.ParamByName(zero).SetAsFloat(0);
  for (const char* no : {"FIXED", "ISMAIL", "SHEDULEFIXED"}) q.ParamByName(no).SetAsString("F");
  q.ParamByName("PRIORITYNO").SetAsFloat(50);
  q.ParamByName("SHEDULEBOOKED").SetAsString("T");
  for (const char* empty : {"UFIELD1", "UFIELD2", "TAXACTC", "COMPGRP", "CUSTADD1", "CUSTADD2", "CUSTADD3",
                            "CUSTACODE", "CUSTSTATE", "DELADD1", "DELADD2", "DELADD3", "DELACODE", "DELSTATE",
                            "CONTACT", "CUSTFAX", "CUSTPHO", "EMAIL", "MOBILE"})
    q.ParamByName(empty).SetAsString("");
  q.ParamByName("JOBS_CREATETIME").SetAsDateTime(info_.CreateTime);
  q.ParamByName("JOBS_SOURCE").SetAsInteger(info_.Source);
  q.ParamByName("JOBS_UNAMESID").SetAsFloat(core::CurrentUserNum());
  q.ParamByName("JOBS_JOBDAYS").SetAsFloat(info_.JobDays);
  // A job outside any MRP plan still has the default -1, which is stored as NULL.
  SetFloatOrNull(q.ParamByName("JOBS_MRPPLAN_ID"), info_.MrpPlanId, -1);
  q.ExecSQL();
}

void TMakeJob::InsertOperation() {
  // The number is set on the builder and its phantoms before the insert, and the same value is the
  // operation's UNIID below. That is what ties the job's lines to this row.
  SetOperationId(DMJobUtil().GetNextUniqNo());
  db::TQuery& q = DMJobUtil().OperationInsert();
  std::string name = RunValue(runDefaults_, &TJobRunDefaults::DefaultOperation,
                              [] { return core::TSetupUtils::GetDefaultOperation(); });
  q.ParamByName("JOBNO").SetAsString(jobNo_);
  // The operation is never written without a name: an empty setting falls back to a fixed one.
  q.ParamByName("OPERNAME").SetAsString(name.empty() ? "MainOperation" : name);
  q.ParamByName("DESCRIPT").SetAsString("Default Operation");
  q.ParamByName("NOTES").SetAsString("Default Operation Notes");
  q.ParamByName("WORKCENTERNAME").SetAsString(RunValue(runDefaults_, &TJobRunDefaults::DefaultWorkCentre, [] {
    return core::TSetupUtils::GetDefaultWorkCenter();
  }));
  q.ParamByName("STATUS").SetAsString("Scheduled");
  // A run saves only new jobs, and a new job has no operation yet (deleting a job deletes its operations): the
  // first operation takes the first sequence.
  q.ParamByName("SQUENCES").SetAsInteger(runDefaults_ ? core::TJobUtils::kOperationSeqStep
                                                       : DMJobUtil().NextOperationSeqNo(jobNo_));
  q.ParamByName("UNIID").SetAsFloat(operationId_);
  q.ParamByName("QTY").SetAsFloat(1);
  q.ParamByName("STARTDATE").SetAsDateTime(info_.StartDate);
  // Dates count in days, so 1/48 is half an hour: an operation starting at 08:00 ends at 08:30.
  // Unlike the header's dates, these keep their time of day.
  q.ParamByName("ENDDATE").SetAsDateTime(info_.StartDate + 1.0 / 48);
  q.ExecSQL();
}

void TMakeJob::InsertStatusChange() {
  db::TQuery& q = DMJobUtil().JobStatusInsert();
  q.ParamByName("JOBNO").SetAsString(jobNo_);
  // The job's first status gets a row of its own, with the same value as JOBSTATS in the header.
  q.ParamByName("JOBTOST").SetAsString(info_.Status);
  q.ExecSQL();
}

void TMakeJob::LinkSalesOrderLine() {
  // Both conditions are needed: a fixed or floating job leaves the sales line untouched even when
  // it names one.
  if (info_.DateType != jdtLinked || info_.SalesLineId <= 0) return;
  db::TQuery q;
  // The update runs in the job's transaction, so the sales line does not keep the number of a job
  // that was rolled back.
  core::DmVyx_IBO().BindCursor(q, GetTransaction());
  q.SQL = "UPDATE JOBDETL SET USDF1 = :JOBNO WHERE JOBDETNO = :JOBDETNO";
  q.ParamByName("JOBNO").SetAsString(jobNo_);
  q.ParamByName("JOBDETNO").SetAsFloat(info_.SalesLineId);
  q.ExecSQL();
}

void TJobOutput::Save() {
  TMakeJob& job = MakeJob().Root();
  TDMJobUtil& dm = job.DMJobUtil();
  Id = dm.GetNextUniqNo();
  db::TQuery& q = dm.OutputInsert();
  SetLineCommon(q, job);
  double extPrice = UnitPrice * Quantity;
  if (Primary()) extPrice /= job.BatchSize();
  const double tax = extPrice * job.TaxRate();
  q.ParamByName("JOBDETNO").SetAsFloat(Id);
  q.ParamByName("PRIMOUT").SetAsString(Primary() ? "T" : "F");
  q.ParamByName("SORTNO").SetAsFloat(0);
  q.ParamByName("REFID").SetAsString(Code);
  q.ParamByName("DESCRIPT").SetAsString(Description);
  q.ParamByName("QTY").SetAsFloat(Quantity);
  q.ParamByName("UNIT").SetAsString(Unit);
  q.ParamByName("COSTRATIO").SetAsFloat(CostRatio());
  q.ParamByName("BOMDNO").SetAsFloat(BomLineId);
  q.ParamByName("BOMMETHOD").SetAsString(Method);
  q.ParamByName("UNITPRCE").SetAsFloat(UnitPrice);
  q.ParamByName("OLDPRICE").SetAsFloat(UnitPrice);
  q.ParamByName("EXTPRICE").SetAsFloat(extPrice);
  q.ParamByName("TAX").SetAsFloat(tax);
  // The FX columns are the same three amounts times the job's currency rate: at 1.2, an extended
  // price of 10 is written as 12.
  q.ParamByName("FXUNITPRCE").SetAsFloat(UnitPrice * job.CurrencyRate());
  q.ParamByName("FXEXTPRICE").SetAsFloat(extPrice * job.CurrencyRate());
  q.ParamByName("FXTAX").SetAsFloat(tax * job.CurrencyRate());
  q.ParamByName("NOTES").SetAsString(Notes);
  q.ParamByName("INOUT").SetAsString("Output");
  q.ParamByName("TYPES").SetAsString("Stock");
  q.ParamByName("LINETYPE").SetAsString("Stock");
  q.ParamByName("ISPHANTOM").SetAsString("F");
  for (const char* empty : {"STAGEID", "SUPPNAME"}) q.ParamByName(empty).SetAsString("");
  for (const char* zero : {"UNITCOST", "EXTCOST", "POTAX"}) q.ParamByName(zero).SetAsFloat(0);
  q.ExecSQL();
}

std::string TJobInput::GetRefId() const {
  // The kind alone picks the source. A descriptor or freeform line is not looked up under its
  // Code, even if that is filled.
  const std::string& ref = Kind == ikStock ? Code : Kind == ikDescriptor ? DescriptorId : FreeformText;
  return base::Utf8Left(ref, 30);
}

void TJobInput::Save() {
  // Two builders matter here. The owner is the one that holds the line, which for an exploded
  // component is the phantom's sub-builder; job is the root. Number, operation, currency and
  // queries come from the root, while BOMMETHOD comes from the owner, so a component shows the
  // method of the phantom bill it came from.
  TMakeJob& owner = MakeJob();
  TMakeJob& job = owner.Root();
  TDMJobUtil& dm = job.DMJobUtil();
  // Kept on the object because it is used after the insert: by SaveReference for the line's
  // references and by WriteJob for the stage of a subcontract line.
  Id = dm.GetNextUniqNo();
  TJobInputInsQry& ins = dm.InputInsert();
  db::TQuery& q = ins.Query();
  SetLineCommon(q, job);
  // An outside sequence's service is bought on a subcontract order, not issued: the issue screens list only the
  // other lines, the subcontract conversion only these.
  q.ParamByName("SUBCON_SERV_ELIGIBLE").SetAsString(IsSubcontract() ? "T" : "F");
  // Indexed by Kind, so the names must stay in the order of TJobInputKind.
  static const char* const kLineTypes[] = {"Stock", "Descriptor", "Freeform"};
  ins.JOBDETNO->SetAsFloat(Id);
  ins.SORTNO->SetAsFloat(SortNo);
  ins.REFID->SetAsString(GetRefId());
  ins.DESCRIPT->SetAsString(Description);
  ins.QTY->SetAsFloat(Quantity);
  ins.UNIT->SetAsString(Unit);
  ins.BOMDNO->SetAsFloat(BomLineId);
  ins.NOTES->SetAsString(Notes);
  ins.UNITCOST->SetAsFloat(UnitCost);
  ins.EXTCOST->SetAsFloat(Quantity * UnitCost);
  ins.SUPPNAME->SetAsString(Supplier);
  ins.POTAX->SetAsFloat(job.PoTaxRateOfJob() * UnitCost);
  ins.STAGEID->SetAsString(GetStageId());
  ins.LINETYPE->SetAsString(kLineTypes[Kind]);
  ins.BOMMETHOD->SetAsString(owner.Revision());
  // A phantom's own line is marked as such and gets the class NStock in place of its CostClass.
  // Its components are separate lines, written as ordinary inputs unless they are phantoms
  // themselves.
  const bool phantomLine = IsPhantom();
  ins.INOUT->SetAsString(phantomLine ? "Phant" : "Input");
  ins.ISPHANTOM->SetAsString(phantomLine ? "T" : "F");
  ins.TYPES->SetAsString(phantomLine ? "NStock" : CostClass);
  ins.USDF3->SetAsString(phantomLine ? "PorO" : "");
  ins.PRIMOUT->SetAsString("F");
  // These are the selling-side amounts, which only outputs fill; an input carries its money in the
  // cost columns.
  for (db::TParam* zero : {ins.COSTRATIO, ins.UNITPRCE, ins.OLDPRICE, ins.EXTPRICE, ins.TAX, ins.FXUNITPRCE,
                           ins.FXEXTPRICE, ins.FXTAX})
    zero->SetAsFloat(0);
  ins.Execute();
}

void TJobInput::SaveReference(const TInputRef& reference) {
  TMakeJob& job = MakeJob().Root();
  db::TQuery& q = job.DMJobUtil().JobReferenceInsert();
  // Needs the Id that Save gave the line, so the line has to be saved first, as WriteJob does.
  q.ParamByName("JOBDETNO").SetAsFloat(Id);
  q.ParamByName("REFERENCEID").SetAsString(reference.ReferenceId);
  q.ParamByName("QTY").SetAsFloat(reference.Qty);
  q.ParamByName("UNINO").SetAsFloat(job.DMJobUtil().GetNextUNumber());
  q.ExecSQL();
}

void TJobStage::Save() {
  // The direct builder is enough here, with no climb to the root: phantoms build no stage list, so
  // the stages written belong to the job itself.
  TMakeJob& job = MakeJob();
  TDMJobUtil& dm = job.DMJobUtil();
  // An outside stage shares its number with its subcontract line: if the line was saved as 5012,
  // REFNO is 5012 too. Other stages draw a new one. The cost and task rows below refer to the
  // stage by this number.
  Id = SubcontractLineId != 0 ? SubcontractLineId : dm.GetNextUniqNo();
  db::TQuery& q = dm.StageInsert();
  q.ParamByName("JOBNO").SetAsString(job.GetJobNo());
  q.ParamByName("REFNO").SetAsFloat(Id);
  q.ParamByName("STAGE").SetAsString(Code);
  q.ParamByName("DESCRIPT").SetAsString(Description);
  q.ParamByName("RESPONS").SetAsString(Responsible);
  q.ParamByName("SATAUS").SetAsString(Status);
  q.ParamByName("NOTES").SetAsString(Notes);
  q.ParamByName("DAYSFSTA").SetAsFloat(DaysFromStart);
  q.ParamByName("WORKCENTERNAME").SetAsString(WorkCentre);
  q.ParamByName("PROCESS_ID").SetAsString(ProcessId);
  q.ParamByName("QTYDAYS").SetAsFloat(QtyDays);
  q.ParamByName("SETUPHOURS").SetAsFloat(SetupHours);
  q.ParamByName("PARTSHOUR").SetAsFloat(PartsPerHour);
  q.ParamByName("UTILIZATION").SetAsFloat(Utilization);
  q.ParamByName("STARTQTY").SetAsFloat(job.Quantity());
  q.ParamByName("ORDERQTY").SetAsFloat(job.Quantity());
  for (const char* zero : {"COMPQTY", "SCRAPQTY", "BCOMPQTY", "BSCRAPQTY"}) q.ParamByName(zero).SetAsFloat(0);
  q.ParamByName("LEADTIME").SetAsFloat(LeadTime);
  q.ParamByName("SUPPNAME").SetAsString(SupplierName);
  q.ParamByName("SUPPPRICE").SetAsFloat(SupplierPrice);
  q.ParamByName("SUPPMULTIPLIER").SetAsFloat(SupplierMultiplier);
  q.ParamByName("SUPPUOM").SetAsString(SupplierUnit);
  q.ParamByName("DESCRIPTORS").SetAsString(Descriptors);
  q.ParamByName("ISOUTSIDE").SetAsString(Outside ? "T" : "F");
  q.ParamByName("MACHINESID").SetAsString(MachineId);
  // The sum of the planned costs of set-up, labour and overhead, which the three rows below hold
  // one by one. CalcCostElements has to have run before for either to be filled.
  q.ParamByName("COST").SetAsFloat(PlannedCost());
  q.ParamByName("UOM").SetAsString(Unit);
  q.ParamByName("LINENO").SetAsFloat(LineNo);
  q.ParamByName("BACKFLUSH").SetAsString(Backflush ? "T" : "F");
  q.ExecSQL();

  db::TQuery& cost = dm.StageCostInsert();
  // One query serves all three elements. Each pass sets every parameter again, so no value is left
  // over from the element before; a column added here must be set in each pass as well.
  for (const core::TCostElement* element : {&Setup, &Labor, &Overhead}) {
    cost.ParamByName("STAGE").SetAsString(Code);
    cost.ParamByName("JOBNO").SetAsString(job.GetJobNo());
    cost.ParamByName("REFNO").SetAsFloat(Id);
    cost.ParamByName("REFID").SetAsString(element->RefId);
    cost.ParamByName("DESCRIPT").SetAsString(element->Descript);
    cost.ParamByName("TYPES").SetAsString(element->Types);
    cost.ParamByName("QTYCOST").SetAsFloat(element->QtyCost);
    cost.ParamByName("HOURCOST").SetAsFloat(element->HourCost);
    cost.ParamByName("COST").SetAsFloat(element->Cost);
    cost.ParamByName("COSTRATES").SetAsFloat(element->Rate);
    cost.ParamByName("QTYTIMECOST").SetAsFloat(element->QtyTimeCost);
    cost.ParamByName("SETUPCOST").SetAsFloat(element->SetupCost);
    cost.ParamByName("PLANNEDCOST").SetAsFloat(element->PlannedCost);
    cost.ParamByName("UNIID").SetAsFloat(dm.GetNextUniqNo());
    cost.ExecSQL();
  }

  db::TQuery& task = dm.TaskInsert();
  for (const TStageTask& t : Tasks) {
    // A task row carries no job number, only that of the stage, so the stage's Id must be settled
    // before this loop.
    task.ParamByName("REFNO").SetAsFloat(Id);
    task.ParamByName("TASKTYPE").SetAsString(t.TaskType);
    task.ParamByName("DESCRIPT").SetAsString(t.Description);
    task.ParamByName("STATUS").SetAsString(t.Status);
    task.ParamByName("NOTES").SetAsString(t.Notes);
    task.ParamByName("TASKNO").SetAsString(t.TaskNo);
    task.ParamByName("UNINO").SetAsFloat(dm.GetNextUNumber());
    task.ExecSQL();
  }
}

// ---- The manual job number.

bool TMakeJob::AskManualJobNo() {
  // With automatic numbering nothing is asked or stored, and PrepareSave draws the number during
  // the save.
  if (core::TSetupUtils::GetAutoJob()) return true;
  std::string error;
  // Each round starts with an empty entry and shows the refusal of the last one above the prompt.
  // Cancelling leaves any manual number set earlier as it was.
  for (;;) {
    std::string jobNo;
    if (coreui::TVyxStrDialog::Execute("Enter Job Number", error + "\r\nJob Number", jobNo, 10) != ui::mrOk)
      return false;
    if (DMJobUtil().JobNoExists(jobNo)) {
      error = "Sorry - Job Number '" + jobNo + "' already exists.";
      continue;
    }
    // Only remembered here; it becomes the job's number in PrepareSave. The check above therefore
    // holds for the moment of asking and does not reserve the number.
    SetManualJobNo(jobNo);
    return true;
  }
}

// ---- Phantom components added to a job.

void TMakeJobAlter::InsertPhantom(const std::string& jobNo, const std::string& item, const std::string& stageCode,
                                  double quantity, const std::string& method) {
  // This only builds the lines in memory; SaveInsertedLines writes them. Clearing first keeps the
  // lines of an earlier call from being written again.
  Clear();
  auto bom = core::OpenRoutineQuery("SELECT DESCRIPT, UOM FROM BOMLIST WHERE PITEMCODE = :ITEM AND BOM_TYPE = 'P'",
                                    {{"ITEM", item}});
  if (bom->Eof()) throw EMakeJobException("BOM " + item + " is not a " + "Phantom" + ".");
  const std::string description = bom->FieldByName("DESCRIPT").AsString();
  const std::string unit = bom->FieldByName("UOM").AsString();
  bom->Close();
  // The job is found through its primary output line, which also gives the operation that the
  // added lines are to join.
  auto job = core::OpenRoutineQuery("SELECT JD.OPERUNIID FROM JOBDETL JD  WHERE JD.JOBNO = :JOBNO AND JD.PRIMOUT = 'T'",
                                    {{"JOBNO", jobNo}});
  if (job->Eof()) throw EMakeJobException("Job #" + jobNo + " does not exist.");
  const double operationId = job->Fields(0).AsFloat();
  job->Close();
  // The highest sort number among the job's inputs, or 0 when it has none; the new lines are
  // numbered on from it.
  double m = core::RoutineFirstFloat("SELECT COALESCE(MAX(SORTNO),0) MAX_SORTNO FROM SP_JOB_INPUTS(:JOBNO)",
                                     {{"JOBNO", jobNo}});

  info_.ItemCode = item;
  info_.Revision = method;
  info_.Quantity = quantity;
  info_.CreateTime = core::GetServerTimestamp();
  info_.Source = 0;
  // Currency and rate are those of the existing job, not the current defaults, so the added lines
  // agree with the ones already there.
  currencyCode_ = core::TJobUtils::GetJobCurCode(jobNo);
  currencyRate_ = core::TJobUtils::GetJobCurRate(jobNo);
  TJobInput& input = Inputs().Add();
  input.Kind = ikStock;
  input.Code = item;
  input.Description = description;
  input.Unit = unit;
  input.Quantity = quantity;
  input.StageCode = stageCode;
  input.ExplodePhantom(method);
  // Gives LinkInputsToStages a stage with this code to find. It exists only in the builder:
  // SaveInsertedLines writes input lines and no stages.
  if (!stageCode.empty()) Stages().Add().Code = stageCode;

  // Number and operation are set after the phantom is exploded, since both are passed down to
  // sub-builders that must exist by then.
  SetJobNo(jobNo);
  SetOperationId(operationId);
  LinkInputsToStages();
  SortInputs();
  BuildInputsList();
  for (TJobInput* line : InputsList()) {
    // Replaces the lines' own sort numbers with steps of 10 after the job's last one, fractions
    // dropped: from 30 they run 40, 50, 60, and from 32.5 they run 42, 52, 62.
    m = std::trunc(m + 10);
    line->SortNo = m;
  }
  // PrepareSave, which reads this rate for a new job, is not part of this path, yet
  // TJobInput::Save needs it for POTAX.
  ReadPoTaxRate();
}

// Call after InsertPhantom, which sets the job number, operation and currency the lines are
// written with. This builder is no phantom, so it is the root that each line, nested ones
// included, resolves to when it saves.
void TMakeJobAlter::SaveInsertedLines() {
  core::TIB_Transaction& transaction = GetTransaction();
  // Called for its effect: as in SaveJob, the transaction has to be bound to the connection before
  // it starts.
  DMJobUtil();
  std::string failure;
  const bool saved = RunInTransaction(
      transaction,
      [&] {
        for (TJobInput* line : InputsList())
          if (line->Quantity != 0) line->Save();
      },
      failure);
  if (!saved) throw EMakeJobException("An error occurred while inserting component lines.\r\n" + failure);
}

}  // namespace jobs
