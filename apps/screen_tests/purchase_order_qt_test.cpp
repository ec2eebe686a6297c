// A new purchase order on the sample company, typed by a person through the widgets: the supplier typed by name
// and left with Tab takes the supplier's address and defaults, Look Up works while the cursor is in the first
// address line, and a new line shows its tax source as a text.
#include <gtest/gtest.h>

#include <sstream>

#include "apps/screen_tests/sample_qt_fixture.h"
#include "areas/purchasing/poscreen/purchase_screen.h"
#include "areas/purchasing/setup/po_type_dialog.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/ledger/tax_utils.h"
#include "platform/base/date_text.h"
#include "platform/report/preview.h"
#include "testing/pdf_text.h"

namespace {

using screen_tests::TSampleQtTest;

class PurchaseOrderQt : public TSampleQtTest {
 protected:
  void SetUp() override {
    TSampleQtTest::SetUp();
    Modals["TfrmSelectPOType"] = [](ui::TForm& dialog) {
      Click(dynamic_cast<purchasing::TfrmSelectPOType&>(dialog).btnOK);
    };
    purchasing::TfrmPurchase::ShowPurchaseOrders({}, "");
    form = coreui::TVyxForm::FindInstance<purchasing::TfrmPurchase>();
    ASSERT_NE(form, nullptr);
    form->SetBounds(0, 0, 1100, 760);
    Activate(*form);
    Click(form->btnAdd);
    ASSERT_EQ(form->qryPurchase->State(), db::TDataSetState::dsInsert);
    ASSERT_EQ(form->pgPurchase->ActivePage(), form->Head);
  }
  void TearDown() override {
    if (form && form->qryPurchase->IsEditing()) form->btnCancelClick();
    core::FreeTaxSettings();
    TSampleQtTest::TearDown();
  }
  std::string Field(const char* name) { return form->qryPurchase->FieldByName(name).AsString(); }
  purchasing::TfrmPurchase* form = nullptr;
};

// The name typed in any case and left with Tab is the supplier's: its address, contact and currency come with it.
TEST_F(PurchaseOrderQt, ASupplierTypedByNameTakesItsAddress) {
  TypeInto(form->edtSupplier, "acme bearings");
  Key(Qt::Key_Tab);
  EXPECT_EQ(Field("SUPPNAME"), "Acme Bearings");
  const std::string address = Text(Company(), "select SUPPADD1 from SUPPLIER where SUPPNAME = 'Acme Bearings'");
  ASSERT_FALSE(address.empty());
  EXPECT_EQ(Field("ADDR1"), address);
  EXPECT_EQ(form->edtAddr1->Text(), address);
  EXPECT_EQ(Field("CONTACT"), "Al Baker");
  EXPECT_EQ(Field("CURCODE"), "USD");
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// Look Up, pressed while the cursor is in the first address line, looks up the supplier's physical addresses.
TEST_F(PurchaseOrderQt, LookUpIsPressedWhileTheCursorIsInTheAddress) {
  TypeInto(form->edtSupplier, "Acme Bearings");
  Key(Qt::Key_Tab);
  Exec(Company(),
       "insert into SUPPDEL (SUPPDELID, DELNAME, SUPPNAME, SUPPADD1) values (9001, 'Dock', 'Acme Bearings', "
       "'Dock 4')");
  Exec(Company(),
       "insert into SUPPDEL (SUPPDELID, DELNAME, SUPPNAME, SUPPADD1) values (9002, 'Yard', 'Acme Bearings', "
       "'Back yard')");
  Click(form->edtAddr1);
  EXPECT_TRUE(form->btnPick->Enabled());
  ModalsShown.clear();
  Click(form->btnPick);
  EXPECT_FALSE(ModalsShown.empty()) << "Look Up showed no list of physical addresses";
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A new line of the order shows where its tax comes from in words, as its saved lines do.
TEST_F(PurchaseOrderQt, ANewLineShowsItsTaxSourceInWords) {
  TypeInto(form->edtSupplier, "Acme Bearings");
  Key(Qt::Key_Tab);
  ClickTab(form->pgPurchase, form->Detail);
  Click(form->btnNewDetail);
  ASSERT_EQ(form->pgPurchase->ActivePage(), form->Detail);
  ui::TGridColumn* source = form->detailGrid->ColumnByFieldName("TAXORIGIN_ID");
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(form->detailGrid->Appending());
  const int row = InsertViewRow(form->detailGrid);
  ASSERT_GE(row, 0);
  const std::string shown = Shown(form->detailGrid, row, source);
  const int origin = form->qryLines->FieldByName("TAXORIGIN_ID").AsInteger();
  EXPECT_EQ(shown, core::TTaxObj::OriginToStr(origin)) << "source " << origin;
  EXPECT_EQ(shown.find_first_of("0123456789"), std::string::npos) << shown;
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// Print PO prints the line as the screen shows it: its extended cost and its own due date (the item's lead time
// from today, later than the order's), and the order's sub total, tax and total. The line is priced at the item's
// cost before its quantity is typed, so that only the quantity brings its extended costs.
TEST_F(PurchaseOrderQt, ThePrintedOrderCarriesItsLinesAmountsAndDueDateAndItsTotals) {
  Exec(Company(),
       "insert into ITEM (ITEMCODE, DESCRIPT, CATEGORY, UOM, MORP, PRICE, COST, LOCATION, LOCATIONR, TAXGRP, LEADTIME, "
       "ROL, ROQ, ITEMSTATUS, CREATEDATE) values ('GUARD-1', 'Belt guard', 'PARTS', 'EA', 'P', 20, 12.5, 'MAIN', "
       "'MAIN', 'STD', 5, 0, 0, 'Active', CURRENT_DATE)");
  const std::string po = Field("PONUM");
  TypeInto(form->edtSupplier, "Acme Bearings");
  Key(Qt::Key_Tab);
  ClickTab(form->pgPurchase, form->Detail);
  Click(form->btnNewDetail);
  ui::TDBGrid* lines = form->detailGrid;
  const int row = InsertViewRow(lines);
  ASSERT_GE(row, 0);
  EnterInCell(lines, row, "REFERENCE", "GUARD-1");
  EnterInCell(lines, row, "QTY", "40");
  EXPECT_EQ(form->qryLines->FieldByName("EXTPRICE").AsFloat(), 500);
  EXPECT_EQ(form->qryLines->FieldByName("GST").AsFloat(), 75);
  const base::TDateTime due = form->qryLines->FieldByName("PODETL_DUEDATE").AsDateTime();
  ASSERT_GT(due.value, form->qryPurchase->FieldByName("REQDATE").AsDateTime().value);
  ClickTab(form->pgPurchase, form->List);
  const int listed = RowShowing(form->PurchaseGrid, "PONUM", po);
  ASSERT_GE(listed, 0) << po << " is not listed";
  ClickCell(form->PurchaseGrid, listed, form->PurchaseGrid->ColumnByFieldName("PONUM"));
  const std::string pdf = Dbs().Folder() + "/po.pdf";
  OnPreview([&](qtui::TPreviewWindow& window) {
    window.Preview().Export("PDFFile", pdf);
    EXPECT_FALSE(window.ShowsError()) << window.ErrorText().toStdString();
  });
  Click(form->btnprint);
  ASSERT_EQ(Previews, 1) << "Print PO showed no preview";
  const std::string text = testing_support::PdfText(pdf);
  // The printed line that starts with the text.
  auto lineOf = [&text](const std::string& start) {
    std::istringstream printed(text);
    for (std::string line; std::getline(printed, line);)
      if (base::Trim(line).rfind(start, 0) == 0) return line;
    return std::string();
  };
  const std::string line = lineOf("GUARD-1");
  EXPECT_NE(line.find("$12.5000"), std::string::npos) << text;
  EXPECT_NE(line.find("$500.00"), std::string::npos) << text;
  EXPECT_NE(line.find(base::ShortDateText(due)), std::string::npos) << text;
  EXPECT_NE(lineOf("Sub Total:").find("$500.00"), std::string::npos) << text;
  EXPECT_NE(lineOf("GST").find("$75.00"), std::string::npos) << text;
  EXPECT_NE(lineOf("Total:").find("$575.00"), std::string::npos) << text;
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace
