/*
 * Answers short questions about purchase orders, suppliers, terms and contacts, and renames a
 * supplier throughout the database. The lookups mostly go through First and FirstText, which run a
 * query held under a key by the TPOUtils or TSuppUtils instance and turn a missing row into null
 * or empty text. The callers turn that into 0, false or a status code. Rename relies on
 * ValidateRename, which in turn uses the existence checks, before it updates the tables one by one
 * and writes a history row.
 */
#include "areas/purchasing/purch_utils.h"

#include <iterator>

#include "core/data/modules/db_utils.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/progress_callback.h"
#include "core/data/mrp/mrp_facts.h"
#include "core/data/purchasing/supp_pay_method.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace purchasing {

namespace {

// The first column of the first row of the holder's named query, with its one parameter :ARG if it has one;
// null when there is no row.
template <class Holder>
base::Variant First(const std::string& key, const std::string& sql, const base::Variant& arg = {}) {
  // The key stands for the SQL text, so a key should belong to one statement within its holder.
  db::TQuery& q = Holder::Instance().PreparedQuery(key, sql);
  // Statements without :ARG, such as those from DefaultTermsSql, have no parameter to bind, and
  // the default arg is ignored.
  if (sql.find(":ARG") != std::string::npos) q.ParamByName("ARG").Value = arg;
  q.Open();
  // The value is taken while the query is still open, and the query is closed again before
  // returning, ready for the next call under the same key.
  base::Variant v = q.Eof() ? base::Variant::Null() : q.Fields(0).Value();
  q.Close();
  return v;
}

// As First, but null, an empty value and a missing row all become empty text, so callers cannot
// tell an unknown key from a blank column.
template <class Holder>
std::string FirstText(const std::string& key, const std::string& sql, const base::Variant& arg = {}) {
  const base::Variant v = First<Holder>(key, sql, arg);
  return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

}  // namespace

// The instance is created on first use and lives until the program ends, and its prepared queries
// are reached through it.
TPOUtils& TPOUtils::Instance() {
  static TPOUtils instance;
  return instance;
}

// Counts every row of POTYPES; no condition on an active flag is applied. COUNT yields a row even
// for an empty table, so the field is read without an Eof test.
int TPOUtils::CountOfActivePOTypes() {
  db::TQuery& q = Instance().PreparedQuery("CountOfActivePOTypes", "SELECT COUNT(*) FROM POTYPES");
  q.Open();
  const int count = q.Fields(0).AsInteger();
  q.Close();
  return count;
}

// One receipt is enough, so the query stops at the first row for the line.
bool TPOUtils::PODetlHasReceipts(double poLine) {
  return !First<TPOUtils>("PODetlHasReceipts", "SELECT FIRST 1 UNIQU_ FROM PORECS WHERE UNIQU_ = :ARG", poLine)
              .IsNullOrEmpty();
}

// Goes from a receipt row, keyed by UNIQFORREC, back to the order line it belongs to. The result
// is 0 when there is no such receipt.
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

std::string TPOUtils::GetGoodsRecvdTemplate(const std::string& poType) {
  return FirstText<TPOUtils>("GetBankDepositSlipLayout",
                             "SELECT POTYPES_GOODS_RECVD_TEMPLATE FROM POTYPES WHERE POTYPE = :ARG", poType);
}

TSuppUtils& TSuppUtils::Instance() {
  static TSuppUtils instance;
  return instance;
}

std::string TSuppUtils::GetEmail(const std::string& supplier) {
  return base::Trim(FirstText<TSuppUtils>("GetEmail", "SELECT EMAIL FROM SUPPLIER WHERE SUPPNAME = :ARG", supplier));
}

std::string TSuppUtils::GetSuppCurrency(const std::string& supplier) {
  return base::Trim(
      FirstText<TSuppUtils>("GetSuppCurrency", "SELECT FCURRENCY FROM SUPPLIER WHERE SUPPNAME = :ARG", supplier));
}

namespace {
// Gives 0 for "Active", 1 for "Non-Active", 2 for other text including blank, and 3 for null. It
// tests IsNull and not IsNullOrEmpty, because a blank status and a missing supplier must stay
// apart.
int StatusCode(const base::Variant& v) {
  if (v.IsNull()) return 3;
  const std::string status = v.AsString();
  return status == "Active" ? 0 : status == "Non-Active" ? 1 : 2;
}
}  // namespace

// COALESCE turns a null SUPPSTATUS into blank text, so null can only mean that no supplier row was
// found. An existing supplier without a status gives 2, an unknown one 3.
int TSuppUtils::GetSupplierStatus(const std::string& supplier) {
  return StatusCode(First<TSuppUtils>(
      "GetSupplierStatus", "SELECT COALESCE(SUPPSTATUS, '') FROM SUPPLIER WHERE SUPPNAME = :ARG", supplier));
}

// Finds the supplier regardless of case: "  Acme" is looked up as "ACME" in SUPPNAME_UPPER. FIRST
// 1 settles the case of several names that differ only in case.
int TSuppUtils::GetSupplierStatusUpper(const std::string& supplier) {
  return StatusCode(First<TSuppUtils>("GetSupplierStatusUpper",
                                      "SELECT FIRST 1 COALESCE(SUPPSTATUS, '') FROM SUPPLIER WHERE SUPPNAME_UPPER = :ARG",
                                      base::UpperCase(base::TrimLeft(supplier))));
}

std::string TSuppUtils::GetPayMethodFromSuppPayType(const std::string& payType) {
  return core::GetPayMethodFromSuppPayType(payType);
}

bool TSuppUtils::Exists(const std::string& supplier) {
  return !First<TSuppUtils>("Exists", "SELECT SUPPNAME FROM SUPPLIER WHERE SUPPNAME = :ARG", supplier).IsNullOrEmpty();
}

// Applies the same folding as GetSupplierStatusUpper, so it also finds a name that Exists misses
// because of its case.
bool TSuppUtils::UpperExists(const std::string& supplier) {
  return !First<TSuppUtils>("UpperExists", "SELECT FIRST 1 SUPPNAME FROM SUPPLIER WHERE SUPPNAME_UPPER = :ARG",
                            base::UpperCase(base::TrimLeft(supplier)))
              .IsNullOrEmpty();
}

bool TSuppUtils::SupplierHasPOs(const std::string& supplier) {
  return !First<TSuppUtils>("SupplierHasPOs", "SELECT FIRST 1 PONUM FROM PORDER WHERE SUPPNAME = :ARG", supplier)
              .IsNullOrEmpty();
}

// Leaves message empty when the rename may go ahead, else holds the first reason against it. The
// new name is judged first, then the old one.
void TSuppUtils::ValidateRename(const std::string& oldName, const std::string& newName, std::string& message) {
  const std::string name = base::Trim(newName);
  message.clear();
  if (name.empty()) message = "New Supplier required";
  else if (Exists(name)) message = "A Supplier already exists with that name";
  else if (UpperExists(name)) message = "A Supplier already exists with that name (but the case is slightly different)";
  else if (oldName.empty()) message = "Old Supplier required";
  else if (!Exists(oldName)) message = "Old Supplier does not exist";
  else if (core::SupplierInActiveMRPLevel(oldName)) message = "Old Supplier is in the active MRP batch";
}

// Reads the days kept on the supplier itself, whereas GetTermsDaysByTerm reads them from the terms
// table. An unknown supplier and blank days both give 0, and a fraction is cut off, so 30.9 gives
// 30.
int TSuppUtils::GetTermsDays(const std::string& supplier) {
  const base::Variant v = First<TSuppUtils>("GetTermsDays", "SELECT DAYS FROM SUPPLIER WHERE SUPPNAME = :ARG", supplier);
  return v.IsNullOrEmpty() ? 0 : static_cast<int>(v.AsFloat());
}

std::string TSuppUtils::GetTermsEOM(const std::string& supplier) {
  return FirstText<TSuppUtils>("GetTermsEOM", "SELECT EOM FROM SUPPLIER WHERE SUPPNAME = :ARG", supplier);
}

std::string TSuppUtils::GetTermsDesc(const std::string& supplier) {
  return FirstText<TSuppUtils>("GetTermsDesc", "SELECT TERMSDESC FROM SUPPLIER WHERE SUPPNAME = :ARG", supplier);
}

// Only the text "T" counts as true; unknown terms give empty text and therefore false.
bool TSuppUtils::SuppTermsAreCreditCard(const std::string& terms) {
  return FirstText<TSuppUtils>("SuppTermsAreCreditCard", "SELECT STERMS_CCARD FROM SUPPTERMS WHERE DESCRIPT = :ARG",
                               terms) == "T";
}

std::string TSuppUtils::GetBankAcctFromSuppTerms(const std::string& terms) {
  return FirstText<TSuppUtils>("GetBankAcctFromSuppTerms",
                               "SELECT STERMS_BANKCODE FROM SUPPTERMS WHERE DESCRIPT = :ARG", terms);
}

std::string TSuppUtils::GetPayTypeFromSuppTerms(const std::string& terms) {
  return FirstText<TSuppUtils>("GetPayTypeFromSuppTerms", "SELECT STERMS_PTYPE FROM SUPPTERMS WHERE DESCRIPT = :ARG",
                               terms);
}

// The query has no ORDER BY, so when several pay types share the method, which one comes back is
// up to the database.
std::string TSuppUtils::GetPayTypeFirstByMethod(const std::string& method) {
  return FirstText<TSuppUtils>("GetPayTypeFirstByMethod", "SELECT FIRST 1 PTYPE FROM PAYTYPES WHERE METHOD = :ARG",
                               method);
}

int TSuppUtils::GetTermsDaysByTerm(const std::string& terms) {
  const base::Variant v =
      First<TSuppUtils>("GetTermsDaysByTerm", "SELECT TERMDAYS FROM SUPPTERMS WHERE DESCRIPT = :ARG", terms);
  return v.IsNullOrEmpty() ? 0 : static_cast<int>(v.AsFloat());
}

std::string TSuppUtils::GetTermsEOMByTerm(const std::string& terms) {
  return FirstText<TSuppUtils>("GetTermsEOMByTerm", "SELECT EOM FROM SUPPTERMS WHERE DESCRIPT = :ARG", terms);
}

namespace {

// A column of the SUPPTERMS row named by SETUP.DEFSUPPTERMS.
std::string DefaultTermsSql(const char* column) {
  // The column is joined into the SQL, so it must be a fixed name from the code, as in the callers
  // below. When DEFSUPPTERMS is blank or matches no terms, the join has no row and the callers
  // return empty text or 0.
  return std::string("SELECT T.") + column + " FROM SUPPTERMS T JOIN SETUP S ON S.DEFSUPPTERMS = T.DESCRIPT";
}

}  // namespace

std::string TSuppUtils::GetDefaultTermsDesc() {
  return FirstText<TSuppUtils>("GetDefaultTermsDesc", DefaultTermsSql("DESCRIPT"));
}

int TSuppUtils::GetDefaultTermsDays() {
  const base::Variant v = First<TSuppUtils>("GetDefaultTermsDays", DefaultTermsSql("TERMDAYS"));
  return v.IsNullOrEmpty() ? 0 : static_cast<int>(v.AsFloat());
}

std::string TSuppUtils::GetDefaultSuppTermsEOM() {
  return FirstText<TSuppUtils>("GetDefaultSuppTermsEOM", DefaultTermsSql("EOM"));
}

std::string TSuppUtils::GetDefaultSupplierType() {
  return FirstText<TSuppUtils>("GetDefaultSupplierType",
                               "SELECT FIRST 1 DEFSUPPTP FROM SETUP");
}

bool TSuppUtils::SupplierHasInvoices(const std::string& supplier) {
  return !First<TSuppUtils>("SupplierHasInvoices",
                            "SELECT FIRST 1 EXPENSENO FROM EXPENSEHEAD WHERE SUPPLIER = :ARG", supplier)
              .IsNullOrEmpty();
}

namespace {

// Returns the query bound but not opened; the caller opens it, reads it and closes it. The columns
// become part of the SQL text, while supplier and contact are bound as parameters.
db::TQuery& ContactQuery(const std::string& key, const std::string& columns, const std::string& supplier,
                         const std::string& contact) {
  db::TQuery& q = TSuppUtils::Instance().PreparedQuery(
      key, "SELECT " + columns + " FROM SCONTACTS WHERE SUPPNAME = :SUPPNAME AND CONTNAME = :CONTNAME");
  q.ParamByName("SUPPNAME").SetAsString(supplier);
  q.ParamByName("CONTNAME").SetAsString(contact);
  return q;
}

}  // namespace

bool TSuppUtils::ContactExists(const std::string& supplier, const std::string& contact) {
  db::TQuery& q = ContactQuery("ContactExists", "FIRST 1 UNIQNO", supplier, contact);
  q.Open();
  const bool found = !q.Eof();
  q.Close();
  return found;
}

// When there is no such contact, only Found is written and the other fields keep what the caller
// had in them, so Found must be tested first.
void TSuppUtils::GetSupplierContact(const std::string& supplier, const std::string& contact,
                                    TSupplierContactInfoRec& info) {
  db::TQuery& q = ContactQuery("GetSupplierContact",
                               "FIRST 1 SUPPNAME, UNIQNO, CONTNAME, CPOSITION, DESCRIPT, EMAIL, FAX, MOBILE, PHONE",
                               supplier, contact);
  q.Open();
  info.Found = !q.Eof();
  if (info.Found) {
    const auto text = [&q](const char* name) { return q.FieldByName(name).AsString(); };
    info.SUPPNAME = text("SUPPNAME");
    info.UNIQNO = q.FieldByName("UNIQNO").AsFloat();
    info.CONTNAME = text("CONTNAME");
    info.CPOSITION = text("CPOSITION");
    info.DESCRIPT = text("DESCRIPT");
    info.EMAIL = text("EMAIL");
    info.FAX = text("FAX");
    info.MOBILE = text("MOBILE");
    info.PHONE = text("PHONE");
  }
  q.Close();
}

// An unknown supplier matches no row, and nothing is changed.
void TSuppUtils::SetDefaultContact(const std::string& supplier, const std::string& contact) {
  db::TQuery& q = Instance().PreparedQuery("SetDefaultContact",
                                           "UPDATE SUPPLIER SET CONTACT = :CONTACT WHERE SUPPNAME = :SUPPNAME");
  q.ParamByName("CONTACT").SetAsString(contact);
  q.ParamByName("SUPPNAME").SetAsString(supplier);
  q.ExecSQL();
}

// Carries the new name into each table listed below, since these tables refer to a supplier by its
// name and not by a number. It returns false without touching any table when ValidateRename
// objects; the reason is not passed on, so a caller that wants to show it must call ValidateRename
// itself.
bool TSuppUtils::Rename(const std::string& oldName, const std::string& newName, bool alsoTradingName,
                        core::TProgressCallback* progress) {
  std::string message;
  ValidateRename(oldName, newName, message);
  if (!message.empty()) return false;
  struct TNameColumn {
    const char* table;
    const char* column;
    const char* condition;  // a fixed further condition, or empty
  };
  // A condition is needed where a column holds different kinds of reference: REFID1 in LEDGERTRANS
  // is a supplier's name only when REFTYPE1 says so, and without the condition an equal text of
  // another kind would be renamed too. A new table that stores the supplier's name needs an entry
  // here.
  static const TNameColumn columns[] = {
      {"SCONTACTS", "SUPPNAME", ""},
      {"EXPENSEHEAD", "SUPPLIER", ""},
      {"EXPENSEPAID", "SUPPLIER", ""},
      {"INVDETL", "SUPPNAME", ""},
      {"ITEM", "SUPPLIER", ""},
      {"JOBDETL", "SUPPNAME", ""},
      {"PORDER", "SUPPNAME", ""},
      {"SUPPDEL", "SUPPNAME", ""},
      {"SUPPINV", "SUPPNAME", ""},
      {"TAXAUTHRT", "SUPPNAME", ""},
      {"SHIPMETHODS", "SUPPNAME", ""},
      {"BOMSTAGES", "SUPPNAME", ""},
      {"STAGE", "SUPPNAME", ""},
      {"WORKCENTER", "SUPPNAME", ""},
      {"BANKTRANSFER", "SUPPNAME", ""},
      {"DESCRIPT", "SUPPLIER", ""},
      {"SUPPITEM", "ASUPP", ""},
      {"SUPPDESC", "ASUPP", ""},
      {"SUPPUDF", "SUPPNAME", ""},
      {"MRPPLAN", "MRPPLAN_SUPPLIER", ""},
      {"BANKACCS", "BACC_SUPPNAME", ""},
      {"MAILFILES_SUPP", "SUPPNAME", ""},
      {"GLFILE", "REFID1",
       " AND SOURCEREF IN ('PurchaseShipping', 'PurchaseVariance', 'PurchasingInvoiceTax', 'PurchasingInvoices', "
       "'PurchasingPaymentTax', 'PurchasingPayments', 'PurchasingReceipts')"},
      {"LEDGERTRANS", "REFID1", " AND REFTYPE1 = 'SUPPLIER'"},
      {"LEDGERTRANS", "REFID3", " AND REFTYPE3 = 'SUPPLIER'"},
      {"XITEMCODES", "CORSNAME", " AND XTYPE = 'Supplier'"},
      // The supplier's documents and activity notes are keyed by its name too; left behind they would be lost.
      {"SUPPDOC", "SUPPID", ""},
      {"JOBNOTES", "REFERENCE", " AND SOURCE = 'Supplier'"},
      {"SUPPLIER", "SUPPNAME", ""},
  };
  // One step a statement: the names, the trading name when asked, the history row.
  if (progress) progress->Start("Changing Supplier Name ...", static_cast<int>(std::size(columns)) + (alsoTradingName ? 2 : 1));
  for (const TNameColumn& c : columns) {
    core::TProgressStep step(progress);
    // Table and column together keep the keys apart: LEDGERTRANS is listed twice and gets
    // RenameLEDGERTRANSREFID1 and RenameLEDGERTRANSREFID3.
    const std::string key = std::string("Rename") + c.table + c.column;
    db::TQuery& q = Instance().PreparedQuery(key, std::string("UPDATE ") + c.table + " SET " + c.column +
                                                      " = :NEWNAME WHERE " + c.column + " = :OLDNAME" + c.condition);
    q.ParamByName("NEWNAME").SetAsString(newName);
    q.ParamByName("OLDNAME").SetAsString(oldName);
    q.ExecSQL();
  }
  if (alsoTradingName) {
    core::TProgressStep step(progress);
    // The row is sought by the new name because the loop above has already renamed it in SUPPLIER;
    // run earlier, this would find nothing.
    db::TQuery& q =
        Instance().PreparedQuery("RenameTradingName", "UPDATE SUPPLIER SET TRADINGNAME = :NEWNAME WHERE SUPPNAME = :NEWNAME");
    q.ParamByName("NEWNAME").SetAsString(newName);
    q.ExecSQL();
  }
  db::TQuery& q = Instance().PreparedQuery(
      "Rename",
      "INSERT INTO SUPPRENAMEHIST (SUPPRENAMEHIST_ID, SUPPRENAMEHIST_OLDSUPPNAME, SUPPRENAMEHIST_NEWSUPPNAME, "
      "SUPPRENAMEHIST_USERNUM, SUPPRENAMEHIST_TIME) VALUES (:ID, :OLDNAME, :NEWNAME, :USERNUM, CURRENT_TIMESTAMP)");
  // Each history row gets a fresh number as its key, and the user number records who made the
  // change.
  q.ParamByName("ID").SetAsFloat(core::TDBUtils::GetNextRefNo());
  q.ParamByName("OLDNAME").SetAsString(oldName);
  q.ParamByName("NEWNAME").SetAsString(newName);
  q.ParamByName("USERNUM").SetAsFloat(core::CurrentUserNum());
  {
    // The inner block ends this step before Finish is called, which completes the count given to
    // Start.
    core::TProgressStep step(progress);
    q.ExecSQL();
  }
  if (progress) progress->Finish("Supplier Name change is complete.");
  return true;
}

}  // namespace purchasing
