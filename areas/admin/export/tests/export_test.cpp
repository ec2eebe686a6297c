// The master-data exports and the export screen: what each export selects and completes, the tree's rules,
// the preview, and the files written; a file written by an export maps back onto its import by caption.
#include "areas/admin/export/export_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "areas/admin/import/import_bom_references.h"
#include "areas/admin/import/import_contacts.h"
#include "areas/admin/import/import_cust_del_addr.h"
#include "areas/admin/import/import_customers.h"
#include "areas/admin/import/import_item_categories.h"
#include "areas/admin/import/import_item_locations.h"
#include "areas/admin/import/import_item_mrp.h"
#include "areas/admin/import/import_item_sources.h"
#include "areas/admin/import/import_items.h"
#include "areas/admin/import/import_manufacturers.h"
#include "areas/admin/import/import_prices.h"
#include "areas/admin/import/import_suppliers.h"
#include "areas/admin/import/tests/admin_import_fixture.h"
#include "platform/os/launch.h"
#include "platform/sheet/book.h"

namespace admin_tests {
namespace {

using admin::TfrmExport;

// Runs each export directly against the test database or through the whole screen, and turns the
// result into plain strings so that one expectation can compare complete rows, captions or files.
class ExportTest : public AdminImportTest {
 protected:
  void SetUp() override {
    AdminImportTest::SetUp();
    // The command true exits successfully without doing anything, so a written file starts no
    // desktop program during the test run.
    os::SetDocumentOpener({"true"});
  }
  void TearDown() override {
    // The opener is set through a free function and not on the fixture, so without this reset the
    // setting would outlast the test.
    os::SetDocumentOpener({});
    AdminImportTest::TearDown();
  }
  // The export's column captions in order, and its rows with their fields joined by '|'.
  template <class TExport>
  std::unique_ptr<TExport> Build() {
    // Refresh runs before the export is handed out, because the tests read its Dataset straight
    // away. The caller owns the result.
    auto e = std::make_unique<TExport>();
    e->Refresh();
    return e;
  }
  static std::vector<std::string> Captions(admin::TExportObj& e) {
    std::vector<std::string> out;
    for (int i = 0; i < e.ColDefs->Count(); ++i) out.push_back(e.ColDefs->GetItem(i)->Caption);
    return out;
  }
  // RecId is a column of the table and not of the export. It has no caption, so leaving it out
  // lets the field count be compared with the caption count.
  static std::vector<std::string> Fields(admin::TExportObj& e) {
    std::vector<std::string> out;
    for (int i = 0; i < e.Dataset->FieldCount(); ++i)
      if (e.Dataset->Fields(i).FieldName != "RecId") out.push_back(e.Dataset->Fields(i).FieldName);
    return out;
  }
  // Walks the table from its first row to Eof, so the cursor stands at the end afterwards and a
  // caller that reads fields next must call First again. A price row with the fields A, 0 and 10
  // becomes "A|0|10".
  static std::vector<std::string> Rows(admin::TExportObj& e) {
    std::vector<std::string> out;
    for (e.Dataset->First(); !e.Dataset->Eof(); e.Dataset->Next()) {
      std::string row;
      for (int i = 0; i < e.Dataset->FieldCount(); ++i) {
        if (e.Dataset->Fields(i).FieldName == "RecId") continue;
        row += (row.empty() ? "" : "|") + e.Dataset->Fields(i).AsString();
      }
      out.push_back(row);
    }
    return out;
  }
  // The form has no owner that would free it, so the returned pointer does this through the
  // component deleter at the end of the test's scope.
  std::unique_ptr<TfrmExport, ui::TComponentDeleter> Screen() {
    return std::unique_ptr<TfrmExport, ui::TComponentDeleter>(ui::Create<TfrmExport>(nullptr));
  }
  // Picks the entry the way a user does. The Parent() condition skips the group headings, so a
  // heading with the same text as an export is not chosen. A failed ASSERT leaves only this
  // function, and the calling test carries on.
  static void Select(TfrmExport& form, const std::string& entry) {
    for (ui::TTreeNode* node : form.tvExportList->AllNodes())
      if (node->Text() == entry && node->Parent()) form.tvExportList->UserSelect(node);
    ASSERT_EQ(form.CurrentNode()->Text(), entry);
  }
  // The screen's export of the entry written to the file; the desktop's opener does nothing.
  void Output(TfrmExport& form, const std::string& entry, const std::string& file, bool excel = false) {
    // The first Next click moves from the source page to the preview, and the second one writes
    // the file. The assertion between them stops the helper if no preview came up, before a file
    // name is queued.
    Select(form, entry);
    if (excel) form.rbExcel->SetChecked(true);
    form.btnNextClick();
    ASSERT_EQ(form.pcMain->ActivePage(), form.tsPreview);
    // The answer has to be queued before the click, since the click itself asks for the file name.
    dialogs.ExpectSaveFile(file);
    form.btnNextClick();
  }
  static std::string ReadFile(const std::string& file) {
    // Binary mode keeps the CR LF line ends as they are in the file, because the expectations
    // compare them. A file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(ExportTest, CustomersLeaveOutTheJobCustomerAndPlaceTheUserFieldsBeforeTheXRefCode) {
  // Four labels are defined but NOOFADDFIELDS is 3, so "Unused" must not turn up among the
  // captions.
  Exec(
      "INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFLABEL1, ADDFTYPE1, ADDFLABEL2, ADDFTYPE2, ADDFLABEL3, "
      "ADDFTYPE3, ADDFLABEL4, ADDFTYPE4) VALUES ('Customers', 3, 'Region', 'T', 'Rep', 'T', 'Visited', 'D', 'Unused', "
      "'T')");
  Exec("UPDATE SETUP SET DEFJTAC = 'GST'");
  // Acme has neither a tax code nor a PONEEDED value and so shows what the export fills in, while
  // Beta has both and shows that stored values are kept.
  Exec("INSERT INTO CUST (CUSTNAME, TAXCODE, PONEEDED, ADFIELD1) VALUES ('Acme', NULL, NULL, 'North')");
  Exec("INSERT INTO CUST (CUSTNAME, TAXCODE, PONEEDED) VALUES ('Beta', 'EXEMPT', 'T')");
  Exec("INSERT INTO CUST (CUSTNAME) VALUES ('Make Job')");
  auto e = Build<admin::TExportCustomers>();
  EXPECT_EQ(e->ExportName, "Customers");
  const std::vector<std::string> captions = Captions(*e);
  // Guards the iterator arithmetic below, which would start before the beginning of a shorter
  // list.
  ASSERT_GE(captions.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(captions.end() - 5, captions.end()),
            (std::vector<std::string>{"Create Date", "Region", "Rep", "Visited", "X-Ref Code"}));
  const std::vector<std::string> fields = Fields(*e);
  // The number in a user field's name is its position among all user fields, not among those of
  // its type: the third one, a date, is ADDATE3 although no date field comes before it.
  EXPECT_EQ(std::vector<std::string>(fields.end() - 5, fields.end()),
            (std::vector<std::string>{"CREATEDATE", "ADFIELD1", "ADFIELD2", "ADDATE3", "XREF_CODE"}));
  EXPECT_EQ(fields.size(), captions.size());
  std::vector<std::string> names, completions;
  for (e->Dataset->First(); !e->Dataset->Eof(); e->Dataset->Next()) {
    names.push_back(e->Dataset->FieldByName("CUSTNAME").AsString());
    completions.push_back(e->Dataset->FieldByName("TAXCODE").AsString() + "/" +
                          e->Dataset->FieldByName("PONEEDED").AsString());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Acme", "Beta"}));
  // Acme's missing tax code becomes GST from SETUP and its missing PONEEDED becomes F. Beta keeps
  // EXEMPT and T.
  EXPECT_EQ(completions, (std::vector<std::string>{"GST/F", "EXEMPT/T"}));
}

TEST_F(ExportTest, ABlankDeliveryTaxCodeIsTheCustomersUnderTheDeliveryBasisAndEmptyUnderBilling) {
  Exec("UPDATE SETUP SET DEFJTAC = 'GST'");
  // Three cases in one set: Depot has no tax code but its customer has T15, Yard has its own, and
  // Main has none, nor does its customer Beta.
  Exec("INSERT INTO CUST (CUSTNAME, TAXCODE) VALUES ('Acme', 'T15')");
  Exec("INSERT INTO CUST (CUSTNAME) VALUES ('Beta')");
  Exec(
      "INSERT INTO CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, CUSTADD1, TAXCODE) VALUES (1, 'Acme', 'Depot', '9 Dock Rd', "
      "NULL)");
  Exec("INSERT INTO CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, TAXCODE, DEFAULTD) VALUES (2, 'Acme', 'Yard', 'OWN', 'T')");
  Exec("INSERT INTO CUSTDEL (CUSTDELID, CUSTNAME, DELNAME) VALUES (3, 'Beta', 'Main')");
  // Builds a new export on each call, so that the SALETAXBAS value set just before the call is the
  // one in effect.
  auto taxCodes = [&] {
    std::vector<std::string> out;
    auto e = Build<admin::TExportCustomerDel>();
    for (e->Dataset->First(); !e->Dataset->Eof(); e->Dataset->Next())
      out.push_back(
          e->Dataset->FieldByName("DELNAME").AsString() + ":" + e->Dataset->FieldByName("TAXCODE").AsString() + ":" +
          e->Dataset->FieldByName("DEFAULTD").AsString() + ":" + e->Dataset->FieldByName("CUSTADD1").AsString());
    return out;
  };
  Exec("UPDATE SETUP SET SALETAXBAS = 'D'");
  // The tax code is looked for in three steps: Yard's own OWN, then the customer's T15 for Depot,
  // then the GST of SETUP for Main. A missing DEFAULTD reads F.
  EXPECT_EQ(taxCodes(), (std::vector<std::string>{"Depot:T15:F:9 Dock Rd", "Yard:OWN:T:", "Main:GST:F:"}));
  Exec("UPDATE SETUP SET SALETAXBAS = 'B'");
  // Under B the column is empty even for Yard, whose own code OWN is still stored.
  EXPECT_EQ(taxCodes(), (std::vector<std::string>{"Depot::F:9 Dock Rd", "Yard::T:", "Main::F:"}));
}

TEST_F(ExportTest, PriceBreaksExportTheBaseRowFirstAndPercentagesAsFractions) {
  Exec("INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE) VALUES (1, 'A', 10)");
  Exec("INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE) VALUES (2, 'B', 20)");
  Exec("INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE) VALUES (3, 'C', 30)");
  // The break at 50 is inserted before the one at 10, so the expected order can't come from the
  // order of insertion.
  Exec(
      "INSERT INTO BREAKQUANTITY (UNIQNUM, MUNIQNUM, ITEMCODE, QUANTITY, PERCENTBASE, PRICE) VALUES (11, 1, 'A', 50, "
      "0, 8)");
  Exec(
      "INSERT INTO BREAKQUANTITY (UNIQNUM, MUNIQNUM, ITEMCODE, QUANTITY, PERCENTBASE, PRICE) VALUES (12, 1, 'A', 10, "
      "0, 9)");
  Exec(
      "INSERT INTO BREAKQUANTITY (UNIQNUM, MUNIQNUM, ITEMCODE, QUANTITY, PERCENTBASE, PRICE) VALUES (13, 2, 'B', 5, "
      "12.5, 0)");
  auto byPrice = Build<admin::TExportQtyBreaksByPrice>();
  EXPECT_EQ(Captions(*byPrice), (std::vector<std::string>{"Item ID", "Qty", "Price"}));
  // The base price 10 of item A leads as quantity 0, then its breaks follow by rising quantity. B
  // has only a percentage break and C has no break at all, so neither appears, not even with a
  // base row.
  EXPECT_EQ(Rows(*byPrice), (std::vector<std::string>{"A|0|10", "A|10|9", "A|50|8"}));
  auto byPercent = Build<admin::TExportQtyBreaksByPercent>();
  EXPECT_EQ(Captions(*byPercent), (std::vector<std::string>{"Item ID", "Qty", "Percent"}));
  // 12.5 percent is exported as 12.5 / 100 = 0.125, and there is no base row in this export.
  EXPECT_EQ(Rows(*byPercent), (std::vector<std::string>{"B|5|0.125"}));
}

TEST_F(ExportTest, StockItemsListInactiveItemsToo) {
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, ITEMSTATUS) VALUES ('A', 'Live', 'Active')");
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, ITEMSTATUS) VALUES ('B', 'Retired', 'In-Active')");
  auto e = Build<admin::TExportItems>();
  std::vector<std::string> rows;
  for (e->Dataset->First(); !e->Dataset->Eof(); e->Dataset->Next())
    rows.push_back(e->Dataset->FieldByName("ITEMCODE").AsString() + "/" +
                   e->Dataset->FieldByName("ITEMSTATUS").AsString());
  EXPECT_EQ(rows, (std::vector<std::string>{"A/Active", "B/In-Active"}));
  // Status has to stay the last column. Inactive items are in the file, and this column is what
  // tells them from the active ones.
  EXPECT_EQ(Captions(*e).back(), "Status");
}

TEST_F(ExportTest, ASourceIsExportedOnceWithItsLatestCurrentPriceOrNone) {
  Exec("INSERT INTO ITEM (ITEMCODE, SUPPLIER) VALUES ('A', 'Beta')");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, XQTY) VALUES (1, 'A', 'Supplier', 'Acme', 1)");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, XQTY) VALUES (2, 'A', 'Supplier', 'Beta', 2)");
  // Acme has two prices that are both open today, from 30 and from 3 days ago. Dates relative to
  // current_date keep the case valid on whatever day the test runs.
  Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE) VALUES (1, 'Acme', 'A', 4, current_date - 30)");
  Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE) VALUES (2, 'Acme', 'A', 5, current_date - 3)");
  // Beta's only price ended yesterday, so it is a source without a current price.
  Exec(
      "INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE, TODATE) VALUES (3, 'Beta', 'A', 9, "
      "current_date - 30, current_date - 1)");
  auto e = Build<admin::TExportSupplierSources>();
  std::vector<std::string> rows;
  for (e->Dataset->First(); !e->Dataset->Eof(); e->Dataset->Next())
    rows.push_back(e->Dataset->FieldByName("CORSNAME").AsString() + "/" +
                   e->Dataset->FieldByName("SUPP_PRICE").AsString() + "/" +
                   e->Dataset->FieldByName("ISDEFAULT").AsString());
  // Acme appears once, with the price 5 that started last, and not once for each price row. Beta
  // stays in the list with 0, and is the default because the item names it as SUPPLIER.
  EXPECT_EQ(rows, (std::vector<std::string>{"Acme/5/F", "Beta/0/T"}));
}

TEST_F(ExportTest, TheScreenOpensOnCustomersAndAGroupHandsTheSelectionOn) {
  auto form = Screen();
  ASSERT_NE(form->CurrentNode(), nullptr);
  EXPECT_EQ(form->CurrentNode()->Text(), "Customers");
  EXPECT_NE(form->CurrentNode()->Parent(), nullptr);
  EXPECT_TRUE(form->rbCSV->Checked());
  EXPECT_FALSE(form->btnBack->Enabled());
  Select(*form, "Suppliers");
  // The heading of the Suppliers group lies between the two exports. A heading can't stay
  // selected, so moving up passes the selection to the last export of the group above, and moving
  // down passes it to the first one below.
  form->tvExportList->UserKey(ui::vk::Up);
  EXPECT_EQ(form->CurrentNode()->Text(), "Delivery Addresses");
  form->tvExportList->UserKey(ui::vk::Down);
  EXPECT_EQ(form->CurrentNode()->Text(), "Suppliers");
  ui::TTreeNode* group = form->CurrentNode()->Parent();
  // The screen undoes a collapse at once, so the exports of a group stay in view.
  group->Collapse();
  EXPECT_TRUE(group->Expanded());
  // Moving up from the first export of all stays on it.
  Select(*form, "Customers");
  form->tvExportList->UserKey(ui::vk::Up);
  EXPECT_EQ(form->CurrentNode()->Text(), "Customers");
}

TEST_F(ExportTest, PreviewEditsReachTheFileAndBackAndNextRebuildFromTheDatabase) {
  Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT, NON_ISSUE, NOTES) VALUES ('A', 'Bin A', 'F', 'Say \"hi\"')");
  Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT, NON_ISSUE) VALUES ('B', 'Bin B', 'T')");
  auto form = Screen();
  Select(*form, "Locations");
  form->btnNextClick();
  EXPECT_EQ(form->btnNext->Caption(), "&Output");
  ASSERT_NE(form->Preview(), nullptr);
  std::vector<std::string> captions;
  for (ui::TGridColumn* c : form->grdPreview->VisibleColumns()) captions.push_back(c->DisplayCaption());
  EXPECT_EQ(captions, (std::vector<std::string>{"Location ID", "Description", "Transitory", "Notes", "Status"}));
  // This reference is used only until Back. The preview is built again after that, so the later
  // steps ask the form for its table anew.
  db::TMemData& rows = *form->Preview();
  rows.First();
  rows.Edit();
  rows.FieldByName("DESCRIPT").SetAsString("Edited");
  rows.Post();
  form->btnBackClick();
  form->btnNextClick();
  // The first edit is gone, because going back and forth reads the rows from the database again.
  // Only edits made in the preview that is then output can reach the file.
  EXPECT_EQ(form->Preview()->FieldByName("DESCRIPT").AsString(), "Bin A") << "the preview is built again";
  form->Preview()->First();
  form->Preview()->Edit();
  form->Preview()->FieldByName("DESCRIPT").SetAsString("Edited");
  form->Preview()->Post();
  const std::string file = folder + "/ItemLocations.csv";
  dialogs.ExpectSaveFile(file);
  form->btnNextClick();
  // Values and captions are all quoted, a quote inside a value is doubled, so that Say "hi" is
  // written as "Say ""hi""", and each line ends in CR LF, the last one included. Missing notes
  // become an empty pair of quotes.
  EXPECT_EQ(ReadFile(file),
            "\"Location ID\",\"Description\",\"Transitory\",\"Notes\",\"Status\"\r\n"
            "\"A\",\"Edited\",\"F\",\"Say \"\"hi\"\"\",\"ACTIVE\"\r\n"
            "\"B\",\"Bin B\",\"T\",\"\",\"ACTIVE\"\r\n");
  EXPECT_EQ(Text("select DESCRIPT from LOCATIONS where LOCID = 'A'"), "Bin A");
  // The suggested name is the export's own and carries no extension. It differs from the tree
  // entry, which reads Locations.
  EXPECT_EQ(dialogs.LastFileRequest().FileName, "ItemLocations");
  EXPECT_EQ(dialogs.LastFileRequest().Filter, "CSV only (*.csv)|*.CSV");
}

TEST_F(ExportTest, AFileInUseKeepsTheScreenOnItsPreview) {
  Exec("INSERT INTO ICATEG (CATEGORY, DESCRIPT) VALUES ('BOLTS', 'Bolts')");
  const std::string file = folder + "/ItemCategories.csv";
  std::ofstream(file) << "old";
  // A lock file of this form, .~lock.NAME#, is what LibreOffice leaves beside a document while it
  // is open. Both streams are temporaries that close at the end of their statements, so the files
  // are complete before the screen looks at them.
  std::ofstream(folder + "/.~lock.ItemCategories.csv#") << "someone";
  auto form = Screen();
  Output(*form, "Item Categories", file);
  ASSERT_EQ(ErrorBoxes.size(), 1u);
  // Only the start of the message is compared, since the actual error that follows it can vary.
  EXPECT_EQ(
      ErrorBoxes[0].rfind("A file with this filename may already exist and be in use.\r\n\r\nActual Error:\r\n", 0), 0u)
      << ErrorBoxes[0];
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsPreview);
  // The refused output must leave the content of the existing file as it was.
  EXPECT_EQ(ReadFile(file), "old");
  // A file that cannot be written says why, and the preview stays for another name.
  dialogs.ExpectSaveFile(folder + "/no such folder/x.csv");
  form->btnNextClick();
  ASSERT_EQ(ErrorBoxes.size(), 2u);
  EXPECT_NE(ErrorBoxes[1].find("Cannot create file"), std::string::npos) << ErrorBoxes[1];
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsPreview);
  // The third attempt uses the same form without going back, which shows that two failures leave
  // the preview and its rows usable.
  dialogs.ExpectSaveFile(folder + "/other.csv");
  form->btnNextClick();
  EXPECT_EQ(ReadFile(folder + "/other.csv"), "\"Category\",\"Description\"\r\n\"BOLTS\",\"Bolts\"\r\n");
}

TEST_F(ExportTest, AnExcelBookHoldsTheCaptionsAndTypedCells) {
  // MORP 'P' is what puts the item in the P Items export. The numbers all differ, so a value in
  // the wrong column would be noticed.
  Exec("INSERT INTO ITEM (ITEMCODE, MORP, ROL, ROQ, LEADTIME, ISINTEGER, OMULTI) VALUES ('P1', 'P', 2, 10, 5, 'T', 4)");
  auto form = Screen();
  const std::string file = folder + "/MRPSettingsPItems.xlsx";
  Output(*form, "MRP Settings - P Items", file, true);
  EXPECT_EQ(dialogs.LastFileRequest().Filter, "Excel files (*.xlsx)|*.XLSX");
  EXPECT_EQ(dialogs.LastFileRequest().DefaultExt, "XLSX");
  sheet::TBook book;
  book.LoadFromFile(file);
  ASSERT_EQ(book.SheetCount(), 1);
  const sheet::TSheet& s = book.Sheet(0);
  std::vector<std::string> heading;
  // Value takes the column first and then the row. Row 0 holds the captions and the data starts in
  // row 1.
  for (int c = 0; c < 6; ++c) heading.push_back(s.Value(c, 0).Text);
  EXPECT_EQ(heading, (std::vector<std::string>{"Item ID", "Reorder Level", "Min Order", "Lead Days",
                                               "Whole No Rounding", "Order Multiple"}));
  EXPECT_EQ(s.Value(0, 1), sheet::TValue::Str("P1"));
  // The cell must hold the number 10 and not the text "10". Column 2 is Min Order, filled from
  // ROQ.
  EXPECT_EQ(s.Value(2, 1), sheet::TValue::Num(10));
  EXPECT_EQ(s.Value(5, 1), sheet::TValue::Num(4));
  // One item gives one data row, so row 2 must be empty.
  EXPECT_TRUE(s.Value(0, 2).IsEmpty());
}

TEST_F(ExportTest, EveryExportedHeadingIsAFieldOfItsImportButTheExportsOwnExtras) {
  // Gives the three modules two user fields each, so that the captions defined by the user are
  // compared between export and import as well. No master data is needed, since only headings are
  // checked.
  for (const char* module : {"Customers", "Suppliers", "Items"})
    Exec("INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFLABEL1, ADDFTYPE1, ADDFLABEL2, ADDFTYPE2) VALUES (?, 2, "
         "'Region', 'T', 'Visited', 'D')",
         {std::string(module)});
  using Export = std::unique_ptr<admin::TExportObj> (*)();
  using Import = std::unique_ptr<coreui::TfrmImportGUI> (*)();
  struct Case {
    const char* name;
    Export build;
    Import import;
    std::vector<std::string> extras;
  };
  // The pointer argument only carries the type T and is never dereferenced. The inner lambda
  // captures nothing, which is what lets it convert to the plain function pointer kept in the
  // table.
  auto exportOf = []<class T>(T*) -> Export {
    return [] {
      std::unique_ptr<admin::TExportObj> e = std::make_unique<T>();
      e->Refresh();
      return e;
    };
  };
  auto importOf = []<class T>(T*) -> Import {
    return [] { return std::unique_ptr<coreui::TfrmImportGUI>(coreui::TfrmImportGUI::Create<T>()); };
  };
#define BRUL_PAIR(E, I) exportOf(static_cast<admin::E*>(nullptr)), importOf(static_cast<admin::I*>(nullptr))
  // The last member lists the captions that the import doesn't know and that are accepted for this
  // pair. A new export column needs either a field of the same caption in the import or an entry
  // here.
  const Case cases[] = {
      {"Customers", BRUL_PAIR(TExportCustomers, TfrmImportCustomers), {}},
      {"CustomerContacts", BRUL_PAIR(TExportCustomerContacts, TfrmImportCustomerContacts), {}},
      {"CustomerDeliveryAddr", BRUL_PAIR(TExportCustomerDel, TfrmImportCustomerDelAddr), {}},
      {"Suppliers", BRUL_PAIR(TExportSuppliers, TfrmImportSuppliers), {}},
      {"SupplierContacts", BRUL_PAIR(TExportSupplierContacts, TfrmImportSupplierContacts), {}},
      {"ItemLocations", BRUL_PAIR(TExportItemLocations, TfrmImportItemLocations), {"Status"}},
      {"ItemCategories", BRUL_PAIR(TExportItemCategories, TfrmImportItemCategories), {}},
      {"StockItems", BRUL_PAIR(TExportItems, TfrmImportItemsInitial), {"Average Cost", "Last Cost", "Status"}},
      {"MRPSettingsMItems", BRUL_PAIR(TExportItemMRPMfg, TfrmImportItemMRPMfg),
       {"Reorder Level", "Lead Days", "Custom to Order"}},
      {"MRPSettingsPItems", BRUL_PAIR(TExportItemMRPPurch, TfrmImportItemMRPPurch), {"Reorder Level"}},
      {"ItemSuppliers", BRUL_PAIR(TExportSupplierSources, TfrmImportSupplierSources), {}},
      {"Manufacturers", BRUL_PAIR(TExportManufacturers, TfrmImportManufacturers), {}},
      {"MfgrPartNumbers", BRUL_PAIR(TExportManufacturerSources, TfrmImportManufacturerSources), {}},
      {"BasePrices", BRUL_PAIR(TExportBasePrices, TfrmImportBasePrices), {}},
      {"QtyBreaksByPrice", BRUL_PAIR(TExportQtyBreaksByPrice, TfrmImportQtyBreaksByPrice), {}},
      {"QtyBreaksByPercent", BRUL_PAIR(TExportQtyBreaksByPercent, TfrmImportQtyBreaksByPercent), {}},
      {"BOMReferences", BRUL_PAIR(TExportBOMReferences, TfrmImportBOMReferences), {"BOM Parent"}},
  };
#undef BRUL_PAIR
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = c.build();
    auto form = c.import();
    std::vector<std::string> fields;
    // The comparison goes one way: an import field that the export lacks is not reported. Captions
    // must match exactly, including case and spaces.
    for (int i = 0; i < form->Dataset().FieldCount(); ++i) fields.push_back(form->Dataset().Field(i).Caption);
    for (const std::string& caption : Captions(*e)) {
      const bool known = std::find(fields.begin(), fields.end(), caption) != fields.end() ||
                         std::find(c.extras.begin(), c.extras.end(), caption) != c.extras.end();
      EXPECT_TRUE(known) << "\"" << caption << "\" is no field of the import";
    }
  }
}

TEST_F(ExportTest, LocationsAndCategoriesExportedAndImportedBackAreUnchanged) {
  // The comma and the quotes in the notes would split or damage the row if the writer and the
  // reader disagreed on quoting.
  Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT, NON_ISSUE, NOTES) VALUES ('A1', 'Aisle one', 'F', 'Cold, \"dry\"')");
  Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT, NON_ISSUE) VALUES ('VAN', 'Van stock', 'T')");
  Exec("INSERT INTO ICATEG (CATEGORY, DESCRIPT, CATTYPE) VALUES ('BOLTS', 'Bolts, all', 'NORMAL')");
  Exec("INSERT INTO ICATEG (CATEGORY, DESCRIPT, CATTYPE) VALUES ('NUTS', 'Nuts', 'NORMAL')");
  // The dumps hold more than the files do: the category file has no CATTYPE column, so the import
  // must leave the stored value alone. UNIID would show a location that came back under another
  // number.
  const std::string locations = "select LOCID, DESCRIPT, NON_ISSUE, NOTES, LOCSTATUS, UNIID from LOCATIONS order by 1";
  const std::string categories = "select CATEGORY, DESCRIPT, CATTYPE from ICATEG order by 1";
  const auto beforeLocations = Dump(locations), beforeCategories = Dump(categories);
  {
    auto form = Screen();
    Output(*form, "Locations", folder + "/loc.csv");
  }
  {
    auto form = Screen();
    Output(*form, "Item Categories", folder + "/cat.csv");
  }
  // Set before the first import starts, because each of the two files has to report success
  // exactly once.
  ExpectSuccess().Times(2);
  for (const char* file : {"/loc.csv", "/cat.csv"}) {
    std::unique_ptr<coreui::TfrmImportGUI> form;
    if (std::string(file) == "/loc.csv")
      form = coreui::TfrmImportGUI::Create<admin::TfrmImportItemLocations>();
    else
      form = coreui::TfrmImportGUI::Create<admin::TfrmImportItemCategories>();
    testing_support::OpenAndMapFile(*form, folder + file);
    // Next runs the import of the mapped file. The codes exist already, so the rows must be taken
    // as updates without a single error.
    form->btnNextClick();
    EXPECT_EQ(form->ErrorList.Count(), 0) << file;
  }
  EXPECT_EQ(Dump(locations), beforeLocations);
  EXPECT_EQ(Dump(categories), beforeCategories);
}

}  // namespace
}  // namespace admin_tests
