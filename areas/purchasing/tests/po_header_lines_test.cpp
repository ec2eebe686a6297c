/*
 * Drives the purchase order screen through its buttons, pages, edits and datasets, over data put
 * in by SQL, and checks both what the form shows and what is stored. POHeaderLines prepares a
 * company with the order P002, and POLines opens that order on its lines page. Scripts that answer
 * questions and child dialogs must be in place before the step that raises them, since that step
 * waits for the answer. Assigning a field can itself ask, refuse or fill other fields, so the
 * order of assignments matters. A refusal comes as EVyxError, or as EAbort after a message.
 */
#include <gtest/gtest.h>

#include <memory>

#include "areas/purchasing/poscreen/purchase_screen.h"
#include "areas/purchasing/setup/po_type_dialog.h"
#include "areas/purchasing/suppliers/supp_dialogs.h"
#include "areas/purchasing/tests/purch_screen_fixture.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/purchasing/po_selection.h"
#include "core/ui/dialogs/run_time_dialogs.h"
#include "core/ui/lookups/descriptor_lookups.h"
#include "platform/base/exception.h"
#include "testing/ui/ui_script.h"

namespace purch_test {
namespace {

using namespace purchasing;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// Setup leaves one order, P002 of Acme, with no lines, so that a test's counts come from the rows
// it adds itself. Acme has an address and a contact to copy, Gone is the inactive supplier, BOLT
// is an item and LAB a descriptor.
class POHeaderLines : public PurchScreenTest {
 protected:
  void SetUp() override {
    PurchScreenTest::SetUp();
    // The screens are opened after this object exists, and TearDown closes them before it is
    // reset, so no open screen outlives it.
    ibo_ = std::make_unique<core::TdmVyx_IBO>();
    ibo_->ConfigureConnection("", Dbs().CompanyPath());
    Exec("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) VALUES (1, 'USD', 1, CURRENT_DATE - 30, NULL)");
    // A new order's number is drawn through this type: AUTONUM is on, and the prefix makes it
    // start with N.
    Exec("INSERT INTO POTYPES (POTYPE, DESCRIPT, TYPEPREFIX, AUTONUM, FUNCTIONS) VALUES ('PO', 'Orders', 'N', 'T', 'Order')");
    Exec("UPDATE SETUP SET DEFPOTYPE = 'PO', ADDR1 = 'Our Works'");
    Exec("UPDATE SYSTEMDEF SET POLINETYPE = 'Stock'");
    AddSupplier("Acme");
    Exec("UPDATE SUPPLIER SET SUPPADD1 = 'Acme Head Office', CONTACT = 'Al' WHERE SUPPNAME = 'Acme'");
    AddSupplier("Gone");
    Exec("UPDATE SUPPLIER SET SUPPSTATUS = 'Non-Active' WHERE SUPPNAME = 'Gone'");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, COST, LEADTIME) VALUES ('BOLT', 'Bolt', 'EA', 2.5, 3)");
    Exec("INSERT INTO DESCRIPT (ID, DESCRIPT, UNIT) VALUES ('LAB', 'Labour', 'HR')");
    AddPO("P002", "Opened");
  }
  void TearDown() override {
    CloseScreens();
    ibo_.reset();
    PurchScreenTest::TearDown();
  }
  // With no number the screen lists the orders there are; with one it stands on that order. The
  // test does not free the form: CloseScreens in TearDown sees to it.
  TfrmPurchase* Open(const std::string& po = {}) {
    TfrmPurchase::ShowPurchaseOrders({}, po);
    return coreui::TVyxForm::FindInstance<TfrmPurchase>();
  }
  // The screen with a new order of the default type being entered; `modal` answers the type's question.
  TfrmPurchase* OpenNew(TModalScript& modal) {
    TfrmPurchase* form = Open();
    // Registered before Add is clicked, because the type dialog opens within the click. Accepting
    // it unchanged takes DEFPOTYPE, which is PO.
    modal.On<TfrmSelectPOType>([](TfrmSelectPOType& dlg) { dlg.btnOK->Click(); });
    form->btnAdd->Click();
    return form;
  }
  // Writes the line past the screen, so none of the screen's checks or defaults apply. The id is
  // the row's key, while line is the number within the order. The reference is BOLT whatever the
  // type.
  void AddLine(double id, double line, double qty, double received, double matched, const std::string& type = "Stock",
               const std::string& closed = "F", const std::string& po = "P002") {
    Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, QTY, QTYR, MATCHED, CLOSED, PODETL_DUEDATE) "
         "VALUES (?, ?, ?, ?, 'BOLT', ?, ?, ?, ?, '2026-02-01')",
         {id, po, line, type, qty, received, matched, closed});
  }
  // The header in edit with the status picked.
  static void PickStatus(TfrmPurchase& form, const std::string& status) {
    form.qryPurchase->Edit();
    // The status is checked during this assignment, so it may ask or throw before anything is
    // saved. After a throw the dataset is still in edit, and the caller goes on or cancels.
    form.qryPurchase->FieldByName("STATUS").SetAsString(status);
  }
  std::unique_ptr<core::TdmVyx_IBO> ibo_;
};

// ---- header

TEST_F(POHeaderLines, ANewPOTakesTheDrawnNumberTheCompanyAddressAndTheHomeCurrency) {
  TModalScript modal;
  TfrmPurchase* form = OpenNew(modal);
  ASSERT_EQ(form->qryPurchase->State(), db::TDataSetState::dsInsert);
  EXPECT_TRUE(form->NewPOPending);
  const std::string number = form->qryPurchase->FieldByName("PONUM").AsString();
  EXPECT_EQ(number.substr(0, 1), "N");
  EXPECT_EQ(form->qryPurchase->FieldByName("FUNCTIONS").AsString(), "Order");
  EXPECT_EQ(form->qryPurchase->FieldByName("DADDR1").AsString(), "Our Works");
  EXPECT_EQ(form->qryPurchase->FieldByName("STATUS").AsString(), "Opened");
  EXPECT_EQ(form->qryPurchase->FieldByName("CURCODE").AsString(), "USD");
  form->btnCancel->Click();  // nothing was saved
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PORDER WHERE PONUM = '" + number + "'"), 0);
  EXPECT_EQ(form->pgPurchase->ActivePage(), form->List);
}

TEST_F(POHeaderLines, CancellingANewPODeletesOnlyTheLinesCarryingItsNumber) {
  AddLine(1, 10, 3, 0, 0);
  TModalScript modal;
  TfrmPurchase* form = OpenNew(modal);
  const std::string number = form->qryPurchase->FieldByName("PONUM").AsString();
  // A line stored under the new number before its header exists. Both lines are number 10, so the
  // order number is what tells the one to delete from the one to keep.
  AddLine(2, 10, 1, 0, 0, "Stock", "F", number);
  form->btnCancel->Click();
  EXPECT_FALSE(form->NewPOPending);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PODETL WHERE PONUM = '" + number + "'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PODETL WHERE PONUM = 'P002'"), 1);
}

TEST_F(POHeaderLines, OneSupplierAddressIsTakenAndSeveralLeaveTheSuppliersOwn) {
  Exec("INSERT INTO SUPPDEL (SUPPDELID, DELNAME, SUPPNAME, SUPPADD1, CONTACT) VALUES (1, 'Yard', 'Acme', 'Acme Yard', 'Yves')");
  TModalScript modal;
  TfrmPurchase* form = OpenNew(modal);
  // Acme has one row in SUPPDEL at this point, so there is no choice to make, and the yard's
  // address and contact are used in place of the head office's.
  form->SelectSupplier("Acme");
  EXPECT_EQ(form->qryPurchase->FieldByName("SUPPNAME").AsString(), "Acme");
  EXPECT_EQ(form->qryPurchase->FieldByName("ADDR1").AsString(), "Acme Yard");
  EXPECT_EQ(form->qryPurchase->FieldByName("CONTACT").AsString(), "Yves");
  Exec("INSERT INTO SUPPDEL (SUPPDELID, DELNAME, SUPPNAME, SUPPADD1) VALUES (2, 'Dock', 'Acme', 'Acme Dock')");
  // With two rows the choice is open, so the supplier's own address and contact are put back until
  // one is applied by name.
  form->SelectSupplier("Acme");
  EXPECT_EQ(form->qryPurchase->FieldByName("ADDR1").AsString(), "Acme Head Office");
  EXPECT_EQ(form->qryPurchase->FieldByName("CONTACT").AsString(), "Al");
  form->ApplyPhysicalAddress("Dock");
  EXPECT_EQ(form->qryPurchase->FieldByName("ADDR1").AsString(), "Acme Dock");
  EXPECT_EQ(form->qryPurchase->FieldByName("CONTACT").AsString(), "Al");  // a blank contact is not copied
  form->btnCancel->Click();
}

// The contact edit's button on a new order lists the chosen supplier's contacts; the one picked becomes the
// order's contact, and the saved order keeps it.
TEST_F(POHeaderLines, TheContactButtonOfANewPOListsTheSuppliersContactsAndSetsTheOneChosen) {
  // Stored with Bea first, so the expected order of Al before Bea comes from the picker and not
  // from the inserts. Cy belongs to Gone and must not be listed.
  Exec("INSERT INTO SCONTACTS (UNIQNO, SUPPNAME, CONTNAME, CPOSITION) VALUES (2, 'Acme', 'Bea', 'Sales')");
  Exec("INSERT INTO SCONTACTS (UNIQNO, SUPPNAME, CONTNAME, CPOSITION) VALUES (1, 'Acme', 'Al', 'Accounts')");
  Exec("INSERT INTO SCONTACTS (UNIQNO, SUPPNAME, CONTNAME) VALUES (3, 'Gone', 'Cy')");
  TModalScript modal;
  TfrmPurchase* form = OpenNew(modal);
  form->SelectSupplier("Acme");
  ASSERT_EQ(form->pgPurchase->ActivePage(), form->Head);
  EXPECT_EQ(form->qryPurchase->FieldByName("CONTACT").AsString(), "Al");
  std::vector<std::string> listed;
  modal.On<TfrmSupplierContacts>([&listed](TfrmSupplierContacts& picker) {
    for (picker.qryContacts.First(); !picker.qryContacts.Eof(); picker.qryContacts.Next())
      listed.push_back(picker.qryContacts.FieldByName("CONTNAME").AsString());
    ASSERT_TRUE(picker.qryContacts.Locate("CONTNAME", base::Variant(std::string("Bea"))));
    picker.btnSelect->Click();
  });
  form->btnContact->UserClick();
  EXPECT_EQ(listed, (std::vector<std::string>{"Al", "Bea"}));
  ASSERT_EQ(form->qryPurchase->State(), db::TDataSetState::dsInsert) << "still the new order";
  EXPECT_EQ(form->qryPurchase->FieldByName("CONTACT").AsString(), "Bea");
  const std::string number = form->qryPurchase->FieldByName("PONUM").AsString();
  form->qryPurchase->Post();
  EXPECT_EQ(Value("SELECT CONTACT FROM PORDER WHERE PONUM = '" + number + "'"), "Bea");
}

TEST_F(POHeaderLines, AnInactiveSupplierClearsTheSupplierName) {
  TModalScript modal;
  TfrmPurchase* form = OpenNew(modal);
  form->SelectSupplier("Acme");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Error while selecting the supplier:\r\n\r\nSupplier Gone is not active.",
                 ui::mrOk);
  // Acme was accepted a moment ago, so an empty name shows that the refusal clears the earlier
  // choice and does not fall back to it.
  form->SelectSupplier("Gone");
  EXPECT_TRUE(form->qryPurchase->FieldByName("SUPPNAME").IsNull());
  form->btnCancel->Click();
}

// A supplier typed into the supplier edit of a new order, in any case, is taken as one chosen from the lookup
// when the edit is left: the order gets its name as stored and its defaults. A name that is no supplier's is
// left for the save to refuse, and the same name left again is not applied twice.
TEST_F(POHeaderLines, ASupplierTypedByNameIsAppliedWhenTheEditIsLeft) {
  TModalScript modal;
  TfrmPurchase* form = OpenNew(modal);
  struct Case {
    const char* typed;
    const char* name;   // SUPPNAME afterwards
    const char* addr1;  // ADDR1 afterwards
  } cases[] = {
      {"acme", "Acme", "Acme Head Office"},
      {"Nobody Ltd", "Nobody Ltd", "Acme Head Office"},
      {"  ACME ", "Acme", "Acme Head Office"},
  };
  // The cases share one order and build on each other. The unknown name in the second brings no
  // defaults, so the address and contact of the first remain; the third, with blanks and capitals,
  // becomes Acme again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    form->edtSupplier->UserReplaceText(c.typed);
    form->edtAddr1->SetFocus();  // the edit is left
    EXPECT_EQ(form->qryPurchase->FieldByName("SUPPNAME").AsString(), c.name);
    EXPECT_EQ(form->qryPurchase->FieldByName("ADDR1").AsString(), c.addr1);
    EXPECT_EQ(form->qryPurchase->FieldByName("CONTACT").AsString(), "Al");
  }
  // The address changed by hand stays when the supplier edit is entered and left again unchanged.
  form->qryPurchase->FieldByName("ADDR1").SetAsString("Gate 2");
  form->edtSupplier->SetFocus();
  form->edtAddr1->SetFocus();
  EXPECT_EQ(form->qryPurchase->FieldByName("ADDR1").AsString(), "Gate 2");
  form->btnCancel->Click();
}

// Look Up takes no focus: pressed while the first address line has the cursor, it is still enabled and runs.
TEST_F(POHeaderLines, LookUpPressedFromTheAddressLineRuns) {
  TModalScript modal;
  TfrmPurchase* form = OpenNew(modal);
  form->SelectSupplier("Acme");
  form->Show();
  form->edtAddr1->SetFocus();
  ASSERT_TRUE(form->btnPick->Enabled());
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - There are no physical addresses for this Supplier", ui::mrOk);
  form->btnPick->UserClick();
  EXPECT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(form->ActiveControl(), form->edtAddr1);
  form->btnCancel->Click();
}

TEST_F(POHeaderLines, AnExistingPOKeepsItsSupplier) {
  TfrmPurchase* form = Open("P002");
  form->qryPurchase->Edit();
  // The supplier is refused at the assignment and not at the save, so the old name stands without
  // a Cancel.
  EXPECT_THROW(form->qryPurchase->FieldByName("SUPPNAME").SetAsString("Other"), core::EVyxError);
  EXPECT_EQ(form->qryPurchase->FieldByName("SUPPNAME").AsString(), "Acme");
  form->qryPurchase->Cancel();
}

TEST_F(POHeaderLines, ReceivedButUnmatchedLinesStopThePOFromClosing) {
  struct Case {
    double qty, received, matched;
  };
  // In both cases received and matched differ by 2: 10 against 8, and -5 against -3. With negative
  // quantities the matched figure is the greater one, so a plain test for matched below received
  // would let the second through.
  const Case cases[] = {{10, 10, 8}, {-5, -5, -3}};
  const char* kRefused =
      "This PO cannot be closed because one or more lines have a received quantity that has not been fully matched in "
      "the PO Invoices screen.";
  double id = 1;
  for (const Case& c : cases) {
    // Starts the round with one line, since a line left from the last case would refuse the
    // closing by itself.
    Exec("DELETE FROM PODETL");
    AddLine(id++, 10, c.qty, c.received, c.matched);
    TfrmPurchase* form = Open("P002");
    TScriptedDialogs dialogs;
    // Two, because the status is tried twice: by assigning the field and by picking in the edit.
    dialogs.Expect(ui::TMsgDlgType::mtWarning, kRefused, ui::mrOk).Times(2);
    EXPECT_THROW(PickStatus(*form, "Closed"), base::EAbort) << c.qty;
    EXPECT_EQ(form->qryPurchase->FieldByName("STATUS").AsString(), "Opened");
    form->dbstatus->UserSelectText("Closed");  // the pick edit shows the stored status again
    EXPECT_EQ(form->dbstatus->Text(), "Opened");
    form->qryPurchase->Cancel();
    CloseScreens();
  }
}

TEST_F(POHeaderLines, ClosingAPOClosesItsOpenLinesInTheSameSave) {
  AddLine(1, 10, 10, 10, 10);
  // On neither line does the received quantity differ from the matched one, so closing is not
  // refused outright; the user is asked, because the lines are still open.
  AddLine(2, 20, 4, 0, 0);
  TfrmPurchase* form = Open("P002");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This PO has some detail lines that are still open.", ui::mrNo);
  EXPECT_THROW(PickStatus(*form, "Closed"), base::EAbort);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "OK to close this PO?", ui::mrYes);
  // No Edit is needed: answering No aborted the assignment and left the order in edit.
  form->qryPurchase->FieldByName("STATUS").SetAsString("Closed");
  form->qryPurchase->Post();
  EXPECT_EQ(Value("SELECT STATUS FROM PORDER WHERE PONUM = 'P002'"), "Closed");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PODETL WHERE CLOSED = 'T'"), 2);
  EXPECT_FALSE(Company().InTransaction());
}

TEST_F(POHeaderLines, AFailedSaveOfAClosedPOLeavesItsLinesOpen) {
  AddLine(1, 10, 4, 0, 0);
  TfrmPurchase* form = Open("P002");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "OK to close this PO?", ui::mrYes);
  PickStatus(*form, "Closed");
  form->qryPurchase->FieldByName("DESCRIPT").SetAsString(std::string(160, 'X'));  // the row write fails
  EXPECT_ANY_THROW(form->qryPurchase->Post());
  form->qryPurchase->Cancel();
  // Closing the lines belongs to the header's save, so the failed row write must undo it;
  // otherwise the order would be open with closed lines.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PODETL WHERE CLOSED = 'T'"), 0);
  EXPECT_EQ(Value("SELECT STATUS FROM PORDER WHERE PONUM = 'P002'"), "Opened");
}

TEST_F(POHeaderLines, CopyingSkipsSubcontractLinesAndDatesEveryLineToday) {
  AddLine(1, 10, 3, 0, 0, "Stock");
  AddLine(2, 20, 1, 0, 0, "SUBCON");
  // The text differs from the descriptor's own, Labour, to show that a copy keeps the line's text
  // and does not read it from DESCRIPT again.
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, QTY, DESCRIPT) VALUES (3, 'P002', 30, 'Descriptor', 'LAB', 2, 'Fitting')");
  TfrmPurchase* form = Open("P002");
  TModalScript modal;
  modal.On<TfrmSelectSupplier>([](TfrmSelectSupplier& picker) { picker.btnSelect->Click(); });
  modal.On<TfrmSelectPOType>([](TfrmSelectPOType& dlg) { dlg.btnOK->Click(); });
  form->btnCopy->Click();
  const std::string copy = form->CurrentPONum;
  // The screen has to stand on the copy by now. If it still named P002, the counts below would run
  // on the original.
  ASSERT_NE(copy, "P002");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PODETL WHERE PONUM = '" + copy + "'"), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PODETL WHERE PONUM = '" + copy + "' AND TYPES = 'SUBCON'"), 0);
  // Two is the count of all lines in the copy, so none kept another date.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PODETL WHERE PONUM = '" + copy + "' AND PODETL_REQDATE = CURRENT_DATE"), 2);
  EXPECT_EQ(Value("SELECT DESCRIPT FROM PODETL WHERE PONUM = '" + copy + "' AND TYPES = 'Descriptor'"), "Fitting");
}

TEST_F(POHeaderLines, APOWithReceiptsIsKeptAndOneWithoutGoesWithItsLinksToJobs) {
  AddLine(1, 10, 3, 0, 0);
  Exec("INSERT INTO PORECS (UNUM, UNIQU_, PONUM) VALUES (1, 1, 'P002')");
  AddPO("P003", "Opened");
  AddLine(2, 10, 3, 0, 0, "SUBCON", "F", "P003");
  // P003 is tied to the job from both sides: the line holds the job line's number and the job line
  // holds the order's name. Deleting must clear the second, or the job would name an order that is
  // gone.
  Exec("UPDATE PODETL SET JOBDETNO = 7 WHERE UNIQU_ = 2");
  Exec("INSERT INTO POCHARTEMP (UNIQU_, PONUM) VALUES (2, 'P003')");
  Exec("INSERT INTO JOBS (JOBNO) VALUES ('J1')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, PONAME) VALUES (7, 'J1', 'P003')");
  TfrmPurchase* form = Open("P002");
  TScriptedDialogs dialogs;
  // The question comes before the check for receipts, so it is asked for P002 as well as for P003.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Are you sure you wish to Delete this Purchase Order?", ui::mrYes).Times(2);
  dialogs.ExpectShowMessage("Sorry - You can't delete this Purchase Order because there have been receipts");
  form->btnDelete->Click();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PORDER WHERE PONUM = 'P002'"), 1);
  // The screen was opened on P002; searching again brings P003 into the list so that it can be
  // located.
  form->bbnSearch->Click();
  ASSERT_TRUE(form->qryPurchase->Locate("PONUM", base::Variant(std::string("P003"))));
  form->btnDelete->Click();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PORDER WHERE PONUM = 'P003'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PODETL WHERE PONUM = 'P003'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM POCHARTEMP"), 0);
  EXPECT_EQ(Value("SELECT PONAME FROM JOBDETL WHERE JOBDETNO = 7"), "");
}

TEST_F(POHeaderLines, TheHeaderShowsTheSourceTheCreatorAndAForeignCurrency) {
  Exec("INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, FIRSTNAME, LASTNAME) VALUES (41, 'LEE', 'Ann', 'Lee')");
  Exec("UPDATE PORDER SET PORDER_SOURCE = 1, PORDER_UNAMESID = 41, CURCODE = 'EUR', CURRATE = 0.9");
  TfrmPurchase* form = Open("P002");
  form->pgPurchase->UserSelectPage(form->Head);
  EXPECT_EQ(form->lblSource->Caption(), "MRP");
  EXPECT_TRUE(form->btnSourceInfo->Visible());
  EXPECT_EQ(form->lblCreatedBy->Caption(), "Ann Lee");
  EXPECT_TRUE(form->pnlHeaderFX->Visible());
  EXPECT_EQ(form->lblHeaderFX[4]->Caption(), "(rates when PO created)");
  EXPECT_FALSE(form->tsAdditional->TabVisible());  // no additional fields for purchasing
  form->pgPurchase->UserSelectPage(form->List);
  // The row is changed behind the screen, so the test searches again and enters the header page
  // anew before it looks at the labels.
  Exec("UPDATE PORDER SET PORDER_SOURCE = 2, CURCODE = 'USD'");
  form->bbnSearch->Click();
  form->pgPurchase->UserSelectPage(form->Head);
  EXPECT_EQ(form->lblSource->Caption(), "Subcontract");
  EXPECT_FALSE(form->btnSourceInfo->Visible());
  EXPECT_FALSE(form->pnlHeaderFX->Visible());
}

TEST_F(POHeaderLines, ASavedHeaderIsListedAloneUntilTheListIsEntered) {
  AddPO("P003", "Opened");
  TfrmPurchase* form = Open();
  ASSERT_EQ(form->qryPurchase->RecordCount(), 2);
  ASSERT_TRUE(form->qryPurchase->Locate("PONUM", base::Variant(std::string("P002"))));
  form->pgPurchase->UserSelectPage(form->Head);
  form->qryPurchase->Edit();
  form->qryPurchase->FieldByName("DESCRIPT").SetAsString("Changed");
  form->qryPurchase->Post();
  EXPECT_EQ(form->qryPurchase->RecordCount(), 1);
  EXPECT_EQ(form->qryPurchase->FieldByName("PONUM").AsString(), "P002");
  EXPECT_EQ(form->qryPurchase->FieldByName("DESCRIPT").AsString(), "Changed");
  EXPECT_EQ(form->CurrentPONum, "P002");
  form->pgPurchase->UserSelectPage(form->List);
  EXPECT_EQ(form->qryPurchase->RecordCount(), 2);
  EXPECT_EQ(form->qryPurchase->FieldByName("PONUM").AsString(), "P002");
}

TEST_F(POHeaderLines, AHeaderSaveNeedsAKnownSupplierAFreeNumberAndBothDates) {
  TfrmPurchase* form = Open("P002");
  db::TDataSet& po = *form->qryPurchase;
  TScriptedDialogs dialogs;
  // One record is carried through the whole test. A refused Post leaves it in insert, so each
  // fault is put right in turn and posted again.
  po.Append();
  po.FieldByName("PONUM").SetAsString("P002");
  // Field and edit are set as a pair, here and below, so that they agree whichever one the save
  // looks at.
  form->edtSupplier->SetText("Acme");
  po.FieldByName("SUPPNAME").SetAsString("Acme");
  EXPECT_THROW(po.Post(), core::EVyxError);  // "Sorry - This PO Number already exists"
  po.FieldByName("PONUM").SetAsString("P010");
  po.FieldByName("RAISDATE").Clear();
  try {
    po.Post();
    ADD_FAILURE() << "posted without a creation date";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "You need to enter a Creation Date.");
  }
  po.FieldByName("RAISDATE").SetAsDateTime(base::Date());
  po.FieldByName("REQDATE").Clear();
  EXPECT_THROW(po.Post(), core::EVyxError);
  po.FieldByName("REQDATE").SetAsDateTime(base::Date());
  po.FieldByName("SUPPNAME").SetAsString("Nobody");
  form->edtSupplier->SetText("Nobody");
  dialogs.Expect(ui::TMsgDlgType::mtError, "This supplier does not exist.", ui::mrOk);
  // This refusal shows its own message and then aborts, unlike those above, which come as an
  // EVyxError.
  EXPECT_THROW(po.Post(), base::EAbort);
  po.FieldByName("SUPPNAME").SetAsString("Acme");
  form->edtSupplier->SetText("Acme");
  po.Post();
  EXPECT_EQ(Value("SELECT SUPPNAME FROM PORDER WHERE PONUM = 'P010'"), "Acme");
  EXPECT_EQ(form->CurrentPONum, "P010");
}

TEST_F(POHeaderLines, ATypedShipMethodIsTakenWhenItIsOneMethod) {
  Exec("INSERT INTO SHIPMETHODS (SMUNIID, SHIPMETHOD, METHODDESC) VALUES (1, 'Courier', 'Next day')");
  TfrmPurchase* form = Open("P002");
  form->qryPurchase->Edit();
  form->dxDBShipMethod->SetText("Courier");
  // No picker is scripted: one stored method has this name, so the text settles it and is written
  // to the field, which needs the order in edit.
  form->PickShipMethod(true);
  EXPECT_EQ(form->qryPurchase->FieldByName("SHIPMETHOD").AsString(), "Courier");
  form->qryPurchase->Cancel();
}

TEST_F(POHeaderLines, AnOrderDeleteThatFailsAtTheHeaderKeepsItsLinesAndJobLinks) {
  AddLine(1, 10, 3, 0, 0, "SUBCON");
  Exec("UPDATE PODETL SET JOBDETNO = 7");
  Exec("INSERT INTO JOBS (JOBNO) VALUES ('J1')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, PONAME) VALUES (7, 'J1', 'P002')");
  Company().ExecuteImmediate("CREATE EXCEPTION E_KEEP_PO 'kept'");
  // The trigger makes the database refuse the header's row. Whatever was done to the lines and the
  // job link in the same delete must be undone with it, or an order would remain without them.
  Company().ExecuteImmediate(
      "CREATE TRIGGER T_KEEP_PO FOR PORDER BEFORE DELETE AS BEGIN EXCEPTION E_KEEP_PO; END");
  TfrmPurchase* form = Open("P002");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Are you sure you wish to Delete this Purchase Order?", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtError, "kept", ui::mrOk);
  form->btnDelete->Click();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PORDER WHERE PONUM = 'P002'"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PODETL WHERE PONUM = 'P002'"), 1);
  EXPECT_EQ(Value("SELECT PONAME FROM JOBDETL WHERE JOBDETNO = 7"), "P002");
  EXPECT_FALSE(Company().InTransaction());
}

// ---- lines

class POLines : public POHeaderLines {
 protected:
  TfrmPurchase* OpenLines() {
    TfrmPurchase* form = Open("P002");
    form->pgPurchase->UserSelectPage(form->Detail);
    EXPECT_EQ(form->pgPurchase->ActivePage(), form->Detail);
    return form;
  }
  // Goes through the field as an edit would, so checks and defaults run and the call may throw or
  // change other fields.
  static void Set(TfrmPurchase& form, const std::string& field, const std::string& value) {
    form.qryLines->FieldByName(field).SetAsString(value);
  }
};

TEST_F(POLines, ASecondLineTenIsOfferedTheNextFreeNumber) {
  AddLine(1, 10, 3, 0, 0);
  AddLine(2, 11, 3, 0, 0);
  TfrmPurchase* form = OpenLines();
  form->btnNewDetail->Click();
  // Ten above the highest number, 11, and not the next multiple of ten.
  EXPECT_EQ(form->qryLines->FieldByName("LINE").AsInteger(), 21);
  // A number in use is accepted here; the clash is looked for when the line is posted.
  form->qryLines->FieldByName("LINE").SetAsFloat(10);
  Set(*form, "REFERENCE", "BOLT");
  form->qryLines->FieldByName("QTY").SetAsFloat(2);
  TScriptedDialogs dialogs;
  // Post meets 10 in use and asks. The answer -3 is refused and the search starts over from 10,
  // the answer 11 is in use too, and 12 is free. That makes four messages and three questions.
  dialogs.Expect(ui::TMsgDlgType::mtError, "Line number 10 is already in use by another PO Line.", ui::mrOk);
  TModalScript modal;
  int proposed = 0;
  std::string prompt;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Line numbers must be positive values.", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtError, "Line number 10 is already in use by another PO Line.", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtError, "Line number 11 is already in use by another PO Line.", ui::mrOk);
  // A negative answer is refused, an answer in use starts again from it, a free one is taken.
  std::vector<double> answers = {-3, 11, 12};
  size_t asked = 0;
  modal.On<coreui::TRunTimeInputDialog>([&](coreui::TRunTimeInputDialog& dlg) {
    // The offer is 12 because 11, the next after 10, is taken. It is recorded the first time,
    // before any answer has changed the starting point.
    if (asked == 0) proposed = static_cast<int>(dlg.edtValue->Value());
    prompt = dlg.lblPrompt->Caption();
    // A fourth question would make at() throw, so the asking cannot go round without end.
    dlg.edtValue->SetValue(answers.at(asked++));
    dlg.btnOK->Click();
  });
  form->qryLines->Post();
  EXPECT_EQ(asked, 3u);
  EXPECT_EQ(proposed, 12);
  EXPECT_EQ(prompt, "Which alternate line number would you like to use?");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PODETL WHERE LINE = 12"), 1);
}

// Another user saves line 20 of the order while this user's new line 20 is being written: it takes the next
// number without a word, and both lines stand.
TEST_F(POLines, TwoUsersAddingALineAtOnceGetNumbersOfTheirOwn) {
  AddLine(1, 10, 3, 0, 0);
  TfrmPurchase* form = OpenLines();
  form->btnNewDetail->Click();
  ASSERT_EQ(form->qryLines->FieldByName("LINE").AsInteger(), 20);
  Set(*form, "REFERENCE", "BOLT");
  form->qryLines->FieldByName("QTY").SetAsFloat(2);
  // A second connection has its own transactions, so its row is stored whether or not this user's
  // save goes through.
  db::TDatabase other("OTHER");  // the other user
  other.Location = Dbs().CompanyPath();
  other.Open();
  bool stored = false;
  // BeforeWrite runs inside the save, after 20 was chosen and before the row is stored, which is
  // the gap in which another user can get in first.
  form->qryLines->BeforeWrite = [&](db::TDataSet&) {
    // The save writes again under a new number and may pass here once more; a second insert with
    // key -1 must not follow.
    if (!stored)
      other.Execute("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, QTY) VALUES (-1, 'P002', 20, 'Stock', "
                    "'BOLT', 1)");
    stored = true;
  };
  {
    TScriptedDialogs quiet;
    form->qryLines->Post();
  }
  EXPECT_EQ(Value("SELECT LIST(CAST(LINE AS INTEGER), ',') FROM (SELECT LINE FROM PODETL WHERE PONUM = 'P002' "
                  "ORDER BY LINE)"),
            "10,20,30");
  EXPECT_EQ(Value("SELECT CAST(LINE AS INTEGER) FROM PODETL WHERE UNIQU_ = -1"), "20");
  EXPECT_EQ(form->qryLines->FieldByName("LINE").AsInteger(), 30);
}

TEST_F(POLines, AStockLineIsFilledFromItsItemAndADescriptorLineIsItsOwnSupplierPart) {
  // Acme sells BOLT as AC-B in boxes of 12; the quantities below turn on that factor.
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, UOM, XQTY) VALUES (1, 'BOLT', 'Supplier', 'Acme', 'AC-B', 'BOX', 12)");
  TfrmPurchase* form = OpenLines();
  form->btnNewDetail->Click();
  // The quantity is entered first, so choosing the item has to work out the supplier's quantity
  // from it: 2 x 12 = 24.
  form->qryLines->FieldByName("QTY").SetAsFloat(2);
  Set(*form, "REFERENCE", "bolt");  // the stored code replaces the typed one
  db::TDataSet& l = *form->qryLines;
  EXPECT_EQ(l.FieldByName("REFERENCE").AsString(), "BOLT");
  EXPECT_EQ(l.FieldByName("DESCRIPT").AsString(), "Bolt");
  EXPECT_EQ(l.FieldByName("SUPPPARTNO").AsString(), "AC-B");
  EXPECT_EQ(l.FieldByName("MULTIPLIER").AsFloat(), 12);
  EXPECT_EQ(l.FieldByName("SUPPQTY").AsFloat(), 24);
  l.FieldByName("SUPPQTY").SetAsFloat(48);
  // The link works both ways: 48 / 12 = 4.
  EXPECT_EQ(l.FieldByName("QTY").AsFloat(), 4);
  try {
    // SetText takes the value as typed, so the parsing and its message are under test, which
    // SetAsDateTime would pass by.
    l.FieldByName("PODETL_DUEDATE").SetText("31st of never");
    ADD_FAILURE() << "took an invalid due date";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "\"31st of never\" is not a valid Due Date.");
  }
  l.FieldByName("PODETL_DUEDATE").SetText("2027-03-04");
  EXPECT_EQ(l.FieldByName("PODETL_EXPDATE").AsDateTime(), l.FieldByName("PODETL_DUEDATE").AsDateTime());
  l.Post();

  form->btnNewDetail->Click();
  Set(*form, "TYPES", "Descriptor");
  Set(*form, "REFERENCE", "LAB");
  EXPECT_EQ(l.FieldByName("MULTIPLIER").AsFloat(), 1);
  EXPECT_EQ(l.FieldByName("SUPPPARTNO").AsString(), "LAB");
  EXPECT_EQ(l.FieldByName("SUPPUM").AsString(), "HR");
  // The refused code leaves LAB in place, which the change of type below relies on.
  EXPECT_THROW(Set(*form, "REFERENCE", "NONE"), core::EVyxError);
  Set(*form, "TYPES", "Stock");  // LAB is no item
  EXPECT_EQ(l.FieldByName("REFERENCE").AsString(), "");
  // The line is a stock line again, and a negative quantity on it is refused at the assignment.
  EXPECT_THROW(l.FieldByName("QTY").SetAsFloat(-1), core::EVyxError);
  l.Cancel();
}

TEST_F(POLines, ALineWithReceiptsKeepsItsReference) {
  AddLine(1, 10, 3, 3, 3);
  Exec("INSERT INTO PORECS (UNUM, UNIQU_, PONUM) VALUES (1, 1, 'P002')");
  TfrmPurchase* form = OpenLines();
  ASSERT_NE(form->ItemDescLookup, nullptr);
  EXPECT_EQ(form->ItemDescLookup->GetSupplier(), "Acme");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - Receipts exist, no modification is allowed", ui::mrOk).Times(2);
  // Asking whether the list may open shows the message itself, which is the first of the two; the
  // assignment below brings the second.
  EXPECT_TRUE(form->ItemDescLookup->IsDropDownSuppressed());  // the lookup does not open
  form->qryLines->Edit();
  EXPECT_THROW(Set(*form, "REFERENCE", "LAB"), base::EAbort);
  EXPECT_EQ(form->qryLines->FieldByName("REFERENCE").AsString(), "BOLT");
  form->qryLines->Cancel();
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "delete this line because there have been receipts", ui::mrOk);
  // Delete works on the line because the lines page is active; in the header tests the same button
  // deletes the order.
  form->btnDelete->Click();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PODETL"), 1);
}

TEST_F(POLines, TypingIntoTheReferenceOfAReceivedLineOrIntoTheJobIsDiscarded) {
  AddLine(1, 10, 3, 3, 3);
  Exec("INSERT INTO PORECS (UNUM, UNIQU_, PONUM) VALUES (1, 1, 'P002')");
  TfrmPurchase* form = OpenLines();
  form->detailGrid->SetFocusedColumn(form->detailGrid->ColumnByFieldName("REFERENCE"));
  EXPECT_TRUE(form->btnPick->Enabled());
  TScriptedDialogs dialogs;
  // The key press brings one message and Look Up the other. The job column adds none: its key is
  // dropped without a word.
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - Receipts exist, no modification is allowed", ui::mrOk).Times(2);
  form->detailGrid->UserKeyPress(U'X');
  form->btnPick->Click();  // the lookup stays shut
  form->detailGrid->SetFocusedColumn(form->detailGrid->ColumnByFieldName("JOBNO"));
  EXPECT_FALSE(form->btnPick->Enabled());
  form->detailGrid->UserKeyPress(U'J');
  EXPECT_FALSE(form->qryLines->IsEditing());
  EXPECT_EQ(Value("SELECT REFERENCE FROM PODETL"), "BOLT");
}

TEST_F(POLines, ClosingALineAsksOnlyWhenItsReceiptsAreNotAllMatched) {
  AddLine(1, 10, 5, 5, 5);
  AddLine(2, 20, 5, 5, 3);
  TfrmPurchase* form = OpenLines();
  form->qryLines->First();
  form->ToggleLineStatus();  // matched 5: no question
  EXPECT_EQ(form->qryLines->FieldByName("CLOSED").AsString(), "T");
  form->qryLines->Post();
  form->qryLines->Next();
  TScriptedDialogs dialogs;
  // Here 5 were received and 3 matched, so the question comes; No leaves the line open.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Do you wish to close this line?", ui::mrNo);
  form->ToggleLineStatus();
  EXPECT_EQ(form->qryLines->FieldByName("CLOSED").AsString(), "F");
}

TEST_F(POLines, ALineOfAClosedPOIsNotReopened) {
  Exec("UPDATE PORDER SET STATUS = 'Closed'");
  AddLine(1, 10, 5, 0, 0, "Stock", "T");
  TfrmPurchase* form = OpenLines();
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "Cannot reopen this line because the overall PO is closed.  To reopen this line, please first reopen the PO.",
                 ui::mrOk);
  form->ToggleLineStatus();
  EXPECT_EQ(form->qryLines->FieldByName("CLOSED").AsString(), "T");
}

TEST_F(POLines, ColumnSetsShowTheirColumnsAndANewLineReturnsToAll) {
  struct Case {
    int set;
    std::vector<std::string> shown, hidden;
  };
  const Case cases[] = {{1, {"QTYR", "UNIT"}, {"TYPES", "PRICE", "JOBNO", "EXTPRICE"}},
                        {2, {"UNIT", "PRICE"}, {"TYPES", "QTYR", "STAGE", "GST"}},
                        {3, {"JOBNO", "STAGE"}, {"TYPES", "QTYR", "UNIT", "PRICE", "PODETL_DUEDATE"}}};
  Exec("UPDATE SETUP SET STAGES = 'T'");  // a company with routing sequences: the lines show them
  TfrmPurchase* form = OpenLines();
  for (const Case& c : cases) {
    // The sets are tried one after another on one form, so a column hidden by one must come back
    // with a later one: PRICE is hidden in set 1 and shown in set 2.
    form->RadioGroup1->UserSelect(c.set);
    for (const std::string& f : c.shown) EXPECT_TRUE(form->detailGrid->ColumnByFieldName(f)->Visible()) << c.set << f;
    for (const std::string& f : c.hidden) EXPECT_FALSE(form->detailGrid->ColumnByFieldName(f)->Visible()) << c.set << f;
  }
  form->btnNewDetail->Click();
  // A new line begins with its type, and TYPES is hidden in the three sets above, so the full set
  // has to come back first.
  EXPECT_EQ(form->detailGrid->FocusedColumn(), form->detailGrid->ColumnByFieldName("TYPES"));
  EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
  EXPECT_TRUE(form->detailGrid->ColumnByFieldName("TYPES")->Visible());
  form->qryLines->Cancel();
}

TEST_F(POLines, ChangingTheQuantityAsksBeforeDroppingCharacteristicQuantities) {
  Exec("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME) VALUES ('BOLT', 'Colour')");
  AddLine(1, 10, 4, 0, 0);
  Exec("INSERT INTO POCHARTEMP (UNIQU_, PONUM, ITEMCODE, CHARQTY) VALUES (1, 'P002', 'BOLT', 4)");
  TfrmPurchase* form = OpenLines();
  TScriptedDialogs dialogs;
  const char* kCaution = "Caution : There are existing characteristic quantities held against this line";
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, kCaution, ui::mrCancel);
  form->qryLines->Edit();
  // Cancel does not throw: it ends the whole edit, so the line goes back to 4 and the
  // characteristic row stays.
  form->qryLines->FieldByName("QTY").SetAsFloat(6);
  EXPECT_FALSE(form->qryLines->IsEditing());  // the edit was given up
  EXPECT_EQ(form->qryLines->FieldByName("QTY").AsFloat(), 4);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM POCHARTEMP"), 1);
  // OK lets the new quantity stand, and the characteristic quantity of 4 is gone once the line is
  // posted.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, kCaution, ui::mrOk);
  form->qryLines->Edit();
  form->qryLines->FieldByName("QTY").SetAsFloat(6);
  form->qryLines->Post();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM POCHARTEMP"), 0);
  // Count reads the one number the query returns, here the quantity and not a count of rows.
  EXPECT_EQ(Count("SELECT CAST(QTY AS INTEGER) FROM PODETL"), 6);
}

TEST_F(POLines, DeletingASubcontractLineFreesItsJobLine) {
  AddLine(1, 10, 1, 0, 0, "SUBCON");
  Exec("UPDATE PODETL SET JOBDETNO = 7");
  Exec("INSERT INTO JOBS (JOBNO) VALUES ('J1')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, PONAME) VALUES (7, 'J1', 'P002')");
  TfrmPurchase* form = OpenLines();
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Are you sure you wish to Delete this Purchase Order Line?", ui::mrYes);
  form->btnDelete->Click();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PODETL"), 0);
  // The job line stays and gives up the order's name, as when the whole order is deleted.
  EXPECT_EQ(Value("SELECT PONAME FROM JOBDETL WHERE JOBDETNO = 7"), "");
}

}  // namespace
}  // namespace purch_test
