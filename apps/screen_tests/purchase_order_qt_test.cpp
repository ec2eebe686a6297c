// A new purchase order on the sample company, typed by a person through the widgets: the supplier typed by name
// and left with Tab takes the supplier's address and defaults, Look Up works while the cursor is in the first
// address line, and a new line shows its tax source as a text.
#include <gtest/gtest.h>

#include "apps/screen_tests/sample_qt_fixture.h"
#include "areas/purchasing/poscreen/purchase_screen.h"
#include "areas/purchasing/setup/po_type_dialog.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/ledger/tax_utils.h"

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

}  // namespace
