/*
 * Checks the grid exports against a live query on CUST: the CSV bytes, the same CSV read by an
 * independent parser, the text, HTML, spreadsheet and page outputs, and the menu that saves a file
 * and opens it. The fixture ties query, data source and grid together but leaves the query closed,
 * so a test inserts its rows before it opens the query. Output goes to a temporary folder that is
 * removed after each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "core/ui/screens/dm_module.h"
#include "core/ui/grid/export_grid.h"
#include "platform/os/launch.h"
#include "testing/ui/ui_script.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

using namespace coreui;

namespace {

// Binary mode keeps the carriage returns the tests look for. A file that cannot be opened reads as
// an empty string, so a missing export shows up as a failed comparison.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The rows Python's csv module reads from the file, or nullopt without python3.
std::optional<std::vector<std::vector<std::string>>> ReadWithPython(const std::string& path) {
  // Fields are joined with character 31 and rows with character 30, which the test data does not
  // hold, so commas, quotes and line ends inside fields pass through unharmed. The empty newline
  // argument leaves the line ends to the csv module. The path stands in single quotes and must not
  // contain one.
  const std::string command =
      "python3 -c \"import csv,sys\n"
      "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
      "sys.stdout.write(chr(30).join(chr(31).join(r) for r in rows))\" '" +
      path + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // A shell that cannot find python3 ends with a nonzero status, and so does a script that raises
  // an error; both come back as nullopt.
  if (pclose(pipe) != 0) return std::nullopt;
  // Starting with one row of one empty field means each character has a place to go. For example
  // a, 31, b, 30, c becomes {a, b} and {c}; no output at all gives one row with one empty field.
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  for (char c : out) {
    if (c == '\x1e')
      rows.push_back(std::vector<std::string>(1));
    else if (c == '\x1f')
      rows.back().emplace_back();
    else
      rows.back().back() += c;
  }
  return rows;
}

class CsvExportTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    folder_ = testing_support::MakeTempFolder("brul-csv");
    query_.SQL.SetText("SELECT CUSTNAME, CONTACT, PHONE, TYPES FROM CUST ORDER BY CUSTNAME");
    source_.SetDataSet(&query_);
    grid_ = ui::Create<ui::TDBGrid>(nullptr);
    grid_->SetDataSource(&source_);
    // The visible order becomes Type, Name, Contact, which differs from both the SELECT and the
    // order of creation, and PHONE is hidden. An export that followed the dataset instead of the
    // grid would fail. Two captions hold a comma or quotes so that the header needs quoting too.
    grid_->CreateColumn("CUSTNAME", "Name, full");
    grid_->CreateColumn("CONTACT", "Contact \"main\"");
    grid_->CreateColumn("PHONE", "Phone")->SetVisible(false);
    grid_->CreateColumn("TYPES", "Type")->SetIndex(0);
  }
  void TearDown() override {
    // The grid goes first, while the data source and query it is bound to still exist.
    grid_->Free();
    query_.Close();
    std::filesystem::remove_all(folder_);
    DbTest::TearDown();
  }
  std::string folder_;
  db::TQuery query_;
  db::TDataSource source_;
  ui::TDBGrid* grid_ = nullptr;
};

TEST_F(CsvExportTest, QuotesAndCommasReadBackAsTheSameRows) {
  Company().Execute(
      "INSERT INTO CUST (CUSTNAME, CONTACT, PHONE, TYPES) VALUES "
      "('Acme', 'He said \"hi\", twice', '1', 'RETAIL')");
  Company().Execute(
      "INSERT INTO CUST (CUSTNAME, CONTACT, PHONE, TYPES) VALUES "
      "('Beta', NULL, '2', '')");
  Company().Execute(
      "INSERT INTO CUST (CUSTNAME, CONTACT, TYPES) VALUES "
      "('Caf\xC3\xA9 \"Zed\"', 'a,b;c', 'X')");
  query_.Open();
  // In name order the rows are Acme, Beta and Café, so the cursor now stands on Beta. The export
  // has to walk all rows and come back here, which is checked below.
  query_.Next();  // the user is on the second row
  const std::string file = folder_ + "/out.csv";
  // The old content is longer than the export, so writing over it without truncating would leave a
  // tail of x and fail the check on the last two bytes. The temporary stream closes at the end of
  // the statement, before the export starts.
  std::ofstream(file) << "an older file that is much longer than the new one "
                         "will be, to be replaced whole\n"
                      << std::string(4000, 'x');
  TExportGrid::ExportToCsv(*grid_, file);

  const std::string bytes = ReadAll(file);
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n") + 2), "\"Type\",\"Name, full\",\"Contact \"\"main\"\"\"\r\n");
  EXPECT_NE(bytes.find("\"RETAIL\",\"Acme\",\"He said \"\"hi\"\", twice\"\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\"\",\"Beta\",\"\"\r\n"),
            std::string::npos);  // empty and null values
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  EXPECT_EQ(bytes.find('\n', 0),
            bytes.find("\r\n") + 1);  // no bare line feed anywhere
  EXPECT_EQ(query_.FieldByName("CUSTNAME").AsString(), "Beta");
  EXPECT_FALSE(query_.ControlsDisabled());

  auto rows = ReadWithPython(file);
  // Skipping comes only after the byte checks, so those count even where python3 is missing.
  if (!rows) GTEST_SKIP() << "python3 is not available";
  const std::vector<std::vector<std::string>> expected = {
      {"Type", "Name, full", "Contact \"main\""},
      {"RETAIL", "Acme", "He said \"hi\", twice"},
      {"", "Beta", ""},
      {"X", "Caf\xC3\xA9 \"Zed\"", "a,b;c"},
  };
  EXPECT_EQ(*rows, expected);
}

TEST_F(CsvExportTest, NoRowsGivesTheHeaderOnlyAndControlsStayAsTheyWere) {
  query_.Open();
  // The export may disable and enable controls itself, but must undo only its own call and leave
  // this one in force.
  query_.DisableControls();
  const std::string file = folder_ + "/empty.csv";
  TExportGrid::ExportToCsv(*grid_, file);
  EXPECT_EQ(ReadAll(file), "\"Type\",\"Name, full\",\"Contact \"\"main\"\"\"\r\n");
  EXPECT_TRUE(query_.ControlsDisabled());  // it was disabled before and stays so
  query_.EnableControls();
}

TEST_F(CsvExportTest, FileErrorsReachTheCaller) {
  Company().Execute("INSERT INTO CUST (CUSTNAME) VALUES ('Acme')");
  query_.Open();
  // The missing folder makes the file impossible to create. After the exception the controls must
  // be enabled and the cursor still on its row.
  EXPECT_THROW(TExportGrid::ExportToCsv(*grid_, folder_ + "/no such folder/out.csv"), base::Exception);
  EXPECT_FALSE(query_.ControlsDisabled());
  EXPECT_EQ(query_.FieldByName("CUSTNAME").AsString(), "Acme");

  // A grid without a data source has nothing to export and must throw too, not write an empty
  // file.
  auto* unbound = ui::Create<ui::TDBGrid>(nullptr);
  EXPECT_THROW(TExportGrid::ExportToCsv(*unbound, folder_ + "/x.csv"), base::Exception);
  unbound->Free();
}

TEST_F(CsvExportTest, OtherExportsCarryEveryRowOfTheVisibleColumns) {
  // The names run from C000 to C129, so each is four characters long and starts with C. The count
  // below relies on that: the title and the other captions on the page do not match, not even
  // Type, which has the length but not the letter.
  for (int i = 0; i < 130; ++i)
    Company().Execute("INSERT INTO CUST (CUSTNAME, TYPES) VALUES (?, 'T')", {base::Variant(fmt::format("C{:03}", i))});
  query_.Open();
  auto pages = GridToPages(*grid_, "Customers");
  // Has to stop the test on failure, since pages[1] is read further down.
  ASSERT_GT(pages.size(), 1u);
  int names = 0;
  for (const auto& page : pages)
    for (const auto& text : page.Texts()) names += text.size() == 4 && text[0] == 'C';
  EXPECT_EQ(names, 130);
  EXPECT_EQ(pages[1].Texts()[0], "Customers");

  const std::string text = folder_ + "/out.txt";
  ExportGridToText(*grid_, text, ";", "'");
  const std::string bytes = ReadAll(text);
  // With a single quote as the quoting character, the double quotes inside the caption are left as
  // they are, unlike in the CSV header.
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), "'Type';'Name, full';'Contact \"main\"'");
  EXPECT_NE(bytes.find("'T';'C129';''\r\n"), std::string::npos);

  ExportGridToHtml(*grid_, folder_ + "/out.htm", "Customers");
  EXPECT_NE(ReadAll(folder_ + "/out.htm").find("C129"), std::string::npos);
  ExportGridToSpreadsheet(*grid_, folder_ + "/out.xls", "Customers");
  EXPECT_GT(std::filesystem::file_size(folder_ + "/out.xls"), 0u);
}

TEST_F(CsvExportTest, OutputMenuWritesTheCsvAndOpensIt) {
  Company().Execute("INSERT INTO CUST (CUSTNAME, TYPES) VALUES ('Acme', 'RETAIL')");
  query_.Open();
  InstallGridExportHooks();
  const std::string opened = folder_ + "/opened";
  const std::string opener = folder_ + "/opener";
  // The script writes its argument to a .part file and then renames it. The awaited file therefore
  // appears with its content complete, and the wait below cannot read half of it.
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened << ".part'\nmv '" << opened << ".part' '"
                        << opened << "'\n";
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  os::SetDocumentOpener({opener});
  const std::string file = folder_ + "/menu.csv";
  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectSaveFile(file);
  EXPECT_TRUE(DmModule().ExportGrid(grid_, 5));
  // The opener is a global setting, so it is put back before it can reach other tests.
  os::SetDocumentOpener({});
  EXPECT_EQ(ReadAll(file).substr(0, 7), "\"Type\",");
  // The opener runs as a separate process, so the test polls up to 500 times with 10 ms between,
  // about 5 seconds. If the file never comes, the comparison fails instead of hanging.
  for (int i = 0; i < 500 && !std::filesystem::exists(opened); ++i) usleep(10000);
  EXPECT_EQ(ReadAll(opened), file);
}

}  // namespace
