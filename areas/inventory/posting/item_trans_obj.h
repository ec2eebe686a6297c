#pragma once
// The stock ledger's one way in: a stock transaction of one item becomes one ITEMH row, and the item's row
// takes the quantity on hand the ledger now sums to, its price from cost, average and last cost. Posts run
// inside the caller's database transaction and never end it.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "areas/items/chars/ser_char_format.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_statement_maker.h"
#include "platform/base/datetime.h"
#include "platform/base/string_list.h"
#include "platform/ui/model/component.h"

namespace db {
class TDatabase;
class TField;
class TQuery;
}  // namespace db

namespace ui {
class TCheckListBox;
}

namespace inventory {

enum TItemHistTransType {
  ihtPick,
  ihtIssue,
  ihtJobRec,
  ihtPORec,
  ihtCount,
  ihtStkAdj,
  ihtTransfer,
  ihtValChg,
  ihtCostChg,
  ihtBegBal,
  ihtAlterChar
};
constexpr int ItemHistTransTypeCount = 11;

// ITEMH.TYPES and the display names, by ordinal.
extern const std::array<const char*, ItemHistTransTypeCount> ItemHistTransTypeCodes;
extern const std::array<const char*, ItemHistTransTypeCount> ItemHistTransTypeNames;
std::string GetItemTransTypeCode(TItemHistTransType type);
// Pick, issue, job and PO receipts belong to a document; the others are the stock screens' own.
bool IsDocumentTransType(TItemHistTransType type);

class EItemTransException : public core::EVyxError {
 public:
  using core::EVyxError::EVyxError;
};

// Sender, the new line, the whole log.
using TOnAddLogEntry =
    std::function<void(ui::TComponent* sender, const std::string& asLogMsg, base::TStringList& aLstLog)>;

// What a posting object and a list of them share: the database they write to, and the log that a
// log-only run fills with the statements in place of running them.
class TDBLogTransObj : public ui::TComponent {
 public:
  TDBLogTransObj(ui::TComponent* owner, db::TDatabase* database);

  db::TDatabase* Database() const { return database_; }
  virtual void SetDatabase(db::TDatabase* database) { database_ = database; }
  virtual base::TStringList& GetLog() { return log_; }

  TOnAddLogEntry OnAddLogEntry;
  bool LogOnly = false;

 protected:
  base::TStringList log_;

 private:
  db::TDatabase* database_ = nullptr;
};

// Fires OnAddValue after every column that enters the maker, whichever typed form added it.
class TStmntMkerAddEvent : public core::TSQLStatementMaker {
 public:
  std::function<void(TStmntMkerAddEvent& maker)> OnAddValue;
  void AddValue(const std::string& column, const std::string& literal) override;
};

// One characteristic value as modules hand it over: the column, the value as an SQL literal, and whether
// the column has an "_LKUP" twin.
struct TCharStrValRec {
  std::string Column, Value;
  bool HasLookup = false;
};
using TCharStrValRecs = std::vector<TCharStrValRec>;

// The characteristic part of one stock transaction: columns of ITEMH with their values, and the lookup
// twins of the columns that have one.
class TItemTransCharsObj : public ui::TComponent {
 public:
  explicit TItemTransCharsObj(ui::TComponent* owner = nullptr);

  // nullptr for an empty array; CharQty stays 0 for the caller to set.
  static ui::TOwned<TItemTransCharsObj> CreateFromValues(const TCharStrValRecs& values);

  void Clear();
  // The value is an SQL literal, as the formatters and FieldToSqlLiteral write them.
  void AddValue(const std::string& column, const std::string& literal, bool hasLookup);
  void AddVariantValue(const std::string& column, const base::Variant& value, bool hasLookup);
  void AddFieldValue(const std::string& column, const db::TField* field, bool hasLookup);

  const std::vector<std::string>& Columns() const { return maker_.ColumnNames(); }
  const std::vector<std::string>& Values() const { return maker_.ColumnValues(); }
  const base::TStringList& LookupColumns() const { return lookupColumns_; }

  double CharQty = 0;

 private:
  void MarkLookup(const std::string& column, bool hasLookup);
  TStmntMkerAddEvent maker_;
  base::TStringList lookupColumns_;
};

class TItemTransQueries;
// A set of the prepared reads of posts, for the transactions of one list to share.
std::shared_ptr<TItemTransQueries> MakeItemTransQueries();

class TItemTransObj : public TDBLogTransObj {
 public:
  TItemTransObj(ui::TComponent* owner, db::TDatabase* database);
  ~TItemTransObj() override;

  const std::string& ItemCd() const { return itemCd_; }
  void SetItemCd(const std::string& value);  // keeps the first 30 characters
  const std::string& ItemLoc() const { return itemLoc_; }
  void SetItemLoc(const std::string& value);  // the first 10
  const std::string& TransRef() const { return transRef_; }
  void SetTransRef(const std::string& value);  // the first 50
  const std::string& JobNo() const { return jobNo_; }
  void SetJobNo(const std::string& value);  // the first 10
  base::TDateTime TransDt{0.0};             // 0: not set
  TItemHistTransType TransType = ihtStkAdj;
  double TransQty = 0;  // into stock positive, out of stock negative
  double TransCost = 0;
  double UniqForRec = 0;  // the document row that caused the movement; 0: none
  bool UpdateItemAvgCost = false;
  bool UpdateItemLastCost = false;
  double CalcedQtyOH() const { return calcedQtyOH_; }
  double CalcedCost() const { return calcedCost_; }

  void Clear();
  void Validate();
  double Post();  // the new ITEMHUNO
  double PostWithChars(TItemTransCharsObj* chars);

  void BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  void ExecSQL(const std::string& text);
  void ExecMaker(const core::TSQLStatementMaker& maker);  // prepared once for every row of its shape
  void AddLogEntry(const std::string& text);

  double GetItemHistQty(const std::string& itemCode);
  double GetItemAvgCost(const std::string& itemCode);
  // The average cost with the item's row locked until the caller's transaction ends, as a post reads it, so
  // a writer of the ledger outside a post reads the ledger only after every other post of the item is in.
  double GetLockedItemAvgCost(const std::string& itemCode);
  // The warning that a transaction left the average cost at its old value instead of a negative one.
  static void ShowNegativeAvgCostWarning(const std::string& itemCode, double oldAvg);
  static double CalcNewAvgCost(bool& warning, double oldAvg, double cost, double oldQty, double qty);
  int GetAutoSerialChars(const std::string& itemCode, items::TCharSerItms& defs);
  void AddSerialCounterUpdate(base::TStringList& statements, const items::TCharSerItms& defs,
                              const std::string& value, const std::string& column);

  static void FillTransTypeCheckList(ui::TCheckListBox& checkList, const std::vector<TItemHistTransType>& types,
                                     bool showCodes, bool checkDocumentTypes, bool checkOtherTypes);
  static void GetCheckedTransTypeCodes(const ui::TCheckListBox& checkList,
                                       const std::vector<TItemHistTransType>& types, base::TStringList& list);
  static void GetTransTypeFilter(const ui::TCheckListBox& checkList, const std::vector<TItemHistTransType>& types,
                                 bool allTypes, bool inList, std::string& filter);

  // The prepared reads are shared by the transactions of one list, so a list of many posts prepares them
  // once.
  void ShareQueries(std::shared_ptr<TItemTransQueries> queries);

 private:
  // With lockItem the item's row stays locked until the caller's transaction ends.
  double ReadAvgCost(const std::string& itemCode, bool lockItem);
  void CheckCharColumns(const TItemTransCharsObj& chars);
  TItemTransQueries& Queries();

  std::string itemCd_, itemLoc_, transRef_, jobNo_;
  double calcedQtyOH_ = 0, calcedCost_ = 0;
  std::shared_ptr<TItemTransQueries> queries_;
};

}  // namespace inventory
