/*
 * Drives the header of the sales order form and checks what reaches the screen, the dataset and
 * the database. A typical test inserts a job with AddOrder, loads it with Open, puts form->tblJobs
 * into edit, sets fields through F and saves with Post, which returns the refusal text, or an
 * empty string once the save went through. Num and Str read the company database directly, so a
 * value still waiting in the dataset isn't mistaken for a stored one. Message boxes and modal
 * forms are answered by scripts that have to be set up before the step that opens them.
 */
#include <gtest/gtest.h>

#include "areas/sales/orderform/deletion_popup.h"
#include "areas/sales/tests/garage_header_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

using sales::TfrmJobs;
using sales_test::GarageHeader;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// Two rules of the same save. The end typed as 31 December 2029 08:00 is moved to 1 January 2030
// 08:30, that is a start of 08:00 plus half an hour. The test sets no start itself, so the figure
// leans on what AddOrder and Open provide.
TEST_F(GarageHeader, APostWithoutAPromiseDateIsRefusedAndAnEndBeforeTheStartBecomesHalfAnHourAfterIt) {
  AddOrder("S1");
  Open("S1");
  form->tblJobs.Edit();
  F("NEEDDATE").Clear();
  EXPECT_EQ(Post(), "You need to enter a Promise Date.");
  // A refused post leaves the dataset in edit, which is why the fields below can be set without
  // another Edit.
  EXPECT_TRUE(form->tblJobs.IsEditing());
  F("NEEDDATE").SetAsDateTime(base::EncodeDate(2030, 2, 1));
  F("ENDDATE").SetAsDateTime(base::EncodeDateTime(2029, 12, 31, 8, 0, 0, 0));
  EXPECT_EQ(Post(), "");
  const base::TDateTime end = F("ENDDATE").AsDateTime();
  // Compared with a tolerance, since adding half an hour to a floating-point date need not give
  // exactly the same bits as encoding 08:30 directly.
  EXPECT_NEAR(end.value, base::EncodeDateTime(2030, 1, 1, 8, 30, 0, 0).value, 1e-6);
}

TEST_F(GarageHeader, ReleasingClearsTheFinishDateAndFinishingSetsToday) {
  // The third and fourth arguments extend the column list and the value list of the insert, so
  // both start with a comma and must name the same number of items in the same order.
  AddOrder("S1", "ORDERED", ", FINIDATE", ", '2029-06-01'");
  Open("S1");
  form->tblJobs.Edit();
  F("JOBSTATS").SetAsString("RELEASED");
  ASSERT_EQ(Post(), "");
  // The coalesce turns a cleared date into a word that can be compared, so a null can't be
  // confused with an empty result.
  EXPECT_EQ(Str("select coalesce(cast(FINIDATE as varchar(30)), 'none') from JOBS where JOBNO = 'S1'"), "none");
  EXPECT_FALSE(Str("select RELEDATE from JOBS where JOBNO = 'S1'").empty());
  form->tblJobs.Edit();
  F("JOBSTATS").SetAsString("FINISHED");
  ASSERT_EQ(Post(), "");
  EXPECT_DOUBLE_EQ(F("FINIDATE").AsDateTime().value, base::Date().value);
}

// The check goes by the status the job had before the edit. S1 is stored as CLOSED and is refused,
// while S2 goes from ORDERED to CLOSED within the edit being saved and therefore posts.
TEST_F(GarageHeader, AClosedJobCannotBeEditedUnlessAllowedWhileOneClosedInThisEditPosts) {
  AddOrder("S1", "CLOSED");
  AddOrder("S2");
  Open("S1");
  form->tblJobs.Edit();
  F("JOBNAME").SetAsString("changed");
  EXPECT_EQ(Post(), "Sorry - You are unable to edit a closed job");
  // The refused change is still pending, so it is dropped before the same change is tried with
  // editing allowed.
  form->tblJobs.Cancel();
  form->Settings.allowEdit = true;
  form->tblJobs.Edit();
  F("JOBNAME").SetAsString("changed");
  EXPECT_EQ(Post(), "");
  // Switched off again so that S2 posts on its own merits and not because closed jobs may be
  // edited.
  form->Settings.allowEdit = false;

  Open("S2");
  form->tblJobs.Edit();
  F("JOBSTATS").SetAsString("CLOSED");
  EXPECT_EQ(Post(), "");
  EXPECT_EQ(Str("select JOBSTATS from JOBS where JOBNO = 'S2'"), "CLOSED");
  EXPECT_FALSE(Str("select CLOSEDATE from JOBS where JOBNO = 'S2'").empty());
}

// A fixed price of 1000 less 10% gives 900. With no lines there is no cost, so the whole 900 is
// profit and the percentage is 100.
TEST_F(GarageHeader, AFixedPriceAfterDiscountWithNoCostsIsAllProfit) {
  AddOrder("S1", "ORDERED", ", FIXED, FIXEDPRICE, FIXEDDISC", ", 'T', 1000, 10");
  Open("S1");
  ASSERT_TRUE(form->ckFixed->Checked());
  form->ShowOrderTotals();
  EXPECT_EQ(form->edtTotPrice->Text(), "900.00");
  EXPECT_EQ(form->edtTotPercent->Text(), "100.00");
  EXPECT_EQ(form->edtTotProfit->Text(), "900.00");
  EXPECT_TRUE(form->DBEdit3->Visible());
  EXPECT_FALSE(form->lblFixedNote->Visible());
}

TEST_F(GarageHeader, TheTotalsOfLinesShowTheirMarkupOrMargin) {
  AddOrder("S1");
  Exec(Company(), "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, QTY, UNITPRCE, EXTPRICE, EXTCOST, TAX) values "
                  "(1, 'S1', 1, 1, 200, 200, 150, 20)");
  Open("S1");
  // The mode is a text flag: "F" relates the profit to the cost and "T" to the price. The totals
  // are asked for again after each change of the flag, as the edits hold the text of the last
  // calculation.
  form->Settings.marginMode = "F";
  form->ShowOrderTotals();
  EXPECT_EQ(form->edtTotPrice->Text(), "200.00");
  // The value includes the tax, 200 + 20, while the price and the profit leave it out.
  EXPECT_EQ(form->edtTotValue->Text(), "220.00");
  EXPECT_EQ(form->edtTotPercent->Text(), "33.33");  // 50 on a cost of 150
  EXPECT_EQ(form->lblProfitCaption->Caption(), "Markup %");
  form->Settings.marginMode = "T";
  form->ShowOrderTotals();
  EXPECT_EQ(form->edtTotPercent->Text(), "25.00");  // 50 of a price of 200
  EXPECT_EQ(form->edtTotProfit->Text(), "50.00");
}

// The filter takes the key by reference and refuses it by setting it to 0. A minus passes only
// into an empty or blank text, a point only when the text has none yet, and Backspace and Return
// pass so that editing still works.
TEST_F(GarageHeader, ThePriceEditsTakeNumbersOnly) {
  struct {
    const char* text;
    char32_t key;
    bool passes;
  } cases[] = {
      {"", U'-', true}, {" ", U'-', true}, {"5", U'-', false}, {"5", U'.', true},
      {"5.1", U'.', false}, {"5", U'7', true}, {"5", U'\b', true}, {"5", U'\r', true},
  };
  for (const auto& c : cases) {
    // A copy, because the filter overwrites a refused key and the failure message still needs the
    // one that was pressed.
    char32_t key = c.key;
    TfrmJobs::NumericKeyFilter(c.text, key);
    EXPECT_EQ(key != 0, c.passes) << "'" << c.text << "' + " << static_cast<int>(c.key);
  }
  TScriptedDialogs dialogs;
  // A letter also brings up a warning, so the answer is scripted before the key goes in. The
  // refusals in the table above run without a script.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "A number is required", ui::mrOk);
  char32_t letter = U'a';
  TfrmJobs::NumericKeyFilter("12", letter);
  EXPECT_EQ(letter, 0u);
}

TEST_F(GarageHeader, ACustomerInAnotherCurrencyRewritesTheRateAndEveryLinesForeignValues) {
  AddOrder("S1");
  AddLine("S1", 1, 3, 10);
  AddLine("S1", 2, 1, 7.5);
  Open("S1");
  form->tblJobs.Edit();
  // Setting the customer does all the work. No Post follows, yet the lines are read from the
  // database below, so their foreign values are written as soon as the field changes.
  F("CUSTNAME").SetAsString("EURO");
  EXPECT_EQ(F("FCURRENCY").AsString(), "EUR");
  EXPECT_DOUBLE_EQ(F("CURRATE").AsFloat(), 0.5);
  // At a rate of 0.5 the unit price of 10 becomes 5, the extended price 3 x 10 becomes 15 and a
  // tax of 3 becomes 1.5. The second line, 1 x 7.5, becomes 3.75.
  EXPECT_DOUBLE_EQ(Num("select FXUNITPRCE from JOBDETL where JOBDETNO = 1"), 5);
  EXPECT_DOUBLE_EQ(Num("select FXEXTPRICE from JOBDETL where JOBDETNO = 1"), 15);
  EXPECT_DOUBLE_EQ(Num("select FXTAX from JOBDETL where JOBDETNO = 1"), 1.5);
  EXPECT_DOUBLE_EQ(Num("select CURRATE from JOBDETL where JOBDETNO = 2"), 0.5);
  EXPECT_DOUBLE_EQ(Num("select FXEXTPRICE from JOBDETL where JOBDETNO = 2"), 3.75);
}

TEST_F(GarageHeader, AMakeJobsNewStartRedatesTheJobsPeggedToIt) {
  core::CurrentJobListMode = "MakeJobs";
  form->Settings.noSchedule = true;
  Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('MJ', 'Make Jobs')");
  // The empty arguments add no extra columns; the last one replaces the default job type, so that
  // J1 belongs to the Make Jobs class inserted above.
  AddOrder("J1", "NEW", {}, {}, "MJ");
  Exec(Company(), "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, PEGGEDTO) values ('J2', 'MJ', 'NEW', 'J1')");
  Exec(Company(), "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, PEGGEDTO) values ('J3', 'MJ', 'NEW', 'OTHER')");
  Open("J1");
  form->tblJobs.Edit();
  // J2 is pegged to J1 and takes the day of the new start as its own promise date, again without a
  // Post. J3 is pegged to another job and must keep its null date.
  F("STARDATE").SetAsDateTime(base::EncodeDateTime(2030, 3, 6, 9, 0, 0, 0));
  EXPECT_EQ(Str("select cast(NEEDDATE as date) from JOBS where JOBNO = 'J2'"), "2030-03-06");
  EXPECT_EQ(Str("select coalesce(cast(NEEDDATE as varchar(30)), 'none') from JOBS where JOBNO = 'J3'"), "none");
}

// ---- Status

TEST_F(GarageHeader, InvoicedCannotBeChosenByHandAndWritesNoHistory) {
  AddOrder("S1");
  Open("S1");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation,
                 "Sorry - The Invoiced Status is changed automatically when the Job is Invoiced", ui::mrOk);
  // The refusal has to undo the choice completely: the combo shows the old status again, the field
  // is unchanged and the dataset isn't left in edit.
  Choose("INVOICED");
  EXPECT_EQ(form->cboStatus->Text(), "ORDERED");
  EXPECT_EQ(F("JOBSTATS").AsString(), "ORDERED");
  EXPECT_FALSE(form->tblJobs.IsEditing());
  // JOBSTATS is a column of JOBS and also a table of its own, which holds one row for each
  // recorded status change.
  EXPECT_EQ(Num("select count(*) from JOBSTATS where JOBNO = 'S1'"), 0);
}

TEST_F(GarageHeader, AnOrderWithAnUnpostedInvoiceCanBeNeitherClosedNorFinished) {
  AddOrder("S1");
  // The row is inserted without a STATUS, and such an invoice counts as unposted. The other tests
  // that close an order give theirs the status 'Printed'.
  Exec(Company(), "insert into INVOICE (REFNO, JOBNO, AMOUNT) values (1, 'S1', 10)");
  Open("S1");
  for (const char* status : {"CLOSED", "FINISHED"}) {
    SCOPED_TRACE(status);
    const std::string verb = std::string(status) == "CLOSED" ? "closed" : "set to Finished status";
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning,
                   "This Sales Order cannot be " + verb + " because it has one or more unposted invoices.", ui::mrOk);
    Choose(status);
    EXPECT_EQ(form->cboStatus->Text(), "ORDERED");
    EXPECT_EQ(F("JOBSTATS").AsString(), "ORDERED");
  }
}

TEST_F(GarageHeader, ClosingAQuoteAsksAndNoKeepsItQuoted) {
  core::CurrentJobListMode = "QuoteJobs";
  AddOrder("Q1", "QUOTED");
  Open("Q1");
  {
    // Each answer has its own scope, so the script that says No is gone before the one that says
    // Yes is set up for the same question.
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Close this quote with no action taken?", ui::mrNo);
    Choose("CLOSED");
  }
  EXPECT_EQ(form->cboStatus->Text(), "QUOTED");
  EXPECT_EQ(F("JOBSTATS").AsString(), "QUOTED");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Close this quote with no action taken?", ui::mrYes);
    Choose("CLOSED");
  }
  EXPECT_EQ(F("JOBSTATS").AsString(), "CLOSED");
  // Closing changes the status alone; the job is still marked as a quote.
  EXPECT_EQ(F("ISQUOTE").AsString(), "T");
}

TEST_F(GarageHeader, EveryStatusChangeButNewIsHistoryAndEndingStatusesDropTheDailyLoading) {
  AddOrder("S1");
  // Puts a single loading row back before each status. Without it the row dropped by FINISHED
  // would also be missing for CLOSED and TEMPLATE, and their checks would prove nothing.
  auto loading = [this] {
    Exec(Company(), "delete from DAILYLOADING");
    Exec(Company(), "insert into DAILYLOADING (UNIID, JOBNO) values (1, 'S1')");
  };
  Open("S1");
  form->tblJobs.Edit();
  struct {
    const char* status;
    bool dropsLoading;
  } cases[] = {{"NEW", false}, {"RELEASED", false}, {"FINISHED", true}, {"CLOSED", true}, {"TEMPLATE", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    loading();
    F("JOBSTATS").SetAsString(c.status);
    EXPECT_EQ(Num("select count(*) from DAILYLOADING"), c.dropsLoading ? 0 : 1);
  }
  EXPECT_EQ(F("SHEDULEBOOKED").AsString(), "F");
  // The history is written with the save, a row a change but none for NEW.
  EXPECT_EQ(Num("select count(*) from JOBSTATS where JOBNO = 'S1'"), 0);
  EXPECT_EQ(Post(), "");
  // Five changes within one edit leave four rows, as NEW is not recorded. The inner select sorts
  // by name so that the joined list has a fixed order.
  EXPECT_EQ(Str("select list(JOBTOST) from (select JOBTOST from JOBSTATS where JOBNO = 'S1' order by JOBTOST)"),
            "CLOSED,FINISHED,RELEASED,TEMPLATE");
}

TEST_F(GarageHeader, AStatusChosenForASaveThatIsRefusedLeavesNoHistory) {
  AddOrder("S1");
  Open("S1");
  form->tblJobs.Edit();
  F("JOBSTATS").SetAsString("FINISHED");
  F("NEEDDATE").Clear();
  EXPECT_EQ(Post(), "You need to enter a Promise Date.");
  // Cancelling must also discard the history collected for the refused save. If FINISHED were
  // kept, the next successful save would write it together with CLOSED.
  form->tblJobs.Cancel();
  EXPECT_EQ(Num("select count(*) from JOBSTATS where JOBNO = 'S1'"), 0);
  form->tblJobs.Edit();
  F("JOBSTATS").SetAsString("CLOSED");
  EXPECT_EQ(Post(), "");
  EXPECT_EQ(Str("select list(JOBTOST) from JOBSTATS where JOBNO = 'S1'"), "CLOSED");
}

TEST_F(GarageHeader, ATemplatesStatusClearsItsCustomerAndDeliveryColumns) {
  AddOrder("T1", "TEMPLATE", ", DELADD1, CONTACT", ", '1 Main St', 'Ann'");
  Open("T1");
  // The list is replaced so that TEMPLATE is there to be chosen. The order already has this
  // status, so the test shows that choosing it again still clears the columns.
  form->cboStatus->Items().Clear();
  form->cboStatus->Items().Add("TEMPLATE");
  Choose("TEMPLATE");
  for (const char* column : {"CUSTNAME", "CUSTDELNAME", "DELADD1", "CONTACT"}) EXPECT_TRUE(F(column).IsNull()) << column;
  EXPECT_FALSE(form->pgCustomer->Visible());
  EXPECT_FALSE(form->CustomerEdits.front()->Enabled());
  EXPECT_EQ(Post(), "");
}

// The order is worth 2 x 10 x 50 = 1000 and 600 is invoiced, which leaves the variance of 400.
// Only reason codes of the type JOBCLOSE are offered, so the popup lists one of the two.
TEST_F(GarageHeader, ClosingShortOfTheOrdersValueAsksForAReasonThatCannotBeLeftOut) {
  Exec(Company(), "update SETUP set NEEDJOBCLOSEREASON = 'T'");
  Exec(Company(), "insert into DELETIONCODES (REASONCODE, REASONDESC, MODULETYPE) values ('CX', 'Cancelled', "
                  "'JOBCLOSE')");
  Exec(Company(), "insert into DELETIONCODES (REASONCODE, REASONDESC, MODULETYPE) values ('ZZ', 'Other', 'JOBDEL')");
  Exec(Company(), "insert into ITEM (ITEMCODE, CUSTMADE, ITEMSTATUS) values ('ONEOFF', 'T', 'Active')");
  Exec(Company(), "insert into ITEM (ITEMCODE, CUSTMADE, ITEMSTATUS) values ('STOCK', 'F', 'Active')");
  AddOrder("S1");
  AddLine("S1", 1, 10, 50, "ONEOFF");
  AddLine("S1", 2, 10, 50, "STOCK");
  Exec(Company(), "insert into INVOICE (REFNO, JOBNO, AMOUNT, STATUS) values (1, 'S1', 600, 'Printed')");
  Open("S1");
  TModalScript modal;
  int shown = 0;
  std::string variance, caption;
  // Runs each time the popup is shown. The first pass continues without a reason and is refused,
  // which brings the popup up again, and the second pass picks the reason; hence the count of two.
  modal.On<sales::TfrmDeletionpopup>([&](sales::TfrmDeletionpopup& d) {
    ++shown;
    caption = d.Caption();
    variance = d.memDescription->Text();
    EXPECT_EQ(d.cboReason->Items().Count(), 1);
    if (shown == 1) {
      d.btnContinue->UserClick();  // no reason chosen: refused
      return;
    }
    d.cboReason->UserSelect(0);
    d.btnContinue->UserClick();
  });
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - A reason Code is Required to continue", ui::mrOk);
  Choose("CLOSED");
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(caption, "Close-Off Early Reason");
  EXPECT_EQ(variance, "There is a variance of 400");
  EXPECT_EQ(F("BOOKINGSCLOSED").AsString(), "T");
  // The row is already there before the Post and records the order's full value of 1000, not the
  // variance.
  EXPECT_EQ(Num("select count(*) from JOBDELETIONS where JOBNO = 'S1' and REASONCODE = 'CX' and TOTALVALUE = 1000"),
            1);
  // Closing retires the custom-made item of the order, while the stock item stays active.
  EXPECT_EQ(Str("select ITEMSTATUS from ITEM where ITEMCODE = 'ONEOFF'"), "In-Active");
  EXPECT_EQ(Str("select ITEMSTATUS from ITEM where ITEMCODE = 'STOCK'"), "Active");
  EXPECT_EQ(Post(), "");
  EXPECT_EQ(Str("select JOBSTATS from JOBS where JOBNO = 'S1'"), "CLOSED");
}

// S1 is invoiced at its full 1000. S2 has lines worth 1000 but a fixed net of 500, and 500 is
// invoiced; measured by its lines it would be 500 short and would ask for a reason.
TEST_F(GarageHeader, ClosingAnOrderInvoicedInFullAsksNoReasonAndAFixedPriceComparesItsNet) {
  Exec(Company(), "update SETUP set NEEDJOBCLOSEREASON = 'T'");
  AddOrder("S1");
  AddLine("S1", 1, 10, 100);
  Exec(Company(), "insert into INVOICE (REFNO, JOBNO, AMOUNT, STATUS) values (1, 'S1', 1000, 'Printed')");
  AddOrder("S2", "ORDERED", ", FIXED, FIXEDNET", ", 'T', 500");
  AddLine("S2", 2, 10, 100);
  Exec(Company(), "insert into INVOICE (REFNO, JOBNO, AMOUNT, STATUS) values (2, 'S2', 500, 'Printed')");
  TModalScript modal;  // no reason dialog is expected
  for (const char* no : {"S1", "S2"}) {
    SCOPED_TRACE(no);
    Open(no);
    Choose("CLOSED");
    EXPECT_TRUE(modal.Shown().empty());
    EXPECT_TRUE(F("BOOKINGSCLOSED").IsNull() || F("BOOKINGSCLOSED").AsString() != "T");
    EXPECT_EQ(Post(), "");
  }
  EXPECT_EQ(Num("select count(*) from JOBDELETIONS"), 0);
}

}  // namespace

namespace {

using sales_test::GarageHeader;
using testing_support::TScriptedDialogs;

// A header edit and a line edit are pending together. Answering No gives up the line's change
// only; the header is still saved and the form returns to the list.
TEST_F(GarageHeader, CloseAsksAboutAPendingLineAndSavesTheHeader) {
  AddOrder("S1");
  AddLine("S1", 1, 2, 10);
  Open("S1");
  form->tblJobdet.Open();
  form->tblJobs.Edit();
  F("JOBNAME").SetAsString("renamed");
  form->tblJobdet.Edit();
  form->tblJobdet.FieldByName("DESCRIPT").SetAsString("not wanted");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Do you want to save the current Job Details?", ui::mrNo);
    form->bbnOKClick();
  }
  EXPECT_EQ(Str("select JOBNAME from JOBS where JOBNO = 'S1'"), "renamed");
  EXPECT_EQ(Str("select coalesce(DESCRIPT, 'none') from JOBDETL where JOBDETNO = 1"), "none");
  EXPECT_EQ(form->tnJobs->ActivePage(), form->tbsList);
  // Leaving the order also resets the process-wide list mode.
  EXPECT_TRUE(core::CurrentJobListMode.empty());
}

TEST_F(GarageHeader, CancelOnTheHeaderDropsItsEditAndReturnsToTheList) {
  AddOrder("S1");
  Open("S1");
  form->tblJobs.Edit();
  F("JOBNAME").SetAsString("dropped");
  // The focus is put on a header edit first, so that Cancel is pressed from the header and not
  // from another part of the form.
  form->SetActiveControl(form->dbeJobName);
  form->bbnCancelClick();
  EXPECT_FALSE(form->tblJobs.IsEditing());
  EXPECT_EQ(Str("select coalesce(JOBNAME, 'none') from JOBS where JOBNO = 'S1'"), "none");
  EXPECT_EQ(form->tnJobs->ActivePage(), form->tbsList);
}

}  // namespace

namespace {

using sales_test::GarageHeader;
using testing_support::TScriptedDialogs;

TEST_F(GarageHeader, ADiscountOfAHundredOrMoreIsOnlyPointedOut) {
  AddOrder("S1", "ORDERED", ", FIXED, FIXEDPRICE", ", 'T', 1000");
  Open("S1");
  EXPECT_FALSE(form->tblJobs.IsEditing());  // showing a fixed price changes nothing
  form->tblJobs.Edit();
  F("FIXEDDISC").SetAsFloat(99.99);
  // No dialog is scripted here, as 99.99 is still below the limit. At exactly 100 the warning
  // appears, but it doesn't block the save.
  form->DBEdit17Exit();  // no warning
  F("FIXEDDISC").SetAsFloat(100);
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - The Discount percentage can`t be >= 100", ui::mrOk);
    form->DBEdit17Exit();
  }
  EXPECT_EQ(Post(), "");
  EXPECT_DOUBLE_EQ(Num("select FIXEDDISC from JOBS where JOBNO = 'S1'"), 100);
}

}  // namespace

namespace {

using sales_test::GarageHeader;

// The job's status as another user sets it after this screen read the job: the save goes by the stored status.
TEST_F(GarageHeader, AJobClosedOrReopenedByAnotherUserSinceTheScreenReadItIsJudgedAsStored) {
  // A second connection to the same company file, so that its update reaches the stored row
  // without passing through the form's own dataset.
  db::TDatabase other("OTHER");
  other.Location = Dbs().CompanyPath();
  other.Open();
  const struct {
    const char* shown;
    const char* storedMeanwhile;
    const char* refusal;
  } cases[] = {{"ORDERED", "CLOSED", "Sorry - You are unable to edit a closed job"},
               {"CLOSED", "ORDERED", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // Both passes use the number S1, so the job of the previous pass has to go first.
    Exec(Company(), "delete from JOBS");
    AddOrder("S1", c.shown);
    Open("S1");
    form->tblJobs.Edit();
    F("JOBNAME").SetAsString("typed");
    other.Execute("update JOBS set JOBSTATS = ? where JOBNO = 'S1'", {std::string(c.storedMeanwhile)});
    EXPECT_EQ(Post(), c.refusal);
    // An empty refusal means the save went through and the typed name is stored; otherwise the
    // name must still be null.
    EXPECT_EQ(Str("select coalesce(JOBNAME, 'none') from JOBS where JOBNO = 'S1'"), *c.refusal ? "none" : "typed");
    // The refused pass leaves the dataset in edit, which has to end before the next pass deletes
    // and reopens the job.
    if (form->tblJobs.IsEditing()) form->tblJobs.Cancel();
  }
}

}  // namespace
