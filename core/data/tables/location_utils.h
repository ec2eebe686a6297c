#pragma once
// The table edit objects behind the stock-location maintenance: locations, the location groups of each
// location, and the items attached to each group.
#include <string>

#include "core/data/tables/multi_row_values_obj.h"
#include "platform/base/string_list.h"

namespace core {

// The items of one location group: an item joins the group by its LOCCLASS.
class TItemLocGroup : public TSubTableUpdOnlyObj {
 public:
  enum { colItemCode, colDescript, colLocClass };
  static std::string StaticClassName() { return "TItemLocGroup"; }
  static void GetLinkColumns(TLinkColNamePairs& pairs) { pairs.Put("LOCCLASS", "LOCCLASSID"); }
  std::string ClassName() const override { return StaticClassName(); }
  std::string GetTableName() const override { return "ITEM"; }

 protected:
  void DefineColumns() override;
};

// The groups (classes) of one location.
class TLocGroupObj : public TSubTableEditObj {
 public:
  enum { colLocClassId, colDescript, colLocId, colUniId };
  static std::string StaticClassName() { return "TLocGroupObj"; }
  static void GetLinkColumns(TLinkColNamePairs& pairs) { pairs.Put("LOCID", "LOCID"); }
  std::string ClassName() const override { return StaticClassName(); }
  std::string GetTableName() const override { return "LOCATIONCLASS"; }
  // Every row's LOCCLASSID, in row order; the current row and the display stay as they were.
  void GetGroupIds(base::TStringList& list);

 protected:
  void DefineColumns() override;
  void RegisterSubTables() override { RegisterSubTableClass<TItemLocGroup>(); }
  void InitNewRow() override;
  void InsertCurrentRow() override;
};

class TLocationsTableObj : public TTableEditObj {
 public:
  enum { colLocId, colDescript, colLocStatus, colNonIssue, colUniId, colNotes };
  static std::string StaticClassName() { return "TLocationsTableObj"; }
  std::string ClassName() const override { return StaticClassName(); }
  std::string GetTableName() const override { return "LOCATIONS"; }
  // No stock history refers to the current location.
  bool IsDeletable();
  // False when nothing had changed; otherwise saves and returns to the location that was current.
  bool Save() override;

 protected:
  void DefineColumns() override;
  void RegisterSubTables() override { RegisterSubTableClass<TLocGroupObj>(); }
  void InitNewRow() override;
  void InsertCurrentRow() override;
};

}  // namespace core
