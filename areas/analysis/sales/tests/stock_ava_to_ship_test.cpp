/*
 * Checks a report that shares out each item's stock on hand among its open order lines. FillRows
 * reads the orders and puts one row per line into dxMemShip, where each row of an item starts from
 * the balance the previous row left, so row order decides which orders come up short. Two date
 * edits narrow the lines by required date and are read when FillRows runs. The print button leads
 * to the same rows on paper, with quantity formats taken from the decimal setting.
 */
#include "areas/analysis/sales/stock_ava_to_ship.h"

#include <gtest/gtest.h>

#include "areas/analysis/sales/tests/sales_report_fixture.h"
#include "platform/base/date_text.h"
#include "platform/base/datetime.h"
#include "platform/base/format_float.h"

using namespace analysis;

namespace {

using Names = std::vector<std::string>;

// WIDGET has 10 on hand, GADGET 5, NOSTOCK no item record. Counter sales are typed both ways; J5 is NEW and
// J6 an INCOME job, so neither counts.
class AvailableToShip : public analysis_tests::SalesReportTest {
 protected:
  // The jobs cover the statuses ORDERED, RELEASED and FINISHED, which count, and NEW, which does
  // not. The need dates of J1 and J2 lie well after their lines' required dates, so a due date
  // taken from the wrong field would show.
  void SetUp() override {
    SalesReportTest::SetUp();
    Exec({
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('SO', 'Sales Orders')",
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('Counter', 'Counter Sales')",
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('COUNTER', 'Counter Sales')",
        "update or insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('INCOME', 'Sales Orders') matching (JOBTYPE)",
        "insert into ITEM (ITEMCODE, DESCRIPT, QTYONHAND) values ('WIDGET', 'Widget', 10)",
        "insert into ITEM (ITEMCODE, DESCRIPT, QTYONHAND) values ('GADGET', 'Gadget', 5)",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, JOBSTATS, NEEDDATE) values ('J1', 'SO', 'Acme', 'ORDERED', "
        "'2026-04-30 10:00:00')",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, JOBSTATS, NEEDDATE) values ('J2', 'SO', 'Beta', 'RELEASED', "
        "'2026-04-20 15:00:00')",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, JOBSTATS) values ('J3', 'Counter', 'Cash', 'ORDERED')",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, JOBSTATS) values ('J4', 'COUNTER', 'Cash', 'FINISHED')",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, JOBSTATS) values ('J5', 'SO', 'Acme', 'NEW')",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, JOBSTATS) values ('J6', 'INCOME', 'Acme', 'ORDERED')",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, LINETYPE, QTY, ACTQTY, REQDATE) values (1, 'J1', 'WIDGET', "
        "'Stock', 4, 0, '2026-04-01')",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, LINETYPE, QTY, ACTQTY, REQDATE) values (2, 'J2', 'WIDGET', "
        "'Stock', 8, 1, '2026-04-02')",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, LINETYPE, QTY, ACTQTY, REQDATE) values (3, 'J2', 'WIDGET', "
        "'Stock', 3, 2.9999999, '2026-04-03')",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, LINETYPE, QTY, ACTQTY, REQDATE) values (4, 'J1', 'NOSTOCK', "
        "'Stock', 2, null, '2026-04-01')",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, LINETYPE, QTY, ACTQTY, REQDATE) values (5, 'J2', 'NOSTOCK', "
        "'Stock', 1, 0, null)",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, LINETYPE, QTY, ACTQTY, REQDATE) values (6, 'J3', 'GADGET', "
        "'Stock', 1, 0, '2026-04-05')",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, LINETYPE, QTY, ACTQTY, REQDATE) values (7, 'J4', 'GADGET', "
        "'Stock', 2, 0, '2026-04-06')",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, LINETYPE, QTY, ACTQTY, REQDATE) values (8, 'J5', 'WIDGET', "
        "'Stock', 1, 0, '2026-04-01')",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, LINETYPE, QTY, ACTQTY, REQDATE) values (9, 'J6', 'WIDGET', "
        "'Stock', 1, 0, '2026-04-01')",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, LINETYPE, QTY, ACTQTY, REQDATE) values (10, 'J1', 'DSC1', "
        "'Descriptor', 1, 0, '2026-04-01')",
    });
  }
  // Joins each row into one string: item, description, job, customer, on hand before, remaining,
  // on hand after, due date. An item without a description leaves two spaces in a row, as in the
  // NOSTOCK rows expected below.
  static Names Rows(TfrmStockAvaToShipReport& form) {
    Names rows;
    db::TDataSet& m = form.dxMemShip;
    for (m.First(); !m.Eof(); m.Next())
      rows.push_back(m.FieldByName("REFID").AsString() + " " + m.FieldByName("DESCRIPT").AsString() + " " +
                     m.FieldByName("JOBNO").AsString() + " " + m.FieldByName("CUSTNAME").AsString() + " " +
                     base::FormatFloat("0.##", m.FieldByName("QTYONHAND").AsFloat()) + " " +
                     base::FormatFloat("0.##", m.FieldByName("REMAININGQTY").AsFloat()) + " " +
                     base::FormatFloat("0.##", m.FieldByName("ONHANDREMQTY").AsFloat()) + " " +
                     base::DateToStr(m.FieldByName("DUEDATE").AsDateTime()));
    return rows;
  }
  // Expected dates go through the same formatter as the rows, so the comparison does not depend on
  // the date format in force.
  static std::string D(int month, int day) { return base::DateToStr(base::EncodeDate(2026, month, day)); }
};

TEST_F(AvailableToShip, StockIsDrawnDownLineByLineFromTheQuantityOnHand) {
  // The form is created without an owner, so the test has to delete it.
  auto* form = ui::Create<TfrmStockAvaToShipReport>(nullptr);
  form->FillRows();
  // WIDGET starts at 10; J1 takes 4 and leaves 6, then J2 still needs 8 - 1 = 7 and leaves -1.
  // Lines of an item run by required date with the undated one first, which is why J2 precedes J1
  // under NOSTOCK.
  EXPECT_EQ(Rows(*form), (Names{
                             "GADGET Gadget J3 Cash 5 1 4 " + D(4, 5),
                             "GADGET Gadget J4 Cash 4 2 2 " + D(4, 6),
                             // No stock record: nothing on hand, every line short; no required date: the need date.
                             "NOSTOCK  J2 Beta 0 1 -1 " + D(4, 20),
                             "NOSTOCK  J1 Acme -1 2 -3 " + D(4, 1),
                             "WIDGET Widget J1 Acme 10 4 6 " + D(4, 1),
                             "WIDGET Widget J2 Beta 6 7 -1 " + D(4, 2),
                         }));
  delete form;
}

TEST_F(AvailableToShip, RequiredDateBounds) {
  // Jobs are listed in item order, so the two J1 entries are its NOSTOCK and WIDGET lines. J2's
  // undated NOSTOCK line drops out as soon as either bound is set: its need date, 20 April, would
  // satisfy a From of 5 April, but the bounds look at the required date alone. A reversed range
  // gives no rows.
  const struct {
    base::TDateTime from, to;
    Names jobs;
  } cases[] = {
      // The To day is whole, and the day after it is out, whether From is given or not.
      {ui::NullDate, base::EncodeDate(2026, 4, 1), {"J1", "J1"}},
      {ui::NullDate, base::EncodeDate(2026, 4, 2), {"J1", "J1", "J2"}},
      {base::EncodeDate(2026, 4, 1), base::EncodeDate(2026, 4, 1), {"J1", "J1"}},
      {base::EncodeDate(2026, 4, 5), ui::NullDate, {"J3", "J4"}},
      {base::EncodeDate(2026, 4, 7), base::EncodeDate(2026, 4, 1), {}},
  };
  auto* form = ui::Create<TfrmStockAvaToShipReport>(nullptr);
  for (const auto& c : cases) {
    form->cbReqdDFrom->SetDateTime(c.from);
    form->cbReqdDTo->SetDateTime(c.to);
    // One form serves all the cases, so FillRows has to replace the earlier rows, and a null date
    // has to clear the bound of the case before.
    form->FillRows();
    EXPECT_EQ(Column(form->dxMemShip, "JOBNO"), c.jobs) << base::DateToStr(c.from) << " " << base::DateToStr(c.to);
  }
  delete form;
}

TEST_F(AvailableToShip, ALineRequiredLateOnTheToDayIsInTheRange) {
  // The To edit holds midnight at the start of 1 April, so a plain comparison with it would lose
  // this line at 14:00.
  Exec({"update JOBDETL set REQDATE = '2026-04-01 14:00:00' where JOBDETNO = 1"});
  auto* form = ui::Create<TfrmStockAvaToShipReport>(nullptr);
  form->cbReqdDFrom->SetDateTime(base::EncodeDate(2026, 4, 1));
  form->cbReqdDTo->SetDateTime(base::EncodeDate(2026, 4, 1));
  form->FillRows();
  EXPECT_EQ(Column(form->dxMemShip, "JOBNO"), (Names{"J1", "J1"}));
  delete form;
}

TEST_F(AvailableToShip, RunPrintsTheDesignedLayoutWithTheQuantityDecimals) {
  Company().ExecuteImmediate("update SETUP set DECIMAL_INV_QTY = 3");
  auto* form = ui::Create<TfrmStockAvaToShipReport>(nullptr);
  // FillRows isn't called here: the button has to gather the rows itself before printing.
  form->btnPrint->Click();
  const Names texts = PrintedTexts(form->ppAvaShip);
  EXPECT_TRUE(Has(texts, "Available To Ship"));
  EXPECT_TRUE(Has(texts, "Widget"));
  // This is J1's NOSTOCK line, -1 less 2. The decimals in the format are optional, so it does not
  // print as -3.000.
  EXPECT_TRUE(Has(texts, "-3"));
  // The required date prints in the program's short date form, as the print date does.
  EXPECT_TRUE(Has(texts, base::ShortDateText(base::EncodeDate(2026, 4, 1)))) << testing::PrintToString(texts);
  EXPECT_FALSE(Has(texts, "01/04/2026"));
  for (const char* name : {"ppQTYONHAND", "ppREMAININGQTY", "ppONHANDREMQTY"}) {
    auto* field = dynamic_cast<rpt::TppDBText*>(form->ppAvaShip.FindComponent(name));
    // The cast gives null if the component is missing or of another class, and the test must stop
    // before using it.
    ASSERT_NE(field, nullptr);
    // A setting of 3 gives three optional decimals, repeated in the part after the semicolon that
    // formats negative numbers.
    EXPECT_EQ(field->DisplayFormat, "#,0.###;-#,0.###") << name;
  }
  delete form;
}

}  // namespace
