// The wizard framework and the accounting-configuration conversion, headless against a fresh company
// database: navigation and closing, the choice of configuration, the document pages and the conversion in
// both directions, with its failure leaving everything as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/ledger/transfer/ledger_conv_wiz.h"
#include "areas/ledger/transfer/ledger_conversion.h"
#include "areas/ledger/transfer/wizard.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/startup/login_utils.h"
#include "areas/shell/startup/shell_globals.h"
#include "areas/shell/startup/startup_wiz.h"
#include "areas/shell/users/user_object.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/tests/codes_fixture.h"
#include "core/ui/reports/report_routines.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"
#include "testing/pdf_text.h"
#include "platform/ui/controls/stock_glyphs.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace ledger;
using base::EncodeDate;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;
using ui::TMsgDlgType;

// ---- the framework, on pages of its own

class TStepPage : public TFrmWizSub {
 public:
  using TFrmWizSub::TFrmWizSub;
  // Done stands in for a page's own idea of being finished. A test that sets it must call
  // NotifyWizard afterwards for the host's buttons to follow.
  bool IsDone() override { return Done; }
  void InitPage(TFrmWizSub*) override { ++Inits; }
  void PageShown(int direction) override { Shown.push_back(direction); }
  bool Done = false;
  // Counts InitPage calls, which tells a page taken from the cache (still 1) from one set up
  // again.
  int Inits = 0;
  // The direction passed at each showing, in order: the first page gets 0 when the wizard opens
  // and 1 when Back returns to it.
  std::vector<int> Shown;
};
// Behaves exactly like its base. It exists only to be a different class, since the class the
// manager names decides whether Next reuses the old second page or makes a new one.
class TOtherStepPage : public TStepPage {
 public:
  using TStepPage::TStepPage;
};

// The host is given only the manager's class, not an object the test could set up, so the choice
// of second page travels through this variable. SetUp resets it, because it would otherwise carry
// over into the next test.
bool useOtherSecond = false;

// Two steps: a first page, then a second of the class the test chooses.
class TTwoStepMgr : public TWizardMgr {
 public:
  using TWizardMgr::TWizardMgr;
  std::string GetCaption() override { return "Two Steps"; }
  // A null page asks for the first step. A page without a PreviousPage is the first one and gets
  // the second step after it. Beyond that the empty class means that nothing follows, which turns
  // Next off.
  TWizPageClass GetPageClassAfter(TFrmWizSub* page) override {
    if (!page) return WizPageClassOf<TStepPage>();
    if (!page->PreviousPage) return useOtherSecond ? WizPageClassOf<TOtherStepPage>() : WizPageClassOf<TStepPage>();
    return {};
  }
};

// Opens the two-step wizard on a visible host for each test, so that a test starts on the first
// page and drives the host through its buttons. The scripted dialogs answer the questions the
// wizard asks.
class WizardFramework : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    useOtherSecond = false;
    host_ = ui::Create<TfrmWizard>(&ui::Application());
    // The manager is set before Show, so the wizard already has its caption and first page when it
    // appears.
    host_->SetManager(WizMgrClassOf<TTwoStepMgr>());
    host_->Show();
  }
  // Freeing a form takes it off the application's list, so the loop keeps taking index 0 until
  // none is left. That covers the host too, and it happens while the base fixture is still set up.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    CodesTest::TearDown();
  }
  // A TOtherStepPage also passes this cast, being derived from TStepPage; a test that must tell
  // the two apart casts to the derived class itself.
  TStepPage* Current() { return dynamic_cast<TStepPage*>(host_->CurrentPage()); }
  TfrmWizard* host_ = nullptr;
  TScriptedDialogs dialogs_;
};

TEST_F(WizardFramework, BackIsOffOnTheFirstPageAndAPageLeftByBackIsTheOneNextReturnsTo) {
  EXPECT_EQ(host_->Caption(), "Two Steps");
  TStepPage* first = Current();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Shown, std::vector<int>{0});
  EXPECT_FALSE(host_->btnPrev->Enabled());
  EXPECT_TRUE(host_->btnNext->Enabled());
  EXPECT_EQ(host_->btnCancel->Caption(), "&Cancel");
  // Next points forward: its picture stands after the caption.
  EXPECT_EQ(host_->btnNext->Glyph.IconName(), ui::StockIconName(ui::TStockGlyph::Next));
  EXPECT_EQ(host_->btnNext->Layout, ui::TButtonLayout::blGlyphRight);

  host_->btnNext->Click();
  TStepPage* second = Current();
  ASSERT_NE(second, first);
  EXPECT_EQ(second->PreviousPage, first);
  EXPECT_TRUE(host_->btnPrev->Enabled());
  EXPECT_FALSE(host_->btnNext->Enabled()) << "nothing follows the second page";
  EXPECT_FALSE(first->Visible());

  host_->btnPrev->Click();
  EXPECT_EQ(Current(), first);
  EXPECT_EQ(first->Shown, (std::vector<int>{0, 1}));
  host_->btnNext->Click();
  EXPECT_EQ(Current(), second) << "the cached page";
  // Coming back through Next shows the page again but does not initialise it a second time, so
  // what the user entered there can survive a trip back.
  EXPECT_EQ(second->Inits, 1);

  // A different class after the first page makes a new page; the old one stays with the manager.
  host_->btnPrev->Click();
  // Switched while the first page is current, so the next click on Next gets the other class from
  // the manager.
  useOtherSecond = true;
  host_->btnNext->Click();
  EXPECT_NE(dynamic_cast<TOtherStepPage*>(host_->CurrentPage()), nullptr);
  // The first page, the second page left by Back and the new page of the other class.
  EXPECT_EQ(host_->Manager()->Pages().size(), 3u);
}

TEST_F(WizardFramework, AnUnfinishedPageAsksBeforeClosingAndADonePageClosesWithoutAsking) {
  // The question is built from the manager's caption. Cancel is the answer that must leave both
  // the wizard and its page untouched.
  dialogs_.Expect(TMsgDlgType::mtConfirmation, "Are you sure you want to exit the Two Steps?", ui::mrCancel);
  host_->UserClose();
  EXPECT_TRUE(host_->Visible()) << "Cancel keeps the wizard open";
  EXPECT_EQ(host_->CurrentPage(), Current());

  // Moves to the second page first, because Back is off on the first page anyway and its going off
  // below would then prove nothing.
  host_->btnNext->Click();
  Current()->Done = true;
  // Changing Done alone does not reach the host; this call makes it look at the page again, turn
  // Back off and rename Cancel to Close.
  Current()->NotifyWizard();
  EXPECT_FALSE(host_->btnPrev->Enabled());
  EXPECT_EQ(host_->btnCancel->Caption(), "&Close");
  host_->btnCancel->Click();  // no question
  EXPECT_FALSE(host_->Visible());
}

TEST_F(WizardFramework, InTheStartupDayTheWizardGivesWayToTheNotice) {
  host_->Free();  // the run makes its own host
  host_ = nullptr;
  // The company is in its start-up day: that task is open and the company not yet activated.
  Exec("insert into IMPPHASE (IMPPHASE_ID, IMPPHASE_NAME, IMPPHASE_SORT) values (1, 'Day', 1)");
  Exec("insert into IMPTASK (IMPTASK_ID, IMPTASK_PHASEID, IMPTASK_NAME, IMPTASK_SORT, IMPTASK_STATUS) values (1, 1, "
       "'Start-up day', 1, 1)");
  // IMPSETUP_STARTUPDAYID points at the task inserted above. Both that open task and the zero
  // activation flag belong to the state the next line checks.
  Exec("insert into IMPSETUP (IMPSETUP_ID, IMPSETUP_STARTUPDAYID, IMPSETUP_ACTIVATED) values (1, 1, 0)");
  ASSERT_EQ(shell::GetStartupMode(), 1);
  // Counted after the fixture's host is gone and before ShowWizard makes its own, so an equal
  // count afterwards shows that this host was freed again.
  const int forms = ui::Application().FormCount();
  TModalScript modals;
  // The notice is modal, so its answer has to be registered before ShowWizard runs.
  modals.On<shell::TfrmStartupWizDenialMsg>([](shell::TfrmStartupWizDenialMsg& f) { f.btnOK->Click(); });
  ShowWizard<TTwoStepMgr>();
  EXPECT_EQ(modals.Shown(), (std::vector<std::string>{"TfrmStartupWizDenialMsg"}));
  EXPECT_EQ(ui::Application().FormCount(), forms) << "the host went again";
}

// ---- the conversion

class AccountingConversion : public core_tests::CodesTest {
 protected:
  // Ledger settings and shell state outlive a single test, so both are cleared here as well as in
  // TearDown; each test then reads the configuration it writes itself.
  void SetUp() override {
    CodesTest::SetUp();
    core::FreeLedgerSettings();
    shell::ResetShellState();
  }
  // Forms go first, while the settings, user object and database they may use still exist. The
  // main form is then unset, so that the application keeps no pointer to a freed window.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    ui::Application().SetMainForm(nullptr);
    shell::ResetUserObject();
    shell::ResetShellState();
    core::FreeLedgerSettings();
    CodesTest::TearDown();
  }
  // Writes the single GLSETUP row, replacing an earlier one, so a test can call it repeatedly. M
  // with F is configuration 0, M with T is 1 and G with F is 2, the numbers that Choose takes.
  // GLMETHODCHGD starts at F so that a conversion's T can be seen.
  void Configuration(const std::string& ledgerType, const std::string& arOption) {
    Exec("update or insert into GLSETUP (GLSETUP_ID, NOOFPERIODS, LEDGERTYPE, ML_AR_OPTION, GLMETHODCHGD) values "
         "(1, 12, ?, ?, 'F') matching (GLSETUP_ID)",
         {ledgerType, arOption});
  }
  // `refNo` also gives the sub number, the invoice number and the date: 2 becomes J1-2, I2 and 3
  // January 2024. `amount` includes the tax. `transferred` sets TRANSFER_DT, and the empty date
  // otherwise marks an invoice still handled in the program.
  void Invoice(double refNo, const std::string& customer, double amount, double tax, bool transferred,
               const std::string& status = "Printed") {
    Exec("insert into INVOICE (REFNO, JOBNO, SUBNO, INVUNINO, STATUS, INVDATE, AMOUNT, TAX, CUSTNAME, TRANSFER_DT) "
         "values (?, 'J1', ?, ?, ?, ?, ?, ?, ?, ?)",
         {refNo, std::to_string(static_cast<int>(refNo)), "I" + std::to_string(static_cast<int>(refNo)), status,
          EncodeDate(2024, 1, 1) + refNo, amount, tax, customer,
          transferred ? base::Variant(EncodeDate(2024, 2, 1)) : base::Variant::Null()});
  }
  // The running counter keeps several payments on one invoice apart: the first call for invoice 1
  // gets number 1001, a second one 1002. No PAYMASTER row is written, so any found later come from
  // the conversion.
  void Paid(double refNo, double amount) {
    Exec("insert into PAYMENT (PAYMENTNO, REFNO, AMOUNT, PAYDATE) values (?, ?, ?, ?)",
         {refNo * 1000 + (++keys_), refNo, amount, EncodeDate(2024, 1, 20)});
  }
  // A supplier invoice with its expense head and, when given, a payment made on it.
  void SupplierInvoice(double uno, const std::string& supplier, double total, double tax, double paid,
                       bool transferred) {
    // The expense head gets uno + 100 and its payment uno + 200, which is why the tests look up
    // head 101 for supplier invoice 1. Uno values must stay below 100 to keep these ranges apart.
    Exec("insert into SUPPINV (UNO, SUPPNAME, INVNO, AMOUNT, TRANSFER_DT) values (?, ?, ?, ?, ?)",
         {uno, supplier, "S" + std::to_string(static_cast<int>(uno)), total,
          transferred ? base::Variant(EncodeDate(2024, 2, 1)) : base::Variant::Null()});
    Exec("insert into EXPENSEHEAD (EXPENSENO, SUPPINVUNO, SUPPLIER, SINVOICENO, TOTAL, TAX, DUEDATE, ORDDATE, "
         "AMOUNTPAID) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {uno + 100, uno, supplier, "S" + std::to_string(static_cast<int>(uno)), total, tax,
          EncodeDate(2024, 3, 1) + uno, EncodeDate(2024, 1, 1), paid});
    // AMOUNTPAID on the head is set by the insert above in either case; the payment row is added
    // only for a nonzero amount, so an unpaid head has none.
    if (paid != 0)
      Exec("insert into EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, TOTAL, PDDATE, SUPPLIER) values (?, ?, 'T', ?, ?, "
           "?)",
           {uno + 200, uno + 100, paid, EncodeDate(2024, 1, 25), supplier});
  }
  // The application owns the host, so a test need not free it: TearDown does.
  TfrmWizard* Host() {
    auto* host = ui::Create<TfrmWizard>(&ui::Application());
    host->SetManager(WizMgrClassOf<TLedgerConvWizMgr>());
    host->Show();
    return host;
  }
  // gtest's ASSERT macros cannot be used in a function that returns a value, so a page of the
  // wrong class is recorded with EXPECT and comes back as null.
  template <class P>
  P* Page(TfrmWizard& host) {
    P* page = dynamic_cast<P*>(host.CurrentPage());
    EXPECT_NE(page, nullptr) << typeid(P).name();
    return page;
  }
  // One string for comparing before and after: payment masters, payments, supplier payments,
  // payment types, ledger type with the changed flag, and supplier invoice reversals not yet
  // transferred. RDB$DATABASE serves as the one-row table to select from.
  std::string Counts() {
    return Text("select (select count(*) from PAYMASTER) || '/' || (select count(*) from PAYMENT) || '/' || (select "
                "count(*) from EXPENSEPAID) || '/' || (select count(*) from PAYTYPES) || '/' || (select LEDGERTYPE || "
                "GLMETHODCHGD from GLSETUP) || '/' || (select count(*) from SUPPINV_REV where TRANSFER_DT is null) "
                "from RDB$DATABASE");
  }
  TScriptedDialogs dialogs_;
  double keys_ = 0;
};

TEST_F(AccountingConversion, TheTargetsOfferedFollowTheCurrentConfigurationAndTheSameOneKeepsNextOff) {
  struct TCase {
    const char *LedgerType, *ArOption;
    std::vector<std::string> Offered;
    // The position in the offered list, not the configuration number. Under G the list has two
    // entries, so Legacy Financials, configuration 2, stands at index 1.
    int Selected;
  };
  const TCase cases[] = {
      {"M", "F", {"Financial Transfer (Recommended)", "Legacy Financials"}, 0},
      {"G", "F", {"Financial Transfer (Recommended)", "Legacy Financials"}, 1},
      {"M", "T", {"Financial Transfer (Recommended)", "Transfer GL, PO Invoices, Bank Deposits", "Legacy Financials"}, 1},
  };
  // Configuration overwrites the same GLSETUP row on each pass, and the host is freed at the end
  // so that the next one starts from the new settings.
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.LedgerType) + c.ArOption);
    Configuration(c.LedgerType, c.ArOption);
    TfrmWizard* host = Host();
    EXPECT_EQ(host->Caption(), "Accounting Configuration");
    EXPECT_EQ(host->Width(), 500);
    EXPECT_EQ(host->Height(), 375);
    auto* first = Page<TfrmLedgerConversionWiz>(*host);
    EXPECT_EQ(first->rgpOptions->Items().ToVector(), c.Offered);
    EXPECT_EQ(first->rgpOptions->ItemIndex(), c.Selected);
    // The selected entry is the configuration already in force, so there is nothing to convert to
    // yet.
    EXPECT_FALSE(host->btnNext->Enabled());
    EXPECT_FALSE(host->btnPrev->Enabled());
    host->Free();
  }
}

TEST_F(AccountingConversion, AnythingButYesAtTheLegacyWarningPutsTheChoiceBack) {
  Configuration("M", "F");
  TfrmWizard* host = Host();
  auto* first = Page<TfrmLedgerConversionWiz>(*host);
  dialogs_.Expect(TMsgDlgType::mtWarning, "Do you wish to proceed with the conversion to Legacy Financials?",
                  ui::mrNo);
  // Choose takes the configuration number: 2 is Legacy Financials although the list offers only
  // two entries here. The warning comes up during this call, so its answer is scripted beforehand.
  first->Choose(2);
  EXPECT_EQ(first->ChosenConfig(), 0);
  EXPECT_EQ(first->rgpOptions->ItemIndex(), 0);
  EXPECT_FALSE(host->btnNext->Enabled());
  // The default button is No, so pressing Enter at the warning does not start the way to Legacy.
  EXPECT_EQ(dialogs_.Shown().back().DefaultButton, ui::mbNo);
  EXPECT_EQ(dialogs_.Shown().back().Caption, "Warning");
  dialogs_.Expect(TMsgDlgType::mtWarning, "Legacy Financials?", ui::mrYes);
  first->Choose(2);
  EXPECT_EQ(first->ChosenConfig(), 2);
  EXPECT_TRUE(host->btnNext->Enabled());
}

TEST_F(AccountingConversion, ToLegacyEachCustomerGetsOnePaymentOfItsOpenInvoicesAndSupplierHeadsArePaid) {
  Configuration("M", "F");
  Invoice(1, "Acme", 100, 10, true);
  Invoice(2, "Acme", 200, 0, true);
  Invoice(3, "Acme", 300, 30, true);
  Paid(1, 50);
  Invoice(4, "Beta", 80, 0, true);
  Invoice(5, "Beta", 70, 0, false);  // still in the program: not paid off
  Invoice(6, "Beta", 60, 0, true);
  Paid(6, 60);  // settled
  SupplierInvoice(1, "Parts Co", 500, 50, 100, true);
  SupplierInvoice(2, "Parts Co", 40, 0, 0, false);
  Exec("insert into SUPPINV_REV (SUPPNAME, INVNO, AMOUNT) values ('Parts Co', 'R1', 10)");
  // No payment masters, the two payments from Paid, one supplier payment, no payment types, ledger
  // type M with an unset flag, and one untransferred reversal.
  EXPECT_EQ(Counts(), "0/2/1/0/MF/1");

  // Log in and make the main window, whose menus must follow the conversion.
  shell::TLoginUtils::SetCurrentUserName("ADMIN");
  shell::CurrentUserLevel = "T";
  auto* main = ui::Application().CreateForm<shell::TfrmAppMain>();
  ui::Application().SetMainForm(main);
  // Brings the program-wide settings in line with GLSETUP, so the menus start in the Financial
  // Transfer state and their change after the conversion can be seen.
  main->LoadLedgerSettings();
  EXPECT_TRUE(shell::IsMenuItemShown(main->MenuItem("mnuARTransfer")));
  EXPECT_FALSE(shell::IsMenuItemShown(main->MenuItem("MnuSuppliers")));

  TfrmWizard* host = Host();
  dialogs_.ExpectAny("Legacy Financials?", ui::mrYes);
  Page<TfrmLedgerConversionWiz>(*host)->Choose(2);
  host->btnNext->Click();
  auto* ar = Page<TfrmPayTrfInvAR>(*host);
  EXPECT_EQ(ar->lblTitle->Caption(), "Convert Customer Invoices");
  EXPECT_EQ(ar->lblListMsg->Caption(), "Below is a list of all customers that will have payments applied.");
  EXPECT_EQ(ar->grdOpenNames->ColumnByFieldName("NAME")->Caption(), "Customer");
  // Beta is listed for invoice 4 alone: 5 was never transferred and 6 is already settled.
  ASSERT_EQ(ar->qryOpenNames.RecordCount(), 2);
  ar->qryOpenNames.First();
  EXPECT_EQ(ar->qryOpenNames.FieldByName("NAME").AsString(), "Acme");
  EXPECT_EQ(ar->qryOpenNames.FieldByName("INVOICES").AsInteger(), 3);
  // Acme's open balance is (100 - 50) + 200 + 300 = 550.
  EXPECT_DOUBLE_EQ(ar->qryOpenNames.FieldByName("BALANCE").AsFloat(), 550);
  EXPECT_FALSE(host->btnNext->Enabled()) << "an option must be chosen";
  // Doing nothing concerns the printed list only. It counts as the choice this page waits for, and
  // the invoices are still paid off by the conversion.
  ar->rbtDoNothing->UserClick();
  EXPECT_TRUE(host->btnNext->Enabled());
  host->btnNext->Click();
  auto* ap = Page<TfrmPayTrfInvAP>(*host);
  ASSERT_EQ(ap->qryOpenNames.RecordCount(), 1);
  // Supplier invoice 1 has 500 - 100 = 400 open; invoice 2 was not transferred and does not count.
  EXPECT_DOUBLE_EQ(ap->qryOpenNames.FieldByName("BALANCE").AsFloat(), 400);
  ap->rbtDoNothing->UserClick();
  host->btnNext->Click();
  auto* last = Page<TfrmConvFinalWiz>(*host);
  EXPECT_EQ(last->lblConversion->Caption(), "Financial Transfer to Legacy Financials");
  EXPECT_FALSE(host->btnNext->Enabled());
  last->btnConvert->Click();

  // Two payment masters, one per customer. The payments grow from 2 to 6 by three for Acme and one
  // for Beta, the supplier payments from 1 to 2. One payment type now exists, the ledger type is G
  // with its flag set, and no reversal is left untransferred.
  EXPECT_EQ(Counts(), "2/6/2/1/GT/0");
  EXPECT_EQ(Text("select cast(AMOUNT as numeric(18, 2)) || '|' || PTYPE || '|' || cast(AMTMATCHED as numeric(18, 2)) || '|' "
                 "|| cast(AMTTOMATCH as numeric(18, 2)) || '|' || PAYREF from "
                 "PAYMASTER where CUSTOMER = 'Acme'"),
            "550.00|CASH|550.00|0.00|ML to AR Conversion");
  // The three payments checked next share one group, so they hang together as a single receipt
  // from the customer.
  EXPECT_EQ(Number("select count(distinct PGROUP) from PAYMENT P join PAYMASTER M on (M.PAYMASTNO = P.PAYMASTNO) "
                   "where M.CUSTOMER = 'Acme'"),
            1);
  EXPECT_EQ(Number("select count(*) from PAYMENT P join PAYMASTER M on (M.PAYMASTNO = P.PAYMASTNO) where "
                   "M.CUSTOMER = 'Acme'"),
            3);
  // BEGBAL = 'T' picks the payment made by the conversion, as the one from Paid does not carry it.
  // The invoice has 10 tax in 100, so the open 50.00 splits into 5.00 tax and 45.00 net.
  EXPECT_EQ(Text("select cast(AMOUNT as numeric(18, 2)) || '|' || cast(TAX as numeric(18, 2)) || '|' || cast(NETT as "
                 "numeric(18, 2)) || '|' || JOBNO || '|' || TYPES || '|' || BEGBAL from "
                 "PAYMENT where REFNO = 1 and BEGBAL = 'T'"),
            "50.00|5.00|45.00|J1-1|CASH|T")
      << "the invoice's own tax rate";
  EXPECT_EQ(Number("select count(*) from INVOICE where FULLPAYDATE is null and TRANSFER_DT is not null"), 0);
  // The tax follows the supplier invoice in the same way: 50 in 500 gives 40.00 on the open
  // 400.00.
  EXPECT_EQ(Text("select cast(TOTAL as numeric(18, 2)) || '|' || cast(TAX as numeric(18, 2)) || '|' || PAID || '|' || "
                 "BEGBAL || '|' || PAYTYPE from EXPENSEPAID "
                 "where EXPENSEHEADNO = 101 and BEGBAL = 'T'"),
            "400.00|40.00|T|T|CASH");
  EXPECT_EQ(Number("select AMOUNTPAID from EXPENSEHEAD where EXPENSENO = 101"), 500) << "100 before, 400 now";
  // Head 102 belongs to the supplier invoice that was never transferred, so the conversion must
  // not pay it.
  EXPECT_EQ(Number("select count(*) from EXPENSEPAID where EXPENSEHEADNO = 102"), 0);

  EXPECT_NE(last->mmoInfo->Text().find("The system has now been converted from Financial Transfer to Legacy"),
            std::string::npos);
  EXPECT_FALSE(last->btnConvert->Enabled());
  EXPECT_FALSE(host->btnPrev->Enabled());
  EXPECT_EQ(host->btnCancel->Caption(), "&Close");
  // The conversion refreshes the running program as well as the database: the global ledger type
  // and the menus of the open main window change without a new login.
  EXPECT_EQ(shell::GLLedgerType, "G");
  EXPECT_FALSE(shell::IsMenuItemShown(main->MenuItem("mnuARTransfer")));
  EXPECT_TRUE(shell::IsMenuItemShown(main->MenuItem("MnuSuppliers")));
  host->btnCancel->Click();  // done: closes without asking
  EXPECT_FALSE(host->Visible());
}

TEST_F(AccountingConversion, AFailureOnTheSecondCustomerLeavesEveryTableAsItWas) {
  Configuration("M", "F");
  Invoice(1, "Acme", 100, 0, true);
  Invoice(2, "Beta", 200, 0, true);
  SupplierInvoice(1, "Parts Co", 500, 0, 0, true);
  // The exception has to exist before the trigger that raises it. Only Beta is refused, so Acme's
  // payments have already been written when the failure comes and must be undone with it.
  Company().ExecuteImmediate("CREATE EXCEPTION E_TEST_NO_PAYMASTER 'No payments for this customer'");
  Company().ExecuteImmediate(
      "CREATE TRIGGER PAYMASTER_TEST_BI FOR PAYMASTER BEFORE INSERT AS BEGIN IF (NEW.CUSTOMER = 'Beta') THEN "
      "EXCEPTION E_TEST_NO_PAYMASTER; END");
  // Taken after all the set-up, so any difference later can only come from the conversion.
  const std::string before = Counts();
  TfrmWizard* host = Host();
  dialogs_.ExpectAny("Legacy Financials?", ui::mrYes);
  Page<TfrmLedgerConversionWiz>(*host)->Choose(2);
  host->btnNext->Click();
  Page<TfrmPayTrfInvAR>(*host)->rbtDoNothing->UserClick();
  host->btnNext->Click();
  Page<TfrmPayTrfInvAP>(*host)->rbtDoNothing->UserClick();
  host->btnNext->Click();
  // The message box names the step and the customer; the database's own error text goes to the
  // memo, which is checked further down.
  dialogs_.Expect(TMsgDlgType::mtError,
                  "An unexpected error occurred while converting Financial Transfer to Legacy Financials.\r\nError: "
                  "An unexpected error occurred while converting transferred invoices for customer Beta.",
                  ui::mrOk);
  auto* last = Page<TfrmConvFinalWiz>(*host);
  last->btnConvert->Click();
  EXPECT_EQ(Counts(), before);
  EXPECT_EQ(Number("select count(*) from PAYMASTER"), 0) << "not even the first customer's";
  EXPECT_NE(last->mmoInfo->Text().find("======== ERROR =========="), std::string::npos);
  EXPECT_NE(last->mmoInfo->Text().find("No payments for this customer"), std::string::npos);
  // This test makes no main window and loads no settings, so the value is still the empty one left
  // by the reset. A G here would mean the program had switched although the database had not.
  EXPECT_EQ(shell::GLLedgerType, "") << "the program-wide settings stay";
  // A failed run also ends the wizard: Convert cannot be pressed again on this page, and the user
  // can only close.
  EXPECT_FALSE(last->btnConvert->Enabled());
  EXPECT_EQ(host->btnCancel->Caption(), "&Close");
  EXPECT_FALSE(Company().InTransaction());
}

TEST_F(AccountingConversion, LeavingTheLedgersMarksThePaidDocumentsTransferredAndClearsCreditAndCardTerms) {
  Configuration("G", "F");
  Invoice(1, "Acme", 100, 0, false);
  Paid(1, 100);  // fully paid
  Invoice(2, "Acme", 100, 0, false);
  Paid(2, 30);  // partly paid
  Invoice(3, "Acme", 100, 0, false);  // unpaid: stays in the program's hands
  Invoice(4, "Acme", 100, 0, false, "");  // never printed
  // Paid in full, yet its empty status keeps it out of both the count and the marking.
  Paid(4, 100);
  SupplierInvoice(1, "Parts Co", 500, 0, 500, false);
  SupplierInvoice(2, "Parts Co", 300, 0, 100, false);
  SupplierInvoice(3, "Parts Co", 200, 0, 0, false);
  Exec("insert into CUST (CUSTNAME, CREDITLIMIT, CHECK_CREDIT_LIMIT) values ('Acme', 5000, 'T')");
  Exec("insert into CUSTTERMS (TERMID, DESCRIPT, CTERMS_CCARD, CTERMS_BANKCODE, CTERMS_PTYPE) values (911, 'Card', 'T', 'VISA', "
       "'CC')");
  Exec("insert into SUPPTERMS (DESCRIPT, STERMS_CCARD, STERMS_BANKCODE, STERMS_PTYPE) values ('Card', 'T', 'AMEX', "
       "'CC')");
  TfrmWizard* host = Host();
  // No answer is scripted for this choice, as the warning belongs to the way to Legacy Financials.
  Page<TfrmLedgerConversionWiz>(*host)->Choose(0);
  host->btnNext->Click();
  auto* ar = Page<TfrmTrfPaidInvAR>(*host);
  // Invoice 1 is the fully paid one and invoice 2, with 30 of 100, the partly paid one.
  EXPECT_EQ(ar->FullyPaid(), 1);
  EXPECT_EQ(ar->PartiallyPaid(), 1);
  EXPECT_NE(ar->mmoInfo->Text().find("In order to deactivate AR, all fully or partially paid customer invoices must "
                                     "be marked as transferred."),
            std::string::npos);
  EXPECT_NE(ar->mmoInfo->Text().find("1 partially paid invoices will be marked as transferred."), std::string::npos);
  EXPECT_NE(ar->mmoInfo->Text().find("The credit limit for all customers will also be cleared"), std::string::npos);
  EXPECT_TRUE(ar->grpOptions->Visible());
  ar->rbtDoNothing->UserClick();
  host->btnNext->Click();
  auto* ap = Page<TfrmTrfPaidInvAP>(*host);
  EXPECT_EQ(ap->FullyPaid(), 1);
  EXPECT_EQ(ap->PartiallyPaid(), 1);
  // Back and forward again: the options are asked once more.
  host->btnPrev->Click();
  EXPECT_TRUE(host->btnNext->Enabled()) << "the page kept its choice";
  host->btnNext->Click();
  // The payables page is the same object as before, as the use of `ap` below shows, but unlike the
  // customer page it was left by Back and needs its option chosen again.
  EXPECT_FALSE(host->btnNext->Enabled());
  ap->rbtDoNothing->UserClick();
  host->btnNext->Click();
  EXPECT_EQ(Page<TfrmConvFinalWiz>(*host)->lblConversion->Caption(), "Legacy Financials to Financial Transfer");
  Page<TfrmConvFinalWiz>(*host)->btnConvert->Click();

  // The inner select sorts before list() joins the numbers. Invoices 3 and 4 stay without a
  // transfer date.
  EXPECT_EQ(Text("select list(cast(REFNO as integer), ',') from (select REFNO from INVOICE where TRANSFER_DT is not null order by "
                 "REFNO)"),
            "1,2");
  EXPECT_EQ(Text("select list(cast(UNO as integer), ',') from (select UNO from SUPPINV where TRANSFER_DT is not null order by UNO)"),
            "1,2");
  EXPECT_EQ(Text("select cast(CREDITLIMIT as integer) || CHECK_CREDIT_LIMIT from CUST"), "0F");
  // In SQL a null part would make the whole concatenation null, so this text also shows that the
  // bank code and payment type are emptied rather than set to null.
  EXPECT_EQ(Text("select CTERMS_CCARD || '|' || CTERMS_BANKCODE || '|' || CTERMS_PTYPE from CUSTTERMS"), "F||");
  EXPECT_EQ(Text("select STERMS_CCARD || '|' || STERMS_BANKCODE || '|' || STERMS_PTYPE from SUPPTERMS"), "F||");
  // Ledger type M, receivables option F, and T for the changed flag.
  EXPECT_EQ(Text("select LEDGERTYPE || ML_AR_OPTION || GLMETHODCHGD from GLSETUP"), "MFT");
  EXPECT_EQ(shell::GLLedgerType, "M");
  EXPECT_EQ(Number("select count(*) from PAYMENT where BEGBAL = 'T'"), 0) << "marking pays nothing";
}

TEST_F(AccountingConversion, APageWithNothingToChangeHidesItsOptionsAndLetsNextThrough) {
  Configuration("M", "T");  // configuration 1: only the payables come back
  TfrmWizard* host = Host();
  dialogs_.ExpectAny("Legacy Financials?", ui::mrYes);
  Page<TfrmLedgerConversionWiz>(*host)->Choose(2);
  host->btnNext->Click();
  // The customer page is skipped: under configuration 1 the wizard goes straight from the choice
  // to the supplier invoices.
  auto* ap = Page<TfrmPayTrfInvAP>(*host);
  EXPECT_EQ(ap->lblListMsg->Caption(), "There are no supplier invoices to convert.");
  EXPECT_FALSE(ap->grpOptions->Visible());
  EXPECT_FALSE(ap->grdOpenNames->Visible());
  // With no documents there is no option to choose, so Next must not wait for one.
  EXPECT_TRUE(host->btnNext->Enabled());
  host->btnNext->Click();
  auto* last = Page<TfrmConvFinalWiz>(*host);
  EXPECT_EQ(last->lblConversion->Caption(), "Financial Transfer(AR) to Legacy Financials");
  // Even without documents to pay, the conversion still has to switch the ledger type and set the
  // changed flag.
  last->btnConvert->Click();
  EXPECT_EQ(Text("select LEDGERTYPE || GLMETHODCHGD from GLSETUP"), "GT");
}

TEST_F(AccountingConversion, ThePrintedListOfAMarkingPageHoldsItsDocumentsOnTheProgramsPaper) {
  Configuration("G", "F");
  Invoice(1, "Acme", 100, 0, false);
  Paid(1, 100);
  Invoice(2, "Beta", 250, 0, false);
  Paid(2, 50);
  Invoice(3, "Acme", 80, 0, false);  // unpaid: not on the list
  const std::string pdf = Dbs().Folder() + "/conversion_list.pdf";
  // The paper size is a program-wide setting, so it is kept here and put back after printing.
  const std::string paperBefore = coreui::ReportPrintSettings().GlobalPaperSize;
  coreui::ReportPrintSettings().GlobalPaperSize = "Legal";
  std::string paper, document;
  // The hook runs just before printing. It notes what the page has set on the report, then sends
  // the output to a PDF file instead of a printer so that its text can be read back.
  OnConversionListPrinting() = [&](rpt::TppReport& r) {
    paper = r.PrintSetup.PaperName;
    document = r.PrintSetup.DocumentName;
    r.DeviceType = "PDFFile";
    r.SetTextFileName(pdf);
  };
  TfrmWizard* host = Host();
  Page<TfrmLedgerConversionWiz>(*host)->Choose(0);
  host->btnNext->Click();
  auto* ar = Page<TfrmTrfPaidInvAR>(*host);
  ar->rbtPrintInvoices->UserClick();
  // The hook holds references to this test's local variables, so it is cleared before they go out
  // of scope.
  OnConversionListPrinting() = {};
  coreui::ReportPrintSettings().GlobalPaperSize = paperBefore;
  EXPECT_TRUE(host->btnNext->Enabled()) << "printing is a choice that lets the user on";
  EXPECT_EQ(paper, "Legal");
  EXPECT_EQ(document, "Fully or Partially Paid Untransferred Invoices");
  const std::string text = testing_support::PdfText(pdf);
  // Beta's line gives 250.00 invoiced, 50.00 paid and 200.00 open. The dollar sign keeps "$50.00"
  // from matching inside "$250.00".
  for (const char* expected : {"Customer", "Invoice No", "Balance Amt", "$250.00", "$50.00", "$200.00", "$100.00"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  EXPECT_LT(text.find("Acme"), text.find("Beta")) << "ordered by name";
  EXPECT_EQ(text.find("$80.00"), std::string::npos) << "an unpaid invoice stays in the program";
}

}  // namespace
