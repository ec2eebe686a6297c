/*
 * Seeds jobs, purchase orders and stock, lets the allocator peg demands to supplies, and checks
 * what the supply form shows for one chosen supply. The form offers two views of the same pegging:
 * the direct users of the supply, and the tree from the top demand down. Two helpers flatten these
 * datasets into one string, so a single comparison covers content and row order. The order of
 * calls matters: rows first, then Allocate, then Fill, since the form reads the allocator's
 * result.
 */
#include "areas/mrp/schedule/supply_tree.h"

#include <gtest/gtest.h>

#include <map>

#include "areas/mrp/tests/supply_alloc_fixture.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace {

using mrp::TfrmSupplyTree;
using mrp::TSupplyAlloc;

class SupplyTreeTest : public mrp_test::SupplyAllocDbTest {
 protected:
  // "Type Ref No Days Reference Qty" per row.
  static std::string SingleLevel(TfrmSupplyTree& form) {
    std::string text;
    db::TMemData& d = form.mdSingle;
    // The walk leaves the cursor past the last row, so nothing after it may rely on a current row.
    for (d.First(); !d.Eof(); d.Next())
      text += (text.empty() ? "" : "; ") + d.FieldByName("DMDTYPE").AsString() + " " +
              d.FieldByName("REFNO").AsString() + " " + d.FieldByName("DAYSPASTDMD").AsString() + " " +
              d.FieldByName("REFERENCE").AsString() + " " + d.FieldByName("QTY").AsString();
    return text;
  }
  // "REFNO(line)<parent REFNO [reference]" per row, parents before children.
  static std::string MultiLevel(TfrmSupplyTree& form) {
    // One pass collects the names by ID and a second writes the text, so a parent's name is found
    // wherever its row stands.
    std::map<int, std::string> refs;
    std::string text;
    db::TMemData& d = form.mdMulti;
    for (d.First(); !d.Eof(); d.Next()) refs[d.FieldByName("ID").AsInteger()] = d.FieldByName("REFNO").AsString();
    for (d.First(); !d.Eof(); d.Next()) {
      const int parent = d.FieldByName("PARENTID").AsInteger();
      text += (text.empty() ? "" : "; ") + d.FieldByName("REFNO").AsString();
      if (!d.FieldByName("SUPPLN").IsNull()) text += "(" + d.FieldByName("SUPPLN").AsString() + ")";
      // A negative PARENTID marks a root. An ID that is not in the map would give an empty name
      // after the "<" and so fail the comparison.
      text += "<" + (parent < 0 ? std::string("top") : refs[parent]) + " [" +
              d.FieldByName("REFERENCE").AsString() + "]";
    }
    return text;
  }
};

TEST_F(SupplyTreeTest, ASupplyThatWentToStockShowsOneToStockRowAndNoTree) {
  PO("P1");
  Stock("A", 0);
  POLine("P1", 1, "A", 5, 4);
  TSupplyAlloc alloc;
  alloc.Allocate(2, "");
  TfrmSupplyTree form;
  // The flag tells the kind of supply: true goes with a purchase order and its line, false with a
  // job and the line of its output.
  form.Fill(alloc, true, "A", 1, "P1");
  // Four spaces: the reference number, days and reference are empty, but their separators stay.
  EXPECT_EQ(SingleLevel(form), "To Stock    5");
  EXPECT_EQ(form.mdMulti.RecordCount(), 0);
  EXPECT_EQ(form.lblRefID->Caption(), "PO No");
  EXPECT_EQ(form.lblSupplyDate->Caption(), "PO Expected Date");
  EXPECT_FALSE(form.edtJobStatus->Visible());
  EXPECT_EQ(form.edtItemID->Text(), "A");
  EXPECT_EQ(form.pcLevels->ActivePage(), form.tsSingleLevel);
}

TEST_F(SupplyTreeTest, APOLineUnderAMakeJobUnderASalesOrderWithTheOtherLinesPruned) {
  Job("S1", "SO", "ORDERED", 0, 10);
  Job("M1", "MK", "RELEASED", 5, 10);
  PO("P1");
  Stock("TOP", 0);
  Stock("RAW", 0);
  Stock("RAW2", 0);
  Line("S1", "Input", "TOP", 5, 10);
  Line("M1", "Output", "TOP", 5, 10, 0, "", 0);
  Line("M1", "Input", "RAW", 5, 0, 0, "", 1);
  Line("M1", "Input", "RAW2", 3, 0, 0, "", 2);
  POLine("P1", 1, "RAW", 5, 5);
  POLine("P1", 2, "RAW2", 3, 5);
  TSupplyAlloc alloc;
  alloc.Allocate(2, "");
  {
    TfrmSupplyTree form;
    form.Fill(alloc, true, "RAW", 1, "P1");
    // The direct user of the RAW line is the job; the order appears only in the tree, one level
    // further up.
    EXPECT_EQ(SingleLevel(form), "Job M1 0 M1 name 5");
    EXPECT_EQ(MultiLevel(form), "S1<top [ACME]; M1(0)<S1 [M1 name]; P1(1)<M1 [STEELCO]");
  }
  // The job's own output is pegged to the order: the order heads its tree, and below the chosen supply its
  // subtree stays whole.
  {
    TfrmSupplyTree form;
    form.Fill(alloc, false, "TOP", 0, "M1");
    EXPECT_EQ(SingleLevel(form), "Sales Order S1 0 ACME 5");
    EXPECT_EQ(MultiLevel(form), "S1<top [ACME]; M1(0)<S1 [M1 name]; P1(1)<M1 [STEELCO]; P1(2)<M1 [STEELCO]");
    EXPECT_EQ(form.lblRefID->Caption(), "Job No");
    EXPECT_EQ(form.lblSupplyDate->Caption(), "Finish Date");
    EXPECT_EQ(form.edtJobStatus->Text(), "RELEASED");
  }
  // Without the order the make job is the top node.
  Exec("DELETE FROM JOBDETL WHERE JOBNO = 'S1'");
  // The pegs are worked out here, so the deletion shows only after a second run, which must
  // replace the earlier result.
  alloc.Allocate(2, "");
  TfrmSupplyTree form;
  form.Fill(alloc, true, "RAW", 1, "P1");
  EXPECT_EQ(MultiLevel(form), "M1<top [M1 name]; P1(1)<M1 [STEELCO]");
}

// M2 makes 5 of X and uses 2 itself, leaving 3 for S2. Both uses are direct demands and are
// listed, but in the tree M2 must not become its own parent, so it stands once, under S2.
TEST_F(SupplyTreeTest, AJobFeedingItsOwnInputDoesNotRepeat) {
  Job("M2", "MK", "RELEASED", 3, 5);
  Job("S2", "SO", "ORDERED", 0, 10);
  Stock("X", 0);
  Line("M2", "Output", "X", 5, 5, 0, "", 0);
  Line("M2", "Input", "X", 2, 0, 0, "", 1);
  Line("S2", "Input", "X", 3, 5);
  TSupplyAlloc alloc;
  alloc.Allocate(2, "");
  TfrmSupplyTree form;
  form.Fill(alloc, false, "X", 0, "M2");
  EXPECT_EQ(SingleLevel(form), "Job M2 2 M2 name 2; Sales Order S2 0 ACME 3");
  EXPECT_EQ(MultiLevel(form), "S2<top [ACME]; M2(0)<S2 [M2 name]");
}

TEST_F(SupplyTreeTest, DaysPastDemandIsNegativeForADemandAfterTodayAndTheSupplyDate) {
  Job("S6", "SO", "ORDERED", 0, 10);
  Job("M6", "MK", "RELEASED", 0, 4);
  Stock("MTO", 0, true);
  Line("S6", "Input", "MTO", 3, 10, 0, "M6");
  Line("M6", "Output", "MTO", 3, 4, 0, "", 0);
  TSupplyAlloc alloc;
  alloc.Allocate(0, "");
  testing_support::TModalScript modal;
  std::string single;
  // The handler must be in place before the form is shown modally, and it copies the text out
  // because the form is gone afterwards.
  modal.On<TfrmSupplyTree>([&](TfrmSupplyTree& f) {
    EXPECT_EQ(f.Caption(), "Supply Dependencies");
    single = SingleLevel(f);
    f.Close();
  });
  TfrmSupplyTree::ShowSupplyTree(alloc, false, "MTO", 0, "M6");
  // The output's 4 less the order line's 10 gives -6.
  EXPECT_EQ(single, "Sales Order S6 -6 ACME 3");
  EXPECT_EQ(ui::Application().FormCount(), 0);
}

}  // namespace
