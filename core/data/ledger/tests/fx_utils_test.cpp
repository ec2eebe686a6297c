// The currency check before a document uses a currency: its record, with the rate in force today.
#include <gtest/gtest.h>

#include "core/data/ledger/fx_utils.h"
#include "platform/db/database.h"
#include "testing/db_fixture.h"

namespace {

using core::TFXUtils;

class FxCheckCurrency : public testing_support::DbTest {
 protected:
  void AddCurrency(const std::string& code, const std::string& active, const std::string& rateFrom, double rate) {
    Company().Execute(
        "insert into CURCODES (CURCODE, DESCRIPT, UID, DEFAULTCUR, CURCODES_ACTIVE) values (?, ?, ?, 'N', ?)",
        {code, code, static_cast<double>(++uid_), active});
    if (!rateFrom.empty())
      Company().Execute(
          "insert into CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) values (?, ?, ?, cast(? as date), null)",
          {static_cast<double>(++uid_), code, rate, rateFrom});
  }
  int uid_ = 100;
};

TEST_F(FxCheckCurrency, TheFirstFailingCheckIsReported) {
  AddCurrency("EUR", "T", "2000-01-01", 0.61);
  AddCurrency("OLD", "F", "2000-01-01", 2.0);
  AddCurrency("NOR", "T", "", 0);
  AddCurrency("TOM", "T", "2999-01-01", 1.5);  // a rate that is not in force yet
  struct Case {
    std::string code, failure;
  } cases[] = {{"EUR", ""},
               {"OLD", "Currency OLD is not active."},
               {"NOR", "Currency NOR does not have a current exchange rate."},
               {"TOM", "Currency TOM does not have a current exchange rate."}};
  for (const Case& c : cases) {
    const core::TCurrencyRec rec = TFXUtils::GetCurrencyRecByCode(c.code);
    EXPECT_EQ(TFXUtils::CheckCurrency(rec, false, true, true, true), c.failure) << c.code;
  }
  EXPECT_DOUBLE_EQ(TFXUtils::GetCurrencyRecByCode("EUR").ForeignPerHome, 0.61);
  core::TCurrencyRec missing;
  missing.Code = "XYZ";
  EXPECT_EQ(TFXUtils::CheckCurrency(missing, false, true, true, true), "Currency \"XYZ\" does not exist.");
  EXPECT_EQ(TFXUtils::CheckCurrency(TFXUtils::GetCurrencyRecByCode("OLD"), false, true, false, false), "");
  EXPECT_THROW(TFXUtils::CheckCurrency(TFXUtils::GetCurrencyRecByCode("NOR"), true, true, true, true), std::exception);
}

}  // namespace
