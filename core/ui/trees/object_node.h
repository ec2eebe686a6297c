#pragma once
// An in-memory graph of nodes that mirrors related database rows and remembers what happened to them, so
// that a tree screen can show, edit, move and delete rows and write the changes back later. Members (one
// row each) own relations (the kinds of children a row can have); relations own members.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/screens/class_ref.h"
#include "platform/base/exception.h"

namespace coreui {

class TObjNode;
class TObjNodeList;
class TNodeObj;
class TMemberNode;
class TMemberNodeList;
class TRelationNode;
class TRelationNodeList;
class TCommitJournal;

// What happened to a node's place in the graph.
enum class TNodeState : uint8_t { nsOriginal, nsDeleted, nsModified, nsNew, nsCanceled };
// What happened to a node's data object.
enum class TObjectState : uint8_t { osUndefined, osNew, osOriginal, osDeleted, osModified };
// Whether a node has children: none, some that are still only in the database, or all in memory.
enum class TNullBool : uint8_t { nbNone = 0, nbNotLoaded = 1, nbLoaded = 2 };

// The passes of a commit. Either of the first two selects the save pass (inserts and updates together);
// csDelete selects the delete pass.
enum TCommitStep : uint8_t { csInsert = 1, csUpdate = 2, csDelete = 4 };
using TCommitSteps = uint8_t;
constexpr TCommitSteps csAllSteps = csInsert | csUpdate | csDelete;

class TNodeStates {
 public:
  TNodeStates(std::initializer_list<TNodeState> states = {}) {
    for (TNodeState s : states) bits_ |= Bit(s);
  }
  bool Empty() const { return bits_ == 0; }
  bool Contains(TNodeState s) const { return (bits_ & Bit(s)) != 0; }

 private:
  static unsigned Bit(TNodeState s) { return 1u << static_cast<unsigned>(s); }
  unsigned bits_ = 0;
};

using TObjNodeClass = TClassRef<TObjNode>;
using TObjNodeListClass = TClassRef<TObjNodeList>;
using TNodeObjClass = TClassRef<TNodeObj>;
template <class T>
const TObjNodeClass& NodeClassOf() {
  return TObjNodeClass::Of<T>();
}
template <class T>
const TObjNodeListClass& ListClassOf() {
  return TObjNodeListClass::Of<T>();
}
template <class T>
const TNodeObjClass& ObjectClassOf() {
  return TNodeObjClass::Of<T>();
}

// The base of data objects. Assign copies another object's values (a move leaves a copy behind that must
// still name the old place); the base has none to copy.
class TNodeObj {
 public:
  TNodeObj() = default;
  virtual ~TNodeObj() = default;
  TNodeObj(const TNodeObj&) = delete;
  TNodeObj& operator=(const TNodeObj&) = delete;
  virtual void Assign(const TNodeObj& source) {}
  TObjNode* Node() const { return node_; }

 private:
  friend class TObjNode;
  TObjNode* node_ = nullptr;
};

// Display settings of a whole tree, shared by all its nodes.
class TTreeSettingsObj {
 public:
  virtual ~TTreeSettingsObj() = default;
  virtual std::string GetDescription() const { return {}; }
};

class TObjNode {
 public:
  TObjNode() = default;
  virtual ~TObjNode();
  TObjNode(const TObjNode&) = delete;
  TObjNode& operator=(const TObjNode&) = delete;

  // A root node: in no list, carrying the tree settings (not owned).
  template <class T>
  static std::unique_ptr<T> CreateRoot(TTreeSettingsObj* settings = nullptr) {
    auto node = std::make_unique<T>();
    node->treeSettings_ = settings;
    static_cast<TObjNode*>(node.get())->Create();
    return node;
  }

  std::string ClassName() const;
  int ID() const { return id_; }
  int Index() const;
  virtual void SetIndex(int index);

  virtual std::string GetDisplayName() const;
  // Class functions.
  virtual const TObjNodeListClass& GetChildListClass() const;
  virtual const TNodeObjClass* GetObjectClass() const { return nullptr; }
  virtual std::string GetTypeCaption(int count) const;
  virtual std::string GetTypeName() const { return ClassName(); }
  virtual std::string GetTypeNamePlural() const { return GetTypeName() + "s"; }

  virtual std::string GetObjectDisplayName() const;
  virtual std::string GetNodeDisplayName() const;
  virtual std::unique_ptr<TNodeObj> CreateObject() const;
  virtual void SetObjectStateRaw(TObjectState state);
  virtual void MarkDeleted();
  // Write the node's place and its data object; the base writes nothing.
  virtual bool SaveNode() { return true; }
  virtual bool SaveObject() { return true; }
  virtual bool IsLive() const;
  virtual bool MatchesText(const std::string& text) const;
  virtual void MoveTo(TObjNodeList* list, int index);
  // Deletes the subtree; none when the node itself was freed.
  virtual TObjNode* Purge();
  virtual TObjectState SetObjectState(TObjectState state);
  virtual TObjectState MarkObjectModified();
  virtual TNodeState MarkNodeModified();

  TNodeState NodeState() const { return nodeState_; }
  TObjectState ObjectState() const { return objectState_; }
  TNodeState SetNodeState(TNodeState state);
  void SetNodeStateRaw(TNodeState state) { nodeState_ = state; }

  TNodeObj* DataObject() const { return dataObject_; }
  bool OwnsObject() const { return ownsObject_; }
  const TNodeObjClass* ObjectClass() const { return objectClass_; }
  bool IsMovedCopy() const { return movedCopy_; }

  TObjNodeList* GetOwnerList() const { return ownerList_; }
  TObjNode* GetParentNode() const;
  TObjNodeList& ChildList() const { return *childList_; }
  TObjNode* GetChild(int index) const;
  int ChildCount() const;
  void ClearChildren();
  int CountChildrenInStates(const TNodeStates& states) const;
  bool HasChildren(bool skipDeleted) const;
  TNullBool GetChildState();
  void LoadChildren();

  TTreeSettingsObj* GetTreeSettings();
  bool TryGetTreeSettings(TTreeSettingsObj*& settings);
  // True when node is none or a proper ancestor of this node.
  bool IsDescendantOf(const TObjNode* node) const;

  // One node's part of TObjNodeList::CommitAll: 2 tells the list to free the node. With a journal, every
  // state the commit changes is recorded there first, so that a failed transaction can be undone.
  int Commit(TCommitSteps steps, TCommitJournal* journal = nullptr);

 protected:
  // The second half of construction, run once the node is in its list (virtual calls reach the subclass).
  virtual void Create();

 private:
  friend class TObjNodeList;
  friend class TCommitJournal;
  void StoreStatesForUndo(TNodeState nodeState, TObjectState objectState) {
    nodeState_ = nodeState;
    objectState_ = objectState;
  }

  TObjNodeList* ownerList_ = nullptr;
  int id_ = 0;
  std::unique_ptr<TObjNodeList> childList_;
  bool ownsObject_ = false;
  const TNodeObjClass* objectClass_ = nullptr;
  std::unique_ptr<TNodeObj> ownedObject_;
  TNodeObj* dataObject_ = nullptr;
  TNodeState nodeState_ = TNodeState::nsOriginal;
  TObjectState objectState_ = TObjectState::osUndefined;
  TTreeSettingsObj* treeSettings_ = nullptr;
  TTreeSettingsObj* inheritedSettings_ = nullptr;
  bool movedCopy_ = false;
};

class TObjNodeList {
 public:
  TObjNodeList() = default;
  virtual ~TObjNodeList();
  TObjNodeList(const TObjNodeList&) = delete;
  TObjNodeList& operator=(const TObjNodeList&) = delete;

  // A free list, owned by whoever makes it (a node's child list is made by the node).
  template <class T = TObjNodeList>
  static std::unique_ptr<T> CreateFree() {
    return std::make_unique<T>();
  }

  std::string ClassName() const;
  virtual const TObjNodeClass& GetItemClass() const;
  TObjNode* OwnerNode() const { return ownerNode_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TObjNode* GetNode(int index) const;
  int IndexOf(const TObjNode* node) const;

  // Adds a node of the class (none: the item class), which must be the item class or derive from it.
  virtual TObjNode* AddNode(TNodeState nodeState, TObjectState objectState, const TObjNodeClass* nodeClass);
  TObjNode* AddDefault() { return AddNode(TNodeState::nsOriginal, TObjectState::osUndefined, nullptr); }
  TObjNode* AddMovedCopy(const TObjNode& node);
  // Frees the node and its subtree.
  void FreeNode(TObjNode* node);
  void Clear();

  virtual TNullBool GetChildState();
  // Runs each node's Commit; nodes that answer 2 are freed. The result is the count afterwards.
  int CommitAll(TCommitSteps steps, TCommitJournal* journal = nullptr);
  virtual void Load() { SetLoaded(true); }
  bool Loaded() const { return loaded_; }
  void SetLoaded(bool loaded) { loaded_ = loaded; }

  void BeginUpdate() { ++updating_; }
  void EndUpdate() {
    if (updating_ > 0 && --updating_ == 0) Update(nullptr);
  }
  virtual void Update(TObjNode* item) {}

 private:
  friend class TObjNode;
  friend class TCommitJournal;
  TObjNode* Place(std::unique_ptr<TObjNode> node, int index);
  std::unique_ptr<TObjNode> Extract(int index);
  void Reinsert(std::unique_ptr<TObjNode> node, int index);

  TObjNode* ownerNode_ = nullptr;
  bool loaded_ = false;
  int nextId_ = 0;
  int updating_ = 0;
  std::vector<std::unique_ptr<TObjNode>> items_;
};

// What a commit changed in memory, kept until its transaction ends: the states it overwrote and the nodes
// it took out of their lists. Undo puts all of it back; Accept frees the nodes taken out.
class TCommitJournal {
 public:
  TCommitJournal() = default;
  ~TCommitJournal() { Accept(); }
  TCommitJournal(const TCommitJournal&) = delete;
  TCommitJournal& operator=(const TCommitJournal&) = delete;

  void KeepStates(const TObjNode& node);
  void TakeOut(TObjNodeList& list, int index);
  void Undo();
  void Accept();

 private:
  struct Kept {
    TObjNode* node;
    TNodeState nodeState;
    TObjectState objectState;
  };
  struct TakenOut {
    TObjNodeList* list;
    int index;
    std::unique_ptr<TObjNode> node;
  };
  std::vector<Kept> kept_;
  std::vector<TakenOut> takenOut_;
};

class TMemberNodeList : public TObjNodeList {
 public:
  const TObjNodeClass& GetItemClass() const override { return GetMemberClass(); }
  virtual const TObjNodeClass& GetMemberClass() const;
  TObjNode* AddNode(TNodeState nodeState, TObjectState objectState, const TObjNodeClass* nodeClass) override;
  TNullBool GetChildState() override;
  void Load() override;
  // Fills the known count from the database; the base knows of none.
  virtual void LoadCount() { knownCount_ = 0; }

  int KnownCount() const { return knownCount_; }
  void SetKnownCount(int count) { knownCount_ = count; }
  bool IsCountKnown() const { return knownCount_ != -1; }
  TRelationNode* GetOwnerRelation() const;
  TMemberNode* GetMember(int index) const;

 private:
  int knownCount_ = -1;
};

class TMemberNode : public TObjNode {
 public:
  std::string GetDisplayName() const override;
  const TObjNodeListClass& GetChildListClass() const override { return GetRelationListClass(); }
  TObjNode* Purge() override;
  virtual const TObjNodeListClass& GetRelationListClass() const;
  // Makes the relations of a new member; the base has none.
  virtual void InitRelations();

  TRelationNodeList& GetRelations() const;
  TMemberNodeList* GetMemberList() const;
  TRelationNode* GetOwnerRelation() const;
  TRelationNodeList* GetOwnerRelationList() const;
  TMemberNode* GetParentMember() const;
  void PropagateNodeState();
  void SetNodeStateAll(TNodeState state);

 protected:
  void Create() override;
};

class TRelationNodeList : public TObjNodeList {
 public:
  const TObjNodeClass& GetItemClass() const override { return GetRelationClass(); }
  virtual const TObjNodeClass& GetRelationClass() const;
  TRelationNode* AddRelation(const TObjNodeClass& relationClass);
  TRelationNode* GetRelation(int index) const;
  TMemberNode* GetOwnerMember() const;
  bool RemoveRelationOfClass(const TObjNodeClass& relationClass);
};

class TRelationNode : public TObjNode {
 public:
  const TObjNodeListClass& GetChildListClass() const override { return GetMemberListClass(); }
  TObjNode* Purge() override;
  virtual const TObjNodeListClass& GetMemberListClass() const;
  virtual std::string FormatMemberName(const std::string& text, const TMemberNode& member) const { return text; }

  bool ClearMembersOnPurge = false;
  TMemberNodeList& GetMembers() const;
  TRelationNodeList* GetRelationList() const;
  int LiveMemberCount();
  std::string GetCaptionWithCount();

 protected:
  void Create() override;
};

}  // namespace coreui
