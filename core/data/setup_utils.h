#pragma once
// Single values of the company's one SETUP row, each read by a named query of its own.
#include <string>

#include "core/data/vyx_query_obj.h"

namespace core {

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
