#include "apps/bruldbupd/pick_char_fix.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace {

using SubNos = std::map<double, std::string>;  // PICKCHAR.UNIID: INVOICESUBNO ("null" when null)

class PickCharFix : public testing_support::DbTest {
 protected:
  void Job(const std::string& job, bool usesShipping) {
    Company().Execute("INSERT INTO JOBTYPE (JOBTYPE, USESHIPPING) VALUES (?, ?)",
                      {"T" + job, usesShipping ? std::string("T") : std::string("F")});
    Company().Execute("INSERT INTO JOBS (JOBNO, JOBTYPE) VALUES (?, ?)", {job, "T" + job});
  }
  void Pick(double uniId, const std::string& job, double itemHuNo, const std::string& types = "PICK") {
    Company().Execute("INSERT INTO PICKCHAR (UNIID, JOBNO, ITEMHUNO, TYPES, INVOICESUBNO) VALUES (?, ?, ?, ?, 'OLD')",
                      {uniId, job, itemHuNo, types});
  }
  void Ship(double uni, const std::string& job) {
    Company().Execute("INSERT INTO SHIPMASTER (UNIID, JOBNO) VALUES (?, ?)", {uni, job});
  }
  void Invoice(double refNo, const std::string& job, const std::string& subNo, bool creditMemo = false,
               bool reversed = false) {
    Company().Execute("INSERT INTO INVOICE (REFNO, JOBNO, SUBNO, REVERSED_LINK, REVERSAL_LINK) VALUES (?, ?, ?, ?, ?)",
                      {refNo, job, subNo, creditMemo ? base::Variant(1.0) : base::Variant::Null(),
                       reversed ? base::Variant(1.0) : base::Variant::Null()});
  }
  SubNos Run() {
    dbupd::TPickCharFixAllObj fix(&Company());
    fix.Run();
    SubNos result;
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = "select UNIID, INVOICESUBNO from PICKCHAR order by UNIID";
    q.Open();
    for (; !q.Eof(); q.Next()) result[q.Fields(0).AsFloat()] = q.Fields(1).IsNull() ? "null" : q.Fields(1).AsString();
    q.Close();
    return result;
  }
};

TEST_F(PickCharFix, WithShippingPicksNoShipmentFollowedStayUnbilled) {
  Job("JS", true);
  Pick(1, "JS", 10);
  Ship(20, "JS");
  Pick(2, "JS", 30);
  Invoice(40, "JS", "A");
  // A pick numbered like the shipment is the earlier event, so the shipment takes it.
  Job("JE", true);
  Pick(3, "JE", 50);
  Ship(50, "JE");
  Invoice(60, "JE", "B");
  EXPECT_EQ(Run(), (SubNos{{1, "A"}, {2, "null"}, {3, "B"}}));
}

TEST_F(PickCharFix, WithoutShippingEachInvoiceTakesTheEarlierUntakenPicks) {
  Job("JN", false);
  Pick(1, "JN", 10);
  Invoice(20, "JN", "A");
  Pick(2, "JN", 30);
  Pick(3, "JN", 40, "UNPICK");  // other kinds of row take part once the job has picks
  Invoice(50, "JN", "B");
  Pick(4, "JN", 60);  // the invoice of the same number comes after it
  Invoice(60, "JN", "C");
  Pick(5, "JN", 70);
  Invoice(80, "JN", "CM", true);  // a credit memo bills nothing
  EXPECT_EQ(Run(), (SubNos{{1, "A"}, {2, "B"}, {3, "B"}, {4, "C"}, {5, "null"}}));
}

// An invoice reversed later billed nothing that stands: its picks wait for the next invoice that was not reversed,
// past the credit memo that reversed it.
TEST_F(PickCharFix, AReversedInvoiceLeavesItsPicksToTheNextInvoice) {
  for (bool usesShipping : {false, true}) {
    SCOPED_TRACE(usesShipping);
    const std::string job = usesShipping ? "RS" : "RN";
    const double base = usesShipping ? 100 : 0;
    Job(job, usesShipping);
    Pick(base + 1, job, base + 10);
    Ship(base + 15, job);
    Invoice(base + 20, job, job + "-REV", false, true);
    Invoice(base + 30, job, job + "-CM", true);
    Invoice(base + 40, job, job + "-NEW");
  }
  EXPECT_EQ(Run(), (SubNos{{1, "RN-NEW"}, {101, "RS-NEW"}}));
}

TEST_F(PickCharFix, JobsWithoutPicksAreLeftAsTheyAre) {
  Job("JO", false);
  Pick(1, "JO", 10, "UNPICK");
  Invoice(20, "JO", "A");
  // A job without a row in JOBS does not use shipping.
  Pick(2, "JX", 30);
  Invoice(40, "JX", "X");
  EXPECT_EQ(Run(), (SubNos{{1, "OLD"}, {2, "X"}}));
}

TEST_F(PickCharFix, GuardsNameTheirCause) {
  struct Case {
    std::function<void()> make;
    std::string message;
  } cases[] = {
      {[] { dbupd::TPickCharFixAllObj fix(nullptr); }, "TPickCharFixAllObj.Create error: No database"},
      {[] { dbupd::TPickCharFixObj job(nullptr, "J1"); }, "TPickCharFixObj.Create error: No database"},
      {[this] { dbupd::TPickCharFixObj job(&Company(), "  "); }, "TPickCharFixObj.Create error: No job"},
  };
  for (const auto& c : cases) {
    try {
      c.make();
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const base::Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
