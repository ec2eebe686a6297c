#pragma once
// One company made from the template for a month's road: a bought and a made item, two locations, a supplier
// with an opened purchase order, the ledger's assignments (each type on the account of its own name), an open
// period around today and the posting lock held. The books are checked by SQL of the scenario's own.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "areas/ledger/tests/posting_fixture.h"
#include "areas/purchasing/tests/purch_screen_fixture.h"
#include "core/data/modules/data_spc.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "platform/base/strings.h"
#include "scenarios/books.h"

namespace scenarios {

class MonthTest : public purch_test::PurchScreenTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The first column of the first row as a number (0 without a row or for NULL); values bound as :P1, :P2...
  double Number(const std::string& sql, const std::vector<base::Variant>& values = {});

  // Keeps the scenario's own account of what each item should have at each location.
  void Expect(const std::string& item, const std::string& loc, double delta) { expected_[{item, loc}] += delta; }
  double Expected(const std::string& item, const std::string& loc) { return expected_[{item, loc}]; }

  // Every invariant the books must keep (scenarios/books.h), with the step named in each failure.
  void CheckBooks(const std::string& step);

  base::TDateTime today_{};

 private:
  std::unique_ptr<core::TDataSpc> spc_;
  std::unique_ptr<core::TdmVyx_IBO> ibo_;
  TExpectedStock expected_;
};

}  // namespace scenarios
