/*
 * Loads the grants of a key's sub-keys, sorts them by comparing each with the current login, and
 * turns the sorted lists into tree nodes for picking. A load runs in a fixed order: Reset, take
 * the login, fetch, Classify, then BuildTree when asked for. The lists and leaves hold plain
 * pointers to grants reached through key_, so they are usable only until the next Reset. Picking
 * and hovering both go through Select, which keeps the OK button and SelectionChanged in step.
 */
#include "core/ui/regi_subkey_picker.h"

#include <algorithm>
#include <functional>

#include "core/data/vyx_regi_grants.h"
#include "platform/base/strings.h"

namespace coreui {

namespace {

// Doubles inner quotes, so O'Brien becomes 'O''Brien'.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// The text is the map key for other companies, so they sort as text: 10 comes before 9.
std::string CompanyIdText(double id) {
  return base::FloatToStr(id);
}

}  // namespace

TFrmSubKeyGrants::TFrmSubKeyGrants(ui::TComponent* owner)
    : TFrmPopOrDrop(owner), key_(std::make_unique<core::TRegiKeySubGrants>()) {}

void TFrmSubKeyGrants::InitForm() {
  TFrmPopOrDrop::InitForm();
  if (pnlBott) pnlBott->SetVisible(false);
  SetBounds(Left(), Top(), std::max(Width(), 300), 300);
}

// Replaces key_ and drops every list and node with it, because they point to grants of the old
// key. The category mask and CurrentGrant stay.
void TFrmSubKeyGrants::Reset() {
  key_ = std::make_unique<core::TRegiKeySubGrants>();
  roots_.clear();
  selected_ = nullptr;
  otherUsersCompany_.clear();
  own_.clear();
  system_.clear();
  otherUsers_.clear();
  otherCompanies_.clear();
  keyOf_.clear();
  for (int& c : counts_) c = 0;
}

bool TFrmSubKeyGrants::LoadByPath(const std::string& path, bool buildTree) {
  Reset();
  // Must come before Classify, which compares each grant with this login.
  CurrentGrant = core::TVyxRegiGrant::InitCurrentUserGrant();
  const bool found = key_->LoadGrantTreeByPath(path);
  Classify();
  if (buildTree) BuildTree();
  return found;
}

bool TFrmSubKeyGrants::LoadByID(double keyID, bool buildTree) {
  Reset();
  CurrentGrant = core::TVyxRegiGrant::InitCurrentUserGrant();
  const bool found = key_->LoadGrantTreeByID(keyID);
  Classify();
  if (buildTree) BuildTree();
  return found;
}

// Adds to the lists and counts without clearing them, so it runs once after each Reset. Counts go
// up per grant while a list keeps one grant per name, the last one read, so a count can be higher
// than the number of leaves.
void TFrmSubKeyGrants::Classify() {
  core::TRegiSubKeys& subKeys = key_->SubKeys();
  for (int i = 0; i < subKeys.Count(); ++i) {
    core::TRegiSubKey& sub = subKeys.Items(i);
    if (!sub.Object()) continue;
    const std::string& name = sub.Info.KeyName;
    core::TVyxRegiGrants& grants = sub.Object()->Grants();
    for (int g = 0; g < grants.Count(); ++g) {
      core::TVyxRegiGrant* grant = grants.Items(g);
      const core::TRegiGrantInfo& info = grant->Info();
      keyOf_[grant] = sub.Info.KeyID;
      // Tested first, so a grant with company id -1 is a system default whichever user it names.
      if (info.DBRegID == -1) {
        system_[name] = grant;
        ++counts_[kcSystem];
      } else if (info.DBRegID != CurrentGrant.DBRegID) {
        otherCompanies_[CompanyIdText(info.DBRegID)][info.UserID][name] = grant;
        ++counts_[kcOtherCompanies];
      } else if (info.UserID != CurrentGrant.UserID) {
        otherUsers_[info.UserID][name] = grant;
        // All grants in this branch share the login's company id, so a single name serves the
        // whole group.
        otherUsersCompany_ = grant->CompanyName;
        ++counts_[kcOtherUsers];
      } else {
        own_[name] = grant;
        ++counts_[kcOwn];
      }
    }
  }
}

// Bit c of the mask stands for category c: mask 5 adds counts_[0] and counts_[2], own and other
// users.
int TFrmSubKeyGrants::CountIn(int mask) const {
  int total = 0;
  for (int c = 0; c < 4; ++c)
    if (mask & (1 << c)) total += counts_[c];
  return total;
}

// The list holds pointers to nodes, so the returned node stays put when the list grows.
TFrmSubKeyGrants::TKeyNode* TFrmSubKeyGrants::AddNode(std::vector<std::unique_ptr<TKeyNode>>& list,
                                                     const std::string& text) {
  list.push_back(std::make_unique<TKeyNode>());
  list.back()->Text = text;
  return list.back().get();
}

void TFrmSubKeyGrants::AddLeaves(TKeyNode& parent, const TNameGrants& grants) {
  for (const auto& [name, grant] : grants) {
    TKeyNode* leaf = AddNode(parent.Children, LeafPrefix + Quoted(name) + LeafSuffix);
    leaf->Grant = grant;
    leaf->KeyID = keyOf_[grant];
  }
}

// Works only from the lists Classify filled, so it can run again after a change of mask without a
// new load. Own and system groups start expanded, the others collapsed. The old selection is
// cleared because its node is destroyed here.
void TFrmSubKeyGrants::BuildTree() {
  roots_.clear();
  selected_ = nullptr;
  if ((categories_ & 1) && !own_.empty()) {
    TKeyNode* root = AddNode(roots_, UserNodePrefix + Quoted(CurrentGrant.UserID) + UserNodeSuffix);
    AddLeaves(*root, own_);
    root->Expanded = true;
  }
  if ((categories_ & 2) && !system_.empty()) {
    TKeyNode* root = AddNode(roots_, SystemNodePrefix + SystemDefaultName + SystemNodeSuffix);
    AddLeaves(*root, system_);
    root->Expanded = true;
  }
  auto addUsers = [this](TKeyNode& root, const TUserGrants& users) {
    for (const auto& [user, grants] : users) {
      TKeyNode* node = AddNode(root.Children, UserNodePrefix + Quoted(user) + UserNodeSuffix);
      AddLeaves(*node, grants);
    }
  };
  if ((categories_ & 4) && !otherUsers_.empty()) {
    TKeyNode* root = AddNode(roots_, CompanyNodePrefix + Quoted(otherUsersCompany_) + CompanyNodeSuffix);
    addUsers(*root, otherUsers_);
  }
  if (categories_ & 8) {
    for (const auto& [company, users] : otherCompanies_) {
      // The id text is a placeholder until the first user with a grant supplies the company name.
      TKeyNode* root = AddNode(roots_, company);
      addUsers(*root, users);
      for (const auto& [user, grants] : users)
        if (!grants.empty()) {
          root->Text = CompanyNodePrefix + Quoted(grants.begin()->second->CompanyName) + CompanyNodeSuffix;
          break;
        }
    }
  }
}

void TFrmSubKeyGrants::Select(TKeyNode* node) {
  selected_ = node;
  // Group nodes carry no grant, so OK is enabled on leaves only.
  if (btnOK && btnOK->Visible()) btnOK->SetEnabled(node && node->Grant);
  SelectionChanged(node);
}

// Searches the built tree depth first, so a grant in a category left out of the mask is not found.
// Without a match the current selection stays.
bool TFrmSubKeyGrants::SelectGrant(const std::string& userID, double dbRegID, double keyID) {
  std::function<TKeyNode*(const std::vector<std::unique_ptr<TKeyNode>>&)> find =
      [&](const std::vector<std::unique_ptr<TKeyNode>>& list) -> TKeyNode* {
    for (const auto& node : list) {
      if (node->Grant && node->Grant->Info().UserID == userID && node->Grant->Info().DBRegID == dbRegID &&
          node->KeyID == keyID)
        return node.get();
      if (TKeyNode* found = find(node->Children)) return found;
    }
    return nullptr;
  };
  TKeyNode* node = find(roots_);
  if (node) Select(node);
  return node != nullptr;
}

// Looks in the sorted list, not the tree, so it also works after a load with buildTree false.
core::TVyxRegiGrant* TFrmSubKeyGrants::FindOwnGrant(const std::string& name) const {
  auto it = own_.find(name);
  return it == own_.end() ? nullptr : it->second;
}

core::TVyxRegiGrant* TFrmSubKeyGrants::FindSystemGrant(const std::string& name) const {
  auto it = system_.find(name);
  return it == system_.end() ? nullptr : it->second;
}

// Selects before accepting, so the accepted form already reports this grant.
void TFrmSubKeyGrants::UserPick(TKeyNode* node) {
  if (!node || !node->Grant) return;
  Select(node);
  if (AcceptOnPick) Accept();
}

void TFrmSubKeyGrants::UserHover(TKeyNode* node) {
  if (HotTrack && node && node->Grant) Select(node);
}

}  // namespace coreui
