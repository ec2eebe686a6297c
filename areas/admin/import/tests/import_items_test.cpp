// The stock item imports: new items with their defaults, updates of the mapped columns, unique bar codes and
// the cost rules.
#include "areas/admin/import/import_items.h"

#include <gtest/gtest.h>

#include "areas/admin/import/tests/admin_import_fixture.h"

namespace admin_tests {
namespace {

using admin::TfrmImportItemsInitial;
using admin::TfrmImportItemsUpdate;

// Seeds one category and three locations, with MAIN and DOCK as the default locations new items
// take and four decimals for unit cost.
class ItemImportTest : public AdminImportTest {
 protected:
  void SetUp() override {
    AdminImportTest::SetUp();
    Exec("INSERT INTO ICATEG (CATEGORY) VALUES ('PARTS')");
    for (const char* loc : {"MAIN", "DOCK", "SHELF"})
      Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT) VALUES (?, 'x')", {loc});
    Exec("UPDATE SYSTEMDEF SET LOCATIONI = 'MAIN', LOCATIONR = 'DOCK'");
    // Four decimals are why 1.23456 is expected as 1.2346 in the tests below.
    Exec("UPDATE SETUP SET DECIMAL_UNIT_COST = 4");
  }
  // An empty barcode is stored as null, so items without one do not share a value. The cost of 5
  // lets a test see whether an import changed it.
  void AddItem(const std::string& code, const std::string& morp, const std::string& barcode = {}) {
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, COST, BARCODE, UOM) VALUES (?, 'Old', ?, 5, ?, 'EA')",
         {code, morp, barcode.empty() ? base::Variant::Null() : base::Variant(barcode)});
  }
  std::string Item(const std::string& column, const std::string& code) {
    return Row("select " + column + " from ITEM where ITEMCODE = :P1", {code});
  }
  double ItemNumber(const std::string& column, const std::string& code) {
    return Number("select " + column + " from ITEM where ITEMCODE = :P1", {code});
  }
  // Rows joined to this heading need seven values in this order; a row ending in a comma has no
  // bar code.
  static constexpr const char* kNewHeading =
      "Item ID,Item Description,Stocking UM,Item Category,Mfg or Purch (M/P),Estimated Cost,UPC Bar Code\r\n";
};

TEST_F(ItemImportTest, NewItemsTakeTheDefaultsAndAnExistingItemIsIgnoredAndListed) {
  AddItem("OLD", "P");
  ExpectSuccess();
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "1 records were ignored by the import process", ui::mrYes);
  auto form = Run<TfrmImportItemsInitial>(std::string(kNewHeading) +
                                          "GEAR,Gear wheel,EA,PARTS,M,1.23456,\r\nOLD,Again,EA,PARTS,P,1,\r\n"
                                          "BOLT,Bolt,BOX,PARTS,P,,\r\n");
  // Kind 2 marks an ignored row: OLD is skipped with a message, and GEAR and BOLT around it are
  // still imported.
  EXPECT_EQ(Results(*form),
            (std::vector<std::string>{"3:2:This Item already exists and may not be re-imported using this import.  Use "
                                      "the \"Stock Items (Update)\" import for updating existing Items."}));
  EXPECT_NE(Log(*form).find("(Record 3, Field \"Item ID\") Ignore: This Item already exists"), std::string::npos)
      << Log(*form);
  EXPECT_EQ(Item("DESCRIPT", "OLD"), "Old");
  // A new item starts with its estimated cost in three columns, rounded to 1.2346; BOLT's blank
  // cost becomes 0.
  for (const char* cost : {"COST", "AVGCOST", "LASTCOST"}) EXPECT_DOUBLE_EQ(ItemNumber(cost, "GEAR"), 1.2346) << cost;
  EXPECT_EQ(ItemNumber("COST", "BOLT"), 0);
  // Made items wait on a job day, bought ones on a lead day.
  EXPECT_EQ(Item("LEADTIME, JOBDAYS", "GEAR"), "0/1");
  EXPECT_EQ(Item("LEADTIME, JOBDAYS", "BOLT"), "1/0");
  EXPECT_EQ(Item("LOCATION, LOCATIONR, LOCATIONS_TYPE", "BOLT"), "MAIN/DOCK/N");
  EXPECT_EQ(Item("ORDERPOLICY, ISINTEGER, MAKETOORDER, ITEMSTATUS", "BOLT"), "Make-To-Order/T/F/Active");
  EXPECT_EQ(ItemNumber("STDPACK", "BOLT"), 1);
  EXPECT_EQ(ItemNumber("OMULTI", "BOLT"), 1);
  EXPECT_EQ(Item("UOM", "BOLT"), "BOX");
  EXPECT_EQ(Text("select count(*) from ITEM where ITEMCODE = 'BOLT' and cast(CREATEDATE as date) = current_date"), "1");
  EXPECT_EQ(Text("select list(ITEMCODE || '=' || LEVELCODE) from (select * from ITEMLEVELCODES where ITEMCODE in "
                 "('GEAR', 'BOLT') order by ITEMCODE)"),
            "BOLT=0,GEAR=0")
      << "planning finds the imported items without a rebuild";
}

TEST_F(ItemImportTest, ABarCodeHeldByAnotherItemFailsOnTheSecondRow) {
  AddItem("HELD", "P", "999");
  // B repeats the 111 of A in the same file and C repeats the 999 stored for HELD, so uniqueness
  // covers both. A alone is valid but is not written, leaving HELD as the only item.
  auto form = Run<TfrmImportItemsInitial>(std::string(kNewHeading) +
                                          "A,A,EA,PARTS,P,,111\r\nB,B,EA,PARTS,P,,111\r\nC,C,EA,PARTS,P,,999\r\n"
                                          "D,D,EA,PARTS,X,,\r\n");
  EXPECT_EQ(Results(*form),
            (std::vector<std::string>{
                "3:1:The UPC Bar Code must be unique", "4:1:The UPC Bar Code must be unique",
                "5:1:\"X\" is not a valid value for the Mfg or Purch field.  Please only use \"M\" or \"P\""}));
  EXPECT_EQ(Number("select count(*) from ITEM"), 1);
}

TEST_F(ItemImportTest, ABarCodeClearedByOneRowIsFreeForALaterRow) {
  struct Case {
    const char* rows;
    int errors;
  };
  // Row order decides. Clearing X first frees 555 for Y; with Y first, X still holds 555, so the
  // row fails and neither change is written.
  for (const Case& c : {Case{"X,\r\nY,555\r\n", 0}, Case{"Y,555\r\nX,\r\n", 1}}) {
    SCOPED_TRACE(c.rows);
    Exec("DELETE FROM ITEM");
    AddItem("X", "P", "555");
    AddItem("Y", "P");
    if (c.errors == 0) ExpectSuccess();
    auto form = Run<TfrmImportItemsUpdate>(std::string("Item ID,UPC Bar Code\r\n") + c.rows);
    EXPECT_EQ(form->ErrorList.ErrorCount(), c.errors);
    // Row shows a null as "-", so coalesce is needed to compare a missing bar code with an empty
    // string.
    EXPECT_EQ(Item("coalesce(BARCODE, '')", "Y"), c.errors == 0 ? "555" : "");
  }
}

TEST_F(ItemImportTest, AnUpdateWarnsOfAMadeItemsCostAndOfRoundingAndWritesTheRest) {
  AddItem("MADE", "M");
  AddItem("BUY", "P");
  // Yes to the warnings lets the import go on to the success message; the later No concerns the
  // ignored record only.
  ExpectWarnings(ui::mrYes);
  ExpectSuccess();
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "records were ignored", ui::mrNo);
  // MADE is a manufactured item, so its 7 is dropped while its drawing number is written. BUY is
  // rounded and stored. NONE does not exist and is ignored.
  auto form = Run<TfrmImportItemsUpdate>(
      "Item ID,Estimated Cost,Drawing No,Location Group\r\nMADE,7,D-1,\r\nBUY,1.23456,D-2,\r\nNONE,1,D-3,\r\n");
  EXPECT_EQ(Results(*form),
            (std::vector<std::string>{
                "2:3:Manufactured Items may not have their costs updated through this import.",
                "3:3:The Estimated Cost was rounded per the Unit Cost decimal settings in Inventory Defaults",
                "4:2:This Item does not exist and may not imported using this import.  Use the \"Stock Items "
                "(Initial)\" import for importing new Items."}));
  EXPECT_EQ(ItemNumber("COST", "MADE"), 5);
  EXPECT_EQ(Item("DRAWINGNO", "MADE"), "D-1");
  EXPECT_DOUBLE_EQ(ItemNumber("COST", "BUY"), 1.2346);
  EXPECT_EQ(ItemNumber("AVGCOST", "BUY"), 0) << "only the estimated cost changes";
  // A mapped but blank Location Group leaves type N and a null class.
  EXPECT_EQ(Item("LOCATIONS_TYPE, LOCCLASS", "BUY"), "N/-");
  // Still the two seeded items: an update does not add NONE.
  EXPECT_EQ(Number("select count(*) from ITEM"), 2);
}

TEST_F(ItemImportTest, AnUpdateMappingOnlyTheItemIdFailsEveryRow) {
  AddItem("A", "P");
  AddItem("B", "P");
  // Other matches no field, which leaves Item ID alone mapped; the check runs per row, so both
  // records carry the error.
  auto form = Run<TfrmImportItemsUpdate>("Item ID,Other\r\nA,x\r\nB,y\r\n");
  const std::string message = "There are no mapped fields other than Item ID.  There is nothing to import.";
  EXPECT_EQ(Results(*form), (std::vector<std::string>{"2:1:" + message, "3:1:" + message}));
}

}  // namespace
}  // namespace admin_tests
