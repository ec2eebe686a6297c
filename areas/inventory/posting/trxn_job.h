#pragma once
// One posting of the job screens (issue, return, receipt or reversal) built as a small tree and written in one
// database transaction: the posting header, one job transaction per job line, and for stock lines the ledger
// movements of the line with their characteristic values.
#include <string>
#include <vector>

#include "areas/inventory/posting/item_trans_obj.h"
#include "core/data/sql/sql_statement_maker.h"
#include "platform/base/datetime.h"
#include "platform/ui/model/component.h"

namespace db {
class TDatabase;
}

namespace inventory {

class TDmItemInv;
class TTrxJob;
class TTrxJobLnTran;
class TItemHTran;

// The children of a node in the order added; the owner frees them.
using TSubList = std::vector<ui::TComponent*>;

class TJbIssTrx : public ui::TComponent {
 public:
  using ui::TComponent::TComponent;
  const TSubList& SubList() const { return subList_; }
  virtual void Post() = 0;

 protected:
  TSubList subList_;
};

// One characteristic value of a movement: the ITEMH column, the value as an SQL literal, and whether the
// column has an "_LKUP" twin.
class TItemChar : public ui::TComponent {
 public:
  using ui::TComponent::TComponent;
  std::string Column, Value;
  bool HasLookup = false;
};

// One stock movement of a job line at one location.
class TItemHTran : public TJbIssTrx {
 public:
  explicit TItemHTran(TTrxJobLnTran* parent);
  TTrxJobLnTran* Parent() const { return parent_; }

  double Qty = 0;  // as in the ledger: negative out of stock
  double Cost = 0;
  double CharQty = 0;
  std::string Location;
  TItemHistTransType TransType = ihtIssue;
  std::string Reference;
  // What the post gave.
  double ItemHUno = 0, QtyOH = 0, AvgCost = 0;

  TItemChar* AddItemChar();
  void Post() override;

 protected:
  TTrxJobLnTran* parent_;
};

// Also links the ledger row of the reversed transaction to it when that row had no document link.
class TItemHTranReturn : public TItemHTran {
 public:
  using TItemHTran::TItemHTran;
  void Post() override;
};

// One job line moved: one DETLENTR row and the line's totals. Mode 0 issue, 1 receipt, 2 return.
class TTrxJobLnTran : public TJbIssTrx {
 public:
  TTrxJobLnTran(TTrxJob* owner, uint8_t mode);
  TTrxJob* Parent() const { return parent_; }

  base::TDateTime Date{0.0};
  uint8_t Mode = 0;
  double JobDetNo = 0;
  std::string RefId;
  bool IsStock = false;
  std::string Unit;
  bool FinalReceipt = false;
  double UNumber = 0;  // the DETLENTR row, also the UNIQFORREC of the line's ledger rows
  std::string Location;
  double Qty = 0;
  double Cost = 0;
  std::string Description;

  virtual TItemHTran* AddItemLine();
  void Post() override;

  static void InitJobDetlTotalsUpdate(core::TSQLUpdateMaker& maker, double jobDetNo);
  static void InitDetlEntrInsert(core::TSQLInsertMaker& maker, const std::string& jobNo, double uNumber,
                                 double jobDetNo, const std::string& unit, const std::string& description, double qty,
                                 double cost, const std::string& location);

 protected:
  virtual void InsertDetlEntr();
  void ExecSQL(const std::string& text);
  TTrxJob* parent_;
};

class TTrxJobLnTranReturn : public TTrxJobLnTran {
 public:
  using TTrxJobLnTran::TTrxJobLnTran;
  double ReturnedFrom = 0;    // the DETLENTR row reversed
  double SourceLedgerRow = 0;  // its ITEMH row; 0 when not known

  TItemHTran* AddItemLine() override;

 protected:
  void InsertDetlEntr() override;
};

class TTrxJob : public TJbIssTrx {
 public:
  TTrxJob(ui::TComponent* owner, const std::string& jobNo, db::TDatabase* database, const std::string& userName);

  base::TDateTime PostDate{0.0};
  std::string JobNo;
  db::TDatabase* Database;
  std::string UserName;
  double IssueNo = 0;
  // When set, the job's status as it stands at the save must meet this condition (SQL over JOBS J), read with
  // the job's row locked to the end of the posting; otherwise core::EJobStatusRefused with StatusRefusal is
  // raised and nothing is written.
  std::string StatusCondition, StatusRefusal;

  TTrxJobLnTran* AddLine(uint8_t mode);
  TTrxJobLnTranReturn* AddReturnLine(uint8_t mode);
  // The whole posting in one transaction (one already open is committed or rolled back here too).
  void Post() override;
};

// A ledger value where the document row has a ledger row, else the document's own.
std::string CaseWhenNoItemHistory(const std::string& docValue, const std::string& ledgerValue,
                                  const std::string& name, const std::string& alias);

// One movement per line of the module with a quantity; the number added.
int AddItemInvLinesToJobTrxn(TDmItemInv& itemInv, TTrxJobLnTran& line, TItemHistTransType transType,
                             const std::string& reference);

}  // namespace inventory
