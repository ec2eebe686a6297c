/*
 * Tests the dialog that asks for a value for each element of a formula. ShowFormulaValueEnter does
 * not return until the dialog closes, so the handler that acts as the user is registered first.
 * The entered values are read afterwards through FormulaValueEnterElements.
 */
#include "core/ui/sales/formula_value_enter.h"

#include <gtest/gtest.h>

#include "core/data/modules/vyx_query_obj.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

using coreui::TfrmFormulaValueEnter;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

class FormulaValueEnter : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // WID is inserted first but has the higher UNIID, so finding LEN first later shows that the
    // rows are not listed in insertion order.
    for (auto [key, element, description] : {std::tuple{2.0, "WID", "Width in metres"}, {1.0, "LEN", "Length in metres"}})
      Company().Execute("INSERT INTO FORMULADETAIL (UNIID, FNAME, ELEMENTS, DESCRIPT) VALUES (?, 'AREA', ?, ?)",
                        {key, std::string(element), std::string(description)});
  }
  void TearDown() override {
    ui::Application().ProcessMessages();
    core::TVyxQueryObj::ReleaseAllQueries();
    DbTest::TearDown();
  }
};

TEST_F(FormulaValueEnter, TheElementsAreListedForTheirValuesAndReadAfterOK) {
  TModalScript modal;
  modal.On<TfrmFormulaValueEnter>([](TfrmFormulaValueEnter& dialog) {
    EXPECT_EQ(dialog.Caption(), "Formula Value Enter");
    EXPECT_EQ(dialog.mdElements.RecordCount(), 2);
    EXPECT_EQ(dialog.grdElements->FocusedColumn()->FieldName(), "TestValus");
    // The values go in row by row from the first: 1.5 to LEN and 2 to WID.
    for (double value : {1.5, 2.0}) {
      dialog.mdElements.Edit();
      dialog.mdElements.FieldByName("TestValus").SetAsFloat(value);
      dialog.mdElements.Next();
    }
    dialog.btnOK->Click();
  });
  ASSERT_TRUE(coreui::ShowFormulaValueEnter("AREA"));
  const auto rows = coreui::FormulaValueEnterElements();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Element, "LEN");
  EXPECT_EQ(rows[0].Description, "Length in metres");
  EXPECT_DOUBLE_EQ(rows[0].Value, 1.5);
  EXPECT_EQ(rows[1].Element, "WID");
  EXPECT_DOUBLE_EQ(rows[1].Value, 2);
}

TEST_F(FormulaValueEnter, AFormulaWithoutElementsSaysSoAndOpensEmptyAndCancelGivesFalse) {
  TScriptedDialogs dialogs;
  // The message is expected along with the dialog, which still opens with no rows; cancelling it
  // must leave no elements to read.
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - The No Element", ui::mrOk);
  TModalScript modal;
  modal.On<TfrmFormulaValueEnter>([](TfrmFormulaValueEnter& dialog) {
    EXPECT_EQ(dialog.mdElements.RecordCount(), 0);
    dialog.btnCancel->Click();
  });
  EXPECT_FALSE(coreui::ShowFormulaValueEnter("NONE"));
  EXPECT_TRUE(coreui::FormulaValueEnterElements().empty());
}

}  // namespace
