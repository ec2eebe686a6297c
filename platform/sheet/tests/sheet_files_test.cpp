// Spreadsheet files: a book saved as .xlsx is read by another program (Python's openpyxl) and by the book
// again; an .xls written by Python's xlwt loads its values; damaged and hostile files give the load error and
// leave the book as it was.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sheet/book.h"
#include "testing/db_fixture.h"

namespace sheet {
namespace {

// Status stays -1 when the pipe could not be opened; otherwise it is what pclose returned.
struct TRun {
  int Status = -1;
  std::string Output;
};

// Runs a shell command and gathers its output. Error messages are sent the same way, so a failing
// script's traceback reaches the assertion message.
TRun RunCommand(const std::string& command) {
  TRun run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) run.Output.append(buf.data(), n);
  // pclose waits for the command to end and returns its wait status, not the bare exit code; 0
  // still means success, which is what the tests compare with.
  run.Status = pclose(pipe);
  return run;
}

// The Debian interpreter, where python3-openpyxl and python3-xlwt install (a python3 earlier on the path may
// lack them).
std::string Python3() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// The folder lives for one test: TearDown runs even when an ASSERT_ has ended the test early, so
// the tests need no cleaning up of their own.
class SheetFiles : public testing::Test {
 protected:
  void SetUp() override { folder_ = testing_support::MakeTempFolder("brul-sheet"); }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  std::string Write(const std::string& name, const std::string& text) const {
    // The stream is a temporary, closed at the end of this statement, so the file is written out
    // before its path is handed on.
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  TRun Python(const std::string& script, const std::string& args) const {
    // args go into the shell command as they stand, so callers put the quotes around paths.
    return RunCommand(Python3() + " '" + Write("script.py", script) + "' " + args);
  }
  std::string folder_;
};

// Numbers, text, formulas, a merged range (unless left out), bold text, a grey fill and a double bottom border,
// a row height and a hidden row below the last cell, and a second sheet that the first one reads.
void FillSample(TBook& book, bool merge = true) {
  // Cells are given as column, row and ranges as left, top, right, bottom, all from 0: {0, 0, 1,
  // 0} is A1:B1.
  TSheet& s = book.Sheet(0);
  s.SetName("Stock");
  // The blanks and the & make this name need quotes in the formula below and escaping in the XML
  // of the file.
  TSheet& t = book.AddSheet("Prices & more");
  t.SetCellText(0, 0, "2.5");
  s.SetCellText(0, 0, "Item");
  s.SetCellText(1, 0, "Qty");
  s.ModifyStyles({0, 0, 1, 0}, [](TCellStyle& st) {
    st.FontStyle |= fsBold;
    st.Background = 14;
  });
  s.SetCellText(0, 1, "Bolt");
  s.SetCellText(1, 1, "12.5");
  s.SetCellText(0, 2, "Nut");
  s.SetCellText(1, 2, "3");
  s.SetCellText(0, 3, "Total");
  s.SetNumberFormat(1, 3, "0.00");
  // (12.5 + 3) * 2.5 = 38.75, the number the tests look for.
  s.SetCellText(1, 3, "=SUM(B2:B3)*'Prices & more'!A1");
  const TLineStyle dbl = TLineStyle::Double;
  s.SetBorders({0, 3, 1, 3}, nullptr, nullptr, nullptr, &dbl, nullptr);
  s.SetCellText(2, 1, "TRUE");
  s.SetCellText(2, 2, "#N/A");
  s.SetCellText(3, 0, "Note spanning");
  if (merge) s.Merge({3, 0, 4, 1});
  s.ModifyStyles({3, 0, 3, 0}, [](TCellStyle& st) {
    st.Align = THorzAlign::Centre;
    st.FontName = "Times New Roman";
    st.FontSize = 14;
    st.FontStyle = fsItalic | fsUnderline;
  });
  s.SetColumnWidth(0, 20);
  s.SetRowHeight(2, 30);
  // Row 6 and column G lie outside the filled cells, so their hidden marks have to be saved
  // without a cell to carry them.
  s.SetRowsHidden(5, 5, true);
  s.SetColumnsHidden(6, 6, true);
}

// The ASSERT_ lines leave only this function, not the test that called it. They guard what
// follows: with unequal sheet counts b.Sheet(i) could ask for a sheet that is not there, and the
// cell loop uses x's range for both books.
void ExpectSameBook(const TBook& a, const TBook& b) {
  ASSERT_EQ(a.SheetCount(), b.SheetCount());
  for (int i = 0; i < a.SheetCount(); ++i) {
    const TSheet& x = a.Sheet(i);
    const TSheet& y = b.Sheet(i);
    EXPECT_EQ(x.Name(), y.Name());
    ASSERT_EQ(x.UsedRange(), y.UsedRange()) << x.Name();
    const TRange u = x.UsedRange();
    for (int r = u.Top; r <= u.Bottom; ++r)
      for (int c = u.Left; c <= u.Right; ++c) {
        const std::string where = x.Name() + "!" + CellName(c, r);
        EXPECT_EQ(x.Kind(c, r), y.Kind(c, r)) << where;
        EXPECT_EQ(x.Value(c, r), y.Value(c, r)) << where;
        EXPECT_EQ(x.CellText(c, r), y.CellText(c, r)) << where;
        EXPECT_TRUE(x.Style(c, r) == y.Style(c, r)) << where;
      }
    EXPECT_EQ(x.Merges(), y.Merges());
    EXPECT_EQ(x.Data().HiddenRows, y.Data().HiddenRows);
    EXPECT_EQ(x.Data().HiddenColumns, y.Data().HiddenColumns);
    // The used range does not reach column G or row 6, so sizes are compared over the first eight
    // columns and rows instead.
    for (int c = 0; c < 8; ++c) EXPECT_NEAR(x.ColumnWidth(c), y.ColumnWidth(c), 0.01) << x.Name() << " column " << c;
    for (int r = 0; r < 8; ++r) EXPECT_NEAR(x.RowHeight(r), y.RowHeight(r), 0.01) << x.Name() << " row " << r;
  }
}

// Prints a line for each cell reference given after the file name, then the merges and hidden
// marks. load_workbook without data_only returns a formula's text and not its cached result, which
// is why B4 is expected as a str.
const char* kOpenpyxlScript = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print("sheets", wb.sheetnames)
ws = wb["Stock"]
for ref in sys.argv[2:]:
    c = ws[ref]
    print(ref, type(c.value).__name__, c.value, "bold" if c.font.b else "-", c.fill.fgColor.rgb if c.fill.fill_type == "solid" else "-",
          c.border.bottom.style or "-", c.number_format)
print("merged", [str(r) for r in ws.merged_cells.ranges])
print("hidden", ws.row_dimensions[6].hidden, ws.column_dimensions["G"].hidden)
)";

// A book without merged cells is written row by row; one with them is not. Both must read the same.
TEST_F(SheetFiles, AnXlsxFileIsReadByOpenpyxlAndLoadsBackIntoAnEqualBook) {
  for (bool merge : {true, false}) {
    SCOPED_TRACE(merge ? "with a merge" : "without a merge");
    TBook book;
    FillSample(book, merge);
    EXPECT_EQ(book.Sheet(0).DisplayText(1, 3), "38.75");
    const std::string file = Path("sample.xlsx");
    book.SaveToFile(file);

    TRun py = Python(kOpenpyxlScript, "'" + file + "' A1 B2 B3 B4 C2 D1 A4");
    ASSERT_EQ(py.Status, 0) << py.Output;
    // openpyxl tells whole numbers from others, hence int for B3 and float for B2. FFC0C0C0 is the
    // grey of palette entry 14 with the alpha byte in front. The double border shows under both A4
    // and B4, as it was set on that range.
    EXPECT_EQ(py.Output,
              "sheets ['Stock', 'Prices & more']\n"
              "A1 str Item bold FFC0C0C0 - General\n"
              "B2 float 12.5 - - - General\n"
              "B3 int 3 - - - General\n"
              "B4 str =SUM(B2:B3)*'Prices & more'!A1 - - double 0.00\n"
              "C2 bool True - - - General\n"
              "D1 str Note spanning - - - General\n"
              "A4 str Total - - double General\n" +
                  std::string(merge ? "merged ['D1:E2']\n" : "merged []\n") +
                  "hidden True True\n");

    TBook back;
    back.LoadFromFile(file);
    ExpectSameBook(book, back);
    EXPECT_EQ(back.Sheet(0).DisplayText(1, 3), "38.75");
    EXPECT_EQ(back.Sheet(0).Value(2, 2).Error, TErrorCode::NA);
  }
}

TEST_F(SheetFiles, ManualCalculationKeepsTheCachedValuesOfAFile) {
  TBook book;
  book.Sheet(0).SetCellText(0, 0, "4");
  book.Sheet(0).SetCellText(0, 1, "=A1*A1");
  book.SaveToFile(Path("cached.xlsx"));
  TBook back;
  // Set before loading, so the 16 (4 * 4) has to come from the result stored with the formula and
  // not from working it out again.
  back.SetAutoCalculate(false);
  back.LoadFromFile(Path("cached.xlsx"));
  EXPECT_EQ(back.Sheet(0).DisplayText(0, 1), "16");
  EXPECT_EQ(back.Sheet(0).CellText(0, 1), "=A1*A1");
}

TEST_F(SheetFiles, AnXlsFileLoadsItsValues) {
  // xlwt writes the Excel 97 format (BIFF8 in an OLE2 compound file).
  TRun py = Python(R"(
import sys, xlwt
wb = xlwt.Workbook()
ws = wb.add_sheet("Stock")
for r, row in enumerate([["Item", "Qty"], ["Bolt", 12.5], ["Nut", 3]]):
    for c, v in enumerate(row):
        ws.write(r, c, v)
wb.add_sheet("Second").write(2, 1, -7.25)
wb.save(sys.argv[1])
)",
                   "'" + Path("legacy.xls") + "'");
  // Checked first, so that a missing xlwt shows up with the script's own message and not merely as
  // a file that does not load.
  ASSERT_EQ(py.Status, 0) << py.Output;
  TBook book;
  book.LoadFromFile(Path("legacy.xls"));
  ASSERT_EQ(book.SheetCount(), 2);
  const TSheet& s = book.Sheet(0);
  EXPECT_EQ(s.Name(), "Stock");
  EXPECT_EQ(s.CellText(0, 0), "Item");
  EXPECT_EQ(s.CellText(1, 0), "Qty");
  EXPECT_EQ(s.Kind(1, 1), TCellKind::Number);
  EXPECT_EQ(s.DisplayText(1, 1), "12.5");
  EXPECT_EQ(s.DisplayText(1, 2), "3");
  EXPECT_EQ(s.CellText(0, 2), "Nut");
  EXPECT_EQ(book.Sheet(1).Name(), "Second");
  // xlwt's write takes the row first, the book the column: write(2, 1) there is Value(1, 2) here,
  // cell B3.
  EXPECT_EQ(book.Sheet(1).Value(1, 2), TValue::Num(-7.25));
}

// Parts of a good file replaced: each case is a damaged or hostile file.
const char* kMutateScript = R"(
import sys, zipfile
src, dst, part, kind = sys.argv[1:5]
with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        data = zin.read(item.filename)
        if item.filename == part:
            if kind == "bomb":
                with zout.open(part, "w", force_zip64=True) as f:
                    head = data[:data.index(b"<sheetData>") + len(b"<sheetData>")]
                    f.write(head)
                    chunk = b" " * (1 << 20)
                    for _ in range(300):
                        f.write(chunk)
                    f.write(data[len(head):])  # well-formed: only its size is wrong
                continue
            if kind.startswith("farout:"):  # a cell in the last column of many rows, made here: too long for a command
                rows = "".join('<row r="%d"><c r="XFD%d"><v>1</v></c></row>' % (r, r)
                               for r in range(10, 10 + int(kind[7:])))
                data = data.replace(b"</sheetData>", rows.encode() + b"</sheetData>", 1)
                zout.writestr(item, data)
                continue
            old, new = kind.split("=>")
            assert old.encode() in data, old
            data = data.replace(old.encode(), new.encode(), 1)
        zout.writestr(item, data)
)";

// Fills in theme colours: the theme part of the file gives the colour (the fill's numbers count light 1, dark 1,
// light 2, dark 2, then the accents) and a tint shades it; without a theme part such fills stay uncoloured.
const char* kThemeFillScript = R"(
import sys, zipfile, openpyxl
from openpyxl.styles import PatternFill
from openpyxl.styles.colors import Color
out, keep_theme = sys.argv[1], sys.argv[2] == "1"
wb = openpyxl.Workbook()
ws = wb.active
for ref, theme, tint in (("A1", 4, 0), ("B1", 0, -0.5), ("C1", 3, 0), ("D1", 2, 0), ("E1", 4, 0.5)):
    ws[ref] = ref
    ws[ref].fill = PatternFill(fill_type="solid", fgColor=Color(theme=theme, tint=tint))
wb.save(out + ".tmp")
with zipfile.ZipFile(out + ".tmp") as zin, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        data = zin.read(item.filename).decode()
        if item.filename == "xl/theme/theme1.xml":
            if not keep_theme:
                continue
            for old, new in (("4F81BD", "FF0000"), ("1F497D", "0000FF"), ("EEECE1", "FFFF00")):
                assert old in data, old
                data = data.replace(old, new)
        if item.filename == "xl/_rels/workbook.xml.rels" and not keep_theme:
            start = data.index('<Relationship Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme"')
            data = data[:start] + data[data.index("/>", start) + 2:]
        zout.writestr(item, data)
)";

TEST_F(SheetFiles, ThemeColouredFillsLoadWithTheThemesColourShadedByTheirTint) {
  const std::string script = Write("theme.py", kThemeFillScript);
  for (bool withTheme : {true, false}) {
    SCOPED_TRACE(withTheme ? "with its theme" : "without a theme part");
    const std::string file = Path(withTheme ? "themed.xlsx" : "unthemed.xlsx");
    TRun py = RunCommand(Python3() + " '" + script + "' '" + file + "' " + (withTheme ? "1" : "0"));
    // Without openpyxl the test is skipped; other failures of the script still count, through the
    // status below.
    if (py.Output.find("No module named 'openpyxl'") != std::string::npos) GTEST_SKIP() << "python3-openpyxl is missing";
    ASSERT_EQ(py.Status, 0) << py.Output;
    TBook book;
    book.LoadFromFile(file);
    const TSheet& s = book.Sheet(0);
    ASSERT_EQ(s.CellText(0, 0), "A1");
    if (!withTheme) {
      // A theme number alone gives no colour, so the five cells A1 to E1 report -1, no background.
      for (int c = 0; c < 5; ++c) EXPECT_EQ(s.Style(c, 0).Background, -1) << c;
      continue;
    }
    // The script repaints three theme colours, so the results cannot come from the usual default
    // theme: theme 4 is red, 3 blue and 2 yellow. B1 is white darkened by half, 255 * 0.5 = 127.5,
    // rounded to 128 = 0x80. E1 is red moved halfway to white, which keeps FF and takes 00 to 80.
    struct TCase {
      int Column;
      uint32_t Rgb;
    } cases[] = {{0, 0xFF0000}, {1, 0x808080}, {2, 0x0000FF}, {3, 0xFFFF00}, {4, 0xFF8080}};
    for (const TCase& c : cases) {
      ASSERT_GE(s.Style(c.Column, 0).Background, 0) << c.Column;
      // A background is a palette index, so the expected colour is the entry nearest to the exact
      // one. Comparing colours instead of indices lets two entries of the same colour count as
      // equal.
      EXPECT_EQ(PaletteColor(s.Style(c.Column, 0).Background), PaletteColor(NearestPaletteIndex(c.Rgb))) << c.Column;
    }
  }
}

TEST_F(SheetFiles, DamagedOrHostileFilesGiveTheLoadErrorAndLeaveTheBookAsItWas) {
  // The cases below look for exact pieces of this book's XML, such as r="A2" or D4:E5, so changing
  // these cells means changing the cases.
  TBook good;
  good.Sheet(0).SetCellText(0, 0, "1");
  good.Sheet(0).SetCellText(1, 0, "Text");
  good.Sheet(0).SetCellText(0, 1, "=A1+1");
  good.Sheet(0).Merge({3, 3, 4, 4});
  const std::string base = Path("base.xlsx");
  good.SaveToFile(base);

  // 201 pairs of parentheses, well past the 64 levels a formula may have.
  const std::string deep = "(" + std::string(200, '(') + "1" + std::string(200, ')') + ")";
  struct TCase {
    const char* Name;
    std::string Part, Kind;
    const char* Reason;  // after "Invalid data in file <name>: "
  };
  // Apart from bomb and farout, Kind is an old and a new piece joined by =>. The script asserts
  // that the old piece is there, so a case cannot pass because nothing was changed. Row 1048577
  // and column XFE are one past the last. The bomb unpacks to over 300 MB of blanks. farout puts
  // one cell in column XFD, the 16384th, on each of 4400 rows: few cells in the file, but spread
  // over about 72 million places.
  const TCase cases[] = {
      {"zip bomb", "xl/worksheets/sheet1.xml", "bomb", "sheet \"Sheet1\": part too large: xl/worksheets/sheet1.xml"},
      {"row beyond the sheet", "xl/worksheets/sheet1.xml", "r=\"A2\"=>r=\"A1048577\"",
       "sheet \"Sheet1\": bad cell reference A1048577"},
      {"column beyond the sheet", "xl/worksheets/sheet1.xml", "r=\"B1\"=>r=\"XFE1\"",
       "sheet \"Sheet1\": bad cell reference XFE1"},
      {"row number beyond the sheet", "xl/worksheets/sheet1.xml", "<row r=\"2\"=><row r=\"2000000\"",
       "sheet \"Sheet1\": bad row"},
      {"merge beyond the sheet", "xl/worksheets/sheet1.xml", "ref=\"D4:E5\"=>ref=\"D4:E1048577\"",
       "sheet \"Sheet1\": bad merged range D4:E1048577"},
      {"formula nested too deep", "xl/worksheets/sheet1.xml", "<f>A1+1</f>=><f>A1+" + deep + "</f>",
       "sheet \"Sheet1\": formula too long or nested too deep"},
      {"shared string out of range", "xl/worksheets/sheet1.xml", "<v>0</v></c>=><v>99</v></c>",
       "sheet \"Sheet1\": shared string index out of range"},
      {"style out of range", "xl/worksheets/sheet1.xml", "s=\"1\"=>s=\"4000\"", "sheet \"Sheet1\": style index out of range"},
      {"number that is none", "xl/worksheets/sheet1.xml", "<v>1</v>=><v>1x</v>", "sheet \"Sheet1\": bad number"},
      {"malformed XML", "xl/worksheets/sheet1.xml", "</sheetData>=><sheetData>",
       "sheet \"Sheet1\": malformed XML in xl/worksheets/sheet1.xml"},
      {"sheet without its part", "xl/_rels/workbook.xml.rels", "worksheets/sheet1.xml=>worksheets/gone.xml",
       "sheet \"Sheet1\": missing part xl/worksheets/gone.xml"},
      {"cells far out on many rows", "xl/worksheets/sheet1.xml", "farout:4400",
       "sheet \"Sheet1\": the book would take more than 512 MB of memory"},
  };
  const std::string mutate = Write("mutate.py", kMutateScript);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = Path(std::string(c.Name) + ".xlsx");
    // Single quotes carry the angle brackets and double quotes of Kind past the shell, so a case
    // must not contain a single quote itself. The file names hold blanks and need the quotes too.
    TRun py = RunCommand(Python3() + " '" + mutate + "' '" + base + "' '" + file + "' '" + c.Part + "' '" + c.Kind + "'");
    ASSERT_EQ(py.Status, 0) << py.Output;
    TBook book;
    // Content that a failed load must leave in place; the second sheet makes a lost sheet show as
    // well.
    book.Sheet(0).SetCellText(0, 0, "kept");
    book.AddSheet("Second");
    // Caught by hand and not with EXPECT_THROW, because the whole message is compared, file name
    // and reason included.
    try {
      book.LoadFromFile(file);
      ADD_FAILURE() << "loaded";
    } catch (const ESheetError& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid data in file " + file + ": " + c.Reason);
    }
    EXPECT_EQ(book.SheetCount(), 2);
    EXPECT_EQ(book.Sheet(0).CellText(0, 0), "kept");
  }
  // No archive, no file at all, and a text that begins with the signature of a zip entry but has
  // no archive behind it. Only the type of the error is checked for these.
  for (const std::string& file : {Write("plain.xlsx", "just text, no archive"), Path("missing.xlsx"),
                                  Write("truncated.xlsx", "PK\x03\x04 and nothing more")}) {
    TBook book;
    book.Sheet(0).SetCellText(0, 0, "kept");
    EXPECT_THROW(book.LoadFromFile(file), ESheetError) << file;
    EXPECT_EQ(book.Sheet(0).CellText(0, 0), "kept");
  }
  // Shows that the failures above come from the changes made and not from the base file.
  TBook back;
  back.LoadFromFile(base);
  EXPECT_EQ(back.Sheet(0).DisplayText(0, 1), "2") << "the untouched file loads";
}

}  // namespace
}  // namespace sheet
