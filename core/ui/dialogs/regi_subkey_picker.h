#pragma once
// A pop-up listing the named sub-keys of one registry key as a tree grouped by audience: the current
// user's own, system defaults, other users of this company, other companies.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/registry/vyx_registry.h"
#include "core/ui/lookups/pop_or_drop.h"
#include "platform/ui/grids/tree_view.h"

namespace ui {
class TCanvas;
}

namespace coreui {

class TFrmSubKeyGrants : public TFrmPopOrDrop {
 public:
  enum TCategory { kcOwn = 0, kcSystem = 1, kcOtherUsers = 2, kcOtherCompanies = 3 };
  struct TKeyNode {
    std::string Text;
    core::TVyxRegiGrant* Grant = nullptr;  // leaves only
    std::string KeyName;                   // leaves: the sub-key's name
    double KeyID = -1;
    bool Expanded = false;
    std::vector<std::unique_ptr<TKeyNode>> Children;
  };
  using TNameGrants = std::map<std::string, core::TVyxRegiGrant*>;  // sub-key name to grant
  using TUserGrants = std::map<std::string, TNameGrants>;           // user name to its sub-keys
  // Hears the pick when the form closes: the selected grant or null, and the caller's data.
  using TPickCallback = std::function<void(TFrmSubKeyGrants& sender, core::TVyxRegiGrant* grant, void* data)>;

  explicit TFrmSubKeyGrants(ui::TComponent* owner = nullptr);
  void InitForm() override;

  ui::TTreeView* tvKeys;

  core::TRegiKeySubGrants& Key() { return *key_; }
  core::TRegiGrantInfo CurrentGrant;  // the login's; taken again by each load
  std::string KeyKind = "Key", SystemDefaultName = "System Default";
  std::string UserNodePrefix, UserNodeSuffix, SystemNodePrefix, SystemNodeSuffix, CompanyNodePrefix,
      CompanyNodeSuffix, LeafPrefix, LeafSuffix;
  bool AcceptOnPick = true, HotTrack = true;

  int Categories() const { return categories_; }
  virtual void SetCategories(int mask) { categories_ = mask; }
  virtual void SetKeyKind(const std::string& text) { KeyKind = text; }
  virtual void SelectionChanged(TKeyNode* node);
  virtual void CancelPick() { Cancel(); }

  bool LoadByPath(const std::string& path, bool buildTree);
  bool LoadByID(double keyID, bool buildTree);
  void Reset();
  // Sorts the grants of the loaded sub-keys into the four lists.
  void Classify();
  void BuildTree();
  int Count() const { return CountIn(categories_); }
  int CountIn(int mask) const;
  int CategoryCount(int category) const { return counts_[category]; }
  const std::string& OtherUsersCompany() const { return otherUsersCompany_; }

  const std::vector<std::unique_ptr<TKeyNode>>& Roots() const { return roots_; }
  TKeyNode* Selected() const { return selected_; }
  void Select(TKeyNode* node);
  core::TVyxRegiGrant* SelectedGrant() const { return selected_ ? selected_->Grant : nullptr; }
  bool SelectGrant(const std::string& userID, double dbRegID, double keyID);
  core::TVyxRegiGrant* FindOwnGrant(const std::string& name) const;
  core::TVyxRegiGrant* FindSystemGrant(const std::string& name) const;

  void ShowBottomPanel(bool visible);
  // Drops the form down under the button (or at the rectangle); the callback runs when it closes, only after
  // an accept when acceptOnlyOK is set.
  void ShowForButton(const ui::TControl& button, bool acceptOnlyOK, TPickCallback callback, void* data = nullptr);
  void ShowAt(const ui::TRect& rect, bool acceptOnlyOK, TPickCallback callback, void* data = nullptr);
  bool AcceptOnlyOK() const { return acceptOnlyOK_; }

  // The tree-view row of a node, and back.
  ui::TTreeNode* TreeNodeOf(const TKeyNode* node) const;
  static TKeyNode* KeyNodeOf(const ui::TTreeNode* node);

  // User actions on the tree.
  void UserPick(TKeyNode* node);
  void UserHover(TKeyNode* node);

  // Handlers of tvKeys.
  void tvKeysChange(ui::TTreeNode* node);
  void tvKeysCollapsing(ui::TTreeNode* node, bool& allow);
  void tvKeysExpanding(ui::TTreeNode* node, bool& allow);
  void tvKeysCustomDrawItem(ui::TCanvas& canvas, ui::TTreeNode* node, bool& defaultDraw);
  void tvKeysKeyDown(int& key, ui::TShiftState shift);
  void tvKeysMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y);
  void tvKeysMouseMove(ui::TShiftState shift, int x, int y);

 protected:
  void DoShow() override;
  void DoCloseCallback(uint8_t result) override;
  bool ExpandClick = false;

 private:
  TKeyNode* AddNode(std::vector<std::unique_ptr<TKeyNode>>& list, const std::string& text);
  void InstallPick(bool acceptOnlyOK, TPickCallback callback, void* data);
  void FillTreeView();
  void AddLeaves(TKeyNode& parent, const TNameGrants& grants);
  std::unique_ptr<core::TRegiKeySubGrants> key_;
  int categories_ = 15;
  TNameGrants own_, system_;
  TUserGrants otherUsers_;
  std::map<std::string, TUserGrants> otherCompanies_;  // company id text to its users
  std::map<const core::TVyxRegiGrant*, double> keyOf_;  // grant to its sub-key
  int counts_[4] = {0, 0, 0, 0};
  std::string otherUsersCompany_;
  std::vector<std::unique_ptr<TKeyNode>> roots_;
  TKeyNode* selected_ = nullptr;
  bool syncing_ = false;
  TPickCallback pickCallback_;
  void* pickData_ = nullptr;
  bool acceptOnlyOK_ = false;
};

}  // namespace coreui
