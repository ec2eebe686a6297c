/*
 * Tests the fix that pairs reversed invoices with the invoices reversing them and stores each
 * one's REFNO in the other. Invoices are seeded with notes and lines, the fix runs over the whole
 * database, and Written reads back the rows that got a link. Within a job, notes that name each
 * other pair first, then one-sided notes, and what remains is paired by REFNO order or by mirrored
 * lines. The reversed invoice gets REVERSAL_LINK and the reversal gets REVERSED_LINK.
 */
#include "apps/bruldbupd/inv_reversal_links.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace {

using Links = std::map<double, std::pair<double, double>>;  // REFNO: REVERSAL_LINK, REVERSED_LINK (0 when null)

class InvReversalLinks : public testing_support::DbTest {
 protected:
  // Without a subNo the invoice takes its REFNO as text, so invoice 9 has SUBNO "9", and that is
  // the value its lines must use.
  void Invoice(double refNo, const std::string& job, bool reversed, const std::string& invUniNo,
               const std::string& notes, const std::string& subNo = "") {
    Company().Execute(
        "INSERT INTO INVOICE (REFNO, JOBNO, REVERSED, INVUNINO, SUBNO, NOTES) VALUES (?, ?, ?, ?, ?, ?)",
        {refNo, job, reversed ? std::string("T") : std::string("F"), invUniNo,
         subNo.empty() ? std::to_string(static_cast<int>(refNo)) : subNo, notes});
  }
  void Line(const std::string& job, const std::string& subNo, double detlNo, double price, double cost, double qty) {
    Company().Execute(
        "INSERT INTO INVDETL (ITEMHUNO, JOBNO, SUBNO, INVDETLNO, UNITPRCE, UNITCOST, QTY) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {++lineNo_, job, subNo, detlNo, price, cost, qty});
  }
  void Fix() {
    dbupd::TInvReversalLinksFixObj fix(&Company());
    fix.Run();
  }
  // Gives each line its own ITEMHUNO. It has no bearing on the pairing the tests look at.
  double lineNo_ = 0;
  Links Written() {
    Links links;
    db::TQuery q;
    q.SetDatabase(&Company());
    // Only rows with a link are read, so an invoice that is absent from the map was left unlinked.
    q.SQL = "select REFNO, REVERSAL_LINK, REVERSED_LINK from INVOICE where REVERSAL_LINK is not null or "
            "REVERSED_LINK is not null order by REFNO";
    q.Open();
    for (; !q.Eof(); q.Next()) links[q.Fields(0).AsFloat()] = {q.Fields(1).AsFloat(), q.Fields(2).AsFloat()};
    q.Close();
    return links;
  }
};

// Invoice 5 carries the same note as invoice 10 but is not marked reversed, so C200 goes to 10.
// The notes also vary in their blanks: spaces around the phrase, and no space after "Credit for:",
// must not stop the number from being read.
TEST_F(InvReversalLinks, NotesNamingEachOtherPairAndUnreversedInvoicesStayUntouched) {
  Invoice(5, "J1", false, "I50", "Reversed by credit memo no. C200");
  Invoice(10, "J1", true, "I100", "Reversed by credit memo no. C200");
  Invoice(20, "J1", true, "C200", "  Reversal of invoice no.: I100 ");
  Invoice(30, "J2", true, "I300", "Credit raised I400");
  Invoice(40, "J2", true, "I400", "Credit for:I300");
  Fix();
  EXPECT_EQ(Written(), (Links{{10, {20, 0}}, {20, {0, 10}}, {30, {40, 0}}, {40, {0, 30}}}));
}

// The first note without a confirming partner ends the confirmed pass; the one-sided notes then pair, the
// invoice named by a reversal's note being the reversed one even when it comes later.
TEST_F(InvReversalLinks, OneSidedNotesPairWhatTheConfirmedPassLeaves) {
  // C has an empty note and can't confirm A, so B and D, although they name each other, are also
  // left to the one-sided pass.
  Invoice(1, "J1", true, "A", "Reversed by credit memo no. C");
  Invoice(2, "J1", true, "B", "Reversed by credit memo no. D");
  Invoice(3, "J1", true, "C", "");
  Invoice(4, "J1", true, "D", "Reversal of invoice no.: B");
  // F says that it is the credit for G, so 5 is the reversal and 6 the reversed invoice, despite
  // the lower number of 5: 6 gets REVERSAL_LINK 5 and 5 gets REVERSED_LINK 6.
  Invoice(5, "J1", true, "F", "Credit for: G");
  Invoice(6, "J1", true, "G", "");
  Fix();
  EXPECT_EQ(Written(), (Links{{1, {3, 0}}, {2, {4, 0}}, {3, {0, 1}}, {4, {0, 2}}, {5, {0, 6}}, {6, {5, 0}}}));
}

TEST_F(InvReversalLinks, TwoLeftPairInRefNoOrderAndOfThreeOnlyAMirroredPairIsWritten) {
  // A note with more words than the phrase and the number says nothing.
  Invoice(20, "J1", true, "X2", "");
  Invoice(10, "J1", true, "X1", "Reversed by credit memo no. X2 see file");
  Invoice(1, "J3", true, "P", "", "P");
  Invoice(2, "J3", true, "Q", "", "Q");
  Invoice(3, "J3", true, "R", "", "R");
  // P and R mirror each other, since the quantities 2 and 1 meet -2 and -1 at the same price and
  // cost. Q has 3 and -1, which negate neither P nor R, so invoice 2 stays unlinked.
  Line("J3", "P", 1, 10, 5, 2);
  Line("J3", "P", 2, 3, 1, 1);
  Line("J3", "Q", 1, 10, 5, 3);
  Line("J3", "Q", 2, 3, 1, -1);
  // The price differs from P's by 0.0000001, which has to count as equal, or P and R would not
  // pair.
  Line("J3", "R", 1, 10.0000001, 5, -2);
  Line("J3", "R", 2, 3, 1, -1);
  // Three without lines mirror nothing but themselves in pairs: the first two pair, the third stays.
  Invoice(7, "J4", true, "S", "");
  Invoice(8, "J4", true, "T", "");
  Invoice(9, "J4", true, "U", "");
  // This line belongs to invoice 9 through its default SUBNO, so 9 no longer matches 7 and 8,
  // which have no lines.
  Line("J4", "9", 1, 1, 1, 1);
  Fix();
  EXPECT_EQ(Written(), (Links{{1, {3, 0}}, {3, {0, 1}}, {7, {8, 0}}, {8, {0, 7}}, {10, {20, 0}}, {20, {0, 10}}}));
}

// J1 has two reversed invoices that would pair by themselves. The empty result shows that the
// error over the blank job keeps J1's links out of the table too.
TEST_F(InvReversalLinks, AReversedInvoiceWithoutJobStopsTheFixBeforeAnythingIsWritten) {
  Invoice(10, "J1", true, "I1", "");
  Invoice(20, "J1", true, "I2", "");
  Invoice(30, " ", true, "I3", "");
  try {
    Fix();
    FAIL() << "the fix ran";
  } catch (const base::Exception& e) {
    EXPECT_EQ(std::string(e.what()), "TInvReversalLinkObj.Create error: No job");
  }
  EXPECT_TRUE(Written().empty());
}

TEST_F(InvReversalLinks, GuardsNameTheMissingDatabase) {
  EXPECT_THROW(
      {
        try {
          dbupd::TInvReversalLinksFixObj fix(nullptr);
        } catch (const base::Exception& e) {
          EXPECT_EQ(std::string(e.what()), "TInvReversalLinksFixObj.Create error: No database");
          // The inner catch checks the message and throws again, because EXPECT_THROW would
          // otherwise see no exception and fail.
          throw;
        }
      },
      base::Exception);
  // The job's one invoice is not reversed, so there is nothing to pair and the constructor itself
  // throws.
  Invoice(10, "J1", false, "I1", "");
  try {
    dbupd::TInvReversalLinkObj job(&Company(), "J1");
    FAIL() << "a job without reversed invoices was paired";
  } catch (const base::Exception& e) {
    EXPECT_EQ(std::string(e.what()), "TInvReversalLinkObj.BuildInvList error: Unnecessary linking");
  }
}

}  // namespace
