// The open order of the sample company, worked on its lines page as a person types: the reference typed into
// a new line and left by Tab, and the discount of the line the sample holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/sales/tests/garage_sample_fixture.h"
#include "platform/db/query.h"
#include "platform/ui/model/control.h"

namespace {

class GarageSampleLines : public sales_test::GarageSampleOrderTest {
 protected:
  db::TTable& Line() { return form->tblJobdet; }
  ui::TDBGrid& Grid() { return *form->dbJobDetl; }
  double Number(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = sql;
    q.Open();
    return q.Fields(0).AsFloat();
  }
};

TEST_F(GarageSampleLines, TheSampleLineShowsItsDiscountNotItsPrice) {
  ASSERT_FALSE(Line().IsEmpty());
  EXPECT_EQ(Grid().CellText(Grid().FocusedRow(), form->dbJobDetlDISCOUNTPRICE), "0%");
}

TEST_F(GarageSampleLines, TabOutOfATypedReferenceFillsTheNewLineAndKeepsItInEdit) {
  form->bbnAddLine->UserClick();
  ASSERT_EQ(Line().State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(form->ActiveControl(), form->dbJobDetl) << "typing goes into the new line, not to the button";
  ASSERT_EQ(Grid().FocusedColumn(), form->dbJobDetlREFID);
  TypeAndTab("CONV-1M");
  EXPECT_EQ(Line().State(), db::TDataSetState::dsInsert) << "left in edit, not posted";
  EXPECT_EQ(Grid().FocusedColumn(), form->dbJobDetlQTY) << "the fill goes on to the quantity";
  EXPECT_EQ(form->ActiveControl(), form->dbJobDetl);
  EXPECT_EQ(Line().FieldByName("DESCRIPT").AsString(), "Roller conveyor, 1 m powered");
  EXPECT_DOUBLE_EQ(Line().FieldByName("UNITPRCE").AsFloat(), 1380);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});

  TypeAndTab("3");
  Line().Post();
  EXPECT_DOUBLE_EQ(Number("select sum(EXTPRICE) from JOBDETL where JOBNO = 'SO1001' and REFID = 'CONV-1M'"),
                   2760 + 3 * 1380);
  EXPECT_DOUBLE_EQ(Number("select count(*) from JOBDETL where JOBNO = 'SO1001'"), 2);
}

}  // namespace
