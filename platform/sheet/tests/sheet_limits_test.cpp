// Files whose few bytes ask for far more than they hold: each is refused with what was too large, or read
// correctly, without the memory or the time a copy per cell would take; and .xls files whose compound-file
// structures or records point outside the file are refused before anything is read from there.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/sheet/book.h"
#include "testing/bounded_run.h"
#include "testing/db_fixture.h"

namespace sheet {
namespace {

std::string PythonProgram() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

int RunPython(const std::string& script, const std::string& args, std::string& output) {
  FILE* pipe = popen((PythonProgram() + " -c '" + script + "' " + args + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
  return pclose(pipe);
}

// Zips the parts of a folder into an .xlsx (no quotes in the script: it goes inside '...').
const char* kZipFolder = R"(
import sys, os, zipfile
src, dst = sys.argv[1:3]
with zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as z:
    for root, _, files in os.walk(src):
        for f in sorted(files):
            p = os.path.join(root, f)
            z.write(p, os.path.relpath(p, src))
)";

const char* kMain = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

class SheetLimits : public testing::Test {
 protected:
  void SetUp() override { folder_ = testing_support::MakeTempFolder("brul-sheet-limits"); }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // An .xlsx of one sheet "Data" with the sheet part's body (inside <worksheet>) and, when given, the shared
  // strings' items (inside <sst>).
  std::string Xlsx(const std::string& name, const std::string& sheetBody, const std::string& strings = {}) {
    const std::string parts = folder_ + "/" + name + ".parts";
    auto put = [&](const std::string& part, const std::string& text) {
      std::filesystem::create_directories(std::filesystem::path(parts + "/" + part).parent_path());
      std::ofstream(parts + "/" + part, std::ios::binary) << text;
    };
    put("xl/workbook.xml", std::string("<workbook ") + kMain +
                               " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                               "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    put("xl/_rels/workbook.xml.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/></Relationships>");
    put("xl/worksheets/sheet1.xml", std::string("<worksheet ") + kMain + ">" + sheetBody + "</worksheet>");
    if (!strings.empty()) put("xl/sharedStrings.xml", std::string("<sst ") + kMain + ">" + strings + "</sst>");
    const std::string file = folder_ + "/" + name + ".xlsx";
    std::string output;
    EXPECT_EQ(RunPython(kZipFolder, "'" + parts + "' '" + file + "'", output), 0) << output;
    return file;
  }

  // The message of the load's failure, or "loaded"; the book keeps its cell either way.
  std::string LoadError(const std::string& file, TBook& book) {
    book.Sheet(0).SetCellText(0, 0, "kept");
    try {
      book.LoadFromFile(file);
    } catch (const ESheetError& e) {
      EXPECT_EQ(book.Sheet(0).CellText(0, 0), "kept");
      return e.what();
    }
    return "loaded";
  }

  std::string folder_;
};

std::string Rows(int count, const std::function<std::string(int row)>& cells) {
  std::string out = "<sheetData>";
  for (int r = 1; r <= count; ++r) out += "<row r=\"" + std::to_string(r) + "\">" + cells(r) + "</row>";
  return out + "</sheetData>";
}

TEST_F(SheetLimits, CopiesOfSharedStringsAndFormulasAreCountedBeforeTheyAreMade) {
  // 13 KB: one shared string of 1 MiB that 2,000 cells show (a copy each would take 2 GB).
  const std::string longText(1 << 20, 'x');
  const std::string strings = Xlsx("strings", Rows(2000, [](int r) {
                                     return "<c r=\"A" + std::to_string(r) + "\" t=\"s\"><v>0</v></c>";
                                   }),
                                   "<si><t>" + longText + "</t></si>");
  // 17 KB: one formula of 8,000 characters shared by 3,000 cells (a tree each would take 2 GB).
  std::string formula = "A1";
  while (formula.size() < 8000) formula += "+A1";
  const std::string formulas = Xlsx("formulas", Rows(3000, [&](int r) {
                                      return "<c r=\"B" + std::to_string(r) + "\"><f t=\"shared\" si=\"0\"" +
                                             (r == 1 ? " ref=\"B1:B3000\">" + formula + "</f>" : "/>") + "</c>";
                                    }));
  for (const std::string& file : {strings, formulas}) {
    TBook book;
    EXPECT_EQ(LoadError(file, book), "Invalid data in file " + file +
                                         ": sheet \"Data\": the book would take more than 512 MB of memory");
  }
  // The same string in a few cells, and the formula in a few, are read.
  TBook book;
  book.LoadFromFile(Xlsx("few", Rows(20, [](int r) {
                           return "<c r=\"A" + std::to_string(r) + "\" t=\"s\"><v>0</v></c><c r=\"B" +
                                  std::to_string(r) + "\"><f>A1&amp;\"!\"</f></c>";
                         }),
                         "<si><t>" + longText + "</t></si>"));
  EXPECT_EQ(book.Sheet(0).CellText(0, 19), longText);
  // Joined, it would be longer than a cell holds.
  EXPECT_EQ(book.Sheet(0).Value(1, 19), TValue::Err(TErrorCode::Value));
}

TEST_F(SheetLimits, ColumnRangesCostTheirColumnsOnceWhateverTheirNumber) {
  // 5,000 elements over all 16,384 columns (each writing its whole range took 9.5 s); the last width given
  // holds, and a column hidden by any element is hidden.
  std::string cols = "<cols>";
  for (int i = 0; i < 5000; ++i)
    cols += "<col min=\"1\" max=\"16384\" width=\"" + std::to_string(10 + i % 7) + "\" customWidth=\"1\"" +
            (i == 17 ? " hidden=\"1\"" : "") + "/>";
  cols += "<col min=\"3\" max=\"4\" width=\"30\" customWidth=\"1\"/></cols>";
  TBook book;
  book.LoadFromFile(Xlsx("cols", cols + "<sheetData/>"));
  const TSheet& s = book.Sheet(0);
  const double last = 10 + 4999 % 7 - 5.0 / 7.0;
  for (int c : {0, 1, 4, 9000, 16383}) {
    EXPECT_NEAR(s.ColumnWidth(c), last, 1e-9) << c;
    EXPECT_TRUE(s.ColumnHidden(c)) << c;
  }
  EXPECT_NEAR(s.ColumnWidth(2), 30 - 5.0 / 7.0, 1e-9);
  EXPECT_NEAR(s.ColumnWidth(3), 30 - 5.0 / 7.0, 1e-9);
  EXPECT_EQ(s.Data().ColumnWidths.size(), 16384u);
}

TEST_F(SheetLimits, ABookOfAHundredThousandRowsAsTheProgramSavesOneIsReadBack) {
  // A clerk's long list: 100,000 rows of ten columns with a formula column takes more than 128 MB once read.
  const std::string file = folder_ + "/long.xlsx";
  {
    TBook book;
    TSheet& s = book.Sheet(0);
    book.BeginUpdate();
    for (int r = 0; r < 100000; ++r) {
      s.SetCellText(0, r, "ITEM-" + std::to_string(r));
      s.SetCellText(1, r, "Description of line " + std::to_string(r));
      for (int c = 2; c < 9; ++c) s.SetValue(c, r, TValue::Num(r * 0.25 + c));
      s.SetCellText(9, r, "=C" + std::to_string(r + 1) + "*D" + std::to_string(r + 1));
    }
    book.EndUpdate();
    book.SaveToFile(file);
  }
  TBook book;
  ASSERT_EQ(LoadError(file, book), "loaded");
  EXPECT_EQ(book.Sheet(0).CellText(0, 99999), "ITEM-99999");
  EXPECT_EQ(book.Sheet(0).Value(9, 99999), TValue::Num((99999 * 0.25 + 2) * (99999 * 0.25 + 3)));
}

TEST_F(SheetLimits, PartsOfMillionsOfTinyElementsAreRefusedBeforeTheirTreesAreMade) {
  // Some 60 KB zipped each: a sheet part of 10 million empty elements, whose tree would take more than 600 MB,
  // beside the rows and as the cells of one row; two million empty rows, read a piece at a time, are too many.
  const auto repeated = [](const std::string& element, size_t bytes) {
    std::string out;
    out.reserve(bytes + element.size());
    while (out.size() < bytes) out += element;
    return out;
  };
  const struct {
    std::string body, why;
  } cases[] = {
      {repeated("<x/>", 40 << 20), "the book would take more than 512 MB of memory"},
      {"<sheetData><row r=\"1\">" + repeated("<c/>", 40 << 20) + "</row></sheetData>",
       "the book would take more than 512 MB of memory"},
      {"<sheetData>" + repeated("<row/>", 12 << 20) + "</sheetData>", "row off the sheet"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string file = Xlsx("tiny" + std::to_string(++n), c.body);
    EXPECT_EQ(testing_support::RunBounded(
                  [&] {
                    TBook book;
                    EXPECT_EQ(LoadError(file, book), "Invalid data in file " + file + ": sheet \"Data\": " + c.why);
                  },
                  20, 256),
              "finished")
        << c.why;
  }
}

TEST_F(SheetLimits, CellsFarOutAreRefusedBeforeTheirRowsAreMade) {
  // 37 KB: a cell in the last column of 4,084 rows; every row keeps a place for 16,384 cells.
  const std::string far = Xlsx("far", Rows(4084, [](int r) { return "<c r=\"XFD" + std::to_string(r) + "\"><v>1</v></c>"; }));
  TBook book;
  EXPECT_EQ(LoadError(far, book),
            "Invalid data in file " + far + ": sheet \"Data\": the book would take more than 512 MB of memory");
  // Far out on a few rows is read.
  book.LoadFromFile(Xlsx("few far", Rows(50, [](int r) { return "<c r=\"XFD" + std::to_string(r) + "\"><v>2</v></c>"; })));
  EXPECT_EQ(book.Sheet(0).Value(kMaxColumns - 1, 49), TValue::Num(2));
}

// ---- .xls

const char* kXlwtScript = R"(
import sys, datetime, xlwt
wb = xlwt.Workbook()
ws = wb.add_sheet("Stock")
ws.write(0, 0, "Item")
ws.write(0, 1, 12.5)
ws.write(1, 0, True)
ws.write(1, 1, datetime.date(2024, 3, 5), xlwt.easyxf(num_format_str="YYYY-MM-DD"))
ws.write(2, 1, datetime.datetime(2024, 3, 5, 14, 30), xlwt.easyxf(num_format_str="DD/MM/YYYY HH:MM:SS"))
ws.write(3, 1, 0.75, xlwt.easyxf(num_format_str="h:mm"))
ws.write(4, 0, "caf\u00e9 \u20ac")
wb.add_sheet("Second").write(0, 0, -7)
wb.save(sys.argv[1])
)";

uint32_t Le32(const std::string& s, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}
void SetLe32(std::string& s, size_t at, uint32_t v) { std::memcpy(s.data() + at, &v, 4); }
void SetLe16(std::string& s, size_t at, uint16_t v) { std::memcpy(s.data() + at, &v, 2); }

class XlsFiles : public SheetLimits {
 protected:
  void SetUp() override {
    SheetLimits::SetUp();
    good_ = folder_ + "/good.xls";
    std::string output;
    ASSERT_EQ(RunPython(kXlwtScript, "'" + good_ + "'", output), 0) << output;
    std::ifstream in(good_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    bytes_ = ss.str();
    ASSERT_GT(bytes_.size(), 4096u);
  }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string file = folder_ + "/" + name + ".xls";
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  // Where the directory entry of the workbook stream is, and where the stream's first sector is.
  size_t WorkbookEntry() const {
    const std::string name("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
    return bytes_.find(name);
  }
  size_t WorkbookStart() const { return (Le32(bytes_, WorkbookEntry() + 0x74) + 1) * 512; }

  std::string good_, bytes_;
};

TEST_F(XlsFiles, ValuesDatesAndTextsOfAnExcel97FileAreRead) {
  TBook book;
  book.LoadFromFile(good_);
  ASSERT_EQ(book.SheetCount(), 2);
  const TSheet& s = book.Sheet(0);
  EXPECT_EQ(s.Name(), "Stock");
  EXPECT_EQ(s.Value(0, 0), TValue::Str("Item"));
  EXPECT_EQ(s.Value(1, 0), TValue::Num(12.5));
  EXPECT_EQ(s.Value(0, 1), TValue::Bool(true));
  EXPECT_EQ(s.Value(1, 1), TValue::Str("2024-03-05"));
  EXPECT_EQ(s.Value(1, 2), TValue::Str("2024-03-05 14:30:00"));
  EXPECT_EQ(s.Value(1, 3), TValue::Str("18:00:00"));
  EXPECT_EQ(s.Value(0, 4), TValue::Str("caf\xC3\xA9 \xE2\x82\xAC"));
  EXPECT_EQ(book.Sheet(1).Name(), "Second");
  EXPECT_EQ(book.Sheet(1).Value(0, 0), TValue::Num(-7));
}

TEST_F(XlsFiles, StructuresPointingOutsideTheFileAreRefusedBeforeTheyAreRead) {
  struct TCase {
    const char* Name;
    std::function<void(std::string&)> Damage;
    const char* Reason;
  };
  const size_t entry = WorkbookEntry(), stream = WorkbookStart();
  ASSERT_NE(entry, std::string::npos);
  const uint32_t fatSector = Le32(bytes_, 0x4C), directory = Le32(bytes_, 0x30);
  const TCase cases[] = {
      {"cut to 1 KB", [](std::string& b) { b.resize(1024); }, "the compound file's sector table points outside the file"},
      {"byte order", [](std::string& b) { SetLe16(b, 0x1C, 0xFFFF); }, "the compound file's byte order mark is wrong"},
      {"sector size", [](std::string& b) { SetLe16(b, 0x1E, 16); }, "the compound file's sector size is wrong"},
      {"sector table count", [](std::string& b) { SetLe32(b, 0x2C, 0x00FFFFFF); },
       "the compound file's sector table is larger than the file"},
      {"sector table place", [](std::string& b) { SetLe32(b, 0x4C, 0x7FFFFFF0); },
       "the compound file's sector table points outside the file"},
      {"directory place", [](std::string& b) { SetLe32(b, 0x30, 0x7FFFFFF0); },
       "a chain of the compound file points outside the file"},
      {"directory in a loop", [&](std::string& b) { SetLe32(b, (fatSector + 1) * 512 + 4 * directory, directory); },
       "a chain of the compound file runs in a loop"},
      {"stream longer than its sectors", [&](std::string& b) { SetLe32(b, entry + 0x78, 50u << 20); },
       "a stream of the compound file is shorter than its size"},
      {"stream past the size limit", [&](std::string& b) { SetLe32(b, entry + 0x78, 0xFFFFFFF0u); },
       "a stream of the compound file is too large"},
      {"no workbook", [&](std::string& b) { b[entry] = 'X'; }, "the compound file holds no workbook"},
      {"first record past the stream", [&](std::string& b) { SetLe16(b, stream + 2, 0x2000); },
       "a record runs past the end of the workbook"},
      {"no BIFF8", [&](std::string& b) { SetLe16(b, stream + 4, 0x0500); }, "not an Excel 97 or later workbook"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string bytes = bytes_;
    c.Damage(bytes);
    const std::string file = Write(c.Name, bytes);
    TBook book;
    EXPECT_EQ(LoadError(file, book), "Invalid data in file " + file + ": " + c.Reason);
  }
}

TEST_F(XlsFiles, RecordsAreReadWithinTheirBounds) {
  // The workbook's records, each damaged in turn.
  const size_t stream = WorkbookStart();
  struct TRecord {
    uint16_t Type, Size;
    size_t At;
  };
  std::vector<TRecord> records;
  for (size_t p = stream; p + 4 <= bytes_.size();) {
    const uint16_t type = static_cast<uint16_t>(static_cast<unsigned char>(bytes_[p]) | static_cast<unsigned char>(bytes_[p + 1]) << 8);
    const uint16_t size = static_cast<uint16_t>(static_cast<unsigned char>(bytes_[p + 2]) | static_cast<unsigned char>(bytes_[p + 3]) << 8);
    records.push_back({type, size, p + 4});
    if (type == 0x000A && records.size() > 1 && std::count_if(records.begin(), records.end(), [](const TRecord& r) { return r.Type == 0x000A; }) == 3)
      break;
    p += 4 + size;
  }
  auto find = [&](uint16_t type) {
    auto it = std::find_if(records.begin(), records.end(), [&](const TRecord& r) { return r.Type == type; });
    EXPECT_NE(it, records.end()) << type;
    return *it;
  };
  struct TCase {
    const char* Name;
    uint16_t Type;
    std::function<void(std::string&, const TRecord&)> Damage;
    const char* Reason;
  };
  const TCase cases[] = {
      {"a shared string longer than its record", 0x00FC, [](std::string& b, const TRecord& r) { SetLe16(b, r.At + 8, 0xFFFF); },
       "a text of the workbook is cut short"},
      {"a sheet's records outside the workbook", 0x0085, [](std::string& b, const TRecord& r) { SetLe32(b, r.At, 0x7FFFFFF0); },
       "sheet \"Stock\": the sheet's records lie outside the workbook"},
      {"a sheet name longer than its record", 0x0085, [](std::string& b, const TRecord& r) { b[r.At + 6] = '\xFF'; },
       "a text of the workbook is cut short"},
      {"a shared string index out of range", 0x00FD, [](std::string& b, const TRecord& r) { SetLe32(b, r.At + 6, 999); },
       "sheet \"Stock\": a shared string index out of range"},
            // Six bytes of the fourteen, the other eight taken by a record of no meaning.
      {"a number record cut short", 0x0203, [](std::string& b, const TRecord& r) {
         SetLe16(b, r.At - 2, 6);
         SetLe16(b, r.At + 6, 0x7777);
         SetLe16(b, r.At + 8, 4);
       },
       "sheet \"Stock\": a record of the workbook is cut short"},
      {"a password", 0x0022, [](std::string& b, const TRecord& r) { SetLe16(b, r.At - 4, 0x002F); },
       "the workbook is protected by a password"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string bytes = bytes_;
    c.Damage(bytes, find(c.Type));
    const std::string file = Write(c.Name, bytes);
    TBook book;
    EXPECT_EQ(LoadError(file, book), "Invalid data in file " + file + ": " + c.Reason);
  }
}

}  // namespace
}  // namespace sheet
