/*
 * Loads the sub-keys of a registry key with their grants, sorts the grants by audience and lets
 * the user pick one from a tree. A load resets everything, notes the current login, fills the maps
 * in Classify and, if asked, turns them into TKeyNode objects in BuildTree; FillTreeView then
 * mirrors those as rows whose Data points back to the nodes. A pick goes through Select, and when
 * the form closes DoCloseCallback hands the selected grant to the caller. syncing_ marks changes
 * the code itself makes to the tree, so that the handlers don't take them for the user's.
 */
#include "core/ui/dialogs/regi_subkey_picker.h"

#include <algorithm>
#include <functional>

#include "core/data/registry/vyx_regi_grants.h"
#include "core/ui/screens/draw_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/drawing/canvas.h"

namespace coreui {

namespace {

// Doubles inner quotes, as in SQL text: O'Neil becomes 'O''Neil'.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// The text serves as map key, so companies sort as text: 10 comes before 9.
std::string CompanyIdText(double id) {
  return base::FloatToStr(id);
}

}  // namespace

TFrmSubKeyGrants::TFrmSubKeyGrants(ui::TComponent* owner)
    : TFrmPopOrDrop(owner), key_(std::make_unique<core::TRegiKeySubGrants>()) {
  SetCaption("FrmSubKeyGrants");
  tvKeys = new ui::TTreeView(this);
  tvKeys->SetName("tvKeys");
  tvKeys->SetParent(this);
  tvKeys->SetAlign(ui::TAlign::alClient);
  tvKeys->ReadOnly = true;
  ui::TFont font = tvKeys->Font();
  font.Name = "Arial";
  tvKeys->SetFont(font);
  tvKeys->OnChange = [this](ui::TComponent*, ui::TTreeNode* node) { tvKeysChange(node); };
  tvKeys->OnCollapsing = [this](ui::TComponent*, ui::TTreeNode* node, bool& allow) { tvKeysCollapsing(node, allow); };
  tvKeys->OnExpanding = [this](ui::TComponent*, ui::TTreeNode* node, bool& allow) { tvKeysExpanding(node, allow); };
  tvKeys->OnCustomDrawItem = [this](ui::TTreeView&, ui::TCanvas& canvas, ui::TTreeNode* node, bool& defaultDraw) {
    tvKeysCustomDrawItem(canvas, node, defaultDraw);
  };
  tvKeys->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { tvKeysKeyDown(key, shift); };
  tvKeys->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
    tvKeysMouseDown(button, shift, x, y);
  };
  tvKeys->OnMouseMove = [this](ui::TComponent*, ui::TShiftState shift, int x, int y) { tvKeysMouseMove(shift, x, y); };
}

void TFrmSubKeyGrants::InitForm() {
  TFrmPopOrDrop::InitForm();
  KeyKind = "Key";
  SystemDefaultName = "System Default";
  categories_ = 15;
  AcceptOnPick = true;
  HotTrack = true;
  if (pnlBott) pnlBott->SetVisible(false);
  SetBounds(Left(), Top(), std::max(Width(), 300), 300);
  Constraints.MinWidth = 300;
  Constraints.MinHeight = 150;
  SaveDesignBounds();
}

void TFrmSubKeyGrants::ShowBottomPanel(bool visible) {
  if (pnlBott) pnlBott->SetVisible(visible);
}

// The maps and nodes hold plain pointers to grants reached through key_, so they must be emptied
// whenever key_ is replaced. The rows go before roots_, because their Data points into it.
void TFrmSubKeyGrants::Reset() {
  key_ = std::make_unique<core::TRegiKeySubGrants>();
  tvKeys->Clear();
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

// CurrentGrant must be set before Classify, which compares each grant with it. Classify and
// BuildTree also run when the load finds nothing; only the result tells the caller. With buildTree
// false the maps and counts are filled but the tree stays empty.
bool TFrmSubKeyGrants::LoadByPath(const std::string& path, bool buildTree) {
  Reset();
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

// The order of the tests decides the group. With a current login of company 7 and user ANN, a
// grant of company -1 is a system default whatever its user, one of company 9 goes to other
// companies, one of company 7 and user BOB to other users, and only company 7 with ANN is left as
// own. The maps keep one grant per name and audience, while counts_ goes up for each grant.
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
      // Kept for the leaves, since SelectGrant matches on the sub-key's ID as well.
      keyOf_[grant] = sub.Info.KeyID;
      if (info.DBRegID == -1) {
        system_[name] = grant;
        ++counts_[kcSystem];
      } else if (info.DBRegID != CurrentGrant.DBRegID) {
        otherCompanies_[CompanyIdText(info.DBRegID)][info.UserID][name] = grant;
        ++counts_[kcOtherCompanies];
      } else if (info.UserID != CurrentGrant.UserID) {
        otherUsers_[info.UserID][name] = grant;
        // These grants share the login's DBRegID, so one company name serves for the whole group;
        // the last one read stays.
        otherUsersCompany_ = grant->CompanyName;
        ++counts_[kcOtherUsers];
      } else {
        own_[name] = grant;
        ++counts_[kcOwn];
      }
    }
  }
}

// Bit c of the mask stands for category c: a mask of 5 adds counts_[0] and counts_[2], own and
// other users.
int TFrmSubKeyGrants::CountIn(int mask) const {
  int total = 0;
  for (int c = 0; c < 4; ++c)
    if (mask & (1 << c)) total += counts_[c];
  return total;
}

TFrmSubKeyGrants::TKeyNode* TFrmSubKeyGrants::AddNode(std::vector<std::unique_ptr<TKeyNode>>& list,
                                                     const std::string& text) {
  list.push_back(std::make_unique<TKeyNode>());
  list.back()->Text = text;
  // The pointer stays valid as the list grows, because the vector moves only the unique_ptr, not
  // the node.
  return list.back().get();
}

void TFrmSubKeyGrants::AddLeaves(TKeyNode& parent, const TNameGrants& grants) {
  for (const auto& [name, grant] : grants) {
    TKeyNode* leaf = AddNode(parent.Children, LeafPrefix + Quoted(name) + LeafSuffix);
    leaf->Grant = grant;
    leaf->KeyName = name;
    leaf->KeyID = keyOf_[grant];
  }
}

// A group appears only if its bit is set in categories_ and it has grants. Own and system groups
// start expanded, the others collapsed. Old nodes are destroyed here, so TKeyNode pointers from an
// earlier build no longer hold.
void TFrmSubKeyGrants::BuildTree() {
  tvKeys->Clear();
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
      // The id text is the caption until the first user with grants supplies the company name.
      TKeyNode* root = AddNode(roots_, company);
      addUsers(*root, users);
      for (const auto& [user, grants] : users)
        if (!grants.empty()) {
          root->Text = CompanyNodePrefix + Quoted(grants.begin()->second->CompanyName) + CompanyNodeSuffix;
          break;
        }
    }
  }
  FillTreeView();
}

void TFrmSubKeyGrants::FillTreeView() {
  // Raised so that expanding rows here doesn't set ExpandClick and a change of selection doesn't
  // reach Select.
  syncing_ = true;
  tvKeys->BeginUpdate();
  std::function<void(ui::TTreeNode*, const std::vector<std::unique_ptr<TKeyNode>>&)> add =
      [&](ui::TTreeNode* parent, const std::vector<std::unique_ptr<TKeyNode>>& list) {
        for (const auto& node : list) {
          ui::TTreeNode* item = tvKeys->AddChild(parent, node->Text, node.get());
          add(item, node->Children);
          if (node->Expanded) item->Expand();
        }
      };
  add(nullptr, roots_);
  tvKeys->EndUpdate();
  syncing_ = false;
}

ui::TTreeNode* TFrmSubKeyGrants::TreeNodeOf(const TKeyNode* node) const {
  if (!node) return nullptr;
  for (ui::TTreeNode* item : tvKeys->AllNodes())
    if (item->Data == node) return item;
  return nullptr;
}

TFrmSubKeyGrants::TKeyNode* TFrmSubKeyGrants::KeyNodeOf(const ui::TTreeNode* node) {
  return node ? static_cast<TKeyNode*>(node->Data) : nullptr;
}

// Sets the selection for code and user alike; null clears it. Called from code, it moves the
// tree's selection with syncing_ raised so that tvKeysChange doesn't call back; called from
// tvKeysChange, syncing_ is already up and the tree is left alone. SelectionChanged runs once
// either way.
void TFrmSubKeyGrants::Select(TKeyNode* node) {
  selected_ = node;
  if (!syncing_) {
    syncing_ = true;
    tvKeys->SetSelected(TreeNodeOf(node));
    syncing_ = false;
  }
  SelectionChanged(node);
}

void TFrmSubKeyGrants::SelectionChanged(TKeyNode* node) {
  // Group nodes have no grant, so they disable the button.
  if (btnOK && btnOK->Showing()) btnOK->SetEnabled(node && node->Grant);
}

// Searches depth first through the built nodes, so it finds nothing before BuildTree or in
// categories left out of it. When no leaf matches, the present selection stays.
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

// Looks in the map rather than the tree, so it works without BuildTree and whatever the
// categories.
core::TVyxRegiGrant* TFrmSubKeyGrants::FindOwnGrant(const std::string& name) const {
  auto it = own_.find(name);
  return it == own_.end() ? nullptr : it->second;
}

core::TVyxRegiGrant* TFrmSubKeyGrants::FindSystemGrant(const std::string& name) const {
  auto it = system_.find(name);
  return it == system_.end() ? nullptr : it->second;
}

void TFrmSubKeyGrants::UserPick(TKeyNode* node) {
  if (!node || !node->Grant) return;
  Select(node);
  if (AcceptOnPick) Accept();
}

void TFrmSubKeyGrants::UserHover(TKeyNode* node) {
  if (!HotTrack || !node || !node->Grant) return;
  if (Showing() && tvKeys->CanFocus()) tvKeys->SetFocus();
  Select(node);
}

void TFrmSubKeyGrants::InstallPick(bool acceptOnlyOK, TPickCallback callback, void* data) {
  acceptOnlyOK_ = acceptOnlyOK;
  pickCallback_ = std::move(callback);
  pickData_ = data;
}

void TFrmSubKeyGrants::ShowForButton(const ui::TControl& button, bool acceptOnlyOK, TPickCallback callback,
                                     void* data) {
  InstallPick(acceptOnlyOK, std::move(callback), data);
  DropDownUnder(button);
}

void TFrmSubKeyGrants::ShowAt(const ui::TRect& rect, bool acceptOnlyOK, TPickCallback callback, void* data) {
  InstallPick(acceptOnlyOK, std::move(callback), data);
  DropDown(rect);
}

// The pick callback is taken off before it runs, so that it may show the form again with a new one.
void TFrmSubKeyGrants::DoCloseCallback(uint8_t result) {
  if (pickCallback_) {
    TPickCallback callback = std::move(pickCallback_);
    pickCallback_ = nullptr;
    void* data = pickData_;
    pickData_ = nullptr;
    if (!acceptOnlyOK_ || result == prAccepted) callback(*this, SelectedGrant(), data);
  }
  TFrmPopOrDrop::DoCloseCallback(result);
}

void TFrmSubKeyGrants::DoShow() {
  TFrmPopOrDrop::DoShow();
  if (tvKeys->CanFocus()) tvKeys->SetFocus();
  // Expanding done before the form shows mustn't swallow the first click.
  ExpandClick = false;
}

void TFrmSubKeyGrants::tvKeysChange(ui::TTreeNode* node) {
  if (syncing_) return;
  syncing_ = true;
  Select(KeyNodeOf(node));
  syncing_ = false;
}

void TFrmSubKeyGrants::tvKeysCollapsing(ui::TTreeNode* node, bool& allow) {
  // Tells tvKeysMouseDown that this click worked the expand box and isn't a pick.
  if (!syncing_) ExpandClick = true;
  if (TKeyNode* key = KeyNodeOf(node)) key->Expanded = false;
}

void TFrmSubKeyGrants::tvKeysExpanding(ui::TTreeNode* node, bool& allow) {
  if (!syncing_) ExpandClick = true;
  if (TKeyNode* key = KeyNodeOf(node)) key->Expanded = true;
}

// Group rows are drawn as bars with their own expand box; leaves keep the standard look but stay
// highlighted when the tree has lost the focus.
void TFrmSubKeyGrants::tvKeysCustomDrawItem(ui::TCanvas& canvas, ui::TTreeNode* node, bool& defaultDraw) {
  if (!node) return;
  const bool selected = node == tvKeys->Selected();
  if (!node->HasChildren()) {
    if (selected) {
      canvas.Brush.Color = ui::clHighlight;
      canvas.Font.Color = ui::clHighlightText;
    }
    return;
  }
  defaultDraw = false;
  ui::TRect row = tvKeys->DisplayRect(node, false);
  row.Top += 1;
  row.Bottom -= 1;
  DrawRectFilled(canvas, row, selected ? ui::clHighlight : ui::clBtnFace);
  const int indent = tvKeys->Indent;
  // The box is centred in the indent column of the row's level: at level 1 with an indent of 20,
  // middleX is 30, the box spans 25 to 35 and the text starts at 45.
  const int middleX = node->Level() * indent + indent / 2;
  const int middleY = (row.Top + row.Bottom) / 2;
  const ui::TRect box{middleX - 5, middleY - 5, middleX + 5, middleY + 5};
  DrawSquareBox(canvas, box, ui::clBtnShadow, ui::clWindow);
  DrawMinusGlyph(canvas, box, 1, ui::clWindowText);
  if (!node->Expanded()) DrawPlusGlyph(canvas, box, 1, ui::clWindowText);
  canvas.Font = tvKeys->Font();
  canvas.Font.Style = ui::fsBold;
  canvas.Font.Color = selected ? ui::clHighlightText : ui::clCaptionText;
  canvas.Brush.Color = selected ? ui::clHighlight : ui::clBtnFace;
  canvas.TextRect(row, (node->Level() + 1) * indent + 5, row.Top, node->Text());
}

void TFrmSubKeyGrants::tvKeysKeyDown(int& key, ui::TShiftState shift) {
  if (key == ui::vk::Return) {
    if (selected_ && selected_->Grant) UserPick(selected_);
    key = 0;
  } else if (key == ui::vk::Escape) {
    CancelPick();
    key = 0;
  }
}

void TFrmSubKeyGrants::tvKeysMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  const bool expandClick = ExpandClick;
  // Cleared before the tests, so that one expand suppresses one click at most.
  ExpandClick = false;
  if (button != ui::TMouseButton::mbLeft || expandClick) return;
  TKeyNode* node = KeyNodeOf(tvKeys->GetNodeAt(x, y));
  if (node && node->Grant) UserPick(node);
}

void TFrmSubKeyGrants::tvKeysMouseMove(ui::TShiftState shift, int x, int y) {
  TKeyNode* node = KeyNodeOf(tvKeys->GetNodeAt(x, y));
  // Skips the row already selected, so small moves within it don't select again.
  if (node && node->Grant && node != selected_) UserHover(node);
}

}  // namespace coreui
