/*
 * Drives the company settings screen and the system defaults screen as a user would, then checks
 * with SQL what reached the test company's tables. A test puts its rows in first and registers a
 * handler with the modal script; the handler gets the open form, works its controls and closes it,
 * and only then does the call that showed the screen return. Both fixtures send error boxes to
 * dialogs, so that scripted dialogs can expect and answer them, and put the earlier handler back
 * at the end.
 */
#include <gtest/gtest.h>

#include "areas/shell/setup/main_setup.h"
#include "areas/shell/setup/sys_default.h"
#include "areas/shell/tests/shell_fixture.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/setup_options.h"
#include "core/ui/dialogs/table_edit.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/lookups/account_lookups.h"

#include <algorithm>

namespace {

using shell::TfrmSetup;
using shell::TfrmSysDefault;
using shell_test::ShellDbTest;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

class MainSetup : public ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    previousErrorBox_ = core::UseDialogsForErrorBox();
    // The tests compare with these values after the screen has closed. In this row MARGIN 'T'
    // means margin and 'F' means markup.
    Exec(Company(), "update SETUP set PHONE = '111', QUOTEOUT = 0, DFDOCTYP = 0, MARGIN = 'T', DEFAULTINV = 'F'");
  }
  void TearDown() override {
    // The handler is shared by the whole process, so the one SetUp found has to go back or later
    // tests would inherit this one.
    core::SetErrorBoxHandler(previousErrorBox_);
    ShellDbTest::TearDown();
  }
  // Opens the screen, lets the handler work on it and returns once it closed.
  void Run(std::function<void(TfrmSetup&)> handler) {
    // The handler has to be registered before the screen is shown, since ShowMainSetup does not
    // return until the form is closed.
    TModalScript modals;
    modals.On<TfrmSetup>(std::move(handler));
    shell::ShowMainSetup();
  }
  // The column name goes into the statement as it stands, so pass literal names only. Numbers come
  // back as text too, which is why the tests compare with "2" and not 2.
  std::string Setup(const std::string& column) { return Text(Company(), "select " + column + " from SETUP"); }
  void AddInvoice(double refNo, const std::string& jobNo, const std::string& status, const std::string& invUniNo) {
    // The suffix is fixed at 'A', so a number copied from the job number and suffix of job J1
    // reads "J1-A".
    Exec(Company(), "insert into INVOICE (REFNO, JOBNO, SUBNO, STATUS, INVUNINO) values (?, ?, 'A', ?, ?)",
         {refNo, jobNo, status, invUniNo});
  }
  static void ShowContactTab(TfrmSetup& form) {
    // The page is brought to the front first, so that the phone box is on the visible page when it
    // takes the focus.
    dynamic_cast<ui::TPageControl*>(form.FindComponent("pcCompany"))->SetActivePageIndex(1);
    form.edtPhone->SetFocus();
  }
  core::TErrorBoxHandler previousErrorBox_;
};

TEST_F(MainSetup, CloseDropsThePendingChangeAndTheCloseBoxKeepsItWithTheLetterStyleOnly) {
  // The three passes share one SETUP row and build on each other, so their order matters. This
  // first one ends with the Cancel button, which must leave both the phone and the quote style as
  // SetUp wrote them.
  Run([](TfrmSetup& form) {
    ShowContactTab(form);
    form.edtPhone->UserReplaceText("222");
    form.cboQuoteStyle->UserSelect(2);
    form.cboDocType->UserSelect(3);
    form.bbnCancel->UserClick();
  });
  EXPECT_EQ(Setup("PHONE"), "111");
  EXPECT_EQ(Setup("QUOTEOUT"), "0");

  // Closing without a button is not the same as Cancel: the phone and the quote style are kept,
  // while the document type and the mail choice made in the same session are lost and stay "0".
  Run([](TfrmSetup& form) {
    ShowContactTab(form);
    form.edtPhone->UserReplaceText("222");
    form.cboQuoteStyle->UserSelect(2);
    form.cboDocType->UserSelect(3);
    form.rbOutlookMail->UserClick();
    form.SetModalResult(ui::mrCancel);  // the close box of a modal window
  });
  EXPECT_EQ(Setup("PHONE"), "222");
  EXPECT_EQ(Setup("QUOTEOUT"), "2");
  EXPECT_EQ(Setup("DFDOCTYP"), "0");
  EXPECT_EQ(Setup("EXTEMAIL"), "0");

  // The last pass starts from what the second one saved, hence the quote style of 2 on opening. OK
  // then saves the document type and mail choice that the close box had dropped.
  Run([](TfrmSetup& form) {
    EXPECT_EQ(form.cboQuoteStyle->ItemIndex(), 2);
    form.cboDocType->UserSelect(3);
    form.rbOutlookMail->UserClick();
    EXPECT_FALSE(form.grpEmailSettings->Visible());
    form.chkEmailSecure->SetChecked(true);
    form.bbnOk->UserClick();
  });
  EXPECT_EQ(Setup("DFDOCTYP"), "3");
  EXPECT_EQ(Setup("EXTEMAIL"), "1");
  EXPECT_EQ(Setup("EMAILSECURE"), "T");
}

// The company's mail time-out takes 1 to 300 seconds, as the users' do.
TEST_F(MainSetup, TheMailTimeoutKeepsToOneToThreeHundredSeconds) {
  Exec(Company(), "update SETUP set EXTEMAIL = '0', EMAILTIMEOUT = 30");
  Run([](TfrmSetup& form) {
    form.pcMain->SetActivePage(form.tsEmail);
    form.edtTimeout->SetFocus();
    // The box still has the focus when OK is clicked, so the 500 has to be brought down to 300 as
    // part of the save and not only when the user moves to another box.
    form.edtTimeout->UserReplaceText("500");
    form.bbnOk->UserClick();
  });
  EXPECT_EQ(Setup("EMAILTIMEOUT"), "300");
}

TEST_F(MainSetup, AnOrderFormOpenDuringASaveShowsTheNewSettingsAtOnce) {
  Exec(Company(), "update SETUP set USEDIMS = 'F'");
  ui::TOwned<coreui::TfrmJobsBase> jobs(new coreui::TfrmJobsBase(nullptr));
  // Constructing the form must make it the one JobsForm() returns; the rest of the test counts on
  // the save reaching this very form.
  ASSERT_EQ(coreui::JobsForm(), jobs.get());
  // The grid gets its columns by hand, because the checks below look them up by field name.
  for (const char* field : {"QLENGTH", "QWIDTH", "CONSTANT", "MARGIN"}) jobs->dbJobDetl->CreateColumn(field, field);
  // Opened before the save, so the form holds a row with USEDIMS 'F'. The save has to close this
  // table, otherwise the form would go on working with the old values.
  jobs->tblSetup.Open();
  Run([](TfrmSetup& form) {
    form.tblSetup.FieldByName("USEDIMS").SetAsString("T");
    form.rdomaritup->Click();
    form.bbnOk->Click();
  });
  for (const char* field : {"QLENGTH", "QWIDTH", "CONSTANT"})
    EXPECT_TRUE(jobs->dbJobDetl->ColumnByFieldName(field)->Visible()) << field;
  EXPECT_EQ(jobs->dbJobDetl->ColumnByFieldName("MARGIN")->Caption(), "Markup");
  EXPECT_FALSE(jobs->tblSetup.Active()) << "the form reads its settings row again when it next opens it";
  jobs->tblSetup.Open();
  EXPECT_EQ(jobs->tblSetup.FieldByName("USEDIMS").AsString(), "T");
  EXPECT_EQ(jobs->tblSetup.FieldByName("MARGIN").AsString(), "F");
}

TEST_F(MainSetup, OpeningFillsStagesAndShowsOneWayOptionsByTheirValues) {
  // STAGES is null and NOSCHEDULE is empty on purpose: both kinds of "no value" must be filled.
  // The remaining options get a mix of 'T' and 'F', so that some check boxes have to show and
  // others have to stay hidden.
  Exec(Company(), "update SETUP set STAGES = NULL, NOSCHEDULE = '', REMIT = 'F', RAF = 'T', PRINTZO = 'T', DEFAULTINV = 'T'");
  Run([](TfrmSetup& form) {
    EXPECT_FALSE(form.chkRemit->Visible());
    EXPECT_TRUE(form.chkAutoArchive->Visible());
    EXPECT_FALSE(form.chkPrintZero->Visible());
    EXPECT_TRUE(form.chkRecalcOnCopy->Visible());
    EXPECT_FALSE(form.chkSequential->Visible());
    EXPECT_TRUE(form.rdoMargin->Checked());
    form.bbnCancel->UserClick();
  });
  // The form was closed with Cancel, yet both columns are filled: the filling belongs to opening
  // the screen and is not part of the change that Cancel drops.
  EXPECT_EQ(Setup("STAGES"), "T");
  EXPECT_EQ(Setup("NOSCHEDULE"), "T");
}

TEST_F(MainSetup, AutomaticNumberingIsLockedWhileTheStartUpDayIsDone) {
  Run([](TfrmSetup& form) {
    EXPECT_TRUE(form.chkAutoJob->Enabled());  // no start-up to go through
    form.bbnCancel->UserClick();
  });
  // The rows hang together by their ids: IMPSETUP names task 1 as its start-up day, and that task
  // belongs to phase 1. They are inserted between two runs because the check box takes its state
  // when the screen opens.
  Exec(Company(), "insert into IMPPHASE (IMPPHASE_ID, IMPPHASE_NAME, IMPPHASE_SORT) values (1, 'Day', 1)");
  Exec(Company(), "insert into IMPTASK (IMPTASK_ID, IMPTASK_PHASEID, IMPTASK_NAME, IMPTASK_SORT, IMPTASK_STATUS) "
                  "values (1, 1, 'Start-up day', 1, 1)");
  Exec(Company(), "insert into IMPSETUP (IMPSETUP_ID, IMPSETUP_STARTUPDAYID, IMPSETUP_ACTIVATED) values (1, 1, 0)");
  Run([](TfrmSetup& form) {
    EXPECT_FALSE(form.chkAutoJob->Enabled());
    form.bbnCancel->UserClick();
  });
}

TEST_F(MainSetup, ANextInvoiceNumberMustBePositive) {
  Run([](TfrmSetup& form) {
    // The number is refused as soon as the field is set, not at the save, and zero counts as not
    // positive. The refusal must leave the form usable: the 12 set afterwards is taken and saved.
    for (double value : {0.0, -3.0}) {
      try {
        form.tblSetup.FieldByName("NXINVNO").SetAsFloat(value);
        ADD_FAILURE() << value << " was taken";
      } catch (const core::EVyxError& e) {
        EXPECT_STREQ(e.what(), "the Next Invoice No should be positive number.");
      }
    }
    form.tblSetup.FieldByName("NXINVNO").SetAsFloat(12);
    form.bbnOk->UserClick();
  });
  EXPECT_EQ(Setup("NXINVNO"), "12");
}

TEST_F(MainSetup, SwitchingToMarkupRecomputesTheJobLineMarginsWhenSaved) {
  Exec(Company(), "insert into JOBS (JOBNO) values ('J1')");
  // The stored 7 is a marker that neither rule would give: for a price of 100 and a cost of 50 the
  // margin is 50 / 100 = 50 percent and the markup 50 / 50 = 100 percent. Any recomputation
  // therefore shows.
  Exec(Company(), "insert into JOBDETL (JOBDETNO, JOBNO, UNITPRCE, UNITCOST, MARGIN) values (1, 'J1', 100, 50, 7)");
  auto margin = [this] { return Text(Company(), "select cast(MARGIN as integer) from JOBDETL"); };
  // The user goes to markup and back before saving. What counts is the choice at the save compared
  // with the one at opening, not that a button was clicked.
  Run([](TfrmSetup& form) {
    form.rdomaritup->UserClick();
    form.rdoMargin->UserClick();
    form.bbnOk->UserClick();
  });
  EXPECT_EQ(margin(), "7");  // back where it was: nothing to recompute
  Run([](TfrmSetup& form) {
    form.rdomaritup->UserClick();
    form.bbnOk->UserClick();
  });
  EXPECT_EQ(Setup("MARGIN"), "F");
  EXPECT_EQ(margin(), "100");  // markup on cost
}

TEST_F(MainSetup, SequentialNumberingNumbersPrintedInvoicesAllOrNone) {
  // The statuses differ in case and kind, and J4 already has a number, so the walk has to pick the
  // right invoices, pass over the open one and leave a given number alone.
  AddInvoice(1, "J1", "Printed", "");
  AddInvoice(2, "J2", "CREDITED", "");
  AddInvoice(3, "J3", "Open", "");
  AddInvoice(4, "J4", "printed", "KEPT");
  AddInvoice(5, "J5", "PRINTED", "");
  // The last invoice of the walk cannot be written.
  Company().ExecuteImmediate(
       "create trigger TEST_INVOICE_FAIL for INVOICE before update as begin if (new.JOBNO = 'J5') then "
       "new.SERNO = 1 / 0; end");
  Run([](TfrmSetup& form) {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "copy the Job Number / Suffix", ui::mrYes);
    dialogs.Expect(ui::TMsgDlgType::mtError, "numbering of the printed invoices failed", ui::mrOk);
    form.chkSequential->UserClick();
    // A failed numbering must not leave the option switched on, neither in the open form here nor
    // in the saved row below.
    EXPECT_EQ(form.tblSetup.FieldByName("DEFAULTINV").AsString(), "F");
    form.bbnOk->UserClick();
  });
  EXPECT_EQ(Setup("DEFAULTINV"), "F");
  // The coalesce tells null from empty: a null would show as '-'. Five entries with only KEPT
  // filled give ",,,KEPT,", so the others are still empty texts and did not turn into nulls.
  EXPECT_EQ(Text(Company(), "select list(coalesce(INVUNINO, '-'), ',') from (select INVUNINO from INVOICE order by REFNO)"),
            ",,,KEPT,");  // the empty numbers as they were

  // With the trigger gone the same steps run to the end, which shows that the failed attempt left
  // nothing in the way of a second one.
  Company().ExecuteImmediate("drop trigger TEST_INVOICE_FAIL");
  Run([](TfrmSetup& form) {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "copy the Job Number / Suffix", ui::mrYes);
    form.chkSequential->UserClick();
    form.bbnOk->UserClick();
  });
  EXPECT_EQ(Setup("DEFAULTINV"), "T");
  EXPECT_TRUE(core::SequentialInvoiceNumbers);
  // J1, J2 and J5 get job number and suffix, so 'Printed', 'PRINTED' and 'CREDITED' all count. J3
  // is open and stays empty, and J4 keeps the number it had.
  EXPECT_EQ(Text(Company(), "select list(INVUNINO, ',') from (select INVUNINO from INVOICE order by REFNO)"),
            "J1-A,J2-A,,KEPT,J5-A");
}

TEST_F(MainSetup, EmailSettingsGoToEveryUser) {
  AddUser("ANNE", "x");
  AddUser("BOB", "x");
  // BOB has a mailbox and ANNE has none, so one click has to update a row for the one and insert a
  // row for the other.
  Exec(Company(), "insert into MAILBOXES (USERNAMES, MAILADDRESS, SMTPUNAME) values ('BOB', 'old@x.example', 'bob')");
  Exec(Company(), "update SETUP set EMAIL = 'office@x.example', HOSTNAME = 'smtp.x.example', PORT = 587, "
                  "EMAILTIMEOUT = 90");
  Run([](TfrmSetup& form) {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "apply these email settings to all users?", ui::mrYes);
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Email settings have been updated for all users.", ui::mrOk);
    // The tick is only in the open form and is not saved before the button is used, so the 'T' in
    // both mailboxes has to come from the form. The later Cancel does not take the mailboxes back.
    form.chkEmailSecure->SetChecked(true);
    form.btnEmailSetAllUsersClick();
    form.bbnCancel->UserClick();
  });
  // The SMTP user name is personal: BOB keeps 'bob' while his address is replaced, and ANNE gets
  // none, which the coalesce shows as '-'.
  EXPECT_EQ(Text(Company(), "select list(USERNAMES || ':' || MAILADDRESS || ':' || SMTPHOST || ':' || SMTPPORT || ':' || "
                            "SECURE || ':' || TIMEOUT || ':' || coalesce(SMTPUNAME, '-'), ' ') from (select * from "
                            "MAILBOXES where USERNAMES in ('ANNE', 'BOB') order by USERNAMES)"),
            "ANNE:office@x.example:smtp.x.example:587:T:90:- BOB:office@x.example:smtp.x.example:587:T:90:bob");
  EXPECT_EQ(Count(Company(), "select count(*) from MAILBOXES where USERNAMES = 'BOB'"), 1);
  EXPECT_EQ(Count(Company(), "select count(*) from USETUP u join UNAMES n on n.UNAM_UNIQNO = u.USET_UNAM_UNIQNO "
                             "where n.USERNAME in ('ANNE', 'BOB') and u.EXTEMAIL = '0'"),
            2);
}

class SystemDefaults : public ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    previousErrorBox_ = core::UseDialogsForErrorBox();
    // Code, type and active flag. B is a regular bank account, C a credit card account and M a
    // merchant account; OLD has the right type but is inactive, so it can only fail on the flag.
    const char* accounts[][3] = {{"BANK", "B", "T"}, {"CARD", "C", "T"}, {"MERCH", "M", "T"}, {"OLD", "B", "F"}};
    for (const auto& a : accounts)
      Exec(Company(), "insert into BANKACCS (BANKCODE, BACC_ACCTTYPE, BACC_ACTIVE) values (?, ?, ?)",
           {a[0], a[1], a[2]});
    // Customer payment types come from PAYTYPE_AR and supplier types from PAYTYPES. VISA exists
    // only in the first and AMEX only in the second, so a screen that read the wrong table would
    // show up.
    Exec(Company(), "insert into PAYTYPE_AR (PTAR_PTYPE, PTAR_METHOD) values ('CHQ', 'CHEQUE')");
    Exec(Company(), "insert into PAYTYPE_AR (PTAR_PTYPE, PTAR_METHOD) values ('VISA', 'CCARD')");
    Exec(Company(), "insert into PAYTYPES (PTYPE, METHOD) values ('CHQ', 'CHEQUE')");
    Exec(Company(), "insert into PAYTYPES (PTYPE, METHOD) values ('AMEX', 'CCARD')");
  }
  // The values the screen is given, and what "&Save && Close" said.
  std::vector<std::string> Save(const char* custType, const char* custAccount, const char* suppType,
                                const char* suppAccount) {
    TScriptedDialogs dialogs;
    // Any box is accepted and answered with OK, and its text is returned. An empty result
    // therefore means that the save went through without a complaint.
    dialogs.ExpectAny("", ui::mrOk).Always();
    TModalScript modals;
    modals.On<TfrmSysDefault>([&](TfrmSysDefault& form) {
      form.tblSysDef.Edit();
      form.tblSysDef.FieldByName("CUSTPAYTYPE").SetAsString(custType);
      form.tblSysDef.FieldByName("CUSTBANKACC").SetAsString(custAccount);
      form.tblSysDef.FieldByName("SUPPPAYTYPE").SetAsString(suppType);
      form.tblSysDef.FieldByName("SUPPBANKACC").SetAsString(suppAccount);
      form.btnSave->UserClick();
      // A refused save leaves the form open with no modal result. Close then ends it, because
      // ShowSystemDefaults would otherwise not return.
      if (form.ModalResult() == ui::mrNone) form.btnClose->UserClick();
    });
    shell::ShowSystemDefaults();
    return dialogs.Texts();
  }
  void TearDown() override {
    core::SetErrorBoxHandler(previousErrorBox_);
    ShellDbTest::TearDown();
  }
  core::TErrorBoxHandler previousErrorBox_;
};

TEST_F(SystemDefaults, BankAccountsMustSuitThePaymentTypes) {
  // Each case is wrong on one side only, the other side being a valid pair, so exactly one message
  // is expected.
  struct Case {
    const char *custType, *custAccount, *suppType, *suppAccount, *message;
  } cases[] = {
      {"CHQ", "", "CHQ", "BANK", "Customer Payment Bank Account:\rThis must be an ACTIVE account."},
      {"CHQ", "OLD", "CHQ", "BANK", "Customer Payment Bank Account:\rThis must be an ACTIVE account."},
      {"CHQ", "MERCH", "CHQ", "BANK",
       "Customer Payment Type:\rOnly credit card payment types can be used with a Merchant Account."},
      {"VISA", "BANK", "CHQ", "BANK",
       "Customer Payment Type:\rCredit card payment types can not be used with a regular Bank Account."},
      {"CHQ", "CARD", "CHQ", "BANK", "Customer Payment Bank Account:\rCredit card accounts cannot be specified here."},
      {"CHQ", "BANK", "CHQ", "CARD",
       "Supplier Payment Type:\rOnly credit card payment types can be used with a Credit Card Account."},
      {"CHQ", "BANK", "AMEX", "BANK",
       "Supplier Payment Type:\rCredit card payment types can not be used with a regular Bank Account."},
      {"CHQ", "BANK", "CHQ", "MERCH", "Supplier Payments Bank Account:\rMerchant accounts cannot be specified here."},
      {"CHQ", "BANK", "CHQ", "", "Supplier Payments Bank Account:\rThis must be an ACTIVE account."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Save(c.custType, c.custAccount, c.suppType, c.suppAccount), std::vector<std::string>{c.message})
        << c.custAccount << " / " << c.suppAccount;
    // The cases share one SYSTEMDEF row, so each refusal must leave both accounts empty; a value
    // saved by mistake would also carry over into the next case.
    EXPECT_EQ(Text(Company(), "select coalesce(CUSTBANKACC, '') || coalesce(SUPPBANKACC, '') from SYSTEMDEF"), "");
  }
  // Credit card types with a merchant account for customers and a credit card account for
  // suppliers: the pairs that the messages above ask for.
  EXPECT_TRUE(Save("VISA", "MERCH", "AMEX", "CARD").empty());
  EXPECT_EQ(Text(Company(), "select CUSTPAYTYPE || CUSTBANKACC || SUPPPAYTYPE || SUPPBANKACC from SYSTEMDEF"),
            "VISAMERCHAMEXCARD");
}

TEST_F(SystemDefaults, TheBankLookupsOfferTheKindsThePaymentTypeAllows) {
  TModalScript modals;
  modals.On<TfrmSysDefault>([](TfrmSysDefault& form) {
    // With no payment type chosen each side offers both kinds it can ever use: regular and
    // merchant for customers, regular and credit card for suppliers.
    EXPECT_EQ(form.custBankLookup->AccountTypes(), "BM");
    EXPECT_EQ(form.suppBankLookup->AccountTypes(), "BC");
    EXPECT_TRUE(form.custBankLookup->ActiveOnly());
    form.tblSysDef.Edit();
    form.tblSysDef.FieldByName("CUSTPAYTYPE").SetAsString("VISA");
    form.tblSysDef.FieldByName("SUPPPAYTYPE").SetAsString("CHQ");
    // The lookups are narrowed when the user enters the account box, so setting the payment type
    // alone is not enough. VISA then leaves only M for the customer, and CHQ leaves only B for the
    // supplier.
    form.edtCUSTBANKACCEnter();
    form.edtSUPPBANKACCEnter();
    EXPECT_EQ(form.custBankLookup->AccountTypes(), "M");
    EXPECT_EQ(form.suppBankLookup->AccountTypes(), "B");
    form.btnClose->UserClick();
  });
  shell::ShowSystemDefaults();
  EXPECT_EQ(Text(Company(), "select coalesce(CUSTPAYTYPE, '') from SYSTEMDEF"), "");
}

TEST_F(SystemDefaults, ADoubleClickOnAStatusEditsItsListAndTheListShowsTheChange) {
  struct Case {
    bool supplier;
    const char *caption, *key;
  } cases[] = {{false, "Customer Status", "CSTATUS"}, {true, "Supplier Status", "SSTATUS"}};
  for (const Case& c : cases) {
    std::vector<std::string> listed;
    TModalScript modals;
    // The list editor opens on top of the defaults screen, from inside the double click below, so
    // both handlers have to be in place before the screen is shown.
    modals.On<coreui::TfrmTableEdit>([&](coreui::TfrmTableEdit& editor) {
      EXPECT_EQ(editor.Caption(), c.caption);
      editor.Table().Append();
      editor.Table().FieldByName(c.key).SetAsString("ON HOLD");
      editor.Table().FieldByName("DESCRIPT").SetAsString("Held");
      editor.Table().Post();
      editor.SetModalResult(ui::mrOk);
    });
    modals.On<TfrmSysDefault>([&](TfrmSysDefault& form) {
      ui::TDBLookupComboBox* status = c.supplier ? form.dxDBLookupSuppStatus : form.dxDBLookupCustStatus;
      ASSERT_TRUE(status->OnDblClick);
      status->OnDblClick(status);
      // The walk goes through the dataset that the combo box itself lists from, not the table in
      // the database, so it finds the new status only if the list was read again after the editor
      // closed.
      db::TDataSet* list = status->ListSource()->DataSet();
      for (list->First(); !list->Eof(); list->Next()) listed.push_back(list->FieldByName(c.key).AsString());
      form.btnClose->UserClick();
    });
    shell::ShowSystemDefaults();
    EXPECT_NE(std::find(listed.begin(), listed.end(), "ON HOLD"), listed.end()) << c.caption;
  }
}

}  // namespace
