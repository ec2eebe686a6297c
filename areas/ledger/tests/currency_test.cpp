// The currency table: choosing the home currency, activating, updating and removing currencies, and the
// rate-history and usage lists.
#include <gtest/gtest.h>

#include "areas/ledger/currency/fx_currency.h"
#include "areas/ledger/currency/fx_lists.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/program_state.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/tests/codes_fixture.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/lookups/currency_lookups.h"
#include "platform/ui/model/application.h"
#include "schema/tool/script_runner.h"
#include "testing/ui/ui_script.h"

// Given by the build (brul_build_paths).
extern const char* const STARTUP_PLAN_SCRIPT;

namespace {

using namespace ledger;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;
using ui::TMsgDlgType;

// The fixture starts with three currencies, all inactive and none of them the home currency. A
// test then sets one up with Home, or picks one with Choose. The dialog scripts are members, so a
// handler registered at any point still serves a dialog that opens later in the test.
class CurrencyTable : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    core::FreeLedgerSettings();
    // The user number is set in two places, the login and the source that core asks, and both must
    // agree on 5. The UNAMES row gives that user the name shown in the rate history.
    shell::TLoginUtils::SetCurrentUserNum(5);
    core::SetCurrentUserNumSource([] { return 5.0; });
    Exec("insert into UNAMES (UNAM_UNIQNO, USERNAME, LASTNAME, FIRSTNAME) values (5, 'ANN', 'Lee', 'Ann')");
    // The first pair spells out its type so that the others can be written in plain braces.
    for (auto [code, symbol] : {std::pair{"USD", "$"}, {"EUR", "E"}, {"GBP", "L"}})
      Exec("insert into CURCODES (CURCODE, DESCRIPT, UID, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE) values (?, ?, ?, "
           "'N', ?, 'F')",
           {std::string(code), std::string(code) + " money", ++uid_, std::string(symbol)});
  }
  // Clears both user numbers and the settings as well as the forms, since they live outside the
  // database and would reach the next test.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    shell::TLoginUtils::SetCurrentUserNum(0);
    core::SetCurrentUserNumSource(nullptr);
    core::FreeLedgerSettings();
    CodesTest::TearDown();
  }
  // Matching on the id makes a second call in the same test overwrite row 1 and not add another.
  void Config(const std::string& ledgerType, const std::string& arOption) {
    Exec("update or insert into GLSETUP (GLSETUP_ID, NOOFPERIODS, LEDGERTYPE, ML_AR_OPTION) values (1, 12, ?, ?) "
         "matching (GLSETUP_ID)",
         {ledgerType, arOption});
    // Without this, settings already read would hide the values just written.
    core::FreeLedgerSettings();
  }
  // Makes the currency what the screen expects of a home currency: default, active, and with a
  // rate of 1 that began ten days ago and has no end date. It writes the tables directly, so none
  // of the screen's checks run.
  void Home(const std::string& code) {
    Exec("update CURCODES set DEFAULTCUR = 'Y', CURCODES_ACTIVE = 'T' where CURCODE = ?", {code});
    Exec("insert into CURTABLE (UID, CURCODE, CURRATE, FROMDATE) values (?, ?, 1, current_date - 10)", {++uid_, code});
  }
  // The lookup that pops up takes the row of the code, or is cancelled.
  template <class L>
  void Choose(const std::string& code) {
    // Only registers the answer, so it must come before the action that opens the lookup. The code
    // is captured by value because the argument may be gone by then.
    modal_.On<L>([code](L& lookup) {
      if (code.empty()) {
        lookup.SetModalResult(ui::mrCancel);
        return;
      }
      // Clears the search first, so that no filter can hide the row that Locate looks for.
      lookup.SearchContains("");
      ASSERT_TRUE(lookup.qryList.Locate("CURCODE", code)) << code;
      lookup.btnOK->Click();
    });
  }
  // Registers the answer to the rate dialog. With update false the rate is still typed in but then
  // cancelled, which shows that typing alone stores nothing.
  void EnterRate(double rate, bool update = true) {
    modal_.On<TfrmFXCurrencyEditPopup>([rate, update](TfrmFXCurrencyEditPopup& f) {
      f.edtRate->SetValue(rate);
      if (update) f.btnUpdate->Click();
      else f.btnCancel->Click();
    });
  }
  // Gives the screen without running it as a modal dialog, so a test can execute its actions one
  // by one. The list is loaded here by hand.
  TfrmFXCurrency* Screen() {
    auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmFXCurrency>();
    form->LoadList();
    return form;
  }
  // The inner select sorts by code, so the result has a fixed order such as "GBP,USD".
  std::string Active() { return Text("select list(CURCODE, ',') from (select CURCODE from CURCODES where "
                                     "CURCODES_ACTIVE = 'T' order by CURCODE)"); }
  TModalScript modal_;
  TScriptedDialogs dialogs_;
  // Shared by the currency and rate rows. The three currencies take 501 to 503, and Home goes on
  // from 504.
  double uid_ = 500;
};

TEST_F(CurrencyTable, WithoutAHomeCurrencyOneIsAskedForFirstAndCancellingOpensNothing) {
  Choose<coreui::TFrmPopDrpCurrencyHomeSelector>("");
  TfrmFXCurrency::ShowCurrencyTable();
  // The selector is the only dialog that was shown, so cancelling it ends the call before the
  // table opens.
  EXPECT_EQ(modal_.Shown(), std::vector<std::string>{"TFrmPopDrpCurrencyHomeSelector"});
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmFXCurrency>(), nullptr);
  EXPECT_EQ(Text("select count(*) from CURCODES where DEFAULTCUR = 'Y'"), "0");
}

TEST_F(CurrencyTable, TheHomeCurrencyTakesTheRateOneAndTheProgramsSymbol) {
  // Two modal dialogs follow each other in one call, the selector and then the table, so both
  // answers are registered beforehand.
  Choose<coreui::TFrmPopDrpCurrencyHomeSelector>("EUR");
  modal_.On<TfrmFXCurrency>([](TfrmFXCurrency& f) {
    EXPECT_EQ(f.Caption(), "Currency Table");
    // Three currencies exist, but only the active ones are listed, and EUR has just become the
    // first.
    EXPECT_EQ(f.RowsLoaded(), 1);
    EXPECT_EQ(f.lblHome->Caption(), "Home Currency:  EUR  EUR money");
    EXPECT_EQ(f.colForeignPerHome->Caption(), "Units per EUR");
    EXPECT_EQ(f.colHomePerForeign->Caption(), "EUR per Unit");
    f.actClose->Execute();
  });
  TfrmFXCurrency::ShowCurrencyTable();
  // Three columns run together: default Y, active T and display format 0.
  EXPECT_EQ(Text("select DEFAULTCUR || CURCODES_ACTIVE || CURCODES_DISPLAY_FMT from CURCODES where CURCODE = 'EUR'"),
            "YT0");
  // A rate without an end date is the current one; coalesce makes that visible as "open".
  EXPECT_EQ(Text("select CURRATE || '/' || coalesce(TODATE, 'open') from CURTABLE where CURCODE = 'EUR'"), "1.000000000000000/open");
  EXPECT_EQ(Text("select count(*) from CURRATE_HIST where CURRATE_HIST_CURCODE = 'EUR' and CURRATE_HIST_USERNUM = 5"), "1");
  // The program's own currency symbol changes along with the home currency, without a restart.
  EXPECT_EQ(core::RegionalFormats().CurrencyString, "E");
}

// A company made for the start-up wizard (as the program's company maker makes a new one) brings its list of
// currencies; the currency table sets the home currency from it.
TEST_F(CurrencyTable, ANewCompanyChoosesItsHomeCurrencyFromThePlansList) {
  // Removes the three currencies of the fixture, so that the 30 counted below all come from the
  // script.
  Exec("delete from CURCODES");
  schema::RunScriptFile(Company(), STARTUP_PLAN_SCRIPT);
  // The list must arrive with nothing active and no home currency, or the selector would not be
  // asked for.
  EXPECT_EQ(Number("select count(*) from CURCODES where CURCODES_ACTIVE = 'F' and DEFAULTCUR = 'N'"), 30);
  EXPECT_EQ(Number("select count(*) from CURCODES where CURCODES_ACTIVE = 'T' or DEFAULTCUR = 'Y'"), 0);
  Choose<coreui::TFrmPopDrpCurrencyHomeSelector>("NZD");
  modal_.On<TfrmFXCurrency>([](TfrmFXCurrency& f) {
    EXPECT_EQ(f.lblHome->Caption(), "Home Currency:  NZD  New Zealand Dollar");
    EXPECT_EQ(f.RowsLoaded(), 1);
    f.actClose->Execute();
  });
  TfrmFXCurrency::ShowCurrencyTable();
  EXPECT_EQ(Text("select CURCODE || '/' || CURSYMBOL from CURCODES where DEFAULTCUR = 'Y' and CURCODES_ACTIVE = 'T'"),
            "NZD/$");
  // An empty answer means the check has no complaint about the chosen home currency.
  EXPECT_TRUE(core::TFXUtils::CheckCurrency(core::TFXUtils::GetHomeCurrencyRec(), false, true, true, true).empty());
}

TEST_F(CurrencyTable, AHomeCurrencyIsRefusedOnceAnyCurrencyDependentDocumentExists) {
  // One supplier invoice is enough to block the choice, although it names no currency.
  Exec("insert into SUPPINV (UNO) values (1)");
  Choose<coreui::TFrmPopDrpCurrencyHomeSelector>("EUR");
  dialogs_.Expect(TMsgDlgType::mtError,
                  "An error occurred while activating the new Home Currency:\r\nCurrency-dependent transactions (SOs, "
                  "POs, invoices) already exist.",
                  ui::mrOk);
  // The currency is picked in the lookup and refused afterwards, when it is activated, so the
  // result is false and no row is marked as default.
  EXPECT_FALSE(TfrmFXCurrency::SelectHomeCurrency());
  EXPECT_EQ(Text("select count(*) from CURCODES where DEFAULTCUR = 'Y'"), "0");
}

TEST_F(CurrencyTable, ASecondCurrencyNeedsTheFinancialTransferConfiguration) {
  Home("USD");
  // Two settings that must be refused: type G, and type M with the receivables option on. Only M
  // with the option off gets past, as shown after the loop. No lookup is scripted in here because
  // the refusal comes before it.
  for (auto [type, option] : {std::pair{"G", "F"}, {"M", "T"}}) {
    Config(type, option);
    TfrmFXCurrency* f = Screen();
    dialogs_.Expect(TMsgDlgType::mtInformation,
                    "Multi-currency functions are not supported in Vyx Financials.  You should explore the Financial "
                    "Transfer Accounting Configuration option.",
                    ui::mrOk);
    f->actAddMaster->Execute();
    EXPECT_EQ(Active(), "USD");
    // Frees the screen so that the next round creates a new one under the next configuration
    // instead of getting this one back.
    f->Free();
  }
  Config("M", "F");
  TfrmFXCurrency* f = Screen();
  Choose<coreui::TFrmPopDrpCurrencyActivator>("GBP");
  dialogs_.Expect(TMsgDlgType::mtInformation, "Currency GBP (GBP money) has been activated.", ui::mrOk);
  EnterRate(0.75);
  f->actAddMaster->Execute();
  EXPECT_EQ(Active(), "GBP,USD");
  EXPECT_EQ(f->RowsLoaded(), 2);
  EXPECT_EQ(f->dsMast.DataSet()->FieldByName("CURCODE").AsString(), "GBP");  // the list is on the new one
  EXPECT_DOUBLE_EQ(f->dsMast.DataSet()->FieldByName("FOREIGN_PER_HOME").AsFloat(), 0.75);
  // The inverse of the rate rounded to five decimals: 1 / 0.75 = 1.33333.
  EXPECT_DOUBLE_EQ(f->dsMast.DataSet()->FieldByName("HOME_PER_FOREIGN").AsFloat(), 1.33333);
}

TEST_F(CurrencyTable, CancellingTheRateLeavesTheCurrencyInactive) {
  Home("USD");
  Config("M", "F");
  TfrmFXCurrency* f = Screen();
  Choose<coreui::TFrmPopDrpCurrencyActivator>("GBP");
  // The message of success is shown even here. The error that follows is what counts, and the
  // currency ends inactive.
  dialogs_.Expect(TMsgDlgType::mtInformation, "has been activated.", ui::mrOk);
  dialogs_.Expect(TMsgDlgType::mtError,
                  "An error occurred while activating the currency:\r\nThe currency must have a current exchange rate "
                  "in order to be activated.",
                  ui::mrOk);
  EnterRate(0.75, false);
  f->actAddMaster->Execute();
  EXPECT_EQ(Active(), "USD");
  // The cancelled 0.75 left no rate row behind.
  EXPECT_EQ(Text("select count(*) from CURTABLE where CURCODE = 'GBP'"), "0");
}

TEST_F(CurrencyTable, UpdatingTheRateAndTheHomeSymbol) {
  Home("USD");
  Exec("update CURCODES set CURCODES_ACTIVE = 'T' where CURCODE = 'EUR'");
  // Began five days ago and is open, so the update has a current rate to close.
  Exec("insert into CURTABLE (UID, CURCODE, CURRATE, FROMDATE) values (900, 'EUR', 0.9, current_date - 5)");
  TfrmFXCurrency* f = Screen();
  ASSERT_TRUE(f->dsMast.DataSet()->Locate("CURCODE", std::string("EUR")));
  std::function<void(TfrmFXCurrencyEditPopup&)> onEdit;
  // One handler serves all three edits. It holds onEdit by reference, so each step can give it a
  // new body just before it executes the action.
  modal_.On<TfrmFXCurrencyEditPopup>([&onEdit](TfrmFXCurrencyEditPopup& d) { onEdit(d); });
  onEdit = [](TfrmFXCurrencyEditPopup& d) {
    EXPECT_FALSE(d.btnUpdate->Enabled());  // nothing changed yet
    d.edtRate->SetValue(0.95);
    EXPECT_TRUE(d.btnUpdate->Enabled());
    d.btnUpdate->Click();
  };
  f->actEditMaster->Execute();
  // The old rate ends yesterday (-1) and the new one is open, so the two periods do not overlap.
  EXPECT_EQ(Text("select list(CURRATE || ':' || coalesce(TODATE - current_date, 'open'), ',') from (select * from "
                 "CURTABLE where CURCODE = 'EUR' order by FROMDATE)"),
            "0.9000000000000000:-1,0.9500000000000000:open");
  // The home currency keeps its rate; only its symbol changes, for the program at once.
  ASSERT_TRUE(f->dsMast.DataSet()->Locate("CURCODE", std::string("USD")));
  // For the home currency the rate field is locked and a note is shown; the symbol can still be
  // changed.
  onEdit = [](TfrmFXCurrencyEditPopup& d) {
    EXPECT_FALSE(d.edtRate->Enabled());
    EXPECT_TRUE(d.lblHomeNote->Visible());
    d.edtSymbol->SetText("US$");
    d.btnUpdate->Click();
  };
  f->actEditMaster->Execute();
  EXPECT_EQ(Text("select CURSYMBOL from CURCODES where CURCODE = 'USD'"), "US$");
  // The row's edit picture shows the hand and says what a click on it does.
  ui::TDBGrid& grid = *f->gridMast_;
  // The rectangle of the action cell in row 0; the 2 added to each edge puts the mouse inside the
  // cell.
  const ui::TRect action = grid.CellRect(0, f->colAction);
  grid.UserMouseMove(0, action.Left + 2, action.Top + 2);
  EXPECT_EQ(grid.Cursor(), ui::crHandPoint);
  EXPECT_EQ(grid.Hint(), "Update the currency and exchange rate.");
  EXPECT_TRUE(grid.ShowHint);
  const ui::TRect code = grid.CellRect(0, f->colCode);
  // Moving to an ordinary cell must take the hand and the hint away again.
  grid.UserMouseMove(0, code.Left + 2, code.Top + 2);
  EXPECT_EQ(grid.Cursor(), ui::crDefault);
  EXPECT_FALSE(grid.ShowHint);
  EXPECT_EQ(core::RegionalFormats().CurrencyString, "US$");
  // A zero rate is refused and the dialog stays.
  onEdit = [](TfrmFXCurrencyEditPopup& d) {
    // The handler is called directly so that the exception can be caught here. Cancel then closes
    // the dialog, which the refusal has left open.
    d.edtRate->SetValue(0);
    d.edtSymbol->SetText("x");
    EXPECT_THROW(d.btnUpdateClick(), core::EVyxError);
    d.btnCancel->Click();
  };
  ASSERT_TRUE(f->dsMast.DataSet()->Locate("CURCODE", std::string("EUR")));
  f->actEditMaster->Execute();
}

// Only active customers and suppliers hold a currency. The supplier here is active and the
// customer is not, so the message must name the first and leave out the second.
TEST_F(CurrencyTable, RemovingACurrencyAnActiveSupplierUsesListsItAndChangesNothing) {
  Home("USD");
  Exec("update CURCODES set CURCODES_ACTIVE = 'T' where CURCODE = 'EUR'");
  Exec("insert into SUPPLIER (SUPPNAME, FCURRENCY, SUPPSTATUS) values ('Euro Parts', 'EUR', 'Active')");
  Exec("insert into CUST (CUSTNAME, FCURRENCY, CUSTSTATUS) values ('Old Customer', 'EUR', 'Non-Active')");
  TfrmFXCurrency* f = Screen();
  ASSERT_TRUE(f->dsMast.DataSet()->Locate("CURCODE", std::string("EUR")));
  std::string listed;
  // Keeps the text of the memo, because the dialog is gone by the time it is checked.
  modal_.On<coreui::TfrmMemoDlg>([&listed](coreui::TfrmMemoDlg& d) {
    listed = d.RichEdit1->Text();
    d.SetModalResult(ui::mrOk);
  });
  f->actDeleteMaster->Execute();
  // Checks for each part separately, so the text between them may change. The 42 equals signs are
  // the rule in the list.
  for (const std::string& part : {std::string("Currency EUR cannot be removed."),
                                  std::string("It is used by the following active customers and suppliers:"),
                                  std::string("Suppliers:"), std::string(42, '='), std::string("Euro Parts")})
    EXPECT_NE(listed.find(part), std::string::npos) << part << " in " << listed;
  EXPECT_EQ(listed.find("Old Customer"), std::string::npos);
  EXPECT_EQ(Active(), "EUR,USD");
  // An inactive customer does not hold it.
  Exec("update SUPPLIER set SUPPSTATUS = 'Non-Active'");
  // The removal acts on the current row, so the list is put back on EUR before the second try.
  ASSERT_TRUE(f->dsMast.DataSet()->Locate("CURCODE", std::string("EUR")));
  dialogs_.Expect(TMsgDlgType::mtConfirmation, "Remove currency EUR (EUR money)?  It can be reactivated later if needed.",
                  ui::mrYes);
  dialogs_.Expect(TMsgDlgType::mtInformation, "Currency EUR (EUR money) has been removed.", ui::mrOk);
  f->actDeleteMaster->Execute();
  EXPECT_EQ(Active(), "USD");
  // The home currency cannot go, nor has it a history.
  dialogs_.Expect(TMsgDlgType::mtWarning, "The Home Currency can not be removed.", ui::mrOk);
  f->actDeleteMaster->Execute();
  dialogs_.Expect(TMsgDlgType::mtInformation, "This is your home currency and the exchange rate is always 1", ui::mrOk);
  f->actHistoryMaster->Execute();
}

TEST_F(CurrencyTable, TheRateHistoryPagesUntilPaginationIsTurnedOff) {
  Home("USD");
  Exec("update CURCODES set CURCODES_ACTIVE = 'T' where CURCODE = 'EUR'");
  // Seven changes, one a day from 2 to 8 January 2026, each rate being the row number times
  // 0.123456789. That makes both the order and the rounding visible.
  Exec("execute block as declare i integer = 1; begin while (i <= 7) do begin insert into CURRATE_HIST "
       "(CURRATE_HIST_REC_ID, CURRATE_HIST_CURCODE, CURRATE_HIST_CURRATE, CURRATE_HIST_CHANGEDT, CURRATE_HIST_USERNUM) "
       "values (:i, 'EUR', 0.123456789 * :i, dateadd(:i day to timestamp '2026-01-01 10:00:00'), 5); i = i + 1; end "
       "end");
  TfrmFXRateHist* h = TfrmFXRateHist::ShowHistory(0, 0, "EUR");
  EXPECT_EQ(h->gridList->Bands(0).Caption, "Exchange rate History:  EUR - EUR money");
  EXPECT_EQ(h->RowsLoaded, 7);
  EXPECT_EQ(h->lblPage->Caption(), "All Records");  // one page: no page buttons
  // Built as last name, first name from the UNAMES row of user 5.
  EXPECT_EQ(h->qryList.FieldByName("USER_NAME").AsString(), "Lee, Ann");
  // The newest row is number 7: 7 * 0.123456789 = 0.864197523, which is shown as 0.86419752.
  EXPECT_DOUBLE_EQ(h->qryList.FieldByName("CURRATE_HIST_CURRATE").AsFloat(), 0.86419752);  // newest first, 8 decimals
  // Seven rows in pages of three make pages of 3, 3 and 1. The new size takes effect with the next
  // LoadList.
  h->Paging.PageSize = 3;
  h->LoadList();
  EXPECT_TRUE(h->btnNext->Visible() && h->btnNext->Enabled());
  EXPECT_FALSE(h->btnPrev->Enabled());
  EXPECT_EQ(h->lblPage->Caption(), "Page 1");
  EXPECT_NE(h->pnlPage->Hint().find("Pagination: On\r\nPage Size: 3"), std::string::npos);
  // Two steps lead from page 1 to page 3, which holds the one row left over.
  h->btnNextClick();
  h->btnNextClick();
  EXPECT_EQ(h->RowsLoaded, 1);
  EXPECT_EQ(h->lblPage->Caption(), "Page 3");
  // Turning pagination off reloads the list at once: all seven rows are back and the page buttons
  // go, although the page size is still 3.
  h->miPaginateClick();
  EXPECT_EQ(h->RowsLoaded, 7);
  EXPECT_FALSE(h->btnNext->Visible());
  EXPECT_EQ(h->lblPage->Caption(), "All Records");
  // The usage lists show every status.
  Exec("insert into CUST (CUSTNAME, TRADINGNAME, FCURRENCY, CUSTSTATUS) values ('C1', 'Trade', 'EUR', 'Non-Active')");
  // The customer is inactive and is listed all the same, unlike in the check made before a
  // currency is removed.
  TfrmFXUsedBy* u = TfrmFXUsedBy::ShowUsage("EUR", "CUST", 0, 0);
  EXPECT_EQ(u->Caption(), "Customer Currency Usage");
  EXPECT_EQ(u->gridList->Bands(0).Caption, "Customer Currency:  EUR - EUR money");
  EXPECT_EQ(u->RowsLoaded, 1);
}

}  // namespace
