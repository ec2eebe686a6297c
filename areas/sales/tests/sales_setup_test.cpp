/*
 * Drives the customer type and customer terms screens and checks both what they show and what the
 * tables hold afterwards. Each fixture adds its own rows on top of the shared customer set-up; a
 * test then opens a screen, edits through its dataset or its buttons and reads the result back
 * with SQL. PostError turns a post into text, with an empty string when the post went through.
 * Dialogs and modal forms are answered by scripts, which have to be in place before the click that
 * raises them.
 */
#include <gtest/gtest.h>

#include "areas/sales/setup/cust_terms.h"
#include "areas/sales/setup/cust_types.h"
#include "areas/sales/setup/sales_setup_commands.h"
#include "areas/sales/tests/cust_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_utils.h"
#include "core/ui/lookups/sql_lookups.h"
#include "platform/base/exception.h"
#include "testing/ui/ui_script.h"

namespace sales_setup_test {
namespace {

using cust_test::PostError;
using cust_test::TScreen;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// Both screens refuse to delete their default with these same words, so the types and the terms
// tests share them.
constexpr const char* kIsDefault = "This is set as a default, please change the default before you delete.";

// The base set-up has to leave a customer Acme, a term '30 Days' and the defaults Retail and '30
// Days', since the tests below use them without inserting them.
class SalesSetup : public cust_test::CustMaster {};

// ---- customer types

class CustTypes : public SalesSetup {
 protected:
  // The base runs first because these rows add to its data. STOCK carries MAKEJOB_TYPE 'T', which
  // keeps it off the screen while its code still counts as taken. LIST and TRADE give the lookups
  // something to pick.
  void SetUp() override {
    SalesSetup::SetUp();
    Exec("INSERT INTO CUSTTYPE (CUSTTYPE, DESCRPT) VALUES ('Retail', 'Shops')");
    Exec("INSERT INTO CUSTTYPE (CUSTTYPE, DESCRPT) VALUES ('Dealer', 'Trade')");
    Exec("INSERT INTO CUSTTYPE (CUSTTYPE, DESCRPT, MAKEJOB_TYPE) VALUES ('STOCK', 'Make to stock', 'T')");
    Exec("INSERT INTO PRICECODE (UNIQNUM, PRICECODE, DESCRIPT, PERCENTBASE) VALUES (701, 'LIST', 'List', 100)");
    Exec("INSERT INTO DISCCODE (UNIQNUM, DISCCODE, DESCRIPT, DISCBASIS) VALUES (702, 'TRADE', 'Trade', 'Units')");
  }
  // Reads the codes in the dataset's own order, so a comparison checks filter and sorting
  // together. It leaves the cursor past the last row; locate a row before using the current one.
  std::vector<std::string> Listed(db::TTable& t) {
    std::vector<std::string> codes;
    for (t.First(); !t.Eof(); t.Next()) codes.push_back(t.FieldByName("CUSTTYPE").AsString());
    return codes;
  }
};

TEST_F(CustTypes, TheDefaultKeepsItsCodeButMayChangeItsDescription) {
  TScreen<sales::TfrmEditDefault> screen;
  db::TTable& t = screen->dm.tblCUSTTYPE;
  EXPECT_EQ(screen->lblDefault->Caption(), "Retail");
  ASSERT_TRUE(t.Locate("CUSTTYPE", std::string("Retail")));
  t.Edit();
  t.FieldByName("CUSTTYPE").SetAsString("Shops");
  EXPECT_EQ(PostError(t), "Sorry - You cannot make changes to the default customer type from within this wizard");
  // A refused post leaves the row in edit with the bad code still in it, so it is dropped before
  // the next edit starts.
  t.Cancel();
  t.Edit();
  t.FieldByName("DESCRPT").SetAsString("Walk-in");
  EXPECT_EQ(PostError(t), "");
  // Read from the table and not from the dataset, which shows that the post reached the database.
  EXPECT_EQ(Value("select DESCRPT from CUSTTYPE where CUSTTYPE = 'Retail'"), "Walk-in");
  ASSERT_TRUE(t.Locate("CUSTTYPE", std::string("Dealer")));
  t.Edit();
  t.FieldByName("CUSTTYPE").SetAsString("Trade");  // not the default: renamed
  EXPECT_EQ(PostError(t), "");
  EXPECT_EQ(Count("select count(*) from CUSTTYPE where CUSTTYPE = 'Trade'"), 1);
}

TEST_F(CustTypes, CodesAreCheckedBeforeTheyAreStored) {
  TScreen<sales::TfrmEditDefault> screen;
  db::TTable& t = screen->dm.tblCUSTTYPE;
  EXPECT_EQ(Listed(t), (std::vector<std::string>{"Dealer", "Retail"}));  // the make-job type is not shown
  // Each case breaks one rule: two spaces count as no code, a free code still needs a description,
  // and a taken code is found whatever its case.
  const struct {
    const char *Code, *Descript, *Error;
  } cases[] = {
      {"  ", "Blank", "Please enter the Customer Type"},
      {"Spare", "", "Please enter the Type Description"},
      {"stock", "Again", "Sorry - Duplicates are not allowed"},  // the hidden make-job type, other case
      {"DEALER", "Again", "Sorry - Duplicates are not allowed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    screen->btnNew->Click();
    t.FieldByName("CUSTTYPE").SetAsString(c.Code);
    t.FieldByName("DESCRPT").SetAsString(c.Descript);
    EXPECT_EQ(PostError(t), c.Error);
    // The refused row stays open for correction, so Cancel has to discard it before the next pass
    // presses New again.
    EXPECT_TRUE(t.IsEditing());
    screen->btnCancel->Click();
  }
  screen->btnNew->Click();
  EXPECT_EQ(screen->grid->FocusedColumn(), screen->grid->ColumnByFieldName("CUSTTYPE"));
  // The quote is stored as a backquote, which is why the selects below look for O`Hara.
  t.FieldByName("CUSTTYPE").SetAsString("O'Hara");
  t.FieldByName("DESCRPT").SetAsString("Quoted");
  // An unknown price or discount code is refused when it is assigned, by an exception, and does
  // not wait for the post. The row stays usable: LIST is accepted next and DISCCODE is still empty
  // once the row is stored.
  EXPECT_THROW(t.FieldByName("PRICECODE").SetAsString("NONE"), core::EVyxError);
  EXPECT_THROW(t.FieldByName("DISCCODE").SetAsString("NONE"), core::EVyxError);
  t.FieldByName("PRICECODE").SetAsString("LIST");
  EXPECT_EQ(PostError(t), "");
  EXPECT_EQ(Value("select PRICECODE from CUSTTYPE where CUSTTYPE = 'O`Hara'"), "LIST");
  EXPECT_EQ(Value("select coalesce(DISCCODE, '') from CUSTTYPE where CUSTTYPE = 'O`Hara'"), "");
}

TEST_F(CustTypes, ATypeInUseOrTheDefaultIsNotDeleted) {
  // Three rows for three outcomes: Retail is the default, Dealer is used by Acme, and Spare is
  // free to go.
  Exec("INSERT INTO CUSTTYPE (CUSTTYPE, DESCRPT) VALUES ('Spare', 'Unused')");
  Exec("UPDATE CUST SET TYPES = 'Dealer' WHERE CUSTNAME = 'Acme'");
  TScreen<sales::TfrmEditDefault> screen;
  db::TTable& t = screen->dm.tblCUSTTYPE;
  TScriptedDialogs dialogs;
  // For the default only the warning is queued: it is refused before the user is asked to confirm
  // anything.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, kIsDefault, ui::mrOk);
  ASSERT_TRUE(t.Locate("CUSTTYPE", std::string("Retail")));
  screen->btnDelete->Click();
  // The check for customers comes after the confirmation, so Dealer needs two answers, first the
  // Yes and then the warning.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete the Current Record?", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - There are existing customers with this customer type", ui::mrOk);
  ASSERT_TRUE(t.Locate("CUSTTYPE", std::string("Dealer")));
  screen->btnDelete->Click();
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete the Current Record?", ui::mrYes);
  ASSERT_TRUE(t.Locate("CUSTTYPE", std::string("Spare")));
  screen->btnDelete->Click();
  // The inner select sorts the rows before list() joins them, so the text can be compared. Spare
  // is gone, Dealer and Retail survived, and the hidden STOCK was not touched.
  EXPECT_EQ(Value("select list(CUSTTYPE) from (select CUSTTYPE from CUSTTYPE order by CUSTTYPE)"), "Dealer,Retail,STOCK");
  ASSERT_TRUE(t.Locate("CUSTTYPE", std::string("Dealer")));
  // A type in use may still become the default. The button writes SETUP and the label at once,
  // with no post in between.
  screen->btnSetDefault->Click();
  EXPECT_EQ(Value("select DEFCUSTP from SETUP"), "Dealer");
  EXPECT_EQ(screen->lblDefault->Caption(), "Dealer");
}

TEST_F(CustTypes, TheEllipsisPutsThePickedCodeIntoTheType) {
  TScreen<sales::TfrmEditDefault> screen;
  db::TTable& t = screen->dm.tblCUSTTYPE;
  ASSERT_TRUE(t.Locate("CUSTTYPE", std::string("Dealer")));
  TModalScript modal;
  std::vector<std::string> titles;
  // One handler answers both lookups by taking the first row. The captions it collects tell
  // afterwards which lookup opened and in what order.
  modal.On<coreui::TfrmqryLookup>([&](coreui::TfrmqryLookup& f) {
    titles.push_back(f.Caption());
    f.qrySearch_.First();
    f.bbnOk->Click();
  });
  screen->PickPriceLevel();
  screen->PickDiscountCode();
  EXPECT_EQ(titles, (std::vector<std::string>{"Select a Price Code", "Select a Discount Code"}));
  // Nothing here called Edit: the pick itself puts the row in edit and leaves the posting to the
  // user.
  ASSERT_TRUE(t.IsEditing());
  EXPECT_EQ(t.FieldByName("PRICECODE").AsString(), "LIST");
  EXPECT_EQ(t.FieldByName("DISCCODE").AsString(), "TRADE");
}

TEST_F(CustTypes, TheMenuCommandOpensTheScreen) {
  // The command can be looked up by its menu name only after this installation; the list is
  // cleared again at the end so that later tests start without it.
  sales::InstallSalesSetupCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("mnuEditCustType");
  ASSERT_NE(command, nullptr);
  TModalScript modal;
  bool shown = false;
  // The screen runs modally, so the checks happen inside the handler, which must also close the
  // form to let the command return. The flag stays false if the screen never opens.
  modal.On<sales::TfrmEditDefault>([&](sales::TfrmEditDefault& form) {
    shown = form.btnSetDefault->Visible() && form.Caption() == "Customer Types Screen";
    form.Close();
  });
  (*command)(nullptr);
  EXPECT_TRUE(shown);
  shell::ClearMenuCommands();
}

// ---- customer terms

class CustTerms : public SalesSetup {
 protected:
  // Gives '30 Days' a discount so that its clearing can be seen. The pairs MERCH and CHEQUE, VISA
  // and CASH supply one accepted and one refused value each for the credit card checks: account
  // type 'M' passes and 'B' does not, method CCARD passes and CASH does not.
  void SetUp() override {
    SalesSetup::SetUp();
    Exec("UPDATE CUSTTERMS SET DISCPERCENT = 2, DISCDAYS = 10 WHERE DESCRIPT = '30 Days'");
    Exec("INSERT INTO CUSTTERMS (TERMID, DESCRIPT, TERMDAYS, EOM) VALUES (801, '7 Days', 7, 'F')");
    Exec("INSERT INTO BANKACCS (BANKCODE, BACC_ACCTTYPE) VALUES ('MERCH', 'M')");
    Exec("INSERT INTO BANKACCS (BANKCODE, BACC_ACCTTYPE) VALUES ('CHEQUE', 'B')");
    Exec("INSERT INTO PAYTYPE_AR (PTAR_PTYPE, PTAR_METHOD) VALUES ('VISA', 'CCARD')");
    Exec("INSERT INTO PAYTYPE_AR (PTAR_PTYPE, PTAR_METHOD) VALUES ('CASH', 'CASH')");
  }
};

TEST_F(CustTerms, TickingCreditCardClearsTheTermsAndClearingItDropsTheAccount) {
  TScreen<sales::TfrmCustTerms> screen;
  db::TTable& t = screen->tblTerms;
  EXPECT_EQ(screen->lblDefault->Caption(), "30 Days");
  ASSERT_TRUE(t.Locate("DESCRIPT", std::string("30 Days")));
  EXPECT_FALSE(screen->pnlCreditCard->Visible());
  // Ticking starts the edit by itself and wipes the terms in the row: the discount of 2 percent in
  // 10 days becomes 0 and 0, and the days become 0.
  screen->SetCreditCard(true);
  EXPECT_EQ(t.FieldByName("TERMDAYS").AsInteger(), 0);
  EXPECT_EQ(t.FieldByName("EOM").AsString(), "F");
  EXPECT_EQ(t.FieldByName("DISCPERCENT").AsFloat(), 0);
  EXPECT_EQ(t.FieldByName("DISCDAYS").AsInteger(), 0);
  EXPECT_TRUE(screen->pnlCreditCard->Visible());
  EXPECT_TRUE(screen->grid->ColumnByFieldName("TERMDAYS")->ReadOnly);
  // Each of the first four cases differs from the valid pair MERCH and VISA in one value, so each
  // error has a single cause. The valid pair comes last because it ends the edit.
  const struct {
    const char *Bank, *PayType, *Error;
  } cases[] = {
      {"", "VISA", "You must select a Merchant Account) for credit card terms."},
      {"MERCH", "", "You must select a default payment type for credit card terms."},
      {"MERCH", "CASH", "The payment type must be of credit card type."},
      {"CHEQUE", "VISA", "The banking account specified must be a Merchant Account."},
      {"MERCH", "VISA", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bank + std::string("/") + c.PayType);
    // After a refusal the row is still in edit, so Edit is called only when the row is not open
    // already.
    if (!t.IsEditing()) t.Edit();
    t.FieldByName("CTERMS_BANKCODE").SetAsString(c.Bank);
    t.FieldByName("CTERMS_PTYPE").SetAsString(c.PayType);
    EXPECT_EQ(PostError(t), c.Error);
  }
  // Reads as days 0, end of month F, discount 0, discount days 0, then MERCH and VISA. The cast
  // keeps decimals out of the joined text.
  EXPECT_EQ(Value("select TERMDAYS || EOM || cast(DISCPERCENT as integer) || DISCDAYS || CTERMS_BANKCODE || CTERMS_PTYPE from CUSTTERMS "
                  "where DESCRIPT = '30 Days'"),
            "0F00MERCHVISA");
  // Only the card row's term cells are greyed, whichever row is current.
  ASSERT_TRUE(t.Locate("DESCRIPT", std::string("7 Days")));
  ui::TGridColumn* days = screen->grid->ColumnByFieldName("TERMDAYS");
  std::vector<bool> grey;
  // The current row is now "7 Days", row 1, yet row 0 must be the grey one. Colouring by the
  // current record instead of the drawn row would fail here.
  for (int row = 0; row < 2; ++row)
    grey.push_back(screen->grid->DrawCell(row, days).Color == core::TVyxUtils::ReadOnlyColor);
  EXPECT_EQ(grey, (std::vector<bool>{true, false}));  // "30 Days", "7 Days" in description order
  ASSERT_TRUE(t.Locate("DESCRIPT", std::string("30 Days")));
  screen->SetCreditCard(false);
  t.Post();
  // Days, account and payment type, parted by bars: "0||" means that unticking empties the last
  // two but does not bring back the 30 days.
  EXPECT_EQ(Value("select TERMDAYS || '|' || coalesce(CTERMS_BANKCODE, '') || '|' || coalesce(CTERMS_PTYPE, '') "
                  "from CUSTTERMS where DESCRIPT = '30 Days'"),
            "0||");
  EXPECT_FALSE(screen->pnlCreditCard->Visible());
}

TEST_F(CustTerms, TheCreditCardColumnIsHiddenUnderTheFinancialTransfer) {
  {
    // The inner block destroys this screen before the setting changes, so the second one is built
    // afresh.
    TScreen<sales::TfrmCustTerms> screen;
    EXPECT_TRUE(screen->grid->ColumnByFieldName("CTERMS_CCARD")->Visible());
  }
  Exec("UPDATE OR INSERT INTO GLSETUP (GLSETUP_ID, LEDGERTYPE, ML_AR_OPTION) VALUES (1, 'M', 'F') MATCHING (GLSETUP_ID)");
  // Drops the ledger settings held so far, so that the next screen reads the changed row. They are
  // dropped once more at the end to keep the financial transfer option out of later tests.
  core::FreeLedgerSettings();
  {
    TScreen<sales::TfrmCustTerms> screen;
    EXPECT_FALSE(screen->grid->ColumnByFieldName("CTERMS_CCARD")->Visible());
  }
  core::FreeLedgerSettings();
}

TEST_F(CustTerms, NewTermsAreNumberedAndADuplicateIsRefused) {
  TScreen<sales::TfrmCustTerms> screen;
  db::TTable& t = screen->tblTerms;
  screen->btnNew->Click();
  EXPECT_TRUE(screen->NewRow);
  // The same new row goes through all three posts: each refusal leaves it in edit, and only the
  // field at fault is changed before the next try.
  EXPECT_EQ(PostError(t), "Please enter a terms description");
  t.FieldByName("DESCRIPT").SetAsString("7 Days");
  EXPECT_EQ(PostError(t), "Sorry - This is a Duplicate Term");
  t.FieldByName("DESCRIPT").SetAsString("14 Days");
  t.FieldByName("TERMDAYS").SetAsInteger(14);
  EXPECT_EQ(PostError(t), "");
  // The flag falls only with a successful post, and the cursor stays on the stored row.
  EXPECT_FALSE(screen->NewRow);
  EXPECT_EQ(t.FieldByName("DESCRIPT").AsString(), "14 Days");
  // No credit card, no end of month, discount 0 and discount days 0 give "FF00": fields the user
  // leaves alone are filled in and not left null.
  EXPECT_EQ(Value("select CTERMS_CCARD || EOM || cast(DISCPERCENT as integer) || DISCDAYS from CUSTTERMS where DESCRIPT = '14 Days'"),
            "FF00");
  // The number was never typed in, so the screen has to supply it. An empty value would make stod
  // throw and fail the test as well.
  EXPECT_GT(std::stod(Value("select TERMID from CUSTTERMS where DESCRIPT = '14 Days'")), 0);
}

TEST_F(CustTerms, TheDefaultStaysTheDefaultWhenRenamedAndCannotBeDeleted) {
  TScreen<sales::TfrmCustTerms> screen;
  db::TTable& t = screen->tblTerms;
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, kIsDefault, ui::mrOk);
  ASSERT_TRUE(t.Locate("DESCRIPT", std::string("30 Days")));
  screen->btnDelete->Click();
  EXPECT_EQ(Count("select count(*) from CUSTTERMS"), 2);
  t.Edit();
  t.FieldByName("DESCRIPT").SetAsString("Net 30");
  EXPECT_EQ(PostError(t), "");
  // SETUP refers to the default by its description, so renaming the term has to rename it there
  // too, or new customers would lose their terms.
  EXPECT_EQ(Value("select DEFCUSTTERMS from SETUP"), "Net 30");
  EXPECT_EQ(screen->lblDefault->Caption(), "Net 30");
  auto cust = LiveCustomer("Acme");
  cust->Edit();
  // Fills the record that is already in edit. The 30 days come from the renamed term, which shows
  // that the new name still leads to its row.
  sales::SetNewCustomerDefaults(*cust);
  EXPECT_EQ(cust->FieldByName("TERMSDESC").AsString(), "Net 30");
  EXPECT_EQ(cust->FieldByName("DAYS").AsInteger(), 30);
  cust->Cancel();
  // A rename the database refuses leaves the default as it was.
  t.Edit();
  // Sixty characters are too many for the database. SETUP must therefore change only when the post
  // succeeds, or it would name a term that does not exist.
  t.FieldByName("DESCRIPT").SetAsString(std::string(60, 'x'));
  EXPECT_ANY_THROW(t.Post());
  t.Cancel();
  EXPECT_EQ(Value("select DEFCUSTTERMS from SETUP"), "Net 30");
  ASSERT_TRUE(t.Locate("DESCRIPT", std::string("7 Days")));
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete the Current Customer Term?", ui::mrYes);
  screen->btnDelete->Click();
  EXPECT_EQ(Value("select list(DESCRIPT) from CUSTTERMS"), "Net 30");
}

TEST_F(CustTerms, RowsSharingADescriptionAfterARenameKeepTheirOwnNumbers) {
  TScreen<sales::TfrmCustTerms> screen;
  db::TTable& t = screen->tblTerms;
  ASSERT_TRUE(t.Locate("DESCRIPT", std::string("7 Days")));
  t.Edit();
  // A rename to a taken description goes through, while a new row with one is refused. From here
  // on only TERMID tells the two rows apart.
  t.FieldByName("DESCRIPT").SetAsString("30 Days");
  EXPECT_EQ(PostError(t), "");
  EXPECT_EQ(t.FieldByName("TERMID").AsFloat(), 801);  // the screen stays on the renamed row
  // Row 801 keeps its 7 days and row 903 its 30. An update that found its row by description would
  // have reached both.
  EXPECT_EQ(Value("select list(cast(TERMID as integer) || '=' || TERMDAYS) from (select * from CUSTTERMS order by TERMID)"),
            "801=7,903=30");
  EXPECT_EQ(Value("select DEFCUSTTERMS from SETUP"), "30 Days");
}

TEST_F(CustTerms, TheMenuCommandOpensTheScreen) {
  sales::InstallSalesSetupCommands();
  TModalScript modal;
  std::string caption;
  // The caption is copied out because the form is closed before the check runs.
  modal.On<sales::TfrmCustTerms>([&](sales::TfrmCustTerms& form) {
    caption = form.Caption();
    form.Close();
  });
  (*shell::FindMenuCommand("CustomerTerms1"))(nullptr);
  EXPECT_EQ(caption, "Customer Terms");
  shell::ClearMenuCommands();
}

}  // namespace
}  // namespace sales_setup_test
