/*
 * Runs the tax, bank account and GL account lookups against seeded tables and checks both the rows
 * they list and the SQL they send. The fixtures insert their rows in SetUp; a test then creates a
 * lookup, sets its filters, searches or clicks boxes, and reads the result back through Keys.
 * Where the rows alone would not show which condition was used, Sent looks into the newest
 * statement in sent_. The default tax codes come from the database as well, so the tax fixture
 * writes them next to its rows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/ui/lookups/account_lookups.h"
#include "core/ui/lookups/tax_lookups.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/ui/tests/lookup_screen_fixture.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

using namespace coreui;

namespace {

using lookup_tests::Names;

// Base of the tax, bank and GL fixtures below: it widens the settings cleanup and holds the two
// helpers they share.
class FinanceLookups : public lookup_tests::LookupScreenTest {
 protected:
  // The tax settings live outside the fixture, so without this a later test could work with
  // default codes taken from an earlier test's SETUP row.
  void FreeSettings() override {
    LookupScreenTest::FreeSettings();
    core::FreeTaxSettings();
  }
  static Names Keys(TFrmPopDrpSQLLookup& lookup, const std::string& field) { return Column(lookup, field); }
  // Looks at the newest statement only, so it has to follow directly on the search it is about.
  // With nothing recorded it returns false, which is why a negative check needs a search before
  // it.
  bool Sent(const std::string& part) const { return !sent_.empty() && sent_.back().find(part) != std::string::npos; }
};

// ---- Tax codes

class TaxLookups : public FinanceLookups {
 protected:
  void SetUp() override {
    FinanceLookups::SetUp();
    // Two active codes and one inactive code of each tax kind, so different box combinations give
    // different lists. Of the six, only GST taxes shipping.
    for (auto [code, nonTax, ship, active] : {std::tuple{"GST", "F", "T", "T"}, {"O'X", "F", "F", "T"},
                                              {"EXEMPT", "T", "F", "T"}, {"NOSHIP", "T", "F", "T"},
                                              {"OLD", "F", "F", "F"}, {"OLDEX", "T", "F", "F"}})
      Exec("INSERT INTO TAXACT (TAXACTC, DESCRIPT, CODETAXRATE, NONTAX, TAXSHIP, TAXACT_ACTIVE) VALUES (?, ?, 10, ?, ?, ?)",
           {code, std::string("Code ") + code, nonTax, ship, active});
    // O'X becomes the code that the sales exclusion drops and GST the one that the purchase
    // exclusion drops. The doubled quote is SQL for a single one.
    Exec("UPDATE SETUP SET DEFJTAC = 'O''X', DEFETAC = 'GST', NONTAXSHIPTAXCODE = 'NOSHIP'");
  }
};

// Each step clicks one box as the user does; the pair never ends with both boxes unchecked.
TEST_F(TaxLookups, PairedBoxesNeverEndBothUnchecked) {
  struct Case {
    const char* name;
    std::function<void(TFrmPopDrpTaxCodeLook&)> clicks;
    bool tax, nonTax, active, inactive;
    Names listed;
  } cases[] = {
      {"uncheck non-taxable, then taxable",
       [](TFrmPopDrpTaxCodeLook& f) {
         f.chkNonTax->UserClick();
         // Taxable is by now the only checked box of its pair, so unchecking it checks non-taxable
         // again: the case ends with taxable off and non-taxable on.
         f.chkTax->UserClick();
       },
       false, true, true, false, {"EXEMPT", "NOSHIP"}},
      {"uncheck taxable, then non-taxable",
       [](TFrmPopDrpTaxCodeLook& f) {
         f.chkTax->UserClick();
         f.chkNonTax->UserClick();
       },
       true, false, true, false, {"GST", "O'X"}},
      {"uncheck active", [](TFrmPopDrpTaxCodeLook& f) { f.chkActive->UserClick(); }, true, true, false, true,
       {"OLD", "OLDEX"}},
      {"check inactive, uncheck active, uncheck inactive",
       [](TFrmPopDrpTaxCodeLook& f) {
         f.chkInActive->UserClick();
         f.chkActive->UserClick();
         // Two clicks have left only inactive checked; unchecking that brings active back, so the
         // case ends where it began.
         f.chkInActive->UserClick();
       },
       true, true, true, false, {"EXEMPT", "GST", "NOSHIP", "O'X"}},
  };
  for (const Case& c : cases) {
    auto* lookup = New<TFrmPopDrpTaxCodeLook>();
    // Lists with the starting boxes, where both tax kinds and active are checked. No search
    // follows the clicks, so the expected keys also show that a click refreshes the list.
    lookup->SearchContains("");
    c.clicks(*lookup);
    EXPECT_EQ(lookup->chkTax->Checked(), c.tax) << c.name;
    EXPECT_EQ(lookup->chkNonTax->Checked(), c.nonTax) << c.name;
    EXPECT_EQ(lookup->chkActive->Checked(), c.active) << c.name;
    EXPECT_EQ(lookup->chkInActive->Checked(), c.inactive) << c.name;
    EXPECT_EQ(Keys(*lookup, "TAXACTC"), c.listed) << c.name;
    // The boxes keep the state the clicks left, so the next case needs a new lookup.
    lookup->Free();
  }
}

TEST_F(TaxLookups, BothActivityBoxesAddNoActivityCondition) {
  auto* lookup = New<TFrmPopDrpTaxCodeLook>();
  lookup->SearchContains("");
  EXPECT_TRUE(Sent("T.TAXACT_ACTIVE = 'T'")) << sent_.back();
  // With both boxes checked the condition is dropped, and the list grows from the four active
  // codes to the six seeded ones.
  lookup->chkInActive->UserClick();
  EXPECT_FALSE(Sent("TAXACT_ACTIVE =")) << sent_.back();
  EXPECT_EQ(Keys(*lookup, "TAXACTC").size(), 6u);
}

TEST_F(TaxLookups, DefaultCodesAndShippingOnlyUseTheTaxSettings) {
  auto* lookup = New<TFrmPopDrpTaxCodeLook>();
  lookup->ExcludeDefaultSales = true;  // O'X: its quote must reach the text as a literal
  lookup->SearchContains("");
  EXPECT_EQ(Keys(*lookup, "TAXACTC"), (Names{"EXEMPT", "GST", "NOSHIP"}));
  // The two exclusions add up: O'X stays out and GST now goes too.
  lookup->ExcludeDefaultPurchase = true;
  lookup->SearchContains("");
  EXPECT_EQ(Keys(*lookup, "TAXACTC"), (Names{"EXEMPT", "NOSHIP"}));
  lookup->Free();

  // A new lookup, since the exclusions set above would also narrow the shipping lists.
  lookup = New<TFrmPopDrpTaxCodeLook>();
  lookup->SetShippingOnly(true);
  lookup->SearchContains("");
  // NOSHIP does not tax shipping but is the non-taxable shipping code.
  EXPECT_EQ(Keys(*lookup, "TAXACTC"), (Names{"GST", "NOSHIP"}));
  // Combines with the shipping filter: GST is taxable and drops out, while EXEMPT is non-taxable
  // but does not tax shipping, so only NOSHIP meets both.
  lookup->SetNonTaxableOnly(true);
  EXPECT_FALSE(lookup->chkTax->Visible());
  lookup->SearchContains("");
  EXPECT_EQ(Keys(*lookup, "TAXACTC"), (Names{"NOSHIP"}));
}

TEST_F(TaxLookups, KeyValidationCountsTheKeyGivenUnderTheFilters) {
  auto* lookup = New<TFrmPopDrpTaxCodeLook>();
  // The key search compares beginnings without regard to case. OLD also starts with an O, but the
  // quote leaves O'X as the single match.
  EXPECT_EQ(lookup->SearchKey("o'"), 1);
  EXPECT_EQ(lookup->GetTaxCode(), "O'X");
  EXPECT_TRUE(lookup->ValidateKey("exempt"));  // not the search text typed last
  // A key must match a whole code; the beginning of EXEMPT is not enough.
  EXPECT_FALSE(lookup->ValidateKey("EXEMP"));
  EXPECT_FALSE(lookup->ValidateKey("OLD"));  // inactive codes are not listed, so not valid
  // The box is hidden but stays checked, so the active condition keeps working although the user
  // can no longer change it.
  lookup->SetActiveOnly(true);
  EXPECT_FALSE(lookup->chkActive->Visible());
  EXPECT_TRUE(lookup->chkActive->Checked());
}

TEST_F(TaxLookups, TaxGroupsBeginningWithAB) {
  for (const char* code : {"AB1", "ABC", "XAB", "ab2"})
    Exec("INSERT INTO TAXGRPS (GRPCODE, DESCRPT) VALUES (?, ?)", {code, std::string("Group ") + code});
  auto* lookup = New<TFrmPopDrpTaxGroupLook>();
  lookup->SearchKey("ab");
  EXPECT_EQ(Keys(*lookup, "GRPCODE"), (Names{"AB1", "ABC", "ab2"}));
  EXPECT_TRUE(Sent("UPPER(G.GRPCODE) LIKE 'AB%'")) << sent_.back();
  // XAB holds the letters without beginning with them, so it is the fourth match here and was
  // missing above.
  EXPECT_EQ(lookup->SearchContains("ab"), 4);
  EXPECT_TRUE(lookup->ValidateKey("xab"));
  EXPECT_FALSE(lookup->ValidateKey("XA"));
}

// ---- Bank accounts

class BankLookups : public FinanceLookups {
 protected:
  void SetUp() override {
    FinanceLookups::SetUp();
    // BANK2 is the only inactive account and VISA the only one on GL account 2100, so the activity
    // and GL filters each have something to leave out.
    for (auto [code, type, active, gl] : {std::tuple{"BANK1", "B", "T", "1000"}, {"BANK2", "B", "F", "1000"},
                                          {"VISA", "C", "T", "2100"}, {"MERCH", "M", "T", "1000"}})
      Exec("INSERT INTO BANKACCS (BANKCODE, DESCRIPT, BACC_ACCTTYPE, BACC_ACTIVE, GLACCOUNT) VALUES (?, ?, ?, ?, ?)",
           {code, std::string("Account ") + code, type, active, gl});
  }
};

TEST_F(BankLookups, CreditCardsUncheckedAreNotListedButTheirExactCodeIsValid) {
  auto* lookup = New<TFrmPopDrpBankAcctLook>();
  lookup->SearchContains("");
  lookup->cbCrCard->UserClick();
  EXPECT_EQ(Keys(*lookup, "BANKCODE"), (Names{"BANK1", "MERCH"}));
  // The unchecked box limits the list only: VISA is gone from it, yet its full code passes, in
  // lower case too.
  EXPECT_TRUE(lookup->ValidateKey("visa"));
  EXPECT_FALSE(lookup->ValidateKey("VIS"));
  lookup->SearchContains("");
  // The type text is read from the current row, so the test stops here if MERCH cannot be found.
  ASSERT_TRUE(lookup->qryList.Locate("BANKCODE", std::string("MERCH")));
  EXPECT_EQ(lookup->qryList.FieldByName("ACCTTYPE").AsString(), "Merchant Account");
}

TEST_F(BankLookups, UncheckingActiveAloneChecksInactive) {
  auto* lookup = New<TFrmPopDrpBankAcctLook>();
  lookup->SearchContains("");
  lookup->chkActive->UserClick();
  EXPECT_TRUE(lookup->chkInActive->Checked());
  EXPECT_FALSE(lookup->chkActive->Checked());
  EXPECT_EQ(Keys(*lookup, "BANKCODE"), (Names{"BANK2"}));
  lookup->chkInActive->UserClick();  // the last box of the pair: Active comes back
  EXPECT_TRUE(lookup->chkActive->Checked());
  EXPECT_EQ(Keys(*lookup, "BANKCODE"), (Names{"BANK1", "MERCH", "VISA"}));
}

TEST_F(BankLookups, AccountTypesAndTheGLAccountFilter) {
  struct Case {
    const char* letters;
    Names listed;
  } cases[] = {{"M", {"MERCH"}}, {"", {"BANK1", "MERCH", "VISA"}}, {" BC ", {"BANK1", "VISA"}}};
  for (const Case& c : cases) {
    auto* lookup = New<TFrmPopDrpBankAcctLook>();
    lookup->SetAccountTypes(c.letters);
    lookup->SearchContains("");
    EXPECT_EQ(Keys(*lookup, "BANKCODE"), c.listed) << "'" << c.letters << "'";
    lookup->Free();
  }
  auto* byGL = New<TFrmPopDrpBankAcctLookByGL>();
  // The spaces are trimmed for the caption as well as for the filter. BANK2 is on account 1000 too
  // but is inactive, so two accounts remain.
  byGL->SetGLAccount(" 1000 ");
  EXPECT_EQ(byGL->Caption(), "Select the Bank Account for GL Account 1000");
  byGL->SearchContains("");
  EXPECT_EQ(Keys(*byGL, "BANKCODE"), (Names{"BANK1", "MERCH"}));
  // Types outside the allowed letters get their box disabled, so the user cannot bring them back.
  byGL->SetAllowedAccountTypes("B");
  EXPECT_FALSE(byGL->cbMerchant->Enabled());
  EXPECT_TRUE(byGL->cbBankAcct->Enabled());
}

// ---- GL accounts

class GLLookups : public FinanceLookups {
 protected:
  void SetUp() override {
    FinanceLookups::SetUp();
    for (auto [account, type] : {std::pair{"1000", "Assets"}, {"2000", "Liabilities"}, {"3000", "Equity"},
                                 {"3900", "Equity"}, {"4000", "Income"}, {"5000", "Cost of Sales"},
                                 {"6000", "Expenses"}, {"6100", "Expenses"}})
      Exec("INSERT INTO GLSTRUCTURE (FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) VALUES (?, ?, ?)",
           {account, std::string("Account ") + account, type});
    // Both equity accounts have an assignment, but only 3900 has an earnings type. The exclusion
    // must therefore look at GLTYPE and not just at whether an assignment exists.
    Exec("INSERT INTO GLACCTASSIGN (UNIID, FULL_ACCOUNT, GLTYPE) VALUES (1, '3900', 'CURREARNEQTY')");
    Exec("INSERT INTO GLACCTASSIGN (UNIID, FULL_ACCOUNT, GLTYPE) VALUES (2, '3000', 'SALES')");
  }
};

TEST_F(GLLookups, TheTypeLetterSelectsItsButtonAndSurvivesAReset) {
  auto* lookup = New<TFrmPopDrpGLCodeLook>();
  lookup->SetAccountType("E");
  EXPECT_TRUE(lookup->rbExpense->Checked());
  lookup->SearchContains("");
  EXPECT_EQ(Keys(*lookup, "FULL_ACCOUNT"), (Names{"6000", "6100"}));
  // A reset returns to the type given by SetAccountType instead of clearing it.
  lookup->ResetCriteriaAndControls();
  EXPECT_TRUE(lookup->rbExpense->Checked());
  lookup->rbAsset->UserClick();
  EXPECT_EQ(Keys(*lookup, "FULL_ACCOUNT"), (Names{"1000"}));
  lookup->Free();

  lookup = New<TFrmPopDrpGLCodeLook>();
  // A letter that stands for no type falls back to the button for all types.
  lookup->SetAccountType("X");
  EXPECT_TRUE(lookup->rbAll->Checked());
  EXPECT_EQ(lookup->SearchContains(""), 8);
  // Without a type letter to return to, the reset leaves the whole group unchecked; a search must
  // then run without a type condition and find the eight accounts again.
  lookup->ResetCriteriaAndControls();
  for (ui::TRadioButton* b : {lookup->rbAll, lookup->rbAsset, lookup->rbLiability, lookup->rbEquity, lookup->rbIncome,
                              lookup->rbCOGS, lookup->rbExpense})
    EXPECT_FALSE(b->Checked()) << b->Name();
  EXPECT_EQ(lookup->RunSearch(), 8);
  EXPECT_FALSE(Sent("ACCT_TYPE =")) << sent_.back();
}

TEST_F(GLLookups, EarningsAccountsExcludedAreNotEvenFoundByTheirKey) {
  auto* lookup = New<TFrmPopDrpGLCodeLook>();
  lookup->SetAccountType("O");
  EXPECT_TRUE(lookup->ValidateKey("3900"));
  // No search is called between this setting and the reading of the list, so the list has to
  // follow the setting by itself.
  lookup->SetExcludeEarningsAccounts(true);
  EXPECT_EQ(Keys(*lookup, "FULL_ACCOUNT"), (Names{"3000"}));
  EXPECT_FALSE(lookup->ValidateKey("3900"));
  EXPECT_TRUE(lookup->ValidateKey("3000"));
  // 3900 is the only account beginning with 39, so the exclusion leaves nothing.
  EXPECT_EQ(lookup->SearchKey("39"), 0);
}

TEST_F(GLLookups, OverAHundredThousandAccountsTheLookupPagesAsTheSqlLookupDoes) {
  // One block on the server saves 100000 single inserts. The numbers run from 9000000 to 9099999
  // and sort as text behind the eight chart accounts, which makes 100008 in total.
  Exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 100000) DO BEGIN "
       "INSERT INTO GLSTRUCTURE (FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) VALUES "
       "('9' || LPAD(:I, 6, '0'), 'Generated ' || :I, 'Expenses'); I = I + 1; END END");
  auto* lookup = New<TFrmPopDrpGLCodeLook>();
  lookup->PageSize = 1000;
  // The result is the number of rows on the page, not the number of matches.
  EXPECT_EQ(lookup->SearchContains(""), 1000);
  EXPECT_TRUE(Sent("FIRST 1000 SKIP 0")) << sent_.back();
  EXPECT_TRUE(lookup->CountPending());  // a full page: the total follows once the page is up
  // The total is counted by a queued message, so it is only known after the messages have been
  // processed.
  ui::Application().ProcessMessages();
  EXPECT_FALSE(lookup->CountPending());
  EXPECT_EQ(lookup->Criteria().RecordCount, 100008);
  EXPECT_EQ(lookup->lblChunk->Caption(), "1 to 1000 of 100008");
  EXPECT_EQ(lookup->NextPage(), 1000);
  EXPECT_TRUE(Sent("FIRST 1000 SKIP 1000")) << sent_.back();
  EXPECT_EQ(Keys(*lookup, "FULL_ACCOUNT").front(), "9000992");  // after the 8 accounts of the chart and 992 more
  EXPECT_EQ(lookup->lblChunk->Caption(), "1001 to 2000 of 100008");
  EXPECT_EQ(lookup->SearchKey("9000"), 1000);  // begins-with pages too
}

}  // namespace
