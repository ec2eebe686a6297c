#pragma once
// Single values of the company's one SETUP row, each read by a named query of its own.
#include <string>

#include "core/data/modules/vyx_query_obj.h"
#include "platform/base/variant.h"

namespace core {

// One column of the first row of a one-row settings table (SETUP, SYSTEMDEF), read through a private query
// because the column is the caller's. A blank column, no row or a null give false and the caller's default
// without a message. A column of another kind, or a statement that cannot be opened, is shown in an error box
// that names the reader, and gives false.
enum class TSettingKind { skText, skFlag, skNumber };
bool ReadSettingColumn(const std::string& table, const std::string& column, TSettingKind kind,
                       const std::string& reader, base::Variant& value);

// The SETUP readers of screens that name the column themselves.
std::string GetSetupString(const std::string& column);
bool GetSetupBoolean(const std::string& column);  // a one-character text column holding "T" or "t"
double GetSetupDouble(const std::string& column);

// A column of an unexpected type is shown in an error box naming the reader, which then returns its default
// (false, "", 0). So is a missing row.
class TSetupUtils : public TVyxQueryObj {
 public:
  using TVyxQueryObj::TVyxQueryObj;
  std::string ClassName() const override { return "TSetupUtils"; }
  static TSetupUtils& Instance();

  static bool GetAutoJob();  // exactly "T"
  static std::string GetDefaultJobType();
  static std::string GetDefaultOperation();
  static std::string GetDefaultPOType();
  static std::string GetDefaultWorkCenter();
  static std::string GetMakeJobCustomer();  // the customer name of make jobs
  static double GetPOTaxRate();
  static double GetTaxRate();
  static bool GetInvoiceSequentialNumbering();  // exactly "T"
  static std::string GetMargin();
  static int32_t GetDefaultQuoteStyle();  // null and -1 read as 0
};

}  // namespace core
