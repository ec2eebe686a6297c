/*
 * Reads bills of material into plain rows, for one bill or for many at once. The column and join
 * macros are shared by the one-bill statements and the keyed ones, so the same row readers serve
 * both. TJobBills::Read first loads heads and outputs, then attaches inputs, references, stages
 * and tasks to their owners through maps from database id to row. Those maps hold pointers into
 * the bills, so each is built only when its rows have stopped moving. Find then answers from
 * memory.
 */
#include "areas/jobs/job/job_bills.h"

#include <memory>

#include "areas/bom/bill_quantity.h"

namespace jobs {

namespace {

// NULL reads as an empty string, so callers cannot tell the two apart.
std::string BillStr(db::TQuery& q, const char* column) {
  db::TField& f = q.FieldByName(column);
  return f.IsNull() ? std::string() : f.AsString();
}
// NULL reads as 0, which is why 0 stands for "no id" in the rows built from it.
double BillNum(db::TQuery& q, const char* column) {
  db::TField& f = q.FieldByName(column);
  return f.IsNull() ? 0 : f.AsFloat();
}
// Just "T" counts as true; NULL and any other text are false.
bool BillFlag(db::TQuery& q, const char* column) { return BillStr(q, column) == "T"; }

// Each statement is the one-bill statement's columns and joins, reached from a pair of `keys` instead of the
// parameters, with the pair's columns first so that its rows come together.
#define OUTPUT_COLUMNS                                                                                           \
  "IP.ITEMCODE PITEMCODE, IP.DESCRIPT PDESCRIPT, IP.CUSTMADE PCUSTMADE, IP.UOM PUOM, IP.PRICE PPRICE, BD.BOMDNO, " \
  "BD.METHOD, BD.USAGE, BD.COSTRATIO, BD.NOTES CNOTES, IC.ITEMCODE CITEMCODE, IC.DESCRIPT CDESCRIPT, IC.UOM "      \
  "CUOM, IC.ISINTEGER, COALESCE(BM.COMPBATCH,1) COMPBATCH, BM.BOMMNO, BM.NOTES PNOTES "
// `method` is a piece of SQL text, the parameter :REVISION or the column K.METHOD, pasted in as a
// literal. The joins are left joins, so an item without that revision, or a revision without
// outputs, still gives one row, with BOMDNO NULL.
#define OUTPUT_JOINS(method)                                                                                   \
  " LEFT JOIN BOMMASTER BM ON (BM.PITEMCODE = IP.ITEMCODE AND BM.METHOD = " method                             \
  ") LEFT JOIN BOMDEL BD ON (BD.BOMMNO = BM.BOMMNO AND BD.INOUT = 'Output') LEFT JOIN ITEM IC ON (BD.CITEMCODE " \
  "= IC.ITEMCODE) "
// INVTYPE decides where a line's description, cost and supplier come from: 'S' takes them from
// ITEM, anything else from DESCRIPT. BOM_TYPE is a single-value subquery, so it relies on BOMLIST
// holding at most one row for an item.
#define INPUT_COLUMNS                                                                                              \
  "BM.PITEMCODE, BM.METHOD, BD.CITEMCODE, BD.BOMDNO, BD.LINNO, BD.INVTYPE, BD.FIXORVAR, BM.COMPBATCH, BD.USAGE, "   \
  "BD.SCRPERCE, (SELECT BLL.BOM_TYPE FROM BOMLIST BLL WHERE BLL.PITEMCODE = BD.CITEMCODE) BOM_TYPE, CASE "          \
  "BD.INVTYPE WHEN 'S' THEN I.DESCRIPT ELSE D.DESCRIPT END DESCRIPTION, CASE BD.INVTYPE WHEN 'S' THEN I.COST ELSE " \
  "D.UNITCOST END UNIT_COST, CASE BD.INVTYPE WHEN 'S' THEN I.SUPPLIER ELSE D.SUPPLIER END SUPPLIER, BD.FORMULA, "   \
  "BD.FORMUNOTZERO, BD.DESCTYPE COST_CLASS, I.ISINTEGER, BD.UOM, BD.NOTES, BD.STAGEID "
#define HAS_REFERENCES \
  ", CASE WHEN EXISTS (SELECT 1 FROM BOMREFERENCE R WHERE R.BOMDNO = BD.BOMDNO) THEN 'T' ELSE 'F' END HAS_REFERENCES "
// CITEMCODE is looked up in both tables with left joins, so a line found in neither still comes
// through, without its description and cost.
#define INPUT_JOINS                                                                                                 \
  " JOIN BOMDEL BD ON (BM.BOMMNO = BD.BOMMNO) LEFT JOIN ITEM I ON (BD.CITEMCODE = I.ITEMCODE) LEFT JOIN DESCRIPT D " \
  "ON (BD.CITEMCODE = D.ID) "
#define STAGE_COLUMNS                                                                                           \
  "BS.STAGE, BS.DESCRIPT, BS.RESPONSID, BS.NOTES, BS.PONOTES, BS.DAYSFSTA, BS.WORKCENTERNAME, BS.PROCESS_ID, "  \
  "BS.QTYDAYS, BS.SETUPHOURS, BS.PARTSHOUR, BS.UTILIZATION, BS.LEADTIME, BS.SUPPNAME, BS.DESCRIPTORS, "          \
  "BS.ISOUTSIDE, BS.MACHINESID, BS.COST, BS.SUPPUOM, BS.BACKFLUSH, COALESCE(WR.WC_LABOR_RATE,0) WC_LABOR_RATE, " \
  "COALESCE(WR.WC_SETUP_RATE,0) WC_SETUP_RATE, COALESCE(WR.WC_OH_RATE,0) WC_OH_RATE, BS.STAGEUID, BS.SUPPPRICE, " \
  "BS.SUPPMULTIPLIER "
// The procedure is called with the work centre of the stage at hand. A stage without rates is kept
// by the left join, and the coalesces in STAGE_COLUMNS make its rates 0.
#define STAGE_RATES " left join SP_WC_RATES(BS.WORKCENTERNAME) WR ON (WR.WORKCENTERNAME = BS.WORKCENTERNAME) "
// Begins with the alias K, so it must directly follow the text of BillKeysOf. The inner join drops
// pairs that have no such revision.
#define KEYED_MASTER " K JOIN BOMMASTER BM ON (BM.PITEMCODE = K.ITEMID AND BM.METHOD = K.METHOD)"

// DISTINCT matters because many jobs may make the same item and revision. Two jobs of one pair
// with three outputs must give three rows; without it they would give six and the bill would list
// each output twice.
std::string BillKeysOf(const std::string& keys) { return "(SELECT DISTINCT ITEMID, METHOD FROM (" + keys + ") P)"; }

std::unique_ptr<db::TQuery> OpenBillRows(core::TIB_Transaction& transaction, const std::string& sql,
                                 const std::function<void(db::TQuery&)>& bind) {
  auto q = std::make_unique<db::TQuery>();
  core::DmVyx_IBO().BindCursor(*q, transaction);
  q->SQL = sql;
  // Bound after the text is set, since the parameters come from it. TJobBills::Read passes the
  // same `bind` to up to five statements, so it must give the same values each time it is called.
  if (bind) bind(*q);
  q->Open();
  return q;
}

// Each row of the statement read into the owner its key column names; a row of no owner is passed over.
template <class Owner, class Read>
void ReadKeyed(core::TIB_Transaction& transaction, const std::string& sql,
               const std::function<void(db::TQuery&)>& bind, const char* key, const std::map<double, Owner*>& owners,
               Read read) {
  auto q = OpenBillRows(transaction, sql, bind);
  for (; !q->Eof(); q->Next()) {
    // The ids in the maps were also read through BillNum, so equal ids are equal doubles. Rows are
    // handed over in the statement's order, which becomes the order of the owner's vector.
    auto owner = owners.find(BillNum(*q, key));
    if (owner != owners.end()) read(*q, *owner->second);
  }
  q->Close();
}

}  // namespace

const char* const kBillOutputsSql = "SELECT " OUTPUT_COLUMNS "FROM ITEM IP" OUTPUT_JOINS(
    ":REVISION") "WHERE IP.ITEMCODE = :ITEMID ORDER BY BD.LINNO";
const char* const kBillInputsSql =
    "SELECT " INPUT_COLUMNS HAS_REFERENCES "FROM BOMMASTER BM" INPUT_JOINS
    "WHERE BM.PITEMCODE = :ITEMID AND BM.METHOD = :REVISION AND BD.INOUT = 'Input' ORDER BY BD.LINNO";
const char* const kBillReferencesSql = "SELECT REFERENCEID, QTY FROM BOMREFERENCE WHERE BOMDNO = :BOMDNO";
const char* const kBillStagesSql =
    "SELECT " STAGE_COLUMNS "FROM BOMSTAGES BS" STAGE_RATES "WHERE BOMMNO = :BOMMNO ORDER BY BS.STAGE";
const char* const kBillTasksSql = "SELECT TASKTYPE, TASKNO, DESCRIPT, NOTES FROM BOMTASKS WHERE STAGEUID = :STAGEUID";

// Batch divides nothing here; it is handed on as ReadBillInput left it, above 0.
double TBillInputRow::QuantityFor(double jobQuantity) const {
  return bom::BillLineQuantity(Fixed, Usage, jobQuantity, Batch, ScrapPercent);
}

// Expects a row of an outputs statement. These columns repeat on each row of a bill, so reading
// the first is enough. Without a revision BOMMNO is NULL and MethodId becomes 0.
void ReadBillHead(db::TQuery& q, TBillHead& head) {
  head.Description = BillStr(q, "PDESCRIPT");
  head.CustMade = BillStr(q, "PCUSTMADE");
  head.Unit = BillStr(q, "PUOM");
  head.Notes = BillStr(q, "PNOTES");
  head.Price = BillNum(q, "PPRICE");
  head.Batch = BillNum(q, "COMPBATCH");
  head.MethodId = BillNum(q, "BOMMNO");
}

bool ReadBillOutput(db::TQuery& q, TBillOutputRow& row) {
  // A NULL BOMDNO is the left join's filler row, not an output. `row` is then left untouched.
  if (q.FieldByName("BOMDNO").IsNull()) return false;
  row.BomLineId = BillNum(q, "BOMDNO");
  row.Usage = BillNum(q, "USAGE");
  row.CostRatio = BillNum(q, "COSTRATIO");
  row.Code = BillStr(q, "CITEMCODE");
  row.Description = BillStr(q, "CDESCRIPT");
  row.Unit = BillStr(q, "CUOM");
  row.Method = BillStr(q, "METHOD");
  row.Notes = BillStr(q, "CNOTES");
  row.IsInteger = BillFlag(q, "ISINTEGER");
  return true;
}

void ReadBillInput(db::TQuery& q, TBillInputRow& row) {
  row.Code = BillStr(q, "CITEMCODE");
  row.InvType = BillStr(q, "INVTYPE");
  row.CostClass = BillStr(q, "COST_CLASS");
  row.Supplier = BillStr(q, "SUPPLIER");
  row.Description = BillStr(q, "DESCRIPTION");
  row.Unit = BillStr(q, "UOM");
  row.Notes = BillStr(q, "NOTES");
  row.StageId = BillStr(q, "STAGEID");
  row.BomType = BillStr(q, "BOM_TYPE");
  row.BomLineId = BillNum(q, "BOMDNO");
  row.LineNo = BillNum(q, "LINNO");
  row.UnitCost = BillNum(q, "UNIT_COST");
  row.IsInteger = BillFlag(q, "ISINTEGER");
  row.FormulaNotZero = BillFlag(q, "FORMUNOTZERO");
  // Anything but 'F', NULL included, makes the line vary with the job quantity.
  row.Fixed = BillStr(q, "FIXORVAR") == "F";
  row.Usage = BillNum(q, "USAGE");
  row.ScrapPercent = BillNum(q, "SCRPERCE");
  row.Batch = BillNum(q, "COMPBATCH");
  // Keeps the batch usable as a divisor: NULL arrives as 0 and becomes 1, as does a stored 0 or
  // negative value, while 25 stays 25.
  if (row.Batch <= 0) row.Batch = 1;
}

bool BillInputHasReferences(db::TQuery& q) { return BillFlag(q, "HAS_REFERENCES"); }

void ReadBillReference(db::TQuery& q, TBillReference& row) {
  row.ReferenceId = BillStr(q, "REFERENCEID");
  row.Qty = BillNum(q, "QTY");
}

void ReadBillStage(db::TQuery& q, TBillStageRow& row) {
  row.Code = BillStr(q, "STAGE");
  row.Description = BillStr(q, "DESCRIPT");
  row.Responsible = BillStr(q, "RESPONSID");
  row.Notes = BillStr(q, "NOTES");
  row.PoNotes = BillStr(q, "PONOTES");
  row.DaysFromStart = BillNum(q, "DAYSFSTA");
  row.WorkCentre = BillStr(q, "WORKCENTERNAME");
  row.ProcessId = BillStr(q, "PROCESS_ID");
  row.QtyDays = BillNum(q, "QTYDAYS");
  row.SetupHours = BillNum(q, "SETUPHOURS");
  row.PartsPerHour = BillNum(q, "PARTSHOUR");
  row.Utilization = BillNum(q, "UTILIZATION");
  row.LeadTime = BillNum(q, "LEADTIME");
  row.SupplierName = BillStr(q, "SUPPNAME");
  row.SupplierPrice = BillNum(q, "SUPPPRICE");
  // NULL must mean "no conversion" here, so it becomes 1 and not the 0 BillNum would give; a
  // stored 0 stays 0.
  row.SupplierMultiplier = q.FieldByName("SUPPMULTIPLIER").IsNull() ? 1.0 : BillNum(q, "SUPPMULTIPLIER");
  row.SupplierUnit = BillStr(q, "SUPPUOM");
  row.Descriptors = BillStr(q, "DESCRIPTORS");
  row.MachineId = BillStr(q, "MACHINESID");
  row.BomCost = BillNum(q, "COST");
  row.Outside = BillFlag(q, "ISOUTSIDE");
  row.Backflush = BillFlag(q, "BACKFLUSH");
  row.LaborRate = BillNum(q, "WC_LABOR_RATE");
  row.SetupRate = BillNum(q, "WC_SETUP_RATE");
  row.OverheadRate = BillNum(q, "WC_OH_RATE");
  row.StageUid = BillNum(q, "STAGEUID");
}

void ReadBillTask(db::TQuery& q, TBillTask& row) {
  row.TaskType = BillStr(q, "TASKTYPE");
  row.TaskNo = BillStr(q, "TASKNO");
  row.Description = BillStr(q, "DESCRIPT");
  row.Notes = BillStr(q, "NOTES");
}

void TJobBills::Read(core::TIB_Transaction& transaction, const std::string& keys,
                     const std::function<void(db::TQuery&)>& bind) {
  const std::string k = BillKeysOf(keys);
  // The bill of each pair whose item exists, with its outputs.
  auto q = OpenBillRows(transaction,
                        "SELECT K.ITEMID KEY_ITEMID, K.METHOD KEY_METHOD, CASE WHEN EXISTS (SELECT 1 FROM BOMSTAGES S "
                        "WHERE S.BOMMNO = BM.BOMMNO) THEN 'T' ELSE 'F' END HAS_STAGES, " OUTPUT_COLUMNS "FROM " + k +
                            " K JOIN ITEM IP ON (IP.ITEMCODE = K.ITEMID)" OUTPUT_JOINS("K.METHOD")
                                "ORDER BY 1, 2, BD.LINNO",
                        bind);
  // The pointers stay valid while more bills are added, because a std::map does not move its
  // elements.
  std::map<double, TBill*> byMethodId;
  // The statements of references, stages and tasks are left out when no bill has such rows.
  bool anyStages = false, anyReferences = false;
  for (; !q->Eof(); q->Next()) {
    auto [at, added] = bills_.try_emplace(std::make_pair(BillStr(*q, "KEY_ITEMID"), BillStr(*q, "KEY_METHOD")));
    TBill* bill = &at->second;
    // Each output comes as its own row with the head repeated. For a pair with three outputs the
    // first row creates the bill and reads the head, and all three add an output.
    if (added) {
      ReadBillHead(*q, bill->Head);
      anyStages = anyStages || BillFlag(*q, "HAS_STAGES");
      // A bill without a revision stays out of the map, so it keeps its head but gets no inputs or
      // stages.
      if (bill->Head.MethodId != 0) byMethodId[bill->Head.MethodId] = bill;
    }
    TBillOutputRow row;
    if (ReadBillOutput(*q, row)) bill->Outputs.push_back(std::move(row));
  }
  q->Close();

  ReadKeyed(transaction,
            "SELECT BM.BOMMNO KEY_BOMMNO, " INPUT_COLUMNS HAS_REFERENCES "FROM " + k + KEYED_MASTER INPUT_JOINS
                "WHERE BD.INOUT = 'Input' ORDER BY 1, BD.LINNO",
            bind, "KEY_BOMMNO", byMethodId, [&](db::TQuery& row, TBill& b) {
              ReadBillInput(row, b.Inputs.emplace_back());
              anyReferences = anyReferences || BillInputHasReferences(row);
            });
  if (anyReferences) {
    // Pointers into the lines are taken once every line is read: the vectors no longer move.
    std::map<double, TBillInputRow*> byLine;
    for (auto& [method, owner] : byMethodId)
      for (TBillInputRow& row : owner->Inputs) byLine[row.BomLineId] = &row;
    ReadKeyed(transaction,
              "SELECT R.BOMDNO KEY_BOMDNO, R.REFERENCEID, R.QTY FROM " + k + KEYED_MASTER
                  " JOIN BOMDEL BD ON (BD.BOMMNO = BM.BOMMNO AND BD.INOUT = 'Input') JOIN BOMREFERENCE R ON "
                  "(R.BOMDNO = BD.BOMDNO)",
              bind, "KEY_BOMDNO", byLine,
              [](db::TQuery& row, TBillInputRow& line) { ReadBillReference(row, line.References.emplace_back()); });
  }

  // Tasks hang on stages, so without stages both remaining statements are skipped.
  if (!anyStages) return;
  ReadKeyed(transaction,
            "SELECT BS.BOMMNO KEY_BOMMNO, " STAGE_COLUMNS "FROM " + k + KEYED_MASTER
                " JOIN BOMSTAGES BS ON (BS.BOMMNO = BM.BOMMNO)" STAGE_RATES "ORDER BY 1, BS.STAGE",
            bind, "KEY_BOMMNO", byMethodId,
            [](db::TQuery& row, TBill& b) { ReadBillStage(row, b.Stages.emplace_back()); });
  // Built only after all stages are read, since a growing Stages vector would move its rows and
  // leave these pointers dangling.
  std::map<double, TBillStageRow*> byStage;
  for (auto& [method, owner] : byMethodId)
    for (TBillStageRow& row : owner->Stages) byStage[row.StageUid] = &row;
  // With no ORDER BY, a stage's tasks stand in whatever order the database returns them.
  ReadKeyed(transaction,
            "SELECT T.STAGEUID KEY_STAGEUID, T.TASKTYPE, T.TASKNO, T.DESCRIPT, T.NOTES FROM " + k + KEYED_MASTER
                " JOIN BOMSTAGES BS ON (BS.BOMMNO = BM.BOMMNO) JOIN BOMTASKS T ON (T.STAGEUID = BS.STAGEUID)",
            bind, "KEY_STAGEUID", byStage,
            [](db::TQuery& row, TBillStageRow& stage) { ReadBillTask(row, stage.Tasks.emplace_back()); });
}

// Null means the pair was not among the keys read or its item does not exist; an item without that
// revision does have a bill, with MethodId 0. Both strings must match the key columns exactly. The
// bill still belongs to this object, so the pointer must not outlive it.
const TBill* TJobBills::Find(const std::string& item, const std::string& method) const {
  auto at = bills_.find(std::make_pair(item, method));
  return at == bills_.end() ? nullptr : &at->second;
}

}  // namespace jobs

#undef OUTPUT_COLUMNS
#undef OUTPUT_JOINS
#undef INPUT_COLUMNS
#undef INPUT_JOINS
#undef HAS_REFERENCES
#undef STAGE_COLUMNS
#undef STAGE_RATES
#undef KEYED_MASTER
