#pragma once
// The database registry's keys: a tree of upper-case names in the System database ("SystemDB"), "\" being the
// root key 0. A key object loads one key (with its grants, and values when asked), or a whole sub-tree, and
// saves what changed in one transaction of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/data/registry/vyx_regi_grants.h"
#include "core/data/registry/vyx_regi_types.h"

namespace db {
class TDataSet;
class TDatabase;
class TQuery;
class TStoredProc;
}  // namespace db

namespace core {

class TVyxRegiKey;

enum class TRegiKeyState : uint8_t { rksStored = 0, rksNew = 1, rksDeleted = 2, rksUnset = 3 };

class TRegiSubKey {
 public:
  explicit TRegiSubKey(const TRegiKeyInfo& info) : Info(info) {}
  bool Touched = false;
  TRegiKeyInfo Info;
  TVyxRegiKey* Object() const { return object_.get(); }
  // The child's key object of exactly the class T, made on demand with the child's key record; an object of
  // another class is replaced.
  template <class T = TVyxRegiKey>
  T& KeyObject();
  void SetObject(std::unique_ptr<TVyxRegiKey> object);

 private:
  std::unique_ptr<TVyxRegiKey> object_;
};

class TRegiSubKeys {
 public:
  bool Loaded = false;
  int Count() const { return static_cast<int>(items_.size()); }
  TRegiSubKey& Items(int index) const { return *items_.at(static_cast<size_t>(index)); }
  TRegiSubKey& Add(const TRegiKeyInfo& info);
  TRegiSubKey* Find(const std::string& name) const;
  void Clear() {
    items_.clear();
    Loaded = false;
  }

 private:
  std::vector<std::unique_ptr<TRegiSubKey>> items_;
};

class TVyxRegiKey {
 public:
  TVyxRegiKey();
  virtual ~TVyxRegiKey();
  TVyxRegiKey(const TVyxRegiKey&) = delete;
  TVyxRegiKey& operator=(const TVyxRegiKey&) = delete;

  virtual std::string ClassName() const { return "TVyxRegiKey"; }
  // A new, empty key object of this object's class (the sub-keys of a loaded tree take it).
  virtual std::unique_ptr<TVyxRegiKey> NewInstance() const { return std::make_unique<TVyxRegiKey>(); }
  // Whether saving writes grants, values and sub-keys.
  virtual bool NeedsSave(double parentKeyID) { return true; }
  virtual void Clear();
  // Prepares this object as a new key; true when it is now New.
  virtual bool CreateNewKey(const std::string& name, const std::vector<std::string>* path);

  TRegiKeyState State() const { return state_; }
  const TRegiKeyInfo& KeyInfo() const { return info_; }
  double KeyID() const { return info_.KeyID; }
  const std::vector<std::string>& Path() const { return path_; }
  TVyxRegiGrants& Grants() { return grants_; }
  const TVyxRegiGrants& Grants() const { return grants_; }
  TRegiSubKeys& SubKeys() { return subKeys_; }
  const TRegiSubKeys& SubKeys() const { return subKeys_; }
  void SetKeyInfo(const TRegiKeyInfo& info) { info_ = info; }

  std::string GetPath() const;
  std::string GetParentPath() const;
  bool IsRoot() const { return path_.empty(); }
  // The names of a path, trimmed and upper-cased; "\" alone gives none. A blank name raises.
  std::vector<std::string> ParsePath(const std::string& path) const;

  // Loading. A successful load replaces the whole object; a failed load by path or id empties it.
  bool LoadByPath(const std::string& path, bool createIfMissing, bool withValues, const std::string& userID,
                  double dbRegID);
  bool LoadByPathEx(const std::string& path, bool createIfMissing, bool withValues, const std::string& userID,
                    double dbRegID, TRegiGrantMode mode);
  bool LoadByID(TRegiGrantMode mode, bool withValues, double keyID);
  bool LoadByIDForGrant(const std::string& userID, bool withValues, double dbRegID, double keyID);
  bool LoadByIDEx(TRegiGrantMode mode, const std::string& userID, bool withValues, double dbRegID, double keyID);
  // The key and its whole sub-tree with the grants of one audience (or all) and their values. A failed
  // sub-tree load leaves the object as it was.
  bool LoadTreeByPath(const std::string& path, const std::string& userID, double dbRegID);
  bool LoadTreeByID(const std::string& userID, double dbRegID, double keyID);
  bool LoadTreeByPathEx(const std::string& path, const std::string& userID, double dbRegID, TRegiGrantMode mode);
  bool LoadTreeByIDEx(const std::string& userID, double dbRegID, double keyID, TRegiGrantMode mode);

  // Creating, saving, deleting.
  bool CreateKeyByPath(const std::string& path);
  void MarkDeleted() { state_ = TRegiKeyState::rksDeleted; }
  void Save() { SaveUnder(-1); }
  // In a transaction of its own on the System database; refuses to start inside one already active there.
  void SaveUnder(double parentKeyID);
  void SaveKey(double parentKeyID);
  void CleanTree(bool deleteGrant, const std::string& userID, double dbRegID, double keyID);
  void CleanTreeOf(double keyID) { CleanTree(false, {}, -1, keyID); }
  void CleanOwnTree() { CleanTreeOf(info_.KeyID); }

  db::TDatabase& SystemDatabase();
  db::TQuery& LookupQuery();
  db::TQuery& WorkQuery();

 protected:
  // Hooks of the one-grant key: after the grants were (re)loaded or saved.
  virtual void GrantsReplaced() {}
  virtual void GrantsSaved() {}
  bool LookupPath(const std::vector<std::string>& names, TRegiKeyInfo& found);
  // The names from the first level down to the key; empty when it does not exist. `key` takes its record.
  std::vector<std::string> ReadKeyPath(double keyID, TRegiKeyInfo& key);
  void SetState(TRegiKeyState state) { state_ = state; }
  void SetPath(const std::vector<std::string>& path) { path_ = path; }
  [[noreturn]] void RaiseKeyName(const std::string& what, const std::string& text) const;
  bool RunTreeQuery(const std::string& sql);
  void AssignTreeRows(db::TDataSet& rows, const TRegiKeyInfo& info, const std::vector<std::string>& path,
                      TRegiGrantMode mode, const std::string& userID, double dbRegID);
  static TRegiKeyInfo ReadKeyInfo(const db::TDataSet& rows);
  static TRegiGrantInfo ReadGrantInfo(const db::TDataSet& rows);
  std::string TreeArguments(double keyID, TRegiGrantMode mode, const std::string& userID, double dbRegID) const;

 private:
  void LoadSubKeys();
  void LoadFound(const TRegiKeyInfo& info, const std::vector<std::string>& path, TRegiGrantMode mode,
                 bool withValues, const std::string& userID, double dbRegID);
  void DBInsertNewKeyByPath();
  void DBInsertNewKeyAsChild(double parentKeyID);
  double InsertKeyRow(double parentID, const std::string& name);
  bool ReadRoot(TRegiKeyInfo& root);

  TRegiKeyState state_ = TRegiKeyState::rksUnset;
  TRegiKeyInfo info_;
  std::vector<std::string> path_;
  TVyxRegiGrants grants_{this};
  TRegiSubKeys subKeys_;
  db::TDatabase* database_ = nullptr;
  std::unique_ptr<db::TQuery> lookupQuery_, workQuery_;
  std::unique_ptr<db::TStoredProc> cleanTreeProc_;
};

template <class T>
T& TRegiSubKey::KeyObject() {
  if (!object_ || typeid(*object_) != typeid(T)) {
    auto made = std::make_unique<T>();
    made->SetKeyInfo(Info);
    object_ = std::move(made);
  }
  return static_cast<T&>(*object_);
}

// Shows which grants exist below a key: the key, its direct children, and every grant of each child's
// sub-tree, without values.
class TRegiKeySubGrants : public TVyxRegiKey {
 public:
  std::string ClassName() const override { return "TRegiKeySubGrants"; }
  std::unique_ptr<TVyxRegiKey> NewInstance() const override { return std::make_unique<TRegiKeySubGrants>(); }
  bool LoadGrantTreeByPath(const std::string& path);
  bool LoadGrantTreeByID(double keyID);

 private:
  bool LoadGrantTree(double keyID);
};

// A key worked with through one selected grant.
class TRegiKeyOneGrant : public TVyxRegiKey {
 public:
  std::string ClassName() const override { return "TRegiKeyOneGrant"; }
  std::unique_ptr<TVyxRegiKey> NewInstance() const override { return std::make_unique<TRegiKeyOneGrant>(); }
  void Clear() override;

  TVyxRegiGrant* OneGrant() const { return oneGrant_; }
  void SelectOneGrant(const std::string& userID, double dbRegID);
  bool LoadByPathForGrant(const std::string& path, bool createIfMissing, const std::string& userID, double dbRegID);
  bool OpenByPathForGrant(const std::string& path, const std::string& userID, double dbRegID) {
    return LoadByPathForGrant(path, true, userID, dbRegID);
  }
  bool LoadByPathForCurrentUser(const std::string& path, bool createIfMissing);
  bool LoadByIDForOneGrant(const std::string& userID, double dbRegID, double keyID);
  bool LoadTreeByPathForGrant(const std::string& path, const std::string& userID, double dbRegID);
  bool LoadTreeByIDForGrant(const std::string& userID, double dbRegID, double keyID);
  bool CreateKeyByPathForGrant(const std::string& path, const std::string& userID, double dbRegID);

  int ValueCount() const;
  TVyxRegiVal* ValueAt(int index) const;
  TVyxRegiVal* FindValue(const std::string& name) const;
  TVyxRegiValNum* FindNum(const std::string& name) const;
  TVyxRegiValTxt* FindTxt(const std::string& name) const;
  TVyxRegiValBLb* FindBlob(const std::string& name) const;
  TVyxRegiValNum* AddNum(const std::string& name);
  TVyxRegiValTxt* AddTxt(const std::string& name);
  TVyxRegiValBLb* AddBlob(const std::string& name);
  TVyxRegiValTxt* SetText(const std::string& name, const std::string& text);
  bool DeleteValueByName(const std::string& name);
  bool DeleteValue(TVyxRegiVal*& value);

  void DeleteOneGrant();
  // Removes the selected grant's audience from the stored sub-tree, then empties the grant lists in memory.
  void CleanTreeForOneGrant();
  void ResetGrants();

 protected:
  void GrantsReplaced() override;
  void GrantsSaved() override;

 private:
  void SelectOwnGrant(const std::string& userID, double dbRegID);
  TVyxRegiGrant* oneGrant_ = nullptr;
  bool selected_ = false;
  std::string selectedUser_;
  double selectedDBRegID_ = -1;
};

}  // namespace core
