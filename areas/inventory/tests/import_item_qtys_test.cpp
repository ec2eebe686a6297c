// The "Initial Stock Qty" import: each line's checks, the beginning-balance row and the item's new quantity and
// costs, and the whole file refused on any error.
#include "areas/inventory/entry/import_item_qtys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "areas/inventory/tests/inventory_fixture.h"
#include "core/data/modules/error_box.h"
#include "testing/import_mapping.h"
#include "testing/ui/ui_script.h"

namespace inventory_test {
namespace {

using inventory::TfrmImportItemQtys;

// Each test writes a small CSV, drives the import form through its mapping and Next steps, and
// then reads ITEM and ITEMH back to see what was stored. Refusals are read from the form's
// ErrorList and Log instead.
class ImportItemQtysTest : public InventoryDbTest {
 protected:
  // The base SetUp comes first because the Exec calls need its database. A and B are the two bins
  // the import lines use.
  void SetUp() override {
    InventoryDbTest::SetUp();
    folder_ = testing_support::MakeTempFolder("import-qty");
    for (const char* loc : {"A", "B"}) Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT) VALUES (?, 'Bin')", {loc});
    // With two cost decimals, 2.5 and 0.25 are stored exactly, while the 1.005 used further down
    // would be changed by rounding and is refused.
    Exec("UPDATE SETUP SET DECIMAL_UNIT_COST = 2");
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    InventoryDbTest::TearDown();
  }
  // Writes the header plus the given lines, maps the file and clicks Next, which runs the import.
  // The form is returned still alive so that a test can read its log, errors and pairs afterwards.
  std::unique_ptr<TfrmImportItemQtys> Run(const std::string& lines) {
    auto form = coreui::TfrmImportGUI::Create<TfrmImportItemQtys>();
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the form opens it. Binary mode keeps the CRLF line ends as written.
    std::ofstream(folder_ + "/q.csv", std::ios::binary) << "Item ID,Location,Stock Qty,Inventory Cost\r\n" + lines;
    testing_support::OpenAndMapFile(*form, folder_ + "/q.csv");
    EXPECT_EQ(form->pcMain->ActivePage(), form->tsMapFields);
    form->btnNextClick();
    return form;
  }
  // Must be called before Run, because the message appears while Run is clicking Next.
  void ExpectSuccess() { dialogs.Expect(ui::TMsgDlgType::mtInformation, "Records successfully imported.", ui::mrOk); }
  // The log is kept as RTF, so it is turned into plain text before a test searches it for a
  // message.
  std::string Log(TfrmImportItemQtys& form) { return ui::TRichEdit::RtfToPlain(form.Log); }
  testing_support::TScriptedDialogs dialogs;
  std::string folder_;
};

// GEAR starts with 2 at 1.5 (worth 3) and receives 4 at 3.00 (worth 12), so 6 on hand are worth 15
// and the average is 2.5. LASTCOST moves from 9 to that average, not to the line's 3.00, and PRICE
// stays untouched.
TEST_F(ImportItemQtysTest, ALineAddsABeginningBalanceAndAveragesTheItemsCost) {
  AddItem("GEAR", ", QTYONHAND, AVGCOST, LASTCOST, PRICE", ", 2, 1.5, 9, 20");
  // This earlier receipt is at B while the import goes to A, so it does not block the line: the
  // check is by item and location together.
  Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY) VALUES (GEN_ID(NEXTUNIID, 1), 'GEAR', 'B', "
       "'POREC', 2)");
  AddItem("BOLT");
  ExpectSuccess();
  auto form = Run("GEAR,A,4,3.00\r\nBOLT,B,10,0.25\r\n");
  EXPECT_EQ(form->ClassName(), "TfrmImportItemQtys");
  EXPECT_EQ(form->Caption(), "Import Initial Stock Qty");
  EXPECT_EQ(Number("SELECT QTYONHAND FROM ITEM WHERE ITEMCODE = 'GEAR'"), 6);
  EXPECT_EQ(Number("SELECT AVGCOST FROM ITEM WHERE ITEMCODE = 'GEAR'"), 2.5);
  EXPECT_EQ(Number("SELECT LASTCOST FROM ITEM WHERE ITEMCODE = 'GEAR'"), 2.5);
  EXPECT_EQ(Number("SELECT PRICE FROM ITEM WHERE ITEMCODE = 'GEAR'"), 20);
  EXPECT_EQ(Value("SELECT ITEMLOC || '|' || TYPES || '|' || REFERENCE FROM ITEMH WHERE ITEMCODE = 'GEAR' AND QTY = 4"),
            "A|BEGBAL|Beginning Balance");
  // The history row keeps the line's own cost of 3, while its QTYONHAND and AVGCOST hold the
  // item's figures after the import.
  EXPECT_EQ(Number("SELECT COST FROM ITEMH WHERE ITEMCODE = 'GEAR' AND QTY = 4"), 3);
  EXPECT_EQ(Number("SELECT QTYONHAND FROM ITEMH WHERE ITEMCODE = 'GEAR' AND QTY = 4"), 6);
  EXPECT_EQ(Number("SELECT AVGCOST FROM ITEMH WHERE ITEMCODE = 'GEAR' AND QTY = 4"), 2.5);
  // Both sides are cast to a date by the database, which drops the time of day and gives the same
  // text format.
  EXPECT_EQ(Value("SELECT CAST(DAT_ AS DATE) FROM ITEMH WHERE ITEMCODE = 'GEAR' AND QTY = 4"),
            Value("SELECT CAST(? AS DATE) FROM RDB$DATABASE", {base::Date()}));
  // BOLT has no earlier stock to average with, so its average is simply the line's cost.
  EXPECT_EQ(Number("SELECT AVGCOST FROM ITEM WHERE ITEMCODE = 'BOLT'"), 0.25);
  EXPECT_EQ(Number("SELECT QTYONHAND FROM ITEM WHERE ITEMCODE = 'BOLT'"), 10);
  EXPECT_TRUE(form->Pairs().empty()) << "the pairs go after the import";
}

// The header counts as record 1, so the repeated GEAR at A on the fourth data line is record 5.
// GEAR at B in between is no duplicate, and the valid BOLT line is held back with the rest.
TEST_F(ImportItemQtysTest, TheSameItemAndLocationTwiceRefusesTheWholeFile) {
  AddItem("GEAR");
  AddItem("BOLT");
  auto form = Run("BOLT,A,1,1\r\nGEAR,A,4,3\r\nGEAR,B,1,3\r\nGEAR,A,2,3\r\n");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM ITEMH"), 0) << "nothing is imported";
  EXPECT_EQ(Number("SELECT QTYONHAND FROM ITEM WHERE ITEMCODE = 'BOLT'"), 0);
  EXPECT_EQ(form->ErrorList.ErrorCount(), 1);
  EXPECT_NE(Log(*form).find("(Record 5, Field \"Location\") Error: The Item, \"GEAR\", already has multiple "
                            "transactions at the location, \"A\", in this import"),
            std::string::npos)
      << Log(*form);
}

// Each line breaks one rule and must log exactly one error. The cases can share a database because
// a refused file writes nothing.
TEST_F(ImportItemQtysTest, EachCheckRefusesItsLine) {
  AddItem("GEAR");
  AddItem("LOT");
  Exec("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME) VALUES ('LOT', 'LOTNO')");
  AddItem("USED");
  // The quantity is zero on purpose: the mere presence of a history row at A is enough to refuse
  // the line.
  Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY) VALUES (GEN_ID(NEXTUNIID, 1), 'USED', 'A', "
       "'ISSUE', 0)");
  struct TCase {
    std::string Line, Message;
  };
  for (const TCase& c : std::vector<TCase>{
           {"LOT,A,1,1", "The Item, \"LOT\", has characteristics assigned.  You must enter these quantities manually "
                         "through the application."},
           {"USED,A,1,1", "The Item, \"USED\", already has transactions at the location, \"A\""},
           {"GEAR,A,0,1", "The Quantity for the Item, \"GEAR\", must be greater than zero"},
           {"GEAR,A,-2,1", "The Quantity for the Item, \"GEAR\", must be greater than zero"},
           {"GEAR,A,1,0", "The Cost for the Item, \"GEAR\", must be greater than zero"},
           {"GEAR,A,1,1.005", "Rounding the Cost for Item, \"GEAR\", will result in a significant change which could "
                              "alter the expected inventory cost"},
           {"NONE,A,1,1", "Foreign Key violation.  Unabled to find value, \"NONE\", in ITEM.ITEMCODE"},
           {"GEAR,Z,1,1", "Foreign Key violation.  Unabled to find value, \"Z\", in LOCATIONS.LOCID"},
       }) {
    auto form = Run(c.Line + "\r\n");
    EXPECT_EQ(form->ErrorList.ErrorCount(), 1) << c.Line;
    EXPECT_NE(Log(*form).find("Error: " + c.Message), std::string::npos) << c.Line << "\n" << Log(*form);
  }
  // The one remaining row is the USED row inserted above, so none of the eight runs added any
  // history.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM ITEMH"), 1);
}

// Here -4 plus 4 leaves 0 on hand, so a weighted average would divide by zero. The old average of
// 2 stays, and LASTCOST takes it too instead of the line's 3.
TEST_F(ImportItemQtysTest, AnOnHandLeftAtZeroKeepsTheAverageCost) {
  AddItem("GEAR", ", QTYONHAND, AVGCOST", ", -4, 2");
  ExpectSuccess();
  Run("GEAR,A,4,3\r\n");
  EXPECT_EQ(Number("SELECT QTYONHAND FROM ITEM WHERE ITEMCODE = 'GEAR'"), 0);
  EXPECT_EQ(Number("SELECT AVGCOST FROM ITEM WHERE ITEMCODE = 'GEAR'"), 2);
  EXPECT_EQ(Number("SELECT LASTCOST FROM ITEM WHERE ITEMCODE = 'GEAR'"), 2);
}

TEST_F(ImportItemQtysTest, TheImportOpensModallyAndGoesWhenClosed) {
  testing_support::TModalScript modals;
  std::string caption;
  // The script runs inside the modal loop, and setting a modal result is what lets
  // ShowImportItemQtys return.
  modals.On<TfrmImportItemQtys>([&caption](TfrmImportItemQtys& f) {
    caption = f.Caption();
    f.SetModalResult(ui::mrCancel);
  });
  // Counted before the form opens, so that an equal count afterwards shows the closed form was
  // freed.
  const int forms = ui::Application().FormCount();
  inventory::ShowImportItemQtys();
  EXPECT_EQ(caption, "Import Initial Stock Qty");
  EXPECT_EQ(ui::Application().FormCount(), forms);
}

}  // namespace
}  // namespace inventory_test
