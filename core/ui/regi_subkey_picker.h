#pragma once
// A pop-up listing the named sub-keys of one registry key as a tree grouped by audience: the current
// user's own, system defaults, other users of this company, other companies.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/vyx_registry.h"
#include "core/ui/pop_or_drop.h"

namespace coreui {

class TFrmSubKeyGrants : public TFrmPopOrDrop {
 public:
  enum TCategory { kcOwn = 0, kcSystem = 1, kcOtherUsers = 2, kcOtherCompanies = 3 };
  struct TKeyNode {
    std::string Text;
    core::TVyxRegiGrant* Grant = nullptr;  // leaves only
    double KeyID = -1;
    bool Expanded = false;
    std::vector<std::unique_ptr<TKeyNode>> Children;
  };
  using TNameGrants = std::map<std::string, core::TVyxRegiGrant*>;  // sub-key name to grant
  using TUserGrants = std::map<std::string, TNameGrants>;           // user name to its sub-keys

  explicit TFrmSubKeyGrants(ui::TComponent* owner = nullptr);
  void InitForm() override;

  core::TRegiKeySubGrants& Key() { return *key_; }
  core::TRegiGrantInfo CurrentGrant;  // the login's; taken again by each load
  std::string KeyKind = "Key", SystemDefaultName = "System Default";
  std::string UserNodePrefix, UserNodeSuffix, SystemNodePrefix, SystemNodeSuffix, CompanyNodePrefix,
      CompanyNodeSuffix, LeafPrefix, LeafSuffix;
  bool AcceptOnPick = true, HotTrack = true;

  int Categories() const { return categories_; }
  virtual void SetCategories(int mask) { categories_ = mask; }
  virtual void SelectionChanged(TKeyNode* node) {}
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

  // User actions on the tree.
  void UserPick(TKeyNode* node);
  void UserHover(TKeyNode* node);

 private:
  TKeyNode* AddNode(std::vector<std::unique_ptr<TKeyNode>>& list, const std::string& text);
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
};

}  // namespace coreui
