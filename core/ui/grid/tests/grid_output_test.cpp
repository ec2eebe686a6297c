/*
 * Drives the grid output window through its actions and checks what comes out: exported xlsx,
 * HTML, XML and CSV files, printed PDFs, window state and error messages. Small readers turn each
 * export format back into a table of strings, so one comparison serves them all. PDFs are read
 * through pdftotext and workbooks through unzip, and checks that need a missing tool are skipped.
 * Tests that write exports use a fixture with a temporary folder, and the printing tests name
 * their own spool folder through an environment variable.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "core/data/modules/vyx_error.h"
#include "core/ui/grid/dx_grid_util.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/grid/grid_settings_dlg.h"
#include "core/ui/grid/tests/grid_output_fixture.h"
#include "platform/base/strings.h"

using namespace coreui;
using gridout_test::GridOutputTest;

namespace {

using TTable = std::vector<std::vector<std::string>>;

std::string ReadOutputFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gathers the command's standard output and ignores its exit status, so a failed start and a
// command that prints nothing both give an empty string.
std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

bool HaveTool(const std::string& tool) { return !RunCommand("command -v " + tool + " 2>/dev/null").empty(); }

// The ampersand entity comes last, so that &amp;lt; ends as &lt; and is not decoded twice. Each
// search resumes after the text just put in, so a replacement is not read again for the same
// entity.
std::string Unescape(std::string s) {
  for (auto [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}}) {
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + std::string(to).size()))
      s.replace(p, std::string(from).size(), to);
  }
  return s;
}

// Returns the first capture group of every match, so a pattern must have one. The callers write
// [\s\S] where a match may cross lines, because a dot does not match a line break in this regex
// grammar.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> out;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1].str());
  return out;
}

TTable ReadHtml(const std::string& path) {
  TTable table;
  for (const std::string& row : Matches(ReadOutputFile(path), "<tr>([\\s\\S]*?)</tr>")) {
    std::vector<std::string> cells;
    for (const std::string& cell : Matches(row, "<t[hd][^>]*>([\\s\\S]*?)</t[hd]>")) cells.push_back(Unescape(cell));
    table.push_back(cells);
  }
  return table;
}

TTable ReadXml(const std::string& path) {
  const std::string text = ReadOutputFile(path);
  // Starts with one row for the captions, which the XML keeps apart from its rows; the result then
  // has the shape the other readers give.
  TTable table(1);
  for (const std::string& caption : Matches(text, "<Column [^>]*Caption=\"([^\"]*)\"")) table[0].push_back(Unescape(caption));
  for (const std::string& row : Matches(text, "<Row>([\\s\\S]*?)</Row>")) {
    std::vector<std::string> cells;
    for (const std::string& cell : Matches(row, "<Cell>([\\s\\S]*?)</Cell>")) cells.push_back(Unescape(cell));
    table.push_back(cells);
  }
  return table;
}

// Walks the text once with a flag for being inside quotes, where commas and line breaks belong to
// the field. A row is stored when its line feed is read, so the last line needs one too.
TTable ReadCsv(const std::string& path) {
  TTable table;
  const std::string text = ReadOutputFile(path);
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // A doubled quote inside a quoted field stands for one quote: "Name ""1""" is read as Name
      // "1".
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
    } else if (c == '\n') {
      row.push_back(field);
      field.clear();
      table.push_back(row);
      row.clear();
    } else if (c != '\r') {
      field += c;
    }
  }
  return table;
}

// The first sheet of a workbook, cells placed by their references; shared and in-line strings resolved.
TTable ReadXlsx(const std::string& path) {
  std::vector<std::string> strings;
  for (const std::string& si : Matches(RunCommand("unzip -p '" + path + "' xl/sharedStrings.xml"), "<si>([\\s\\S]*?)</si>")) {
    std::string text;
    for (const std::string& t : Matches(si, "<t[^>]*>([\\s\\S]*?)</t>")) text += t;
    strings.push_back(Unescape(text));
  }
  TTable table;
  const std::string sheet = RunCommand("unzip -p '" + path + "' xl/worksheets/sheet1.xml");
  // The groups are column letters, row number, remaining attributes and content; a self-closing
  // cell has no content and leaves an empty value.
  const std::regex cellRe("<c r=\"([A-Z]+)([0-9]+)\"([^>]*?)(?:/>|>([\\s\\S]*?)</c>)");
  for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), cellRe); it != std::sregex_iterator(); ++it) {
    size_t column = 0;
    // Reads the letters as a number in base 26 with A as 1, so D gives 4 and AB gives 1 * 26 + 2 =
    // 28.
    for (char ch : (*it)[1].str()) column = column * 26 + static_cast<size_t>(ch - 'A' + 1);
    const size_t row = std::stoul((*it)[2].str());
    std::string value;
    const std::vector<std::string> v = Matches((*it)[4].str(), "<v>([\\s\\S]*?)</v>");
    if ((*it)[3].str().find("t=\"inlineStr\"") != std::string::npos) {
      for (const std::string& t : Matches((*it)[4].str(), "<t[^>]*>([\\s\\S]*?)</t>")) value += Unescape(t);
    } else if (!v.empty()) {
      // With type s the value is an index into the shared strings; otherwise the text is taken as
      // written, such as a number.
      value = (*it)[3].str().find("t=\"s\"") != std::string::npos ? strings.at(std::stoul(v[0])) : v[0];
    }
    // Rows and columns count from 1 in the file. The table grows as needed, so skipped cells are
    // empty strings and a row ends at its last cell.
    if (table.size() < row) table.resize(row);
    if (table[row - 1].size() < column) table[row - 1].resize(column);
    table[row - 1][column - 1] = value;
  }
  return table;
}

// Equal texts, or the same number however each side wrote it ("1,250.00 kr" and 1250).
bool SameCell(const std::string& a, const std::string& b) {
  if (a == b) return true;
  // Keeps digits, points and minus signs, so thousands commas and the currency text fall away.
  // Text with a quote, <, & or capital N is refused, which makes the generated names match only
  // when equal in full.
  auto number = [](std::string s, double& v) {
    std::string digits;
    for (char c : s)
      if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-') digits += c;
    if (digits.empty() || s.find_first_of("\"<&N") != std::string::npos) return false;
    v = std::stod(digits);
    return true;
  };
  double x = 0, y = 0;
  return number(a, x) && number(b, y) && std::abs(x - y) < 1e-9;
}

void ExpectSameTable(const TTable& expected, const TTable& actual, const std::string& what) {
  // A failed ASSERT returns from this function alone: it stops the loops from indexing past a
  // shorter table, while the calling test goes on to its next format.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t r = 0; r < expected.size(); ++r) {
    ASSERT_EQ(actual[r].size(), expected[r].size()) << what << " row " << r;
    for (size_t c = 0; c < expected[r].size(); ++c)
      EXPECT_TRUE(SameCell(expected[r][c], actual[r][c]))
          << what << " row " << r << " column " << c << ": " << expected[r][c] << " / " << actual[r][c];
  }
}

class GridOutputFiles : public GridOutputTest {
 protected:
  void SetUp() override {
    GridOutputTest::SetUp();
    folder_ = testing_support::MakeTempFolder("brul-gout");
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    GridOutputTest::TearDown();
  }
  std::string folder_;
};

TEST_F(GridOutputFiles, EveryExportHoldsTheSameRowsAndCaptions) {
  for (const char* ext : {"xlsx", "htm", "xml", "csv"}) dialogs_.ExpectSaveFile(folder_ + "/out." + ext);
  std::vector<std::string> proposed;
  Output(grid_, "Customer List", [&](TFrmGridOutput& form) {
    for (ui::TAction* a : {form.actExcel, form.actHtml, form.actXML, form.actCSV}) {
      a->Execute();
      proposed.push_back(dialogs_.LastFileRequest().FileName);
    }
  });
  EXPECT_EQ(proposed, (std::vector<std::string>{"Customer List.xlsx", "Customer List.htm", "Customer List.xml",
                                                 "Customer List.csv"}));
  TTable expected = {{"Code", "Customer Name", "Amount", "Qty"}};
  // Mirrors the SQL of RowsSql: row 10 is C00010, Name "10", <&> 3, 12.500000 and 10. The hidden
  // Group column is left out of the exports.
  for (int k = 1; k <= 25; ++k) {
    char code[16];
    std::snprintf(code, sizeof code, "C%05d", k);
    expected.push_back({code, "Name \"" + std::to_string(k) + "\", <&> " + std::to_string(k % 7),
                        std::to_string(k * 1.25), std::to_string(k)});
  }
  TTable withFooter = expected;
  // The sum of 1 to 25 is 25 * 26 / 2 = 325. HTML and xlsx carry the footer; CSV and XML hold the
  // data rows alone.
  withFooter.push_back({"", "", "", "325"});
  ExpectSameTable(expected, ReadCsv(folder_ + "/out.csv"), "csv");
  ExpectSameTable(expected, ReadXml(folder_ + "/out.xml"), "xml");
  ExpectSameTable(withFooter, ReadHtml(folder_ + "/out.htm"), "html");
  // The skip leaves the test at this point, after the other three formats have been compared.
  if (!HaveTool("unzip")) GTEST_SKIP() << "unzip is not installed";
  // A workbook is a zip archive, and those begin with the letters PK.
  ASSERT_EQ(ReadOutputFile(folder_ + "/out.xlsx").substr(0, 2), "PK");
  TTable sheet = ReadXlsx(folder_ + "/out.xlsx");
  // Rows read from the sheet end at their last stored cell, so they are brought to four cells
  // before the comparison.
  for (auto& row : sheet) row.resize(4);
  ExpectSameTable(withFooter, sheet, "xlsx");
  // The screen's own grid is untouched by the output window.
  EXPECT_FALSE(grid_->Columns(4)->Visible());
  EXPECT_EQ(grid_->ColumnCount(), 5);
}

TEST_F(GridOutputFiles, ABlankTitleStopsEveryExportWithTheErrorBox) {
  // A title of blanks counts as no title, so each of the four actions reports the error and writes
  // nothing.
  dialogs_.Expect(ui::TMsgDlgType::mtError, "The export file name cannot be blank.", ui::mrOk).Times(4);
  Output(grid_, "   ", [&](TFrmGridOutput& form) {
    for (ui::TAction* a : {form.actExcel, form.actHtml, form.actXML, form.actCSV}) a->Execute();
  });
  EXPECT_EQ(dialogs_.Texts().size(), 4u);
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

TEST_F(GridOutputFiles, TheExportFileNameWinsAndSlashesBecomeUnderscores) {
  struct Case {
    std::string title, fileName, proposed;
  };
  // The file name, when given, is used instead of the title and is trimmed, so " Year:End " gives
  // Year_End.csv; a colon is replaced like a slash. With both empty the export stops with an
  // error.
  for (const Case& c : {Case{"Sales/Returns", "", "Sales_Returns.csv"}, Case{"Sales", " Year:End ", "Year_End.csv"},
                        Case{"", "", ""}}) {
    if (c.proposed.empty())
      dialogs_.Expect(ui::TMsgDlgType::mtError, "cannot be blank", ui::mrOk);
    else
      dialogs_.ExpectSaveFile("", false);
    OnWindow = [](TFrmGridOutput& form) { form.actCSV->Execute(); };
    TFrmGridOutput::ExecuteWithFileName(grid_, c.title, nullptr, c.fileName);
    if (!c.proposed.empty()) {
      EXPECT_EQ(dialogs_.LastFileRequest().FileName, c.proposed) << c.title;
    }
  }
}

TEST_F(GridOutputTest, TheExcludedListWinsOverVisibilityAndItsColumnsAreNotOffered) {
  base::TStringList excluded;
  // The entry is in lower case, yet it must match the field NAME.
  excluded.Add("name");
  Output(
      grid_, "List",
      [&](TFrmGridOutput& form) {
        EXPECT_TRUE(form.grdOutput->FindColumn("colGrp")->Visible());  // hidden on the screen, not listed
        EXPECT_FALSE(form.grdOutput->FindColumn("colName")->Visible());
        ASSERT_EQ(form.HiddenColumns().Count(), 1);
        EXPECT_EQ(form.HiddenColumns()[0], "NAME");
        EXPECT_EQ(form.Caption(), "Output Grid (List)");
        form.actGridSettings->Execute();
        for (int i = 0; i < form.GridSettingsForm()->OfferedCount(); ++i)
          EXPECT_NE(form.GridSettingsForm()->Offered(i).Column->FieldName(), "NAME");
      },
      &excluded);
  // Without a list the screen's visibility holds.
  Output(grid_, "List", [&](TFrmGridOutput& form) {
    EXPECT_FALSE(form.grdOutput->FindColumn("colGrp")->Visible());
    EXPECT_TRUE(form.grdOutput->FindColumn("colName")->Visible());
    EXPECT_TRUE(form.grdOutput->ShowGroupPanel);  // keyed grid
    form.UpdateActions();
    EXPECT_TRUE(form.actExpandGroups->Enabled());
    EXPECT_FALSE(form.actLookup->Visible());
  });
}

// Each tool button stands after the one before it and shows its action's picture: stacked at one place, or
// without a picture, the bar showed nothing a person could make out.
TEST_F(GridOutputTest, TheToolBarsButtonsStandSideBySideEachWithItsActionsPicture) {
  Output(grid_, "List", [&](TFrmGridOutput& form) {
    for (ui::TToolBar* bar : {form.tbLeft, form.tbRight}) {
      // Holds the right edge of the button before, so the next one may touch it but not overlap
      // it.
      int right = 0;
      ASSERT_GT(bar->ButtonCount(), 0);
      for (int i = 0; i < bar->ButtonCount(); ++i) {
        ui::TToolButton* b = bar->Buttons(i);
        EXPECT_GE(b->Left(), right) << i;
        EXPECT_GT(b->Width(), 0) << i;
        right = b->Left() + b->Width();
        // A separator still moves the edge above, but it is not asked for an action or a picture.
        if (b->Style == ui::TToolButtonStyle::tbsSeparator) continue;
        ASSERT_NE(b->Action(), nullptr) << i;
        EXPECT_GE(b->ImageIndex, 0) << b->Action()->Name();
        EXPECT_LT(b->ImageIndex, form.imgActions->Count()) << b->Action()->Name();
      }
    }
  });
}

// A column that shows a picture, or a text of its own, in place of its value shows it in the output too, and the
// page and the HTML file carry what it shows, not the number behind the picture (the CSV file holds the values).
TEST_F(GridOutputFiles, AColumnThatDrawsItsCellsShowsAndWritesWhatItDraws) {
  ui::TImageList pictures;
  pictures.Add(ui::TPicture::ThemeIcon("emblem-default"));
  ui::TGridColumn* group = grid_->FindColumn("colGrp");
  group->SetVisible(true);
  group->Images = &pictures;
  // GRP is K mod 3, so rows 3, 6, 9 and so on draw None and the others Some, each with picture 0.
  group->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    info.ImageIndex = 0;
    info.Text = info.Value.AsInteger() == 0 ? "None" : "Some";
  };
  dialogs_.ExpectSaveFile(folder_ + "/drawn.htm");
  Output(grid_, "List", [&](TFrmGridOutput& form) {
    ui::TGridColumn* out = form.grdOutput->FindColumn("colGrp");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->Images, &pictures);
    const ui::TCellDrawInfo first = form.grdOutput->DrawCell(0, out);  // row 1: 1 mod 3
    EXPECT_EQ(first.ImageIndex, 0);
    EXPECT_EQ(first.Text, "Some");
    form.actHtml->Execute();
  });
  const TTable written = ReadHtml(folder_ + "/drawn.htm");
  ASSERT_GE(written.size(), 4u);
  EXPECT_EQ(written[0].back(), "Group");
  EXPECT_EQ(written[1].back(), "Some");  // 1 mod 3
  EXPECT_EQ(written[3].back(), "None");  // 3 mod 3
}

TEST_F(GridOutputTest, AGridWithoutANameOrAFormCannotBeOutput) {
  // MakeGrid sets a name, so it is cleared again; the second grid has a name but no form above it.
  ui::TDBGrid* unnamed = MakeGrid("grdTemp");
  unnamed->SetName("");
  ui::TOwned<ui::TDBGrid> loose(ui::Create<ui::TDBGrid>(nullptr));
  loose->SetName("grdLoose");
  struct Case {
    ui::TDBGrid* grid;
    std::string message;
  };
  for (const Case& c : {Case{unnamed, "The Output Grid requires a name."},
                        Case{loose.get(), "The Output Grid requires a parent form name."}}) {
    try {
      TFrmGridOutput::ExecuteGrid(c.grid);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const core::EVyxError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Sorry - An error occured in TFrmGridOutput.setSourceDxGrid.\r" + c.message);
    }
  }
  // Both errors must come before a window is shown.
  EXPECT_TRUE(modal_.Shown().empty());
}

TEST_F(GridOutputTest, TheBandCaptionIsTheTitleWhenNoneIsGiven) {
  grid_->AddBand("Open Orders");
  Output(grid_, "", [&](TFrmGridOutput& form) { EXPECT_EQ(form.ReportTitle(), "Open Orders"); });
}

TEST_F(GridOutputTest, AnOutputGroupedByTheUserShowsTheGroupSumsOfTheSourcesFooterSums) {
  // The screen's grid sums Qty in its footer only; its summary item has a format of its own.
  TDxGridUtil::GetDefaultSummaryItems(*grid_).push_back({"colQty", ui::TSummaryKind::skSum, "0.0"});
  const auto groupTexts = [](ui::TDBGrid& out) {
    std::vector<std::string> texts;
    for (int r = 0; r < out.RowCount(); ++r) {
      const ui::TGridRow row = out.Row(r);
      if (row.Kind == ui::TGridRowKind::rkGroup) texts.push_back(out.GroupRowText(r));
      if (row.Kind == ui::TGridRowKind::rkGroupFooter)
        texts.push_back("footer " + out.GroupFooterText(r, out.FindColumn("colQty")));
    }
    return texts;
  };
  // K mod 3 splits 1 to 25 into 3, 6 ... 24 (8 rows, sum 108), 1, 4 ... 25 (9 rows, sum 117) and
  // 2, 5 ... 23 (8 rows, sum 100); together they make the 325 of the footer.
  const std::vector<std::string> expected = {"Group : 0 (8) 108.0", "footer 108.0", "Group : 1 (9) 117.0",
                                             "footer 117.0", "Group : 2 (8) 100.0", "footer 100.0"};
  Output(grid_, "List", [&](TFrmGridOutput& form) {
    ui::TDBGrid& out = *form.grdOutput;
    EXPECT_TRUE(out.ShowFooter);
    EXPECT_TRUE(out.ShowGroupFooters);
    out.FindColumn("colGrp")->SetGroupIndex(0);
    out.FullExpand();
    EXPECT_EQ(groupTexts(out), expected);
    // The grand total keeps the footer's plain form, while the group sums take the 0.0 of the
    // summary item.
    EXPECT_EQ(out.FooterText(out.FindColumn("colQty")), "325");
    // Reset takes the grouping away and keeps the summaries.
    form.actResetFormat->Execute();
    EXPECT_TRUE(out.GroupedColumns().empty());
    const ui::TGridSummaryItem* item = TDxGridUtil::FindSummaryItem(out, "colQty");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Kind, ui::TSummaryKind::skSum);
    EXPECT_EQ(item->Format, "0.0");
    out.FindColumn("colGrp")->SetGroupIndex(0);
    out.FullExpand();
    EXPECT_EQ(groupTexts(out), expected);
  });
  // The screen's own grid gains no group sums.
  EXPECT_EQ(grid_->FindColumn("colQty")->GroupFooterKind, ui::TSummaryKind::skNone);
  EXPECT_FALSE(grid_->ShowGroupFooters);
}

class GridOutputPrint : public GridOutputTest {
 protected:
  int RowCount() const override { return 10000; }
};

TEST_F(GridOutputPrint, TenThousandRowsPrintAsAPdfWithCaptionsCellsAndFooterSums) {
  if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const std::string spool = testing_support::MakeTempFolder("brul-gout-spool");
  // Set before the print action runs, and removed again afterwards so that later tests do not
  // inherit it.
  setenv("BRUL_SPOOL_DIR", spool.c_str(), 1);
  std::string pdf;
  Output(grid_, "Customer List", [&](TFrmGridOutput& form) {
    form.actPrint->Execute();
    pdf = form.printLinkGrid->LastSpoolFile();
  });
  unsetenv("BRUL_SPOOL_DIR");
  ASSERT_FALSE(pdf.empty());
  ASSERT_EQ(ReadOutputFile(pdf).substr(0, 5), "%PDF-");
  const std::string first = RunCommand("pdftotext -layout -f 1 -l 1 '" + pdf + "' - 2>/dev/null");
  const std::string all = RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  for (const char* text : {"Customer List", "Code", "Customer Name", "Amount", "Qty", "C00001", "1.25 kr"})
    EXPECT_NE(first.find(text), std::string::npos) << text;
  // The title above the captions on the first page; the next page begins with the captions alone.
  EXPECT_LT(first.find("Customer List"), first.find("Customer Name"));
  const std::string second = RunCommand("pdftotext -layout -f 2 -l 2 '" + pdf + "' - 2>/dev/null");
  EXPECT_EQ(second.find("Customer List"), std::string::npos);
  EXPECT_NE(second.find("Customer Name"), std::string::npos);
  // C0 starts every code up to C09999, so the captions must stand above the first row of the page.
  EXPECT_LT(second.find("Customer Name"), second.find("C0"));
  EXPECT_EQ(all.find("$"), std::string::npos);  // money prints in the column's own format
  EXPECT_NE(all.find("C10000"), std::string::npos);
  // Row 10000 has the amount 10000 * 1.25 = 12500.
  EXPECT_NE(all.find("12,500.00 kr"), std::string::npos);
  EXPECT_NE(all.find(grid_->FooterText(grid_->Columns(3))), std::string::npos);
  // The sum of 1 to 10000 is 10000 * 10001 / 2.
  EXPECT_EQ(grid_->FooterText(grid_->Columns(3)), "50005000");
  // pdftotext ends each page with a form feed, so counting them counts pages.
  EXPECT_GT(std::count(all.begin(), all.end(), '\f'), 100);  // many pages
  std::filesystem::remove_all(spool);
}

class GridOutputCopies : public GridOutputTest {
 protected:
  // Enough rows for more than one page, which telling the two orders apart requires.
  int RowCount() const override { return 120; }
};

// The page set-up's copies, collation and bin reach the print: two collated copies repeat the whole set, two
// uncollated ones each page.
TEST_F(GridOutputCopies, TwoCopiesPrintCollatedOrPageByPageAsTheSetUpSays) {
  if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const std::string spool = testing_support::MakeTempFolder("brul-gout-copies");
  setenv("BRUL_SPOOL_DIR", spool.c_str(), 1);
  for (bool collated : {true, false}) {
    SCOPED_TRACE(collated ? "collated" : "page by page");
    std::string pdf;
    Output(grid_, "Copies", [&](TFrmGridOutput& form) {
      form.printLinkGrid->Copies = 2;
      form.printLinkGrid->Collation = collated;
      form.printLinkGrid->BinName = "Manual";
      form.actPrint->Execute();
      // An ASSERT in the lambda leaves just the lambda; pdf then stays empty and the check after
      // Output stops the test.
      ASSERT_NE(form.printLinkGrid->LastReport(), nullptr);
      EXPECT_EQ(form.printLinkGrid->LastReport()->PrintSetup.BinName, "Manual");
      EXPECT_EQ(form.printLinkGrid->LastReport()->PrintSetup.Copies, 2);
      pdf = form.printLinkGrid->LastSpoolFile();
    });
    ASSERT_FALSE(pdf.empty());
    std::vector<bool> firstRow;  // which printed pages start the grid
    const std::string all = RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    size_t from = 0;
    // Cuts the text at each form feed and notes whether that page holds C00001, which only the
    // first page of a set does.
    for (size_t end = all.find('\f'); end != std::string::npos; from = end + 1, end = all.find('\f', from))
      firstRow.push_back(all.substr(from, end - from).find("C00001") != std::string::npos);
    ASSERT_GE(firstRow.size(), 4u);
    ASSERT_EQ(firstRow.size() % 2, 0u);
    // With two pages to a set, collated copies print 1, 2, 1, 2 and uncollated ones 1, 1, 2, 2. So
    // page index 1 starts the grid only when uncollated, and index set (2 here) only when
    // collated.
    const size_t set = firstRow.size() / 2;
    EXPECT_TRUE(firstRow[0]);
    EXPECT_EQ(firstRow[1], !collated);
    EXPECT_EQ(firstRow[set], collated);
  }
  unsetenv("BRUL_SPOOL_DIR");
  std::filesystem::remove_all(spool);
}

}  // namespace

namespace {

TEST_F(GridOutputTest, ADatasetWithoutAGridIsOutputWithItsOwnColumnsUnderItsName) {
  // With no name set yet on the query, the call must throw before a window opens; the count at the
  // end confirms that one window was shown in all.
  try {
    TFrmDSetGridOutput::Execute(&query_, "", "Rows", "FrmCustList", nullptr, nullptr);
    ADD_FAILURE() << "an unnamed dataset was output";
  } catch (const core::EVyxError& e) {
    EXPECT_NE(std::string(e.what()).find("The Output Data Set requires a name."), std::string::npos);
  }
  query_.Name = "qryRows";
  // The fixture's handler is registered for TFrmGridOutput, so this window type gets its own,
  // which also has to end the modal window.
  modal_.On<TFrmDSetGridOutput>([](TFrmDSetGridOutput& form) {
    EXPECT_EQ(form.GetFormatsKeyPath(), "\\GRID_OUTPUTER\\FRMCUSTLIST\\SOURCE_DATA\\QRYROWS");
    EXPECT_EQ(form.grdOutput->ColumnCount(), 5);  // the dataset's default columns
    EXPECT_FALSE(form.grdOutput->ShowGroupPanel);  // no key field
    form.UpdateActions();
    EXPECT_FALSE(form.actCollapseGroups->Enabled());
    EXPECT_EQ(form.Caption(), "Rows");
    form.SetModalResult(ui::mrCancel);
  });
  TFrmDSetGridOutput::Execute(&query_, "", "Rows", "FrmCustList", nullptr, nullptr);
  EXPECT_EQ(modal_.Shown().size(), 1u);
}

}  // namespace
