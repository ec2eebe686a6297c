/*
 * Runs the integrity rules over a seeded company database and compares the messages with an exact
 * list, so both the wording and the order of the rules are fixed here. A database that keeps the
 * rules gives an empty list. The last test uses a rule set of its own to pin down how rules and
 * custom checks are defined, ordered and repeated.
 */
#include "apps/bruldbupd/integrity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/db_fixture.h"

namespace {

class Integrity : public testing_support::DbTest {
 protected:
  std::vector<std::string> Run() {
    // Each call builds a new check object and a new list, so the result holds the findings of this
    // run alone.
    dbupd::TMainDBIntegrity check;
    std::vector<std::string> messages;
    check.Run(Company(), messages);
    return messages;
  }
  void Exec(const std::string& sql, const std::vector<base::Variant>& values = {}) { Company().Execute(sql, values); }
};

// The Labour line names something that is no item and still passes, since its REFID is held
// against ITEM only when the line is a stock line.
TEST_F(Integrity, ASoundDatabaseGivesNoMessage) {
  Exec("INSERT INTO ITEM (ITEMCODE, MORP) VALUES ('BOLT', 'P')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, LINETYPE, REFID) VALUES (1, 'J1', 'Stock', 'BOLT')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, LINETYPE, REFID) VALUES (2, 'J1', 'Labour', 'NOT AN ITEM')");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, TYPES, REFERENCE) VALUES (1, 'P1', 'Stock', 'BOLT')");
  Exec("INSERT INTO SHIPDETL (UNIID, JOBDETNO, REFID) VALUES (1, 1, 'BOLT')");
  EXPECT_TRUE(Run().empty());
}

// Most rules get a row that breaks them, and several also get one that must stay silent. The two
// JOBDETL rows naming GONE give one message between them.
TEST_F(Integrity, EachRuleReportsItsRowsAndTheReceiptCheckComesLast) {
  Exec("INSERT INTO ITEM (ITEMCODE) VALUES ('BOLT ')");
  Exec("INSERT INTO ITEM (ITEMCODE) VALUES ('NUT')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, LINETYPE, REFID) VALUES (1, 'J1', 'Stock', 'GONE')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, LINETYPE, REFID) VALUES (2, 'J1', 'stock', 'GONE')");
  // A stock line with a null REFID is reported too, with nothing between the quotes of its
  // message.
  Exec("INSERT INTO INVDETL (ITEMHUNO, JOBNO, LINETYPE, REFID) VALUES (1, 'J1', 'Stock', NULL)");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, TYPES, REFERENCE) VALUES (1, 'P1', 'Stock', 'PGONE')");
  Exec("INSERT INTO XITEMCODES (UNUM, XTYPE, REFCODE) VALUES (1, 'Alternate', 'XGONE')");
  // The REFCODE of a Supplier card is not an item code, so only the Alternate row above is
  // reported.
  Exec("INSERT INTO XITEMCODES (UNUM, XTYPE, REFCODE) VALUES (2, 'Supplier', 'SUPPCODE')");
  Exec("INSERT INTO BOMDEL (BOMDNO, PITEMCODE, CITEMCODE, INVTYPE) VALUES (1, 'NUT', 'BGONE', 'S')");
  // This component is missing from ITEM as well, but its INVTYPE is D and not S, so the rule
  // passes over it.
  Exec("INSERT INTO BOMDEL (BOMDNO, PITEMCODE, CITEMCODE, INVTYPE) VALUES (2, 'NUT', 'DESC', 'D')");
  Exec("INSERT INTO SHIPDETL (UNIID, JOBDETNO, REFID) VALUES (1, 1, 'SGONE')");
  Exec("INSERT INTO SHIPDETL (UNIID, JOBDETNO, REFID) VALUES (2, 99, 'NOLINE')");
  // Receipts of the stock line: one of a missing item, one that is a return, one of an item.
  Exec("INSERT INTO PORECS (UNUM, UNIQU_, REFID, UNIQFORREC) VALUES (1, 1, 'RGONE', 10)");
  Exec("INSERT INTO PORECS (UNUM, UNIQU_, REFID, UNIQFORREC) VALUES (2, 1, 'RETURNED', 11)");
  // Marks receipt 11 as a return of receipt 10, which takes the item code RETURNED out of the
  // check.
  Exec("INSERT INTO PO_REC_RET (PORECS_RET_UNO, PORECS_RET_FROM) VALUES (11, 10)");
  Exec("INSERT INTO PORECS (UNUM, UNIQU_, REFID, UNIQFORREC) VALUES (3, 1, 'NUT', 12)");
  EXPECT_EQ(Run(), (std::vector<std::string>{
                       "ITEM.ITEMCODE has invalid padding: \"BOLT \"",
                       "JOBDETL.REFID is an invalid foreign key reference to ITEM.ITEMCODE: \"GONE\"",
                       "INVDETL.REFID is an invalid foreign key reference to ITEM.ITEMCODE: \"\"",
                       "PODETL.REFERENCE is an invalid foreign key reference to ITEM.ITEMCODE: \"PGONE\"",
                       "XITEMCODES.REFCODE is an invalid foreign key reference to ITEM.ITEMCODE: \"XGONE\"",
                       "BOMDEL.CITEMCODE is an invalid foreign key reference to ITEM.ITEMCODE: \"BGONE\"",
                       "SHIPDETL.REFID is an invalid foreign key reference to ITEM.ITEMCODE: \"SGONE\"",
                       "PORECS.REFID is an invalid foreign key reference to ITEM.ITEMCODE: \"RGONE\"",
                   }));
}

// The percent sign and the underscore are wildcards in LIKE. A padding test that used the code as
// a pattern could misjudge '50%_OFF', so only ' LEAD' may be reported.
TEST_F(Integrity, ALeadingBlankIsPaddingAndLikeCharactersAreNot) {
  Exec("INSERT INTO ITEM (ITEMCODE) VALUES (' LEAD')");
  Exec("INSERT INTO ITEM (ITEMCODE) VALUES ('50%_OFF')");
  EXPECT_EQ(Run(), (std::vector<std::string>{"ITEM.ITEMCODE has invalid padding: \" LEAD\""}));
}

// Rules are defined once, at the first run, and run again as they are.
class CountingSet : public dbupd::TRuleSet {
 public:
  int defined = 0;

 protected:
  // The custom check is added before the rule on purpose: the padding message still has to come
  // first, which shows that the order of adding does not decide between the two kinds.
  void DefineRules() override {
    ++defined;
    AddCustomCheck([](db::TDatabase&, dbupd::TMessages& m) { m.push_back("custom"); });
    AddNoPaddingRule("ITEM", "ITEMCODE");
  }
};

// Both runs write to the same list, and Run adds to it without clearing it, so two messages per
// run make four, while the rules are defined once.
TEST_F(Integrity, ARuleSetDefinesItsRulesOnceAndRunsRulesBeforeCustomChecks) {
  Exec("INSERT INTO ITEM (ITEMCODE) VALUES ('X ')");
  CountingSet set;
  dbupd::TMessages messages;
  set.Run(Company(), messages);
  set.Run(Company(), messages);
  EXPECT_EQ(set.defined, 1);
  EXPECT_EQ(messages, (dbupd::TMessages{"ITEM.ITEMCODE has invalid padding: \"X \"", "custom",
                                        "ITEM.ITEMCODE has invalid padding: \"X \"", "custom"}));
}

}  // namespace
