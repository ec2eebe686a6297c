#include "areas/purchasing/purch_utils.h"

#include "core/data/purchasing/supp_pay_method.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace purchasing {

namespace {

// The first column of the first row of the holder's named query, with the one parameter :ARG; null when none.
template <class Holder>
base::Variant First(const std::string& key, const std::string& sql, const base::Variant& arg) {
  db::TQuery& q = Holder::Instance().PreparedQuery(key, sql);
  q.ParamByName("ARG").Value = arg;
  q.Open();
  base::Variant v = q.Eof() ? base::Variant::Null() : q.Fields(0).Value();
  q.Close();
  return v;
}

template <class Holder>
std::string FirstText(const std::string& key, const std::string& sql, const base::Variant& arg) {
  const base::Variant v = First<Holder>(key, sql, arg);
  return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

}  // namespace

TPOUtils& TPOUtils::Instance() {
  static TPOUtils instance;
  return instance;
}

int TPOUtils::CountOfActivePOTypes() {
  db::TQuery& q = Instance().PreparedQuery("CountOfActivePOTypes", "SELECT COUNT(*) FROM POTYPES");
  q.Open();
  const int count = q.Fields(0).AsInteger();
  q.Close();
  return count;
}

bool TPOUtils::PODetlHasReceipts(double poLine) {
  return !First<TPOUtils>("PODetlHasReceipts", "SELECT FIRST 1 UNIQU_ FROM PORECS WHERE UNIQU_ = :ARG", poLine)
              .IsNullOrEmpty();
}

double TPOUtils::GetPODetlByPORec(double receiptRow) {
  const base::Variant v =
      First<TPOUtils>("PODetlByPORec", "SELECT FIRST 1 UNIQU_ FROM PORECS WHERE UNIQFORREC = :ARG", receiptRow);
  return v.IsNullOrEmpty() ? 0 : v.AsFloat();
}

std::string TPOUtils::GetPONumByPODetl(double poLine) {
  return FirstText<TPOUtils>("PONumByPODetl", "SELECT PONUM FROM PODETL WHERE UNIQU_ = :ARG", poLine);
}

std::string TPOUtils::GetPOLineItemID(double poLine) {
  return FirstText<TPOUtils>("POLineItemID", "SELECT REFERENCE FROM PODETL WHERE UNIQU_ = :ARG", poLine);
}

std::string TPOUtils::GetPOLineItemType(double poLine) {
  return FirstText<TPOUtils>("POLineItemType", "SELECT TYPES FROM PODETL WHERE UNIQU_ = :ARG", poLine);
}

std::string TPOUtils::GetPOLineJobno(double poLine) {
  return FirstText<TPOUtils>("POLineJobno", "SELECT JOBNO FROM PODETL WHERE UNIQU_ = :ARG", poLine);
}

std::string TPOUtils::GetSuppName(const std::string& poNum) {
  return FirstText<TPOUtils>("SuppName", "SELECT SUPPNAME FROM PORDER WHERE PONUM = :ARG", poNum);
}

TSuppUtils& TSuppUtils::Instance() {
  static TSuppUtils instance;
  return instance;
}

std::string TSuppUtils::GetSuppCurrency(const std::string& supplier) {
  return base::Trim(
      FirstText<TSuppUtils>("GetSuppCurrency", "SELECT FCURRENCY FROM SUPPLIER WHERE SUPPNAME = :ARG", supplier));
}

int TSuppUtils::GetSupplierStatus(const std::string& supplier) {
  const base::Variant v = First<TSuppUtils>(
      "GetSupplierStatus", "SELECT COALESCE(SUPPSTATUS, '') FROM SUPPLIER WHERE SUPPNAME = :ARG", supplier);
  if (v.IsNull()) return 3;
  const std::string status = v.AsString();
  return status == "Active" ? 0 : status == "Non-Active" ? 1 : 2;
}

std::string TSuppUtils::GetPayMethodFromSuppPayType(const std::string& payType) {
  return core::GetPayMethodFromSuppPayType(payType);
}

bool TSuppUtils::Exists(const std::string& supplier) {
  return !First<TSuppUtils>("Exists", "SELECT SUPPNAME FROM SUPPLIER WHERE SUPPNAME = :ARG", supplier).IsNullOrEmpty();
}

bool TSuppUtils::UpperExists(const std::string& supplier) {
  return !First<TSuppUtils>("UpperExists", "SELECT FIRST 1 SUPPNAME FROM SUPPLIER WHERE SUPPNAME_UPPER = :ARG",
                            base::UpperCase(base::TrimLeft(supplier)))
              .IsNullOrEmpty();
}

bool TSuppUtils::SupplierHasPOs(const std::string& supplier) {
  return !First<TSuppUtils>("SupplierHasPOs", "SELECT FIRST 1 PONUM FROM PORDER WHERE SUPPNAME = :ARG", supplier)
              .IsNullOrEmpty();
}

void TSuppUtils::ValidateRename(const std::string& oldName, const std::string& newName, std::string& message) {
  const std::string name = base::Trim(newName);
  message.clear();
  if (name.empty()) message = "New Supplier required";
  else if (Exists(name)) message = "A Supplier already exists with that name";
  else if (UpperExists(name)) message = "A Supplier already exists with that name (but the case is slightly different)";
  else if (oldName.empty()) message = "Old Supplier required";
  else if (!Exists(oldName)) message = "Old Supplier does not exist";
}

}  // namespace purchasing
