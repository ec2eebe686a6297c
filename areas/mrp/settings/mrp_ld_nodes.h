#pragma once
// The lead-day tree: an item and, down its default bill of material, every component that can hold up its
// production, each with the calendar days it adds to its parent. The database keeps ITEM_LEADTIME_CALC as
// the largest of these contributions, so the tree shows which components set an item's lead days.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/data/modules/vyx_query_obj.h"

namespace mrp {

// The unit's named queries, on JOBDATA2.
class TMRPUtils : public core::TVyxQueryObj {
 public:
  std::string ClassName() const override { return "TMRPUtils"; }
  static TMRPUtils& Instance();

  // Kind: 0 a made item with a bill of material, 1 a made item without one, 2 any other item (also one that
  // does not exist, with empty description and zero values).
  static void GetItemLeadDaysInfo(const std::string& itemCode, int& leadTime, int& kind, std::string& description,
                                  double& jobDays, double& leadTimeCalc, double& reorderPoint);

  struct TLeadDaysComponent {
    std::string ItemCode;
    std::string PhantomItemCode;  // the phantom sub-assembly the component comes through; empty for a direct one
  };
  // Phantom components first (one per line), then the direct ones once each, as the server returns them.
  static std::vector<TLeadDaysComponent> GetLeadDaysComponents(const std::string& itemCode);
};

class TMRPLDNodeMgr;
class TMRPLDNode;

class TMRPLDNodeComp {
 public:
  TMRPLDNodeComp(TMRPLDNode* parent, TMRPLDNode* node, TMRPLDNodeMgr* manager, std::string phantomItemCode);

  double Contribution = 0;  // fixed when the link is made
  std::string PhantomItemCode;
  TMRPLDNode* Node;  // owned by the manager
  TMRPLDNodeMgr* Manager;
  TMRPLDNode* Parent;
};

class TMRPLDNode {
 public:
  // Loads the item and, for an item with a bill of material, its components (whose nodes the manager adds).
  TMRPLDNode(const std::string& itemCode, TMRPLDNodeMgr* manager);

  std::string ItemCode;
  TMRPLDNodeMgr* Manager;
  int LeadTime = 0;
  double JobDays = 0;
  double ReorderPoint = 0;
  std::string Description;
  int Kind = 2;
  double CalcLeadDays = 0;

  TMRPLDNodeComp* GetComp(int index) const;  // null outside 0 .. CompCount() - 1
  int CompCount() const { return static_cast<int>(comps_.size()); }
  // What the inquiry shows: the calculated lead days of an item with a bill, else the lead time.
  double LeadDays() const { return Kind == 0 ? CalcLeadDays : LeadTime; }

 private:
  void LoadComponents();
  std::vector<std::unique_ptr<TMRPLDNodeComp>> comps_;
};

class TMRPLDNodeMgr {
 public:
  TMRPLDNodeMgr();  // reads the calendar-to-shop ratio once
  ~TMRPLDNodeMgr();
  TMRPLDNodeMgr(const TMRPLDNodeMgr&) = delete;
  TMRPLDNodeMgr& operator=(const TMRPLDNodeMgr&) = delete;

  // Raises for a code already held; otherwise builds the node with its whole subtree.
  TMRPLDNode* AddNode(const std::string& itemCode);
  TMRPLDNode* FindNode(const std::string& itemCode) const;
  int NodeCount() const { return static_cast<int>(nodes_.size()); }
  double CalShopRatio() const { return ratio_; }

  // True while the item's own subtree is being built: a link to it would close a cycle of bills.
  bool IsOnPath(const std::string& itemCode) const;

 private:
  friend class TMRPLDNode;
  double ratio_ = 0;
  std::vector<std::unique_ptr<TMRPLDNode>> nodes_;
  std::unordered_map<std::string, TMRPLDNode*> index_;
  std::vector<std::string> path_;
};

}  // namespace mrp
