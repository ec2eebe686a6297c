/*
 * Searches bills of material depth first for items that turn up again below themselves. Execute
 * hands the parent items in code order to CheckItem, which reads components through one shared,
 * prepared query and recurses into the manufactured ones. parents_ holds the items whose check has
 * started and circulars_ the loops found; both are kept until the next Execute. The derived class
 * runs the same walk on a connection it is given.
 */
#include "core/data/reports/bom_circular_check.h"

#include "platform/db/database.h"
#include "platform/db/query.h"

namespace core {

const char* const TBOMCircularCheck::kParentSql = "SELECT PITEMCODE FROM BOMLIST ORDER BY PITEMCODE";

// Outer joins in this order keep the plan starting from the parent's index whatever the index
// statistics say (a database filled after its indexes were made would otherwise scan every revision
// for each bill); the IS NOT NULL makes them inner joins again.
const char* const TBOMCircularCheck::kComponentSql =
    "SELECT DISTINCT D.CITEMCODE, I.MORP FROM BOMLIST L\n"
    "LEFT JOIN BOMMASTER M ON M.BOMLNO = L.BOMLNO\n"
    "LEFT JOIN BOMDEL D ON D.BOMMNO = M.BOMMNO\n"
    "LEFT JOIN ITEM I ON I.ITEMCODE = D.CITEMCODE\n"
    "WHERE L.PITEMCODE = :A_STARTING_BOM AND I.ITEMCODE IS NOT NULL";

TBOMCircularCheck::TBOMCircularCheck(const std::string& databaseName) { Init(databaseName); }

TBOMCircularCheck::~TBOMCircularCheck() = default;

void TBOMCircularCheck::Init(const std::string& databaseName) {
  databaseName_ = databaseName.empty() ? "JOBDATA2" : databaseName;
  componentQuery_ = CreateComponentQuery();
}

int TBOMCircularCheck::CountRows(db::TQuery& query) { return query.RecordCount(); }

std::unique_ptr<db::TQuery> TBOMCircularCheck::NewQuery(const char* sql) const {
  auto q = std::make_unique<db::TQuery>();
  if (connection_) q->SetDatabase(connection_);
  else q->DatabaseName = databaseName_;
  q->SQL = sql;
  return q;
}

std::unique_ptr<db::TQuery> TBOMCircularCheck::CreateComponentQuery() {
  auto q = NewQuery(kComponentSql);
  q->Prepare();
  return q;
}

db::TParam& TBOMCircularCheck::ComponentParam(const std::string& name) { return componentQuery_->ParamByName(name); }

std::unique_ptr<db::TQuery> TBOMCircularCheck::CreateParentQuery() { return NewQuery(kParentSql); }

void TBOMCircularCheck::AfterParentOpen(db::TQuery&) {}

bool TBOMCircularCheck::Execute() {
  parents_.clear();
  circulars_.clear();
  std::unique_ptr<db::TQuery> parents = CreateParentQuery();
  parents->Open();
  AfterParentOpen(*parents);
  int row = 0;
  // The item codes are read first: the count may walk the cursor.
  for (parents->First(); !parents->Eof(); parents->Next()) {
    ++row;
    std::string item = parents->FieldByName("PITEMCODE").AsString();
    if (OnProgress) OnProgress(item, row, CountRows(*parents));
    CheckItem(item, {});
  }
  parents->Close();
  return circulars_.empty();
}

// An empty current starts the check of start itself; otherwise current is a bill below start,
// searched for start. Example: A and B are manufactured and contain each other. Checking A first
// checks B; A is already in parents_, so B's check goes on into A, finds B and records (A, B). B
// is now marked, so A's walk does not enter it.
void TBOMCircularCheck::CheckItem(const std::string& start, std::string current) {
  if (current.empty()) {
    current = start;
    if (FindParent(start) >= 0) return;
    parents_.push_back({start, false});
  }
  TBOMComps comps;
  ComponentParam("A_STARTING_BOM").SetAsString(current);
  componentQuery_->Open();
  for (; !componentQuery_->Eof(); componentQuery_->Next())
    comps.Add(componentQuery_->FieldByName("CITEMCODE").AsString(), componentQuery_->FieldByName("MORP").AsString());
  // The recursion below reopens this same query, so the components are copied out and the cursor
  // closed first.
  componentQuery_->Close();

  for (const TBOMComp& comp : comps.Items()) {
    if (comp.ItemCode == start) {
      AddCircular(current, start);
      // Looked up afresh, since recursive calls append to parents_ and may move its elements.
      parents_[FindParent(start)].Circular = true;
      break;
    }
    if (comp.MakeOrPurchase != "M") continue;
    // The component's own check comes first; if that marks it circular, the walk for start stays
    // out of it.
    CheckItem(comp.ItemCode, {});
    int index = FindParent(comp.ItemCode);
    if (index < 0 || !parents_[index].Circular) CheckItem(start, comp.ItemCode);
  }
}

void TBOMCircularCheck::AddCircular(const std::string& parent, const std::string& problem) {
  TBOMCircular pair{parent, problem};
  // Several routes can lead to the same pair; it is stored and reported once.
  for (const TBOMCircular& c : circulars_)
    if (c == pair) return;
  circulars_.push_back(pair);
  if (OnCircularFound) OnCircularFound(parent, problem);
}

int TBOMCircularCheck::FindParent(const std::string& itemCode) const {
  for (size_t i = 0; i < parents_.size(); ++i)
    if (parents_[i].ItemCode == itemCode) return static_cast<int>(i);
  return -1;
}

// ---- on a given connection

TBOMCircularCheckIB::TBOMCircularCheckIB(db::TDatabase& database) : TBOMCircularCheck(Deferred{}) {
  // Must be set before Init, which prepares the component query on it; Deferred kept the base
  // constructor from calling Init.
  connection_ = &database;
  Init({});
}

int TBOMCircularCheckIB::CountRows(db::TQuery&) { return fetched_; }

void TBOMCircularCheckIB::AfterParentOpen(db::TQuery& query) {
  fetched_ = query.RecordCount();  // reads every row, so the count is exact from the first row on
  query.First();
}

}  // namespace core
