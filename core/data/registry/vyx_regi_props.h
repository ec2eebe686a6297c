#pragma once
// Registry property sets: objects whose published properties are stored as the values of one registry key,
// for one grant. A set copies a live object's properties into itself, saves them (against defaults when
// given: only the differences), and later loads them back and copies them onto the live object. Nested sets
// become sub-keys, string lists and streams binary values, lists of named sets one sub-key per item.
#include <memory>
#include <string>
#include <vector>

#include "core/data/registry/vyx_registry.h"
#include "platform/base/published.h"
#include "platform/base/string_list.h"

namespace ui {
class TComponent;
}

namespace core {

class TVyxRegiProps;
class TVyxRegiPropList;

struct TRegiPropsInfo {
  double ParentID = -1;
  double KeyID = -1;
  std::string ParentPath;  // trimmed, upper case
  std::string KeyName;     // trimmed, upper case
  double DBRegID = -1;     // -1: all companies
  std::string UserID;      // upper case; empty: all users
};

// "\VYX_FORM\" and the form's name: where the keys of a screen live.
std::string FormKeyPath(const std::string& formName);
std::string FormKeyPath(const ui::TComponent& form);

// Property names, compared trimmed and upper-cased.
class TPropNameList : public base::TStringList {
 public:
  int Add(const std::string& name);
  int IndexOf(const std::string& name) const;
  bool Contains(const std::string& name) const { return IndexOf(name) >= 0; }
};

// The key of a property set: one grant selected, and the counts of one save.
class TPropsRegiKey : public TRegiKeyOneGrant {
 public:
  std::string ClassName() const override { return "TPropsRegiKey"; }
  std::unique_ptr<TVyxRegiKey> NewInstance() const override { return std::make_unique<TPropsRegiKey>(); }
  // Nothing is written for a key whose save changed nothing.
  bool NeedsSave(double parentKeyID) override { return TRegiKeyOneGrant::NeedsSave(parentKeyID) && ChangeCount > 0; }
  void Clear() override;

  int ChangeCount = 0;
  int LiveValueCount = 0;
  int LiveSubKeyCount = 0;

  bool OpenForRead(const TRegiPropsInfo& info);
  bool OpenForWrite(const TRegiPropsInfo& info);
  bool EnsureKey(const TRegiPropsInfo& info, bool createMissingKey);
  void BeginPrune();
  void EndPrune();
  int AddChanges(int count) { return ChangeCount += count; }
  // Whether a lookup has shown the key not to be stored (so it may be created without looking again).
  bool KnownMissing() const { return knownMissing_; }
  void SetKnownMissing(bool missing) { knownMissing_ = missing; }

 private:
  void Prune();
  bool knownMissing_ = false;
};

class TVyxRegiProps : public base::TPersistent {
 public:
  TVyxRegiProps();
  ~TVyxRegiProps() override;
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // A name for the set's role ("Default", "DB", "Latest"); the class name until one is given. Storage does
  // not use it.
  std::string Label() const { return label_.empty() ? ClassName() : label_; }
  void SetLabel(const std::string& label) { label_ = label; }

  // Address: a key by KeyID, or by ParentPath and KeyName; the grant by DBRegID and UserID.
  const TRegiPropsInfo& Info() const { return info_; }
  void SetInfo(const TRegiPropsInfo& info);
  void SetKeyID(double id);
  void SetKeyName(const std::string& name);
  void SetPropSetName(const std::string& name) { SetKeyName(name); }
  void SetParentID(double id);
  void SetParentPath(const std::string& path);
  void SetDBRegID(double id);
  void SetUserID(const std::string& user);  // refused for a user without a company
  double GetKeyID() const { return info_.KeyID; }
  const std::string& GetKeyName() const { return info_.KeyName; }
  double GetDBRegID() const { return info_.DBRegID; }
  const std::string& GetUserID() const { return info_.UserID; }
  void SetInfoFromKey(const TRegiKeyOneGrant& key);
  // Parent path of the form's keys, and the company and user of the current login; the key name is the
  // caller's.
  void InitForForm(const std::string& formName);
  void InitForForm(const ui::TComponent& form);

  bool UseNameFilter() const { return useNameFilter_; }
  bool PruneUnwritten() const { return pruneUnwritten_; }
  bool CreateMissingKey() const { return createMissingKey_; }
  void SetUseNameFilter(bool v) { useNameFilter_ = v; }
  void SetPruneUnwritten(bool v) { pruneUnwritten_ = v; }
  void SetCreateMissingKey(bool v) { createMissingKey_ = v; }
  void TakeFlags(const TVyxRegiProps& from);

  TPropsRegiKey& Key() { return key_; }
  // An object with the same published properties, not owned; loading and saving compare with it.
  const base::TPersistent* Defaults = nullptr;
  TPropNameList& LoadedNames() { return loadedNames_; }
  const TPropNameList& LoadedNames() const { return loadedNames_; }

  // The number of properties the load set.
  int Load();
  int LoadWithDefaults(const base::TPersistent* defaults);
  // The number of values and sub-keys the save changed.
  int Save();
  int SaveWithDefaults(const base::TPersistent* defaults);

  virtual void CopyFrom(const base::TPersistent* source);
  virtual void CopyTo(base::TPersistent* dest) const;
  virtual void CopyToFiltered(base::TPersistent* dest, bool useNameFilter) const;
  void Assign(const base::TPersistent& source) override;
  bool SameAs(const base::TPersistent* other) const;
  void DeleteStoredTree();

  // Walks Target's properties and sets them from the key (and the defaults where the key has nothing).
  int LoadProps(TPropsRegiKey& key, base::TPersistent& target, const base::TPersistent* defaults);
  // Writes Source's properties into the key's values and sub-keys in memory; the result is the change count.
  int SaveProps(TPropsRegiKey& key, const base::TPersistent& source, const base::TPersistent* defaults);

  // A set of the class addressed for the form (InitForForm); the key name is the caller's.
  template <class T>
  static std::unique_ptr<T> CreateForForm(const ui::TComponent& form) {
    auto set = std::make_unique<T>();
    set->InitForForm(form);
    return set;
  }
  // Makes an object of the class into an empty variable; on failure the variable stays empty.
  template <class T>
  static T* CreateOnDemand(std::unique_ptr<T>& variable) {
    if (!variable) variable = std::make_unique<T>();
    return variable.get();
  }

 protected:
  void AssignTo(base::TPersistent& dest) const override;
  virtual bool ReadSimpleProp(const base::TPropInfo& prop, TPropsRegiKey& key, const base::TPersistent* defaults,
                              base::TPersistent& target);
  virtual bool ReadStringsProp(const base::TPropInfo& prop, TPropsRegiKey& key, base::TPersistent& target);
  virtual int ReadObjectProp(const base::TPropInfo& prop, TPropsRegiKey& key, const base::TPersistent* defaults,
                             base::TPersistent& target);
  TVyxRegiVal* WriteSimpleProp(const base::TPropInfo& prop, TPropsRegiKey& key, const base::TPersistent* defaults,
                               const base::TPersistent& source);
  // False when the object is neither a string list nor a stream.
  bool WriteStreamProp(const std::string& name, TPropsRegiKey& key, const base::TPersistent* defaultObject,
                       const base::TPersistent& object, TVyxRegiVal*& value);
  int WriteObjectProp(const base::TPropInfo& prop, TPropsRegiKey& key, const base::TPersistent* defaultObject,
                      base::TPersistent& object);

 private:
  friend class TVyxRegiPropList;
  std::string label_;
  TRegiPropsInfo info_;
  bool useNameFilter_ = false, pruneUnwritten_ = true, createMissingKey_ = true;
  TPropsRegiKey key_;
  TPropNameList loadedNames_;
};

// The sub-key of a key named like a property or item, with a key object of its own, ready for writing.
TPropsRegiKey* EnsureSubKey(TPropsRegiKey& key, const std::string& name, bool createMissingKey);

class TVyxRegiListItem {
 public:
  TVyxRegiListItem() = default;
  virtual ~TVyxRegiListItem() = default;
  TVyxRegiListItem(const TVyxRegiListItem&) = delete;
  TVyxRegiListItem& operator=(const TVyxRegiListItem&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  TVyxRegiProps* PropertySet() const { return set_.get(); }
  void SetPropertySet(std::unique_ptr<TVyxRegiProps> set) { set_ = std::move(set); }
  virtual std::unique_ptr<TVyxRegiProps> CreateItemProps() const { return nullptr; }
  TVyxRegiProps* EnsurePropertySet();

  void CopyFrom(const TVyxRegiListItem& source);
  void CopyFrom(const base::TPersistent* source);
  void CopyTo(TVyxRegiListItem& dest) const;
  void CopyTo(base::TPersistent* dest) const;
  int LoadFromKey(TPropsRegiKey& key);

 private:
  std::string name_;
  std::unique_ptr<TVyxRegiProps> set_;
};

class TVyxRegiPropList : public base::TPersistent {
 public:
  TVyxRegiPropList();
  ~TVyxRegiPropList() override;
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TRegiPropsInfo Info;
  bool UseNameFilter = false, PruneUnwritten = true, CreateMissingKey = true;
  const TVyxRegiPropList* DefaultsList = nullptr;
  void TakeFlags(const TVyxRegiProps& from);

  virtual std::unique_ptr<TVyxRegiListItem> NewItem() const { return std::make_unique<TVyxRegiListItem>(); }
  int Count() const { return static_cast<int>(items_.size()); }
  TVyxRegiListItem& Items(int index) const { return *items_.at(static_cast<size_t>(index)); }
  TVyxRegiListItem& Add(const std::string& name);
  bool FindItem(const std::string& name, TVyxRegiListItem*& item) const;
  void Delete(const TVyxRegiListItem* item);
  void Clear() { items_.clear(); }
  // Both ways: an item that only one side holds is a difference.
  bool SameItems(const TVyxRegiPropList* other) const;

  virtual void CopyFrom(const base::TPersistent* source);
  virtual void CopyTo(base::TPersistent* dest) const;
  static void CopyItems(const TVyxRegiPropList& source, TVyxRegiPropList& dest);
  void CopyToWithFlags(base::TPersistent* dest, bool useNameFilter) const;
  void Assign(const base::TPersistent& source) override;

  int SaveToKey(TPropsRegiKey& key);
  int LoadFromKey(TPropsRegiKey& key);
  int LoadByInfo(const TRegiPropsInfo& info);

 protected:
  void AssignTo(base::TPersistent& dest) const override;

 private:
  // The Info a member set takes: the list's key as parent, no key of its own, company and user kept.
  TRegiPropsInfo ChildInfo() const;
  void TakeInfoFromKey(TPropsRegiKey& key);
  // An item's set takes the child address, the list's flags and the same-named default set.
  void PrepareItemSet(const TVyxRegiListItem& item, TVyxRegiProps& set) const;
  std::vector<std::unique_ptr<TVyxRegiListItem>> items_;
};

// Copies every published property of dest that source has with the same name and kind (with a name list,
// only those named in it).
void CopyPublishedProps(const base::TPersistent* source, base::TPersistent* dest, const TPropNameList* names);
// Whether every published property of a equals b's of the same name and kind.
bool SameProps(const base::TPersistent* a, const base::TPersistent* b);

// Small sets, filled by copying.
class TVyxRegiFont : public TVyxRegiProps {
 public:
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  int Charset = 1;
  uint32_t Color = 0;
  int Height = 0;
  std::string Name;
  int Pitch = 0;
  int Size = 0;
  int Style = 0;
};

class TVyxRegiPoint : public TVyxRegiProps {
 public:
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  int X = 0, Y = 0;
};

class TVyxRegiRect : public TVyxRegiProps {
 public:
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  int Bottom = 0, Left = 0, Right = 0, Top = 0;
};

}  // namespace core
