/*
 * Reads single values of the SETUP row by two routes. The fixed readers go through ReadText,
 * ReadFloat or ReadSetup, which take a named query from the shared instance and check the field's
 * kind before handing it to a callback. Columns chosen by the caller go through ReadSettingColumn,
 * which runs a private query and returns the value in a variant. In both routes a mismatched field
 * is reported and the caller keeps its default. They differ when the statement cannot be opened:
 * the named route closes the query and lets the exception pass on, the private one shows the
 * message and returns false.
 */
#include "core/data/settings/setup_utils.h"

#include <functional>

#include "core/data/modules/error_box.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace core {

namespace {

enum class TKind { Text, Number, Integer };

// Memo columns count as text just like string columns. Integer accepts the small, normal and large
// integer types alone, so a float column fails it even when it holds a whole number.
bool HasKind(const db::TField& field, TKind kind) {
  using db::TFieldType;
  switch (kind) {
    case TKind::Text:
      return field.DataType() == TFieldType::ftString || field.DataType() == TFieldType::ftMemo;
    case TKind::Number:
      return field.IsNumeric();
    case TKind::Integer:
      return field.DataType() == TFieldType::ftSmallint || field.DataType() == TFieldType::ftInteger ||
             field.DataType() == TFieldType::ftLargeint;
  }
  return false;
}

const char* KindWords(TKind kind) {
  switch (kind) {
    case TKind::Text:
      return "a string";
    case TKind::Number:
      return "a number";
    case TKind::Integer:
      return "an integer";
  }
  return "";
}

// Opens the reader's named query and hands its one field to read; false (the default stands) when there is
// no row or the field has another type, the latter shown in an error box.
bool ReadSetup(const std::string& reader, const std::string& selectLine, TKind kind,
               const std::function<void(const db::TField&)>& read) {
  // The parts are joined by line breaks, so GetTaxRate sends "select", "TAXRATE", "from" and
  // "SETUP" on four lines.
  db::TQuery& q = TSetupUtils::Instance().PreparedQuery(reader, selectLine + "\n" + "from" + "\n" + "SETUP");
  bool done = false;
  try {
    q.Open();
    if (!q.Eof()) {
      const db::TField& field = q.Fields(0);
      if (HasKind(field, kind)) {
        read(field);
        done = true;
      } else {
        ShowErrorBox(std::string("The Field passed to function (") + reader + ") was not " + KindWords(kind));
      }
    }
  } catch (...) {
    // The query is held outside this function and no destructor closes it here, so the failing
    // path has to close it just as the normal one does. The callback runs inside the try as well,
    // so a failed conversion is covered too.
    q.Close();
    throw;
  }
  q.Close();
  return done;
}

// The lambda writes into the local text, which stays empty unless a row with a text field was
// found. The result of ReadSetup can therefore be ignored.
std::string ReadText(const std::string& reader, const std::string& column) {
  std::string text;
  ReadSetup(reader, "select\n" + column, TKind::Text, [&](const db::TField& f) { text = f.AsString(); });
  return text;
}

double ReadFloat(const std::string& reader, const std::string& column) {
  double value = 0;
  ReadSetup(reader, "select\n" + column, TKind::Number, [&](const db::TField& f) { value = f.AsFloat(); });
  return value;
}

bool IsTextField(const db::TField& field) {
  return field.DataType() == db::TFieldType::ftString || field.DataType() == db::TFieldType::ftMemo;
}

}  // namespace

// The value is written only on the paths that return true, so callers test the result before they
// look at it.
bool ReadSettingColumn(const std::string& table, const std::string& column, TSettingKind kind,
                       const std::string& reader, base::Variant& value) {
  // A blank name would leave the select list empty and the statement invalid, so it is turned away
  // before a query is made.
  if (base::Trim(column).empty()) return false;
  db::TQuery q;
  q.DatabaseName = GetDatabaseName();
  q.SQL = "Select " + column + " from " + table + " ";
  try {
    q.Open();
  } catch (const std::exception& e) {
    ShowErrorBox(std::string(e.what()) + "\r" + "Function (" + reader + ")");
    return false;
  }
  bool read = false;
  // The null test comes before the kind tests, so a null in a column of the wrong kind is passed
  // over silently instead of being reported.
  if (!q.Eof() && !q.Fields(0).IsNull()) {
    const db::TField& field = q.Fields(0);
    const std::string refusal = "The Field passed to function (" + reader + ") was ";
    if (kind == TSettingKind::skNumber) {
      // Only ftFloat passes as a number here. An integer column is refused with a message, not
      // converted.
      if (field.DataType() == db::TFieldType::ftFloat) {
        value = field.AsFloat();
        read = true;
      } else {
        ShowErrorBox(refusal + "not a double");
      }
    } else if (!IsTextField(field)) {
      ShowErrorBox(refusal + "not a string");
    } else if (kind == TSettingKind::skFlag && field.Size() > 1) {
      ShowErrorBox(refusal + "of a size greater than one");
    } else {
      value = field.AsString();
      read = true;
    }
  }
  q.Close();
  return read;
}

std::string GetSetupString(const std::string& column) {
  base::Variant v;
  return ReadSettingColumn("SETUP", column, TSettingKind::skText, "GetSetupString", v) ? v.AsString() : "";
}

// The variant is looked at only after a successful read, because the right side of the && is
// skipped otherwise.
bool GetSetupBoolean(const std::string& column) {
  base::Variant v;
  return ReadSettingColumn("SETUP", column, TSettingKind::skFlag, "GetSetupBoolean", v) &&
         base::UpperCase(v.AsString()) == "T";
}

double GetSetupDouble(const std::string& column) {
  base::Variant v;
  return ReadSettingColumn("SETUP", column, TSettingKind::skNumber, "GetSetupDouble", v) ? v.AsFloat() : 0.0;
}

// The instance is built on the first call and lives until the program ends, which lets the
// references to its named queries stay usable between calls.
TSetupUtils& TSetupUtils::Instance() {
  static TSetupUtils instance;
  return instance;
}

bool TSetupUtils::GetAutoJob() { return ReadText("GetAutoJob", "AUTOJOB") == "T"; }
std::string TSetupUtils::GetDefaultJobType() { return ReadText("GetDefaultJobType", "DEFJOBTYPE"); }
std::string TSetupUtils::GetDefaultOperation() { return ReadText("GetDefaultOperation", "DEFOPERATION"); }
std::string TSetupUtils::GetDefaultPOType() { return ReadText("GetDefaultPOType", "DEFPOTYPE"); }
std::string TSetupUtils::GetDefaultWorkCenter() { return ReadText("GetDefaultWorkCenter", "DEFAULTWKC"); }
std::string TSetupUtils::GetMakeJobCustomer() { return ReadText("GetMakeJobCustomer", "CUSTNAME"); }
double TSetupUtils::GetPOTaxRate() { return ReadFloat("GetPOTaxRate", "PO_RATE"); }
double TSetupUtils::GetTaxRate() { return ReadFloat("GetTaxRate", "TAXRATE"); }
bool TSetupUtils::GetInvoiceSequentialNumbering() {
  return ReadText("GetInvoiceSequentialNumbering", "DEFAULTINV") == "T";
}
std::string TSetupUtils::GetMargin() { return ReadText("GetMargin", "MARGIN"); }

// The statement itself turns a null into 0, and -1 is mapped afterwards. A stored 3 comes back as
// 3, while a missing row or a column that is no integer leaves the starting 0.
int32_t TSetupUtils::GetDefaultQuoteStyle() {
  int32_t style = 0;
  ReadSetup("GetDefaultQuoteStyle", "select first 1\ncoalesce(QUOTEOUT,0) QUOTEOUT", TKind::Integer,
            [&](const db::TField& f) { style = f.AsInteger(); });
  return style == -1 ? 0 : style;
}

}  // namespace core
