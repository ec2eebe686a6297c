// The account assignments screen, headless: opening, the single inventory field, and a save through it.
#include "areas/ledger/setup/gl_acct_assign.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/data/tests/codes_fixture.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace ledger;

// Scripted dialogs that note the screen's cursor at each message.
class TCursorAtMessages : public testing_support::TScriptedDialogs {
 public:
  ui::TModalResult MessageDlg(const ui::TMessageRequest& request) override {
    Cursors.push_back(ui::Screen().Cursor());
    return TScriptedDialogs::MessageDlg(request);
  }
  std::vector<ui::TCursor> Cursors;
};

class AcctAssignScreen : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    Exec("insert into GLSETUP (GLSETUP_ID, LEDGERTYPE, ML_AR_OPTION) values (1, 'M', 'T')");
  }
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    CodesTest::TearDown();
  }
};

TEST_F(AcctAssignScreen, AnEmptyChartClosesTheScreenWithoutAsking) {
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "General Ledger accounts have not yet been set up", ui::mrOk);
  ShowAccountAssignments();
  ui::Application().ProcessMessages();
  for (int i = 0; i < ui::Application().FormCount(); ++i)
    EXPECT_FALSE(ui::Application().Forms(i)->Visible()) << ui::Application().Forms(i)->Name();
}

TEST_F(AcctAssignScreen, SavingThroughTheScreenWritesTheInventoryAccountThreeTimes) {
  for (const char* code : {"1000", "1100", "3800", "3900", "5000"})
    Exec("insert into GLSTRUCTURE (FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) values (?, ?, 'Assets')",
         {code, std::string("Account ") + code});
  Exec("insert into BANKACCS (BANKCODE, BACC_ACCTTYPE, GLACCOUNT) values ('FIRST', 'B', '1000')");
  Exec("update GLSETUP set CEACCT = '3900', REACCT = '3800'");
  auto* s = ui::Create<TfrmGLAcctAssign>(&ui::Application());
  EXPECT_FALSE(s->Field("edtInvSemi")->Visible());
  EXPECT_FALSE(s->tsAP->TabVisible());
  EXPECT_TRUE(s->tsBanking->TabVisible());
  EXPECT_FALSE(s->tsCreditCards->TabVisible());
  EXPECT_EQ(s->grdBank->ColumnByFieldName("GLACCOUNT")->Caption(), "Deposit Transfer Acct");
  EXPECT_EQ(s->Field("edtAcctgCE")->Text(), "3900");
  EXPECT_EQ(s->FieldLabel("edtAcctgCE")->Caption(), "Account 3900 (Assets)");
  EXPECT_EQ(s->Lookups.size(), 45u);
  // The second button clears a field.
  ASSERT_EQ(s->Field("edtAcctgCE")->ButtonCount(), 2);
  s->Field("edtAcctgCE")->UserClickButton(1);
  EXPECT_EQ(s->Field("edtAcctgCE")->Text(), "");
  EXPECT_EQ(s->FieldLabel("edtAcctgCE")->Caption(), "no account selected");
  // An account typed in full is named as one chosen from the list.
  s->Field("edtAcctgCE")->UserType("3800");
  ui::Application().ProcessMessages();
  EXPECT_EQ(s->FieldLabel("edtAcctgCE")->Caption(), "Account 3800 (Assets)");
  s->Field("edtAcctgCE")->SetText("3900");
  // Editable columns are drawn in the window colour on the grey grid.
  EXPECT_EQ(s->grdBank->DrawCell(0, s->grdBank->ColumnByFieldName("GLACCOUNT")).Color, ui::clWindow);
  EXPECT_NE(s->grdBank->DrawCell(0, s->grdBank->ColumnByFieldName("BANKCODE")).Color, ui::clWindow);

  for (const TGLEntry& e : s->Entries)
    if (e.edit->Name() != "edtAcctgCE" && e.edit->Name() != "edtAcctgRE") e.edit->SetText("5000");
  s->Field("edtInvFin")->SetText("1100");
  s->Field("edtInvRaw")->SetText("");
  {
    // The bank's hidden interest and fee columns are still required.
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "1 of your Bank Account(s).", ui::mrOk);
    s->btnSaveClick();
    EXPECT_EQ(s->pgBanking->ActivePage(), s->tsBankAccounts);
  }
  s->memBank.First();
  s->memBank.Edit();
  s->memBank.FieldByName("GLACCT_INTEREST").SetAsString("5000");
  // The clear button of an account column empties the cell and marks the bank lists changed.
  s->memBank.FieldByName("GLACCOUNT").SetAsString("");
  s->memBank.Post();
  s->BankChanged = false;
  s->memBank.Edit();
  s->memBank.FieldByName("GLACCOUNT").SetAsString("1000");
  s->grdBank->ColumnByFieldName("GLACCOUNT")->OnButtonClick(*s->grdBank->ColumnByFieldName("GLACCOUNT"), 1);
  EXPECT_EQ(s->memBank.FieldByName("GLACCOUNT").AsString(), "");
  EXPECT_TRUE(s->BankChanged);
  s->memBank.FieldByName("GLACCOUNT").SetAsString("1000");
  s->memBank.FieldByName("GLACCT_FEES").SetAsString("5000");
  {
    // Written under the SQL-wait cursor, which stays while the saved message shows and goes after it.
    TCursorAtMessages dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Your changes have been successfully saved.", ui::mrOk);
    s->btnSaveClick();
    EXPECT_EQ(dialogs.Cursors, std::vector<ui::TCursor>{ui::crSQLWait});
    EXPECT_EQ(ui::Screen().Cursor(), ui::crDefault);
  }
  EXPECT_EQ(Number("select count(*) from GLACCTASSIGN"), 34);
  EXPECT_EQ(Number("select count(*) from GLACCTASSIGN where GLTYPE in ('INVTFINASSET', 'INVTSEMIASSET', "
                   "'INVTRAWASSET') and FULL_ACCOUNT = '1100'"),
            3);
  EXPECT_EQ(Text("select GLACCT_FEES from BANKACCS"), "5000");
}

}  // namespace
