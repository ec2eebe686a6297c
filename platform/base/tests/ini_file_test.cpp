/*
 * Drives TIniFile and TMemIniFile from the outside: text goes in through a file on disk or
 * SetText, comes back through the typed readers, and the tests compare either the values or the
 * exact bytes written. The file tests share a fixture that gives each one its own folder. They
 * lean on object lifetime, because a changed TIniFile writes its file when it is destroyed, so
 * many tests put the writing object in an inner block and look at the file only after that block
 * closes. The text tests pass an empty file name and stay in memory.
 */
#include "platform/base/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace base;
using V = std::vector<std::string>;

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep two runs, or two tests run side by side, from
    // sharing a folder.
    dir_ = std::filesystem::temp_directory_path() / ("ini_file_test_" + std::to_string(getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a folder left by an aborted run could still hold a
    // settings.ini that MissingFileStartsEmptyAndIsCreatedOnUpdate must not find.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = dir_ + "/settings.ini";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the next line of a test opens the file.
  void WriteFile(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string ReadFile() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::string dir_, path_;
};

TEST_F(IniFileTest, ReadsSectionsAndKeysWithoutRegardToCase) {
  WriteFile("; top comment\n[Database]\nPath = /data/company.fdb \nUser=SYSDBA\n\n[Window]\nLeft=10\n");
  TIniFile ini(path_);
  // The file has spaces around the equals sign and after the value. Both sides are trimmed, or the
  // key would be "Path " and this lookup would miss.
  EXPECT_EQ(ini.ReadString("database", "PATH", ""), "/data/company.fdb");
  EXPECT_EQ(ini.ReadString("DATABASE", "user", ""), "SYSDBA");
  EXPECT_EQ(ini.ReadString("Database", "Missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("Nowhere", "User", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadInteger("window", "left", 0), 10);
  EXPECT_TRUE(ini.SectionExists("WINDOW"));
  EXPECT_FALSE(ini.SectionExists("Other"));
  EXPECT_TRUE(ini.ValueExists("Window", "LEFT"));
  EXPECT_FALSE(ini.ValueExists("Window", "Top"));
  // Reading, even of missing keys, must not mark the object as changed, or its destructor would
  // rewrite a file nobody edited.
  EXPECT_FALSE(ini.Modified());
}

TEST(IniTextTest, TextReadsAnyLineEndAndGivesBackTheSameSections) {
  // The lone "\r" is the hard case: a reader that splits only at "\n" would see the whole text as
  // one line.
  for (const char* end : {"\r", "\n", "\r\n"}) {
    const std::string e = end;
    TIniFile ini("");
    ini.SetText("[\\grid]" + e + "ShowFooter=1" + e + "[\\grid\\Columns\\colQty]" + e + "Width=80" + e);
    EXPECT_TRUE(ini.ReadBool("\\grid", "ShowFooter", false));
    EXPECT_EQ(ini.ReadInteger("\\grid\\Columns\\colQty", "Width", 0), 80);
    // The second object reads what the first one prints, so the printed form must be stable:
    // printing it again gives the same text.
    TIniFile copy("");
    copy.SetText(ini.Text());
    EXPECT_EQ(copy.Text(), ini.Text());
    EXPECT_EQ(copy.ReadInteger("\\grid\\Columns\\colQty", "Width", 0), 80);
  }
}

// Each header was looked up among the sections before it (40,000 sections took 1.9 s); a section written
// again, in another letter case too, still reads as one.
TEST(IniTextTest, ManySectionsReadInLinearTimeAndRepeatsJoinTheirFirst) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "[S" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
  // The section S7 was read long before this line. The repeat must add "late" to it rather than
  // open a new section, so the count stays at 200000 and S7 answers for both keys.
  text += "[s7]\nlate=1\n";
  TMemIniFile ini("");
  ini.SetText(text);
  TStringList sections;
  ini.ReadSections(sections);
  EXPECT_EQ(sections.Count(), 200000);
  EXPECT_EQ(ini.ReadString("S199999", "k", ""), "199999");
  EXPECT_EQ(ini.ReadString("S7", "late", ""), "1");
  EXPECT_EQ(ini.ReadString("S7", "k", ""), "7");
}

// A key and value that together look like a section's header stay an entry when written and read again.
TEST(IniTextTest, AnEntryThatLooksLikeAHeaderReadsBackAsAnEntry) {
  TMemIniFile ini("");
  // The closing quote keeps this line from ending in a bracket, so it is the key "[a" with the
  // quoted value "b]". Printed without quotes it would be [a=b], which reads as the header of a
  // section named "a=b".
  ini.SetText("[S]\n[a=\"b]\"\n");
  EXPECT_EQ(ini.ReadString("S", "[a", ""), "b]");
  ini.WriteString("S", "[c", "d]");
  TMemIniFile again("");
  again.SetText(ini.Text());
  TStringList sections;
  again.ReadSections(sections);
  EXPECT_EQ(sections.Count(), 1);
  EXPECT_EQ(again.ReadString("S", "[a", ""), "b]");
  EXPECT_EQ(again.ReadString("S", "[c", ""), "d]");
  EXPECT_EQ(again.Text(), ini.Text());
}

TEST_F(IniFileTest, MissingFileStartsEmptyAndIsCreatedOnUpdate) {
  {
    TIniFile ini(path_);
    EXPECT_FALSE(ini.SectionExists("A"));
    ini.UpdateFile();  // nothing changed: nothing written
    EXPECT_FALSE(std::filesystem::exists(path_));
    ini.WriteString("A", "k", "v");
    EXPECT_FALSE(std::filesystem::exists(path_));  // kept in memory until flushed
  }
  EXPECT_EQ(ReadFile(), "[A]\nk=v\n");  // flushed on destruction
}

TEST_F(IniFileTest, TypedValuesRoundTrip) {
  // The milliseconds are zero because the text written below stops at whole seconds; with others
  // the comparison at the end could not hold.
  TDateTime when = EncodeDateTime(2024, 3, 5, 14, 30, 15, 0);
  {
    TIniFile ini(path_);
    ini.WriteInteger("S", "Int", -42);
    // This is 1099511627776, past the 32-bit range, so ReadInt64 returns it while ReadInteger must
    // give its default, not a truncated number.
    ini.WriteInt64("S", "Big", int64_t{1} << 40);
    ini.WriteBool("S", "On", true);
    ini.WriteBool("S", "Off", false);
    ini.WriteFloat("S", "Rate", 1234.5678);
    // The same moment is written twice: WriteDate drops the 14:30:15 and WriteDateTime keeps it.
    ini.WriteDate("S", "Day", when);
    ini.WriteDateTime("S", "When", when);
    ini.UpdateFile();
  }
  EXPECT_EQ(ReadFile(),
            "[S]\nInt=-42\nBig=1099511627776\nOn=1\nOff=0\nRate=1234.5678\nDay=2024-03-05\nWhen=2024-03-05 14:30:15\n");
  TIniFile ini(path_);
  EXPECT_EQ(ini.ReadInteger("s", "int", 0), -42);
  EXPECT_EQ(ini.ReadInt64("s", "big", 0), int64_t{1} << 40);
  EXPECT_EQ(ini.ReadInteger("s", "big", 7), 7);  // too big for 32 bits
  EXPECT_TRUE(ini.ReadBool("s", "on", false));
  EXPECT_FALSE(ini.ReadBool("s", "off", true));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("s", "rate", 0), 1234.5678);
  EXPECT_EQ(ini.ReadDate("s", "day", ZeroDate), EncodeDate(2024, 3, 5));
  // ReadDate accepts text that also holds a time and returns the day alone.
  EXPECT_EQ(ini.ReadDate("s", "when", ZeroDate), EncodeDate(2024, 3, 5));
  EXPECT_TRUE(SameDateTimeMs(ini.ReadDateTime("s", "when", ZeroDate), when));
}

TEST_F(IniFileTest, TypedReadsFallBackToTheDefault) {
  WriteFile("[S]\nText=abc\nHex=0x1F\nUpperHex=0XfF\nBadHex=0xZZ\nNum= 12 \nTwo=2\nEmpty=\nComma=1,5\n");
  TIniFile ini(path_);
  EXPECT_EQ(ini.ReadInteger("S", "Text", 5), 5);
  // The hex prefix and digits work in either case: 0x1F is 1*16+15 = 31 and 0XfF is 15*16+15 =
  // 255. TryStrToInt itself refuses "0x10", so do not expect the same forms from both.
  EXPECT_EQ(ini.ReadInteger("S", "Hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("S", "UpperHex", 0), 255);
  EXPECT_EQ(ini.ReadInteger("S", "BadHex", -1), -1);
  EXPECT_EQ(ini.ReadInteger("S", "Num", 0), 12);
  EXPECT_EQ(ini.ReadInteger("S", "Empty", 9), 9);
  // Numbers other than 0 count as true. Text that is no number gives the default, which is why
  // "Text" is tried with both defaults.
  EXPECT_TRUE(ini.ReadBool("S", "Two", false));
  EXPECT_TRUE(ini.ReadBool("S", "Text", true));
  EXPECT_FALSE(ini.ReadBool("S", "Text", false));
  // A comma is no decimal point, and the reader does not settle for the leading 1 either: the
  // whole value must parse or the default stands.
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "Comma", 0.5), 0.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "Missing", 2.5), 2.5);
  EXPECT_EQ(ini.ReadDate("S", "Text", TDateTime(7)), TDateTime(7));
  EXPECT_EQ(ini.ReadString("S", "Empty", "dflt"), "");  // present and empty is not absent
}

TEST_F(IniFileTest, ValuesKeepTheirEdgesThroughAWrite) {
  // Each odd value holds something a plain reader could strip or misread. Written bare, "  padded
  // " would come back trimmed, and "\"quoted\"" would lose the quotes that belong to it.
  const V values = {"  padded  ", "\"quoted\"", "'single'", "a=b", "plain", "", "semi;colon", "tab\t"};
  {
    TIniFile ini(path_);
    for (size_t i = 0; i < values.size(); ++i) ini.WriteString("V", "k" + std::to_string(i), values[i]);
  }
  TIniFile ini(path_);
  // The default "?" is none of the values, so a lost key cannot pass for the empty string stored
  // under k5.
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(ini.ReadString("V", "k" + std::to_string(i), "?"), values[i]);
}

TEST_F(IniFileTest, HandWrittenQuotesAreTakenOff) {
  // Quotes come off only when they stand at both ends of the value. Half has just an opening one
  // and Inner has them in the middle, so both stay as written.
  WriteFile("[S]\nName=\"  Bolt M8  \"\nHalf=\"open\nInner=a \"b\" c\n");
  TIniFile ini(path_);
  EXPECT_EQ(ini.ReadString("S", "Name", ""), "  Bolt M8  ");
  EXPECT_EQ(ini.ReadString("S", "Half", ""), "\"open");
  EXPECT_EQ(ini.ReadString("S", "Inner", ""), "a \"b\" c");
}

TEST_F(IniFileTest, RewriteKeepsCommentsOrderAndNewKeysInTheirSection) {
  WriteFile("; written by hand\r\n[First]\r\n; the key below matters\r\nA=1\r\nB=2\r\n\r\n[Second]\r\nC=3\r\n");
  {
    TIniFile ini(path_);
    ini.WriteString("first", "a", "10");  // the existing key keeps its own spelling
    ini.WriteString("First", "New", "x");
    ini.WriteString("Third", "D", "4");
  }
  // A rewrite ends lines with "\n" even where the file had "\r\n". New goes in after B but before
  // the blank line, which therefore still parts First from Second, and the added Third section
  // gets a blank line of its own.
  EXPECT_EQ(ReadFile(),
            "; written by hand\n[First]\n; the key below matters\nA=10\nB=2\nNew=x\n\n[Second]\nC=3\n\n[Third]\nD=4\n");
}

TEST_F(IniFileTest, SectionListings) {
  WriteFile("[One]\nx=1\n; note\ny=2\n[Two]\n[one]\nz=3\n");
  TIniFile ini(path_);
  // The old item shows that a listing replaces what the list held instead of adding to it.
  TStringList list{"stale"};
  ini.ReadSections(list);
  EXPECT_EQ(list.ToVector(), (V{"One", "Two"}));  // a section written twice reads as one
  ini.ReadSection("ONE", list);
  EXPECT_EQ(list.ToVector(), (V{"x", "y", "z"}));
  ini.ReadSectionValues("one", list);
  EXPECT_EQ(list.ToVector(), (V{"x=1", "y=2", "z=3"}));
  EXPECT_EQ(list.Values("Y"), "2");
  ini.ReadSection("Two", list);
  EXPECT_EQ(list.Count(), 0);
  // An empty section and a missing one both list no keys, so only SectionExists tells them apart.
  EXPECT_TRUE(ini.SectionExists("Two"));
  ini.ReadSection("Missing", list);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey) {
  WriteFile("[A]\nk1=1\nk2=2\n\n[B]\nk=3\n");
  {
    TIniFile ini(path_);
    ini.DeleteKey("a", "K1");
    // Deleting or erasing what is not there does nothing and raises nothing.
    ini.DeleteKey("a", "absent");
    ini.DeleteKey("absent", "k");
    ini.EraseSection("b");
    ini.EraseSection("absent");
    EXPECT_FALSE(ini.ValueExists("A", "k1"));
    EXPECT_FALSE(ini.SectionExists("B"));
  }
  // The blank line after k2 belongs to section A, so it outlives the erased B.
  EXPECT_EQ(ReadFile(), "[A]\nk2=2\n\n");
}

TEST_F(IniFileTest, WritesOnlyWhenSomethingChanged) {
  WriteFile("[A]\nk = v\n");
  // The text alone would not reveal a rewrite with equal bytes; the time stamp does.
  auto before = std::filesystem::last_write_time(path_);
  {
    TIniFile ini(path_);
    ini.WriteString("A", "K", "v");  // the same value
    EXPECT_FALSE(ini.Modified());
  }
  EXPECT_EQ(ReadFile(), "[A]\nk = v\n");  // untouched, spacing and all
  EXPECT_EQ(std::filesystem::last_write_time(path_), before);
}

TEST_F(IniFileTest, UpdateReplacesTheFileAtomicallyAndKeepsItsMode) {
  WriteFile("[A]\nk=1\n");
  ::chmod(path_.c_str(), 0600);
  // The mode is set before the update. A new file put in place of the old one would carry its own
  // mode, so UpdateFile has to bring 0600 across or a private file could become readable to
  // others.
  TIniFile ini(path_);
  ini.WriteInteger("A", "k", 2);
  ini.UpdateFile();
  EXPECT_FALSE(ini.Modified());
  EXPECT_EQ(ReadFile(), "[A]\nk=2\n");
  struct stat st;
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // No temporary file is left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);
}

TEST_F(IniFileTest, UpdateIntoAMissingFolderRaises) {
  TIniFile ini(dir_ + "/no/such/folder/x.ini");
  ini.WriteString("A", "k", "v");
  EXPECT_THROW(ini.UpdateFile(), EFCreateError);
  // A failed update must keep the change pending. The destructor then meets the same missing
  // folder, and it has to keep the error to itself, since an exception leaving a destructor ends
  // the program by default.
  EXPECT_TRUE(ini.Modified());
}

TEST_F(IniFileTest, AFolderInPlaceOfTheFileRaises) {
  std::filesystem::create_directories(path_);
  // The path exists but holds no text. Treating it like a missing file would put the failure off
  // until the first save.
  EXPECT_THROW(TIniFile ini(path_), EFOpenError);
}

TEST_F(IniFileTest, UnreadableFileRaises) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  WriteFile("[A]\n");
  ::chmod(path_.c_str(), 0);
  // TearDown can still remove this file, because deleting needs write access to the folder and not
  // to the file.
  EXPECT_THROW(TIniFile ini(path_), EFOpenError);
}

TEST_F(IniFileTest, MemIniFileIsTheSameClass) {
  TMemIniFile ini("");
  ini.WriteString("A", "k", "v");
  EXPECT_EQ(ini.ReadString("a", "K", ""), "v");
  ini.UpdateFile();  // no file name: memory only
}

}  // namespace
