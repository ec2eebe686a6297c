#pragma once
// A purchase-order receipt (or return) as a tree of batches: the receipt, its purchase-order lines, their
// receipt rows and the rows' stock postings. Run in mode 1 it writes the whole receipt in one transaction;
// subcontract lines bought for a job also move the job line and its routing sequence.
#include <memory>
#include <string>

#include "areas/inventory/posting/item_trans_obj.h"
#include "areas/inventory/posting/trxn_batch.h"
#include "platform/base/datetime.h"

namespace core {
class TDMPoUtil;
}

namespace inventory {

class TDmItemInv;
class TPODetlTrxn;
class TPODetlRetTrxn;
class TPORecsTrxn;
class TPOItemTrxn;

class TPORecTrxn : public TTrxnBatch {
 public:
  TPORecTrxn();
  ~TPORecTrxn() override;

  core::TDMPoUtil& PoUtil() { return *poUtil_; }
  double ReceiptNo = 0;
  base::TDateTime ReceiptDate{0.0};
  double CurrencyRate = 1;
  std::string PONum;
  std::string DocRef;
  std::string Note;
  std::string UserName;
  std::string CurCode;

  TPODetlTrxn* AddDetl();
  TPODetlRetTrxn* AddReturnDetl();
  // The prepared reads of the ledger posts, shared by every stock posting of the receipt.
  const std::shared_ptr<TItemTransQueries>& TransQueries() const { return transQueries_; }

 protected:
  void BeforeExecute(bool& abort) override;
  void BeforeChild(TTrxnBatch& child, bool& abort, bool& stopGroup, bool& skipChild) override;

 private:
  std::unique_ptr<core::TDMPoUtil> poUtil_;
  std::shared_ptr<TItemTransQueries> transQueries_;
};

// One purchase-order line.
class TPODetlTrxn : public TTrxnBatch {
 public:
  TPODetlTrxn();

  double ReceivedTotal = 0;
  double Uniqu = 0;  // the PODETL row
  std::string Reference;
  std::string Unit;
  bool IsStock = false;
  double Price = 0;
  bool FinalDelivery = false;
  std::string JobNo;
  double JobDetNo = 0;
  std::string SeqStatus;
  std::string TransRef;

  virtual TPORecsTrxn* AddRecs();
  // Receipt rows and their stock postings from the module's lines; the number added.
  int AddItemInvLines(TDmItemInv& itemInv);
  TPORecTrxn* GetReceipt() const;
  bool IsJobLine() const;

 protected:
  void AddLockKeys(TLockKeys& keys) const override;
  void BeforeExecute(bool& abort) override;
  void AfterChild(TTrxnBatch& child, bool& abort, bool& stopAll) override;
  void AfterExecute(bool& abort) override;
};

class TPODetlRetTrxn : public TPODetlTrxn {
 public:
  double ReturnedFrom = 0;  // the UNIQFORREC of the receipt row returned
  TPORecsTrxn* AddRecs() override;
};

// One receipt row of a line at one location.
class TPORecsTrxn : public TTrxnBatch {
 public:
  TPORecsTrxn();

  double UniqForRec = 0;
  double QtyR = 0;
  std::string Location;

  virtual std::string GetDescription() const;
  virtual TPOItemTrxn* AddItem();
  TPODetlTrxn* GetDetl() const;

 protected:
  void BeforeExecute(bool& abort) override;
  void BeforeGroup(TTrxnBatchList& group, bool& abort, bool& stopAll, bool& skipGroup) override;
  void AfterChild(TTrxnBatch& child, bool& abort, bool& stopAll) override;
  void AfterExecute(bool& abort) override;
  std::string RowLocation() const;
};

class TPORecsRetTrxn : public TPORecsTrxn {
 public:
  double ReturnedFrom = 0;
  std::string GetDescription() const override;
  TPOItemTrxn* AddItem() override;

 protected:
  void AfterExecute(bool& abort) override;
};

// One stock posting of a receipt row.
class TPOItemTrxn : public TTrxnBatch {
 public:
  double Qty = 0;
  double CharQty = 0;
  std::string Location;
  std::string SourceTag;
  TCharStrValRecs Chars;
  double ItemHUno = 0, QtyOH = 0, AvgCost = 0;

  virtual ui::TOwned<TItemTransObj> CreateItemTrans();
  TPORecsTrxn* GetRecs() const;

 protected:
  void AfterExecute(bool& abort) override;
};

// A return takes stock out at the price it came in at; the last cost stays.
class TPOItemRetTrxn : public TPOItemTrxn {
 public:
  ui::TOwned<TItemTransObj> CreateItemTrans() override;
};

}  // namespace inventory
