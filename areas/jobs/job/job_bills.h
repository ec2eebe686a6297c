#pragma once
// The bill rows a job is built from: the made item with its revision's outputs, the input lines with their
// references, and the routing's stages with their tasks. A job built alone reads its own bill; a run that
// builds many jobs in one transaction reads the bills of all of them at once into a TJobBills, since building
// a job writes no bill row.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/data/modules/dm_vyx_ibo.h"
#include "platform/db/query.h"

namespace jobs {

// The made item and its revision (COMPBATCH, BOMMNO); the revision's fields are 1 and 0 without one.
struct TBillHead {
  std::string Description, CustMade, Unit, Notes;
  double Price = 0, Batch = 1, MethodId = 0;
};

struct TBillOutputRow {
  double BomLineId = 0, Usage = 0, CostRatio = 0;
  std::string Code, Description, Unit, Method, Notes;
  bool IsInteger = false;
};

struct TBillReference {
  std::string ReferenceId;
  double Qty = 0;
};

struct TBillInputRow {
  std::string Code, InvType, CostClass, Supplier, Description, Unit, Notes, StageId, BomType;
  double BomLineId = 0, LineNo = 0, UnitCost = 0;
  bool IsInteger = false, FormulaNotZero = false;
  // The line's quantity for a job: fixed (FIXORVAR 'F') or per batch of the revision, with its overage.
  bool Fixed = false;
  double Usage = 0, ScrapPercent = 0, Batch = 1;
  std::vector<TBillReference> References;
  double QuantityFor(double jobQuantity) const;
};

struct TBillTask {
  std::string TaskType, TaskNo, Description, Notes;
};

struct TBillStageRow {
  std::string Code, Description, Responsible, Notes, PoNotes, WorkCentre, ProcessId, SupplierName, SupplierUnit,
      Descriptors, MachineId;
  double DaysFromStart = 0, QtyDays = 0, SetupHours = 0, PartsPerHour = 0, Utilization = 0, LeadTime = 0,
         SupplierPrice = 0, SupplierMultiplier = 1, BomCost = 0, LaborRate = 0, SetupRate = 0, OverheadRate = 0,
         StageUid = 0;
  bool Outside = false, Backflush = false;
  std::vector<TBillTask> Tasks;
};

struct TBill {
  TBillHead Head;
  std::vector<TBillOutputRow> Outputs;
  std::vector<TBillInputRow> Inputs;
  std::vector<TBillStageRow> Stages;
};

// The statements of one bill, bound by the builder: ITEMID and REVISION for the outputs (no row: no such
// item) and the inputs, BOMMNO for the stages, BOMDNO for a line's references, STAGEUID for a stage's tasks.
extern const char* const kBillOutputsSql;
extern const char* const kBillInputsSql;
extern const char* const kBillReferencesSql;
extern const char* const kBillStagesSql;
extern const char* const kBillTasksSql;

// The current row of those statements.
void ReadBillHead(db::TQuery& q, TBillHead& head);
bool ReadBillOutput(db::TQuery& q, TBillOutputRow& row);  // false on the row of an item with no output line
void ReadBillInput(db::TQuery& q, TBillInputRow& row);
bool BillInputHasReferences(db::TQuery& q);
void ReadBillReference(db::TQuery& q, TBillReference& row);
void ReadBillStage(db::TQuery& q, TBillStageRow& row);
void ReadBillTask(db::TQuery& q, TBillTask& row);

// The bills of many jobs, by made item and revision.
class TJobBills {
 public:
  // Reads, one statement for each kind of row, the bills of the pairs `keys` selects as ITEMID and METHOD
  // (each pair once); `bind` sets the parameters of `keys`. A pair whose item does not exist gets no bill.
  void Read(core::TIB_Transaction& transaction, const std::string& keys,
            const std::function<void(db::TQuery&)>& bind);
  const TBill* Find(const std::string& item, const std::string& method) const;
  size_t Count() const { return bills_.size(); }

 private:
  std::map<std::pair<std::string, std::string>, TBill> bills_;
};

}  // namespace jobs
