// The account assignments: what a save requires under each accounting configuration, what it refuses, and
// the rows it writes.
#include "areas/ledger/setup/gl_acct_assign_data.h"

#include <gtest/gtest.h>

#include "core/data/tests/codes_fixture.h"

namespace {

using namespace ledger;

// Checks the account assignment data without a screen. The base fixture gives the database, and
// SetUp adds one GLSETUP row and seven accounts. Each test loads a TAcctAssignData, fills its
// fields, spoils or changes what it is about and calls CheckForSave. Where that passes and stored
// rows matter, it calls Write and reads the tables back. A configuration is chosen by updating
// GLSETUP before Load, so a change made later needs another Load.
class AcctAssign : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    // The tests switch configuration with update statements, which would change nothing without
    // this row.
    Exec("insert into GLSETUP (GLSETUP_ID, LEDGERTYPE, ML_AR_OPTION) values (1, 'G', 'F')");
    for (const char* code : {"1000", "1100", "3800", "3900", "4000", "5000", "5100"})
      Exec("insert into GLSTRUCTURE (FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) values (?, ?, 'Assets')",
           {code, std::string("Account ") + code});
  }
  // Every account filled: the earnings accounts apart, the field's position in the table names its account.
  void FillAll(TAcctAssignData& d) {
    // The blanket value goes in first, because the loop would overwrite the special accounts set
    // below it.
    for (const TGLAssignType& t : GLAssignTypes) d.Account(t.field) = "5000";
    // Both earnings accounts stay off 5000, since a purchase exception booked to one of them is
    // refused and the exceptions test uses 5000 for an ordinary row.
    d.Account("edtAcctgCE") = "3900";
    d.Account("edtAcctgRE") = "3800";
    d.Account("edtInvFin") = "1100 ";  // kept untrimmed
    // With the semi-finished and raw fields empty the save still passes, and their types are
    // written with the account of edtInvFin.
    d.Account("edtInvSemi").clear();
    d.Account("edtInvRaw").clear();
  }
  static bool Yes(const std::string&) { return true; }
};

TEST_F(AcctAssign, ASaveWritesTheThirtyFourTypesInOrderWithTheirFixedFlags) {
  Exec("insert into GLINVSOURCE (UNIQID, TYPES) values (1, 'SalesInvoices')");
  // This old row shows that Write replaces the table: had it stayed, the loop below would meet 35
  // rows.
  Exec("insert into GLACCTASSIGN (FULL_ACCOUNT, GLTYPE) values ('9999', 'OLDTYPE')");
  TAcctAssignData d;
  d.Load(false);
  FillAll(d);
  ASSERT_TRUE(d.CheckForSave(Yes).ok());
  d.Write();

  db::TQuery q;
  q.SQL = "select GLTYPE, MFG_ABSORBED_COST, FULL_ACCOUNT from GLACCTASSIGN order by UNIID";
  q.Open();
  size_t i = 0;
  for (; !q.Eof(); q.Next(), ++i) {
    // A surplus row stops the test here, before the index runs past the table.
    ASSERT_LT(i, GLAssignTypes.size());
    EXPECT_EQ(q.Fields(0).AsString(), GLAssignTypes[i].glType);
    EXPECT_EQ(q.Fields(1).AsString(), GLAssignTypes[i].absorbed ? "T" : "F") << GLAssignTypes[i].glType;
  }
  q.Close();
  EXPECT_EQ(i, 34u);
  // The bar appended in SQL makes the trailing blank visible, so a trimmed "1100|" would fail.
  for (const char* type : {"INVTFINASSET", "INVTSEMIASSET", "INVTRAWASSET"})
    EXPECT_EQ(Text("select FULL_ACCOUNT || '|' from GLACCTASSIGN where GLTYPE = :P1", {type}), "1100 |") << type;
  // The string reads as T, F, C, then 3900 for the current and 3800 for the retained earnings.
  EXPECT_EQ(Text("select AA30DONE || GLMETHODCHGD || MAPSALESCOGSBY || CEACCT || REACCT from GLSETUP"),
            "TFC39003800");  // no key stored yet: by customer type
  EXPECT_EQ(Number("select count(*) from GLINVSOURCE"), 0);

  // Read back as it was written.
  TAcctAssignData again;
  // A second object can only know what reached the database. The account stored as "1100 " comes
  // back without its blank.
  again.Load(false);
  EXPECT_EQ(again.Account("edtInvRaw"), "1100");
  EXPECT_EQ(again.Labels["edtInvRaw"], "Account 1100 (Assets)");
  EXPECT_EQ(again.Aa30Done, "T");
}

TEST_F(AcctAssign, MissingRequiredAccountsAreListedByTitleAndNothingIsWritten) {
  TAcctAssignData d;
  d.Load(false);
  FillAll(d);
  // A field holding only blanks counts as missing, just like the cleared one after it. The empty
  // edtInvSemi and edtInvRaw add no lines of their own.
  d.Account("edtInvFin") = "  ";
  d.Account("edtAcctgAP").clear();
  const TAcctAssignRefusal r = d.CheckForSave(Yes);
  EXPECT_EQ(r.kind, TAcctAssignRefusal::rkWarning);
  EXPECT_EQ(r.message,
            "You have not specified a GL account for the following:\r\r\rInventory\rAccounts Payable (Liability)"
            "\r\rPlease specify a GL account for every setting.");
  EXPECT_EQ(Number("select count(*) from GLACCTASSIGN"), 0);

  // Under the financial transfer without receivables the AR and AP fields are not required.
  Exec("update GLSETUP set LEDGERTYPE = 'M'");
  // FillAll also puts back the two accounts emptied above, so only the seven cleared next are
  // missing.
  d.Load(false);
  FillAll(d);
  for (const char* field : {"edtAcctgAR", "edtARTax", "edtAcctgARDisc", "edtCustDep", "edtAcctgAP", "edtAPTax",
                            "edtAPDisc"})
    d.Account(field).clear();
  EXPECT_TRUE(d.CheckForSave(Yes).ok());
  d.Account("edtARTransfer").clear();
  // The carriage returns on both sides make the match a whole line of the list, not part of
  // another title.
  EXPECT_NE(d.CheckForSave(Yes).message.find("\rAR Voucher Transfers (Asset)\r"), std::string::npos);
}

TEST_F(AcctAssign, BankAccountsNeedTheirAccountsEvenWhereTheColumnsAreHidden) {
  Exec("update GLSETUP set LEDGERTYPE = 'M', ML_AR_OPTION = 'T'");
  // FIRST lacks just its interest account. CARD has no account at all, yet the message counts 1
  // bank, so the hidden card is left out.
  Exec("insert into BANKACCS (BANKCODE, BACC_ACCTTYPE, GLACCOUNT, GLACCT_FEES) values ('FIRST', 'B', '1000', '5100')");
  Exec("insert into BANKACCS (BANKCODE, BACC_ACCTTYPE) values ('CARD', 'C')");  // its page is hidden here
  TAcctAssignData d;
  d.Load(false);
  FillAll(d);
  EXPECT_TRUE(d.Layout().reducedBanks);
  const TAcctAssignRefusal r = d.CheckForSave(Yes);
  EXPECT_EQ(r.message,
            "A GL account has not been specified for\r1 of your Bank Account(s).\r\rYou MUST specify an Asset, "
            "Interest, and Charges GL account for each Bank Account.");
  d.Banks[0].interest = "4000";
  ASSERT_TRUE(d.CheckForSave(Yes).ok());
  d.Write();
  EXPECT_EQ(Text("select GLACCT_INTEREST from BANKACCS where BANKCODE = 'FIRST'"), "4000");
}

TEST_F(AcctAssign, PurchaseExceptionsAreRefusedWhenDoubledIncompleteOrOnEarnings) {
  TAcctAssignData d;
  d.Load(false);
  FillAll(d);
  // The third row is both a second SHIP and without an account. The doubled entry is what gets
  // reported, as an error and not as a question.
  d.Purchases = {{"SHIP", "", "5100", ""}, {"MISC", "", "5000", ""}, {"SHIP", "", "", ""}};
  TAcctAssignRefusal r = d.CheckForSave(Yes);
  EXPECT_EQ(r.kind, TAcctAssignRefusal::rkError);
  EXPECT_EQ(r.message, "There is more than 1 entry for SHIP.");
  EXPECT_EQ(r.page, "Purchasing, Exceptions");

  // Without its descriptor the row is no longer a duplicate, just incomplete, which is put as a
  // question. Answering no gives rkDeclined.
  d.Purchases[2].refId = "";
  std::string asked;
  r = d.CheckForSave([&](const std::string& q) { asked = q; return false; });
  EXPECT_EQ(r.kind, TAcctAssignRefusal::rkDeclined);
  EXPECT_EQ(asked.rfind("A GL account or Descriptor has not been specified for\r1 of your Descriptor", 0), 0u);

  // 3800 is what FillAll gave edtAcctgRE. The incomplete row is still there, and Yes keeps its
  // question from ending the check.
  d.Purchases[1].account = "3800";
  r = d.CheckForSave(Yes);
  EXPECT_EQ(r.message.rfind("The Current Earnings or Retained Earnings GL Account has been assigned", 0), 0u);
}

TEST_F(AcctAssign, SwitchingTheExceptionKeyReplacesAllSalesExceptions) {
  Exec("insert into ICATEG (CATEGORY, DESCRIPT) values ('PUMPS', 'Pumps')");
  Exec("insert into CUSTTYPE (CUSTTYPE, DESCRPT) values ('RETAIL', 'Retail')");
  // The make-to-stock type gets no row: after the switch to "C" the list holds RETAIL alone.
  Exec("insert into CUSTTYPE (CUSTTYPE, DESCRPT, MAKEJOB_TYPE) values ('STOCK', 'Make to stock', 'T')");
  Exec("insert into DESCRIPT (ID, DESCRIPT) values ('FREIGHT', 'Freight in')");
  Exec("insert into GLEXCEPTION (TRANSTYPE, REFTYPE1, REFID1, FULL_ACCOUNT) values ('SalesInvoices', "
       "'ITEM CATEGORY', 'PUMPS', '4000')");
  Exec("insert into GLEXCEPTION (TRANSTYPE, REFTYPE1, REFID1, FULL_ACCOUNT) values ('PurchasingReceipts', "
       "'DESCRIPTOR', 'FREIGHT', '5100')");
  Exec("insert into GLEXCEPTION (TRANSTYPE, REFTYPE1, REFID1, FULL_ACCOUNT) values ('PurchasingReceipts', "
       "'DESCRIPTOR', 'GONE', '5100')");
  Exec("update GLSETUP set MAPSALESCOGSBY = 'I'");
  TAcctAssignData d;
  d.Load(false);
  ASSERT_EQ(d.Sales.size(), 1u);
  EXPECT_EQ(d.Sales[0].sales, "4000");
  EXPECT_EQ(d.Sales[0].salesDesc, "Account 4000");
  // No SalesCostofGoods row is stored for PUMPS, so that half of the pair is empty.
  EXPECT_EQ(d.Sales[0].cogs, "");
  ASSERT_EQ(d.Purchases.size(), 1u);  // the deleted descriptor is not read
  EXPECT_EQ(d.Purchases[0].descDesc, "Freight in");

  // The list is rebuilt in memory by customer type. RETAIL gets a row though no exception is
  // stored for it.
  d.LoadSalesExceptions("C");
  ASSERT_EQ(d.Sales.size(), 1u);
  EXPECT_EQ(d.Sales[0].key, "RETAIL");
  // The sales account stays empty, and the result below has no SalesInvoices row for RETAIL: an
  // empty account writes nothing.
  d.Sales[0].cogs = "5100";
  FillAll(d);
  ASSERT_TRUE(d.CheckForSave(Yes).ok());
  d.Write();
  // Joining the whole table into one string also proves what is gone: the PUMPS row of the old key
  // and the row of the deleted descriptor.
  EXPECT_EQ(Text("select list(TRANSTYPE || '/' || REFTYPE1 || '/' || REFID1 || '/' || FULL_ACCOUNT, ';') from "
                 "GLEXCEPTION"),
            "SalesCostofGoods/CUSTOMER TYPE/RETAIL/5100;PurchasingReceipts/DESCRIPTOR/FREIGHT/5100");
  EXPECT_EQ(Text("select MAPSALESCOGSBY from GLSETUP"), "C");
}

}  // namespace
