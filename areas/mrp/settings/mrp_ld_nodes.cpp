/*
 * Reads items and their components from the database and builds them into a graph of nodes joined
 * by links. AddNode constructs a node, whose constructor loads the item and then its components,
 * which calls AddNode again for each code not yet held. The manager owns the nodes and keeps one
 * per item code, so a component used in several bills is loaded once and shared. Its path_ lists
 * the codes still under construction, which stops a circular bill from recursing without end.
 */
#include "areas/mrp/settings/mrp_ld_nodes.h"

#include <algorithm>

#include "platform/base/exception.h"
#include "platform/db/query.h"

namespace mrp {

TMRPUtils& TMRPUtils::Instance() {
  static TMRPUtils instance;
  return instance;
}

void TMRPUtils::GetItemLeadDaysInfo(const std::string& itemCode, int& leadTime, int& kind, std::string& description,
                                    double& jobDays, double& leadTimeCalc, double& reorderPoint) {
  leadTime = 0;
  kind = 2;
  description.clear();
  jobDays = leadTimeCalc = reorderPoint = 0;
  db::TQuery& item = Instance().PreparedQuery(
      "GetItemLeadDaysInfo1",
      "select DESCRIPT, MORP, ROL, LEADTIME, COALESCE(ITEM_LEADTIME_CALC, 0) ITEM_LEADTIME_CALC, JOBDAYS "
      "from ITEM where ITEMCODE = :ITEMCODE");
  item.ParamByName("ITEMCODE").SetAsString(itemCode);
  item.Open();
  std::string morp;
  if (!item.Eof()) {
    description = item.FieldByName("DESCRIPT").AsString();
    morp = item.FieldByName("MORP").AsString();
    reorderPoint = item.FieldByName("ROL").AsFloat();
    leadTime = item.FieldByName("LEADTIME").AsInteger();
    leadTimeCalc = item.FieldByName("ITEM_LEADTIME_CALC").AsFloat();
    jobDays = item.FieldByName("JOBDAYS").AsFloat();
  }
  item.Close();
  // Only a made item needs the bill query; the rest keep the kind 2 set at the start.
  if (morp != "M") return;
  db::TQuery& bom =
      Instance().PreparedQuery("GetItemLeadDaysInfo2", "select PITEMCODE from BOMLIST where PITEMCODE = :PITEMCODE");
  bom.ParamByName("PITEMCODE").SetAsString(itemCode);
  bom.Open();
  kind = bom.Eof() ? 1 : 0;
  bom.Close();
}

std::vector<TMRPUtils::TLeadDaysComponent> TMRPUtils::GetLeadDaysComponents(const std::string& itemCode) {
  // The database's lead-days generator reads the same procedure, so the tree and ITEM_LEADTIME_CALC agree.
  db::TQuery& q = Instance().PreparedQuery(
      "GetLeadDaysComponents", "select CITEMCODE, PHANTOMCODE from SP_ITEM_LEADDAYS_COMPONENTS(:PITEMCODE)");
  q.ParamByName("PITEMCODE").SetAsString(itemCode);
  q.Open();
  // The rows are copied out and the query closed before they are used, because building a
  // component's node calls this method again, under the same query name, for the next level down.
  std::vector<TLeadDaysComponent> rows;
  for (; !q.Eof(); q.Next())
    rows.push_back({q.FieldByName("CITEMCODE").AsString(), q.FieldByName("PHANTOMCODE").AsString()});
  q.Close();
  return rows;
}

TMRPLDNodeComp::TMRPLDNodeComp(TMRPLDNode* parent, TMRPLDNode* node, TMRPLDNodeMgr* manager,
                               std::string phantomItemCode)
    : PhantomItemCode(std::move(phantomItemCode)), Node(node), Manager(manager), Parent(parent) {
  // For a made item with 5 job days, a ratio of 1.4 and 10 calculated lead days, the last branch
  // gives 5 * 1.4 + 10 = 17. CalcLeadDays is the value stored in the database, not a sum over this
  // tree.
  if (node->ReorderPoint > 0)
    Contribution = 0;  // stocked: its supply is on hand
  else if (node->Kind == 2)
    Contribution = node->LeadTime;
  else
    Contribution = node->JobDays * manager->CalShopRatio() + node->CalcLeadDays;
}

TMRPLDNode::TMRPLDNode(const std::string& itemCode, TMRPLDNodeMgr* manager) : ItemCode(itemCode), Manager(manager) {
  if (!manager) throw base::Exception("TMRPLDNodeMgr expected but not found while creating TMRPLDNode");
  TMRPUtils::GetItemLeadDaysInfo(itemCode, LeadTime, Kind, Description, JobDays, CalcLeadDays, ReorderPoint);
  if (Kind == 0) LoadComponents();
}

void TMRPLDNode::LoadComponents() {
  for (const TMRPUtils::TLeadDaysComponent& row : TMRPUtils::GetLeadDaysComponents(ItemCode)) {
    // If A uses B and B uses A, building A reaches B with both on the path, so B gets no link back
    // to A. The links therefore never form a loop, and code that walks them comes to an end.
    if (Manager->IsOnPath(row.ItemCode)) continue;  // a bill that uses its own parent
    TMRPLDNode* node = Manager->FindNode(row.ItemCode);
    if (!node) node = Manager->AddNode(row.ItemCode);
    comps_.push_back(std::make_unique<TMRPLDNodeComp>(this, node, Manager, row.PhantomItemCode));
  }
}

TMRPLDNodeComp* TMRPLDNode::GetComp(int index) const {
  if (index < 0 || index >= CompCount()) return nullptr;
  return comps_[static_cast<size_t>(index)].get();
}

TMRPLDNodeMgr::TMRPLDNodeMgr() {
  db::TQuery q;
  q.DatabaseName = "JOBDATA2";
  q.SQL = "select CALENDARS_CALSHOP_RATIO from CALENDARS";
  q.Open();
  // Without a calendar row the ratio stays 0 and job days add nothing to a contribution.
  if (!q.Eof()) ratio_ = q.Fields(0).AsFloat();
  q.Close();
}

TMRPLDNodeMgr::~TMRPLDNodeMgr() = default;

TMRPLDNode* TMRPLDNodeMgr::AddNode(const std::string& itemCode) {
  if (FindNode(itemCode)) throw base::Exception("Attempted to add existing not to TMRPLDNodeMgr.NodeList");
  // The code goes on the path before construction, as the constructor already loads the subtree
  // while the node is not yet in index_. The handler below takes it off again on failure, or later
  // builds would wrongly skip this item.
  path_.push_back(itemCode);
  std::unique_ptr<TMRPLDNode> node;
  try {
    node = std::make_unique<TMRPLDNode>(itemCode, this);
  } catch (...) {
    path_.pop_back();
    throw;
  }
  path_.pop_back();
  TMRPLDNode* added = node.get();
  // A node is stored only once complete, so components stand before the items that use them. The
  // pointer in index_ stays valid as nodes_ grows, because the vector moves only the unique_ptrs.
  nodes_.push_back(std::move(node));
  index_[itemCode] = added;
  return added;
}

TMRPLDNode* TMRPLDNodeMgr::FindNode(const std::string& itemCode) const {
  auto it = index_.find(itemCode);
  return it == index_.end() ? nullptr : it->second;
}

bool TMRPLDNodeMgr::IsOnPath(const std::string& itemCode) const {
  return std::find(path_.begin(), path_.end(), itemCode) != path_.end();
}

}  // namespace mrp
