/*
 * Builds a job in memory from an item's bill. BuildFromJobInfo runs the steps in a fixed order,
 * and later steps rely on what earlier ones leave in info_, batchSize_, methodId_ and the
 * collections. The bill comes from the run's loaded bills when they hold it, otherwise from the
 * data module's queries, and both routes give the same row types. An input that is a phantom bill
 * holds a nested TPhantom builder, which runs the same sequence for its own bill without stages,
 * and WalkInputs then merges its lines into the outer job's list.
 */
#include "areas/jobs/job/make_job.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <tuple>

#include "core/data/ledger/fx_utils.h"
#include "core/data/settings/bom_settings_obj.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/bom/bom_utils.h"
#include "platform/base/strings.h"
#include "platform/base/utf8_length.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

namespace {

// A whole number of units: rounded up, without letting a binary rounding error cost a whole unit.
double WholeUnits(double quantity) { return std::ceil(std::round(quantity * 1e6) / 1e6); }

// Drops the fraction, so that numbers made by adding a step are whole even after a line such as
// 20.5: 20.5 + 10 gives 30.
double Trunc(double v) { return std::trunc(v); }

}  // namespace

// ---- Details.

TMakeJob& TMakeJobDetail::MakeJob() const {
  // A detail reaches its job through the collection that holds it, so the setters that call this
  // work only after the detail was added to a collection with an owner.
  if (!collection_ || !collection_->Owner()) throw EMakeJobException("Job detail does not have parent Make Job.");
  return *collection_->Owner();
}

// Clearing the flag on the other outputs first keeps at most one primary. Passing false can leave
// the job with none, after which GetPrimary throws. Cost ratios are not moved between outputs
// here.
void TJobOutput::SetPrimary(bool primary) {
  if (primary)
    for (const auto& other : MakeJob().Outputs())
      if (other.get() != this) other->primary_ = false;
  primary_ = primary;
}

// Keeps the outputs' shares at 100 in total: the secondary outputs carry their own ratios and the
// primary gets the remainder. Secondary ratios of 15 and 10 leave the primary 75.
void TJobOutput::SetCostRatio(double ratio) {
  TJobOutputs& outputs = MakeJob().Outputs();
  if (primary_) {
    if (ratio != 100) throw EMakeJobException("The cost ratio cannot be changed for the primary output.");
  } else {
    if (ratio >= 100) throw EMakeJobException("a secondary output cannot have a cost ratio > 100%.");
    double total = ratio;
    // The output's own old ratio is left out of the sum, since the new one replaces it.
    for (const auto& other : outputs)
      if (other.get() != this && !other->primary_) total += other->costRatio_;
    // The check comes before either ratio is written, so a refused value leaves both outputs
    // unchanged.
    if (total >= 100) throw EMakeJobException("Total of all secondary outputs ratios cannot exceed > 100%.");
    outputs.GetPrimary().costRatio_ = 100 - total;
  }
  costRatio_ = ratio;
}

std::string TJobOutput::DisplayText() const {
  return "TJobOutput.display " + Code + " qty " + base::FloatToStr(Quantity) + " ratio " +
         base::FloatToStr(costRatio_) + (primary_ ? " primary" : "");
}

TJobInput::TJobInput(TJobJobDetails* collection) : TMakeJobInOut(collection) {}
TJobInput::~TJobInput() = default;

std::string TJobInput::DisplayText() const {
  return "TJobInput.display " + Code + DescriptorId + FreeformText + " sort " + base::FloatToStr(SortNo) + " qty " +
         base::FloatToStr(Quantity) + " stage " + GetStageId();
}

// Builds the bill of this input as a nested job for the quantity the input already has. An empty
// method leaves the revision blank, and ApplyHeaderDefaults then looks up the item's default.
// Calling it again reuses the nested builder, whose contents BuildFromJobInfo clears.
void TJobInput::ExplodePhantom(const std::string& method) {
  TMakeJob& parent = MakeJob();
  // A phantom bill that holds itself, directly or further down, would be exploded without end: the phantoms
  // being exploded around this one must not include it.
  for (const auto* phantom = dynamic_cast<const TPhantom*>(&parent); phantom;) {
    // Compares item codes only, whatever the method. The outermost job is not a phantom and is not
    // tested, so a bill that lists its own item is caught one level further down.
    if (phantom->ItemCode() == Code) throw EMakeJobException("The phantom bill of " + Code + " contains itself.");
    phantom = phantom->ParentInput ? dynamic_cast<const TPhantom*>(&phantom->ParentInput->MakeJob()) : nullptr;
  }
  if (!Phantom) {
    Phantom = std::make_unique<TPhantom>();
    // The nested builder works in the parent's transaction and so reads the same state of the
    // database.
    Phantom->SetTransaction(&parent.GetTransaction());
  }
  // Must be set before the build below: the nested inputs climb this link in the self-containment
  // check, and GetStageId uses it later.
  Phantom->ParentInput = this;
  // Sharing the run's defaults lets the nested build use the same loaded bills and settings.
  Phantom->SetRunDefaults(parent.RunDefaults());
  TJobInfoRec rec;
  TMakeJob::InitJobInfo(rec);
  rec.JobType = parent.info_.JobType;
  rec.ItemCode = Code;
  rec.Revision = method;
  rec.Quantity = Quantity;
  rec.Source = parent.info_.Source;
  rec.CreateTime = parent.info_.CreateTime;
  rec.MrpPlanId = parent.info_.MrpPlanId;
  rec.MrpBatchId = parent.info_.MrpBatchId;
  Phantom->BuildFromJobInfo(rec);
}

// An input inside a phantom has no stage of its own, so it reports the stage of the phantom line
// that holds it, climbing as many levels as there are. The code is read from the linked stage, so
// it shows any renaming done by BuildStagesList.
std::string TJobInput::GetStageId() const {
  const auto* phantom = dynamic_cast<const TPhantom*>(Collection() ? Collection()->Owner() : nullptr);
  if (phantom && phantom->ParentInput) return phantom->ParentInput->GetStageId();
  return LinkedStage ? LinkedStage->Code : std::string();
}

std::string TJobStage::DisplayText() const {
  return "TJobStage.display " + Code + " line " + base::FloatToStr(LineNo) + " " + WorkCentre;
}

void TJobStage::CalcCostElements(double jobQuantity) {
  Setup = core::CalcCostElement(core::ckSetup, SetupRate, SetupHours, 0, jobQuantity, Utilization, PartsPerHour);
  Labor = core::CalcCostElement(core::ckLabor, LaborRate, SetupHours, 0, jobQuantity, Utilization, PartsPerHour);
  Overhead = core::CalcCostElement(core::ckFixedOverhead, OverheadRate, SetupHours, 0, jobQuantity, Utilization,
                                   PartsPerHour);
}

// ---- Collections.

void ShowDisplayText(const std::string& text) { ui::ShowMessage(text); }

TJobOutput& TJobOutputs::GetPrimary() const {
  for (const auto& output : *this)
    if (output->Primary()) return *output;
  throw EMakeJobNoPrimOutException("Job does not have a defined primary output");
}

// Matches by the link and not by the code, because two stages can share a code.
TJobInput* TJobInputs::FindSubcontractForStage(const TJobStage* stage) const {
  for (const auto& input : *this)
    if (input->IsSubcontract() && input->LinkedStage == stage) return input.get();
  return nullptr;
}

// With duplicate codes the first stage wins; null when none matches.
TJobStage* TJobStages::FindByCode(const std::string& code) const {
  for (const auto& stage : *this)
    if (stage->Code == code) return stage.get();
  return nullptr;
}

// ---- The builder.

TMakeJob::TMakeJob() { Clear(); }

// The data module's cursors go before the transaction they run in.
TMakeJob::~TMakeJob() {
  // Phantom inputs own nested builders whose data modules can run in this builder's transaction,
  // so they must go while it still exists.
  inputs_.Clear();
  ownJobUtil_.reset();
}

void TMakeJob::InitJobInfo(TJobInfoRec& rec) { rec = TJobInfoRec(); }

// Empties the job but keeps the transaction, the data module and the run defaults, so that one
// builder can make many jobs in turn.
void TMakeJob::Clear() {
  outputs_.Clear();
  inputs_.Clear();
  stages_.Clear();
  stages_.CodeCounts.clear();
  outputsList_.clear();
  inputsList_.clear();
  stagesList_.clear();
  messages_.clear();
  jobNo_.clear();
  manualJobNo_.clear();
  jobName_.clear();
  customer_.clear();
  currencyCode_.clear();
  info_ = TJobInfoRec();
  batchSize_ = 1;
  methodId_ = 0;
  operationId_ = 0;
  currencyRate_ = 0;
  taxRate_ = 0;
  poTaxRate_ = 0;
  createDate_ = base::TDateTime();
  sortStep_ = 10;
}

// The transaction is borrowed and must outlive its use here. After a null, the next GetTransaction
// falls back to one of the builder's own.
void TMakeJob::SetTransaction(core::TIB_Transaction* transaction) {
  transaction_ = transaction;
  if (jobUtil_) jobUtil_->SetTransaction(transaction);
}

core::TIB_Transaction& TMakeJob::GetTransaction() {
  if (!transaction_) {
    if (!ownTransaction_) ownTransaction_ = std::make_unique<core::TIB_Transaction>("MakeJob");
    transaction_ = ownTransaction_.get();
  }
  return *transaction_;
}

// The module is borrowed, and its transaction is replaced by this builder's. After a null,
// DMJobUtil creates a module when one is next needed.
void TMakeJob::SetDMJobUtil(TDMJobUtil* module) {
  jobUtil_ = module;
  if (module) module->SetTransaction(&GetTransaction());
}

TDMJobUtil& TMakeJob::DMJobUtil() {
  if (!jobUtil_) {
    ownJobUtil_ = std::make_unique<TDMJobUtil>();
    ownJobUtil_->SetTransaction(&GetTransaction());
    jobUtil_ = ownJobUtil_.get();
  }
  return *jobUtil_;
}

// Passes the number down through all nested phantoms. Call it after BuildFromJobInfo, which clears
// the number and creates the phantoms.
void TMakeJob::SetJobNo(const std::string& jobNo) {
  jobNo_ = jobNo;
  for (const auto& input : inputs_)
    if (input->Phantom) input->Phantom->SetJobNo(jobNo);
}

// The settings are looked up once for each build, or once for a whole run when run defaults are
// present, and then kept by pointer.
core::TBomSettingsObj& TMakeJob::BomSettings() {
  if (!bomSettings_) {
    if (runDefaults_) {
      if (!runDefaults_->BomSettings) runDefaults_->BomSettings = &core::TBomSettingsObj::GetCurrent();
      bomSettings_ = runDefaults_->BomSettings;
    } else {
      bomSettings_ = &core::TBomSettingsObj::GetCurrent();
    }
  }
  return *bomSettings_;
}

void TMakeJob::Display() const {
  ShowDisplayText("TMakeJob.display " + jobNo_ + " " + info_.ItemCode + " " + info_.Revision + " qty " +
                  base::FloatToStr(info_.Quantity) + " batch " + base::FloatToStr(batchSize_));
  outputs_.Display("TJobOutputs");
  inputs_.Display("TJobInputs");
  stages_.Display("TJobStages");
}

// The order matters. The header step settles the revision by which the bill is found, LoadOutputs
// sets the batch size and method that later steps use, and LoadStages adds subcontract lines to
// the inputs already loaded. Linking must come before BuildStagesList, because inputs name stages
// by the bill's codes and that step rewrites them.
void TMakeJob::BuildFromJobInfo(const TJobInfoRec& rec) {
  // Forces this build to fetch the settings again instead of keeping those of the previous job.
  bomSettings_ = nullptr;
  // This also resets info_, so rec must not refer to the builder's own info_.
  Clear();
  info_ = rec;
  ApplyHeaderDefaults();
  LoadOutputs();
  LoadInputs();
  LoadStages();
  LinkInputsToStages();
  SortInputs();
  // Outside stages take the final numbers of their subcontract lines, so the lines are numbered first.
  BuildInputsList();
  NumberStages();
  BuildOutputsList();
  BuildStagesList();
}

void TMakeJob::ApplyHeaderDefaults() {
  // A run reads its job's creation time just before building it; that time stands for the creation date too.
  createDate_ = runDefaults_ && info_.CreateTime.value != 0 ? info_.CreateTime : core::GetServerTimestamp();
  // Fills in only what the caller left empty. The revision must be settled before KnownBill or the
  // queries use it.
  if (info_.Revision.empty()) info_.Revision = itemUtil_.GetDefaultMethod(info_.ItemCode);
  if (info_.JobType.empty()) info_.JobType = core::TSetupUtils::GetDefaultJobType();
  if (info_.Status.empty()) info_.Status = "NEW";
  // Otherwise LoadOutputs makes the name from the description in the bill head, which saves a
  // separate item lookup.
  if (!ItemComesWithOutputs()) jobName_ = DefaultJobName();
  if (info_.SalesLineId > 0) info_.DateType = jdtLinked;
  operationId_ = 0;
  customer_ =
      RunValue(runDefaults_, &TJobRunDefaults::Customer, [] { return core::TSetupUtils::GetMakeJobCustomer(); });
  currencyCode_ =
      RunValue(runDefaults_, &TJobRunDefaults::CurrencyCode, [] { return core::TFXUtils::GetDefaultCurrencyCode(); });
  currencyRate_ = 1.0;
  // The rate is given in percent and kept as a fraction: 8 becomes 0.08.
  taxRate_ = RunValue(runDefaults_, &TJobRunDefaults::TaxRate, [] { return core::TSetupUtils::GetTaxRate(); }) / 100;
}

std::string TMakeJob::DefaultJobName() {
  if (runDefaults_)
    std::tie(itemDescription_, itemCustMade_) = itemUtil_.GetItemDescriptionAndCustMade(info_.ItemCode);
  else
    itemDescription_ = itemUtil_.GetItemDescription(info_.ItemCode);
  return JobNameOf(itemDescription_);
}

std::string TMakeJob::JobNameOf(const std::string& description) const {
  // Cut by characters: a byte cut splits an accented description, and the database refuses the job.
  return base::Utf8Left(info_.ItemCode + " - " + base::FloatToStr(info_.Quantity) + " - " + description, 50);
}

// The bill belongs to the run, so callers only read it. Null sends them to the database instead.
const TBill* TMakeJob::KnownBill() const {
  return runDefaults_ && runDefaults_->Bills ? runDefaults_->Bills->Find(info_.ItemCode, info_.Revision) : nullptr;
}

void TMakeJob::LoadOutputs() {
  outputs_.Clear();
  const TBill* known = KnownBill();
  TBill own;
  if (!known) {
    db::TQuery& q = DMJobUtil().OutputsQuery();
    q.Close();
    q.ParamByName("ITEMID").SetAsString(info_.ItemCode);
    q.ParamByName("REVISION").SetAsString(info_.Revision);
    q.Open();
    // Even a bill without secondary outputs must give one row, since the head is read from it. No
    // row means that the item and method have no bill.
    if (q.Eof()) {
      q.Close();
      throw EMakeJobException("Invalid BOM Item ID " + core::SqlStr(info_.ItemCode) + " and method " +
                              core::SqlStr(info_.Revision) + " trying to create Job Outputs.");
    }
    // The first row is used twice: here for the head, then by the loop as a possible output.
    ReadBillHead(q, own.Head);
    for (; !q.Eof(); q.Next()) {
      TBillOutputRow row;
      if (ReadBillOutput(q, row)) own.Outputs.push_back(std::move(row));
    }
    q.Close();
  }
  const TBill& bill = known ? *known : own;
  batchSize_ = bill.Head.Batch;
  if (batchSize_ <= 0) batchSize_ = 1;  // a batch of nothing would divide by 0
  methodId_ = bill.Head.MethodId;
  if (ItemComesWithOutputs()) {
    itemDescription_ = bill.Head.Description;
    itemCustMade_ = bill.Head.CustMade;
    jobName_ = JobNameOf(itemDescription_);
  }

  // The primary goes in first because setting the ratio of a secondary output reduces the
  // primary's share, and GetPrimary throws when there is none.
  TJobOutput& primary = outputs_.Add();
  primary.SetPrimary(true);
  primary.SetCostRatio(100);
  primary.Code = info_.ItemCode;
  primary.Description = bill.Head.Description;
  primary.Unit = bill.Head.Unit;
  primary.Method = info_.Revision.empty() ? BomSettings().DefaultMethod() : info_.Revision;
  primary.Quantity = info_.Quantity;
  primary.UnitPrice = bill.Head.Price;
  primary.Notes = bill.Head.Notes;

  for (const TBillOutputRow& row : bill.Outputs) {
    TJobOutput& output = outputs_.Add();
    output.SetCostRatio(row.CostRatio);
    output.Code = row.Code;
    output.Description = row.Description;
    output.Unit = row.Unit;
    output.Method = row.Method;
    output.Notes = row.Notes;
    output.BomLineId = row.BomLineId;
    // Usage is per batch. A usage of 5 in a batch of 100 gives 12.5 for a job of 250, or 13 when
    // the unit is whole.
    output.Quantity = row.Usage / batchSize_ * info_.Quantity;
    if (row.IsInteger) output.Quantity = WholeUnits(output.Quantity);
  }
}

void TMakeJob::LoadInputs() {
  inputs_.Clear();
  const TBill* known = KnownBill();
  std::vector<TBillInputRow> own;
  if (!known) {
    db::TQuery& q = DMJobUtil().InputsQuery();
    q.Close();
    q.ParamByName("ITEMID").SetAsString(info_.ItemCode);
    q.ParamByName("REVISION").SetAsString(info_.Revision);
    q.Open();
    for (; !q.Eof(); q.Next()) {
      TBillInputRow& row = own.emplace_back();
      ReadBillInput(q, row);
      if (BillInputHasReferences(q)) LoadInputReferences(row);
    }
    q.Close();
  }
  // Phantoms are collected here and exploded in a second pass, when each input has its final code
  // and quantity. The pointers stay valid as inputs_ grows, because it holds each input by an
  // owning pointer.
  std::vector<TJobInput*> phantoms;
  for (const TBillInputRow& row : known ? known->Inputs : own) {
    TJobInput& input = inputs_.Add();
    input.CostClass = row.CostClass;
    if (row.InvType == "S") {
      input.Kind = ikStock;
      input.Code = row.Code;
    } else {
      input.Kind = ikDescriptor;
      input.DescriptorId = row.Code;
      // A descriptor's id is copied to Code too, so that code reading Code works for both kinds.
      input.Code = input.DescriptorId;
      if (input.CostClass == "MISC" || input.CostClass == "SHIP") input.Supplier = row.Supplier;
    }
    input.Description = row.Description;
    input.Quantity = row.QuantityFor(info_.Quantity);
    // Rounded after scaling to the job, so the rounding happens once for the whole quantity and
    // not once per unit made.
    if (row.IsInteger) input.Quantity = WholeUnits(input.Quantity);
    input.Unit = row.Unit;
    input.Notes = row.Notes;
    input.StageCode = row.StageId;
    input.UnitCost = row.UnitCost;
    input.BomLineId = row.BomLineId;
    input.LineNo = row.LineNo;
    input.FormulaNotZero = row.FormulaNotZero;
    if (row.BomType == "P") phantoms.push_back(&input);
    input.References = row.References;
  }
  for (const auto& input : inputs_) {
    if (std::find(phantoms.begin(), phantoms.end(), input.get()) != phantoms.end()) input->ExplodePhantom();
  }
}

void TMakeJob::LoadInputReferences(TBillInputRow& row) {
  db::TQuery& q = DMJobUtil().InputReferencesQuery();
  q.Close();
  q.ParamByName("BOMDNO").SetAsFloat(row.BomLineId);
  q.Open();
  for (; !q.Eof(); q.Next()) ReadBillReference(q, row.References.emplace_back());
  q.Close();
}

// Needs methodId_ and the primary output from LoadOutputs. It must also follow LoadInputs, which
// empties the collection that the subcontract lines are added to.
void TMakeJob::LoadStages() {
  stages_.Clear();
  const TBill* known = KnownBill();
  std::vector<TBillStageRow> own;
  if (!known) {
    db::TQuery& q = DMJobUtil().StagesQuery();
    q.Close();
    q.ParamByName("BOMMNO").SetAsFloat(methodId_);
    q.Open();
    for (; !q.Eof(); q.Next()) ReadBillStage(q, own.emplace_back());
    q.Close();
    for (TBillStageRow& row : own) LoadStageTasks(row);
  }
  for (const TBillStageRow& row : known ? known->Stages : own) {
    TJobStage& stage = stages_.Add();
    stage.Code = row.Code;
    stage.Description = base::Utf8Left(row.Description, 40);
    stage.Responsible = row.Responsible;
    stage.Status = "New";
    stage.Notes = row.Notes;
    stage.PoNotes = row.PoNotes;
    stage.DaysFromStart = row.DaysFromStart;
    stage.WorkCentre = row.WorkCentre;
    stage.ProcessId = row.ProcessId;
    stage.QtyDays = row.QtyDays;
    stage.SetupHours = row.SetupHours;
    stage.PartsPerHour = row.PartsPerHour;
    stage.Utilization = row.Utilization;
    stage.LeadTime = row.LeadTime;
    stage.SupplierName = row.SupplierName;
    stage.SupplierPrice = row.SupplierPrice;
    stage.SupplierMultiplier = row.SupplierMultiplier;
    stage.SupplierUnit = row.SupplierUnit;
    stage.Descriptors = row.Descriptors;
    stage.MachineId = row.MachineId;
    stage.BomCost = row.BomCost;
    stage.Outside = row.Outside;
    stage.Backflush = row.Backflush;
    stage.LaborRate = row.LaborRate;
    stage.SetupRate = row.SetupRate;
    stage.OverheadRate = row.OverheadRate;
    stage.StageUid = row.StageUid;
    // Outside work is ordered in the unit of the job's primary output, since its subcontract line
    // carries the full job quantity.
    stage.Unit = stage.Outside ? outputs_.GetPrimary().Unit : stage.SupplierUnit;
    stage.CalcCostElements(info_.Quantity);
    for (const TBillTask& task : row.Tasks)
      stage.Tasks.push_back({task.TaskType, task.Description, "Open", task.Notes, task.TaskNo});
  }
  for (const auto& stage : stages_)
    if (stage->Outside) AddSubcontractInput(*stage);
}

void TMakeJob::LoadStageTasks(TBillStageRow& row) {
  db::TQuery& q = DMJobUtil().StageTasksQuery();
  q.Close();
  q.ParamByName("STAGEUID").SetAsFloat(row.StageUid);
  q.Open();
  for (; !q.Eof(); q.Next()) ReadBillTask(q, row.Tasks.emplace_back());
  q.Close();
}

// Gives an outside stage a purchasable line for the whole job quantity. The direct link to the
// stage is what NumberStages later uses to find this line.
void TMakeJob::AddSubcontractInput(TJobStage& stage) {
  TJobInput& input = inputs_.Add();
  input.Kind = ikFreeform;
  input.FreeformText = "Service - " + info_.ItemCode;
  input.Description = stage.Description;
  input.Quantity = info_.Quantity;
  input.Unit = stage.Unit;
  input.Notes = stage.PoNotes;
  input.StageCode = stage.Code;
  input.CostClass = "SUBCON";
  input.UnitCost = stage.BomCost;
  input.Supplier = stage.SupplierName;
  input.LinkedStage = &stage;
}

void TMakeJob::LinkInputsToStages() {
  for (const auto& input : inputs_) {
    // A subcontract line belongs to the stage that made it, even when another stage has the same code.
    if (input->IsSubcontract() && input->LinkedStage) continue;
    input->LinkedStage = input->StageCode.empty() ? nullptr : stages_.FindByCode(input->StageCode);
    // A code that matches no stage of this job is dropped, so an input does not name a stage that
    // does not exist.
    if (!input->LinkedStage) input->StageCode.clear();
  }
}

void TMakeJob::SortInputs() {
  double m = 0;
  for (const auto& input : inputs_) m = std::max(m, input->LineNo);
  std::vector<TJobInput*> order;
  for (const auto& owned : inputs_) {
    TJobInput* input = owned.get();
    auto at = order.end();
    // A numbered line goes before the first unnumbered or higher one. Lines with equal numbers
    // keep their loading order.
    if (input->LineNo != 0)
      at = std::find_if(order.begin(), order.end(),
                        [&](TJobInput* placed) { return placed->LineNo == 0 || placed->LineNo > input->LineNo; });
    order.insert(at, input);
  }
  inputs_.Reorder(order);
  for (const auto& input : inputs_) {
    if (input->LineNo != 0) {
      input->SortNo = input->LineNo;
    } else {
      m = Trunc(m + sortStep_);
      input->SortNo = m;
    }
  }
}

// Outside stages share the number of their subcontract line; the others follow above the highest
// of these. With outside stages at 40 and 50, the next two get 60 and 70.
void TMakeJob::NumberStages() {
  constexpr double kNotNumbered = -100;
  double h = 0;
  for (const auto& stage : stages_) {
    if (TJobInput* line = inputs_.FindSubcontractForStage(stage.get())) {
      stage->LineNo = line->SortNo;
      h = std::max(h, stage->LineNo);
    } else {
      stage->LineNo = kNotNumbered;
    }
  }
  // A second pass is needed because the highest outside number is known only after all stages were
  // seen.
  for (const auto& stage : stages_)
    if (stage->LineNo == kNotNumbered) {
      h = Trunc(h + sortStep_);
      stage->LineNo = h;
    }
}

// Lists a phantom's lines in place of the phantom itself. x carries the last number through the
// nested call, so numbering runs on without a break. Inside a phantom, a further phantom is listed
// as an ordinary line and not opened.
void TMakeJob::WalkInputs(const TMakeJob& builder, bool insidePhantom, double& x) {
  for (const auto& input : builder.inputs_) {
    if (input->IsPhantom() && !insidePhantom) {
      WalkInputs(*input->Phantom, true, x);
      continue;
    }
    // The first line keeps its number and each later one is the previous plus the step, replacing
    // the number from SortInputs. A line at 10 followed by a phantom of two lines gives 10, 20 and
    // 30, and the next line gets 40.
    if (x != 0) input->SortNo = Trunc(x + sortStep_);
    x = input->SortNo;
    inputsList_.push_back(input.get());
  }
}

void TMakeJob::BuildInputsList() {
  inputsList_.clear();
  double x = 0;
  // A builder that is itself a phantom starts in the inside state, so its own list follows the
  // same rule as when its parent walks it.
  WalkInputs(*this, dynamic_cast<TPhantom*>(this) != nullptr, x);
}

// Puts the primary first wherever it stands in the collection; the others keep their order.
void TMakeJob::BuildOutputsList() {
  outputsList_.clear();
  TJobOutput& primary = outputs_.GetPrimary();
  outputsList_.push_back(&primary);
  for (const auto& output : outputs_)
    if (output.get() != &primary) outputsList_.push_back(output.get());
  for (TJobOutput* output : outputsList_) output->SortNo = 0;
}

void TMakeJob::BuildStagesList() {
  stagesList_.clear();
  if (BomSettings().SequenceStyle()) {
    int k = 0;
    for (const auto& stage : stages_) {
      std::string code = stage->Code;
      // Removes a two-digit sequence prefix already in the code, so it is not prefixed twice:
      // "03-WELD" goes on as "WELD" with the new position.
      if (code.size() >= 3 && std::isdigit(static_cast<unsigned char>(code[0])) &&
          std::isdigit(static_cast<unsigned char>(code[1])) && code[2] == '-')
        code = code.substr(3);
      stage->Code = coreui::TBomUtils::FormatSequenceStage(++k, base::Utf8Left(code, 7));
      stagesList_.push_back(stage.get());
    }
    return;
  }
  stages_.CodeCounts.clear();
  for (const auto& stage : stages_) {
    if (!stage->Code.empty()) {
      // Counted under the code as it was before a suffix is added, so a third "WELD" becomes
      // "WELD-3". Stages with an empty code are left alone.
      const int n = ++stages_.CodeCounts[stage->Code];
      if (n > 1) {
        const std::string suffix = "-" + std::to_string(n);
        // The base is shortened to keep the result within 10 characters: a second "ASSEMBLING"
        // becomes "ASSEMBLI-2".
        stage->Code = base::Utf8Left(stage->Code, 10 > suffix.size() ? 10 - suffix.size() : 0) + suffix;
      }
    }
    stagesList_.push_back(stage.get());
  }
}

// ---- Phantom bills.

void TPhantom::LoadOutputs() { Outputs().Clear(); }
// A phantom adds materials only; the stages of its bill are not taken into the job.
void TPhantom::LoadStages() { Stages().Clear(); }
// With no stages here there is nothing to link to, and GetStageId answers from the parent input
// instead.
void TPhantom::LinkInputsToStages() {
  for (const auto& input : Inputs()) input->LinkedStage = nullptr;
}

}  // namespace jobs
