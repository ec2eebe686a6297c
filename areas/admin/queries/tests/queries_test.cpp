// Database Queries with its builder, and the command-file runner, on a fresh company database; dialogs and modal
// screens answered by script.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "areas/admin/admin_commands.h"
#include "areas/admin/queries/cmd_runner.h"
#include "areas/admin/queries/command_file.h"
#include "areas/admin/queries/export_query.h"
#include "areas/admin/queries/export_query_builder.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/admin/pick_list.h"
#include "core/ui/admin/qry_edit.h"
#include "core/ui/admin/query_params.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/os/launch.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace admin_tests {
namespace {

using admin::TfrmCmd;
using admin::TfrmExportQuery;
using admin::TfrmExportQueryBuilder;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// Adds to the database fixture a folder for written files, the QT_LOG table that statements under
// test write to, and the scripts that answer dialogs and modal forms.
class QueriesTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    folder = testing_support::MakeTempFolder("admin-queries");
    // An export finishes by opening the file it wrote, so the opener is replaced for the test and
    // reset in TearDown.
    os::SetDocumentOpener({"true"});
    Company().ExecuteImmediate("CREATE TABLE QT_LOG (N INTEGER, NOTE VARCHAR(40))");
  }
  void TearDown() override {
    os::SetDocumentOpener({});
    std::filesystem::remove_all(folder);
    DbTest::TearDown();
  }
  // Needs a statement that returns a row, such as a COUNT or SUM: it reads the first column as an
  // integer.
  int Scalar(const std::string& sql) {
    db::TQuery q;
    q.SQL = sql;
    q.Open();
    return q.Fields(0).AsInteger();
  }
  // Adds codes IT1 to ITn. The descriptions hold a comma and double quotes, as in Item, "1", which
  // the CSV export has to quote and escape.
  void AddItems(int n) {
    for (int i = 1; i <= n; ++i)
      Company().Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES (?, ?)",
                        {"IT" + std::to_string(i), "Item, \"" + std::to_string(i) + "\""});
  }
  // Binary mode keeps the CR LF line ends, so the comparison sees the bytes as written.
  static std::string ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string folder;
  TScriptedDialogs dialogs;
  TModalScript modal;
};

// ---- Database Queries ----------------------------------------------------------------------------------------

TEST_F(QueriesTest, CancellingTheFirstBuilderClosesTheScreenAndALaterOneKeepsTheResult) {
  modal.On<TfrmExportQuery>([](TfrmExportQuery& form) {
    EXPECT_TRUE(form.tmrStart->Enabled());  // the builder waits for the screen to show
    // Fired by hand, so the builder opens within this call and the test need not wait for the
    // interval.
    form.tmrStart->Fire();
  });
  modal.On<TfrmExportQueryBuilder>([](TfrmExportQueryBuilder& builder) { builder.btnCancel->Click(); });
  admin::ShowExportQuery();
  EXPECT_EQ(modal.Shown(), (std::vector<std::string>{"TfrmExportQuery", "TfrmExportQueryBuilder"}));

  AddItems(2);
  ui::TOwned<TfrmExportQuery> form(ui::Create<TfrmExportQuery>(nullptr));
  // Puts the form in the state it has after its first builder, so the cancel below takes the
  // branch that keeps the screen.
  form->FirstOpening = false;
  ASSERT_EQ(form->RunQuery("SELECT ITEMCODE FROM ITEM ORDER BY ITEMCODE"), 0);
  // The rows just loaded are unexported, so btnQueryClick asks before it opens the builder.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "If you start another query you will lose", ui::mrYes);
  form->btnQueryClick();  // the builder answers Cancel
  EXPECT_FALSE(form->IsModal());
  // Cancel returns from RunBuilder before RunQuery is called, so both rows are still in the grid.
  EXPECT_EQ(form->grdResult->DataSet()->RecordCount(), 2);
}

TEST_F(QueriesTest, AddTableOnAnEmptyMemoLeavesTheCaretWhereTheFieldsGo) {
  ui::TOwned<TfrmExportQueryBuilder> builder(ui::Create<TfrmExportQueryBuilder>(nullptr));
  ui::TItems& tables = builder->ListTables->Items();
  ASSERT_GE(tables.IndexOf("ITEM"), 0);
  for (const std::string& hidden : TfrmExportQueryBuilder::HiddenTableNames()) EXPECT_LT(tables.IndexOf(hidden), 0) << hidden;
  EXPECT_GE(tables.IndexOf("QUERIES"), 0);
  builder->ListTables->UserSelect(tables.IndexOf("ITEM"));
  ASSERT_GE(builder->ListFields->Items().IndexOf("ITEMCODE"), 0);
  builder->btnAddTableClick();
  EXPECT_EQ(builder->memSQL->Text(), "Select  from ITEM");
  // "Select " has 7 characters, so the caret stands between the two spaces, where a field name
  // belongs.
  EXPECT_EQ(builder->memSQL->SelStart(), 7);
  EXPECT_EQ(admin::SqlInsertPos, 7);
  builder->ListFields->SetItemIndex(builder->ListFields->Items().IndexOf("ITEMCODE"));
  builder->btnAddFieldClick();
  EXPECT_EQ(builder->memSQL->Text(), "Select ITEMCODE from ITEM");
  // A table added to a memo with text is only its name, at the remembered place.
  builder->mnuAddOperator->Find("+ (Add)")->Click();
  builder->btnAddTableClick();
  // ITEMCODE moved the place from 7 to 15, the plus sign to 16, and the table name goes in there.
  EXPECT_EQ(builder->memSQL->Text(), "Select ITEMCODE+ITEM from ITEM");
  dialogs.ExpectInput("Please enter Parameter name", "CODE");
  builder->mnuAddParameterClick();
  EXPECT_EQ(builder->memSQL->Text(), "Select ITEMCODE+ITEM:CODE from ITEM");
  // A click elsewhere in the memo moves the place; a click at its very start does not.
  builder->memSQL->SetSelStart(0);
  builder->memSQLCaretMoved();
  // The remembered place is still the end of the last insertion: 7 + 8 for ITEMCODE, 1 for the
  // plus sign, 4 for ITEM and 5 for :CODE make 25.
  EXPECT_EQ(admin::SqlInsertPos, 25);
  // Position 6 is directly after "Select", before the space, so the keyword is joined to that word
  // in the expected text.
  builder->memSQL->SetSelStart(6);
  builder->memSQLCaretMoved();
  builder->mnuAddKeyword->Find("count()")->Click();
  EXPECT_EQ(builder->memSQL->Text(), "Selectcount() ITEMCODE+ITEM:CODE from ITEM");
}

TEST_F(QueriesTest, WordsOfDataChangingStatementsAreRefusedAnywhereInTheText) {
  struct Case {
    const char* sql;
    const char* message;
  };
  // The words count inside string literals, inside longer names and in either case. The last text
  // holds both Insert and Update, and Update is the one reported.
  const Case cases[] = {
      {"SELECT * FROM ITEM WHERE DESCRIPT = 'Updated'", "Update is not permitted"},
      {"select updated from x", "Update is not permitted"},
      {"SELECT 'insert' FROM RDB$DATABASE", "Insert is not permitted"},
      {"select * from ITEM_deleted", "Delete is not permitted"},
      {"INSERT INTO X SELECT * FROM Y WHERE 1 = (SELECT 1 FROM Z FOR UPDATE)", "Update is not permitted"},
  };
  ui::TOwned<TfrmExportQueryBuilder> builder(ui::Create<TfrmExportQueryBuilder>(nullptr));
  for (const Case& c : cases) {
    builder->SetSqlText(c.sql);
    dialogs.Expect(ui::TMsgDlgType::mtError, c.message, ui::mrOk);
    builder->btnOKClick();
    // mrNone means that no result was set, so the builder would stay open for a correction.
    EXPECT_EQ(builder->ModalResult(), ui::mrNone) << c.sql;
    EXPECT_EQ(dialogs.Shown().back().Text, c.message);
  }
  // With no text there is nothing to refuse, and OK acts as a cancel.
  builder->SetSqlText("");
  builder->btnOKClick();
  EXPECT_EQ(builder->ModalResult(), ui::mrCancel);
}

TEST_F(QueriesTest, WhatTheServerRefusesReopensTheBuilderAndChangesNothing) {
  Company().ExecuteImmediate("CREATE TABLE X (A INTEGER)");
  // Selecting from this procedure inserts a row. The text has none of the refused words, so it
  // passes the builder, and the read-only transaction has to stop it.
  Company().ExecuteImmediate(
      "CREATE PROCEDURE QT_WRITES RETURNS (N INTEGER) AS BEGIN INSERT INTO QT_LOG (N) VALUES (1); N = 1; SUSPEND; END");
  std::vector<std::string> texts;
  modal.On<TfrmExportQuery>([](TfrmExportQuery& form) { form.tmrStart->Fire(); });
  modal.On<TfrmExportQueryBuilder>([&](TfrmExportQueryBuilder& builder) {
    // Records what each builder opens with: nothing the first time, then the text that was just
    // refused, which shows that LastSql is handed on.
    texts.push_back(builder.memSQL->Text());
    if (texts.size() == 1) builder.SetSqlText("DROP TABLE X");
    if (texts.size() == 2) builder.SetSqlText("SELECT N FROM QT_WRITES");
    // The third opening cancels. FirstOpening is still true, because the timer handler has not
    // returned, so the screen closes too and ShowExportQuery can end.
    if (texts.size() == 3) {
      builder.btnCancel->Click();
      return;
    }
    builder.btnOKClick();
  });
  // Once for each refused text: the DROP and the procedure that writes.
  dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - This is not a valid SQL statement.", ui::mrOk).Times(2);
  admin::ShowExportQuery();
  EXPECT_EQ(texts, (std::vector<std::string>{"", "DROP TABLE X", "SELECT N FROM QT_WRITES"}));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM X"), 0);  // X is still there
  // The procedure's insert left no row behind, although its SELECT was sent to the server.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM QT_LOG"), 0);
  const std::string shown = dialogs.Shown().back().Text;
  EXPECT_EQ(shown.rfind("Sorry - This is not a valid SQL statement.\r\n\r\nError Message:\r\n\r\n", 0), 0u);
  EXPECT_NE(shown.find("read-only"), std::string::npos) << shown;  // the server's own text
}

TEST_F(QueriesTest, NoRowsClearsTheGridAndLeavesNothingToLose) {
  AddItems(3);
  ui::TOwned<TfrmExportQuery> form(ui::Create<TfrmExportQuery>(nullptr));
  // Loads rows first, so that the empty result afterwards has something to clear.
  ASSERT_EQ(form->RunQuery("SELECT ITEMCODE, DESCRIPT FROM ITEM"), 0);
  EXPECT_TRUE(form->Unexported);
  EXPECT_EQ(form->grdResult->ColumnCount(), 2);  // RecId stays hidden
  dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - No Records were returned.", ui::mrOk);
  EXPECT_EQ(form->RunQuery("SELECT ITEMCODE FROM ITEM WHERE ITEMCODE = 'NONE'"), 1);
  EXPECT_FALSE(form->Unexported);
  EXPECT_EQ(form->grdResult->DataSet(), nullptr);
  EXPECT_EQ(form->grdResult->ColumnCount(), 0);
  // Starts false, so the true expected below can only come from FormCloseQuery.
  bool canClose = false;
  form->FormCloseQuery(canClose);  // asks nothing
  EXPECT_TRUE(canClose);
}

TEST_F(QueriesTest, ParametersAreAskedForAndBoundAsText) {
  AddItems(3);
  modal.On<coreui::TfrmParam>([](coreui::TfrmParam& form) {
    // The answer holds a comma, yet the query is expected to find the single row IT2: the
    // parameter gets the part before the comma.
    form.inspParams->UserEditRow(0, "IT2,IT3");
    form.btnOk->Click();
  });
  ui::TOwned<TfrmExportQuery> form(ui::Create<TfrmExportQuery>(nullptr));
  ASSERT_EQ(form->RunQuery("SELECT ITEMCODE FROM ITEM WHERE ITEMCODE = :CODE"), 0);
  ASSERT_EQ(form->Result()->RecordCount(), 1);
  EXPECT_EQ(form->Result()->FieldByName("ITEMCODE").AsString(), "IT2");
  // RunQuery has dropped the values, so another query would not find these answers.
  EXPECT_EQ(coreui::QueryParamValues(), nullptr);
}

TEST_F(QueriesTest, ClosingWithAnUnexportedResultAsksAndAnExportEndsTheQuestion) {
  AddItems(2);
  ui::TOwned<TfrmExportQuery> form(ui::Create<TfrmExportQuery>(nullptr));
  ASSERT_EQ(form->RunQuery("SELECT ITEMCODE, DESCRIPT FROM ITEM ORDER BY ITEMCODE"), 0);
  const char* question = "If you close the screen you will lose the results of this query.";
  // Starts true, so the false expected below must come from the answer No.
  bool canClose = true;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, question, ui::mrNo);
  form->FormCloseQuery(canClose);
  EXPECT_FALSE(canClose);

  // A file that cannot be written is reported, and the rows still count as unexported.
  dialogs.ExpectSaveFile(folder + "/missing/DatabaseQuery.csv");
  dialogs.Expect(ui::TMsgDlgType::mtError, "", ui::mrOk);
  form->btnExportCSVClick();
  EXPECT_TRUE(form->Unexported);

  const std::string file = folder + "/DatabaseQuery.csv";
  dialogs.ExpectSaveFile(file);
  form->btnExportCSVClick();
  EXPECT_EQ(dialogs.LastFileRequest().Filter, "CSV only (*.csv)|*.CSV");
  EXPECT_EQ(dialogs.LastFileRequest().FileName, "DatabaseQuery");
  EXPECT_FALSE(form->Unexported);
  // Values and headings are quoted, inner quotes are doubled and lines end in CR LF: Item, "1"
  // becomes "Item, ""1""".
  EXPECT_EQ(ReadFile(file),
            "\"ITEMCODE\",\"DESCRIPT\"\r\n\"IT1\",\"Item, \"\"1\"\"\"\r\n\"IT2\",\"Item, \"\"2\"\"\"\r\n");
  // No question is scripted this time: the finished export has cleared Unexported.
  form->FormCloseQuery(canClose);
  EXPECT_TRUE(canClose);

  // Running a query again sets Unexported, so the Excel export has a flag of its own to clear.
  ASSERT_EQ(form->RunQuery("SELECT ITEMCODE FROM ITEM"), 0);
  dialogs.ExpectSaveFile(folder + "/DatabaseQuery.xlsx");
  form->btnExportXLSClick();
  EXPECT_EQ(dialogs.LastFileRequest().Filter, "Excel files (*.xlsx)|*.XLSX");
  EXPECT_TRUE(std::filesystem::file_size(folder + "/DatabaseQuery.xlsx") > 0);
  EXPECT_FALSE(form->Unexported);
}

TEST_F(QueriesTest, SavedQueriesAreKeptAndChosenFromTheList) {
  modal.On<coreui::TfrmQryEdit>([](coreui::TfrmQryEdit& list) {
    list.btnAddClick();
    list.Queries().FieldByName("QUERYNAME").SetAsString("Items by code");
    list.btnOK->Click();
  });
  {
    // The inner block ends this builder's life, so the second one must get the text from the saved
    // query.
    ui::TOwned<TfrmExportQueryBuilder> builder(ui::Create<TfrmExportQueryBuilder>(nullptr));
    builder->SetSqlText("SELECT ITEMCODE FROM ITEM ORDER BY 1");
    dialogs.ExpectShowMessage("Query saved.");
    builder->btnSaveQueryClick();
  }
  modal.On<coreui::TfrmPick1>([](coreui::TfrmPick1& pick) {
    EXPECT_EQ(pick.Caption(), "Select Query");
    EXPECT_EQ(pick.Table().FieldByName("QUERYNAME").AsString(), "Items by code");
    pick.btnOK->Click();
  });
  ui::TOwned<TfrmExportQueryBuilder> builder(ui::Create<TfrmExportQueryBuilder>(nullptr));
  // A different text is put in first, so the final comparison shows that the chosen query replaced
  // it.
  builder->SetSqlText("SELECT 1 FROM RDB$DATABASE");
  builder->btnQueryListClick();
  EXPECT_EQ(builder->memSQL->Text(), "SELECT ITEMCODE FROM ITEM ORDER BY 1");
}

TEST_F(QueriesTest, TheMenuCommandsOpenTheirScreens) {
  admin::InstallAdminCommands();
  for (const char* item : {"DatabaseQueries1", "RunCommandFile1", "mnuCleanFileAttachments"})
    EXPECT_NE(shell::FindMenuCommand(item), nullptr) << item;
  modal.On<TfrmCmd>([](TfrmCmd& form) { form.btnCloseClick(); });
  (*shell::FindMenuCommand("RunCommandFile1"))(nullptr);
  dialogs.ExpectAny("All attached file links appear to be correct with no change necessary.", ui::mrOk);
  (*shell::FindMenuCommand("mnuCleanFileAttachments"))(nullptr);
  // The attachment command shows just a message, so the command runner is the only modal form on
  // the list.
  EXPECT_EQ(modal.Shown(), (std::vector<std::string>{"TfrmCmd"}));
  // The commands are registered outside the fixture, so they are removed here to keep them from
  // later tests.
  shell::ClearMenuCommands();
}

// ---- command files -------------------------------------------------------------------------------------------

// A command file in the layout of the memory dataset's record file: the SqlCmd memo (type 16) and, to be
// skipped, an integer field (type 3, 4 bytes).
std::string CommandFileBytes(const std::vector<std::string>& statements, bool withHeader) {
  std::string out;
  // Appends the value's bytes as they lie in memory, which is also how TRecordFileReader copies
  // them back.
  auto put = [&out](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
  auto i32 = [&](int32_t v) { put(&v, 4); };
  auto u16 = [&](uint16_t v) { put(&v, 2); };
  if (withHeader) {
    out += "Ver";
    const double version = 2.0;
    put(&version, 8);
  }
  i32(2);
  // The memo's size is 0 because its length stands in each record; Seq takes a fixed 4 bytes.
  for (const auto& [size, type, name] : {std::tuple<int32_t, uint16_t, std::string>{0, 16, "SqlCmd"},
                                         std::tuple<int32_t, uint16_t, std::string>{4, 3, "Seq"}}) {
    i32(size);
    u16(type);
    u16(static_cast<uint16_t>(name.size()));
    out += name;
  }
  int32_t seq = 0;
  for (const std::string& s : statements) {
    i32(static_cast<int32_t>(s.size()));
    out += s;
    // The presence flag belongs to the fixed field alone. An 18-byte statement such as DELETE FROM
    // QT_LOG gives a record of 4 + 18 + 1 + 4 = 27 bytes with the header and 26 without.
    if (withHeader) out += '\1';
    i32(++seq);
  }
  return out;
}

class CommandFileTest : public QueriesTest {
 protected:
  std::string Write(const std::string& bytes) {
    // The counter gives each file of a test its own name, so a second Write does not overwrite the
    // first.
    const std::string file = folder + "/c" + std::to_string(++files_) + ".qcm";
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  void Run(const std::string& file) {
    // The new form is built before the old one is replaced, so two exist for a moment; the
    // destructor's check keeps openRunner on the new one.
    form.reset(ui::Create<TfrmCmd>(nullptr));
    // Shown without ShowModal, so Run returns and the tests can tell from Visible whether the
    // runner closed itself.
    form->Show();
    form->edtFile->SetText(file);
    form->btnRunClick();
  }
  ui::TOwned<TfrmCmd> form;
  int files_ = 0;
};

TEST_F(CommandFileTest, FilesWithAndWithoutTheVersionHeaderReadAlike) {
  // The last statement is empty on purpose: its record must come back as an empty string and not
  // be dropped.
  const std::vector<std::string> statements = {"DELETE FROM QT_LOG", "INSERT INTO QT_LOG (N) VALUES (1)", ""};
  EXPECT_EQ(admin::ReadCommandFile(Write(CommandFileBytes(statements, true))), statements);
  EXPECT_EQ(admin::ReadCommandFile(Write(CommandFileBytes(statements, false))), statements);
  std::string truncated = CommandFileBytes(statements, true);
  // Cuts into the Seq value of the last record. The records before it are complete, yet the whole
  // file must give no statements.
  truncated.resize(truncated.size() - 2);
  EXPECT_TRUE(admin::ReadCommandFile(Write(truncated)).empty());
  EXPECT_TRUE(admin::ReadCommandFile(folder + "/none.qcm").empty());
}

TEST_F(CommandFileTest, AFailingThirdStatementUndoesTheFirstTwoAndKeepsThePath) {
  // The third statement names a table that does not exist, so two inserts have already run when it
  // fails.
  const std::string file = Write(CommandFileBytes(
      {"INSERT INTO QT_LOG (N) VALUES (1)", "INSERT INTO QT_LOG (N) VALUES (2)", "INSERT INTO QT_NOPE VALUES (3)"},
      true));
  dialogs.Expect(ui::TMsgDlgType::mtError, "Command Failed on statement #3 - error returned was\r", ui::mrOk);
  Run(file);
  EXPECT_NE(dialogs.Shown().back().Text.find("QT_NOPE"), std::string::npos) << dialogs.Shown().back().Text;
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM QT_LOG"), 0);
  // The rollback must also end the transaction, or the next run would be refused.
  EXPECT_FALSE(Company().InTransaction());
  EXPECT_EQ(form->edtFile->Text(), file);
  EXPECT_TRUE(form->Visible());
}

TEST_F(CommandFileTest, StatementsRunUnchangedInOneTransactionAndTheScreenCloses) {
  const std::string file = Write(CommandFileBytes(
      {"EXECUTE BLOCK AS\r\nDECLARE I INTEGER = 0;\r\nBEGIN\r\n  WHILE (I < 3) DO\r\n  BEGIN\r\n"
       "    I = I + 1;\r\n    INSERT INTO QT_LOG (N, NOTE) VALUES (:I, 'at 10:30');\r\n  END\r\nEND",
       "UPDATE QT_LOG SET N = N * 10"},
      false));
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Command has been executed", ui::mrOk);
  Run(file);
  // The loop inserts 1, 2 and 3, and the second statement multiplies them by ten: 10 + 20 + 30 =
  // 60. The sum also shows that the statements ran in file order.
  EXPECT_EQ(Scalar("SELECT SUM(N) FROM QT_LOG"), 60);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM QT_LOG WHERE NOTE = 'at 10:30'"), 3);
  EXPECT_FALSE(form->Visible());
}

TEST_F(CommandFileTest, AnEmptyOrUnreadableFileRunsNothingAndReportsSuccess) {
  // One file is valid but has no records, the other does not exist; both reach the runner as an
  // empty list, so the loop has nothing to execute.
  for (const std::string& file : {Write(CommandFileBytes({}, true)), folder + "/missing.qcm"}) {
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Command has been executed", ui::mrOk);
    Run(file);
    EXPECT_FALSE(Company().InTransaction());
  }
  // An empty path does nothing at all.
  Run("");
  // btnRunClick returns before it loads anything, so Close is not reached and no dialog is
  // expected.
  EXPECT_TRUE(form->Visible());
}

// Files that never reach their end when read record by record: a fixed field of size 0 in a file without the
// version header (a record of no bytes), and a header whose version is not a number.
TEST_F(CommandFileTest, AFileOfRecordsWithoutBytesOrWithAVersionThatIsNoNumberRunsNothing) {
  // The lengths are given because the literals contain zero bytes, at which a plain C string would
  // end.
  const std::vector<std::string> files = {
      std::string("\x01\0\0\0\0\0\0\0\x01\0\0\0\0", 13),
      std::string("Ver\0\0\0\0\0\0\xf8\x7f\x01\0\0\0\0\0\0\0\x01\0\0\0\0", 24)};
  for (const std::string& bytes : files) {
    const std::string file = Write(bytes);
    // Getting a result at all is part of the test, since a reader without the guards could loop
    // for ever on such input.
    EXPECT_TRUE(admin::ReadCommandFile(file).empty());
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Command has been executed", ui::mrOk);
    Run(file);
    EXPECT_FALSE(Company().InTransaction());
  }
}

TEST_F(CommandFileTest, APendingTransactionIsRefusedBeforeAnythingRuns) {
  const std::string file = Write(CommandFileBytes({"INSERT INTO QT_LOG (N) VALUES (1)"}, true));
  // Opened by the test itself, so the runner finds the company database already in a transaction.
  Company().StartTransaction();
  form.reset(ui::Create<TfrmCmd>(nullptr));
  form->edtFile->SetText(file);
  // The exception comes from starting the transaction, after the file is loaded but before the
  // first statement, and leaves btnRunClick unhandled.
  EXPECT_THROW(form->btnRunClick(), base::Exception);
  // The pending transaction still belongs to the test, which ends it before counting the rows.
  Company().Rollback();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM QT_LOG"), 0);
}

}  // namespace
}  // namespace admin_tests
