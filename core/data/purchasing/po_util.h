#pragma once
// The purchase-order support module: the prepared inserts and lookups of new purchase orders in their
// transaction on the second connection, the company and supplier rows of the order's header, supplier price
// formulas, and receipt numbers from PORECEIPT_GEN.
#include <map>
#include <memory>
#include <string>

#include "core/data/modules/vyx_dm.h"
#include "core/data/purchasing/price_formulator.h"

namespace core {

class TIB_Transaction;

struct TPOItemInfo {
  bool Found = false;
  std::string Descript, UOM, TaxGrp, Note, Manufacturer;
  double LastCost = 0, EstCost = 0;
};

struct TPOSuppItemInfo {
  std::string SuppPartNo, SuppUOM;  // as stored; blank when the supplier has no cross reference
  double Multiplier = 0;
  // The manufacturer's cross reference as "REFCODE|CORSNAME"; Null without one.
  base::Variant MakerRef;
};

struct TPOSuppPriceInfo {
  bool Found = false;
  double FixPrice = 0;
  bool UseFormula = false;
  std::string Formula;
};

class TDMPoUtil : public TDMVyx {
 public:
  TDMPoUtil();
  ~TDMPoUtil() override;

  db::TQuery qryNextPOReceiptNo;
  db::TQuery qrySetup;
  db::TQuery qrySupplier;
  std::unique_ptr<db::TQuery> cursInsertPORDER, cursInsertPODETL;

  // Receipt numbers.
  void Prepare();
  void Unprepare();
  double GetNextPOReceiptNo();

  // The statements below run in this transaction (the owner's); a null one means each commits on its own.
  void SetTransaction(TIB_Transaction* transaction);
  TIB_Transaction* Transaction() const { return transaction_; }

  void InitCursors();
  double NextUniqNo();  // ZNUM2 in the module's transaction
  double NextUniqNos(int count);  // the first of count consecutive numbers of the same sequence
  void OpenSetup();
  int OpenSupplier(const std::string& supplier);  // 1 for an active supplier, else 0
  double GetUserNum();

  TPOItemInfo GetItemInfo(const std::string& item);
  // The item's row and the supplier's cross reference to it (the first by its code and unit), in one read;
  // supp is left as it was when the item is not found.
  // With the cross reference of the manufacturer maker (Null: the item's own).
  TPOItemInfo GetItemAndSuppInfo(const std::string& item, const std::string& supplier, const base::Variant& maker,
                                 TPOSuppItemInfo& supp);
  TPOSuppPriceInfo GetSuppPriceInfo(const std::string& supplier, const std::string& item);
  double GetBasePrice(const std::string& item);  // BREAKPRICE.CURPRICE, 0 when none
  double GetLastOrEstCost(const std::string& item);
  double GetDescUnitPrice(const std::string& descriptor);
  double GetDescUnitCost(const std::string& descriptor);

  // Runs a statement in the module's transaction.
  void ExecInTransaction(const std::string& sql, const std::vector<base::Variant>& values);
  // The first column of the first row read in the module's transaction (null when no row).
  base::Variant ReadInTransaction(const std::string& sql, const std::vector<base::Variant>& values);

  // Formula prices: 0 after showing "Error during formula price calculation:" when the formula fails.
  TPriceFormulator& NewFormulator();
  double CalcItemFormulaPrice(const std::string& item, const std::string& formula, double qty);
  double CalcDescFormulaPrice(const std::string& descriptor, const std::string& formula, double qty);
  // The same without the message box: 0 and the message in error when the formula fails.
  double TryCalcItemFormulaPrice(const std::string& item, const std::string& formula, double qty, std::string& error);

 private:
  double CalcFormulaPrice(bool descriptor, const std::string& id, const std::string& formula, double qty);
  double TryCalcFormulaPrice(bool descriptor, const std::string& id, const std::string& formula, double qty,
                             std::string& error);
  db::TQuery& Cursor(std::unique_ptr<db::TQuery>& cursor, const std::string& name, const std::string& sql,
                     const std::string& failure);
  void Bind(db::TCustomQuery& cursor);

  TIB_Transaction* transaction_ = nullptr;
  std::unique_ptr<db::TQuery> cursGetItemInfo_, cursGetItemAndSuppInfo_, cursGetSuppPriceInfo_, cursExec_;
  std::map<std::string, std::unique_ptr<db::TQuery>> reads_;  // by their SQL, prepared once
  std::unique_ptr<TPriceFormulator> formulator_;
  double userNum_ = 0;
};

}  // namespace core
