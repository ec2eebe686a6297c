// The location and item category imports: codes inserted or updated, flags and notes by the run's mapping.
#include <gtest/gtest.h>

#include "areas/admin/import/import_item_categories.h"
#include "areas/admin/import/import_item_locations.h"
#include "areas/admin/import/tests/admin_import_fixture.h"

namespace admin_tests {
namespace {

using admin::TfrmImportItemCategories;
using admin::TfrmImportItemLocations;

class CodeImportTest : public AdminImportTest {
 protected:
  // The identifier is compared exactly, so asking for "BIN1" also proves the key was stored in
  // upper case.
  std::string Location(const std::string& column, const std::string& id) {
    return Text("select " + column + " from LOCATIONS where LOCID = :P1", {id});
  }
};

TEST_F(CodeImportTest, ALocationIsKeptInUpperCaseAndLaterRowsInAnyCaseUpdateIt) {
  // The flag starts as T, the opposite of what a new location gets, so an update that overwrote it
  // would show.
  Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT, NON_ISSUE) VALUES ('OLD', 'Old bin', 'T')");
  ExpectSuccess();
  auto form = Run<TfrmImportItemLocations>(
      "Location ID,Description\r\nbin1,First\r\nBin1,Second\r\nold,Renamed\r\nBIN2,\"  \"\r\n");
  // Four rows leave three locations: bin1 and Bin1 share BIN1, old updates OLD, and BIN2 is new.
  EXPECT_EQ(Number("select count(*) from LOCATIONS"), 3);
  EXPECT_EQ(Location("DESCRIPT", "BIN1"), "Second");
  EXPECT_EQ(Location("DESCRIPT", "OLD"), "Renamed");
  // Without a "Transitory" column new locations are not transitory and existing ones keep their flag.
  EXPECT_EQ(Location("NON_ISSUE", "BIN1"), "F");
  EXPECT_EQ(Location("NON_ISSUE", "OLD"), "T");
  EXPECT_EQ(Location("LOCSTATUS", "BIN1"), "ACTIVE");
  EXPECT_NE(Location("UNIID", "BIN1"), Location("UNIID", "BIN2"));
  EXPECT_EQ(Number("select count(*) from LOCATIONS where LOCID = 'BIN2' and DESCRIPT = '  '"), 1)
      << "a description of spaces is a description";
}

TEST_F(CodeImportTest, AnEmptyDescriptionFailsTheWholeFile) {
  auto form = Run<TfrmImportItemLocations>("Location ID,Description,Transitory\r\nA,Bin A,T\r\nB,,F\r\n");
  // Kind 1 is an error, and record 3 is the second data row because the heading counts as record
  // 1. Row A is valid, yet the table stays empty.
  EXPECT_EQ(Results(*form), (std::vector<std::string>{"3:1:The Description field cannot be empty."}));
  EXPECT_EQ(Number("select count(*) from LOCATIONS"), 0);
}

TEST_F(CodeImportTest, ASecondRunThatMapsNotesAndTransitoryWritesThem) {
  // One success message is expected for each of the two runs below.
  ExpectSuccess().Times(2);
  auto form = Run<TfrmImportItemLocations>("Location ID,Description\r\nA,Bin A\r\n");
  EXPECT_TRUE(Scalar("select NOTES from LOCATIONS where LOCID = 'A'").IsNull());
  // A now exists, so this run updates it, while B is inserted with a blank Notes value that must
  // be stored as null.
  RunAgain(*form, "Location ID,Description,Transitory,Notes\r\nA,Bin A,T,\"Top shelf, left\"\r\nB,Bin B,F,\r\n");
  EXPECT_EQ(Location("NOTES", "A"), "Top shelf, left");
  EXPECT_EQ(Location("NON_ISSUE", "A"), "T");
  EXPECT_TRUE(Scalar("select NOTES from LOCATIONS where LOCID = 'B'").IsNull()) << "empty notes are none";
}

TEST_F(CodeImportTest, CategoriesAreFoundWithoutRegardToCaseAndKeepTheirDescriptionWhenItIsNotMapped) {
  Exec("INSERT INTO ICATEG (CATEGORY, DESCRIPT, CATTYPE) VALUES ('Bolts', 'All bolts', 'NORMAL')");
  ExpectSuccess().Times(2);
  auto form = Run<TfrmImportItemCategories>("Category\r\nBOLTS\r\nNut's\r\n");
  // BOLTS matches the stored Bolts and adds nothing; Nut's is new, which makes two categories.
  EXPECT_EQ(Number("select count(*) from ICATEG"), 2);
  EXPECT_EQ(Text("select DESCRIPT from ICATEG where CATEGORY = 'Bolts'"), "All bolts");
  EXPECT_EQ(Text("select CATTYPE from ICATEG where CATEGORY = 'Nut`s'"), "NORMAL") << "quotes become backquotes";
  // With Description mapped, the same lookup now overwrites the text for Bolts and fills it for
  // the new Washers.
  RunAgain(*form, "Category,Description\r\nbolts,Hex bolts\r\nWashers,Flat\r\n");
  EXPECT_EQ(Text("select DESCRIPT from ICATEG where CATEGORY = 'Bolts'"), "Hex bolts");
  EXPECT_EQ(Text("select DESCRIPT from ICATEG where CATEGORY = 'Washers'"), "Flat");
}

}  // namespace
}  // namespace admin_tests
