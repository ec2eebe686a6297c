/*
 * Presses the order form's Delete button on orders, lines and tasks, then counts database rows to
 * see what went and what stayed. AddEverything fills an order, FocusList or FocusLine loads it and
 * gives the focus to the grid whose record is to go, and the same button handler then deletes an
 * order or a line by that focus. Questions and warnings are scripted ahead of the press, so their
 * wording and order are part of what is tested. Changes made by SQL bypass the form's datasets, so
 * the form is loaded or refreshed after them.
 */
#include <gtest/gtest.h>

#include "areas/sales/tests/garage_header_fixture.h"
#include "core/data/modules/vyx_error.h"
#include "testing/ui/ui_script.h"

namespace {

using sales_test::GarageHeader;
using testing_support::TScriptedDialogs;

// Order S1 with everything that hangs off an order, and order S2 beside it that must stay whole.
class GarageDelete : public GarageHeader {
 protected:
  void AddEverything(const std::string& no, int base) {
    AddOrder(no);
    // The int parameter does not hide the namespace of the same name here, because a name in front
    // of :: is never looked up as a variable.
    auto at = [base](int offset) { return base::Variant(static_cast<double>(base + offset)); };
    Exec(Company(), "insert into OPERATIONS (UNIID, JOBNO, OPERNAME, SQUENCES) values (?, ?, 'Main', 1)",
         {at(1), no});
    Exec(Company(), "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, LINETYPE, TYPES, QTY, ACTQTY) values "
                    "(?, ?, ?, 10, 'Stock', 'PART', 1, 0)",
         {at(2), no, at(1)});
    Exec(Company(), "insert into JOBREFERENCE (UNINO, JOBDETNO) values (?, ?)", {at(3), at(2)});
    Exec(Company(), "insert into STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME) values (?, ?, '010', 'CUT')",
         {at(4), no});
    Exec(Company(), "insert into STAGECOST (UNIID, JOBNO, REFNO, TYPES) values (?, ?, ?, 'SETUP')",
         {at(5), no, at(4)});
    Exec(Company(), "insert into TASK (UNINO, REFNO, TASKTYPE) values (?, ?, 'CHECK')", {at(6), at(4)});
    Exec(Company(), "insert into RESOURCES (UNIID, JOBNO, OPERUNIID) values (?, ?, ?)", {at(7), no, at(1)});
    Exec(Company(), "insert into JOBNOTES (JOBNOTSID, JOBNO) values (?, ?)", {at(8), no});
    Exec(Company(), "insert into JOBDOC (JOBDOC_ID, JOBDOC_JOBNO) values (?, ?)", {at(9), no});
    Exec(Company(), "insert into DAILYLOADING (UNIID, JOBNO, JOBDETLNO) values (?, ?, ?)", {at(10), no, at(2)});
    Exec(Company(), "insert into POCHARTEMP (POCHARUNO, UNIQU_, PONUM) values (?, ?, ?)", {at(12), at(2), no});
    Exec(Company(), "insert into JOBDETL_AUDIT (JOBDETL_AUDIT_ID, JOBDETL_AUDIT_JOBNO) values (?, ?)",
         {at(11), no});
  }
  // The rows of the order in each table that belongs to it.
  std::string Rows(const std::string& no) {
    const std::string k = "'" + no + "'";
    // Joins twelve counts into one string, one digit per table in the order of the selects, so a
    // differing digit tells which table is off. JOBREFERENCE and TASK are reached through their
    // line and stage, since their rows are written without an order number. STAGECOST is not among
    // the twelve and needs a check of its own. A count of ten or more would shift the digits after
    // it.
    return Str("select (select count(*) from JOBDETL where JOBNO = " + k +
               ") || (select count(*) from JOBREFERENCE r join JOBDETL d on d.JOBDETNO = r.JOBDETNO where d.JOBNO = " +
               k + ") || (select count(*) from STAGE where JOBNO = " + k +
               ") || (select count(*) from TASK t join STAGE s on s.REFNO = t.REFNO where s.JOBNO = " + k +
               ") || (select count(*) from OPERATIONS where JOBNO = " + k +
               ") || (select count(*) from RESOURCES where JOBNO = " + k +
               ") || (select count(*) from JOBNOTES where JOBNO = " + k +
               ") || (select count(*) from JOBDOC where JOBDOC_JOBNO = " + k +
               ") || (select count(*) from DAILYLOADING where JOBNO = " + k +
               ") || (select count(*) from POCHARTEMP where PONUM = " + k +
               ") || (select count(*) from JOBDETL_AUDIT where JOBDETL_AUDIT_JOBNO = " + k +
               ") || (select count(*) from JOBS where JOBNO = " + k + ") from RDB$DATABASE");
  }
  // With the focus on the list, the next Delete press means the whole order; after FocusLine the
  // same press means a single line.
  void FocusList(const std::string& no) {
    LoadOrder(no);
    form->SetActiveControl(form->dbgJobs);
  }
  void FocusLine(const std::string& no) {
    // Open leaves the form on the header page, so the lines page is set and its change handler run
    // by hand before the grid on it takes the focus.
    Open(no);
    form->tnJobs->SetActivePage(form->tbsDetail);
    form->tnJobsChange();
    form->SetActiveControl(form->dbJobDetl);
  }
  // The Delete button on the list, both questions answered: the second as given.
  void DeleteListedOrder(ui::TModalResult secondAnswer = ui::mrYes) {
    // An order without lines is asked only the first question, so this helper suits orders that
    // have lines.
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this record?", ui::mrYes);
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Job Details exist. Do you still wish to delete?", secondAnswer);
    form->bbnDeleteClick();
  }
};

TEST_F(GarageDelete, AnOrderWithLinesGoesWithEverythingItHasAfterTwoQuestions) {
  AddEverything("S1", 100);
  // S2 gets the same kinds of rows under keys from 201 up, so a delete reaching beyond its own
  // order would show in S2's digits.
  AddEverything("S2", 200);
  EXPECT_EQ(Rows("S1"), "111111111111");
  FocusList("S1");
  DeleteListedOrder();
  EXPECT_EQ(Rows("S1"), "000000000000");
  EXPECT_EQ(Num("select count(*) from STAGECOST where JOBNO = 'S1'"), 0);
  EXPECT_EQ(Rows("S2"), "111111111111");
  // The list's own dataset must have dropped the order as well, not just the table behind it.
  EXPECT_FALSE(form->qryJobs.Locate("JOBNO", base::Variant("S1")));
}

TEST_F(GarageDelete, ASecondNoKeepsTheOrder) {
  AddEverything("S1", 100);
  FocusList("S1");
  // Yes to the first question and No to the second must leave all twelve digits at 1, so nothing
  // may be deleted until both answers are in.
  DeleteListedOrder(ui::mrNo);
  EXPECT_EQ(Rows("S1"), "111111111111");
}

TEST_F(GarageDelete, AnOrderWithoutLinesIsAskedOnceAndKeepsItsLoadingAsItAlwaysDid) {
  AddEverything("S1", 100);
  Exec(Company(), "delete from JOBREFERENCE");
  Exec(Company(), "delete from JOBDETL");
  FocusList("S1");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this record?", ui::mrYes);
    form->bbnDeleteClick();
  }
  // The 1s are the sixth, ninth and tenth digits: RESOURCES, DAILYLOADING and POCHARTEMP keep
  // their rows when the order has no lines, while an order with lines ends with 0 in all three.
  EXPECT_EQ(Rows("S1"), "000001001100");
}

TEST_F(GarageDelete, ADeletionFailingAtItsLastStepLeavesEverything) {
  AddEverything("S1", 100);
  Company().ExecuteImmediate("CREATE EXCEPTION E_KEEP_JOB 'the job stays'");
  // The trigger stops only the delete of the JOBS row, so deletes already made in other tables
  // have gone through when the exception comes. All digits back at 1 means those deletes were
  // undone along with it.
  Company().ExecuteImmediate("CREATE TRIGGER JOBS_KEEP FOR JOBS BEFORE DELETE AS BEGIN EXCEPTION E_KEEP_JOB; END");
  FocusList("S1");
  try {
    DeleteListedOrder();
    FAIL() << "the failure was not passed on";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("the job stays"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Rows("S1"), "111111111111");
  EXPECT_EQ(Num("select count(*) from STAGECOST"), 1);
}

TEST_F(GarageDelete, AnOrderWithWorkOrInvoicesOrALinkedJobIsRefused) {
  // One obstacle per case: the sql creates it and the message is the exact warning it must bring.
  // The keys 102 and 104 in the cases are the line and the stage of base 100.
  struct Case {
    const char* name;
    const char* sql;
    const char* message;
  };
  const Case cases[] = {
      {"invoice", "insert into INVOICE (REFNO, JOBNO) values (900, 'S1')",
       "Sorry - There are invoices raised for this Job, if these have been printed the Job can only be closed off"},
      {"issues", "insert into DETLENTR (UNUMBER, JOBNO, JOBDETNO) values (901, 'S1', 102)",
       "This job cannot be deleted.\rMaterial has been issued to it and/or the job has had quantities completed."
       "\r\rTo cancel the job, change its status to CLOSED."},
      {"labour", "insert into LABORENTRY (UNIID, JOBNO, REFNO) values (902, 'S1', 104)",
       "This job cannot be deleted - labor has been issued to it.\r\rTo cancel the job, change its status to CLOSED."},
      {"linked job", "update JOBDETL set USDF1 = 'J9' where JOBDETNO = 102",
       "Sorry - You cannot delete this SO/Job with a Linked Job.  You can delete the linked make job first and then "
       "delete this SO/Job."},
  };
  AddEverything("S1", 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(Company(), c.sql);
    // The order is loaded again after the obstacle is written, so the form works on rows that
    // contain it.
    FocusList("S1");
    {
      TScriptedDialogs dialogs;
      // Only a warning is scripted, because an order with an obstacle is turned down without the
      // delete question being asked.
      dialogs.Expect(ui::TMsgDlgType::mtWarning, c.message, ui::mrOk);
      form->bbnDeleteClick();
    }
    EXPECT_EQ(Rows("S1"), "111111111111");
    // All four undo statements run after each case, whichever obstacle it made, so the next case
    // meets its own obstacle alone and the order can be used again.
    for (const char* undo : {"delete from INVOICE", "delete from DETLENTR", "delete from LABORENTRY",
                             "update JOBDETL set USDF1 = null"})
      Exec(Company(), undo);
  }
}

TEST_F(GarageDelete, ALineGoesWithItsReferencesLoadingAndCharacteristics) {
  AddEverything("S1", 100);
  Exec(Company(), "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, LINETYPE, TYPES, QTY) values "
                  "(150, 'S1', 101, 20, 'Stock', 'PART', 1)");
  FocusLine("S1");
  // The press removes the line under the cursor, so the test stops here if 102 is not found rather
  // than going on with another line.
  ASSERT_TRUE(form->tblJobdet.Locate("JOBDETNO", 102.0));
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this record?", ui::mrYes);
    form->bbnDeleteClick();
  }
  EXPECT_EQ(Str("select list(cast(JOBDETNO as integer)) from JOBDETL"), "150");
  EXPECT_EQ(Num("select count(*) from JOBREFERENCE"), 0);
  EXPECT_EQ(Num("select count(*) from DAILYLOADING"), 0);
  EXPECT_EQ(Num("select count(*) from POCHARTEMP"), 0);
  EXPECT_EQ(form->tblJobdet.RecordCount(), 1);
}

TEST_F(GarageDelete, ALineOfAnInvoicedOrderKeepsItsCharacteristicsRow) {
  AddEverything("S1", 100);
  // The invoice belongs to the order, while INVOICEQTY 0 leaves nothing invoiced on the line
  // itself. Such an order cannot be deleted whole, but its line may go after one more warning
  // answered with OK.
  Exec(Company(), "insert into INVOICE (REFNO, JOBNO) values (900, 'S1')");
  Exec(Company(), "update JOBDETL set INVOICEQTY = 0");
  FocusLine("S1");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this record?", ui::mrYes);
    dialogs.Expect(ui::TMsgDlgType::mtWarning,
                   "Invoices exist for this Job, Do you still wish to delete the Detail Line?", ui::mrOk);
    form->bbnDeleteClick();
  }
  EXPECT_EQ(Num("select count(*) from JOBDETL"), 0);
  // Without an invoice this row goes together with its line; here it outlives the line.
  EXPECT_EQ(Num("select count(*) from POCHARTEMP"), 1);
}

TEST_F(GarageDelete, ALineWithWorkOrThePrimaryOutputStays) {
  AddEverything("S1", 100);
  FocusLine("S1");
  // This refusal arrives as an exception, the two after it as warnings. Each update is made behind
  // the open dataset, so a Refresh has to come before the press.
  Exec(Company(), "update JOBDETL set ACTQTY = 2");
  form->tblJobdet.Refresh();
  try {
    form->bbnDeleteClick();
    FAIL() << "the line was let go";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "Actual Qty raised for this line");
  }
  // ACTQTY returns to 0 so that the quantity check lets the press get as far as the primary output
  // check.
  Exec(Company(), "update JOBDETL set ACTQTY = 0, INOUT = 'Output', PRIMOUT = 'T'");
  form->tblJobdet.Refresh();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - The Primary output cannot be deleted.", ui::mrOk);
    form->bbnDeleteClick();
  }
  // PRIMOUT is still T, but as an input the line no longer counts as the primary output. Its key
  // becomes 104, the REFNO of the stage from AddEverything, which gives the subcontract line its
  // routing sequence.
  Exec(Company(), "update JOBDETL set INOUT = 'Input', LINETYPE = 'Freeform', TYPES = 'SUBCON', JOBDETNO = 104");
  form->tblJobdet.Refresh();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "This subcontract service line has a linked routing sequence",
                   ui::mrOk);
    form->bbnDeleteClick();
  }
  EXPECT_EQ(Num("select count(*) from JOBDETL"), 1);
}

TEST_F(GarageDelete, AMakeJobLeavesItsDeletionInTheJobAudit) {
  // The list mode is switched before the job is loaded, so the form treats M1 as a make job from
  // the start.
  core::CurrentJobListMode = "MakeJobs";
  Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('MJ', 'Make Jobs')");
  AddOrder("M1", "NEW", {}, {}, "MJ");
  Exec(Company(), "insert into ITEM (ITEMCODE, DESCRIPT) values ('WIDGET', 'Widget')");
  Exec(Company(), "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, INOUT, PRIMOUT, QTY) values "
                  "(1, 'M1', 10, 'WIDGET', 'Output', 'T', 4)");
  Exec(Company(), "insert into JOBAUDIT (JOBAUDIT_ID, JOBAUDIT_EVENTID, JOBAUDIT_JOBNO) values (1, 1, 'M1')");
  FocusList("M1");
  DeleteListedOrder();
  EXPECT_EQ(Rows("M1"), "000000000000");
  EXPECT_EQ(Num("select count(*) from JOBAUDIT"), 0);
  // The job's JOBAUDIT row goes with it, and a single JOBDELAUDIT row remains. Its item is WIDGET,
  // the REFID of the job's primary output line.
  EXPECT_EQ(Str("select JOBDELAUDIT_JOBNO || '/' || JOBDELAUDIT_ITEMID from JOBDELAUDIT"), "M1/WIDGET");
}

TEST_F(GarageDelete, ATaskIsDeletedAfterItsQuestion) {
  AddEverything("S1", 100);
  Open("S1");
  // Open stops at the header page, so the routing page's handler is run before the task grid takes
  // the focus; the assertion then makes sure there is a task to delete.
  form->RoutingPageShown();
  form->SetActiveControl(form->dxDBGtask);
  ASSERT_EQ(form->tbltask.RecordCount(), 1);
  {
    // No comes first and must leave the task in place, so the second press can act on the same
    // record.
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this task?", ui::mrNo);
    form->bbnDeleteClick();
  }
  EXPECT_EQ(Num("select count(*) from TASK"), 1);
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this task?", ui::mrYes);
    form->bbnDeleteClick();
  }
  EXPECT_EQ(Num("select count(*) from TASK"), 0);
}

}  // namespace
