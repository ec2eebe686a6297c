/*
 * Keeps a tree of nodes in memory, each with a state of its own and another for its data object,
 * and saves pending changes through virtual calls. Lists own their nodes and a node owns its child
 * list, so taking a node out of a list hands over its whole subtree. Checked state changes go
 * through two transition tables, which the raw setters bypass. Commit reads the resulting states
 * to decide what to write, handling children before parents when deleting and after them when
 * saving. A journal passed to Commit holds overwritten states and removed nodes until Undo or
 * Accept.
 */
#include "core/ui/trees/object_node.h"

#include <algorithm>

#include "platform/base/strings.h"

namespace coreui {

namespace {

// One cell of a transition table: the state reached, or the refusal's text.
template <class State>
struct TTransition {
  // In a refused cell this repeats the current state, but the setters throw before they read it.
  State to;
  const char* refusal = nullptr;
};

using NS = TNodeState;
using OS = TObjectState;

// Rows: the current state; columns: Original, Deleted, Modified, New.
const TTransition<NS> kNodeTransitions[5][4] = {
    /* Original */ {{NS::nsOriginal}, {NS::nsDeleted}, {NS::nsModified},
                    {NS::nsOriginal, "An Orignal node cannot be changed to New."}},
    /* Deleted */
    {{NS::nsOriginal}, {NS::nsDeleted}, {NS::nsDeleted, "A Deleted node cannot be changed to Modified."},
     {NS::nsDeleted, "A Deleted node cannot be changed to New."}},
    /* Modified */
    {{NS::nsOriginal}, {NS::nsDeleted}, {NS::nsModified}, {NS::nsModified, "A Modified node cannot be changed to New."}},
    /* New */
    {{NS::nsNew, "A New node cannot be changed to Orignial."}, {NS::nsCanceled},
     {NS::nsNew, "A New node cannot be changed to Modified."}, {NS::nsNew}},
    /* Canceled */
    {{NS::nsCanceled, "A Canceled node cannot be changed to Orignial."},
     {NS::nsCanceled, "A Canceled node cannot be changed to Deleted."},
     {NS::nsCanceled, "A Canceled node cannot be changed to Modified."}, {NS::nsNew}},
};

// Rows: the current state; columns: New, Original, Deleted, Modified (the target Undefined is refused apart).
const TTransition<OS> kObjectTransitions[5][4] = {
    /* Undefined */
    {{OS::osNew}, {OS::osOriginal}, {OS::osUndefined, "An Undefined node cannot be changed to Deleted."},
     {OS::osUndefined, "An Undefined node cannot be changed to Modified."}},
    /* New */
    {{OS::osNew}, {OS::osNew, "A New node cannot be changed to Original."}, {OS::osUndefined},
     {OS::osNew, "A New node cannot be changed to Modified."}},
    /* Original */
    {{OS::osOriginal, "An Original node cannot be changed to New."}, {OS::osOriginal}, {OS::osDeleted}, {OS::osModified}},
    /* Deleted */
    {{OS::osDeleted, "A Deleted node cannot be changed to New."}, {OS::osOriginal}, {OS::osDeleted}, {OS::osModified}},
    /* Modified */
    {{OS::osModified, "A Modified node cannot be changed to New."}, {OS::osOriginal}, {OS::osDeleted}, {OS::osModified}},
};

}  // namespace

// ---- TObjNode

TObjNode::~TObjNode() {
  // Implicit destruction would run in reverse order of declaration and drop the data object first.
  // Resetting by hand lets the children go while this node's object still exists.
  childList_.reset();
  ownedObject_.reset();
}

// Runs after construction so that virtual calls reach the subclass. For a node in a list, Place
// has already set the owner, so overrides can look up the parent. Overrides call this first,
// because the child list does not exist before it.
void TObjNode::Create() {
  nodeState_ = TNodeState::nsOriginal;
  objectState_ = TObjectState::osUndefined;
  childList_ = GetChildListClass().NewInstance();
  childList_->ownerNode_ = this;
  // Must be set before CreateObject, whose base version instantiates this class and gives no
  // object when it is null.
  objectClass_ = GetObjectClass();
  if (std::unique_ptr<TNodeObj> object = CreateObject()) {
    ownsObject_ = true;
    object->node_ = this;
    dataObject_ = object.get();
    ownedObject_ = std::move(object);
  }
  movedCopy_ = false;
}

std::string TObjNode::ClassName() const { return ScreenClassName(typeid(*this)); }

int TObjNode::Index() const { return ownerList_ ? ownerList_->IndexOf(this) : -1; }

// The index is the final position, not an insertion point in the old order: in a, b, c, d, moving
// b from 1 to 3 first leaves a, c, d and then gives a, c, d, b. Values out of range are clamped to
// the ends; the list holds at least this node, so the upper bound is never below 0.
void TObjNode::SetIndex(int index) {
  if (!ownerList_) return;
  auto& items = ownerList_->items_;
  const int from = Index();
  index = std::clamp(index, 0, static_cast<int>(items.size()) - 1);
  if (from == index) return;
  std::unique_ptr<TObjNode> self = std::move(items[static_cast<size_t>(from)]);
  items.erase(items.begin() + from);
  items.insert(items.begin() + index, std::move(self));
}

std::string TObjNode::GetDisplayName() const { return dataObject_ ? GetObjectDisplayName() : GetNodeDisplayName(); }

const TObjNodeListClass& TObjNode::GetChildListClass() const { return ListClassOf<TObjNodeList>(); }

std::string TObjNode::GetObjectDisplayName() const {
  return (dataObject_ ? ScreenClassName(typeid(*dataObject_)) : std::string()) + " ID: " + std::to_string(id_);
}

std::string TObjNode::GetNodeDisplayName() const {
  const TObjNode* parent = GetParentNode();
  return ClassName() + " PID: " + (parent ? std::to_string(parent->ID()) : std::string("null")) +
         " ID: " + std::to_string(id_);
}

std::unique_ptr<TNodeObj> TObjNode::CreateObject() const {
  return objectClass_ ? objectClass_->NewInstance() : nullptr;
}

// Skips the transition table but keeps one rule: a node without a data object stays osUndefined.
void TObjNode::SetObjectStateRaw(TObjectState state) {
  objectState_ = dataObject_ ? state : TObjectState::osUndefined;
}

// A New node ends up Canceled and its New object Undefined, so Commit saves neither. An object
// that is still Undefined must be given another state first, because the table refuses to delete
// it.
void TObjNode::MarkDeleted() {
  SetNodeState(TNodeState::nsDeleted);
  SetObjectState(TObjectState::osDeleted);
}

bool TObjNode::IsLive() const {
  return nodeState_ != TNodeState::nsDeleted && nodeState_ != TNodeState::nsCanceled;
}

bool TObjNode::MatchesText(const std::string& text) const { return base::ContainsText(GetDisplayName(), text); }

void TObjNode::MoveTo(TObjNodeList* list, int index) {
  // A root belongs to whoever made it, so only a node in a list can move.
  TObjNodeList* from = ownerList_;
  if (!list || !from || list == from) return;
  // A free list has no owner node and so cannot close a cycle. The null test also matters because
  // target is dereferenced next.
  if (TObjNode* target = list->OwnerNode(); target == this || (target && target->IsDescendantOf(this)))
    throw base::Exception("A node cannot be moved under itself.");
  list->BeginUpdate();
  from->BeginUpdate();
  // The copy left behind deletes the old link when the graph is saved; the moved node inserts the new one.
  from->AddMovedCopy(*this);
  // The copy was appended behind this node, so Index() still finds the right place. Place gives
  // the node a new ID and drops the settings inherited from the old parent.
  list->Place(from->Extract(Index()), list->Count());
  // Assigned directly because the table refuses New for Original, Modified and Deleted nodes.
  nodeState_ = TNodeState::nsNew;
  // The node now stands last. With three nodes already in the target, index 1 moves it from 3 to
  // 1, while -1 or 9 leaves it at the end.
  if (index >= 0 && index < list->Count()) SetIndex(index);
  from->EndUpdate();
  list->EndUpdate();
}

// Callers must not touch the node after a null result. Emptiness is tested before the children are
// purged, so a New node with one New, childless child loses that child but stays in its list as
// Canceled.
TObjNode* TObjNode::Purge() {
  if (nodeState_ == TNodeState::nsNew && ChildCount() == 0 && ownerList_) {
    ownerList_->FreeNode(this);
    return nullptr;
  }
  // A freed child is not stepped over: the next one has taken its index.
  for (int i = 0; i < ChildCount();)
    if (GetChild(i)->Purge()) ++i;
  if (IsLive()) MarkDeleted();
  return this;
}

// The state reached can differ from the one asked for: Deleted on a New node gives Canceled.
// Callers should use the returned value.
TNodeState TObjNode::SetNodeState(TNodeState state) {
  // Canceled is 4 and the table has only columns 0 to 3, so this test must come before the lookup.
  if (state == TNodeState::nsCanceled) throw base::Exception("A node cannot be changed to Canceled.");
  if (state == nodeState_) return nodeState_;
  const auto& cell = kNodeTransitions[static_cast<int>(nodeState_)][static_cast<int>(state)];
  if (cell.refusal) throw base::Exception(cell.refusal);
  nodeState_ = cell.to;
  return nodeState_;
}

// Without a data object any request is ignored and the state stays Undefined, with no exception.
TObjectState TObjNode::SetObjectState(TObjectState state) {
  if (!dataObject_) {
    objectState_ = TObjectState::osUndefined;
    return objectState_;
  }
  if (state == TObjectState::osUndefined) throw base::Exception("A object cannot be changed to Undefined.");
  if (state == objectState_) return objectState_;
  // The columns start at New, which is 1, hence the shift. Original to Deleted reads row 2, column
  // 3 - 1 = 2.
  const auto& cell = kObjectTransitions[static_cast<int>(objectState_)][static_cast<int>(state) - 1];
  if (cell.refusal) throw base::Exception(cell.refusal);
  SetObjectStateRaw(cell.to);
  return objectState_;
}

// New and Undefined are left alone, since the table would throw for them; a New object is saved by
// Commit anyway. A Deleted object comes back as Modified.
TObjectState TObjNode::MarkObjectModified() {
  if (objectState_ == TObjectState::osOriginal || objectState_ == TObjectState::osDeleted ||
      objectState_ == TObjectState::osModified)
    return SetObjectState(TObjectState::osModified);
  return objectState_;
}

// Leaves every state but Original unchanged, so it can be called on Deleted, New or Canceled nodes
// without an exception.
TNodeState TObjNode::MarkNodeModified() {
  if (nodeState_ == TNodeState::nsOriginal) return SetNodeState(TNodeState::nsModified);
  return nodeState_;
}

std::string TObjNode::GetTypeCaption(int count) const {
  return count == 1 || count == -1 ? GetTypeName() : GetTypeNamePlural();
}

TObjNode* TObjNode::GetParentNode() const { return ownerList_ ? ownerList_->OwnerNode() : nullptr; }

TObjNode* TObjNode::GetChild(int index) const { return childList_->GetNode(index); }

int TObjNode::ChildCount() const { return childList_ ? childList_->Count() : 0; }

void TObjNode::ClearChildren() {
  if (childList_) childList_->Clear();
}

// An empty set means no filter and counts all children, not none.
int TObjNode::CountChildrenInStates(const TNodeStates& states) const {
  if (states.Empty()) return ChildCount();
  int n = 0;
  for (int i = 0; i < ChildCount(); ++i)
    if (states.Contains(GetChild(i)->NodeState())) ++n;
  return n;
}

bool TObjNode::HasChildren(bool skipDeleted) const {
  if (!skipDeleted) return ChildCount() > 0;
  for (int i = 0; i < ChildCount(); ++i)
    if (GetChild(i)->NodeState() != TNodeState::nsDeleted) return true;
  return false;
}

TNullBool TObjNode::GetChildState() { return childList_->GetChildState(); }

void TObjNode::LoadChildren() { childList_->Load(); }

// The node's own settings win. Otherwise the parent's answer is cached, but only once it is not
// null, so a node asked too early asks again later. Place clears the cache when the node enters a
// list.
TTreeSettingsObj* TObjNode::GetTreeSettings() {
  if (treeSettings_) return treeSettings_;
  if (!inheritedSettings_)
    if (TObjNode* parent = GetParentNode()) inheritedSettings_ = parent->GetTreeSettings();
  return inheritedSettings_;
}

bool TObjNode::TryGetTreeSettings(TTreeSettingsObj*& settings) {
  settings = GetTreeSettings();
  return settings != nullptr;
}

bool TObjNode::IsDescendantOf(const TObjNode* node) const {
  if (!node) return true;
  for (const TObjNode* p = GetParentNode(); p; p = p->GetParentNode())
    if (p == node) return true;
  return false;
}

// Returns 2 when the node's deletion was saved and the list should take it out, 0 when its place
// was saved, and 3 otherwise. A save that returns false leaves the state as it was, so the next
// commit tries again.
int TObjNode::Commit(TCommitSteps steps, TCommitJournal* journal) {
  int result = 3;
  if (steps & csDelete) {
    childList_->CommitAll(csDelete, journal);
    if (nodeState_ == TNodeState::nsDeleted && SaveNode()) result = 2;
    if (objectState_ == TObjectState::osDeleted) SaveObject();
  }
  // Either flag runs the whole save part, for inserts and updates alike.
  if (!(steps & (csInsert | csUpdate))) return result;
  if ((objectState_ == TObjectState::osNew || objectState_ == TObjectState::osModified) && SaveObject()) {
    // Must come before the state is overwritten, since Undo restores what is recorded here.
    if (journal) journal->KeepStates(*this);
    // Set raw because the table refuses New to Original; the node state below is assigned directly
    // for the same reason.
    SetObjectStateRaw(TObjectState::osOriginal);
  }
  if ((nodeState_ == TNodeState::nsModified || nodeState_ == TNodeState::nsNew) && SaveNode()) {
    if (journal) journal->KeepStates(*this);
    nodeState_ = TNodeState::nsOriginal;
    result = 0;
  }
  childList_->CommitAll(csInsert | csUpdate, journal);
  return result;
}

// ---- TObjNodeList

TObjNodeList::~TObjNodeList() { Clear(); }

std::string TObjNodeList::ClassName() const { return ScreenClassName(typeid(*this)); }

const TObjNodeClass& TObjNodeList::GetItemClass() const { return NodeClassOf<TObjNode>(); }

TObjNode* TObjNodeList::GetNode(int index) const {
  if (index < 0 || index >= Count())
    throw base::Exception("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<size_t>(index)].get();
}

int TObjNodeList::IndexOf(const TObjNode* node) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == node) return static_cast<int>(i);
  return -1;
}

// IDs count up per list and are not reused after a removal, so they are unique only within one
// list. An index equal to Count() appends.
TObjNode* TObjNodeList::Place(std::unique_ptr<TObjNode> node, int index) {
  TObjNode* n = node.get();
  n->ownerList_ = this;
  n->id_ = nextId_++;
  n->inheritedSettings_ = nullptr;
  items_.insert(items_.begin() + std::clamp(index, 0, Count()), std::move(node));
  return n;
}

// The index is not checked here. The caller receives ownership, and dropping the result frees the
// subtree.
std::unique_ptr<TObjNode> TObjNodeList::Extract(int index) {
  std::unique_ptr<TObjNode> node = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  node->ownerList_ = nullptr;
  return node;
}

// Unlike Place, keeps the node's ID and cached settings, so that an undone removal leaves no
// trace.
void TObjNodeList::Reinsert(std::unique_ptr<TObjNode> node, int index) {
  node->ownerList_ = this;
  items_.insert(items_.begin() + std::clamp(index, 0, Count()), std::move(node));
}

TObjNode* TObjNodeList::AddNode(TNodeState nodeState, TObjectState objectState, const TObjNodeClass* nodeClass) {
  const TObjNodeClass& itemClass = GetItemClass();
  const TObjNodeClass& cls = nodeClass ? *nodeClass : itemClass;
  if (!cls.InheritsFrom(itemClass))
    throw base::Exception("A Sub-Node of type: " + cls.ClassName() + " was attempted to add to " + ClassName() +
                          ", which requires added nodes to inherit from Node Type: " + itemClass.ClassName());
  BeginUpdate();
  TObjNode* node = nullptr;
  try {
    // Placed before Create so that the new node can already reach its list and parent.
    node = Place(cls.NewInstance(), Count());
    try {
      node->Create();
    } catch (...) {
      // The node was appended at Count(), so the last item is the one whose Create failed.
      items_.pop_back();
      throw;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  // Set raw because Create leaves the node Original, from which the table refuses New. EndUpdate
  // follows, so Update sees the final states.
  if (nodeState != TNodeState::nsOriginal) node->SetNodeStateRaw(nodeState);
  if (objectState != TObjectState::osUndefined) node->SetObjectStateRaw(objectState);
  EndUpdate();
  return node;
}

TObjNode* TObjNodeList::AddMovedCopy(const TObjNode& node) {
  TObjNode* copy = AddDefault();
  copy->movedCopy_ = true;
  // Only the node state is set, not the object's, so Commit saves the removal of the old place
  // without calling SaveObject for the data, which lives on in the moved node.
  copy->SetNodeStateRaw(TNodeState::nsDeleted);
  // Create may have given the copy relations of its own; the real children went with the moved
  // node.
  copy->ClearChildren();
  if (copy->dataObject_ && node.dataObject_) copy->dataObject_->Assign(*node.dataObject_);
  return copy;
}

void TObjNodeList::FreeNode(TObjNode* node) {
  const int index = IndexOf(node);
  if (index >= 0) Extract(index).reset();
}

// Each node is out of the list before its destructor runs, and taking the last one first avoids
// shifting the rest.
void TObjNodeList::Clear() {
  while (!items_.empty()) Extract(Count() - 1).reset();
}

TNullBool TObjNodeList::GetChildState() { return items_.empty() ? TNullBool::nbNone : TNullBool::nbLoaded; }

int TObjNodeList::CommitAll(TCommitSteps steps, TCommitJournal* journal) {
  for (int i = 0; i < Count();) {
    // The index advances only when the node stays; after a removal the next node has slid into
    // position i. With a journal the node is kept alive for Undo, otherwise it is freed at once.
    if (GetNode(i)->Commit(steps, journal) != 2) ++i;
    else if (journal) journal->TakeOut(*this, i);
    else Extract(i).reset();
  }
  return Count();
}

// ---- TCommitJournal

void TCommitJournal::KeepStates(const TObjNode& node) {
  kept_.push_back({const_cast<TObjNode*>(&node), node.NodeState(), node.ObjectState()});
}

void TCommitJournal::TakeOut(TObjNodeList& list, int index) {
  takenOut_.push_back({&list, index, list.Extract(index)});
}

// Deleting a and b from a, b, c records index 0 for both. Putting back b and then a restores a, b,
// c; the forward order would give b, a, c.
void TCommitJournal::Undo() {
  // In reverse, so that every node goes back to the index it was taken from.
  for (auto it = takenOut_.rbegin(); it != takenOut_.rend(); ++it) it->list->Reinsert(std::move(it->node), it->index);
  takenOut_.clear();
  // A New node with a New object is recorded twice: as New/New before the object's state changes,
  // then as New/Original. Going backwards, the oldest record is applied last and wins.
  for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) it->node->StoreStatesForUndo(it->nodeState, it->objectState);
  kept_.clear();
}

void TCommitJournal::Accept() {
  // These are plain pointers, some to nodes owned by takenOut_, so they are dropped before those
  // nodes are freed.
  kept_.clear();
  takenOut_.clear();
}

// ---- TMemberNodeList

const TObjNodeClass& TMemberNodeList::GetMemberClass() const { return NodeClassOf<TMemberNode>(); }

TObjNode* TMemberNodeList::AddNode(TNodeState nodeState, TObjectState objectState, const TObjNodeClass* nodeClass) {
  TObjNode* node = TObjNodeList::AddNode(nodeState, objectState, nodeClass);
  // Relations made during Create start as Original. Giving them the member's state makes those of
  // a New member New too, so Purge can free the empty ones.
  if (auto* member = dynamic_cast<TMemberNode*>(node)) member->PropagateNodeState();
  return node;
}

// A count of -1 means not asked yet. LoadCount runs only then, and only while the list is empty; a
// count of 0 marks the list loaded, as there is nothing to fetch, and 5 would give nbNotLoaded.
TNullBool TMemberNodeList::GetChildState() {
  TNullBool state = TObjNodeList::GetChildState();
  if (state != TNullBool::nbNone) return state;
  if (knownCount_ == -1) {
    LoadCount();
    if (knownCount_ == 0) SetLoaded(true);
  }
  return knownCount_ > 0 ? TNullBool::nbNotLoaded : TNullBool::nbNone;
}

void TMemberNodeList::Load() {
  TObjNodeList::Load();
  // A snapshot: adding or removing members later does not change it.
  knownCount_ = Count();
}

TRelationNode* TMemberNodeList::GetOwnerRelation() const { return dynamic_cast<TRelationNode*>(OwnerNode()); }

TMemberNode* TMemberNodeList::GetMember(int index) const { return dynamic_cast<TMemberNode*>(GetNode(index)); }

// ---- TMemberNode

void TMemberNode::Create() {
  TObjNode::Create();
  // GetRelations casts without a check and relies on this test to catch a subclass that names the
  // wrong list class.
  if (!dynamic_cast<TRelationNodeList*>(&ChildList()))
    throw base::Exception(ClassName() + " needs a relation list for its children.");
  InitRelations();
  // The relations were just made in memory, so there is nothing left to load for this list.
  GetRelations().SetLoaded(true);
}

const TObjNodeListClass& TMemberNode::GetRelationListClass() const { return ListClassOf<TRelationNodeList>(); }

void TMemberNode::InitRelations() { GetRelations().Clear(); }

std::string TMemberNode::GetDisplayName() const {
  std::string text = TObjNode::GetDisplayName();
  if (TRelationNode* relation = GetOwnerRelation()) return relation->FormatMemberName(text, *this);
  return text;
}

TObjNode* TMemberNode::Purge() {
  // Rows still only in the database are purged too.
  TRelationNodeList& relations = GetRelations();
  for (int i = 0; i < relations.Count(); ++i) {
    TObjNode* relation = relations.GetNode(i);
    // Loading must precede the base Purge, which walks only nodes in memory. Each member reached
    // does the same for its own relations, so the subtree is loaded level by level.
    if (relation->GetChildState() == TNullBool::nbNotLoaded) relation->LoadChildren();
  }
  return TObjNode::Purge();
}

TRelationNodeList& TMemberNode::GetRelations() const { return static_cast<TRelationNodeList&>(ChildList()); }

TMemberNodeList* TMemberNode::GetMemberList() const { return dynamic_cast<TMemberNodeList*>(GetOwnerList()); }

TRelationNode* TMemberNode::GetOwnerRelation() const { return dynamic_cast<TRelationNode*>(GetParentNode()); }

TRelationNodeList* TMemberNode::GetOwnerRelationList() const {
  TRelationNode* relation = GetOwnerRelation();
  return relation ? relation->GetRelationList() : nullptr;
}

TMemberNode* TMemberNode::GetParentMember() const {
  TRelationNode* relation = GetOwnerRelation();
  return relation ? dynamic_cast<TMemberNode*>(relation->GetParentNode()) : nullptr;
}

// Reaches only the direct relations, not the members below them, and skips the transition table.
void TMemberNode::PropagateNodeState() {
  TRelationNodeList& relations = GetRelations();
  for (int i = 0; i < relations.Count(); ++i) relations.GetNode(i)->SetNodeStateRaw(NodeState());
}

void TMemberNode::SetNodeStateAll(TNodeState state) {
  SetNodeStateRaw(state);
  PropagateNodeState();
}

// ---- TRelationNodeList

const TObjNodeClass& TRelationNodeList::GetRelationClass() const { return NodeClassOf<TRelationNode>(); }

TRelationNode* TRelationNodeList::AddRelation(const TObjNodeClass& relationClass) {
  // AddNode throws unless the class derives from the list's item class, by default TRelationNode,
  // which is what the cast relies on.
  return static_cast<TRelationNode*>(AddNode(TNodeState::nsOriginal, TObjectState::osUndefined, &relationClass));
}

TRelationNode* TRelationNodeList::GetRelation(int index) const {
  return dynamic_cast<TRelationNode*>(GetNode(index));
}

TMemberNode* TRelationNodeList::GetOwnerMember() const { return dynamic_cast<TMemberNode*>(OwnerNode()); }

// Frees only the first match, with its subtree. The relation is not marked deleted, so a later
// Commit has nothing to write for it.
bool TRelationNodeList::RemoveRelationOfClass(const TObjNodeClass& relationClass) {
  for (int i = 0; i < Count(); ++i)
    if (relationClass.IsInstance(*GetNode(i))) {
      FreeNode(GetNode(i));
      return true;
    }
  return false;
}

// ---- TRelationNode

void TRelationNode::Create() {
  TObjNode::Create();
  if (!dynamic_cast<TMemberNodeList*>(&ChildList()))
    throw base::Exception(ClassName() + " needs a member list for its children.");
  // A subclass that wants the flag must set it after calling this Create, or it is lost.
  ClearMembersOnPurge = false;
}

const TObjNodeListClass& TRelationNode::GetMemberListClass() const { return ListClassOf<TMemberNodeList>(); }

TObjNode* TRelationNode::Purge() {
  // Members cleared here vanish without a Deleted state, so Commit saves no deletions for them.
  if (ClearMembersOnPurge) ClearChildren();
  return TObjNode::Purge();
}

TMemberNodeList& TRelationNode::GetMembers() const { return static_cast<TMemberNodeList&>(ChildList()); }

TRelationNodeList* TRelationNode::GetRelationList() const { return dynamic_cast<TRelationNodeList*>(GetOwnerList()); }

// A loaded list is counted by state, so three members of which one is Deleted give 2. Otherwise
// GetChildState is called for its side effect of filling the known count, and no member has to be
// loaded.
int TRelationNode::LiveMemberCount() {
  TMemberNodeList& members = GetMembers();
  if (members.Loaded())
    return CountChildrenInStates({TNodeState::nsOriginal, TNodeState::nsModified, TNodeState::nsNew});
  members.GetChildState();
  return members.KnownCount();
}

std::string TRelationNode::GetCaptionWithCount() {
  const int count = LiveMemberCount();
  // The caption comes from the class prototype because the list may hold no member to ask. With
  // the default plural, a type named Order gives "Order (1)" and "Orders (0)".
  return GetMembers().GetMemberClass().Prototype().GetTypeCaption(count) + " (" + std::to_string(count) + ")";
}

}  // namespace coreui
