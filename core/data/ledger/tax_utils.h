#pragma once
// The tax service: facts about tax codes, the tax codes of masters, and the decisions that give a document
// and each of its lines a tax code, its rate and the origin number of the rule that chose it.
#include <cstdint>
#include <string>

#include "core/data/modules/vyx_query_obj.h"

namespace core {

struct TTaxInfo {
  std::string Code;
  double Rate = 0;  // percent, TAXACT.CODETAXRATE
  bool NonTaxable = true;
  bool ShipTaxed = false;
  int32_t Origin = 0;
};

// What chose a code (the lines' TAXORIGIN_ID).
enum TTaxOrigin : int32_t {
  toNone = 0,
  toDefaultSales = 1,
  toDefaultPurchase = 2,
  toCustomer = 3,
  toDelivery = 4,
  toSupplier = 5,
  toItem = 6,
  toDescriptor = 7,
  toMatrix = 8,
  toDocument = 9,
  toBillingCustomer = 10,
  toNonTaxShipping = 11,
};

// Line kinds of the line decisions: a stock line (the line code an item), a descriptor line (a descriptor
// id), any other line (its reference text; "Shipping" for the shipping line).
enum TTaxLineKind : int { tlkStock = 0, tlkDescriptor = 1, tlkOther = 2 };

class TTaxObj : public TVyxQueryObj {
 public:
  using TVyxQueryObj::TVyxQueryObj;
  std::string ClassName() const override { return "TTaxObj"; }
  static TTaxObj& Instance();

  // ---- Tax code facts
  // Loose compares the trimmed, upper-cased code.
  static bool TaxCodeExists(const std::string& code, bool loose);
  static double GetTaxCodeRate(const std::string& code);  // the sum of the lines' TAXRATE, percent
  static double GetTaxCodeRateFraction(const std::string& code);
  static bool IsShippingTaxable(const std::string& code);
  // A code TAXACT lacks (or a blank one) gives a non-taxable code with rate 0; Origin 0.
  static void GetTaxCodeInfo(const std::string& code, TTaxInfo& info);
  // Read once and kept for the run.
  static std::string OriginToStr(int32_t origin);

  // ---- Master data (blank when the row is missing or the column null)
  static std::string GetCustTaxCode(const std::string& customer);
  static std::string GetCustDelTaxCode(const std::string& customer, const std::string& delName);
  static std::string GetBillingCustTaxCode(const std::string& customer);
  static std::string GetSuppTaxCode(const std::string& supplier);
  static std::string GetItemTaxCode(const std::string& item);
  static std::string GetDescriptorTaxCode(const std::string& descriptorId);
  static std::string GetJobTaxCode(const std::string& jobNo);
  // The group counts only when the record's TAXMATRIX is 'T'.
  static std::string GetCustTaxGroup(const std::string& customer);
  static std::string GetSuppTaxGroup(const std::string& supplier);
  static std::string GetItemTaxGroup(const std::string& item);
  static std::string GetDescriptorTaxGroup(const std::string& descriptorId);
  static std::string GetMatrixTaxCode(const std::string& companyGroup, const std::string& itemGroup);
  static std::string GetCustMatrixTaxCode(const std::string& customer, const std::string& lineCode, int kind);
  static std::string GetSuppMatrixTaxCode(const std::string& supplier, const std::string& lineCode, int kind);

  // ---- Decisions
  static void GetCustomerTaxInfo(const std::string& customer, const std::string& delName, TTaxInfo& info);
  static void GetSupplierTaxInfo(const std::string& supplier, TTaxInfo& info);
  static void GetSalesLineTaxInfo(const std::string& customer, const std::string& docCode, TTaxInfo& info, int kind,
                                  const std::string& lineCode);
  static void GetPurchaseLineTaxInfo(const std::string& supplier, const std::string& docCode, TTaxInfo& info,
                                     int kind, const std::string& lineCode);
  // The same with the document code's facts already read (GetTaxCodeInfo), for the lines of one document.
  static void GetPurchaseLineTaxInfo(const std::string& supplier, const TTaxInfo& docInfo, TTaxInfo& info, int kind,
                                     const std::string& lineCode);

  // ---- Maintenance (the database keeps each line's net rate and the code's CODETAXRATE)
  static bool InsTaxCode(const std::string& code, const std::string& description, bool active, bool shipTaxed,
                         bool nonTaxable);
  static void UpdTaxCode(const std::string& code, const std::string& description, bool active, bool shipTaxed,
                         bool nonTaxable);
  static void ClearTaxDetlRates(const std::string& code);
  static int32_t GetNextLinOrder(const std::string& code);
  static bool InsTaxDetail(const std::string& code, const std::string& authority, int32_t lineOrder, double rate,
                           bool taxOnTax, double uid);
  static void UpdTaxDetail(const std::string& authority, bool taxOnTax, double enteredRate, double uid);
  static void DeleteTaxCodeDetail(const std::string& code, int32_t lineOrder);
  // A code that any document, master, the matrix or a default setting still names is kept, after an error box
  // naming the first place found; otherwise its lines and the code go. True when deleted.
  static bool DeleteTaxCode(const std::string& code);
  static bool TaxAuthUsed(const std::string& authority);
  static bool GetPODByTaxAuth(const std::string& authority);
  static std::string GetDefaultSalesTaxCode();  // as stored in SETUP
  static void RemoveDefaultSalesTaxInCust(const std::string& code);
  static void RemoveDefaultSalesTaxInCustDel(const std::string& code);
};

}  // namespace core
