#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/data/modules/vyx_error.h"
#include "platform/base/string_list.h"

namespace core {

// Base of the objects the lists below own and free.
class TObject {
 public:
  virtual ~TObject() = default;
};

// A list of objects it owns: Clear, Delete and destruction free them.
template <class T>
class TFreeList {
 public:
  TFreeList() = default;
  TFreeList(const TFreeList&) = delete;
  TFreeList& operator=(const TFreeList&) = delete;
  virtual ~TFreeList() = default;

  int Count() const { return static_cast<int>(items_.size()); }
  T* Add(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    return items_.back().get();
  }
  T* Items(int index) const { return items_[CheckIndex(index)].get(); }
  T* operator[](int index) const { return Items(index); }
  void Delete(int index) { items_.erase(items_.begin() + CheckIndex(index)); }
  void Clear() { items_.clear(); }

 private:
  size_t CheckIndex(int index) const {
    if (index < 0 || index >= Count())
      throw base::EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    return static_cast<size_t>(index);
  }
  std::vector<std::unique_ptr<T>> items_;
};

// A string list that owns the objects attached to its strings. Lookups ignore case, as the string list's do.
class TFreeStrList {
 public:
  TFreeStrList() = default;
  TFreeStrList(const TFreeStrList&) = delete;
  TFreeStrList& operator=(const TFreeStrList&) = delete;
  virtual ~TFreeStrList();

  int Count() const { return list_.Count(); }
  const std::string& Strings(int index) const { return list_[index]; }
  TObject* Objects(int index) const { return static_cast<TObject*>(list_.Objects(index)); }
  // Replaces (and frees) the object at the index.
  void PutObject(int index, std::unique_ptr<TObject> object);

  int Add(std::string s) { return AddObject(std::move(s), nullptr); }
  // On a sorted list that ignores duplicates an existing string keeps its own object and the new one is freed.
  int AddObject(std::string s, std::unique_ptr<TObject> object);
  void Delete(int index);
  void Clear();

  int IndexOf(std::string_view s) const { return list_.IndexOf(s); }
  bool Find(std::string_view s, int& index) const { return list_.Find(s, index); }
  bool Sorted() const { return list_.Sorted(); }
  void SetSorted(bool sorted) { list_.SetSorted(sorted); }
  base::TDuplicates Duplicates() const { return list_.Duplicates(); }
  void SetDuplicates(base::TDuplicates duplicates) { list_.SetDuplicates(duplicates); }
  // The strings alone (their objects stay owned by this list).
  const base::TStringList& StringList() const { return list_; }

 protected:
  base::TStringList list_;
};

// A value text and a number, the item of a name/value list.
class TStrNumObj : public TObject {
 public:
  explicit TStrNumObj(std::string value = {}, double number = 0) : Value(std::move(value)), Number(number) {}
  std::string Value;
  double Number;
  virtual void AssignTo(TStrNumObj& dest) const;
};

class TStrNumCheckObj : public TStrNumObj {
 public:
  using TStrNumObj::TStrNumObj;
  bool Checked = false;
  void AssignTo(TStrNumObj& dest) const override;
};

// The class of a name/value list's items: makes a new item from its value text and number.
using TStrNumObjClass = std::unique_ptr<TStrNumObj> (*)(const std::string& value, double number);
template <class T>
std::unique_ptr<TStrNumObj> NewStrNumObj(const std::string& value, double number) {
  return std::make_unique<T>(value, number);
}

// Names, each with an item carrying a value text and a number: code/description pairs, option lists, CASE
// expressions. Starts unsorted with duplicates ignored; names are looked up without regard to case.
class TNameValueList : public TFreeStrList {
 public:
  TNameValueList();

  void SetItemClass(TStrNumObjClass itemClass) { itemClass_ = itemClass; }
  TStrNumObj& Add(const std::string& name, const std::string& value, double number);
  TStrNumObj& AddValue(const std::string& name, const std::string& value) { return Add(name, value, 0); }
  TStrNumObj& AddNumber(const std::string& name, double number) { return Add(name, {}, number); }

  // Null for a name added without an item (from a plain string list).
  TStrNumObj* GetItem(int index) const { return dynamic_cast<TStrNumObj*>(Objects(index)); }
  const std::string& GetName(int index) const { return Strings(index); }
  std::string GetItemValue(int index) const;
  double GetItemNumber(int index) const;
  void SetItemValue(int index, const std::string& value);
  void SetItemNumber(int index, double number);

  TStrNumObj* FindItem(std::string_view name) const;
  TStrNumObj* FindItemByValue(std::string_view value) const;
  bool TryGetItem(std::string_view name, std::string& value, double& number) const;
  bool TryGetValue(std::string_view name, std::string& value) const;
  bool TryGetNumber(std::string_view name, double& number) const;
  double GetNumberOf(std::string_view name) const;  // raises EListsError for a missing name

  int IndexOfNameExact(std::string_view name) const;
  int IndexOfValue(std::string_view value) const;
  int IndexOfNumber(double number) const;
  int IndexOfNameValue(std::string_view name, std::string_view value) const;
  bool FindNameOfValue(std::string_view value, std::string& name) const;

  // Names (or value texts) each in the quote text, the quote doubled inside, joined by ", ".
  std::string GetDelimitedText(std::string_view quote, bool useValues) const;
  std::string GetNamesText() const;
  std::string GetQuotedValuesText() const;  // each value as an SQL string literal

  void Assign(const TNameValueList& source);
  void Assign(const base::TStringList& source);  // the names alone, without items
  void CopyToList(base::TStringList& list, bool useValues) const;
  void CopyValuesToList(base::TStringList& list) const { CopyToList(list, true); }

 protected:
  TStrNumObj& ItemAt(int index);  // makes the item of a name that has none
  void AddAccepted(const std::string& name, std::unique_ptr<TStrNumObj> item);

 private:
  TStrNumObjClass itemClass_;
};

// A name/value list whose items carry a check mark: the model of check-list boxes and multi-select criteria.
// Accepts duplicate names.
class TNamValChkList : public TNameValueList {
 public:
  TNamValChkList();

  TStrNumCheckObj& AddChecked(const std::string& name, const std::string& value, bool checked);
  TStrNumCheckObj* GetCheckItem(int index) const { return dynamic_cast<TStrNumCheckObj*>(Objects(index)); }
  bool IsChecked(int index) const;
  void SetChecked(int index, bool checked);
  void SetAllChecked(bool checked);
  void ClearChecks() { SetAllChecked(false); }
  void SetCheckedByName(std::string_view name, bool checked);
  void SetCheckedByValue(std::string_view value, bool checked);
  int GetCheckedCount() const;

  // Checks exactly the items named in the list (or, by value, whose value text is among the list's value
  // texts: a name/value list's values, a plain list's strings); nothing for a null list.
  void CheckItemsIn(const TNameValueList* list, bool byValue);
  void CheckItemsIn(const base::TStringList* list, bool byValue);
  // Unchecks exactly those items.
  void UncheckItemsIn(const TNameValueList* list, bool byValue);
  void UncheckItemsIn(const base::TStringList* list, bool byValue);

  void CopyItemsByCheck(TNameValueList& target, bool checked) const;
  void CopyItemsByCheck(base::TStringList& target, bool checked) const { CopyItemsByCheckTo(target, false, checked); }
  void CopyItemsByCheckTo(TNameValueList& target, bool useValues, bool checked) const;
  void CopyItemsByCheckTo(base::TStringList& target, bool useValues, bool checked) const;

  void FillCheckedList(bool checked);
  std::string GetCheckedNamesText();
  std::string GetUncheckedNamesText();
  std::string GetCheckedValuesQuoted();
  std::string GetUncheckedValuesQuoted();

 private:
  void MarkMatches(const std::vector<std::string>& names, const std::vector<std::string>& values, bool mark);
  std::unique_ptr<TNameValueList> work_;
};

// A sorted string list that ignores duplicates.
class TSortStrList : public base::TStringList {
 public:
  TSortStrList();
};

// A sorted list of names kept and looked up trimmed and upper-cased.
class TUpperStrList : public TSortStrList {
 public:
  int Add(std::string_view s);
  bool Find(std::string_view s, int& index) const;
  int IndexOf(std::string_view s) const;
  void Insert(int index, std::string_view s);
};

// Splits a text into tokens at a delimiter text (registry key paths at "\").
class TStringParser {
 public:
  virtual ~TStringParser() = default;

  void SetText(std::string text);  // starts again from the first token
  const std::string& Text() const { return text_; }
  virtual void SetDelimiter(std::string delimiter) { delimiter_ = std::move(delimiter); }
  const std::string& Delimiter() const { return delimiter_; }
  virtual int GetDelimiterLength() const { return static_cast<int>(delimiter_.size()); }
  virtual bool AtDelimiter() const;
  void Reset();
  bool NextToken(std::string& token);

  int Position() const { return position_; }  // 1-based
  int TokenCount() const { return count_; }
  const std::string& Token() const { return token_; }

 private:
  std::string text_, delimiter_, token_;
  int position_ = 1;
  int count_ = 0;
};

}  // namespace core
