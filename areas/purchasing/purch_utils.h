#pragma once
// The purchasing query holders: small facts about purchase orders (TPOUtils) and suppliers (TSuppUtils),
// each a named query prepared on first use.
#include <string>

#include "core/data/modules/vyx_query_obj.h"

namespace core {
class TProgressCallback;
}

namespace purchasing {

struct TSupplierContactInfoRec {
  bool Found = false;
  std::string SUPPNAME;
  double UNIQNO = 0;
  std::string CONTNAME, CPOSITION, DESCRIPT, EMAIL, FAX, MOBILE, PHONE;
};

class TPOUtils : public core::TVyxQueryObj {
 public:
  using TVyxQueryObj::TVyxQueryObj;
  std::string ClassName() const override { return "TPOUtils"; }
  static TPOUtils& Instance();

  static int CountOfActivePOTypes();
  static bool PODetlHasReceipts(double poLine);
  static double GetPODetlByPORec(double receiptRow);  // 0 when none
  static std::string GetPONumByPODetl(double poLine);
  static std::string GetPOLineItemID(double poLine);
  static std::string GetPOLineItemType(double poLine);
  static std::string GetPOLineJobno(double poLine);
  static std::string GetSuppName(const std::string& poNum);
  static std::string GetGoodsRecvdTemplate(const std::string& poType);
};

class TSuppUtils : public core::TVyxQueryObj {
 public:
  using TVyxQueryObj::TVyxQueryObj;
  std::string ClassName() const override { return "TSuppUtils"; }
  static TSuppUtils& Instance();

  static std::string GetSuppCurrency(const std::string& supplier);
  static std::string GetEmail(const std::string& supplier);  // SUPPLIER.EMAIL, trimmed
  // 0 "Active", 1 "Non-Active", 2 any other status, 3 no such supplier.
  static int GetSupplierStatus(const std::string& supplier);
  // The status of the supplier UpperExists finds: the name upper-cased, leading spaces dropped.
  static int GetSupplierStatusUpper(const std::string& supplier);
  static std::string GetPayMethodFromSuppPayType(const std::string& payType);
  static bool Exists(const std::string& supplier);
  static bool UpperExists(const std::string& supplier);
  static bool SupplierHasPOs(const std::string& supplier);
  static int GetTermsDays(const std::string& supplier);  // 0 when none
  static std::string GetTermsEOM(const std::string& supplier);
  static std::string GetTermsDesc(const std::string& supplier);
  static bool SuppTermsAreCreditCard(const std::string& terms);
  static std::string GetBankAcctFromSuppTerms(const std::string& terms);
  static std::string GetPayTypeFromSuppTerms(const std::string& terms);
  static std::string GetPayTypeFirstByMethod(const std::string& method);
  static int GetTermsDaysByTerm(const std::string& terms);
  static std::string GetTermsEOMByTerm(const std::string& terms);
  static std::string GetDefaultTermsDesc();
  static int GetDefaultTermsDays();
  static std::string GetDefaultSuppTermsEOM();
  static std::string GetDefaultSupplierType();
  static bool SupplierHasInvoices(const std::string& supplier);
  static bool ContactExists(const std::string& supplier, const std::string& contact);
  // Leaves the record alone but Found when the supplier has no such contact.
  static void GetSupplierContact(const std::string& supplier, const std::string& contact, TSupplierContactInfoRec& info);
  static void SetDefaultContact(const std::string& supplier, const std::string& contact);
  // Writes the new name into every row that holds the old one, in the caller's transaction on JOBDATA2 (the
  // caller commits after true and rolls back on an exception); false, changing nothing, when the check refuses.
  // The progress steps once per statement.
  static bool Rename(const std::string& oldName, const std::string& newName, bool alsoTradingName,
                     core::TProgressCallback* progress = nullptr);
  // Empty when the rename is allowed, else the reason.
  static void ValidateRename(const std::string& oldName, const std::string& newName, std::string& message);
};

}  // namespace purchasing
