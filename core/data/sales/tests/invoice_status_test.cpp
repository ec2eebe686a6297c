/*
 * Checks how a change of invoice status draws invoice numbers from the counter in SETUP. The
 * fixture sets the prefix INV and the counter 1042 and adds three invoices without a number; the
 * tests then compare the returned result, the invoice's number and status, and the counter.
 * Together they pin down that draw and status update stand or fall as one, in the caller's
 * transaction or without one, and that a failure reaches the user through an error box.
 */
#include "core/data/sales/invoice_status.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/data/tests/codes_fixture.h"

using namespace core;

namespace {

class InvoiceStatusTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    Exec("UPDATE SETUP SET INVPREFX = 'INV', NXINVNO = 1042");
    AddInvoice(1, "J1", 1);
    AddInvoice(2, "J1", 2);
    AddInvoice(3, "J2", 1);
  }
  void AddInvoice(double refNo, const std::string& job, double serial, const std::string& number = "") {
    Exec("INSERT INTO INVOICE (REFNO, JOBNO, SERNO, INVUNINO) VALUES (?, ?, ?, ?)",
         {refNo, job, serial, number.empty() ? base::Variant::Null() : base::Variant(number)});
  }
  std::string Number(const std::string& job, double serial) {
    return Text("SELECT INVUNINO FROM INVOICE WHERE JOBNO = :P1 AND SERNO = :P2", {job, serial});
  }
  std::string Status(const std::string& job, double serial) {
    return Text("SELECT STATUS FROM INVOICE WHERE JOBNO = :P1 AND SERNO = :P2", {job, serial});
  }
  // Qualified because this class's own Number(job, serial) hides the base class's Number.
  double Counter() { return CodesTest::Number("SELECT NXINVNO FROM SETUP"); }
};

TEST_F(InvoiceStatusTest, FirstPrintNumbersTheInvoiceAndAReprintKeepsTheNumber) {
  EXPECT_TRUE(SetInvoiceStatus("J1", "Printed", 1));
  EXPECT_EQ(Number("J1", 1), "INV1042");
  EXPECT_EQ(Status("J1", 1), "Printed");
  EXPECT_EQ(Counter(), 1043);

  // The status is compared without regard to case, so PRINTED is no change from the stored
  // Printed.
  EXPECT_FALSE(SetInvoiceStatus("J1", "PRINTED", 1));  // already printed: nothing drawn
  EXPECT_EQ(Number("J1", 1), "INV1042");
  EXPECT_EQ(Counter(), 1043);
  EXPECT_TRUE(ErrorBoxes.empty());
}

TEST_F(InvoiceStatusTest, NumberInUseIsSkippedForGood) {
  AddInvoice(9, "OLD", 1, "INV1042");
  // INV1042 belongs to another invoice, so the first draw is dropped, the second gives INV1043 and
  // the counter ends at 1044.
  EXPECT_TRUE(SetInvoiceStatus("J1", "PRINTED", 1));
  EXPECT_EQ(Number("J1", 1), "INV1043");
  EXPECT_EQ(Counter(), 1044);
}

TEST_F(InvoiceStatusTest, OnlyPrintedAssignsANumberAndOnlyOnce) {
  EXPECT_TRUE(SetInvoiceStatus("J1", "Posted", 2));
  EXPECT_EQ(Number("J1", 2), "");
  EXPECT_EQ(Counter(), 1042);
  EXPECT_TRUE(SetInvoiceStatus("J1", "Printed", 2));
  EXPECT_EQ(Number("J1", 2), "INV1042");
  EXPECT_TRUE(SetInvoiceStatus("J1", "Credited", 2));  // keeps its number
  // Coming from Credited this is a real change, so the call returns true, but an invoice that has
  // a number draws no other.
  EXPECT_TRUE(SetInvoiceStatus("J1", "Printed", 2));
  EXPECT_EQ(Number("J1", 2), "INV1042");
  EXPECT_EQ(Counter(), 1043);
  EXPECT_EQ(Number("J1", 1), "");  // the job's other invoice is untouched
}

TEST_F(InvoiceStatusTest, MissingInvoiceDrawsNothing) {
  EXPECT_EQ(GetInvoiceStatus("NONE", 1), "");
  EXPECT_FALSE(SetInvoiceStatus("NONE", "Printed", 1));
  EXPECT_EQ(Counter(), 1042);
}

TEST_F(InvoiceStatusTest, TheCallersTransactionHoldsTheDrawAndTheUpdate) {
  Company().StartTransaction();
  EXPECT_TRUE(SetInvoiceStatus("J2", "Printed", 1));
  EXPECT_TRUE(Company().InTransaction());  // not ended here
  Company().Rollback();
  EXPECT_EQ(Number("J2", 1), "");
  EXPECT_EQ(Counter(), 1042);  // the number is given again
  EXPECT_TRUE(SetInvoiceStatus("J2", "Printed", 1));
  EXPECT_EQ(Number("J2", 1), "INV1042");
}

// The block inserts kMaxInvoiceNumberDraws invoices numbered from INV1042 upwards, so each
// permitted draw meets a number in use. Their REFNO starts at 100 to stay clear of the fixture's 1
// to 3.
TEST_F(InvoiceStatusTest, CounterBehindTheNumbersInUseStopsWithAnErrorAndChangesNothing) {
  // Every number the counter could give within the bound is taken.
  Company().ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(kMaxInvoiceNumberDraws) +
      ") DO BEGIN INSERT INTO INVOICE (REFNO, JOBNO, SERNO, INVUNINO) VALUES (100 + :I, 'OLD', :I, 'INV' || "
      "(1042 + :I)); I = I + 1; END END");
  EXPECT_FALSE(SetInvoiceStatus("J1", "Printed", 1));
  ASSERT_EQ(ErrorBoxes.size(), 1u);
  EXPECT_EQ(ErrorBoxes[0].rfind("An error occured while updating invoice status, therefore the status was not "
                                "updated\r",
                                0),
            0u);
  EXPECT_NE(ErrorBoxes[0].find("No free invoice number"), std::string::npos);
  EXPECT_EQ(Status("J1", 1), "");
  EXPECT_EQ(Number("J1", 1), "");
  EXPECT_EQ(Counter(), 1042);  // the draws were rolled back with the update
}

// Two users on the run's server (the embedded engine without one): the other user holds the counter of invoice
// numbers under a change of his own while this user's first print draws a number.
class InvoiceStatusTwoUsers : public InvoiceStatusTest {
 protected:
  std::string CompanyServer() const override { return testing_support::TestServerOrNone(); }
};

TEST_F(InvoiceStatusTwoUsers, ACounterAnotherUserHoldsIsToldAsItsOwnSentenceAfterTheRefusal) {
  const std::string log = Dbs().Folder() + "/error.log";
  setenv("BRUL_ERROR_LOG", log.c_str(), 1);
  // Limits the wait for the other user's lock, so that the draw gives up and reports it instead of
  // holding up the test.
  Company().Params["LOCK TIMEOUT"] = "1";
  std::unique_ptr<db::TDatabase> other = Dbs().OpenOtherUser();
  other->StartTransaction();
  // Setting the counter to itself changes no value but still locks the SETUP row until the other
  // user's transaction ends, which is why the rollback comes after the call.
  other->Execute("UPDATE SETUP SET NXINVNO = NXINVNO");
  EXPECT_FALSE(SetInvoiceStatus("J1", "Printed", 1));
  other->Rollback();
  unsetenv("BRUL_ERROR_LOG");
  ASSERT_EQ(ErrorBoxes.size(), 1u);
  EXPECT_EQ(ErrorBoxes[0],
            "An error occured while updating invoice status, therefore the status was not updated\rA record written "
            "by procedure GETNXINVNO is being changed by another user, so nothing was saved; please try again.");
  EXPECT_EQ(Status("J1", 1), "");
  std::ifstream in(log);
  const std::string logged((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(logged.find("GETNXINVNO"), std::string::npos) << logged;
}

TEST_F(InvoiceStatusTest, NextNumberTextReadsTheSetUpOnly) {
  EXPECT_EQ(GetNextInvoiceNumberText(), "INV1042");
  EXPECT_EQ(Counter(), 1042);
  // A counter of 0 is read as 1, so the first number shown is INV1.
  Exec("UPDATE SETUP SET NXINVNO = 0");
  EXPECT_EQ(GetNextInvoiceNumberText(), "INV1");
}

TEST_F(InvoiceStatusTest, LinesAndNumbersAreFoundByTheirKeys) {
  // The line belongs to J1's second invoice, so its first must still count as empty: job and
  // serial number are matched together.
  Exec("INSERT INTO INVDETL (ITEMHUNO, INVDETLNO, JOBNO, SERNO) VALUES (1, 7, 'J1', 2)");
  EXPECT_TRUE(InvoiceHasNoLines("J1", 1));
  EXPECT_FALSE(InvoiceHasNoLines("J1", 2));
  AddInvoice(9, "OLD", 1, "A'1");
  EXPECT_TRUE(InvoiceNumberExists("A'1"));
  // Put into the SQL text, this value would make the condition true for every row; the false
  // result shows that it is compared as a plain value.
  EXPECT_FALSE(InvoiceNumberExists("A' or ''='"));
}

}  // namespace
