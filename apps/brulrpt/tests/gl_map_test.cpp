// The account assignments window: its pages by ledger configuration, its two pick dialogs, the save with its
// checks and its one transaction, and the accounts proposed from a former mapping.
#include "apps/brulrpt/gl_map.h"

#include <gtest/gtest.h>

#include <functional>

#include "apps/brulrpt/rpt_program.h"
#include "apps/brulrpt/tests/window_test.h"
#include "core/data/modules/error_box.h"
#include "core/data/tests/company_rows.h"
#include "testing/ui/ui_script.h"

using namespace brulrpt;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;
using ui::TMsgDlgType;

namespace {

// Gives each test a small chart of accounts, one setup row and one row of each kind an exception
// can refer to. Tests change the setup before opening the window, because the pages are laid out
// from it at the start.
class AccountAssignments : public brulrpt_test::WindowTest {
 protected:
  AccountAssignments() : WindowTest("GLMAP") {}
  void SetUp() override {
    WindowTest::SetUp();
    Exec("delete from GLSETUP");
    Exec("insert into GLSETUP (GLSETUP_ID, LEDGERTYPE, ML_AR_OPTION, MAPSALESCOGSBY) values (1, 'G', 'F', 'I')");
    // Account 1200 has the type "Asset" where the others have "Assets", so the type filter must
    // miss it. Account 3'9 holds an apostrophe, so SQL that carries it has to double the quote.
    const char* chart[][3] = {{"1000", "Cash", "Assets"},          {"1100", "Stock", "Assets"},
                              {"1200", "Odd", "Asset"},            {"2000", "Payables", "Liabilities"},
                              {"3800", "Retained", "Equity"},      {"3'9", "Current", "Equity"},
                              {"4000", "Sales", "Income"},         {"4100", "Freight in", "Income"},
                              {"5000", "Cost", "Cost of Sales"},   {"6000", "Office", "Expenses"}};
    int id = 1;
    for (const auto& a : chart)
      Exec("insert into GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) values (" + std::to_string(id++) +
           ", '" + Quoted(a[0]) + "', '" + a[1] + "', '" + a[2] + "')");
    // With a single category, customer type and descriptor, the exception tables and pick lists
    // have one obvious row, and tests can read or select it without searching for it.
    Exec("insert into ICATEG (CATEGORY, DESCRIPT) values ('A', 'Cat A')");
    Exec("insert into CUSTTYPE (CUSTTYPE, DESCRPT) values ('RET', 'Retail')");
    Exec("insert into DESCRIPT (ID, DESCRIPT) values ('FRT', 'Freight')");
  }
  static std::string Quoted(std::string s) {
    // The extra quote goes in at i, which leaves a pair at i and i + 1, so the search resumes at i
    // + 2 and does not find the same quote again. For 3'9 the quote at 1 gives 3''9, and the next
    // search from 3 ends the loop.
    for (size_t i = s.find('\''); i != std::string::npos; i = s.find('\'', i + 2)) s.insert(i, "'");
    return s;
  }
  void Exec(const std::string& sql) { core_test::ExecCommitted(Company(), sql); }
  // The result is one string, with commas between columns and a bar between rows, as the expected
  // values below show.
  std::string Rows(const std::string& sql) { return core_test::SelectRows(Company(), sql); }
  // Pass false when the start is meant to be refused; the warning must then be scripted before
  // this call.
  TfrmMainGLMAP* Open(bool started = true) {
    auto* w = ui::Create<TfrmMainGLMAP>(nullptr);
    EXPECT_EQ(w->Start(), started);
    return w;
  }
  static void FillAll(TfrmMainGLMAP* w) {
    // The earnings fields are set after the loop, which would overwrite them with 5000. They need
    // accounts of their own because a save refuses an earnings account that is also used on a
    // descriptor exception.
    for (const TGLMapField& f : w->Fields) f.Edit->SetText("5000");
    w->FieldOf("edtAcctgCE")->Edit->SetText("3'9");
    w->FieldOf("edtAcctgRE")->Edit->SetText("3800");
  }
  static std::vector<std::string> Listed(TfrmSelGLAcct& d) {
    std::vector<std::string> out;
    // Walking the list moves the dialog's own cursor, so it is rewound before returning. Callers
    // rely on this: a following Next lands on the second row, and a plain select takes the first.
    for (d.qryRows.First(); !d.qryRows.Eof(); d.qryRows.Next()) out.push_back(d.qryRows.Fields(0).AsString());
    d.qryRows.First();
    return out;
  }
  static void Press(ui::TDBGrid* grid, int key) {
    int k = key;
    // Calls the grid's handler directly, so no focus or real key event is needed.
    grid->OnKeyDown(grid, k, {});
  }
};

TEST_F(AccountAssignments, TheMenuCodeOpensThisWindow) {
  const TReportCode* code = FindReportCode("GLMAP");
  ASSERT_NE(code, nullptr);
  TfrmReportWindow* w = CreateReportWindow(nullptr, *code);
  // The cast shows that the menu code leads to this class and not just to some report window.
  EXPECT_NE(dynamic_cast<TfrmMainGLMAP*>(w), nullptr);
  EXPECT_EQ(w->lblNotice, nullptr);
}

TEST_F(AccountAssignments, PagesAndRequiredSettingsFollowTheLedgerConfiguration) {
  Exec("update GLSETUP set LEDGERTYPE = 'M', ML_AR_OPTION = 'F'");
  TfrmMainGLMAP* w = Open();
  EXPECT_FALSE(w->tsBanking->TabVisible());
  EXPECT_FALSE(w->tsAP->TabVisible());
  EXPECT_FALSE(w->tsAR->TabVisible());
  EXPECT_TRUE(w->tsTransfer->TabVisible());
  FillAll(w);
  // The first two fields belong to areas hidden in this configuration and the last two to the
  // visible transfer page. Only the transfers may be reported as missing, even though all four are
  // empty.
  for (const char* f : {"edtAcctgAR", "edtARTax", "edtARTransfer", "edtAPTransfer"}) w->FieldOf(f)->Edit->SetText("");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtWarning, "You have not specified a GL account for the following:", ui::mrOk);
    w->btnSaveClick();
    const std::string shown = dialogs.Texts().at(0);
    EXPECT_NE(shown.find("AR Invoice Transfers (Asset)"), std::string::npos);
    EXPECT_NE(shown.find("PO Invoice Transfers (Liability)"), std::string::npos);
    EXPECT_EQ(shown.find("Accounts Receivable"), std::string::npos);
    EXPECT_EQ(shown.find("AR - Tax Portion"), std::string::npos);
  }
  // The window holds unsaved edits. Setting Saved by hand lets it close without the exit question,
  // for which no answer is scripted.
  w->Saved = true;
  w->Close();

  // Receivables kept here: the bank list alone with its deposit account, the AP transfer in the AR place.
  Exec("update GLSETUP set ML_AR_OPTION = 'T'");
  // The deposit account is stored beforehand, so the save below can be seen to write the bank row
  // back with 1000 intact.
  Exec("insert into BANKACCS (BANKCODE, BACC_ACCTTYPE, BACC_ACTIVE, GLACCOUNT) values ('FIRST', 'B', 'T', '1000')");
  w = Open();
  EXPECT_TRUE(w->tsBanking->TabVisible());
  EXPECT_TRUE(w->tsAR->TabVisible());
  EXPECT_FALSE(w->gbMerchant->Visible());
  EXPECT_FALSE(w->gbCreditCard->Visible());
  EXPECT_EQ(w->grdBank->ColumnByFieldName("GLACCOUNT")->Caption(), "Deposit Transfer Acct");
  EXPECT_FALSE(w->grdBank->ColumnByFieldName("GLACCT_INTEREST")->Visible());
  EXPECT_FALSE(w->pnlARTransfer->Visible());
  // The AR transfer panel is hidden and the AP one moves up to its Top, so no gap is left on the
  // page.
  EXPECT_EQ(w->pnlAPTransfer->Top(), w->pnlARTransfer->Top());
  FillAll(w);
  w->btnSaveClick();
  EXPECT_TRUE(w->Saved);
  EXPECT_EQ(Rows("select GLACCOUNT from BANKACCS where BANKCODE = 'FIRST'"), "1000");
}

TEST_F(AccountAssignments, AMissingChartEndsTheProgram) {
  TScriptedDialogs dialogs;
  Exec("delete from GLSTRUCTURE");
  // Here the table exists but is empty. A table that does not exist at all gives a different
  // message, tested next.
  dialogs.Expect(TMsgDlgType::mtWarning, "General Ledger accounts have not yet been set up", ui::mrOk);
  Open(false);
}

TEST_F(AccountAssignments, AMissingAccountStructureEndsTheProgram) {
  // The expense view reads the account structure: it goes first.
  Exec("drop view EXPENSE");
  Exec("drop table GLSTRUCTURE");
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtWarning, "The General Ledger account structure has not yet", ui::mrOk);
  Open(false);
}

TEST_F(AccountAssignments, AStoredAccountOutsideTheChartShowsBareAndIsSavedAsItIs) {
  Exec("insert into GLACCTASSIGN (UNIID, GLTYPE, FULL_ACCOUNT) values (1, 'SALESINCOME', '9999')");
  TfrmMainGLMAP* w = Open();
  EXPECT_EQ(w->FieldOf("edtSalesSales")->Edit->Text(), "9999");
  // The caption is built as description, then type in brackets. An account that is not in the
  // chart has neither, which leaves " ()" and keeps it distinct from a field with no account.
  EXPECT_EQ(w->FieldOf("edtSalesSales")->Description->Caption(), " ()");
  EXPECT_EQ(w->FieldOf("edtInvCOGS")->Description->Caption(), "no account selected");
  FillAll(w);
  // FillAll has just replaced the stored 9999 with 5000, so it is typed in again. The save must
  // accept it without a dialog.
  w->FieldOf("edtSalesSales")->Edit->SetText("9999");
  w->btnSaveClick();
  EXPECT_TRUE(w->Saved);
  EXPECT_EQ(Rows("select FULL_ACCOUNT from GLACCTASSIGN where GLTYPE = 'SALESINCOME'"), "9999");
}

TEST_F(AccountAssignments, TheAccountDialogFiltersByTypeAndSelectsWithEnter) {
  TfrmMainGLMAP* w = Open();
  {
  TModalScript modals;
  modals.On<TfrmSelGLAcct>([](TfrmSelGLAcct& d) {
    EXPECT_EQ(d.Label3->Caption(), "Sales (Income)");
    // All ten accounts are listed before a type is chosen, including 1200, which the type filter
    // then drops.
    EXPECT_EQ(Listed(d).size(), 10u);
    d.rbTypes[1]->SetChecked(true);
    EXPECT_EQ(Listed(d), (std::vector<std::string>{"1000", "1100"}));  // "Asset" shows under ALL only
    d.rbTypes[4]->SetChecked(true);
    EXPECT_EQ(Listed(d), (std::vector<std::string>{"4000", "4100"}));
    // Listed left the cursor on 4000, so one step reaches 4100, and Enter picks that row.
    d.qryRows.Next();
    Press(d.grdRows, ui::vk::Return);
  });
  // The handler is told by name which field it serves, so it fills edtSalesSales in spite of its
  // own name.
  w->edtInvFinButtonClick("edtSalesSales", 0);
  EXPECT_EQ(w->FieldOf("edtSalesSales")->Edit->Text(), "4100");
  EXPECT_EQ(w->FieldOf("edtSalesSales")->Description->Caption(), "Freight in (Income)");
  }

  // An empty list has nothing to select; the dialog stays until cancelled.
  TModalScript modals;
  modals.On<TfrmSelGLAcct>([](TfrmSelGLAcct& d) {
    d.rbTypes[2]->SetChecked(true);
    // Each type in the chart has accounts, so the query is swapped for one that returns no rows.
    // It keeps the same three columns for the grid.
    d.qryRows.Close();
    d.qryRows.SQL.SetText("select FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE from GLSTRUCTURE where 1 = 0");
    d.qryRows.Open();
    TScriptedDialogs dialogs;
    dialogs.ExpectShowMessage("There is nothing to select.");
    d.btnSelect->Click();
    // mrNone means the modal loop goes on, so the refused select leaves the dialog open for the
    // Cancel that follows.
    EXPECT_EQ(d.ModalResult(), ui::mrNone);
    d.btnCancel->Click();
  });
  w->edtInvFinButtonClick("edtSalesSales", 0);
  EXPECT_EQ(w->FieldOf("edtSalesSales")->Edit->Text(), "4100");
}

TEST_F(AccountAssignments, ADescriptorExceptionIsNeverOfferedTheStoredEarningsAccounts) {
  // The two earnings accounts are stored before the window opens. The pick list must then leave
  // them out, which gives 8 of the 10 accounts.
  Exec("insert into GLACCTASSIGN (UNIID, GLTYPE, FULL_ACCOUNT) values (1, 'CURREARNEQTY', '3''9')");
  Exec("insert into GLACCTASSIGN (UNIID, GLTYPE, FULL_ACCOUNT) values (2, 'RETEARNEQTY', '3800')");
  TfrmMainGLMAP* w = Open();
  w->btnPurchDescNewClick();
  TModalScript modals;
  modals.On<TfrmSelDescriptor>([](TfrmSelDescriptor& d) {
    d.FormPaint();
    d.btnSelect->Click();
  });
  modals.On<TfrmSelGLAcct>([](TfrmSelGLAcct& d) {
    EXPECT_EQ(d.Label3->Caption(), "PO Receipt of FRT (Expense/Asset)");
    const std::vector<std::string> listed = Listed(d);
    EXPECT_EQ(listed.size(), 8u);
    for (const std::string& a : listed) EXPECT_TRUE(a != "3800" && a != "3'9") << a;
    d.btnSelect->Click();
  });
  // The descriptor is picked before the account because the account dialog names it in its label.
  // The first listed account is then taken, 1000, and its description is copied into the row as
  // well.
  w->colPurchDescDESCIDButtonClick();
  ui::TGridColumn* account = w->grdPurchDesc->ColumnByFieldName("FULL_ACCOUNT");
  account->OnButtonClick(*account, 0);
  EXPECT_EQ(w->memPurchDesc.FieldByName("REFID1").AsString(), "FRT");
  EXPECT_EQ(w->memPurchDesc.FieldByName("FULL_ACCOUNT").AsString(), "1000");
  EXPECT_EQ(w->memPurchDesc.FieldByName("GL_DESC").AsString(), "Cash");
}

TEST_F(AccountAssignments, SaveChecksAskOnceAndRefuseTheEarningsAccounts) {
  // This rule serves as a marker: a completed save empties GLINVSOURCE, so a count of 1 afterwards
  // proves that nothing was deleted.
  Exec("insert into GLINVSOURCE (UNIQID, TYPES) values (1, 'Nothing')");
  TfrmMainGLMAP* w = Open();
  FillAll(w);
  w->btnPurchDescNewClick();
  // Two rows are added and left blank. The save counts both in a single question, and answering No
  // stops it and brings up the page where they can be completed.
  w->btnPurchDescNewClick();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtWarning, "for\r2 of your Descriptor Purchasing exception(s).\r\rTransactions for "
                   "the 2 exceptions(s)", ui::mrNo);
    w->btnSaveClick();
  }
  EXPECT_FALSE(w->Saved);
  EXPECT_EQ(w->pgPurchasing->ActivePage(), w->tsPurchExceptions);
  EXPECT_EQ(Rows("select count(*) from GLINVSOURCE"), "1");
}

TEST_F(AccountAssignments, AnEarningsAccountOnADescriptorExceptionSavesNothing) {
  Exec("insert into DESCRIPT (ID, DESCRIPT) values ('MISC', 'Misc')");
  TfrmMainGLMAP* w = Open();
  FillAll(w);
  w->btnPurchDescNewClick();
  w->memPurchDesc.Edit();
  w->memPurchDesc.FieldByName("REFID1").SetAsString("FRT");
  // 3'9 is the current earnings account only in the window, where FillAll typed it; nothing is
  // stored yet. The check must therefore compare with the values on screen.
  w->memPurchDesc.FieldByName("FULL_ACCOUNT").SetAsString("3'9");
  w->memPurchDesc.Post();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtWarning, "The Current Earnings or Retained Earnings GL Account has been assigned",
                   ui::mrOk);
    w->btnSaveClick();
  }
  EXPECT_EQ(w->pgPurchasing->ActivePage(), w->tsPurchExceptions);
  // Both tables stay empty, so the refusal has to come before anything is committed.
  EXPECT_EQ(Rows("select count(*) from GLACCTASSIGN"), "0");
  EXPECT_EQ(Rows("select count(*) from GLEXCEPTION"), "0");
}

TEST_F(AccountAssignments, ASaveWritesEverythingAndKeepsOnlyTheChosenExceptionKind) {
  Exec("insert into GLEXCEPTION (GLEXCEPTION_ID, TRANSTYPE, REFTYPE1, REFID1, FULL_ACCOUNT) values "
       "(1, 'SalesInvoices', 'ITEM CATEGORY', 'A', '4000')");
  Exec("insert into GLINVSOURCE (UNIQID, TYPES) values (1, 'SalesInvoices')");
  Exec("insert into GLINVDETAIL (UNIQID, REFID, ACCOT, DEBIT, CREDIT) values (1, 1, '1000', 100, 0)");
  TfrmMainGLMAP* w = Open();
  // There is a former rule and no stored assignment yet, so the window starts out proposing
  // accounts.
  EXPECT_TRUE(w->FormerMappingMode);
  EXPECT_EQ(w->memSalesExc.FieldByName("ICAT_CTYPE").AsString(), "A");
  w->rbCustType->SetChecked(true);
  EXPECT_EQ(w->grdSalesExc->ColumnByFieldName("ICAT_CTYPE")->Caption(), "Customer Type");
  // After the switch the grid shows customer types under the same field names, and the current row
  // is RET, the only one.
  w->memSalesExc.Edit();
  w->memSalesExc.FieldByName("GL_SALES").SetAsString("4100");
  w->memSalesExc.Post();
  FillAll(w);
  w->FieldOf("edtInvFin")->Edit->SetText("1100");
  w->btnSaveClick();
  EXPECT_TRUE(w->Saved);
  EXPECT_EQ(Rows("select count(*) from GLACCTASSIGN"), "34");
  // One field on the window feeds three stored assignments, so the single entry 1100 has to appear
  // three times.
  EXPECT_EQ(Rows("select FULL_ACCOUNT from GLACCTASSIGN where GLTYPE in ('INVTFINASSET', 'INVTSEMIASSET', "
                 "'INVTRAWASSET')"),
            "1100|1100|1100");
  EXPECT_EQ(Rows("select (select count(*) from GLINVSOURCE) + (select count(*) from GLINVDETAIL) from RDB$DATABASE"),
            "0");
  EXPECT_EQ(Rows("select TRANSTYPE, REFTYPE1, REFID1, FULL_ACCOUNT from GLEXCEPTION"),
            "SalesInvoices,CUSTOMER TYPE,RET,4100");
  EXPECT_EQ(Rows("select MAPSALESCOGSBY, AA30DONE, CEACCT, REACCT, GLMETHODCHGD from GLSETUP"), "C,T,3'9,3800,F");

  // The next opening reads what was stored and proposes nothing.
  Exec("insert into GLINVSOURCE (UNIQID, TYPES, REF1, REF2, REF3, REF4) values (2, 'SalesInvoices', '{ALL}', "
       "'{ALL}', '{ALL}', '{ALL}')");
  // A full debit on a sales rule would propose 1000 for edtAcctgAR if the former mapping were
  // still consulted. The field keeps the saved 5000 instead.
  Exec("insert into GLINVDETAIL (UNIQID, REFID, ACCOT, DEBIT, CREDIT) values (2, 2, '1000', 100, 0)");
  w = Open();
  EXPECT_FALSE(w->FormerMappingMode);
  EXPECT_EQ(w->FieldOf("edtAcctgAR")->Edit->Text(), "5000");
}

TEST_F(AccountAssignments, AFailedWriteRollsBackAndKeepsTheEdits) {
  Exec("insert into GLINVSOURCE (UNIQID, TYPES) values (1, 'Nothing')");
  Exec("create exception E_GLMAP_TEST 'assignment refused'");
  // The trigger makes each insert into GLACCTASSIGN fail inside the database, so the save breaks
  // partway through its writing. The marker rule must still be there, which shows that the whole
  // transaction was rolled back.
  Exec("create trigger T_GLMAP_TEST for GLACCTASSIGN before insert position 99 as begin exception E_GLMAP_TEST; end");
  TfrmMainGLMAP* w = Open();
  FillAll(w);
  {
    // Database errors go to a separate error box. It is routed to the scripted dialogs for this
    // save only, and the former handler is put back afterwards.
    const core::TErrorBoxHandler saved = core::UseDialogsForErrorBox();
    TScriptedDialogs dialogs;
    dialogs.ExpectAny("assignment refused", ui::mrOk);
    w->btnSaveClick();
    core::SetErrorBoxHandler(saved);
  }
  EXPECT_FALSE(w->Saved);
  EXPECT_EQ(Rows("select count(*) from GLINVSOURCE"), "1");
  EXPECT_EQ(Rows("select count(*) from GLACCTASSIGN"), "0");
  EXPECT_EQ(w->FieldOf("edtInvWIP")->Edit->Text(), "5000");
  TScriptedDialogs dialogs;
  // The edits survive the failed save and still count as unsaved, so closing asks, and No keeps
  // the window open.
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Exit without saving any changes?", ui::mrNo);
  w->Close();
  EXPECT_FALSE(w->Closed());
}

// Closing asks only when something differs from what the window showed; showing the inactive banks reads more
// rows but changes nothing.
TEST_F(AccountAssignments, AWindowLeftAsItOpenedClosesWithoutTheQuestion) {
  Exec("insert into BANKACCS (BANKCODE, BACC_ACCTTYPE, BACC_ACTIVE) values ('FIRST', 'B', 'T')");
  Exec("insert into BANKACCS (BANKCODE, BACC_ACCTTYPE, BACC_ACTIVE) values ('OLD', 'B', 'F')");
  {
    TfrmMainGLMAP* w = Open();
    w->chkIncludeInactive->SetChecked(true);
    EXPECT_EQ(w->memBank.RecordCount(), 2);
    // No answer is scripted, and the list of shown texts must stay empty: reading one more bank
    // row is not an edit.
    TScriptedDialogs dialogs;
    w->Close();
    EXPECT_TRUE(w->Closed());
    EXPECT_TRUE(dialogs.Texts().empty());
  }
  struct Case {
    const char* what;
    // undo has to restore exactly what change altered, because the second Close compares with the
    // state the window opened in.
    std::function<void(TfrmMainGLMAP*)> change, undo;
  };
  // Declared outside the table because two lambdas share it by reference: change stores the first
  // text here and undo puts it back.
  std::string wip;
  const Case cases[] = {
      {"an account typed",
       [&wip](TfrmMainGLMAP* w) {
         wip = w->FieldOf("edtInvWIP")->Edit->Text();
         w->FieldOf("edtInvWIP")->Edit->SetText("1100");
       },
       [&wip](TfrmMainGLMAP* w) { w->FieldOf("edtInvWIP")->Edit->SetText(wip); }},
      {"an exception added", [](TfrmMainGLMAP* w) { w->btnPurchDescNewClick(); },
       [](TfrmMainGLMAP* w) {
         w->memPurchDesc.Last();
         w->memPurchDesc.Delete();
       }},
      {"a bank account set",
       [](TfrmMainGLMAP* w) {
         w->memBank.First();
         w->memBank.Edit();
         // There is no Post here, so the new value is still in the edit buffer when Close runs,
         // and it must count as a change all the same.
         w->memBank.FieldByName("GLACCOUNT").SetAsString("1000");
       },
       [](TfrmMainGLMAP* w) {
         w->memBank.Edit();
         // The bank was inserted without a GLACCOUNT, so an empty text must compare as equal to
         // what the window first showed.
         w->memBank.FieldByName("GLACCOUNT").SetAsString("");
         w->memBank.Post();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TfrmMainGLMAP* w = Open();
    c.change(w);
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtConfirmation, "Exit without saving any changes?", ui::mrNo);
    w->Close();
    EXPECT_FALSE(w->Closed());
    c.undo(w);  // back as it opened: nothing to lose
    w->Close();
    EXPECT_TRUE(w->Closed());
    // Close runs twice but only one question may have been shown: the first with the change in
    // place, none after the undo.
    EXPECT_EQ(dialogs.Texts().size(), 1u);
  }
}

TEST_F(AccountAssignments, ACancelledBankPickStillGuardsTheInactiveToggle) {
  Exec("insert into BANKACCS (BANKCODE, BACC_ACCTTYPE, BACC_ACTIVE) values ('FIRST', 'B', 'T')");
  Exec("insert into BANKACCS (BANKCODE, BACC_ACCTTYPE, BACC_ACTIVE) values ('OLD', 'B', 'F')");
  TfrmMainGLMAP* w = Open();
  EXPECT_EQ(w->memBank.RecordCount(), 1);
  {
    TModalScript modals;
    modals.On<TfrmSelGLAcct>([](TfrmSelGLAcct& d) {
      EXPECT_EQ(d.Label3->Caption(), "Interest Income: FIRST (Income)");
      d.btnCancel->Click();
    });
    w->colBankGLButtonClick("GLACCT_INTEREST", 0);
  }
  // Opening the pick for a bank column is enough to mark the banks as touched, even when it is
  // cancelled.
  EXPECT_TRUE(w->BanksTouched);
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtWarning, "THESE CHANGES WILL BE LOST", ui::mrNo);
  w->chkIncludeInactive->SetChecked(true);
  // Answering No must put the check box back as well as keep the rows; otherwise it would claim
  // inactive banks that are not listed. Yes reads the banks again, giving both.
  EXPECT_FALSE(w->chkIncludeInactive->Checked());
  EXPECT_EQ(w->memBank.RecordCount(), 1);
  dialogs.Expect(TMsgDlgType::mtWarning, "THESE CHANGES WILL BE LOST", ui::mrYes);
  w->chkIncludeInactive->SetChecked(true);
  EXPECT_EQ(w->memBank.RecordCount(), 2);
}

// ---- Proposals from the former mapping

class FormerMapping : public AccountAssignments {
 protected:
  // refs, details and bacode go into the statement as they are, so callers pass ready SQL with its
  // own quotes: four values in refs and three in details. Only type is quoted here.
  void Rule(int id, const std::string& type, const std::string& refs, const std::string& details = "null, null, null",
            const std::string& bacode = "null") {
    Exec("insert into GLINVSOURCE (UNIQID, TYPES, REF1, REF2, REF3, REF4, REF1DETL, REF2DETL, REF3DETL, BACODE) "
         "values (" + std::to_string(id) + ", '" + type + "', " + refs + ", " + details + ", " + bacode + ")");
  }
  // debit and credit are shares of the rule's amount: 100 is a full share, while 50 marks a split.
  void Detail(int id, int rule, const std::string& account, int debit, int credit) {
    Exec("insert into GLINVDETAIL (UNIQID, REFID, ACCOT, DEBIT, CREDIT) values (" + std::to_string(id) + ", " +
         std::to_string(rule) + ", '" + account + "', " + std::to_string(debit) + ", " + std::to_string(credit) + ")");
  }
  static constexpr const char* kAll = "'{ALL}', '{ALL}', '{ALL}', '{ALL}'";
};

TEST_F(FormerMapping, FullRulesAreProposedAndSplitOnesAreNot) {
  Rule(1, "SalesInvoices", kAll);  // half and half: nothing
  // Neither half is a full share, so 1000 must not be proposed for edtAcctgAR. That field is left
  // open for the 1100 that rule 3 debits in full.
  Detail(1, 1, "1000", 50, 0);
  Detail(2, 1, "1100", 50, 0);
  Rule(2, "SalesInvoices", kAll);
  // The first full credit among the general sales rules, so 4000 wins edtSalesSales over the 4100
  // of rule 3.
  Detail(3, 2, "4000", 0, 100);
  Rule(3, "SalesInvoices", kAll);  // later rule: its sales account loses, its AR account is the first full one
  Detail(4, 3, "4100", 0, 100);
  Detail(5, 3, "1100", 100, 0);
  Rule(4, "SalesInvoices", "'{ALL}', 'DESCRIPT TYPE', '{ALL}', '{ALL}'", "null, 'ship', null");
  // 7777 is not in the chart and is proposed all the same, with the bare " ()" caption.
  Detail(6, 4, "7777", 0, 100);
  Rule(5, "JobLabor", "'{ALL}', '{ALL}', 'COST CLASS', '{ALL}'", "null, null, 'FixOH'");
  Detail(7, 5, "6000", 0, 100);
  Rule(6, "SalesInvoices", "'{ALL}', 'ITEM CATEGORY', '{ALL}', '{ALL}'", "null, 'A', null");
  // A rule limited to category A does not compete for the general sales account; it becomes the
  // sales exception of that category.
  Detail(8, 6, "4100", 0, 100);
  Rule(7, "PurchasingReceipts", "'DESCRIPTOR', '{ALL}', '{ALL}', '{ALL}'", "'FRT', null, null");
  Detail(9, 7, "6000", 100, 0);
  TfrmMainGLMAP* w = Open();
  // Stops the test at once if no proposals were made, since the checks below would then all fail
  // for the same reason.
  ASSERT_TRUE(w->FormerMappingMode);
  EXPECT_EQ(w->FieldOf("edtSalesSales")->Edit->Text(), "4000");
  EXPECT_EQ(w->FieldOf("edtSalesSales")->Description->Caption(), "Sales (Income)");
  EXPECT_EQ(w->FieldOf("edtAcctgAR")->Edit->Text(), "1100");
  EXPECT_EQ(w->FieldOf("edtSalesFrt")->Edit->Text(), "7777");
  EXPECT_EQ(w->FieldOf("edtSalesFrt")->Description->Caption(), " ()");
  EXPECT_EQ(w->FieldOf("edtJobAFO")->Edit->Text(), "6000");
  EXPECT_EQ(w->FieldOf("edtJobADL")->Description->Caption(), "no account selected");
  EXPECT_EQ(w->memSalesExc.FieldByName("GL_SALES").AsString(), "4100");
  EXPECT_EQ(w->memSalesExc.FieldByName("GL_SALES_DESC").AsString(), "Freight in");
  EXPECT_TRUE(w->memPurchDesc.IsEmpty());  // descriptor exceptions are never proposed
}

}  // namespace
