#pragma once
// The criteria of a list screen: what the user chose in its criteria frame, turned into the FROM and WHERE
// texts of the screen's query, and kept per screen and user in the database registry (as differences from
// the criteria the screen starts with). The base classes hold the general text search; an area's criteria
// derive from them.
#include <memory>
#include <string>

#include "core/data/registry/delta_props.h"
#include "core/data/sql/select_builder.h"
#include "core/data/registry/vyx_regi_props.h"
#include "platform/base/published.h"
#include "platform/base/string_list.h"

namespace ui {
class TComponent;
}

namespace core {

// A criterion that is either one free text or a list of chosen values; new values are lists.
class TTextOrList : public base::TPersistent {
 public:
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  bool GetIsList() const { return isList_; }
  // Switching to list mode empties the text, to text mode clears the list.
  void SetIsList(bool value);
  std::string Text;
  base::TStringList List;

  void Clear();  // the mode stays
  bool HasValue() const;
  // The items in single quotes (inner quotes doubled), joined by ", ", for an SQL IN (...) list.
  std::string GetQuotedList() const;
  bool SameAs(const TTextOrList& other) const;

 protected:
  void AssignTo(base::TPersistent& dest) const override;

 private:
  bool isList_ = true;
};

class TCriteriaObj : public base::TPersistent {
 public:
  TCriteriaObj();
  ~TCriteriaObj() override;
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TSelectBuilder& Builder() { return builder_; }
  bool SimpleTextSearch = false;  // one general search text rather than per-field criteria
  std::string SearchText;
  TDefaultDeltaProps* StoredSets() const { return stored_.get(); }

  virtual std::string GetDescription() const;
  virtual void AddFrom() {}
  virtual void AddWhere() {}
  virtual bool SameTextSearch(const TCriteriaObj& other) const;
  virtual bool SameDetailSearch(const TCriteriaObj& other) const { return true; }
  // The property-set class that stores these criteria; null: they are not stored.
  virtual const base::TClassInfo* GetRegiPropsClass() const;
  virtual void Clear();
  // Whether the list must be read again: the other is of this class or one derived from it, and searches
  // the same way.
  virtual bool SameAs(const TCriteriaObj* other) const;
  virtual bool SameText(const std::string& a, const std::string& b) const;
  virtual bool SameSearchText(const std::string& text) const;

  bool IsMultiLine() const { return builder_.MultiLine; }
  std::string GetFromText();
  std::string GetFromClause();
  std::string GetWhereText();
  std::string GetWhereClause();  // "WHERE " and the conditions, or empty

  // The criteria the current user last stored for the screen are applied.
  void LoadStored(const std::string& formName);
  void LoadStored(const ui::TComponent& form);
  // Writes the user's changes (when SetChanged(true) was called) and drops the stored sets.
  void SaveStored();
  void SetChanged(bool value);

 protected:
  void AssignTo(base::TPersistent& dest) const override;

 private:
  TSelectBuilder builder_;
  std::unique_ptr<TDefaultDeltaProps> stored_;
};

class TRegiPropsTextOrList : public TVyxRegiProps {
 public:
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  void CopyFrom(const base::TPersistent* source) override;
  void CopyToFiltered(base::TPersistent* dest, bool useNameFilter) const override;

  bool IsList = false;
  std::string Text;
  base::TStrings List;
};

class TRegiPropsCriteria : public TVyxRegiProps {
 public:
  TRegiPropsCriteria();
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  void CopyFrom(const base::TPersistent* source) override;
  void CopyToFiltered(base::TPersistent* dest, bool useNameFilter) const override;

  bool SimpleTextSearch = false;
  std::string SearchText;  // held in memory only, never stored
};

}  // namespace core
