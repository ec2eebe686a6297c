// The customer import: new and existing customers, company defaults, flags and the whole-file checks.
#include "areas/admin/import/import_customers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "areas/admin/admin_commands.h"
#include "areas/admin/import/import_notice.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/tests/codes_fixture.h"
#include "testing/import_mapping.h"
#include "testing/ui/ui_script.h"

namespace {

using admin::TfrmImportCustomers;

// Each test gets fresh company data holding one active and one inactive currency, two sets of
// terms, and the defaults an import falls back on. Tests feed CSV text through Run and then read
// CUST or the log.
class CustomerImportTest : public core_tests::CodesTest {
 protected:
  testing_support::TScriptedDialogs dialogs;
  std::string folder;

  void SetUp() override {
    CodesTest::SetUp();
    folder = testing_support::MakeTempFolder("import-cust");
    Exec("INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', 'Y', 'T')");
    // OLD is inactive, which lets tests reach the inactive-currency refusal.
    Exec("INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('OLD', 'N', 'F')");
    Exec("INSERT INTO CUSTTERMS (TERMID, DESCRIPT, TERMDAYS, EOM) VALUES (905, 'Net 30', 30, 'F')");
    // These terms differ from the default in both days and the EOM flag, so a change of terms is
    // visible in both columns.
    Exec("INSERT INTO CUSTTERMS (TERMID, DESCRIPT, TERMDAYS, EOM) VALUES (906, 'EOM 60', 60, 'T')");
    Exec("INSERT INTO CUSTTYPE (CUSTTYPE) VALUES ('RETAIL')");
    Exec("INSERT INTO CUSTTYPE (CUSTTYPE) VALUES ('TRADE')");
    Exec("INSERT INTO TAXACT (TAXACTC) VALUES ('GST')");
    Exec("INSERT INTO TAXACT (TAXACTC) VALUES ('EXEMPT')");
    // Net 30 and RETAIL turn up in new customers that map neither terms nor type. GST is the code
    // stored as none, and EMALDOCS T makes a new customer's ISMAIL T.
    Exec("UPDATE SETUP SET DEFCUSTTERMS = 'Net 30', DEFCUSTP = 'RETAIL', DEFJTAC = 'GST', EMALDOCS = 'T'");
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    CodesTest::TearDown();
  }
  // Runs the import of the text with every field whose caption is a heading mapped to it.
  std::unique_ptr<TfrmImportCustomers> Run(const std::string& text) {
    auto form = coreui::TfrmImportGUI::Create<TfrmImportCustomers>();
    // Set before the file runs, because new customers without a mapped currency are expected to
    // get it.
    form->HomeCurrency = "USD";
    // Binary mode keeps the CR LF line ends as written, and the temporary stream closes the file
    // at the end of this statement, before it is opened for mapping.
    std::ofstream(folder + "/c.csv", std::ios::binary) << text;
    testing_support::OpenAndMapFile(*form, folder + "/c.csv");
    EXPECT_EQ(form->pcMain->ActivePage(), form->tsMapFields);
    form->btnNextClick();
    return form;
  }
  void ExpectSuccess() { dialogs.Expect(ui::TMsgDlgType::mtInformation, "Records successfully imported.", ui::mrOk); }
  std::string Log(TfrmImportCustomers& form) { return ui::TRichEdit::RtfToPlain(form.Log); }
  std::string Cust(const std::string& column, const std::string& name) {
    return Text("select " + column + " from CUST where CUSTNAME = :P1", {name});
  }
};

TEST_F(CustomerImportTest, ANewCustomerGetsTheCompanyDefaultsForWhatIsNotMapped) {
  ExpectSuccess();
  // Acme gives the default tax code, Beta another one and O'Neil none; O'Neil also carries a quote
  // that is stored as a backquote.
  Run("Customer Name,City,Tax Code,Last\r\nAcme,Leeds,GST,x\r\nBeta,York,EXEMPT,x\r\nO'Neil,Bath,,x\r\n");
  EXPECT_EQ(Number("select count(*) from CUST"), 3);
  EXPECT_EQ(Cust("TYPES", "Acme"), "RETAIL");
  EXPECT_EQ(Cust("TRADINGNAME", "Acme"), "Acme");
  EXPECT_EQ(Cust("TERMSDESC", "Acme"), "Net 30");
  EXPECT_EQ(Number("select DAYS from CUST where CUSTNAME = 'Acme'"), 30);
  EXPECT_EQ(Cust("FCURRENCY", "Acme"), "USD");
  EXPECT_EQ(Cust("CUSTSTATUS", "Acme"), "Active");
  EXPECT_EQ(Cust("PONEEDED", "Acme"), "F");
  EXPECT_EQ(Cust("ISMAIL", "Acme"), "T");
  EXPECT_EQ(Cust("CUSTADD3", "Acme"), "Leeds");
  EXPECT_FALSE(Cust("CUSTID", "Acme").empty());
  EXPECT_NE(Cust("CUSTID", "Acme"), Cust("CUSTID", "Beta"));
  // The default sales tax code is stored as none; another code as itself.
  EXPECT_TRUE(Scalar("select TAXCODE from CUST where CUSTNAME = 'Acme'").IsNull());
  EXPECT_EQ(Cust("TAXCODE", "Beta"), "EXEMPT");
  EXPECT_EQ(Number("select count(*) from CUST where CUSTNAME = 'O`Neil'"), 1);
}

TEST_F(CustomerImportTest, ANewCustomerIsMailedOnlyWhenTheCompanyMailsItsDocuments) {
  // Of these settings only T turns mailing on; a folder path counts as off, like F.
  for (const char* setting : {"T", "F", "/srv/docs"}) {
    SCOPED_TRACE(setting);
    // Without this the second pass would update the existing Acme instead of creating it, and the
    // default for new customers would not be tested.
    Exec("DELETE FROM CUST");
    Exec("UPDATE SETUP SET EMALDOCS = ?", {setting});
    ExpectSuccess();
    Run("Customer Name,Last\r\nAcme,x\r\n");
    EXPECT_EQ(Cust("ISMAIL", "Acme"), std::string(setting) == "T" ? "T" : "F");
  }
}

TEST_F(CustomerImportTest, AnExistingCustomerInOtherCaseIsUpdatedInTheMappedColumnsOnly) {
  Exec(
      "INSERT INTO CUST (CUSTNAME, TYPES, CUSTADD3, WARN_SO, BLOCK_SO, BLOCK_PICK, CHECK_CREDIT_LIMIT, WARN_SO_MSG) "
      "VALUES ('Acme Ltd', 'TRADE', 'Hull', 'T', 'T', 'T', 'T', 'Call first')");
  Exec("INSERT INTO CUST (CUSTNAME, CREDITLIMIT) VALUES ('Beta', 5)");
  ExpectSuccess();
  // ACME LTD must find Acme Ltd despite the case, and its terms bring DAYS 60 and EOM T with them.
  // Beta's 100.005 is stored as 100.01.
  Run("Customer Name,Customer Terms,Credit Limit,Last\r\nACME LTD,EOM 60,0,x\r\nBeta,Net 30,100.005,x\r\n");
  EXPECT_EQ(Number("select count(*) from CUST"), 2);
  EXPECT_EQ(Cust("TYPES", "Acme Ltd"), "TRADE");
  EXPECT_EQ(Cust("CUSTADD3", "Acme Ltd"), "Hull");
  EXPECT_EQ(Cust("TERMSDESC", "Acme Ltd"), "EOM 60");
  EXPECT_EQ(Cust("EOM", "Acme Ltd"), "T");
  EXPECT_EQ(Number("select DAYS from CUST where CUSTNAME = 'Acme Ltd'"), 60);
  // A limit of zero turns the order warning and blocks off.
  EXPECT_EQ(
      Text("select WARN_SO || BLOCK_SO || BLOCK_PICK || CHECK_CREDIT_LIMIT from CUST where CUSTNAME = 'Acme Ltd'"),
      "FFFF");
  EXPECT_TRUE(Scalar("select WARN_SO_MSG from CUST where CUSTNAME = 'Acme Ltd'").IsNull());
  EXPECT_EQ(Number("select CREDITLIMIT from CUST where CUSTNAME = 'Beta'"), 100.01);
  EXPECT_EQ(Cust("CHECK_CREDIT_LIMIT", "Beta"), "T");
}

TEST_F(CustomerImportTest, TheCurrencyRuleFindsAnExistingCustomersStatusWhateverTheLetterCase) {
  Exec("INSERT INTO CUST (CUSTNAME, CUSTSTATUS, FCURRENCY) VALUES ('Old Co', 'Non-Active', 'OLD')");
  Exec("INSERT INTO CUST (CUSTNAME, CUSTSTATUS, FCURRENCY) VALUES ('Live Co', 'Active', 'USD')");
  // The status of the stored customer decides: Old Co is Non-Active and may take the inactive
  // currency, Live Co is active and a newcomer has no stored status, so both are refused. Leading
  // spaces must not hide the match.
  const struct {
    const char* name;
    bool refused;
  } cases[] = {{"OLD CO", false}, {"  old co", false}, {"LIVE CO", true}, {"Newcomer", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.refused) ExpectSuccess();
    auto form = Run(std::string("Customer Name,Currency,Phone,Last\r\n") + c.name + ",OLD,555,x\r\n");
    const std::string refusal = std::string("Customer ") + c.name + " has an inactive currency code (OLD)";
    EXPECT_EQ(Log(*form).find(refusal) != std::string::npos, c.refused) << Log(*form);
  }
  EXPECT_EQ(Cust("PHONE", "Old Co"), "555");
  // A null phone shows that the refused row wrote nothing.
  EXPECT_TRUE(Scalar("select PHONE from CUST where CUSTNAME = 'Live Co'").IsNull());
}

TEST_F(CustomerImportTest, TheCreditFlagsFollowTheLimitAsTyped) {
  ExpectSuccess();
  // 0.004 is stored as 0, yet it is above zero as typed, so the credit check goes on; a typed 0
  // turns it off.
  Run("Customer Name,Credit Limit,Last\r\nTiny,0.004,x\r\nNone,0,x\r\n");
  EXPECT_EQ(Number("select CREDITLIMIT from CUST where CUSTNAME = 'Tiny'"), 0);
  EXPECT_EQ(Cust("CHECK_CREDIT_LIMIT", "Tiny"), "T");
  EXPECT_EQ(Cust("CHECK_CREDIT_LIMIT", "None"), "F");
}

TEST_F(CustomerImportTest, ASecondRowOfOneCustomerInOtherCaseImportsNothing) {
  // Record 3 is the second data row. The duplicate also holds back New, which has no problem of
  // its own.
  auto form = Run("Customer Name,Last\r\nAcme,x\r\nacme,x\r\nNew,x\r\n");
  EXPECT_EQ(Number("select count(*) from CUST"), 0);
  EXPECT_NE(Log(*form).find("(Record 3, Field \"Customer Name\") Error: Customer Name, \"acme\", is a duplicate value"),
            std::string::npos)
      << Log(*form);
}

TEST_F(CustomerImportTest, RowRulesReportEachProblem) {
  // The quotes keep North East together as one entry, so the list reads North East, South and
  // West.
  Exec(
      "INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFLABEL1, ADDFTYPE1, VALIDATEF1, LISTF1, ADDFLABEL2, "
      "ADDFTYPE2) VALUES ('Customers', 2, 'Region', 'T', 'T', '\"North East\",South West', 'Visited', 'D')");
  // Acme fails on its limit, Beta on both currency and region, Gamma on the lower-case south;
  // Delta passes. That makes the four errors counted below, and the blank Visited dates add none.
  auto form =
      Run("Customer Name,Credit Limit,Currency,Region,Visited,Last\r\n"
          "Acme,-1,USD,North East,2024-01-02,x\r\n"
          "Beta,5,OLD,East,,x\r\n"
          "Gamma,5,USD,south,,x\r\n"
          "Delta,5,USD,West,,x\r\n");
  const std::string log = Log(*form);
  for (const char* expected :
       {"(Record 2, Field \"Credit Limit\") Error: The Credit Limit must be greater than or equal to zero",
        "(Record 3, Field \"Customer Name\") Error: Customer Beta has an inactive currency code (OLD)",
        "(Record 3, Field \"Region\") Error: UDF Field value, \"East\", does not exist in validated list",
        "(Record 4, Field \"Region\") Error: UDF Field value, \"south\", does not exist in validated list"})
    EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
  // Unquoted, "South West" is two entries of the list.
  EXPECT_EQ(form->ErrorList.ErrorCount(), 4) << log;
  EXPECT_EQ(Number("select count(*) from CUST"), 0);
}

TEST_F(CustomerImportTest, WithoutADefaultSalesTaxCodeEveryRowFails) {
  // The default is required even though the file maps no tax code, and each row reports it: two
  // rows, two errors.
  Exec("UPDATE SETUP SET DEFJTAC = NULL");
  auto form = Run("Customer Name,Last\r\nAcme,x\r\nBeta,x\r\n");
  EXPECT_EQ(form->ErrorList.ErrorCount(), 2);
  for (int i = 0; i < form->ErrorList.Count(); ++i)
    EXPECT_EQ(form->ErrorList.GetItem(i).Message,
              "The system's default Sales Tax Code must be set before importing Customers");
  EXPECT_EQ(Number("select count(*) from CUST"), 0);
}

TEST_F(CustomerImportTest, TheMainWindowShowsTheNoticeInTheSampleCompany) {
  Exec("UPDATE SETUP SET COMPANY = 'Vyx Sample Company'");
  shell::ClearMenuCommands();
  admin::InstallAdminCommands();
  testing_support::TModalScript modals;
  std::string shown;
  // The handler has to be in place before the command runs, since it reads the caption and closes
  // the modal notice that would otherwise keep RunMenuCommand waiting.
  modals.On<admin::TfrmImportPopup>([&](admin::TfrmImportPopup& f) {
    shown = f.lblText->Caption();
    f.btnClose->Click();
  });
  auto* main = ui::Application().CreateForm<shell::TfrmAppMain>();
  main->RunMenuCommand("mnuImportCust", nullptr);
  EXPECT_EQ(shown, "The Data Import utility is not available in the Sample Company.");
  main->Free();
  // Commands and hook are shared beyond this test, so both are cleared for the tests that follow.
  shell::ClearMenuCommands();
  shell::ShellHooks().ShowImportUnavailableNotice = nullptr;
}

}  // namespace
