/*
 * Checks the notes, references and documents that belong to an order or job in the order form. The
 * tests write their rows by SQL, open or load the order, work through the form's pages, datasets
 * and buttons, and read the result from the datasets or the tables. Rows of another order or
 * another source are put beside the wanted ones, so a filter that lets too much through shows as a
 * wrong count. The job list mode, the menu commands and the notes context live outside the form
 * and outlast it unless they are cleared.
 */
#include <gtest/gtest.h>

#include "areas/sales/tests/garage_header_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/modules/notes_context.h"
#include "testing/ui/ui_script.h"

namespace {

using sales_test::GarageHeader;
using testing_support::TScriptedDialogs;

class GarageNotes : public GarageHeader {
 protected:
  // The key is stored negated, so 1 becomes -1, and a check for an id above zero can tell a new
  // note from these. The text is built from the source, so "Job" gives "Job note".
  void AddNote(double key, const std::string& source, const std::string& jobNo, const std::string& reference) {
    Exec(Company(), "insert into JOBNOTES (JOBNOTSID, SOURCE, JOBNO, REFERENCE, DESCRIP) values (?, ?, ?, ?, ?)",
         {-key, source, jobNo, reference, source + " note"});  // below the numbers new notes draw
  }
};

TEST_F(GarageNotes, TheOrderListsOnlyItsOwnJobNotesAndANewNoteIsOneOfThem) {
  AddOrder("S1");
  AddNote(1, "Job", "S1", "S1");
  // Counts as well, so the source is compared without regard to case: two of the four rows belong
  // to the list.
  AddNote(2, "JOB", "S1", "S1");
  AddNote(3, "Item", "S1", "S1");  // an item's note with the same number
  AddNote(4, "Job", "S2", "S2");
  Open("S1");
  form->tblJobNotes.Open();
  EXPECT_EQ(form->tblJobNotes.RecordCount(), 2);
  form->tblJobNotes.Append();
  // Starting a note is enough to make the form cancellable; posting it ends that again.
  EXPECT_TRUE(form->bbnCancel->Enabled());
  form->tblJobNotes.FieldByName("DESCRIP").SetAsString("Call back");
  form->tblJobNotes.Post();
  EXPECT_FALSE(form->bbnCancel->Enabled());
  // Only DESCRIP was typed, so the source, both numbers, the id and the date must have been filled
  // in for the new note. Id and date vary from run to run and are therefore reduced to a word.
  EXPECT_EQ(Str("select SOURCE || '|' || JOBNO || '|' || REFERENCE || '|' || iif(JOBNOTSID > 0, 'keyed', 'none') || "
                "'|' || iif(CDATE is null, 'no', 'dated') from JOBNOTES where DESCRIP = 'Call back'"),
            "Job|S1|S1|keyed|dated");
  EXPECT_EQ(form->tblJobNotes.RecordCount(), 3);
}

TEST_F(GarageNotes, TheDayCountStaysWithinNineHundredAndNinetyNine) {
  AddOrder("S1");
  AddNote(1, "Job", "S1", "S1");
  Open("S1");
  form->tblJobNotes.Open();
  form->tblJobNotes.Edit();
  // Both bounds are allowed. Zero comes last because the refusals below check that the field still
  // holds it.
  for (int days : {-999, 999, 0}) {
    // Expects no dialog, as a permitted value must pass without a warning.
    TScriptedDialogs none;
    form->tblJobNotes.FieldByName("DAYFROM").SetAsInteger(days);
    EXPECT_EQ(form->tblJobNotes.FieldByName("DAYFROM").AsInteger(), days);
  }
  for (int days : {-1000, 1000}) {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Out of Range -999 to 999", ui::mrOk);
    // The check acts on the assignment, not on Post: the value is refused with an exception and
    // the field keeps its 0.
    EXPECT_ANY_THROW(form->tblJobNotes.FieldByName("DAYFROM").SetAsInteger(days));
    EXPECT_EQ(form->tblJobNotes.FieldByName("DAYFROM").AsInteger(), 0) << days;
  }
  // Ends the edit, so the record is not left open with the test's day count.
  form->tblJobNotes.Cancel();
}


TEST_F(GarageNotes, TheNotesButtonOpensTheNotesScreenOnTheJobsNotesByParameters) {
  std::string source, reference, filter;
  // The handler copies the context at the moment the command runs, which is what a notes screen
  // opened by it would find.
  shell::RegisterMenuCommand("NotesScreen1", std::function<void()>([&] {
                               source = core::NotesContextSource;
                               reference = core::NotesContextReference;
                               filter = core::NotesContextFilter;
                             }));
  AddOrder("S1");
  Open("S1");
  form->nfBActNotes->Click();
  EXPECT_EQ(source, "Job");
  EXPECT_EQ(reference, "S1");
  EXPECT_EQ(filter.find("S1"), std::string::npos);  // the number is a parameter, never in the text
  // The registered handler refers to this test's local strings, so it has to go before they do.
  shell::ClearMenuCommands();
  core::ClearNotesContext();
}

TEST_F(GarageNotes, TheLinesNotesSubPageShowsTheOrdersNotesAndItsInvoiceNotes) {
  AddOrder("S1");
  AddNote(1, "Job", "S1", "S1");
  AddNote(2, "Item", "S1", "S1");
  // The detail line below points at this operation through OPERUNIID 100.
  Exec(Company(), "insert into OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS) values (100, 'S1', 1, 'Scheduled')");
  Exec(Company(), "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, LINETYPE, REFID, QTY, INOUT) values "
                  "(7, 'S1', 100, 1, 'Freeform', 'WORK', 2, 'Input')");
  LoadOrder("S1");
  // Selecting the outer page and then the sub-page is all that happens here; tblJobNotes is not
  // opened by hand, so the selection must do it.
  form->tnJobs->UserSelectPage(form->tbsDetail);
  form->pgDetail->UserSelectPage(form->tbsDetailNotes);
  ASSERT_EQ(form->grdJobNotes->DataSource(), &form->dsJobNotes);
  EXPECT_TRUE(form->tblJobNotes.Active());
  // The Item note bears the same number but another source, and so stays out.
  EXPECT_EQ(form->tblJobNotes.RecordCount(), 1);
  EXPECT_EQ(form->tblJobNotes.FieldByName("DESCRIP").AsString(), "Job note");
  // A sales order shows the invoice notes and hides the references; the make job in the next test
  // shows the references.
  EXPECT_TRUE(form->pnlInvNotes->Visible());
  EXPECT_FALSE(form->pnlJobRef->Visible());
}

TEST_F(GarageNotes, AReferenceWithoutItsIdIsNeverStored) {
  // Mode and job type are both set for a make job before it is loaded, as the references panel
  // stays hidden for a sales order.
  core::CurrentJobListMode = "MakeJobs";
  Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) values ('MJ', 'Make Jobs', 'To-Stock')");
  AddOrder("M1", "RELEASED", {}, {}, "MJ");
  Exec(Company(), "insert into OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS) values (100, 'M1', 1, 'Scheduled')");
  Exec(Company(), "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, LINETYPE, REFID, QTY, INOUT) values "
                  "(7, 'M1', 100, 1, 'Freeform', 'PLATE', 2, 'Input')");
  LoadOrder("M1");
  form->tnJobs->UserSelectPage(form->tbsDetail);
  form->btnJobRefNewClick();  // not on the notes sub-page: nothing
  EXPECT_FALSE(form->tblJobRef.Active() && form->tblJobRef.IsEditing());
  form->pgDetail->UserSelectPage(form->tbsDetailNotes);
  EXPECT_TRUE(form->pnlJobRef->Visible());
  form->btnJobRefNewClick();
  ASSERT_EQ(form->tblJobRef.State(), db::TDataSetState::dsInsert);
  // The new reference is tied to the job's detail line, number 7, and has its own key before
  // anything is typed.
  EXPECT_EQ(form->tblJobRef.FieldByName("JOBDETNO").AsFloat(), 7);
  EXPECT_GT(form->tblJobRef.FieldByName("UNINO").AsFloat(), 0);
  // A second reference is not started while this one has no id: the blank one is dropped, no new one begun.
  try {
    // Whether this call throws is left open. What counts is the state afterwards: no insert
    // pending and no row stored.
    form->btnJobRefNewClick();
  } catch (const std::exception&) {
  }
  EXPECT_EQ(form->tblJobRef.State(), db::TDataSetState::dsBrowse);
  EXPECT_EQ(Str("select count(*) from JOBREFERENCE"), "0");
  form->btnJobRefNewClick();
  EXPECT_ANY_THROW(form->tblJobRef.Post());  // refused without a word
  // The refused record is discarded and not kept in insert state, so the next click begins with a
  // new one.
  EXPECT_FALSE(form->tblJobRef.IsEditing());
  EXPECT_EQ(Str("select count(*) from JOBREFERENCE"), "0");
  form->btnJobRefNewClick();
  form->tblJobRef.FieldByName("REFERENCEID").SetAsString("SN-1001");
  form->tblJobRef.FieldByName("QTY").SetAsFloat(1);
  form->tblJobRef.Post();
  EXPECT_EQ(Str("select REFERENCEID || '/' || cast(JOBDETNO as integer) from JOBREFERENCE"), "SN-1001/7");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this reference?", ui::mrYes);
  // Deletes the reference just posted, which is still the current record, once the question is
  // answered with yes.
  form->btnJobRefDeleteClick();
  EXPECT_EQ(Str("select count(*) from JOBREFERENCE"), "0");
}

TEST_F(GarageNotes, TheDocumentsTabListsTheOrdersOwnDocuments) {
  AddOrder("S1");
  AddOrder("S2");
  // The description names the order, so a document of S2 in the list of S1 would be recognised by
  // its text as well as by the count.
  for (auto [key, job] : {std::pair{1.0, "S1"}, {2.0, "S2"}})
    Exec(Company(), "insert into JOBDOC (JOBDOC_ID, JOBDOC_JOBNO, DESCRIPT, DIREC, JOBDOC_DOCTYPE) values (?, ?, ?, "
                    "'/tmp/x.pdf', 0)",
         {key, std::string(job), std::string("Drawing ") + job});
  Open("S1");
  form->pgHead->UserSelectPage(form->TabSheet1);
  ASSERT_NE(form->gridJobDocs->DataSource()->DataSet(), nullptr);
  db::TDataSet& docs = *form->gridJobDocs->DataSource()->DataSet();
  ASSERT_TRUE(docs.Active());
  EXPECT_EQ(docs.RecordCount(), 1);
  EXPECT_EQ(docs.FieldByName("DESCRIPT").AsString(), "Drawing S1");
  EXPECT_GT(form->gridJobDocs->ColumnCount(), 0);
}

// Retrieving linked documents, like adding one, needs the document's number first.
TEST_F(GarageNotes, RetrieveAndAddAskForTheNumberOfADocumentWithoutOne) {
  struct Case {
    const char* mode;
    const char* message;
  };
  for (const Case& c : {Case{"SalesJobs", "An SO No is required"}, Case{"MakeJobs", "A Job No is required"}}) {
    SCOPED_TRACE(c.mode);
    // One form serves both rounds, so the wording must follow the mode at the time of the click,
    // not at the time the form was made.
    core::CurrentJobListMode = c.mode;
    // Holds because this test opens no order; with a number present the refusals would not apply.
    ASSERT_TRUE(base::Trim(form->dbeJobNo->Text()).empty());
    TScriptedDialogs dialogs;
    // Twice, once for each of the two buttons.
    dialogs.Expect(ui::TMsgDlgType::mtInformation, c.message, ui::mrOk).Times(2);
    form->btnRetrieveDocsClick();
    form->btnAddEditDocClick();
  }
  core::CurrentJobListMode.clear();
}

}  // namespace
