/*
 * Drives the PO receipts screen against a test database: a test opens it on an order, enters
 * quantities or flags, runs Update and reads the tables back. The entries live in the line dataset
 * dxPoDetl, the line module holds the split of a stock line over locations, and Update turns them
 * into receipt, ledger, job and order rows. Dialogs have to be scripted before the action that
 * raises them. The user name source, the messenger, the launcher and menu registrations and the
 * regional formats are shared by the whole process, so they outlast a test unless it undoes them.
 */
#include "areas/purchasing/po_receipts.h"

#include "areas/purchasing/po_rec_look.h"
#include "areas/purchasing/po_receipt_commands.h"
#include "areas/shell/mainwin/menu_commands.h"

#include <gtest/gtest.h>

#include "areas/items/tests/char_test_support.h"
#include "core/data/modules/program_state.h"
#include "core/data/settings/regional_formats.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/screens/messenger_svc.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "testing/ui/ui_script.h"

using namespace purchasing;
using testing_support::TScriptedDialogs;

namespace {

// PO P1 (Opened, supplier ACME) has a stock line of GEAR (10 ordered, receipt location MAIN), a freight line
// and a subcontract line of job J1's plating sequence; P100 is closed.
class POReceiptsTest : public items_test::CharsDbTest {
 protected:
  void SetUp() override {
    CharsDbTest::SetUp();
    core::SetCurrentUserNameSource([] { return std::string("CLERK"); });
    for (const char* loc : {"MAIN", "DOCK"}) Exec("INSERT INTO LOCATIONS (LOCID) VALUES (?)", {std::string(loc)});
    AddItem("GEAR", ", LOCATIONR, LOCATION, AVGCOST, LASTCOST", ", 'MAIN', 'MAIN', 0, 0");
    Exec("INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME) VALUES ('ACME', 'Acme Trading')");
    Exec("INSERT INTO PORDER (PONUM, SUPPNAME, STATUS) VALUES ('P1', 'ACME', 'Opened')");
    // P100 begins with P1, so opening P1 also depends on the number being matched whole.
    Exec("INSERT INTO PORDER (PONUM, SUPPNAME, STATUS) VALUES ('P100', 'ACME', 'Closed')");
    Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, QTY, PRICE, UNIT) "
         "VALUES (1, 'P1', 1, 'Stock', 'GEAR', 'Gear', 10, 5, 'EA')");
    Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, QTY, PRICE) "
         "VALUES (2, 'P1', 2, 'Misc', 'FREIGHT', 'Freight', 1, 40)");
    // This closed line and the shipping line after it are there to be left out when the order is
    // loaded.
    Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, QTY, CLOSED) VALUES (4, 'P1', 4, 'Misc', 'X', 1, "
         "'T')");
    Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, QTY) VALUES (5, 'P1', 5, 'SHIP', 'Y', 1)");
  }
  // Tests may leave the screen open, so it is freed here and the queue emptied while the database
  // is still available. FindInstance gives null when no screen is left.
  void TearDown() override {
    if (auto* form = coreui::TVyxForm::FindInstance<TFrmPOReceipts>()) form->Free();
    ui::Application().ProcessMessages();
    core::SetCurrentUserNameSource({});
    CharsDbTest::TearDown();
  }
  // Job J1 with a subcontract line 77 (plating, sequence 20) eligible for subcontracting; the line goes on P1.
  void SubconLine(const std::string& jobStatus) {
    // The job status decides whether the line can be received, so the caller chooses it. Call this
    // before Open, since the lines are read when the order loads. The stage is started with 8, the
    // same as the order quantity, so a receipt of 8 completes both.
    Exec("INSERT INTO JOBS (JOBNO, JOBSTATS) VALUES ('J1', ?)", {jobStatus});
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, SUBCON_SERV_ELIGIBLE) VALUES (77, 'J1', 'PLATE', 'T')");
    Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, SATAUS, STARTQTY, SCRAPQTY) VALUES (77, 'J1', '20', 'Started', 8, 0)");
    Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, QTY, PRICE, JOBNO, JOBDETNO, STAGE, "
         "UNIT) VALUES (3, 'P1', 3, 'Subcon', 'PLATE', 'Plating', 8, 2, 'J1', 77, '20', 'EA')");
  }
  // A fatal gtest assertion needs a void function, so a missing form is only recorded here and
  // callers check the pointer themselves before using it.
  TFrmPOReceipts* Open(const std::string& po = "P1") {
    TFrmPOReceipts::ShowReceipts(po, 0);
    TFrmPOReceipts* form = coreui::TVyxForm::FindInstance<TFrmPOReceipts>();
    EXPECT_NE(form, nullptr);
    return form;
  }
  // A failed assertion leaves only this helper, and the calling test carries on with the cursor
  // where it was.
  static void Line(TFrmPOReceipts& form, double uniqu) {
    ASSERT_TRUE(form.dxPoDetl.Locate("UNIQU_", base::Variant(uniqu)));
  }
  // Goes through SetText, as typed input does, so the field's own checks run. The quantity
  // replaces an earlier entry on the line and is not added to it.
  static void Receive(TFrmPOReceipts& form, double uniqu, const std::string& qty) {
    Line(form, uniqu);
    form.dxPoDetl.Edit();
    form.dxPoDetl.FieldByName("RECEIPT_QTY").SetText(qty);
    form.dxPoDetl.Post();
  }
  // Moves the cursor to the line and leaves it there. A null is told apart from a value, so an
  // untouched RECEIPT_QTY reads "<null>" and cannot be mistaken for 0.
  static std::string Shown(TFrmPOReceipts& form, double uniqu, const std::string& field) {
    if (!form.dxPoDetl.Locate("UNIQU_", base::Variant(uniqu))) return "<no line>";
    const db::TField& f = form.dxPoDetl.FieldByName(field);
    return f.IsNull() ? "<null>" : f.AsString();
  }
  // Answers the lose-or-cancel question; the text asked lands in `asked`.
  static void AnswerLose(testing_support::TModalScript& modal, std::string& asked, bool lose) {
    // The handler keeps a reference to asked, so that string must live as long as the script; lose
    // is copied.
    modal.On<coreui::TDlgSaveLoseCanc>([&asked, lose](coreui::TDlgSaveLoseCanc& d) {
      asked = d.lblMsg->Caption();
      (lose ? d.btnLose : d.btnCancel)->Click();
    });
  }
  std::string Cast(const std::string& column) { return "CAST(" + column + " AS NUMERIC(18,2))"; }
};

TEST_F(POReceiptsTest, TheLauncherOpensThePOOnTheLineItNames) {
  // The launcher link exists only after this installation, which registers the menu commands as
  // well.
  InstallPOReceiptCommands();
  using coreui::TVyxFormLinker;
  ASSERT_TRUE(TVyxFormLinker::IsInstalled(coreui::TLinkTarget::POReceipts));
  TScriptedDialogs dialogs;  // no notice
  ASSERT_TRUE(TVyxFormLinker::ShowPOReceipts("P1", "2"));
  TFrmPOReceipts* form = coreui::TVyxForm::FindInstance<TFrmPOReceipts>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->CurrentPO(), "P1");
  EXPECT_EQ(form->dxPoDetl.FieldByName("UNIQU_").AsInteger(), 2);
  // The launcher refuses an empty number, whereas ShowReceipts called directly with one brings up
  // the lookup.
  EXPECT_FALSE(TVyxFormLinker::ShowPOReceipts("", "")) << "the screen needs a PO number";
  // Takes the link out again so that the next test does not start with it installed.
  TVyxFormLinker::Uninstall(coreui::TLinkTarget::POReceipts);
}

TEST_F(POReceiptsTest, OnlyAnOpenedOrPrintedPOOpensAndARefusedOneLeavesNoScreen) {
  struct TCase {
    const char *po, *warning;
  };
  // P100 exists but is closed, while P999 does not exist; the two get different messages.
  const TCase cases[] = {{"P100", "Sorry - PO 'P100' is not Opened or Printed."},
                         {"P999", "Sorry - 'P999' is not a valid PO No."}};
  for (const TCase& c : cases) {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, c.warning, ui::mrOk);
    TFrmPOReceipts::ShowReceipts(c.po, 0);
    // Lets a release queued by the refused screen run before the test looks for an instance.
    ui::Application().ProcessMessages();
    EXPECT_EQ(coreui::TVyxForm::FindInstance<TFrmPOReceipts>(), nullptr) << c.po;
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    // The script also accepts part of a message, so the whole text is compared here.
    EXPECT_EQ(dialogs.Shown()[0].Text, c.warning);
  }
}

TEST_F(POReceiptsTest, LoadsTheOpenLinesOfThePOWithTheirRemainingQuantity) {
  // 10 ordered less 3 already received must show as 7 remaining. The line added next has 4 of its
  // 5 outstanding but is flagged final, so it must show 0. Both changes come before Open, which
  // reads the lines.
  Exec("UPDATE PODETL SET QTYR = 3 WHERE UNIQU_ = 1");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, QTY, QTYR, FINALDELI) VALUES (6, 'P1', 6, 'Misc', "
       "'Z', 5, 1, 'T')");
  TFrmPOReceipts* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->CurrentPO(), "P1");
  EXPECT_EQ(form->edtTradingName->Text(), "Acme Trading");
  EXPECT_EQ(form->dxPoDetl.RecordCount(), 3);  // neither the closed line nor the shipping line
  EXPECT_EQ(Shown(*form, 1, "REMAINING"), "7");
  EXPECT_EQ(Shown(*form, 6, "REMAINING"), "0");  // a final line has nothing left to receive
  EXPECT_EQ(Shown(*form, 1, "RECEIPT_QTY"), "<null>");
  EXPECT_FALSE(form->Modified());
}

// Follows one receipt from entry to posting: 6 at the default location and 4 at a second one,
// written under a single receipt header.
TEST_F(POReceiptsTest, AStockLineOverTwoLocationsPostsOneReceiptWithARowAndALedgerPostPerLocation) {
  TFrmPOReceipts* form = Open();
  ASSERT_NE(form, nullptr);
  // Entering 6 creates one distribution line at the item's receipt location, MAIN. The second line
  // adds 4 at DOCK, and the total flows back to the order line: 6 + 4 = 10, the full order, which
  // ticks the final flag.
  Receive(*form, 1, "6");
  TDmPoDetlTrxn* module = form->GetLineModule();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->GetLineCount(), 1);
  EXPECT_EQ(module->dxItemInv.FieldByName("ITEMLOC").AsString(), "MAIN");
  ASSERT_TRUE(module->AppendLine());
  module->SetLineLocation("DOCK");
  module->SetLineQty(4);
  // The added line is still a pending edit until this call, so it comes before the total is
  // checked.
  ASSERT_TRUE(module->PostPendingEdit());
  EXPECT_EQ(Shown(*form, 1, "RECEIPT_QTY"), "10");
  EXPECT_EQ(Shown(*form, 1, "FINALDELI"), "T");  // the whole order quantity came
  form->dxEditDocRef->SetText("SLIP 9");
  EXPECT_TRUE(form->Modified());
  // The action states are worked out in this call, so it has to come before Enabled is read.
  form->ActionList1Update();
  EXPECT_TRUE(form->actUpdate->Enabled());

  std::vector<std::string> published;
  int subscriber = 0;
  // Unsubscribe below needs the same key, the address of subscriber, and has to run before
  // published goes out of scope because the callback refers to it.
  coreui::GetMessengerSvc().Subscribe(coreui::ptPurchaseReceipt, &subscriber,
                                      [&](coreui::TStringObject& notice) { published.push_back(notice.Text); });
  form->actUpdateExecute();
  coreui::GetMessengerSvc().Unsubscribe(coreui::ptPurchaseReceipt, &subscriber);

  EXPECT_EQ(published, (std::vector<std::string>{"P1"}));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PO_RECEIPTS"), "1");
  // GEN_ID with a step of 0 reads the generator without advancing it, which gives the number of
  // the receipt just written.
  EXPECT_EQ(Value("SELECT USERNAME FROM PO_RECEIPTS WHERE PORECEIPTNO = GEN_ID(PORECEIPT_GEN, 0)"), "CLERK");
  // The ordered subquery puts DOCK ahead of MAIN, so the joined text is the same on each run.
  EXPECT_EQ(Value("SELECT LIST(LOCATION || ':' || " + Cast("QTYR") + " || ':' || DOCREF || ':' || REFERENCE, ',') "
                  "FROM (SELECT * FROM PORECS ORDER BY LOCATION)"),
            "DOCK:4.00:SLIP 9:Received for PO: P1,MAIN:6.00:SLIP 9:Received for PO: P1");
  // A ledger row counts only if receipt number, location and quantity all agree with a receipt
  // row, so 2 means that both locations were posted correctly.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ITEMH H JOIN PORECS R ON (R.UNIQFORREC = H.UNIQFORREC AND R.LOCATION = "
                  "H.ITEMLOC AND R.QTYR = H.QTY) WHERE H.ITEMCODE = 'GEAR'"),
            "2");
  // Both costs start at 0, so receiving 10 at 5 sets each of them to 5.
  EXPECT_EQ(Value("SELECT " + Cast("AVGCOST") + " || ':' || " + Cast("LASTCOST") + " FROM ITEM WHERE ITEMCODE = "
                  "'GEAR'"),
            "5.00:5.00");
  EXPECT_EQ(Value("SELECT " + Cast("QTYR") + " || FINALDELI FROM PODETL WHERE UNIQU_ = 1"), "10.00T");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PORECS WHERE UNIQU_ = 2"), "0");
  // The lines are read again: nothing pending, the history ticks the new undispatched batch.
  EXPECT_FALSE(form->Modified());
  EXPECT_EQ(Shown(*form, 1, "REMAINING"), "0");
  EXPECT_EQ(form->FrmPoRecHist->BatchCount(), 1);
  EXPECT_EQ(form->FrmPoRecHist->TickedBatches.Count(), 1);
  EXPECT_EQ(form->dxEditDocRef->Text(), "SLIP 9");  // kept for the next receipt
}

TEST_F(POReceiptsTest, UpdateWithNothingChangedWritesNothingAndAFinalFlagAloneWritesNoReceiptRow) {
  TFrmPOReceipts* form = Open();
  ASSERT_NE(form, nullptr);
  form->ActionList1Update();
  EXPECT_FALSE(form->actUpdate->Enabled());
  // The handler is called although its action is disabled, to show that it writes nothing by
  // itself when there is nothing to post.
  form->actUpdateExecute();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PO_RECEIPTS"), "0");

  Line(*form, 2);
  form->dxPoDetl.Edit();
  form->dxPoDetl.FieldByName("FINALDELI").SetAsString("T");
  form->dxPoDetl.Post();
  EXPECT_TRUE(form->Modified());
  form->actUpdateExecute();
  // The flag alone still counts as a change: it gets a receipt header and is stored on the order
  // line, but with no quantity there is no PORECS row and QTYR stays 0.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PO_RECEIPTS"), "1");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PORECS"), "0");
  EXPECT_EQ(Value("SELECT FINALDELI || " + Cast("QTYR") + " FROM PODETL WHERE UNIQU_ = 2"), "T0.00");
}

TEST_F(POReceiptsTest, AReceiptAboveTheRemainderTicksFinalAndALowerOneUnticksIt) {
  TFrmPOReceipts* form = Open();
  ASSERT_NE(form, nullptr);
  // The line has 1 on order: 3 covers it and ticks the flag, and the later entry of 0.5 falls
  // short and takes the tick off again.
  Receive(*form, 2, "3");
  EXPECT_EQ(Shown(*form, 2, "FINALDELI"), "T");
  Receive(*form, 2, "0.5");
  EXPECT_EQ(Shown(*form, 2, "FINALDELI"), "F");
  EXPECT_EQ(Shown(*form, 2, "RECEIPT_QTY"), "0.5");
}

TEST_F(POReceiptsTest, ASubcontractLinePostsOntoTheJobLineAndItsSequence) {
  SubconLine("RELEASED");
  TFrmPOReceipts* form = Open();
  ASSERT_NE(form, nullptr);
  Receive(*form, 3, "8");
  EXPECT_EQ(Shown(*form, 3, "FINALDELI"), "T");
  form->actUpdateExecute();
  // The casts give the job line number and the amounts a fixed text form. The cost of 2 is the
  // price on the order line, and the entry is written as already posted.
  EXPECT_EQ(Value("SELECT JOBNO || ':' || CAST(JOBDETNO AS INTEGER) || ':' || " + Cast("QTY") + " || ':' || " +
                  Cast("COST") + " || ':' || POSTED || ':' || LOCATION || ':' || DESCRIPT FROM DETLENTR"),
            "J1:77:8.00:2.00:T:Non-Stock:Received for PO: P1");
  EXPECT_EQ(Value("SELECT " + Cast("ACTQTY") + " || ':' || " + Cast("ACTCOST") + " FROM JOBDETL WHERE JOBDETNO = 77"),
            "8.00:2.00");
  // The 8 received reach the 8 started, so the sequence becomes Closed without being marked as
  // closed short.
  EXPECT_EQ(Value("SELECT " + Cast("COMPQTY") + " || ':' || SATAUS || ':' || STAG_CLOSED_SHORT FROM STAGE WHERE "
                  "REFNO = 77"),
            "8.00:Closed:F");
  EXPECT_EQ(Value("SELECT LOCATION || ':' || " + Cast("QTYR") + " FROM PORECS WHERE UNIQU_ = 3"), "Non-Stock:8.00");
}

TEST_F(POReceiptsTest, AJobThatIsNotReleasedRefusesTheQuantity) {
  // "RELEASE" is one letter short of the status that is accepted, so a near match must not pass.
  for (const char* status : {"RELEASE", "Hold"}) {
    // The rows from the previous round go first, dependent tables before the job, so that
    // SubconLine can insert the same keys again.
    Exec("DELETE FROM PODETL WHERE UNIQU_ = 3");
    Exec("DELETE FROM STAGE");
    Exec("DELETE FROM JOBDETL");
    Exec("DELETE FROM JOBS");
    SubconLine(status);
    TFrmPOReceipts* form = Open();
    ASSERT_NE(form, nullptr);
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning,
                   "This line cannot be received.  The status of the linked job for this line does not permit PO "
                   "receipts to jobs.",
                   ui::mrOk);
    Receive(*form, 3, "2");
    // The refused quantity is taken back to null rather than left on the line for Update to post.
    EXPECT_EQ(Shown(*form, 3, "RECEIPT_QTY"), "<null>") << status;
    // The screen is freed so that the next status is tried on a newly loaded one.
    form->Free();
  }
}

TEST_F(POReceiptsTest, ASubcontractLineWhoseJobLineIsGoneIsNamedAndTheOtherLinesPost) {
  SubconLine("RELEASED");
  TFrmPOReceipts* form = Open();
  ASSERT_NE(form, nullptr);
  Receive(*form, 3, "2");
  Receive(*form, 2, "1");
  // The job line disappears after the quantity was accepted, so only a check made during posting
  // can notice it.
  Exec("DELETE FROM JOBDETL WHERE JOBDETNO = 77");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "The receipt for item PLATE qty 2 was not posted: the Subcon Job line is invalid.", ui::mrOk);
  form->actUpdateExecute();
  EXPECT_EQ(Value("SELECT LIST(CAST(UNIQU_ AS INTEGER)) FROM PORECS"), "2");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DETLENTR"), "0");
  EXPECT_EQ(Shown(*form, 3, "REMAINING"), "8");
}

TEST_F(POReceiptsTest, AFailingPostingWritesNothingShowsTheMessagesAndKeepsTheEntries) {
  // The trigger rejects each insert into PORECS, so the posting fails inside the database and not
  // in a check on the screen.
  Exec("CREATE EXCEPTION E_NO_RECEIPTS 'Receipts are locked'");
  Exec("CREATE TRIGGER PORECS_LOCK FOR PORECS ACTIVE BEFORE INSERT POSITION 5 AS BEGIN EXCEPTION E_NO_RECEIPTS; "
       "END");
  TFrmPOReceipts* form = Open();
  ASSERT_NE(form, nullptr);
  Receive(*form, 2, "1");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - the PO Receipt failed :", ui::mrOk);
  form->actUpdateExecute();
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  // The script matches the opening words only, so the database's own message is looked for
  // separately; without it the user would not learn why the receipt failed.
  EXPECT_NE(dialogs.Shown()[0].Text.find("Receipts are locked"), std::string::npos) << dialogs.Shown()[0].Text;
  // No header and a QTYR still at 0 show that the whole posting was undone, not just the rejected
  // row.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PO_RECEIPTS"), "0");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PODETL WHERE UNIQU_ = 2 AND QTYR = 0"), "1");
  EXPECT_EQ(Shown(*form, 2, "RECEIPT_QTY"), "1");
  EXPECT_FALSE(form->Modified());
}

TEST_F(POReceiptsTest, PreFillLeavesLinesWithCharacteristicsAndFinalLinesAlone) {
  DefineChar("COLOUR", items::TCharType::ctText);
  AddItem("BOLT");
  Assign("BOLT", "COLOUR");
  // Both extra lines are added before Open, since pre-fill works on the lines that are loaded.
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, QTY) VALUES (7, 'P1', 7, 'Stock', 'BOLT', 3)");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, QTY, FINALDELI) VALUES (8, 'P1', 8, 'Misc', 'Q', 3, "
       "'T')");
  TFrmPOReceipts* form = Open();
  ASSERT_NE(form, nullptr);
  Line(*form, 2);
  form->actPreFillExecute();
  EXPECT_EQ(Shown(*form, 1, "RECEIPT_QTY"), "10");
  EXPECT_EQ(Shown(*form, 2, "RECEIPT_QTY"), "1");
  EXPECT_EQ(Shown(*form, 2, "FINALDELI"), "T");
  EXPECT_EQ(Shown(*form, 7, "RECEIPT_QTY"), "<null>");
  EXPECT_EQ(Shown(*form, 8, "RECEIPT_QTY"), "<null>");
  EXPECT_EQ(Shown(*form, 2, "UNIQU_"), "2");  // back on the line it started from
  EXPECT_TRUE(form->Modified());
}

// An empty number makes ShowReceipts raise the lookup, and the choice made there decides whether a
// screen stays open.
TEST_F(POReceiptsTest, WithoutANumberTheLookupChoosesThePOAndACancelLeavesNoScreen) {
  testing_support::TModalScript modal;
  std::vector<std::string> listed;
  modal.On<TFrmPopDrpPORecLook>([&](TFrmPopDrpPORecLook& f) {
    // The list is read before Cancel is clicked, while the lookup is still there. P100 is closed,
    // so only P1 is offered.
    for (f.qryList.First(); !f.qryList.Eof(); f.qryList.Next()) listed.push_back(f.qryList.FieldByName("PONUM").AsString());
    f.btnCancel->Click();
  });
  TFrmPOReceipts::ShowReceipts("", 0);
  ui::Application().ProcessMessages();
  EXPECT_EQ(listed, (std::vector<std::string>{"P1"}));
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TFrmPOReceipts>(), nullptr);

  testing_support::TModalScript accept;
  // OK takes the row the list stands on, here the only one. The first script is still in scope; if
  // its handler answered again, the cancel would leave no screen and the test would fail.
  accept.On<TFrmPopDrpPORecLook>([](TFrmPopDrpPORecLook& f) { f.btnOK->Click(); });
  TFrmPOReceipts::ShowReceipts("", 0);
  TFrmPOReceipts* form = coreui::TVyxForm::FindInstance<TFrmPOReceipts>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->CurrentPO(), "P1");
}

// Asks for another order while a quantity is pending. Cancel must keep both the order and the
// entry; only the lose answer loads P2.
TEST_F(POReceiptsTest, PendingEntriesAreLostOnlyWhenTheUserSaysSo) {
  Exec("INSERT INTO PORDER (PONUM, SUPPNAME, STATUS) VALUES ('P2', 'ACME', 'Printed')");
  TFrmPOReceipts* form = Open();
  ASSERT_NE(form, nullptr);
  Receive(*form, 2, "1");
  std::string asked;
  {
    // Each answer has its own scope, so the cancel script is gone before the one that chooses to
    // lose the entries is set up.
    testing_support::TModalScript modal;
    AnswerLose(modal, asked, false);
    TFrmPOReceipts::ShowReceipts("P2", 0);
  }
  EXPECT_EQ(asked, "CAUTION: You have not updated your Job Receipt entries.\r\rAre you sure you wish to open PO No P2 "
                   "and lose your changes?");
  EXPECT_EQ(form->CurrentPO(), "P1");
  EXPECT_EQ(Shown(*form, 2, "RECEIPT_QTY"), "1");
  EXPECT_TRUE(form->Visible());
  {
    testing_support::TModalScript modal;
    AnswerLose(modal, asked, true);
    TFrmPOReceipts::ShowReceipts("P2", 0);
  }
  EXPECT_EQ(form->CurrentPO(), "P2");
  EXPECT_FALSE(form->Modified());
}

// The commands depend on the line the cursor is on as well as on pending changes, so the states
// are refreshed after each move or entry before they are read.
TEST_F(POReceiptsTest, TheCommandsFollowTheLinesAndTheModifiedFlag) {
  TFrmPOReceipts* form = Open();
  ASSERT_NE(form, nullptr);
  Line(*form, 2);
  form->ActionList1Update();
  EXPECT_FALSE(form->actUpdate->Enabled());
  EXPECT_TRUE(form->actPreFill->Enabled());
  EXPECT_TRUE(form->actAddRecTrxn->Enabled());
  EXPECT_FALSE(form->actDelRecTrxn->Enabled());  // a freight line has no distribution lines
  EXPECT_FALSE(form->tbsRecDetails->TabVisible());
  Line(*form, 1);
  form->ActionList1Update();
  EXPECT_TRUE(form->tbsRecDetails->TabVisible());
  EXPECT_TRUE(form->actDelRecTrxn->Enabled());  // the line at the receipt location
  // A quantity entered on the line is enough to enable Update; nothing has to be posted first.
  Receive(*form, 1, "2");
  form->ActionList1Update();
  EXPECT_TRUE(form->actUpdate->Enabled());
}

TEST_F(POReceiptsTest, AFinalFlagOnASequenceThatCannotCloseShortIsRefused) {
  SubconLine("RELEASED");
  // Sequence 30 comes after the subcontract sequence 20 and has already completed 5. Closing
  // sequence 20 short with 2 received would leave those 5 uncovered, so it is refused, while with
  // 5 received it is allowed.
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, SATAUS, COMPQTY) VALUES (78, 'J1', '30', 'Started', 5)");
  TFrmPOReceipts* form = Open();
  ASSERT_NE(form, nullptr);
  Receive(*form, 3, "2");
  EXPECT_EQ(Shown(*form, 3, "FINALDELI"), "F");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "This line cannot be closed short.", ui::mrOk);
  Line(*form, 3);
  form->dxPoDetl.Edit();
  form->dxPoDetl.FieldByName("FINALDELI").SetAsString("T");
  // The post itself goes through; the refusal shows as a message and as the flag set back to F.
  form->dxPoDetl.Post();
  EXPECT_EQ(Shown(*form, 3, "FINALDELI"), "F");
  // With the later sequence's quantity covered the flag stays.
  Receive(*form, 3, "5");
  // 5 is still below the 8 ordered, so the entry does not tick the flag and it has to be set by
  // hand.
  form->dxPoDetl.Edit();
  form->dxPoDetl.FieldByName("FINALDELI").SetAsString("T");
  form->dxPoDetl.Post();
  EXPECT_EQ(Shown(*form, 3, "FINALDELI"), "T");
}

TEST_F(POReceiptsTest, ASequenceStatusChangeIsPostedOntoTheStage) {
  SubconLine("RELEASED");
  // The stage starts at Next, so that the button has a change to Ready to offer.
  Exec("UPDATE STAGE SET SATAUS = 'Next' WHERE REFNO = 77");
  TFrmPOReceipts* form = Open();
  ASSERT_NE(form, nullptr);
  Line(*form, 3);
  {
    TScriptedDialogs dialogs;
    dialogs.ExpectAny("Change the status of this sequence to Ready?", ui::mrYes);
    form->grdPoDetlSEQSTATUSButtonClick();
  }
  // The arrow marks a change that is still pending; the stage row itself changes only with Update
  // below.
  EXPECT_EQ(Shown(*form, 3, "SEQSTATUS"), "-> Ready");
  EXPECT_TRUE(form->Modified());
  form->actUpdateExecute();
  // A status changed by hand is also flagged as manual on the stage, and it needs no receipt row.
  EXPECT_EQ(Value("SELECT SATAUS || STAG_MANUAL_STATUS FROM STAGE WHERE REFNO = 77"), "ReadyT");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PORECS"), "0");
}

TEST_F(POReceiptsTest, ANegativeUnitCostIsRefused) {
  TFrmPOReceipts* form = Open();
  ASSERT_NE(form, nullptr);
  Line(*form, 2);
  form->dxPoDetl.Edit();
  // The refusal is thrown while the text is being set, and the row stays in edit mode, so a valid
  // price can follow without another Edit.
  EXPECT_THROW(form->dxPoDetl.FieldByName("PRICE").SetText("-1"), core::EVyxError);
  form->dxPoDetl.FieldByName("PRICE").SetText("12.5");
  form->dxPoDetl.Post();
  Receive(*form, 2, "1");
  form->actUpdateExecute();
  // The receipt row takes the price entered on the screen.
  EXPECT_EQ(Value("SELECT PRICE FROM PORECS"), "12.5");
  EXPECT_EQ(Value("SELECT PRICE FROM PODETL WHERE UNIQU_ = 2"), "40");  // the order keeps its price
}

// A unit cost typed with its thousands separator reads whole; a quantity that is not a number is refused with a
// message rather than read as the part before the separator.
TEST_F(POReceiptsTest, ATypedCostReadsWithItsThousandsSeparatorAndAMalformedQuantityIsRefused) {
  // The formats are shared by the whole process, so the present ones are kept here and put back at
  // the end.
  const core::TRegionalFormats kept = core::RegionalFormats();
  core::RegionalFormats() = {};  // "1,250.50" as the regional settings write it
  TFrmPOReceipts* form = Open();
  ASSERT_NE(form, nullptr);
  Line(*form, 2);
  form->dxPoDetl.Edit();
  form->dxPoDetl.FieldByName("PRICE").SetText("1,250.50");
  // The message is checked as well as the type of the exception, so the call is wrapped by hand;
  // ADD_FAILURE covers the case where nothing is thrown.
  try {
    // In "1,250.50" the comma sits where a thousands separator belongs, but in "1,5" it does not.
    // Reading that as 1 would post a wrong quantity unnoticed.
    form->dxPoDetl.FieldByName("RECEIPT_QTY").SetText("1,5");
    ADD_FAILURE() << "the quantity was taken";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "'1,5' is not a valid number.");
  }
  form->dxPoDetl.Post();
  Receive(*form, 2, "1");
  form->actUpdateExecute();
  EXPECT_EQ(Value("SELECT PRICE FROM PORECS"), "1250.5");
  core::RegionalFormats() = kept;
}

TEST_F(POReceiptsTest, ANegativeReceiptQuantityIsRefusedOnStockAndOtherLines) {
  TFrmPOReceipts* form = Open();
  ASSERT_NE(form, nullptr);
  for (double line : {1.0, 2.0}) {
    Line(*form, line);
    form->dxPoDetl.Edit();
    EXPECT_THROW(form->dxPoDetl.FieldByName("RECEIPT_QTY").SetText("-2"), core::EVyxError) << line;
    // Leaves edit mode, so the move to the next line does not post the half-finished row.
    form->dxPoDetl.Cancel();
  }
  // Update is still run after the refusals to show that no trace of the negative quantity reaches
  // the receipts or the item ledger.
  form->actUpdateExecute();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PORECS"), "0");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ITEMH"), "0");
}

TEST_F(POReceiptsTest, TheMainMenuOpensTheScreenThroughTheLookup) {
  InstallPOReceiptCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("PurchaseReceipt1");
  ASSERT_NE(command, nullptr);
  EXPECT_NE(shell::FindMenuCommand("miEditPOGoodsReceivedNote"), nullptr);
  testing_support::TModalScript modal;
  // The menu command passes no order number, so the lookup comes up. The handler accepts the row
  // the list stands on, P1.
  modal.On<TFrmPopDrpPORecLook>([](TFrmPopDrpPORecLook& f) { f.btnOK->Click(); });
  (*command)(nullptr);
  TFrmPOReceipts* form = coreui::TVyxForm::FindInstance<TFrmPOReceipts>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->CurrentPO(), "P1");
  // Empties the shared command table again for the tests that follow.
  shell::ClearMenuCommands();
}

TEST_F(POReceiptsTest, ClosingWithEntriesAsksAndKeepsTheScreenOnCancel) {
  TFrmPOReceipts* form = Open();
  ASSERT_NE(form, nullptr);
  Receive(*form, 2, "1");
  std::string asked;
  testing_support::TModalScript modal;
  AnswerLose(modal, asked, false);
  form->Close();
  // If the cancel were ignored, the queued release would run here, so finding the same instance
  // afterwards shows that the screen really stayed.
  ui::Application().ProcessMessages();
  EXPECT_NE(asked.find("close the PO Receipts screen and lose your changes?"), std::string::npos) << asked;
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TFrmPOReceipts>(), form);
  EXPECT_TRUE(form->Visible());
}

TEST_F(POReceiptsTest, ASerialisedItemTakesItsQuantityOnlyThroughTheSerialEntry) {
  // Unlike COLOUR in the pre-fill test, this characteristic is defined with a third argument of
  // true. PUMP is then received by serial number, and neither its quantity nor its distribution
  // can be typed.
  DefineChar("SERNO", items::TCharType::ctText, true);
  AddItem("PUMP", ", LOCATIONR", ", 'MAIN'");
  Assign("PUMP", "SERNO");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, QTY) VALUES (9, 'P1', 9, 'Stock', 'PUMP', 2)");
  TFrmPOReceipts* form = Open();
  ASSERT_NE(form, nullptr);
  Line(*form, 9);
  form->ActionList1Update();
  EXPECT_EQ(Shown(*form, 9, "CHARCODE"), "1");
  EXPECT_FALSE(form->CanEditReceiptQty());
  EXPECT_TRUE(form->CanEditSerialQty());
  EXPECT_FALSE(form->CanEditDistribution());
  EXPECT_TRUE(form->pnlRecSerial->Visible());
  TDmPoDetlTrxn* module = form->GetLineModule();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->GetLineCount(), 0);  // no default line for serial numbers
  EXPECT_EQ(form->pnlAddDel->Visible(), module->HasManualSerial);
  // A final line takes nothing until the flag is unticked.
  form->dxPoDetl.Edit();
  form->dxPoDetl.FieldByName("FINALDELI").SetAsString("T");
  form->dxPoDetl.Post();
  EXPECT_FALSE(form->CanEditSerialQty());
  form->dxPoDetl.Edit();
  form->dxPoDetl.FieldByName("FINALDELI").SetAsString("F");
  form->dxPoDetl.Post();
  EXPECT_TRUE(form->CanEditSerialQty());
  // With the flag off the whole order quantity of 2 counts as open again.
  EXPECT_EQ(Shown(*form, 9, "REMAINING"), "2");
}

TEST_F(POReceiptsTest, TheLookupButtonDropsTheListAndLoadsTheChosenPO) {
  // A printed order may be received too, so the list holds P1 and P2 while the closed P100 stays
  // out.
  Exec("INSERT INTO PORDER (PONUM, SUPPNAME, STATUS) VALUES ('P2', 'ACME', 'Printed')");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, QTY) VALUES (20, 'P2', 1, 'Misc', 'W', 4)");
  TFrmPOReceipts* form = Open();
  ASSERT_NE(form, nullptr);
  form->edtLookupPOButtonClick();
  ASSERT_TRUE(form->POLookup->qryList.Active());
  EXPECT_EQ(form->POLookup->qryList.RecordCount(), 2);
  // Accept takes the row the list stands on, so the cursor is moved to P2 first.
  ASSERT_TRUE(form->POLookup->qryList.Locate("PONUM", base::Variant(std::string("P2"))));
  form->POLookup->Accept();
  // The queue is run before the checks so that work left there by Accept is finished.
  ui::Application().ProcessMessages();
  EXPECT_EQ(form->CurrentPO(), "P2");
  EXPECT_EQ(form->dxPoDetl.RecordCount(), 1);
}

}  // namespace
