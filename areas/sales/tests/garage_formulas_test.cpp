/*
 * Checks the two ways the order form works out a line's quantity: from dimensions typed into the
 * grid, and from a formula attached to a descriptor. SetUp opens order S1 on its single line with
 * quantity 1 and price 10, so a changed quantity stands out. The dimension tests edit that line
 * and cancel, which leaves it as stored. The formula tests script the question and the value-entry
 * form, then look at the quantity, the price and the notes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "areas/sales/orderform/garage.h"
#include "areas/sales/tests/garage_order_fixture.h"
#include "core/ui/sales/formula_value_enter.h"
#include "testing/ui/ui_script.h"

namespace {

using sales::TfrmJobs;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// A sales order with one freeform line on the lines page, and a descriptor whose quantity is LEN * WID * 2.
class GarageFormulas : public sales_test::GarageOrderTest {
 protected:
  // The chain a formula needs is line REFID PANEL, then the DESCRIPT row PANEL with FNAME AREA,
  // then the FORMULALIST row AREA and its elements in FORMULADETAIL. The rows are in place before
  // the order is loaded.
  void SetUp() override {
    GarageOrderTest::SetUp();
    Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) values ('SO', 'Sales Orders', 'Percent')");
    Exec(Company(), "insert into CUST (CUSTNAME) values ('ACME')");
    Exec(Company(),
         "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME, SCUSTNAME, CUSTDELNAME, CURRATE, NEEDDATE) "
         "values ('S1', 'SO', 'ORDERED', 'F', 'ACME', 'ACME', 'ACME', 1, '2030-01-01')");
    Exec(Company(), "insert into OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS) values (100, 'S1', 1, 'Scheduled')");
    Exec(Company(),
         "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, LINETYPE, TYPES, REFID, QTY, ACTQTY, UNITPRCE, "
         "INOUT, NOTES) values (1, 'S1', 100, 1, 'Descriptor', 'MISC', 'PANEL', 1, 0, 10, 'Input', 'Cut to size')");
    Exec(Company(), "insert into DESCRIPT (ID, DESCRIPT, TYPES, UNITPRCE, FNAME) values ('PANEL', 'Panel', 'MISC', 10, "
                    "'AREA')");
    Exec(Company(), "insert into FORMULALIST (UNIID, FNAME, QTYFORMULA, ADDTONOTES) values (1, 'AREA', "
                    "'LEN * WID * 2', 'T')");
    for (auto [key, element, description] : {std::tuple{1.0, "LEN", "Length"}, {2.0, "WID", "Width"}})
      Exec(Company(), "insert into FORMULADETAIL (UNIID, FNAME, ELEMENTS, DESCRIPT) values (?, 'AREA', ?, ?)",
           {key, std::string(element), std::string(description)});
    form = std::make_unique<TfrmJobs>();
    LoadOrder("S1");
    form->tnJobs->UserSelectPage(form->tbsDetail);
  }
  db::TTable& Line() { return form->tblJobdet; }
  // The dimensions typed into their columns, the sheet given as the line was filled.
  double Qty(double length, double width, double sheetLength, double sheetWidth, double factor, double proportion) {
    // The sheet size and factor are set first and both dimensions cleared, so nothing from an
    // earlier case takes part when the new length and width arrive.
    db::TTable& line = Line();
    line.Edit();
    line.FieldByName("QTY").SetAsFloat(1);
    for (auto [field, value] : {std::pair{"FLENGTH", sheetLength}, {"FWIDTH", sheetWidth}, {"CFACTOR", factor},
                                {"QLENGTH", 0.0}, {"QWIDTH", 0.0}})
      line.FieldByName(field).SetAsFloat(value);
    // Each value is set while its own column has the focus, as when a user types it. The width
    // comes last, and the quantity is read after it.
    form->dbJobDetl->SetFocusedColumn(form->dbJobDetlCONSTANT);
    line.FieldByName("CONSTANT").SetAsFloat(proportion);
    form->dbJobDetl->SetFocusedColumn(form->dbJobDetlQLENGTH);
    line.FieldByName("QLENGTH").SetAsFloat(length);
    form->dbJobDetl->SetFocusedColumn(form->dbJobDetlQWIDTH);
    line.FieldByName("QWIDTH").SetAsFloat(width);
    const double qty = line.FieldByName("QTY").AsFloat();
    // Cancelling drops the edit, so all cases start from the same stored line.
    line.Cancel();
    return qty;
  }
};

TEST_F(GarageFormulas, DimensionsGiveTheQuantityBySheetsOrByFactor) {
  struct Case {
    double length, width, sheetLength, sheetWidth, factor, proportion, qty;
  };
  // On 1 x 1 sheets, 2.5 x 1.2 takes 3 x 2 = 6 sheets, each side rounded up. A small excess is let
  // pass: 2.005 still counts as 2, while 2.02 becomes 3. Without a sheet size the factor works on
  // the area, 3 x 2 x 0.5 = 3. With both, the factor multiplies the sheets, 6 x 2 = 12.
  for (const Case& c : {Case{2.5, 1.2, 1, 1, 0, 1, 6}, Case{2.005, 1, 1, 1, 0, 1, 2}, Case{2.02, 1, 1, 1, 0, 1, 3},
                        Case{3, 2, 0, 0, 0.5, 1, 3}, Case{2.5, 1.2, 1, 1, 2, 1, 12},
                        Case{2.5, 1.2, 1, 1, 2, 0, 6},  // no proportion: the sheets alone, no factor
                        Case{3, 2, 0, 0, 0, 1, 1}})     // neither: the quantity stays
    EXPECT_DOUBLE_EQ(Qty(c.length, c.width, c.sheetLength, c.sheetWidth, c.factor, c.proportion), c.qty)
        << c.length << " x " << c.width << " factor " << c.factor << " proportion " << c.proportion;
}

TEST_F(GarageFormulas, ALengthWithoutAWidthLeavesTheQuantityAndNegativesAreRefused) {
  db::TTable& line = Line();
  line.Edit();
  form->dbJobDetl->SetFocusedColumn(form->dbJobDetlQLENGTH);
  // With factor 1 a complete pair of dimensions would change the quantity, so its staying at 1
  // comes from the width not having been entered.
  line.FieldByName("CFACTOR").SetAsFloat(1);
  line.FieldByName("QLENGTH").SetAsFloat(4);
  EXPECT_DOUBLE_EQ(line.FieldByName("QTY").AsFloat(), 1);
  // The focus stays on the length column throughout, so the refusal of a negative value does not
  // depend on which column is focused.
  for (const char* field : {"QLENGTH", "QWIDTH", "FLENGTH", "FWIDTH", "CONSTANT"}) {
    try {
      line.FieldByName(field).SetAsFloat(-1);
      ADD_FAILURE() << field << " took a negative value";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "Please enter a positive value here.") << field;
    }
  }
  line.Cancel();
}

TEST_F(GarageFormulas, TheDescriptorsFormulaSetsTheQuantityAndWritesItsValuesIntoTheNotes) {
  Line().First();
  // The pick command is given with the quantity column focused, which is what brings up the
  // formula question for this line.
  form->dbJobDetl->SetFocusedColumn(form->dbJobDetlQTY);
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to use the associated Formula", ui::mrYes);
  TModalScript modal;
  modal.On<coreui::TfrmFormulaValueEnter>([](coreui::TfrmFormulaValueEnter& d) {
    // The values go in row by row, 1.5 for LEN and 2 for WID, so the formula gives 1.5 x 2 x 2 = 6
    // and the extended price becomes 6 x 10 = 60.
    for (double value : {1.5, 2.0}) {
      d.mdElements.Edit();
      d.mdElements.FieldByName("TestValus").SetAsFloat(value);
      d.mdElements.Next();
    }
    d.btnOK->Click();
  });
  form->PickCommand(form->dbJobDetl);
  EXPECT_DOUBLE_EQ(Line().FieldByName("QTY").AsFloat(), 6);
  EXPECT_DOUBLE_EQ(Line().FieldByName("EXTPRICE").AsFloat(), 60);  // the quantity's rules ran
  const std::string notes = Line().FieldByName("NOTES").AsString();
  // Position 0 means the old note still stands first and the values, added because ADDTONOTES is
  // T, follow it.
  EXPECT_EQ(notes.find("Cut to size"), 0u);
  EXPECT_NE(notes.find("Formula Values:\nLength\t1.5\nWidth\t2"), std::string::npos) << notes;
}

TEST_F(GarageFormulas, AFormulaThatFailsOrIsDeclinedLeavesTheLine) {
  // WIDE is not an element of AREA, which has only LEN and WID, so the formula cannot be worked
  // out.
  Exec(Company(), "update FORMULALIST set QTYFORMULA = 'LEN * WIDE'");
  Line().First();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to use the associated Formula", ui::mrYes);
    // The failure is reported as a message and not thrown, and neither the quantity nor the notes
    // may have changed by then.
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Error Formula Setup", ui::mrOk);
    TModalScript modal;
    modal.On<coreui::TfrmFormulaValueEnter>([](coreui::TfrmFormulaValueEnter& d) { d.btnOK->Click(); });
    form->ApplyDescriptorQtyFormula();
  }
  EXPECT_DOUBLE_EQ(Line().FieldByName("QTY").AsFloat(), 1);
  EXPECT_EQ(Line().FieldByName("NOTES").AsString(), "Cut to size");
  TScriptedDialogs dialogs;
  // After a No, no value-entry form is scripted, since the routine has to end at the question.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to use the associated Formula", ui::mrNo);
  form->ApplyDescriptorQtyFormula();
  EXPECT_DOUBLE_EQ(Line().FieldByName("QTY").AsFloat(), 1);
}

}  // namespace
