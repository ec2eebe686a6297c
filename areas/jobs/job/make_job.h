#pragma once
// The job builder: a make job built in memory from an item's bill-of-material method, with its outputs,
// inputs (phantom bills exploded, a subcontract line per outside stage), routing stages with their planned
// costs and tasks, and the order and numbers they are written in. Nothing is written while it builds.
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "areas/jobs/job/dm_job_util.h"
#include "areas/jobs/job/job_bills.h"
#include "core/data/jobs/stage_cost_element.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "platform/base/datetime.h"

namespace core {
class TBomSettingsObj;
}

namespace jobs {

class TJobAudit;

class EMakeJobException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class EMakeJobNoPrimOutException : public EMakeJobException {
 public:
  using EMakeJobException::EMakeJobException;
};

enum TJobDateType : unsigned char { jdtFixed = 0, jdtFloating = 1, jdtLinked = 2 };

struct TJobInfoRec {
  std::string JobType;
  std::string Status;
  std::string ItemCode;
  std::string Revision;
  double Quantity = 0;
  base::TDateTime StartDate;
  base::TDateTime FinishDate;
  base::TDateTime NeedDate;
  unsigned char DateType = jdtFloating;
  double SalesLineId = 0;
  double JobDays = 0;
  std::string Notes;
  bool UseNotes = false;
  int Source = 0;
  base::TDateTime CreateTime;
  double MrpPlanId = -1;
  double MrpBatchId = -1;
};

class TMakeJob;
class TPhantom;
class TJobStage;
class TJobJobDetails;

class TMakeJobDetail {
 public:
  explicit TMakeJobDetail(TJobJobDetails* collection) : collection_(collection) {}
  virtual ~TMakeJobDetail() = default;
  TMakeJobDetail(const TMakeJobDetail&) = delete;
  TMakeJobDetail& operator=(const TMakeJobDetail&) = delete;

  // The builder whose collection holds the item; raises for an item outside one.
  TMakeJob& MakeJob() const;
  TJobJobDetails* Collection() const { return collection_; }
  virtual std::string DisplayText() const = 0;

  std::string Description;
  std::string Unit;
  std::string Notes;
  double Id = 0;  // JOBDETNO or REFNO, given when written
  std::vector<std::string> Messages;

 private:
  TJobJobDetails* collection_;
};

class TMakeJobInOut : public TMakeJobDetail {
 public:
  using TMakeJobDetail::TMakeJobDetail;
  double SortNo = 0;
  double BomLineId = 0;  // BOMDNO
  std::string Code;
  double Quantity = 0;
};

class TJobOutput : public TMakeJobInOut {
 public:
  using TMakeJobInOut::TMakeJobInOut;
  bool Primary() const { return primary_; }
  // Makes this the one primary output of its collection.
  void SetPrimary(bool primary);
  double CostRatio() const { return costRatio_; }
  // A secondary output's ratio comes out of the primary output's.
  void SetCostRatio(double ratio);
  std::string DisplayText() const override;
  // Raises EMakeJobException naming the job, the output and the parent item when the quantity is not above 0.
  void CheckQuantity();
  void Save();

  std::string Method;  // BOMMETHOD
  double UnitPrice = 0;

 private:
  bool primary_ = false;
  double costRatio_ = 0;
};

enum TJobInputKind { ikStock = 0, ikDescriptor = 1, ikFreeform = 2 };

using TInputRef = TBillReference;

class TJobInput : public TMakeJobInOut {
 public:
  explicit TJobInput(TJobJobDetails* collection);
  ~TJobInput() override;
  std::string DisplayText() const override;

  // Builds the component's own bill (its default method when none is given) as a phantom sub-builder.
  void ExplodePhantom(const std::string& method = {});
  bool IsPhantom() const { return Phantom != nullptr; }
  bool IsSubcontract() const { return CostClass == "SUBCON"; }
  // The stage written with the line: a phantom's component takes its phantom line's stage.
  std::string GetStageId() const;
  std::string GetRefId() const;  // item code, descriptor id or freeform text by kind, at most 30 characters
  void Save();
  void SaveReference(const TInputRef& reference);

  TJobInputKind Kind = ikStock;
  std::string DescriptorId;
  std::string FreeformText;
  double LineNo = 0;  // the bill line's LINNO
  double UnitCost = 0;
  std::string CostClass;  // TYPES
  std::string Supplier;
  std::string StageCode;
  bool FormulaNotZero = false;
  std::unique_ptr<TPhantom> Phantom;
  TJobStage* LinkedStage = nullptr;
  std::vector<TInputRef> References;
};

struct TStageTask {
  std::string TaskType, Description, Status, Notes, TaskNo;
};

class TJobStage : public TMakeJobDetail {
 public:
  using TMakeJobDetail::TMakeJobDetail;
  std::string DisplayText() const override;
  // The set-up, labour and overhead elements of the job quantity at the work centre's rates.
  void CalcCostElements(double jobQuantity);
  double PlannedCost() const { return Setup.PlannedCost + Labor.PlannedCost + Overhead.PlannedCost; }
  // The STAGE row, then its three STAGECOST rows and its tasks.
  void Save();

  std::string Code;  // STAGE
  double LineNo = 0;
  std::string Responsible, Status, PoNotes;
  double DaysFromStart = 0, BomCost = 0;
  std::string WorkCentre, ProcessId;
  double QtyDays = 0, SetupHours = 0, PartsPerHour = 0, Utilization = 0, LeadTime = 0;
  std::string SupplierName;
  double SupplierPrice = 0, SupplierMultiplier = 1;
  std::string SupplierUnit, Descriptors;
  bool Outside = false;
  std::string MachineId;
  double LaborRate = 0, SetupRate = 0, OverheadRate = 0;
  bool Backflush = false;
  core::TCostElement Setup, Labor, Overhead;
  std::vector<TStageTask> Tasks;
  double StageUid = 0;
  double SubcontractLineId = 0;
};

void ShowDisplayText(const std::string& text);

// The items of one kind a builder owns, in order.
class TJobJobDetails {
 public:
  explicit TJobJobDetails(TMakeJob* owner) : owner_(owner) {}
  virtual ~TJobJobDetails() = default;
  TMakeJob* Owner() const { return owner_; }
  virtual void Clear() = 0;
  virtual int Count() const = 0;

 private:
  TMakeJob* owner_;
};

template <class T>
class TJobDetailList : public TJobJobDetails {
 public:
  using TJobJobDetails::TJobJobDetails;
  T& Add() {
    items_.push_back(std::make_unique<T>(this));
    return *items_.back();
  }
  void Clear() override { items_.clear(); }
  int Count() const override { return static_cast<int>(items_.size()); }
  T& operator[](int i) const { return *items_[static_cast<size_t>(i)]; }
  // Diagnostics: one message box for the list's start, one per item.
  void Display(const std::string& name) const {
    ShowDisplayText(name + ".display begin");
    for (const auto& item : items_) ShowDisplayText(item->DisplayText());
  }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  // Puts the items in the given order (the same items, each once).
  void Reorder(const std::vector<T*>& order) {
    std::vector<std::unique_ptr<T>> next;
    for (T* item : order)
      for (auto& owned : items_)
        if (owned.get() == item) next.push_back(std::move(owned));
    items_ = std::move(next);
  }

 private:
  std::vector<std::unique_ptr<T>> items_;
};

class TJobOutputs : public TJobDetailList<TJobOutput> {
 public:
  using TJobDetailList::TJobDetailList;
  TJobOutput& GetPrimary() const;  // raises EMakeJobNoPrimOutException
};

class TJobInputs : public TJobDetailList<TJobInput> {
 public:
  using TJobDetailList::TJobDetailList;
  TJobInput* FindSubcontractForStage(const TJobStage* stage) const;
};

class TJobStages : public TJobDetailList<TJobStage> {
 public:
  using TJobDetailList::TJobDetailList;
  TJobStage* FindByCode(const std::string& code) const;
  std::map<std::string, int> CodeCounts;
};

// Settings a run of jobs built one after another (an MRP level) reads once for the run instead of once a job,
// each on first use: the set-up defaults, the customer's type and discount, the job types.
struct TJobRunDefaults {
  std::optional<std::string> Customer, CurrencyCode, DefaultOperation, DefaultWorkCentre;
  std::optional<double> TaxRate, PoTaxRate;
  std::optional<bool> AutoJob;
  std::optional<bool> NoDocumentsToInherit;  // see core::TJobDocUtilsDM::NewJobsInheritNone
  std::map<std::string, std::string> CustTypes;      // by customer
  std::map<std::string, double> CustDiscounts;       // by customer
  std::map<std::string, bool> ActiveMakeTypes;       // by job type
  std::map<std::string, std::string> JobNoPrefixes;  // by job type
  core::TBomSettingsObj* BomSettings = nullptr;
  // The audit writer of the run's jobs, made by the first on the transaction they all share.
  std::shared_ptr<TJobAudit> Audit;
  // The bills of the run's jobs, read together; a job whose bill is not among them reads its own.
  std::shared_ptr<const TJobBills> Bills;
};

// The run's value, read on first use; without a run it is read each time.
template <class T, class Read>
T RunValue(TJobRunDefaults* run, std::optional<T> TJobRunDefaults::*field, Read read) {
  if (!run) return read();
  std::optional<T>& slot = run->*field;
  if (!slot) slot = read();
  return *slot;
}
template <class T, class Read>
T RunValue(TJobRunDefaults* run, std::map<std::string, T> TJobRunDefaults::*field, const std::string& key, Read read) {
  if (!run) return read();
  auto& values = run->*field;
  auto known = values.find(key);
  if (known == values.end()) known = values.emplace(key, read()).first;
  return known->second;
}

class TMakeJob {
 public:
  TMakeJob();
  virtual ~TMakeJob();
  TMakeJob(const TMakeJob&) = delete;
  TMakeJob& operator=(const TMakeJob&) = delete;

  static void InitJobInfo(TJobInfoRec& rec);
  void BuildFromJobInfo(const TJobInfoRec& rec);
  void Clear();

  // The builder and its data module use the caller's transaction (not owned) from then on.
  void SetTransaction(core::TIB_Transaction* transaction);
  core::TIB_Transaction& GetTransaction();
  // A data module of the caller (not owned), sharing the caller's transaction.
  void SetDMJobUtil(TDMJobUtil* module);
  // The run's settings (not owned) for this builder and its phantoms; without them each job reads its own.
  void SetRunDefaults(TJobRunDefaults* defaults) { runDefaults_ = defaults; }
  TJobRunDefaults* RunDefaults() const { return runDefaults_; }
  bool AutoJobNumbers();
  std::string NextJobNo();
  TDMJobUtil& DMJobUtil();
  TDMItemUtil& DMItemUtil() { return itemUtil_; }

  std::string GetJobNo() const { return jobNo_; }
  void SetJobNo(const std::string& jobNo);  // on the phantom sub-builders too
  void SetManualJobNo(const std::string& jobNo) { manualJobNo_ = jobNo; }
  std::string ManualJobNo() const { return manualJobNo_; }

  // The request as copied and completed.
  const std::string& ItemCode() const { return info_.ItemCode; }
  const std::string& Revision() const { return info_.Revision; }
  double Quantity() const { return info_.Quantity; }
  const TJobInfoRec& Info() const { return info_; }
  double BatchSize() const { return batchSize_; }
  double MethodId() const { return methodId_; }
  const std::string& JobName() const { return jobName_; }
  base::TDateTime CreateDate() const { return createDate_; }
  double OperationId() const { return operationId_; }
  const std::string& Customer() const { return customer_; }
  const std::string& CurrencyCode() const { return currencyCode_; }
  double CurrencyRate() const { return currencyRate_; }
  double TaxRate() const { return taxRate_; }
  double PoTaxRate() const { return poTaxRate_; }
  int SortStep() const { return sortStep_; }

  TJobOutputs& Outputs() { return outputs_; }
  TJobInputs& Inputs() { return inputs_; }
  TJobStages& Stages() { return stages_; }
  // The lines in the order and with the numbers they are written.
  const std::vector<TJobOutput*>& OutputsList() const { return outputsList_; }
  const std::vector<TJobInput*>& InputsList() const { return inputsList_; }
  const std::vector<TJobStage*>& StagesList() const { return stagesList_; }
  std::vector<std::string>& Messages() { return messages_; }

  // Writes the built job in the builder's transaction, started and committed here unless it was already
  // active. Raises core::EVyxError "New job creation error." with the cause; what this call started is rolled
  // back first, and a caller's transaction is left to the caller.
  void SaveJob();
  // True at once with automatic job numbers; otherwise asks for a number until a new one is given (true) or
  // the user cancels (false).
  bool AskManualJobNo();
  // The builder of the whole job: a phantom's sub-builder gives the builder above it.
  TMakeJob& Root();
  double PoTaxRateOfJob() const { return poTaxRate_; }

  core::TBomSettingsObj& BomSettings();
  // Diagnostics: the header, then every collection, in message boxes.
  void Display() const;

 protected:
  virtual void LoadOutputs();
  virtual void LoadStages();
  virtual void LinkInputsToStages();
  virtual void BuildOutputsList();
  virtual void BuildStagesList();
  // Within a run the made item's description and made-to-order flag come with its outputs' read; a phantom
  // reads no outputs of its own.
  virtual bool ItemComesWithOutputs() const { return runDefaults_ != nullptr; }

  void ApplyHeaderDefaults();
  std::string DefaultJobName();
  std::string JobNameOf(const std::string& description) const;
  void LoadInputs();
  void LoadInputReferences(TBillInputRow& row);
  void LoadStageTasks(TBillStageRow& row);
  // The run's bill of the job's item and revision, null when the job reads its own.
  const TBill* KnownBill() const;
  void AddSubcontractInput(TJobStage& stage);
  void SortInputs();
  void NumberStages();
  void BuildInputsList();

  void PrepareSave();
  void CheckJobType();
  void WriteJob();
  void InsertJobHeader();
  void InsertOperation();
  void InsertStatusChange();
  void LinkSalesOrderLine();
  void SetOperationId(double id);  // on the phantom sub-builders too
  void ReadPoTaxRate();

  TJobInfoRec info_;
  friend class TMakeJobAlter;
  friend class TJobInput;

 private:
  void WalkInputs(const TMakeJob& builder, bool insidePhantom, double& x);

  std::string jobNo_, manualJobNo_, jobName_, customer_, currencyCode_;
  double batchSize_ = 1, methodId_ = 0, operationId_ = 0, currencyRate_ = 1, taxRate_ = 0, poTaxRate_ = 0;
  base::TDateTime createDate_;
  int sortStep_ = 10;
  TJobOutputs outputs_{this};
  TJobInputs inputs_{this};
  TJobStages stages_{this};
  std::vector<TJobOutput*> outputsList_;
  std::vector<TJobInput*> inputsList_;
  std::vector<TJobStage*> stagesList_;
  std::vector<std::string> messages_;
  core::TBomSettingsObj* bomSettings_ = nullptr;
  TJobRunDefaults* runDefaults_ = nullptr;
  std::string itemDescription_;  // read for the job's name, used again in its notes within a run
  std::string itemCustMade_;     // within a run, read with the description (with the outputs)
  TDMItemUtil itemUtil_;
  std::unique_ptr<TDMJobUtil> ownJobUtil_;
  TDMJobUtil* jobUtil_ = nullptr;
  std::unique_ptr<core::TIB_Transaction> ownTransaction_;
  core::TIB_Transaction* transaction_ = nullptr;
};

// The builder of a phantom component's bill: only its inputs, which take their stage from the phantom line.
class TPhantom : public TMakeJob {
 public:
  TJobInput* ParentInput = nullptr;

 protected:
  void LoadOutputs() override;
  void LoadStages() override;
  void LinkInputsToStages() override;
  void BuildOutputsList() override {}
  void BuildStagesList() override {}
  bool ItemComesWithOutputs() const override { return false; }
};

// Adds the components of a phantom bill to a job that exists, after its last input line.
class TMakeJobAlter : public TMakeJob {
 public:
  void InsertPhantom(const std::string& jobNo, const std::string& item, const std::string& stageCode, double quantity,
                     const std::string& method);
  // Writes the lines whose quantity is not 0, all or none; raises EMakeJobException with the cause.
  void SaveInsertedLines();
};

}  // namespace jobs
