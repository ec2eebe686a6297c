// The item supplier, manufacturer and manufacturer part-number imports, the price and quantity-break imports
// and the BOM reference import; files written by their exports import back to the same rows.
#include <gtest/gtest.h>

#include "areas/admin/export/export_obj.h"
#include "areas/admin/import/import_bom_references.h"
#include "areas/admin/import/import_item_sources.h"
#include "areas/admin/import/import_manufacturers.h"
#include "areas/admin/import/import_prices.h"
#include "areas/admin/import/tests/admin_import_fixture.h"
#include "areas/items/master/base_prices.h"
#include "core/ui/grid/export_grid.h"
#include "platform/db/data_source.h"
#include "platform/ui/grids/grid.h"

namespace admin_tests {
namespace {

using admin::TfrmImportBasePrices;
using admin::TfrmImportBOMReferences;
using admin::TfrmImportManufacturers;
using admin::TfrmImportManufacturerSources;
using admin::TfrmImportQtyBreaksByPercent;
using admin::TfrmImportQtyBreaksByPrice;
using admin::TfrmImportSupplierSources;

// Fixture for the supplier, manufacturer and price tests. Besides the rows it adds, it can write a
// file with a real export and feed it to the matching import, which the round-trip test relies on.
class SourcesImportTest : public AdminImportTest {
 protected:
  void SetUp() override {
    AdminImportTest::SetUp();
    for (const char* item : {"BOLT", "NUT", "WASHER"})
      Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, UOM) VALUES (?, 'x', 'P', 'EA')", {item});
    // The one manufactured item: imports of sources must refuse it, and the BOM tests use it as
    // their parent.
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, UOM) VALUES ('GEAR', 'x', 'M', 'EA')");
    // The alphabetical order of these names matters to the test in which a default passes to the
    // first other supplier.
    for (const char* supplier : {"Acme", "Best", "Zeta"})
      Exec("INSERT INTO SUPPLIER (SUPPNAME) VALUES (?)", {supplier});
    for (const char* mfg : {"Maker", "Other"}) Exec("INSERT INTO MANUFACTURERS (MANUNAME) VALUES (?)", {mfg});
    // Base prices are rounded to this many decimals, so 14.004 is stored as 14 and 9.999 as 10.
    Exec("UPDATE SETUP SET DECIMAL_UNIT_PRICE = 2");
  }
  // The values OLD, BOX and 12 differ from the EA and 1 that a new pair receives, so an existing
  // row that was left alone can be told from a rewritten one. The item's own default source is not
  // set here.
  void AddSource(int unum, const std::string& item, const std::string& kind, const std::string& source) {
    Exec(
        "INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, UOM, XQTY) VALUES (?, ?, ?, ?, 'OLD', "
        "'BOX', 12)",
        {unum, item, kind, source});
  }
  // Looks the row up by item and source name without the kind, so a name used as both supplier and
  // manufacturer of one item would be ambiguous. Row shows a null as "-".
  std::string Source(const std::string& columns, const std::string& item, const std::string& source) {
    return Row("select " + columns + " from XITEMCODES where LINKCODE = :P1 and CORSNAME = :P2", {item, source});
  }
  std::string Item(const std::string& columns, const std::string& item) {
    return Row("select " + columns + " from ITEM where ITEMCODE = :P1", {item});
  }
  // The export's rows written to CSV as the export screen writes them.
  template <class TExport>
  std::string Export() {
    // Runs the export, shows its rows in a grid and saves the grid, so the file gets the same
    // headings and quoting as one saved by a user.
    TExport e;
    e.Refresh();
    // This object owns the rows, while the data source and grid only point at them. It is declared
    // first so that it is destroyed after both.
    std::unique_ptr<db::TMemData> rows = admin::CopyToMemory(*e.Dataset);
    db::TDataSource source(rows.get());
    ui::TDBGrid grid;
    grid.SetDataSource(&source);
    grid.CreateDefaultColumns();
    // The headings come from the captions of the export's column definitions; a column without a
    // definition keeps its default caption. The import later matches fields by these headings.
    for (int i = 0; i < grid.ColumnCount(); ++i)
      if (auto* def = e.ColDefs->FindColumn(grid.Columns(i)->FieldName())) grid.Columns(i)->SetCaption(def->Caption);
    const std::string file = folder + "/" + e.ExportName + ".csv";
    coreui::TExportGrid::ExportToCsv(grid, file);
    // Detached by hand before the source and the rows go out of scope.
    grid.SetDataSource(nullptr);
    return file;
  }
  template <class TImport>
  void Import(const std::string& file, const std::vector<std::pair<std::string, std::string>>& renamed = {}) {
    // Takes the steps one at a time instead of calling Run, because extra headings may have to be
    // mapped between opening the file and starting the import.
    auto form = coreui::TfrmImportGUI::Create<TImport>();
    testing_support::OpenAndMapFile(*form, file);
    // Each pair gives a heading in the file and the caption of the import field it belongs to. The
    // loops turn both into indexes and pass them to the handler that maps a field to a file
    // column. A pair that matches nothing is skipped silently.
    for (const auto& [heading, caption] : renamed)
      for (int i = 0; i < form->Dataset().FieldCount(); ++i)
        if (form->Dataset().Field(i).Caption == caption)
          for (size_t k = 0; k < form->ColumnList().size(); ++k)
            if (form->ColumnList()[k].Name == heading) form->memFields_DataValidate(i, static_cast<int>(k));
    form->btnNextClick();
    // An empty list is demanded, so even a warning or an ignored row counts as a failure to read
    // back our own file.
    EXPECT_EQ(Results(*form), std::vector<std::string>{}) << file;
  }
};

// ---- Item suppliers

TEST_F(SourcesImportTest, ANewPairGetsTheItemsUnitAMultiplierOfOneAndTheDefaultOnlyWhenThereWasNone) {
  // NUT already has a default supplier, while BOLT has none; this is the difference the test is
  // about.
  Exec("UPDATE ITEM SET SUPPLIER = 'Zeta' WHERE ITEMCODE = 'NUT'");
  ExpectSuccess();
  // No Default column is mapped. BOLT gets two suppliers, and the first one in the file, Best,
  // becomes the default.
  Run<TfrmImportSupplierSources>("Item ID,Supplier\r\nBOLT,Best\r\nBOLT,Acme\r\nNUT,Acme\r\n");
  // EA is copied from the item, the multiplier falls back to 1, and the unmapped part number stays
  // null.
  EXPECT_EQ(Source("UOM, XQTY, REFCODE, XTYPE", "BOLT", "Best"), "EA/1/-/Supplier");
  // Each new pair must get its own row number.
  EXPECT_NE(Source("UNUM", "BOLT", "Best"), Source("UNUM", "BOLT", "Acme"));
  EXPECT_EQ(Item("SUPPLIER", "BOLT"), "Best");
  EXPECT_EQ(Item("SUPPLIER", "NUT"), "Zeta");
}

TEST_F(SourcesImportTest, AnExistingPairWithOnlyThePriceMappedRunsNoCrossReferenceStatement) {
  AddSource(1, "BOLT", "Supplier", "Acme");
  // Any statement on the row would leave its mark.
  Company().ExecuteImmediate(
      "CREATE TRIGGER T_XREF_TOUCHED FOR XITEMCODES BEFORE UPDATE AS BEGIN NEW.XNOTE = 'touched'; END");
  ExpectSuccess();
  Run<TfrmImportSupplierSources>("Item ID,Supplier,Supplier Price\r\nBOLT,Acme,2.755\r\n");
  // The dash means XNOTE is still null, so the trigger did not fire. Even an update that wrote the
  // same values back would have set it.
  EXPECT_EQ(Source("XNOTE, REFCODE, XQTY", "BOLT", "Acme"), "-/OLD/12");
  // The row with no end date is the price now in force. Rounding to the two decimals set in SetUp
  // would have lost the last digit.
  EXPECT_EQ(Number("select FIXPRICE from SUPPITEM where ASUPP = 'Acme' and AITEM = 'BOLT' and TODATE is null"), 2.755)
      << "a supplier's price is stored unrounded";
}

TEST_F(SourcesImportTest, DefaultFPassesTheDefaultToTheFirstOtherSupplierByName) {
  // The suppliers are added in reverse order of name, so Acme can only be chosen by sorting on the
  // name, not by taking the lowest row number.
  AddSource(1, "BOLT", "Supplier", "Zeta");
  AddSource(2, "BOLT", "Supplier", "Best");
  AddSource(3, "BOLT", "Supplier", "Acme");
  AddSource(4, "NUT", "Supplier", "Best");
  Exec("UPDATE ITEM SET SUPPLIER = 'Zeta' WHERE ITEMCODE = 'BOLT'");
  Exec("UPDATE ITEM SET SUPPLIER = 'Best' WHERE ITEMCODE = 'NUT'");
  ExpectSuccess();
  // BOLT gives up Zeta and has Acme and Best to choose from; NUT gives up Best and has no one
  // else.
  Run<TfrmImportSupplierSources>("Item ID,Supplier,Default\r\nBOLT,Zeta,F\r\nNUT,Best,F\r\n");
  EXPECT_EQ(Item("SUPPLIER", "BOLT"), "Acme");
  EXPECT_EQ(Item("SUPPLIER", "NUT"), "Best") << "with no other supplier the default stays";
}

TEST_F(SourcesImportTest, ItemSupplierRowsAreCheckedOneByOne) {
  AddSource(1, "WASHER", "Supplier", "Acme");
  Exec(
      "INSERT INTO SUPPITEM (ID, ASUPP, AITEM, USEFORMULA, FIXPRICE, FROMDATE) VALUES (1, 'Acme', 'WASHER', 'T', 3, "
      "current_date - 1)");
  auto form = Run<TfrmImportSupplierSources>(
      "Item ID,Supplier,Multiplier,Supplier Price,Default\r\nBOLT,Acme,2,1,T\r\nBOLT,Acme,2,1,T\r\nGEAR,Acme,1,1,F\r\n"
      "NUT,Acme,0,1,F\r\nNUT,Best,,1,F\r\nNUT,Zeta,1,-1,t\r\nNONE,Nobody,1,1,T\r\nWASHER,Acme,1,5,T\r\n");
  EXPECT_EQ(Results(*form),
            (std::vector<std::string>{
                "3:1:Item ID, \"BOLT\", Supplier Name, \"Acme\", already exists in the import source file.  Only one "
                "part number per Supplier is allowed per Item.",
                "4:1:Item ID, \"GEAR\", is a manufactured Item and cannot have sources.",
                "5:1:Multiplier must be a positive, non-zero number",
                "6:1:Multiplier, \"\", is not a valid floating point number",
                "7:1:Supplier Price may not be a negative number",
                "7:1:The value for the Default field, \"t\", is not valid.  This must be set to \"T\" or \"F\".",
                "8:1:Item ID, \"NONE\", does not exist", "8:1:Supplier, \"Nobody\", does not exist",
                "9:3:Supplier Price will not be updated because the current price uses a formula"}));
  EXPECT_EQ(Number("select count(*) from XITEMCODES"), 1) << "nothing is imported";
}

// ---- Manufacturers and their part numbers

TEST_F(SourcesImportTest, ManufacturersThatExistAreIgnoredAndNotesAreWrittenOnlyWhenMapped) {
  ExpectSuccess().Times(2);
  auto form = Run<TfrmImportManufacturers>("Manufacturer,Phone\r\nNew Co,555\r\nNew Co,666\r\nMaker,777\r\n");
  EXPECT_EQ(Results(*form),
            (std::vector<std::string>{"3:2:Manufacturer already exists", "4:2:Manufacturer already exists"}));
  // The phone of the first row wins, and the dash shows that the unmapped notes stayed null.
  EXPECT_EQ(Text("select PHONE || '/' || coalesce(NOTES, '-') from MANUFACTURERS where MANUNAME = 'New Co'"), "555/-");
  EXPECT_GT(Number("select MANUID from MANUFACTURERS where MANUNAME = 'New Co'"), 0);
  // New Co exists by now, so its note is ignored. The quoted note of Third contains a line break,
  // which must not be taken for the end of the row.
  RunAgain(*form, "Manufacturer,Notes\r\nNew Co,x\r\nThird,\"Line one\r\nline two\"\r\n");
  EXPECT_EQ(Text("select NOTES from MANUFACTURERS where MANUNAME = 'Third'"), "Line one\r\nline two");
  // Maker and Other from SetUp plus New Co and Third.
  EXPECT_EQ(Number("select count(*) from MANUFACTURERS"), 4);
}

TEST_F(SourcesImportTest, PartNumbersNeedAKnownManufacturerAndAnExactDefaultFlag) {
  auto form = Run<TfrmImportManufacturerSources>(
      "Item ID,Manufacturer,Mfgr Part No,Default\r\nBOLT,Nobody,X1,T\r\nNUT,Maker,X2,t\r\nNUT,Other,X3,TRUE\r\n");
  // The lower-case t fits the field and fails the T or F rule, while TRUE already fails on length,
  // so only the length is reported for it.
  EXPECT_EQ(Results(*form),
            (std::vector<std::string>{
                "2:1:Manufacturer, \"Nobody\", does not exist",
                "3:1:The value for the Default field, \"t\", is not valid.  This must be set to \"T\" or \"F\".",
                "4:1:Field longer than 1 characters"}));
  AddSource(1, "BOLT", "Manufacturer", "Maker");
  Exec("UPDATE ITEM SET MANUFACTURER = 'Maker' WHERE ITEMCODE = 'BOLT'");
  ExpectSuccess();
  // The order of the rows matters. The first creates the pair with Other; when the second takes
  // the default from Maker, there is then another manufacturer to receive it.
  RunAgain(*form, "Item ID,Manufacturer,Default\r\nBOLT,Other,F\r\nBOLT,Maker,F\r\n");
  EXPECT_EQ(Item("MANUFACTURER", "BOLT"), "Other");
  EXPECT_EQ(Source("REFCODE", "BOLT", "Maker"), "OLD") << "an existing pair without a part number column is left";
}

// ---- Prices

TEST(QtyTexts, BaseMarkersNumbersAndPercentages) {
  // For each text: whether it marks the base price, and the number it converts to.
  struct Case {
    const char* text;
    bool base;
    double number;
  };
  // Both "BASE" and "abc" convert to 0, so the number alone cannot tell a base row from bad text;
  // IsBaseQtyText has to be asked as well.
  for (const Case& c :
       {Case{"", true, 0}, Case{"0", true, 0}, Case{"0.0", true, 0}, Case{"BASE", true, 0}, Case{"base", true, 0},
        Case{"5", false, 5}, Case{"2.5", false, 2.5}, Case{"abc", false, 0}, Case{"-1", false, -1}}) {
    EXPECT_EQ(admin::IsBaseQtyText(c.text), c.base) << c.text;
    EXPECT_EQ(admin::QtyTextToNumber(c.text), c.number) << c.text;
  }
  // The percent sign is what divides by 100: "10%" is 0.1, but a plain "10" stays 10, meaning 1000
  // percent. Surrounding blanks are dropped and the result is rounded to six decimals.
  for (const auto& [text, fraction] : std::vector<std::pair<std::string, double>>{
           {"10%", 0.1}, {"0.1", 0.1}, {"10", 10}, {" 12.5% ", 0.125}, {"0.1234567", 0.123457}})
    EXPECT_DOUBLE_EQ(admin::StrToPercent(text), fraction) << text;
  for (const auto& [text, message] :
       std::vector<std::pair<std::string, std::string>>{{"%10", "StrToPercent given invalid percent: "},
                                                        {"10%%", "StrToPercent given invalid percent: "},
                                                        {"  ", "StrToPercent given empty string"}}) {
    try {
      admin::StrToPercent(text);
      // Reached only if nothing was thrown. It records the failure without ending the test, so the
      // other texts are still tried.
      ADD_FAILURE() << text;
    } catch (const std::exception& e) {
      // rfind with position 0 matches at the very start only, so this compares the beginning of
      // the message and accepts whatever follows.
      EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << text << ": " << e.what();
    }
  }
}

TEST_F(SourcesImportTest, ABasePriceKeepsItsNumberAndRemembersItsLastPrice) {
  Exec(
      "INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE, LASTPRICE, CHANGEDATE) VALUES (5, 'BOLT', 12.5, 1, "
      "'2020-01-01')");
  // The item code is stored with a backquote while the file below spells it with an apostrophe;
  // the import has to bring the two together.
  Exec("INSERT INTO ITEM (ITEMCODE, MORP) VALUES ('O`NEIL', 'P')");
  ExpectSuccess();
  auto form = Run<TfrmImportBasePrices>("Item ID,Base Price\r\nBOLT,14.004\r\nO'NEIL,3\r\n");
  EXPECT_EQ(Results(*form), std::vector<std::string>{});
  EXPECT_EQ(ErrorBoxes, std::vector<std::string>{});
  // The number 5 is kept, so the row was updated in place. The old current price 12.5 moves to
  // LASTPRICE, replacing the 1, and the database itself compares the date so that no fixed day is
  // needed.
  EXPECT_EQ(Row("select UNIQNUM, LASTPRICE, CURPRICE, case when CHANGEDATE = current_date then 'today' end from "
                "BREAKPRICE where ITEMCODE = 'BOLT'"),
            "5/12.5/14/today");
  // A new base row starts with zero, not null, as its last and next price.
  EXPECT_EQ(Row("select CURPRICE, LASTPRICE, NEXTPRICE from BREAKPRICE where ITEMCODE = 'O`NEIL'"), "3/0/0");
}

TEST_F(SourcesImportTest, AZeroBasePriceDeletesTheRowAfterAWarningUnlessTheItemHasBreaks) {
  Exec("INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE) VALUES (5, 'BOLT', 12.5)");
  Exec("INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE) VALUES (6, 'NUT', 2)");
  // This break hangs on base row 6, so deleting NUT's base price would leave it without a parent.
  Exec(
      "INSERT INTO BREAKQUANTITY (UNIQNUM, MUNIQNUM, ITEMCODE, QUANTITY, PERCENTBASE, PRICE) VALUES (7, 6, 'NUT', 10, "
      "0, 1)");
  auto form = Run<TfrmImportBasePrices>("Item ID,Base Price\r\nNUT,0\r\n");
  EXPECT_EQ(Results(*form), (std::vector<std::string>{"2:1:Price may not be zero if price breaks exist"}));
  // For BOLT, which has no breaks, a zero price is only a warning; the row is deleted once the
  // user answers Yes.
  ExpectWarnings(ui::mrYes);
  ExpectSuccess();
  RunAgain(*form, "Item ID,Base Price\r\nBOLT,0\r\n");
  EXPECT_EQ(Results(*form), (std::vector<std::string>{"2:3:Price for Item ID, \"BOLT\", will be set to zero and any "
                                                      "existing Base Price record will be deleted"}));
  EXPECT_EQ(Number("select count(*) from BREAKPRICE where ITEMCODE = 'BOLT'"), 0);
}

TEST_F(SourcesImportTest, BreaksByPriceReplaceAnItemsBreaksAndPointAtItsBaseRow) {
  Exec("INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE) VALUES (6, 'NUT', 2)");
  // Gives NUT breaks at 10, 20, 30, 40 and 50. The file names only 20 and 50, so the other three
  // must disappear.
  for (int i = 0; i < 5; ++i)
    Exec(
        "INSERT INTO BREAKQUANTITY (UNIQNUM, MUNIQNUM, ITEMCODE, QUANTITY, PERCENTBASE, PRICE) VALUES (?, 6, 'NUT', ?, "
        "0, 1)",
        {100 + i, 10 * (i + 1)});
  // WASHER is not in the file, so its break must survive: the replacing is done item by item.
  Exec(
      "INSERT INTO BREAKQUANTITY (UNIQNUM, MUNIQNUM, ITEMCODE, QUANTITY, PERCENTBASE, PRICE) VALUES (200, 1, 'WASHER', "
      "5, 0, 1)");
  ExpectSuccess();
  // BOLT's break row comes before its base row.
  Run<TfrmImportQtyBreaksByPrice>(
      "Item ID,Qty,Price\r\nBOLT,100,8\r\nBOLT,base,9.999\r\nNUT,,2.5\r\nNUT,50,2\r\nNUT,20,2.2\r\n");
  // BOLT had no base row before, so its number is created during the import and has to be read
  // back.
  const double bolt = Number("select UNIQNUM from BREAKPRICE where ITEMCODE = 'BOLT'");
  EXPECT_EQ(Text("select CURPRICE from BREAKPRICE where ITEMCODE = 'BOLT'"), "10");
  // The break came first in the file, yet it must carry the number of the base row that followed
  // it.
  EXPECT_EQ(Number("select MUNIQNUM from BREAKQUANTITY where ITEMCODE = 'BOLT'"), bolt);
  {
    // The Base Prices screen lists that break under its base price.
    ui::TOwned<items::TfrmBreakPrice> screen(ui::Create<items::TfrmBreakPrice>(&ui::Application()));
    // Asserted because the break list checked next follows the selected base row; without BOLT
    // selected, its count would mean nothing.
    ASSERT_TRUE(screen->memBase_.Locate("ITEMCODE", base::Variant(std::string("BOLT"))));
    EXPECT_EQ(screen->tblQuantity_.RecordCount(), 1);
  }
  // Only the two quantities from the file remain, both pointing at the existing base row 6 rather
  // than a new one.
  EXPECT_EQ(Dump("select QUANTITY, PRICE, MUNIQNUM from BREAKQUANTITY where ITEMCODE = 'NUT' order by QUANTITY"),
            (std::vector<std::string>{"20|2.2|6", "50|2|6"}));
  // The row with a blank quantity is NUT's base price: 2.5 becomes current and the former 2
  // becomes the last price.
  EXPECT_EQ(Row("select CURPRICE, LASTPRICE from BREAKPRICE where ITEMCODE = 'NUT'"), "2.5/2");
  EXPECT_EQ(Number("select count(*) from BREAKQUANTITY where ITEMCODE = 'WASHER'"), 1)
      << "items not in the file keep theirs";
}

TEST_F(SourcesImportTest, BreaksByPriceNeedABaseRowAndDistinctNonNegativeQuantities) {
  // BOLT has no base row, NUT has two and WASHER has a zero price, but none of this is reported
  // while quantities such as -1 and x are in the file.
  auto form = Run<TfrmImportQtyBreaksByPrice>(
      "Item ID,Qty,Price\r\nBOLT,10,1\r\nBOLT,20,1\r\nNUT,,2\r\nNUT,BASE,2\r\nNUT,-1,1\r\nNUT,x,1\r\nWASHER,0,0\r\n");
  EXPECT_EQ(Results(*form),
            (std::vector<std::string>{"6:1:Qty, \"-1\", may not be negative", "7:1:Qty, \"x\", is not a valid number"}))
      << "the whole-file check stops the run before the rows";
  RunAgain(*form, "Item ID,Qty,Price\r\nBOLT,10,1\r\nBOLT,20,1\r\nNUT,,2\r\nNUT,BASE,2\r\nWASHER,0,0\r\n");
  EXPECT_EQ(Results(*form), (std::vector<std::string>{
                                "2:1:Import for Item ID, \"BOLT\", must provide a base price entry",
                                "3:1:Import for Item ID, \"BOLT\", must provide a base price entry",
                                "5:1:Import for Item ID, \"NUT\", and Qty, \"BASE\" contains duplicate quantities.",
                                "6:1:Price may not be zero"}));
  EXPECT_EQ(Number("select count(*) from BREAKPRICE"), 0);
}

TEST_F(SourcesImportTest, BreaksByPercentStoreThePercentageOfTheBasePrice) {
  Exec("INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE) VALUES (6, 'NUT', 2)");
  // Here a break depends on a stored base price: NUT has one, BOLT has none.
  auto form =
      Run<TfrmImportQtyBreaksByPercent>("Item ID,Qty,Percent\r\nNUT,10,%10\r\nNUT,20,\r\nNUT,0,5\r\nBOLT,5,5%\r\n");
  const std::vector<std::string> results = Results(*form);
  // Asserted first, because the checks below index into the list.
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0].rfind("2:1:Unexpected error while checking import rule (PosPercent):\r\n\r\nStrToPercent given "
                             "invalid percent: ",
                             0),
            0u)
      << results[0];
  EXPECT_EQ(results[1],
            "3:1:Unexpected error while checking import rule (PosPercent):\r\n\r\nStrToPercent given empty string");
  // Unlike the import by price, this one has no base rows, so a quantity of 0 is an error rather
  // than a marker.
  EXPECT_EQ(results[2], "4:1:Qty, \"0\", must be a positive number");
  EXPECT_EQ(results[3], "5:1:A Base price record must be created for Item, \"BOLT\"");
  ExpectSuccess();
  RunAgain(*form, "Item ID,Qty,Percent\r\nNUT,10,10%\r\nNUT,20,0.1\r\nNUT,30,10\r\n");
  // The fraction from StrToPercent is stored times 100: 10% and 0.1 both become 10, and a plain 10
  // becomes 1000. PRICE stays 0 because the percentage decides.
  EXPECT_EQ(Dump("select QUANTITY, PERCENTBASE, PRICE, MUNIQNUM from BREAKQUANTITY order by QUANTITY"),
            (std::vector<std::string>{"10|10|0|6", "20|10|0|6", "30|1000|0|6"}));
}

// ---- BOM references

class BomReferenceTest : public SourcesImportTest {
 protected:
  void SetUp() override {
    SourcesImportTest::SetUp();
    Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE) VALUES (1, 'GEAR')");
    // METHOD is the column that the import file calls Revision.
    Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD) VALUES (2, 1, 'A')");
    Exec(
        "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, LINNO, INOUT, CITEMCODE) VALUES (10, 2, 'GEAR', 1, 'Input', "
        "'BOLT')");
    Exec(
        "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, LINNO, INOUT, CITEMCODE) VALUES (11, 2, 'GEAR', 2, 'Input', "
        "'NUT')");
    Exec(
        "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, LINNO, INOUT, CITEMCODE) VALUES (12, 2, 'GEAR', 3, 'Output', "
        "'GEAR')");
    // OLD belongs to the BOLT line that the replacing test names, KEEP to the NUT line that it
    // does not.
    Exec("INSERT INTO BOMREFERENCE (BOMREFNO, BOMDNO, REFERENCEID, QTY) VALUES (1, 10, 'OLD', 1)");
    Exec("INSERT INTO BOMREFERENCE (BOMREFNO, BOMDNO, REFERENCEID, QTY) VALUES (2, 11, 'KEEP', 1)");
  }
};

TEST_F(BomReferenceTest, TheReferencesOfANamedLineAreReplacedAndOtherLinesKeepTheirs) {
  ExpectSuccess();
  // All three rows name the same line. Its old references must go once, before the new ones;
  // clearing at every row would leave only R3.
  Run<TfrmImportBOMReferences>(
      "Parent ID,Revision,Line No,Component ID,Reference,Qty\r\nGEAR,A,1,BOLT,R1,2\r\nGEAR,A,1,BOLT,R2,\r\n"
      "GEAR,A,1,BOLT,R3,1.5\r\n");
  // The blank quantity is stored as null, not as 0.
  EXPECT_EQ(Dump("select BOMDNO, REFERENCEID, QTY from BOMREFERENCE order by BOMDNO, REFERENCEID"),
            (std::vector<std::string>{"10|R1|2", "10|R2|<null>", "10|R3|1.5", "11|KEEP|1"}));
}

TEST_F(BomReferenceTest, EachRowNamesAnInputLineOfAnExistingRevision) {
  // Each row goes wrong one step further along: parent, revision, line, component, then a line
  // number and a quantity that are not numbers.
  auto form = Run<TfrmImportBOMReferences>(
      "Parent ID,Revision,Line No,Component ID,Reference,Qty\r\nBOLT,A,1,BOLT,R,\r\nGEAR,B,1,BOLT,R,\r\n"
      "GEAR,A,3,GEAR,R,\r\nGEAR,A,1,NUT,R,\r\nGEAR,A,one,BOLT,R,\r\nGEAR,A,1,BOLT,R,x\r\n");
  EXPECT_EQ(Results(*form),
            (std::vector<std::string>{
                "2:1:Parent ID, \"BOLT\", does not have an existing BOM",
                "3:1:Revision, \"B\", does not exist for BOM, \"GEAR\"",
                "4:1:Line No, \"3\", does not exist for BOM, \"GEAR\", Revision, \"A\"",
                "5:1:Component ID, \"NUT\", does not match Line No, \"1\", for BOM, \"GEAR\", Revision, \"A\"",
                "6:1:Field not a valid floating point", "7:1:Qty is not a valid number, \"x\""}));
  // OLD and KEEP are both still there, so a refused file deletes no references either.
  EXPECT_EQ(Number("select count(*) from BOMREFERENCE"), 2);
}

// ---- Round trips

TEST_F(BomReferenceTest, FilesOfTheSourceAndPriceExportsImportBackToTheSameRows) {
  AddSource(1, "BOLT", "Supplier", "Acme");
  AddSource(2, "BOLT", "Supplier", "Best");
  AddSource(3, "NUT", "Manufacturer", "Maker");
  // A comma and quotes in the text make the CSV writer quote the field and the reader undo it.
  Exec("UPDATE XITEMCODES SET DESCRIPT = 'Hex, \"M8\"' WHERE UNUM = 1");
  Exec("UPDATE XITEMCODES SET DESCRIPT = 'Nut' WHERE UNUM <> 1");
  Exec("UPDATE ITEM SET SUPPLIER = 'Best', MANUFACTURER = 'Maker' WHERE ITEMCODE IN ('BOLT', 'NUT')");
  Exec(
      "INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE) VALUES (1, 'Acme', 'BOLT', 4.25, current_date - 5)");
  Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE) VALUES (2, 'Best', 'BOLT', 4, current_date - 5)");
  Exec("INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE, CHANGEDATE) VALUES (6, 'NUT', 2.5, current_date)");
  Exec("INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE, CHANGEDATE) VALUES (7, 'BOLT', 3, current_date)");
  // NUT's breaks carry a price with a zero percentage, while BOLT's break further down is the
  // reverse, so both kinds of break are in the data.
  Exec(
      "INSERT INTO BREAKQUANTITY (UNIQNUM, MUNIQNUM, ITEMCODE, QUANTITY, PERCENTBASE, PRICE) VALUES (20, 6, 'NUT', 10, "
      "0, 2.25)");
  Exec(
      "INSERT INTO BREAKQUANTITY (UNIQNUM, MUNIQNUM, ITEMCODE, QUANTITY, PERCENTBASE, PRICE) VALUES (21, 6, 'NUT', 50, "
      "0, 2)");
  Exec(
      "INSERT INTO BREAKQUANTITY (UNIQNUM, MUNIQNUM, ITEMCODE, QUANTITY, PERCENTBASE, PRICE) VALUES (22, 7, 'BOLT', 5, "
      "12.5, 0)");
  // The queries leave out the generated row numbers, since rows that are replaced may get new
  // ones. A fixed sort order makes the two dumps comparable.
  const std::string sources =
      "select LINKCODE, XTYPE, CORSNAME, REFCODE, DESCRIPT, UOM, XQTY from XITEMCODES order by 1, 2, 3";
  const std::string defaults = "select ITEMCODE, SUPPLIER, MANUFACTURER from ITEM order by 1";
  const std::string prices = "select ASUPP, AITEM, FIXPRICE from SUPPITEM order by 1, 2";
  // LASTPRICE and CHANGEDATE are left out because importing a base price updates them by design.
  const std::string bases = "select ITEMCODE, CURPRICE from BREAKPRICE order by 1";
  const std::string breaks = "select ITEMCODE, QUANTITY, PERCENTBASE, PRICE from BREAKQUANTITY order by 1, 2";
  const std::string references = "select BOMDNO, REFERENCEID, QTY from BOMREFERENCE order by 1, 2";
  std::vector<std::vector<std::string>> before;
  // The same list in the same order is used again after the imports, so each dump is compared with
  // its own counterpart.
  for (const std::string* sql : {&sources, &defaults, &prices, &bases, &breaks, &references})
    before.push_back(Dump(*sql));
  // All five files are written before the first import runs, so each holds the starting data and
  // not the outcome of an earlier import.
  const std::string suppliers = Export<admin::TExportSupplierSources>();
  const std::string parts = Export<admin::TExportManufacturerSources>();
  const std::string byPrice = Export<admin::TExportQtyBreaksByPrice>();
  const std::string byPercent = Export<admin::TExportQtyBreaksByPercent>();
  const std::string refs = Export<admin::TExportBOMReferences>();
  ExpectSuccess().Times(5);
  Import<TfrmImportSupplierSources>(suppliers);
  Import<TfrmImportManufacturerSources>(parts);
  Import<TfrmImportQtyBreaksByPrice>(byPrice);
  Import<TfrmImportQtyBreaksByPercent>(byPercent);
  // The export heads this column "BOM Parent" but the import field is called "Parent ID", so it
  // has to be mapped by hand.
  Import<TfrmImportBOMReferences>(refs, {{"BOM Parent", "Parent ID"}});
  std::vector<std::vector<std::string>> after;
  for (const std::string* sql : {&sources, &defaults, &prices, &bases, &breaks, &references})
    after.push_back(Dump(*sql));
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace admin_tests
