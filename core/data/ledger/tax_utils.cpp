/*
 * Finds the tax code that applies to a customer, supplier or document line, and maintains the
 * codes and their detail lines. A document code comes from the master records with a default from
 * the tax settings; a line then starts from that code and may replace it by a matrix, item,
 * descriptor or shipping code. Each choice is returned as a TTaxInfo with its rate, flags and
 * origin. Statements are kept prepared in the one TTaxObj instance under a key, so a key must stay
 * with one SQL text.
 */
#include "core/data/ledger/tax_utils.h"

#include <cstring>
#include <utility>
#include <vector>

#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/error_box.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/sql/routine_sql.h"
#include "platform/base/strings.h"

namespace core {

namespace {

using TParamList = std::vector<std::pair<const char*, base::Variant>>;

// The query object is shared by all calls with the same key, so params should name every parameter
// of the statement and the result has to be used before the key is asked for again.
db::TQuery& Keyed(const std::string& key, const std::string& sql, const TParamList& params) {
  db::TQuery& q = TTaxObj::Instance().PreparedQuery(key, sql);
  for (const auto& [name, value] : params) q.ParamByName(name).Value = value;
  return q;
}

// The first column of the keyed statement's first row; Null when there is none.
base::Variant First(const std::string& key, const std::string& sql, const TParamList& params) {
  return QueryFirstValue(Keyed(key, sql, params));
}

// Null, a missing row and a text of blanks all come back empty, which lets callers test empty()
// alone to see that no code is set.
std::string FirstTextOf(const std::string& key, const std::string& sql, const TParamList& params) {
  const base::Variant v = First(key, sql, params);
  return v.IsNullOrEmpty() ? std::string() : base::Trim(v.AsString());
}

// A sum over no rows is Null in SQL and reads as 0 here.
double FirstFloat(const std::string& key, const std::string& sql, const TParamList& params) {
  const base::Variant v = First(key, sql, params);
  return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
}

void Exec(const std::string& key, const std::string& sql, const TParamList& params) {
  Keyed(key, sql, params).ExecSQL();
}

std::string Flag(bool value) { return value ? "T" : "F"; }

// The group of a master record, counted only under its TAXMATRIX 'T'.
std::string Group(const std::string& key, const std::string& table, const std::string& keyColumn,
                  const std::string& value) {
  // Table and column are joined into the text and must be program constants; only the key value is
  // bound.
  return FirstTextOf(key, "select TAXGRP from " + table + " where " + keyColumn + " = :KEYVALUE and TAXMATRIX = 'T'",
                   {{"KEYVALUE", value}});
}

// What a code TAXACT lacks reads as: non-taxable at rate 0.
void ResetTaxInfo(const std::string& code, TTaxInfo& info) {
  info.Code = code;
  // The origin is wiped as well, so callers set it after reading the facts, not before.
  info.Origin = toNone;
  info.NonTaxable = true;
  info.Rate = 0;
  info.ShipTaxed = false;
}

// CODETAXRATE, NONTAX and TAXSHIP from the query's fields at first, first + 1 and first + 2.
void ReadTaxFacts(db::TQuery& q, int first, TTaxInfo& info) {
  // In a row that exists, only "T" makes a code non-taxable, whereas a code with no row at all is
  // non-taxable through ResetTaxInfo.
  info.Rate = q.Fields(first).IsNull() ? 0 : q.Fields(first).AsFloat();
  info.NonTaxable = q.Fields(first + 1).AsString() == "T";
  info.ShipTaxed = q.Fields(first + 2).AsString() == "T";
}

// The origin is set last because GetTaxCodeInfo resets it to toNone.
void Choose(const std::string& code, int32_t origin, TTaxInfo& info) {
  TTaxObj::GetTaxCodeInfo(code, info);
  info.Origin = origin;
}

// What a stock or descriptor line's rule reads, in one statement, as it runs for every document line: the
// matrix code of the customer's or supplier's group and the line's group, the line's own code, each with its
// facts as GetTaxCodeInfo reads them, and a descriptor's type.
struct TLineCodes {
  // Empty when the matrix gives no code; matrixInfo means something only when this is filled.
  std::string matrix;
  TTaxInfo matrixInfo;
  std::string own;
  bool ownRead = false;  // ownInfo holds the own code's facts
  TTaxInfo ownInfo;
  // Stays empty for stock lines, whose statement selects null in this place.
  std::string type;
};

// Groups count only under TAXMATRIX 'T' and when not blank (trailing blanks do not count, so a blank group
// equals ''). Nothing is read for other kinds of line.
TLineCodes ReadLineCodes(const char* side, const std::string& name, const std::string& lineCode, int kind) {
  if (kind != tlkStock && kind != tlkDescriptor) return {};
  const bool customer = std::strcmp(side, "CUST") == 0, stock = kind == tlkStock;
  // Builds one of four statements. RDB$DATABASE supplies a single row and all else is left joined
  // to it, so a row comes back even when the line, its groups or the codes are missing; those
  // columns are then Null. T pairs the two groups, A holds the facts of the matrix code and B
  // those of the line's own code.
  const auto text = [](bool ofCustomer, bool ofItem) {
    const std::string company = ofCustomer ? "CUST C where C.CUSTNAME = :NAME" : "SUPPLIER C where C.SUPPNAME = :NAME";
    const std::string line = ofItem ? "ITEM L on L.ITEMCODE = :LINECODE" : "DESCRIPT L on L.ID = :LINECODE";
    // The group pair is unique in TAXTABLE, so the row is one whether or not the matrix has it.
    // Columns of one name each, so that the fields of one line serve the next.
    return "select T.ACTCODE, A.CODETAXRATE, A.NONTAX, A.TAXSHIP, A.TAXACTC, L.TAXCODE OWNCODE, B.CODETAXRATE OWNRATE, "
           "B.NONTAX OWNNONTAX, B.TAXSHIP OWNTAXSHIP, B.TAXACTC OWNTAXACTC, " +
           std::string(ofItem ? "null" : "L.TYPES") + " LINETYPE from RDB$DATABASE left join " +
           line + " left join TAXTABLE T on T.COMPGRP = (select C.TAXGRP from " + company +
           " and C.TAXMATRIX = 'T' and C.TAXGRP <> '') and L.TAXMATRIX = 'T' and L.TAXGRP <> '' and "
           "T.ITEMGRP = L.TAXGRP left join TAXACT A on A.TAXACTC = T.ACTCODE left join TAXACT B on "
           "B.TAXACTC = L.TAXCODE";
  };
  // Made once: the statement is looked up for every line.
  static const std::string keys[2][2] = {{"LineCodesSUPPDesc", "LineCodesSUPPItem"},
                                         {"LineCodesCUSTDesc", "LineCodesCUSTItem"}};
  // Indexed by customer, then stock, in the same order as the keys above. If the two tables got
  // out of step, a key would be tied to the wrong statement.
  static const std::string texts[2][2] = {{text(false, false), text(false, true)}, {text(true, false), text(true, true)}};
  db::TQuery& q = TTaxObj::Instance().PreparedQuery(keys[customer][stock], texts[customer][stock]);
  q.ParamByName("NAME").Value = name;
  q.ParamByName("LINECODE").Value = lineCode;
  TLineCodes codes;
  try {
    q.Open();
    if (!q.Eof()) {
      // The fields are read by position: 0 is the matrix code with its facts in 1 to 3, 5 the own
      // code with its facts in 6 to 8, and 10 the type. Fields 4 and 9 are the joined TAXACT keys,
      // Null when the code has no row there. A change to the select list must be followed here.
      codes.matrix = q.Fields(0).IsNull() ? std::string() : base::Trim(q.Fields(0).AsString());
      if (!codes.matrix.empty()) {
        ResetTaxInfo(codes.matrix, codes.matrixInfo);
        // A matrix code that TAXACT lacks keeps the reset values, non-taxable at rate 0, as it
        // would in GetTaxCodeInfo.
        if (!q.Fields(4).IsNull()) ReadTaxFacts(q, 1, codes.matrixInfo);
        codes.matrixInfo.Origin = toMatrix;
      }
      // "GST  " counts as "GST" and its joined facts are used. With a leading blank the join
      // looked for another text than the trimmed code, so ownRead stays false and LineTaxInfo
      // looks the trimmed code up by itself.
      const std::string raw = q.Fields(5).IsNull() ? std::string() : q.Fields(5).AsString();
      codes.own = base::Trim(raw);
      // The join matched the stored code, which stands for the trimmed one when nothing but blanks follow it.
      if (!codes.own.empty() && raw.compare(0, codes.own.size(), codes.own) == 0 &&
          raw.find_first_not_of(' ', codes.own.size()) == std::string::npos) {
        ResetTaxInfo(codes.own, codes.ownInfo);
        if (!q.Fields(9).IsNull()) ReadTaxFacts(q, 6, codes.ownInfo);
        codes.ownRead = true;
      }
      codes.type = q.Fields(10).IsNull() ? std::string() : base::Trim(q.Fields(10).AsString());
    }
    q.Close();
  } catch (...) {
    // The prepared query serves the next line too, so it must not be left open when reading fails.
    q.Close();
    throw;
  }
  return codes;
}

// The line rule shared by sales and purchase lines; side names the master whose group the matrix pairs.
void LineTaxInfo(const char* side, const std::string& name, const TTaxInfo& docInfo, TTaxInfo& info, int kind,
                 const std::string& lineCode) {
  // Working on a copy keeps the caller's document facts unchanged and allows docInfo and info to
  // be the same object.
  TTaxInfo doc = docInfo;
  doc.Origin = toDocument;
  // The document's code is the answer unless something below replaces it.
  info = doc;
  // Lines of the other kind have no record to look up, so shipping is told by this exact text.
  bool shipping = kind == tlkOther && lineCode == "Shipping";
  if (kind == tlkStock || kind == tlkDescriptor) {
    const TLineCodes codes = ReadLineCodes(side, name, lineCode, kind);
    // Under a non-taxable document code only a non-taxable code may stand in its place.
    const auto stands = [&doc](const TTaxInfo& candidate) { return !doc.NonTaxable || candidate.NonTaxable; };
    TTaxInfo candidate;
    // The matrix code is preferred and the own code is tried when it is absent or may not stand.
    // Example: under a non-taxable document, a taxable matrix code is passed over; a non-taxable
    // item code then replaces the document's, while a taxable one leaves the document's code in
    // force.
    bool stood = !codes.matrix.empty() && stands(codes.matrixInfo);
    if (stood) {
      candidate = codes.matrixInfo;
    } else if (!codes.own.empty()) {
      if (codes.ownRead) candidate = codes.ownInfo;
      else TTaxObj::GetTaxCodeInfo(codes.own, candidate);
      // Set after the facts in either branch, since both sources carry the origin toNone.
      candidate.Origin = kind == tlkStock ? toItem : toDescriptor;
      stood = stands(candidate);
    }
    // A candidate can be filled and still be refused, so stood decides and not whether a code was
    // found.
    if (stood) info = candidate;
    shipping = kind == tlkDescriptor && codes.type == "SHIP";
  }
  // Runs last because it depends on the code finally chosen: if that code taxes shipping it stays,
  // otherwise the shipping code from the settings takes over. With none set, the line keeps what
  // it has.
  if (!info.ShipTaxed && shipping) {
    const std::string shippingCode = GetTaxSettings().NonTaxShippingTaxCode();
    if (!base::Trim(shippingCode).empty()) Choose(shippingCode, toNonTaxShipping, info);
  }
}

}  // namespace

// The single owner of the prepared statements used in this code, made on first use.
TTaxObj& TTaxObj::Instance() {
  static TTaxObj instance;
  return instance;
}

// The loose form ignores case and outer blanks, so "gst " finds "GST"; it guards inserts against
// near duplicates. The other form compares the code as given.
bool TTaxObj::TaxCodeExists(const std::string& code, bool loose) {
  if (loose)
    return !First("TaxCodeExists1", "select TAXACTC from TAXACT where trim(upper(TAXACTC)) = :CODE",
                  {{"CODE", base::UpperCase(base::Trim(code))}})
                .IsNull();
  return !First("TaxCodeExists2", "select TAXACTC from TAXACT where TAXACTC = :CODE", {{"CODE", code}}).IsNull();
}

// Adds up the detail lines as a percentage: lines of 5 and 7 give 12. GetTaxCodeInfo does not use
// this sum but reads the CODETAXRATE stored in TAXACT.
double TTaxObj::GetTaxCodeRate(const std::string& code) {
  return FirstFloat("GetTaxCodeRate", "select sum(TAXRATE) from TAXDETAIL where TAXACTC = :CODE", {{"CODE", code}});
}

double TTaxObj::GetTaxCodeRateFraction(const std::string& code) { return GetTaxCodeRate(code) / 100; }

bool TTaxObj::IsShippingTaxable(const std::string& code) {
  return FirstTextOf("IsShippingTaxable", "select TAXSHIP from TAXACT where TAXACTC = :CODE", {{"CODE", code}}) == "T";
}

void TTaxObj::GetTaxCodeInfo(const std::string& code, TTaxInfo& info) {
  // Filled in before the query so that info holds defined values when the code has no row.
  ResetTaxInfo(code, info);
  db::TQuery& q = Keyed("GetTaxCodeInfo", "select CODETAXRATE, NONTAX, TAXSHIP from TAXACT where TAXACTC = :CODE",
                        {{"CODE", code}});
  try {
    q.Open();
    if (!q.Eof()) ReadTaxFacts(q, 0, info);
    q.Close();
  } catch (...) {
    q.Close();
    throw;
  }
}

std::string TTaxObj::OriginToStr(int32_t origin) {
  db::TQuery* q = nullptr;
  // False means the query is new and still needs its text. It is left open after the first call,
  // so later calls search the rows already read.
  if (!Instance().GetQuery("OriginToStr", q)) {
    q->SQL = "select TAXORIGIN_ID, TAXORIGIN_DESC from TAXORIGIN";
    q->Prepare();
  }
  if (!q->Active()) q->Open();
  if (!q->Locate("TAXORIGIN_ID", base::Variant(origin))) return {};
  return q->FieldByName("TAXORIGIN_DESC").AsString();
}

std::string TTaxObj::GetCustTaxCode(const std::string& customer) {
  return FirstTextOf("GetCustTaxCode", "select TAXCODE from CUST where CUSTNAME = :NAME", {{"NAME", customer}});
}

std::string TTaxObj::GetCustDelTaxCode(const std::string& customer, const std::string& delName) {
  return FirstTextOf("GetCustDelTaxCode", "select TAXCODE from CUSTDEL where CUSTNAME = :NAME and DELNAME = :DELNAME",
                   {{"NAME", customer}, {"DELNAME", delName}});
}

// The inner join gives no row when the customer has no billing customer or names one that does not
// exist, and the result is then empty.
std::string TTaxObj::GetBillingCustTaxCode(const std::string& customer) {
  return FirstTextOf("GetBillingCustTaxCode",
                   "select B.TAXCODE from CUST C join CUST B on B.CUSTNAME = trim(C.BILLINGCUST) "
                   "where C.CUSTNAME = :NAME",
                   {{"NAME", customer}});
}

std::string TTaxObj::GetSuppTaxCode(const std::string& supplier) {
  return FirstTextOf("GetSuppTaxCode", "select TAXCODE from SUPPLIER where SUPPNAME = :NAME", {{"NAME", supplier}});
}

std::string TTaxObj::GetItemTaxCode(const std::string& item) {
  return FirstTextOf("GetItemTaxCode", "select TAXCODE from ITEM where ITEMCODE = :CODE", {{"CODE", item}});
}

std::string TTaxObj::GetDescriptorTaxCode(const std::string& descriptorId) {
  return FirstTextOf("GetDescriptorTaxCode", "select TAXCODE from DESCRIPT where ID = :ID", {{"ID", descriptorId}});
}

std::string TTaxObj::GetJobTaxCode(const std::string& jobNo) {
  return FirstTextOf("GetJobTaxCode", "select TAXACTC from JOBS where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}

// The four group getters share Group, so a master whose TAXMATRIX is not 'T' reads as having no
// group even if TAXGRP is filled.
std::string TTaxObj::GetCustTaxGroup(const std::string& customer) {
  return Group("GetCustTaxGroup", "CUST", "CUSTNAME", customer);
}
std::string TTaxObj::GetSuppTaxGroup(const std::string& supplier) {
  return Group("GetSuppTaxGroup", "SUPPLIER", "SUPPNAME", supplier);
}
std::string TTaxObj::GetItemTaxGroup(const std::string& item) { return Group("GetItemTaxGroup", "ITEM", "ITEMCODE", item); }
std::string TTaxObj::GetDescriptorTaxGroup(const std::string& descriptorId) {
  return Group("GetDescriptorTaxGroup", "DESCRIPT", "ID", descriptorId);
}

// Takes the groups as given and does not look at TAXMATRIX; groups from the getters above have
// already passed that test.
std::string TTaxObj::GetMatrixTaxCode(const std::string& companyGroup, const std::string& itemGroup) {
  return FirstTextOf("GetMatrixTaxCode", "select ACTCODE from TAXTABLE where COMPGRP = :COMPGRP and ITEMGRP = :ITEMGRP",
                   {{"COMPGRP", companyGroup}, {"ITEMGRP", itemGroup}});
}

// Runs the same statement as the line rule, so both agree on the matrix code. Kinds other than
// stock and descriptor give an empty text.
std::string TTaxObj::GetCustMatrixTaxCode(const std::string& customer, const std::string& lineCode, int kind) {
  return ReadLineCodes("CUST", customer, lineCode, kind).matrix;
}

std::string TTaxObj::GetSuppMatrixTaxCode(const std::string& supplier, const std::string& lineCode, int kind) {
  return ReadLineCodes("SUPP", supplier, lineCode, kind).matrix;
}

// Under the billing basis a customer with a billing customer takes that one's code, and if it has
// none goes straight to the default, past the customer's own code. Under any other basis the
// delivery address comes first, then the customer. If nothing is found, the default sales code of
// the settings applies.
void TTaxObj::GetCustomerTaxInfo(const std::string& customer, const std::string& delName, TTaxInfo& info) {
  if (GetTaxSettings().IsTaxBasisBilling()) {
    if (!TCustUtils::GetBillingCust(customer).empty()) {
      const std::string billing = GetBillingCustTaxCode(customer);
      if (!billing.empty()) return Choose(billing, toBillingCustomer, info);
    } else {
      const std::string own = GetCustTaxCode(customer);
      if (!own.empty()) return Choose(own, toCustomer, info);
    }
  } else {
    if (!base::Trim(delName).empty()) {
      const std::string delivery = GetCustDelTaxCode(customer, delName);
      if (!delivery.empty()) return Choose(delivery, toDelivery, info);
    }
    const std::string own = GetCustTaxCode(customer);
    if (!own.empty()) return Choose(own, toCustomer, info);
  }
  Choose(GetTaxSettings().DefaultSalesTaxCode(), toDefaultSales, info);
}

// The supplier's own code goes before the default purchase code.
void TTaxObj::GetSupplierTaxInfo(const std::string& supplier, TTaxInfo& info) {
  const std::string own = GetSuppTaxCode(supplier);
  if (!own.empty()) return Choose(own, toSupplier, info);
  Choose(GetTaxSettings().DefaultPurchaseTaxCode(), toDefaultPurchase, info);
}

void TTaxObj::GetSalesLineTaxInfo(const std::string& customer, const std::string& docCode, TTaxInfo& info, int kind,
                                  const std::string& lineCode) {
  TTaxInfo doc;
  // Reads the facts of the document code on each call; sales lines have no form here that accepts
  // facts already read.
  GetTaxCodeInfo(docCode, doc);
  LineTaxInfo("CUST", customer, doc, info, kind, lineCode);
}

void TTaxObj::GetPurchaseLineTaxInfo(const std::string& supplier, const std::string& docCode, TTaxInfo& info, int kind,
                                     const std::string& lineCode) {
  TTaxInfo doc;
  GetTaxCodeInfo(docCode, doc);
  GetPurchaseLineTaxInfo(supplier, doc, info, kind, lineCode);
}

// For callers that already hold the document's facts, for example when many lines share one
// document, as it saves a lookup per line.
void TTaxObj::GetPurchaseLineTaxInfo(const std::string& supplier, const TTaxInfo& docInfo, TTaxInfo& info, int kind,
                                     const std::string& lineCode) {
  LineTaxInfo("SUPP", supplier, docInfo, info, kind, lineCode);
}

bool TTaxObj::InsTaxCode(const std::string& code, const std::string& description, bool active, bool shipTaxed,
                         bool nonTaxable) {
  // The loose check refuses "gst" while "GST" exists. Nothing is written then, and false tells the
  // caller so.
  if (TaxCodeExists(code, true)) return false;
  Exec("InsTaxCode",
       "insert into TAXACT (TAXACTC, DESCRIPT, CODETAXRATE, NONTAX, TAXSHIP, TAXACT_ACTIVE) "
       "values (:CODE, :DESCRIPT, 0, :NONTAX, :TAXSHIP, :ACTIVE)",
       {{"CODE", base::Trim(code)},
        {"DESCRIPT", base::Trim(description)},
        {"NONTAX", Flag(nonTaxable)},
        {"TAXSHIP", Flag(shipTaxed)},
        {"ACTIVE", Flag(active)}});
  return true;
}

// CODETAXRATE is not touched, and neither is the code itself, which is matched as given and
// without trimming.
void TTaxObj::UpdTaxCode(const std::string& code, const std::string& description, bool active, bool shipTaxed,
                         bool nonTaxable) {
  Exec("UpdTaxCode",
       "update TAXACT set DESCRIPT = :DESCRIPT, NONTAX = :NONTAX, TAXSHIP = :TAXSHIP, TAXACT_ACTIVE = :ACTIVE "
       "where TAXACTC = :CODE",
       {{"CODE", code}, {"DESCRIPT", description}, {"NONTAX", Flag(nonTaxable)}, {"TAXSHIP", Flag(shipTaxed)},
        {"ACTIVE", Flag(active)}});
}

// The lines stay in place with rate 0 and proportion 1, so GetTaxCodeRate gives 0 for the code
// afterwards.
void TTaxObj::ClearTaxDetlRates(const std::string& code) {
  Exec("ClearTaxDetlRates",
       "update TAXDETAIL set TAXRATE = 0, TAXRATER = 0, PROPORTION = 1, TAXONTAX = 'F' where TAXACTC = :CODE",
       {{"CODE", code}});
}

int32_t TTaxObj::GetNextLinOrder(const std::string& code) {
  const base::Variant v =
      First("GetNextLinOrder", "select max(LINORDER) from TAXDETAIL where TAXACTC = :CODE", {{"CODE", code}});
  return v.IsNullOrEmpty() ? 1 : v.AsInteger() + 1;
}

bool TTaxObj::InsTaxDetail(const std::string& code, const std::string& authority, int32_t lineOrder, double rate,
                           bool taxOnTax, double uid) {
  // A detail line needs its code in TAXACT; without it nothing is inserted.
  const bool exists = TaxCodeExists(code, true);
  if (!exists) return false;
  // The one rate goes into both TAXRATE and TAXRATER, and the authority's POD flag is copied into
  // the line.
  Exec("InsTaxDetail",
       "insert into TAXDETAIL (TAXACTC, TAXAUTH, UID, TAXRATE, TAXRATER, PROPORTION, BASCODE, TAXONTAX, LINORDER, "
       "POD) values (:CODE, :AUTH, :UID, :RATE, :RATE, 1, '', :TAXONTAX, :LINORDER, :POD)",
       {{"CODE", base::Trim(code)},
        {"AUTH", base::Trim(authority)},
        {"UID", uid},
        {"RATE", rate},
        {"TAXONTAX", Flag(taxOnTax)},
        {"LINORDER", lineOrder},
        {"POD", Flag(GetPODByTaxAuth(authority))}});
  return exists;
}

// Only TAXRATER takes the entered rate. TAXRATE stays as it was, and with it the sum that
// GetTaxCodeRate returns.
void TTaxObj::UpdTaxDetail(const std::string& authority, bool taxOnTax, double enteredRate, double uid) {
  Exec("UpdTaxDetail", "update TAXDETAIL set TAXAUTH = :AUTH, TAXONTAX = :TAXONTAX, TAXRATER = :RATER where UID = :UID",
       {{"AUTH", authority}, {"TAXONTAX", Flag(taxOnTax)}, {"RATER", enteredRate}, {"UID", uid}});
}

// The remaining lines keep their numbers, so a gap can be left behind.
void TTaxObj::DeleteTaxCodeDetail(const std::string& code, int32_t lineOrder) {
  Exec("DeleteTaxCodeDetail", "delete from TAXDETAIL where TAXACTC = :CODE and LINORDER = :LINORDER",
       {{"CODE", code}, {"LINORDER", lineOrder}});
}

// Deletes a code only when no listed table and no default of the tax settings names it. The first
// use found is shown in an error box and ends the call with false, before anything has been
// deleted.
bool TTaxObj::DeleteTaxCode(const std::string& code) {
  struct TUse {
    const char *Table, *Column, *Place;
  };
  // The order decides which place the message names when a code is used in several. A new table
  // that stores tax codes belongs in this list, or its codes could be deleted while in use.
  static constexpr TUse kUses[] = {
      {"TAXTABLE", "ACTCODE", "Tax Group Matrix"},      {"SUPPLIER", "TAXCODE", "Supplier"},
      {"PORDER", "TAXBAC", "Purchase Order"},           {"PODETL", "TAXACTC", "Purchase Order"},
      {"SUPPINVDEL", "BAC", "Purchase Order"},          {"CUST", "TAXCODE", "Customer"},
      {"CUSTDEL", "TAXCODE", "Customer"},               {"JOBS", "TAXACTC", "Sales Order"},
      {"JOBDETL", "TAXACTC", "Sales Order"},            {"INVDETL", "TAXACTC", "Sales Order Invoice"},
      {"INVDETLTAX", "TAXACTC", "Sales Order Invoice"}, {"EXPENSEHEAD", "TAXACTC", "Supplier Invoice"},
      {"EXPENSEDETL", "TAXACTC", "Supplier Invoice"},   {"SHIPMASTER", "TAXACTC", "Sales Order Shipment"},
      {"ITEM", "TAXCODE", "Item Master"},
  };
  const auto refuse = [&code](const std::string& place) {
    ShowErrorBox("Cannot delete the Tax Code \"" + code + "\".  It is found in " + place + ".");
    return false;
  };
  // Numbers the statements so that each has a key of its own: the 15 checks take 1 to 15 and the
  // two deletes 16 and 17. The deletes are reached only after all checks ran, so their numbers do
  // not vary between calls.
  int key = 0;
  for (const TUse& use : kUses) {
    // Whether a row names the code is all the count has to tell, so the first one found ends it.
    const std::string sql =
        std::string("select count(*) from (select first 1 1 as FOUND from ") + use.Table + " where " + use.Column +
        " = :CODE)";
    if (FirstFloat("DeleteTaxCode" + std::to_string(++key), sql, {{"CODE", code}}) > 0) return refuse(use.Place);
  }
  const TTaxSettingsObj& settings = GetTaxSettings();
  if (code == settings.DefaultPurchaseTaxCode()) return refuse("Purchase Order Default Tax Code");
  if (code == settings.DefaultSalesTaxCode()) return refuse("Sales Order Default Tax Code");
  if (code == settings.NonTaxShippingTaxCode()) return refuse("Non-Tax Shipping Tax Code");
  // Detail lines go before their code, so that at no point do lines exist whose code is gone.
  Exec("DeleteTaxCode" + std::to_string(++key), "delete from TAXDETAIL where TAXACTC = :CODE", {{"CODE", code}});
  Exec("DeleteTaxCode" + std::to_string(++key), "delete from TAXACT where TAXACTC = :CODE", {{"CODE", code}});
  return true;
}

bool TTaxObj::TaxAuthUsed(const std::string& authority) {
  return !First("TaxAuthUsed", "select first 1 UID from TAXDETAIL where TAXAUTH = :AUTH", {{"AUTH", authority}})
              .IsNull();
}

// An authority without a row in TAXAUTHRT counts as false.
bool TTaxObj::GetPODByTaxAuth(const std::string& authority) {
  return FirstTextOf("GetPODByTaxAuth", "select POD from TAXAUTHRT where TAXAUTH = :AUTH", {{"AUTH", authority}}) == "T";
}

// Reads SETUP directly and not through the shared settings object, which lets the settings compare
// an unsaved default with the stored one.
std::string TTaxObj::GetDefaultSalesTaxCode() {
  return FirstTextOf("GetDefaultSalesTaxCode", "select first 1 DEFJTAC from SETUP", {});
}

// With a null code these customers fall through to the default sales code in GetCustomerTaxInfo,
// so they follow later changes of the default.
void TTaxObj::RemoveDefaultSalesTaxInCust(const std::string& code) {
  Exec("RemoveDefaultSalesTaxInCust", "update CUST set TAXCODE = null where TAXCODE = :CODE", {{"CODE", code}});
}

// An address is cleared only if its customer has no code. With customer code "A" and address code
// "B", clearing "B" would make the address take "A" and not the default, so it stays.
// RemoveDefaultSalesTaxInCust must therefore run first.
void TTaxObj::RemoveDefaultSalesTaxInCustDel(const std::string& code) {
  Exec("RemoveDefaultSalesTaxInCustDel",
       "update CUSTDEL D set D.TAXCODE = null where D.TAXCODE = :CODE and exists (select 1 from CUST C where "
       "C.CUSTNAME = D.CUSTNAME and C.TAXCODE is null)",
       {{"CODE", code}});
}

}  // namespace core
