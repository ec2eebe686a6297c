/*
 * Answers single-value questions about descriptors, their types and their sales kit links, with
 * one keyed statement per query. Control runs from a public method through Read or Found to
 * ReadFirst, which takes the prepared query for the key from the single instance, binds one text
 * parameter, reads the first row and closes the query. Text and Float then turn a null or empty
 * value into an empty string or 0, so a missing row and an unfilled column look alike to callers
 * of those getters. Exists tells the two apart.
 */
#include "areas/items/descriptors/desc_utils.h"

#include "platform/base/strings.h"

namespace items {

namespace {

// The first column of the first row of the keyed statement with one text
// parameter; false without a row.
bool ReadFirst(const std::string &key, const std::string &sql,
               const std::string &param, const std::string &value,
               base::Variant &result) {
  // The query belongs to the instance and is reached by reference, so it must be closed on both
  // ways out; otherwise the next call with this key would set its parameter on a query that is
  // still open.
  db::TQuery &q = TDescUtils::Instance().PreparedQuery(key, sql);
  try {
    q.ParamByName(param).SetAsString(value);
    q.Open();
    const bool found = !q.Eof();
    // Without a row, result keeps what the caller put in it, which for Read is an empty Variant.
    if (found)
      result = q.Fields(0).Value();
    q.Close();
    return found;
  } catch (...) {
    q.Close();
    throw;
  }
}

base::Variant Read(const std::string &key, const std::string &sql,
                   const std::string &param, const std::string &value,
                   bool *found = nullptr) {
  base::Variant result;
  const bool any = ReadFirst(key, sql, param, value, result);
  if (found)
    *found = any;
  return result;
}

std::string Text(const base::Variant &v) {
  return v.IsNullOrEmpty() ? std::string() : v.AsString();
}
double Float(const base::Variant &v) {
  return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
}

bool Found(const std::string &key, const std::string &sql,
           const std::string &param, const std::string &value) {
  bool found = false;
  Read(key, sql, param, value, &found);
  return found;
}

} // namespace

TDescUtils &TDescUtils::Instance() {
  static TDescUtils instance;
  return instance;
}

double TDescUtils::GetUnitPrice(const std::string &id) {
  return Float(Read("GetUnitPrice",
                    "select UNITPRCE from DESCRIPT\nwhere ID = :ID", "ID", id));
}
double TDescUtils::GetUnitCost(const std::string &id) {
  return Float(Read("GetUnitCost",
                    "select UNITCOST from DESCRIPT\nwhere ID = :ID", "ID", id));
}
std::string TDescUtils::GetDescription(const std::string &id) {
  return Text(Read("GetDescription",
                   "SELECT DESCRIPT from DESCRIPT \nWHERE ID = :ID", "ID", id));
}
std::string TDescUtils::GetType(const std::string &id) {
  return Text(
      Read("GetType", "SELECT TYPES from DESCRIPT \nWHERE ID = :ID", "ID", id));
}
std::string TDescUtils::GetSupplier(const std::string &id) {
  return Text(Read("GetSupplier",
                   "SELECT SUPPLIER from DESCRIPT \nWHERE ID = :ID", "ID", id));
}
std::string TDescUtils::GetUOM(const std::string &id) {
  return Text(
      Read("GetUOM", "SELECT UNIT from DESCRIPT \nWHERE ID = :ID", "ID", id));
}
std::string TDescUtils::GetKitSPrice(const std::string &id) {
  // Null, empty, a missing row and any text but an exact "T" give "F"; a stored "t" is "F" too.
  return Text(Read("GetKitSPrice",
                   "SELECT KITSPRICE from DESCRIPT \nWHERE ID = :ID", "ID",
                   id)) == "T"
             ? "T"
             : "F";
}
std::string TDescUtils::GetTypeDescription(const std::string &descType) {
  // This code is answered without a query; an unknown code further down gives an empty string.
  if (descType == "MFGOH")
    return "Mfg Overhead";
  return Text(Read("GetTypeDescription",
                   "SELECT DESCRPT from DESCTYPE \nWHERE DESCTYPE = :DESCTYPE",
                   "DESCTYPE", descType));
}
bool TDescUtils::Exists(const std::string &id) {
  return Found("Exists", "Select ID from DESCRIPT where ID = :DESCCODE",
               "DESCCODE", id);
}
bool TDescUtils::UpperExists(const std::string &id) {
  // Both sides are compared in upper case, so "ab-1" finds a stored "AB-1".
  return Found("UpperExists",
               "Select ID from DESCRIPT where UPPER(ID) = :DESCCODE",
               "DESCCODE", base::UpperCase(id));
}
bool TDescUtils::IsActive(const std::string &id) {
  const base::Variant status = Read(
      "IsActive", "Select DESCRIPT_STATUS from DESCRIPT where ID = :DESCCODE",
      "DESCCODE", id);
  // Status 0 means active. A missing row or a null status counts as not active, hence the test
  // before AsInteger.
  return !status.IsNullOrEmpty() && status.AsInteger() == 0;
}
bool TDescUtils::IsSalesKitComponent(const std::string &id) {
  // An XREFCODES row carries the component in REFCODE and the kit's parent in LINKCODE; this looks
  // on the component side, IsSalesKitParent on the other.
  return Found(
      "IsSalesKitComponent",
      "Select first 1 REFCODE from XREFCODES where REFCODE = :DESCCODE",
      "DESCCODE", id);
}
bool TDescUtils::IsSalesKitParent(const std::string &id) {
  return Found(
      "IsSalesKitParent",
      "Select first 1 LINKCODE from XREFCODES where LINKCODE = :DESCCODE",
      "DESCCODE", id);
}
std::string TDescUtils::GetDescIDFromRespons(const std::string &responsId) {
  return Text(Read("GetDescIDFromRespons",
                   "Select DESCID from RESPONS where RESPONSID = :RESPONSID",
                   "RESPONSID", responsId));
}

} // namespace items
