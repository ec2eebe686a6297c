// The import wizard: mapping checks, the all-or-nothing run, warnings, ignored rows and the log.
#include "core/ui/imports/import_gui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/data/sql/sql_utils.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/db/database.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace core;
using coreui::TfrmImportGUI;

// Customer types: the code is required, a description of "warn" warns, of "skip" is ignored, of "boom" makes
// the write raise.
class TTypeImport : public TfrmImportGUI {
 public:
  using TfrmImportGUI::TfrmImportGUI;
  // Both pointers are taken from the references AddField returns in DefineImport; this class does
  // not own the fields.
  TImportField* Code = nullptr;
  TImportField* Descript = nullptr;
  // Hook calls in the order they ran. An empty list after Next shows the run was refused before
  // BeforeImport.
  std::vector<std::string> Calls;
  bool FailPrepare = false;

 protected:
  // The indexes 0 and 1 given to AddField are the grid rows the tests later pass to Map.
  void DefineImport() override {
    Dataset().SetImportType(90);
    ImportName = "Customer Types";
    // Braces delimit groups in RTF, so this text puts such characters into what the import has to
    // show.
    ImportInfo = "Types {of} customers";
    OfferIgnoredListing = true;
    Code = &Dataset().AddField(0, "Type Code", 8, true, iftString);
    Code->AddNonEmptyCheck();
    Descript = &Dataset().AddField(1, "Description", 50, false, iftString);
    // The message is filled in even when Kind ends as irNone, so an ordinary value such as "fine"
    // depends on Kind alone to stay out of the log.
    Descript->AddRule("WarnOrSkip", [](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
      r.Kind = f.GetAsString() == "warn" ? irWarning : f.GetAsString() == "skip" ? irIgnore : irNone;
      r.Message = "look at " + f.GetAsString();
    });
  }
  void BeforeImport() override { Calls.push_back("BeforeImport"); }
  void AfterImport() override { Calls.push_back("AfterImport"); }
  // Throwing here exercises a failure before ImportRecord gets to write anything.
  void PrepareRecord() override {
    if (FailPrepare) throw std::runtime_error("bad prep");
  }
  void ImportRecord() override {
    // Description is optional, so it is read only when mapped. The throw comes before the insert,
    // which means any rows already in the table stem from earlier calls.
    if (Descript->IsMapped() && Descript->GetAsString() == "boom") throw std::runtime_error("write failed");
    db::TQuery q;
    q.SQL = "insert into CUSTTYPE (CUSTTYPE, DESCRPT) values (:C, :D)";
    q.ParamByName("C").Value = Code->GetAsString();
    q.ParamByName("D").Value = Descript->IsMapped() ? Descript->GetAsString() : std::string();
    q.ExecSQL();
  }
};

class ImportGuiTest : public core_tests::CodesTest {
 protected:
  testing_support::TScriptedDialogs dialogs;
  std::unique_ptr<TTypeImport> form;
  std::string folder;

  // The base fixture comes first, because the form is created and used on top of what it sets up.
  void SetUp() override {
    CodesTest::SetUp();
    folder = testing_support::MakeTempFolder("import-gui");
    form = TfrmImportGUI::Create<TTypeImport>();
  }
  // Undoes SetUp in reverse: the form goes before its input folder and before the base fixture.
  void TearDown() override {
    form.reset();
    std::filesystem::remove_all(folder);
    CodesTest::TearDown();
  }
  // Writes the file and walks the wizard to the Map Fields page.
  void Load(const std::string& text, bool heading = true) {
    const std::string file = folder + "/in.csv";
    // Binary mode keeps the \r\n in the text exactly as written. The temporary stream closes at
    // the end of the statement, so the file is complete before the wizard opens it.
    std::ofstream(file, std::ios::binary) << text;
    // The first Next leaves the introduction and the second loads the file, so the heading choice
    // and the path must be set between them.
    form->btnNextClick();
    form->cbHeadingLine->SetChecked(heading);
    form->edtFile->SetText(file);
    form->btnNextClick();
    // A failed ASSERT in a helper returns from the helper only; the calling test would carry on
    // from the wrong page.
    ASSERT_EQ(form->pcMain->ActivePage(), form->tsMapFields);
  }
  // Entry 0 of the column list is the empty one, so CSV column 0 is entry 1, and a column of -1
  // gives entry 0, which unmaps the field.
  void Map(int field, int column) { form->memFields_DataValidate(field, column + 1); }
  int Types() { return static_cast<int>(Number("select count(*) from CUSTTYPE")); }
  std::string LogText() { return ui::TRichEdit::RtfToPlain(form->Log); }
};

TEST_F(ImportGuiTest, AnUnmappedRequiredFieldBlocksTheRun) {
  Load("Code,Desc\r\nA,x\r\n");
  Map(0, -1);
  form->btnNextClick();
  EXPECT_EQ(ErrorBoxes, std::vector<std::string>{
                            "Type Code is a required field and must be mapped to a column in the CSV file."});
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsMapFields);
  EXPECT_TRUE(form->Calls.empty());
}

// Rows T1 to T9 are valid and T10 raises, so a count of 0 can only come from undoing the nine
// earlier inserts. AfterImport is still expected after the failure.
TEST_F(ImportGuiTest, AnExceptionOnTheTenthRowLeavesNoneOfTheNine) {
  std::string text = "Code,Desc\r\n";
  for (int i = 1; i <= 9; ++i) text += "T" + std::to_string(i) + ",ok\r\n";
  text += "T10,boom\r\n";
  Load(text);
  Map(0, 0);
  Map(1, 1);
  form->btnNextClick();
  EXPECT_EQ(Types(), 0);
  ASSERT_EQ(ErrorBoxes.size(), 1u);
  EXPECT_EQ(ErrorBoxes[0], "An unexpected error caused the import to fail.\r\nwrite failed");
  EXPECT_TRUE(form->reLog->Visible());
  EXPECT_EQ(form->Calls, (std::vector<std::string>{"BeforeImport", "AfterImport"}));
}

TEST_F(ImportGuiTest, WarningsAnsweredNoRollBackAndTheLogSaysAborted) {
  Load("Code,Desc\r\nA,warn\r\nB,fine\r\n");
  Map(0, 0);
  Map(1, 1);
  // The question is answered No, so row B, which has no warning of its own, must be undone
  // together with row A.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "There are warnings", ui::mrNo);
  form->btnNextClick();
  EXPECT_EQ(Types(), 0);
  const std::string log = LogText();
  // With a heading line the first data row is reported as record 2; the test without a heading
  // line expects 0 for its first row.
  EXPECT_NE(log.find("(Record 2, Field \"Description\") Warning: look at warn"), std::string::npos) << log;
  // 50 is the exact length of the expected closing sentence, including its two spaces. A change to
  // the wording needs a matching change here.
  EXPECT_EQ(log.substr(log.size() - 50), "Errors encountered during import.  Import aborted.");
  EXPECT_EQ(form->lblWarnings->Caption(), "1 warnings");
}

TEST_F(ImportGuiTest, IgnoredRowsAreSkippedTheOthersCommittedAndTheListingOffered) {
  Load("Code,Desc\r\nA,skip\r\nB,fine\r\n");
  Map(0, 0);
  Map(1, 1);
  // Two dialogs are scripted: the success message and the offer to list ignored rows. Answering
  // Yes to the offer leads to ShowingIgnored and to both navigation buttons being disabled.
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Records successfully imported.", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "1 records were ignored by the import process. Would you like",
                 ui::mrYes);
  form->btnNextClick();
  EXPECT_EQ(Types(), 1);
  EXPECT_EQ(Text("select CUSTTYPE from CUSTTYPE"), "B");
  EXPECT_TRUE(form->ShowingIgnored);
  EXPECT_FALSE(form->btnNext->Enabled());
  EXPECT_FALSE(form->btnBack->Enabled());
  EXPECT_NE(LogText().find("the records listed above were ignored"), std::string::npos);
}

TEST_F(ImportGuiTest, WithoutAHeadingLineTheFirstLineIsDataAndRowsCountFromZero) {
  Load(",x\r\nB,y\r\n", false);
  // Index 0 is the empty entry, so the first CSV column, which has no heading to take a name from,
  // stands at index 1.
  EXPECT_EQ(form->ColumnList()[1].Name, "Column 1");
  Map(0, 0);
  Map(1, 1);
  form->btnNextClick();
  EXPECT_EQ(Types(), 0);
  // The first line has an empty code and fails the non-empty check. The valid row B is not kept
  // either, as the count of 0 shows.
  EXPECT_NE(LogText().find("(Record 0, Field \"Type Code\") Error: The Type Code field must not be empty"),
            std::string::npos)
      << LogText();
  EXPECT_EQ(form->pbProgress->Color(), ui::clRed);
}

TEST_F(ImportGuiTest, WholeFileErrorsAbortBeforeAnyRowAndShowInTheCounters) {
  // Both columns repeat their value in the second row, so each check adds one error and the total
  // is 2. The counters and the progress bar stay at 0 because no row was started.
  form->Descript->AddDuplicateCheck();
  form->Code->AddDuplicateCheck();
  Load("Code,Desc\r\nA,x\r\nA,x\r\n");
  Map(0, 0);
  Map(1, 1);
  form->btnNextClick();
  EXPECT_EQ(form->ErrorList.ErrorCount(), 2);
  EXPECT_EQ(form->lblProcessed->Caption(), "0 processed");
  EXPECT_EQ(form->lblErrors->Caption(), "2 errors");
  EXPECT_EQ(form->pbProgress->Position(), 0);
  EXPECT_EQ(Types(), 0);
}

// With no data rows there is nothing to write, yet the run still ends with the success message and
// without an error box.
TEST_F(ImportGuiTest, AHeadingLineAloneImportsNothingSuccessfully) {
  Load("Code,Desc\r\n");
  Map(0, 0);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Records successfully imported.", ui::mrOk);
  form->btnNextClick();
  EXPECT_EQ(Types(), 0);
  EXPECT_TRUE(ErrorBoxes.empty()) << (ErrorBoxes.empty() ? "" : ErrorBoxes[0]);
}

TEST_F(ImportGuiTest, APendingTransactionOfSomeoneElseIsLeftAlone) {
  Load("Code,Desc\r\nA,x\r\n");
  Map(0, 0);
  // The test opens this transaction itself. The import must refuse to run and neither commit nor
  // roll it back, which is why it is still open afterwards and the commit below keeps the row
  // 'MINE'.
  Company().StartTransaction();
  Company().Execute("insert into CUSTTYPE (CUSTTYPE) values ('MINE')");
  form->btnNextClick();
  ASSERT_EQ(ErrorBoxes.size(), 1u);
  EXPECT_NE(ErrorBoxes[0].find("There is currently a pending transaction."), std::string::npos) << ErrorBoxes[0];
  ASSERT_TRUE(Company().InTransaction());
  Company().Commit();
  EXPECT_EQ(Text("select CUSTTYPE from CUSTTYPE"), "MINE");
  EXPECT_EQ(form->Calls.back(), "AfterImport");
}

// BeforeImport has already run when PrepareRecord raises, so its counterpart AfterImport must run
// too.
TEST_F(ImportGuiTest, AfterImportRunsWhenThePreparationRaises) {
  Load("Code,Desc\r\nA,x\r\n");
  Map(0, 0);
  form->FailPrepare = true;
  form->btnNextClick();
  EXPECT_EQ(form->Calls, (std::vector<std::string>{"BeforeImport", "AfterImport"}));
  EXPECT_EQ(ErrorBoxes, std::vector<std::string>{"An unexpected error caused the import to fail.\r\nbad prep"});
}

TEST_F(ImportGuiTest, AColumnChosenTwiceAsksAndNoStops) {
  Load("Code,Desc,Other\r\nA,x,1\r\n");
  // Both fields point at CSV column 1, and the question names that column by its heading, "Desc".
  // After No, the hooks have not run and no mapping has been stored.
  Map(0, 1);
  Map(1, 1);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Duplicated fields:\r\n\r\nDesc\r\n", ui::mrNo);
  form->btnNextClick();
  EXPECT_TRUE(form->Calls.empty());
  EXPECT_EQ(Number("select count(*) from IMPORTMAPPING"), 0);
}

TEST_F(ImportGuiTest, TheMappingIsRememberedForTheNextFileWithTheseHeadings) {
  Load("Code,Desc,Other\r\nA,x,1\r\n");
  // The mapping is crossed on purpose, Type Code from "Desc" and Description from "Code", so a
  // match by position or by similar names could not pass for the remembered one.
  Map(0, 1);
  Map(1, 0);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Records successfully imported.", ui::mrOk);
  form->btnNextClick();
  EXPECT_EQ(Text("select CUSTTYPE from CUSTTYPE"), "x");
  auto second = TfrmImportGUI::Create<TTypeImport>();
  // The headings differ in order, case and spacing, and the third one is new. Type Code must
  // follow "desc" to column 0 and Description must follow "CODE" to column 1.
  std::ofstream(folder + "/b.csv", std::ios::binary) << "desc , CODE,Else\r\nq,Z,2\r\n";
  second->btnNextClick();
  second->edtFile->SetText(folder + "/b.csv");
  second->btnNextClick();
  EXPECT_EQ(second->GridColumnOf(0), 0);
  EXPECT_EQ(second->GridColumnOf(1), 1);
}

}  // namespace
