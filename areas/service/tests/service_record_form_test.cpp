// The contract and project screens: new rows, renames and duplicates, deletes that jobs block, cancelling a new
// contract with the documents linked meanwhile, copies, and closing with a pending edit.
#include "areas/service/service_record_form.h"

#include <gtest/gtest.h>

#include "areas/service/service_docs.h"
#include "areas/service/tests/asset_fixture.h"
#include "platform/base/datetime.h"
#include "testing/ui/ui_script.h"

namespace {

using service::TfrmContract;
using service::TfrmProject;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// The helpers write rows straight into the tables, so a screen finds them as stored records when
// it opens.
class RecordScreens : public asset_test::AssetDb {
 protected:
  // The optional value is a stop date; its column and its value are added together, so the
  // statement stays valid without it. The flag is set and the notes are filled so that a copy
  // which took them over would be noticed.
  void AddContract(const std::string& id, const std::string& extra = "") {
    Exec("INSERT INTO CONTRACT (CONTRACTID, DESCRIPION, CONTACT, STARTDATE, POREQUIRED, NOTES" +
             std::string(extra.empty() ? "" : ", STOPDATE") + ") VALUES (?, ?, 'Ann', '2026-01-05', 'T', 'Keep out'" +
             (extra.empty() ? "" : ", '" + extra + "'") + ")",
         {base::Variant(id), base::Variant("Contract " + id)});
  }
  void AddProject(const std::string& id) {
    Exec("INSERT INTO PROJECTS (PROJECTID, DESCRIPION, CONTACT, STARTDATE, NOTES) VALUES (?, ?, 'Bo', "
         "'2026-02-01', 'Phase one')",
         {base::Variant(id), base::Variant("Project " + id)});
  }
  // The name of the key column is built from the table, for example CONTRDOC gives CONTRDOC_ID.
  // The caller picks the row numbers and has to keep them apart.
  void AddDoc(const std::string& table, const std::string& owner, const std::string& id, int rowId,
              const std::string& description) {
    Exec("INSERT INTO " + table + " (" + table + "_ID, " + owner + ", DESCRIPT, DIREC) VALUES (?, ?, ?, '/tmp/x')",
         {base::Variant(rowId), base::Variant(id), base::Variant(description)});
  }
  template <class T>
  T* OpenScreen() {
    // There is one instance per screen class, so a test that wants a fresh screen has to close the
    // earlier one first and let messages run.
    T* form = coreui::TVyxForm::CreateSingleInstance<T>();
    form->Show();
    return form;
  }
};

TEST_F(RecordScreens, ANewContractStartsTodayWithoutTheAuthorisationFlag) {
  auto* form = OpenScreen<TfrmContract>();
  form->bbnNewClick();
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsDetail);
  EXPECT_TRUE(form->edtId->Enabled());
  EXPECT_TRUE(form->bbnCancel->Enabled());
  EXPECT_EQ(form->qryRecords.FieldByName("STARTDATE").AsDateTime().value, base::Date().value);
  EXPECT_FALSE(form->chkPORequired->Checked());
  // The apostrophe is replaced on the way to the table: "NEW'1" is stored as "NEW`1". The flag
  // that was left alone is stored as F and not as NULL.
  form->qryRecords.FieldByName("CONTRACTID").SetAsString("NEW'1");
  form->qryRecords.FieldByName("DESCRIPION").SetAsString("Fresh");
  form->bbnOkClick();
  EXPECT_EQ(Row("SELECT CONTRACTID, POREQUIRED FROM CONTRACT"), "NEW`1|F");
}

TEST_F(RecordScreens, SavingAContractNeedsItsIdAndDescription) {
  auto* form = OpenScreen<TfrmContract>();
  form->bbnNewClick();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Please enter the Contract ID", ui::mrOk);
    // The id is checked before the description, one message at a time. After each refusal the row
    // stays in edit, so the entry can go on and nothing is stored.
    form->bbnOkClick();
  }
  form->qryRecords.FieldByName("CONTRACTID").SetAsString("C9");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Please enter the Contract Description", ui::mrOk);
    form->bbnOkClick();
  }
  EXPECT_TRUE(form->qryRecords.IsEditing());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM CONTRACT"), 0);
}

TEST_F(RecordScreens, RenamingAContractToAnotherIdInOtherCaseIsRefusedAndToItsOwnIdPasses) {
  AddContract("ALPHA");
  AddContract("BETA");
  auto* form = OpenScreen<TfrmContract>();
  // Holds the id the current contract had when it was loaded. The test needs ALPHA to be current,
  // because a rename is judged against this id.
  ASSERT_EQ(form->RememberedId, "ALPHA");
  form->qryRecords.Edit();
  // Ids are compared without regard to case, so "beta" collides with the stored BETA.
  form->qryRecords.FieldByName("CONTRACTID").SetAsString("beta");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - Duplicates are not allowed", ui::mrOk);
    form->bbnOkClick();
  }
  EXPECT_TRUE(form->qryRecords.IsEditing());
  // Matches only the contract's own old id, so changing nothing but the case is allowed.
  form->qryRecords.FieldByName("CONTRACTID").SetAsString("alpha");
  form->bbnOkClick();
  // The inner query sorts capitals before small letters, which puts BETA ahead of "alpha".
  EXPECT_EQ(Value("SELECT LIST(CONTRACTID, ',') FROM (SELECT CONTRACTID FROM CONTRACT ORDER BY CONTRACTID)"),
            "BETA,alpha");
}

TEST_F(RecordScreens, ANewContractWithAnExistingIdIsADuplicateWhenThePageChanges) {
  AddContract("ALPHA");
  auto* form = OpenScreen<TfrmContract>();
  form->bbnNewClick();
  form->qryRecords.FieldByName("CONTRACTID").SetAsString("ALPHA");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This is a Duplicate Contract", ui::mrOk);
  // Leaving the page saves the new row and so checks for a duplicate as well, with a message of
  // its own. The row stays in edit and the table keeps its single contract.
  form->pcMain->UserSelectPage(form->tsList);
  EXPECT_TRUE(form->qryRecords.IsEditing());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM CONTRACT"), 1);
}

TEST_F(RecordScreens, AContractThatAJobNamesIsNotDeletedAndKeepsItsDocuments) {
  AddContract("C1");
  AddDoc("CONTRDOC", "CONTRACTID", "C1", 1, "Terms");
  Exec("INSERT INTO JOBS (JOBNO, CONTRACT) VALUES ('J1', 'C1')");
  auto* form = OpenScreen<TfrmContract>();
  EXPECT_EQ(form->lbDocuments->Items().Count(), 1);
  {
    TScriptedDialogs dialogs;
    // The question comes first and the jobs are looked up after the Yes. The documents are checked
    // too, since deleting them before the job check would lose them for a contract that stays.
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this Contract?", ui::mrYes);
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - There are existing jobs with this contract", ui::mrOk);
    form->bbnDeleteClick();
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM CONTRACT"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM CONTRDOC"), 1);
  // With the job gone the same delete goes through and takes the documents along. No contract is
  // left, so the delete button is off.
  Exec("DELETE FROM JOBS");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this Contract?", ui::mrYes);
    form->bbnDeleteClick();
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM CONTRACT"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM CONTRDOC"), 0);
  EXPECT_FALSE(form->bbnDelete->Enabled());
}

// Documents linked while a new contract is entered go with its cancel; an id typed that a saved contract
// already has must leave that contract's documents alone.
TEST_F(RecordScreens, CancellingANewContractRemovesOnlyTheDocumentsLinkedMeanwhile) {
  AddContract("OLD");
  AddDoc("CONTRDOC", "CONTRACTID", "OLD", 1, "Old terms");
  // In the first round the typed id is new, in the second it belongs to the saved contract. In
  // both the one document of OLD has to survive the cancel.
  const struct {
    const char* Typed;
    int OldDocsLeft;
  } cases[] = {{"NEWC", 1}, {"OLD", 1}};
  // Counts on from 10, so the linked rows get 11 to 14 and stay clear of number 1, used by the
  // saved document.
  int rowId = 10;
  for (const auto& c : cases) {
    auto* form = OpenScreen<TfrmContract>();
    form->bbnNewClick();
    form->qryRecords.FieldByName("CONTRACTID").SetAsString(c.Typed);
    {
      TModalScript modal;
      // The document window is modal, so the rows are inserted from inside it, as if the user had
      // linked two files before pressing Okay.
      modal.On<service::TfrmContractDoc>([&](service::TfrmContractDoc& docs) {
        AddDoc("CONTRDOC", "CONTRACTID", c.Typed, ++rowId, "Linked A");
        AddDoc("CONTRDOC", "CONTRACTID", c.Typed, ++rowId, "Linked B");
        docs.bbnOkayClick();
      });
      form->btnLinkDocClick();
    }
    // For OLD the list shows the saved document and the two new ones, which makes 3; for NEWC only
    // the two new ones.
    EXPECT_EQ(form->lbDocuments->Items().Count(), std::string(c.Typed) == "OLD" ? 3 : 2) << c.Typed;
    form->bbnCancelClick();
    EXPECT_EQ(form->pcMain->ActivePage(), form->tsList);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CONTRDOC WHERE CONTRACTID = 'NEWC'"), 0) << c.Typed;
    // A lower bound is enough in the loop; the check after it names the old document itself.
    EXPECT_GE(Count("SELECT COUNT(*) FROM CONTRDOC WHERE CONTRACTID = 'OLD'"), c.OldDocsLeft) << c.Typed;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CONTRACT"), 1);
    // The screen is a single instance. Closing it and running the messages gives the second round
    // a screen without traces of the first.
    form->Close();
    ui::Application().ProcessMessages();
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM CONTRDOC WHERE DESCRIPT = 'Old terms'"), 1);
}

TEST_F(RecordScreens, ACopyOfAContractTakesItsDetailsButNeitherNotesNorTheFlag) {
  AddContract("C1");
  AddContract("C2", "2026-12-31");
  auto* form = OpenScreen<TfrmContract>();
  ASSERT_EQ(form->RememberedId, "C1");
  {
    TScriptedDialogs dialogs;
    // The text has 15 characters and is cut to the ten allowed, which leaves "COPY-OF-C1".
    dialogs.ExpectInput("New Contract Identity (Max 10 characters)", "COPY-OF-C1-LONG");
    form->bbnCopyClick();
  }
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsDetail);
  form->bbnOkClick();
  // C1 has the flag set, notes and no stop date. The copy shows F and no notes, so these two are
  // not taken over. C2 carries a stop date, which would appear here if the wrong contract had been
  // copied.
  EXPECT_EQ(Row("SELECT CONTRACTID, DESCRIPION, CONTACT, CAST(CAST(STARTDATE AS DATE) AS VARCHAR(10)), "
                "COALESCE(CAST(CAST(STOPDATE AS DATE) AS VARCHAR(10)), 'none'), POREQUIRED, COALESCE(NOTES, 'none') FROM CONTRACT WHERE CONTRACTID STARTING 'COPY'"),
            "COPY-OF-C1|Contract C1|Ann|2026-01-05|none|F|none");
}

TEST_F(RecordScreens, TheJobsPageListsTheJobsOfTheContract) {
  AddContract("C1");
  Exec("INSERT INTO JOBS (JOBNO, CONTRACT) VALUES ('J1', 'C1')");
  // Belongs to another contract id and has to stay out of the list.
  Exec("INSERT INTO JOBS (JOBNO, CONTRACT) VALUES ('J2', 'C9')");
  auto* form = OpenScreen<TfrmContract>();
  form->pcMain->UserSelectPage(form->tsJobs);
  EXPECT_EQ(form->qryJobs.RecordCount(), 1);
  // The status bar repeats id and description, as the contract itself is on another page. New is
  // off while the jobs are shown.
  EXPECT_EQ(form->sbJobs->Panels(0).Text, "C1");
  EXPECT_EQ(form->sbJobs->Panels(1).Text, "Contract C1");
  EXPECT_FALSE(form->bbnNew->Enabled());
}

TEST_F(RecordScreens, TheSearchKeepsTheCaseAsTypedAndTakesWildcardsLiterally) {
  AddContract("PUMPS");
  AddContract("VALVES");
  Exec("UPDATE CONTRACT SET CONTACT = 'x_y' WHERE CONTRACTID = 'VALVES'");
  auto* form = OpenScreen<TfrmContract>();
  // "PUMP" finds PUMPS but "pump" finds nothing, as the case counts. "_" finds VALVES alone
  // through its contact "x_y", and "%" finds nothing; as wildcards both would match the two
  // contracts. An empty text lists both.
  const std::pair<const char*, int> cases[] = {{"PUMP", 1}, {"pump", 0}, {"_", 1}, {"%", 0}, {"", 2}};
  for (const auto& [text, rows] : cases) {
    form->edtSearch->SetText(text);
    form->btnRefresh->Click();
    EXPECT_EQ(form->qryRecords.RecordCount(), rows) << text;
  }
}

TEST_F(RecordScreens, ANewProjectIdThatDiffersOnlyInCaseIsRefusedWhenThePageChanges) {
  AddProject("P1");
  auto* form = OpenScreen<TfrmProject>();
  form->bbnNewClick();
  ASSERT_EQ(form->pcMain->ActivePage(), form->tsDetail);
  // Differs from the stored P1 in case only and is refused, so the detail page stays in front with
  // the row in edit.
  form->qryRecords.FieldByName("PROJECTID").SetAsString("p1");
  form->qryRecords.FieldByName("DESCRIPION").SetAsString("Other");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "This is a Duplicate Project", ui::mrOk);
    form->pcMain->UserSelectPage(form->tsList);
  }
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsDetail);
  EXPECT_TRUE(form->qryRecords.IsEditing());
  form->qryRecords.FieldByName("PROJECTID").SetAsString("P2");
  // With a free id the same change of page goes through and saves the row, which makes two
  // projects.
  form->pcMain->UserSelectPage(form->tsList);
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsList);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PROJECTS"), 2);
}

TEST_F(RecordScreens, AnEmptyProjectListRefusesTheDetailPageUntilNew) {
  auto* form = OpenScreen<TfrmProject>();
  // An empty list has no record to show, so the page request is refused. New starts a row and
  // opens the page itself, and is then off while that row is pending.
  form->pcMain->UserSelectPage(form->tsDetail);
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsList);
  form->bbnNewClick();
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsDetail);
  EXPECT_FALSE(form->bbnNew->Enabled());
}

TEST_F(RecordScreens, AProjectThatAJobNamesIsNotDeletedAndKeepsItsDocuments) {
  AddProject("P1");
  AddDoc("PROJDOC", "PROJECTID", "P1", 1, "Plan");
  Exec("INSERT INTO JOBS (JOBNO, PROJNO) VALUES ('J1', 'P1')");
  auto* form = OpenScreen<TfrmProject>();
  TScriptedDialogs dialogs;
  // The confirmation comes before the look at the jobs, as with contracts. The refusal has to
  // leave both the project and its document.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this Project?", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - There are existing jobs with this Project", ui::mrOk);
  form->bbnDeleteClick();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PROJECTS"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PROJDOC"), 1);
}

TEST_F(RecordScreens, ACopyOfAProjectTakesItsNotes) {
  AddProject("P1");
  auto* form = OpenScreen<TfrmProject>();
  {
    TScriptedDialogs dialogs;
    dialogs.ExpectInput("New Project Identity (Max 10 characters)", "P2");
    form->bbnCopyClick();
  }
  form->bbnOkClick();
  // Unlike the copy of a contract, the copy of a project keeps the notes. The stop date reads
  // "none", as P1 has none either.
  EXPECT_EQ(Row("SELECT DESCRIPION, CONTACT, NOTES, COALESCE(CAST(CAST(STOPDATE AS DATE) AS VARCHAR(10)), 'none') FROM PROJECTS WHERE "
                "PROJECTID = 'P2'"),
            "Project P1|Bo|Phase one|none");
}

TEST_F(RecordScreens, ClosingAProjectDiscardsAPendingEditWhileOkKeepsIt) {
  AddProject("P1");
  // The order matters: the discarding round comes first, so the second still starts from "Project
  // P1" and its result can only come from Ok.
  const std::pair<bool, const char*> cases[] = {{false, "Project P1"}, {true, "Renamed"}};
  for (const auto& [ok, expected] : cases) {
    auto* form = OpenScreen<TfrmProject>();
    form->qryRecords.Edit();
    form->qryRecords.FieldByName("DESCRIPION").SetAsString("Renamed");
    if (ok)
      form->bbnOkClick();
    else
      form->Close();
    ui::Application().ProcessMessages();
    // Ok closes the window as well, so in both rounds no instance is left and the next OpenScreen
    // starts afresh.
    EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmProject>(), nullptr);
    EXPECT_EQ(Value("SELECT DESCRIPION FROM PROJECTS"), expected) << ok;
  }
}

}  // namespace
