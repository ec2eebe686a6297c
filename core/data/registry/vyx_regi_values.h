#pragma once
// The named values of one registry grant: numbers, texts, flags, date-times and binary blocks, each kind in
// a table of its own. A value remembers how it stands against the database so that saving writes only
// what changed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data/registry/vyx_regi_types.h"
#include "platform/base/datetime.h"
#include "platform/base/string_list.h"
#include "platform/base/variant.h"

namespace db {
class TDataSet;
class TField;
class TParams;
class TQuery;
}  // namespace db

namespace core {

class TVyxRegiVals;
class TVyxRegiGrant;

enum class TRegiValState : uint8_t { rvsStored = 0, rvsChanged = 1, rvsNew = 2, rvsDeleted = 3, rvsUnset = 4 };

enum class TRegiBlobStatus : uint8_t {
  rbsBlobExpected,     // the database holds content that is not loaded yet
  rbsBlobNotExpected,  // the database holds no content
  rbsLoadedHasBlob,
  rbsLoadedNoBlob,
  rbsUnkown
};
std::string RegiBlobStatusName(TRegiBlobStatus status);

class TVyxRegiVal {
 public:
  explicit TVyxRegiVal(TVyxRegiVals* collection = nullptr) : collection_(collection) {}
  virtual ~TVyxRegiVal() = default;
  TVyxRegiVal(const TVyxRegiVal&) = delete;
  TVyxRegiVal& operator=(const TVyxRegiVal&) = delete;

  virtual std::string ClassName() const { return "TVyxRegiVal"; }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  TRegiValState State() const { return state_; }
  // A New value stays New when it is set to Changed.
  void SetState(TRegiValState state);
  bool IsLive() const;
  TVyxRegiVals* Collection() const { return collection_; }
  int Touched = 0;

  virtual base::Variant GetAsVariant() const { return base::Variant::Null(); }
  virtual void SetAsText(const std::string& text) {}
  virtual std::string GetAsText() const { return {}; }
  virtual std::string GetDisplayText() const { return GetAsText(); }

  // The kind table and its value column; null for a value of no kind.
  virtual const char* KindTable() const { return nullptr; }
  virtual const char* KindColumn() const { return nullptr; }
  // The SQL literal the value column takes.
  virtual std::string ValueLiteral() const;

 private:
  friend class TVyxRegiVals;
  TVyxRegiVals* collection_;
  std::string name_;
  TRegiValState state_ = TRegiValState::rvsUnset;
};

class TVyxRegiValNum : public TVyxRegiVal {
 public:
  using TVyxRegiVal::TVyxRegiVal;
  std::string ClassName() const override { return "TVyxRegiValNum"; }
  double Value() const { return value_; }
  void SetValue(double value);
  int64_t GetAsInteger() const;  // truncated towards zero
  void SetAsInteger(int64_t value) { SetValue(static_cast<double>(value)); }
  base::Variant GetAsVariant() const override { return value_; }
  void SetAsText(const std::string& text) override;
  std::string GetAsText() const override;
  const char* KindTable() const override { return "VYX_REGI_VAL_NUM"; }
  const char* KindColumn() const override { return "NUM_VAL"; }

 private:
  double value_ = 0;
};

class TVyxRegiValTxt : public TVyxRegiVal {
 public:
  using TVyxRegiVal::TVyxRegiVal;
  std::string ClassName() const override { return "TVyxRegiValTxt"; }
  const std::string& Text() const { return text_; }
  base::Variant GetAsVariant() const override { return text_; }
  void SetAsText(const std::string& text) override;
  std::string GetAsText() const override { return text_; }
  std::string GetDisplayText() const override;
  const char* KindTable() const override { return "VYX_REGI_VAL_TEXT"; }
  const char* KindColumn() const override { return "TEXT_VAL"; }

 private:
  std::string text_;
};

class TVyxRegiValDat : public TVyxRegiVal {
 public:
  using TVyxRegiVal::TVyxRegiVal;
  std::string ClassName() const override { return "TVyxRegiValDat"; }
  base::TDateTime Value() const { return value_; }
  void SetValue(base::TDateTime value);
  base::Variant GetAsVariant() const override { return value_; }
  void SetAsText(const std::string& text) override;
  std::string GetAsText() const override;
  const char* KindTable() const override { return "VYX_REGI_VAL_DATE"; }
  const char* KindColumn() const override { return "DATE_VAL"; }
  std::string ValueLiteral() const override;

 private:
  base::TDateTime value_;
};

class TVyxRegiValBoo : public TVyxRegiVal {
 public:
  using TVyxRegiVal::TVyxRegiVal;
  std::string ClassName() const override { return "TVyxRegiValBoo"; }
  bool Value() const { return value_; }
  void SetValue(bool value);
  base::Variant GetAsVariant() const override { return value_; }
  void SetAsText(const std::string& text) override;
  std::string GetAsText() const override { return value_ ? "T" : "F"; }
  const char* KindTable() const override { return "VYX_REGI_VAL_BOOL"; }
  const char* KindColumn() const override { return "BOOL_VAL"; }

 private:
  bool value_ = false;
};

// A binary block; its content exists only while the value has some.
class TVyxRegiValBLb : public TVyxRegiVal {
 public:
  using TVyxRegiVal::TVyxRegiVal;
  std::string ClassName() const override { return "TVyxRegiValBLb"; }
  TRegiBlobStatus BlobStatus() const { return status_; }
  void SetBlobStatus(TRegiBlobStatus status);  // also the state Stored

  bool HasContent() const { return content_.has_value(); }
  int64_t Size() const { return content_ ? static_cast<int64_t>(content_->size()) : -1; }
  const std::string* Content() const { return content_ ? &*content_ : nullptr; }
  void EnsureContent();
  void ClearContent();
  void FreeContent();  // state Changed
  void LoadFromStream(const std::string* source);  // the whole source; state Changed
  void LoadFromField(const db::TField& blobField);
  void SaveToStream(std::string* dest) const;
  void LoadStrings(base::TStringList& list) const;
  bool SameContent(const std::string* stream) const;
  // A binary parameter of that name holding the content; false (nothing added) without content.
  bool AddBlobParam(db::TParams& params, const std::string& name) const;

  base::Variant GetAsVariant() const override;
  std::string GetAsText() const override { return content_ ? *content_ : std::string(); }
  std::string GetDisplayText() const override;
  const char* KindTable() const override { return "VYX_REGI_VAL_BLOB"; }
  const char* KindColumn() const override { return "BLOB_VAL"; }
  std::string ValueLiteral() const override;

 private:
  friend class TVyxRegiVals;
  TRegiBlobStatus status_ = TRegiBlobStatus::rbsUnkown;
  std::optional<std::string> content_;
};

// The values of one grant, in the order they were added.
class TVyxRegiVals {
 public:
  explicit TVyxRegiVals(TVyxRegiGrant* grant = nullptr) : grant_(grant) {}
  TVyxRegiVals(const TVyxRegiVals&) = delete;
  TVyxRegiVals& operator=(const TVyxRegiVals&) = delete;

  bool ValuesLoaded = false;
  TVyxRegiGrant* Grant() const { return grant_; }

  int Count() const { return static_cast<int>(items_.size()); }
  TVyxRegiVal* Items(int index) const { return items_.at(static_cast<size_t>(index)).get(); }

  TVyxRegiVal* Find(const std::string& name) const;
  template <class T>
  T* FindOfClass(const std::string& name) const {
    return dynamic_cast<T*>(Find(name));
  }
  TVyxRegiValNum* FindNum(const std::string& name) const { return FindOfClass<TVyxRegiValNum>(name); }
  TVyxRegiValTxt* FindTxt(const std::string& name) const { return FindOfClass<TVyxRegiValTxt>(name); }
  TVyxRegiValBLb* FindBlob(const std::string& name) const { return FindOfClass<TVyxRegiValBLb>(name); }

  TVyxRegiValNum* AddNum(const std::string& name) { return AddNew<TVyxRegiValNum>(name); }
  TVyxRegiValTxt* AddTxt(const std::string& name) { return AddNew<TVyxRegiValTxt>(name); }
  TVyxRegiValBLb* AddBlob(const std::string& name) { return AddNew<TVyxRegiValBLb>(name); }
  template <class T>
  T* AddNew(const std::string& name) {
    auto v = std::make_unique<T>(this);
    v->SetName(name);
    v->state_ = TRegiValState::rvsNew;
    T* raw = v.get();
    items_.push_back(std::move(v));
    return raw;
  }
  // The value of that name whatever its class, or a new one of the class.
  template <class T>
  TVyxRegiVal* FindOrAdd(const std::string& name) {
    if (TVyxRegiVal* v = Find(name)) return v;
    return AddNew<T>(name);
  }
  // The value of that name when it is of the class; otherwise the old one is deleted and a new one added.
  template <class T>
  T* FindOrReplace(const std::string& name) {
    TVyxRegiVal* v = Find(name);
    if (T* t = dynamic_cast<T*>(v)) return t;
    DeleteValue(v);
    return AddNew<T>(name);
  }
  TVyxRegiValTxt* SetText(const std::string& name, const std::string& text);

  // A stored value is kept as Deleted until the list is saved; one that never reached the database is freed
  // at once and the pointer set to null. False for null.
  bool DeleteValue(TVyxRegiVal*& value);
  bool DeleteByName(const std::string& name);
  void DeleteAll();
  void Clear() { items_.clear(); }

  // One value from a query row of the grant query or the value tree.
  void LoadRow(const db::TDataSet& dataset, TRegiValState state);
  // Fetches a blob's content on demand.
  void LoadBlob(TVyxRegiValBLb& blob, const TRegiGrantInfo& grantInfo, db::TQuery& query);
  // Writes the changed, new and deleted values of the grant; deleted ones leave the list afterwards.
  void Save(db::TQuery& query, double grantID);

 private:
  TVyxRegiVal* Add(std::unique_ptr<TVyxRegiVal> value, TRegiValState state);
  void Remove(const TVyxRegiVal* value);

  TVyxRegiGrant* grant_;
  std::vector<std::unique_ptr<TVyxRegiVal>> items_;
};

// Sets the text, copies the parameters (or clears the query's) and executes; a blank text does nothing.
void ExecStatement(db::TQuery& query, const std::string& sql, const db::TParams* params = nullptr);

}  // namespace core
