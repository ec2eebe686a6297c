#include "areas/mrp/settings/mrp_lead_days.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>

#include "platform/base/format_float.h"
#include "platform/ui/drawing/canvas.h"

#include "areas/mrp/tests/bom_rows.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace mrp;

namespace {

class LeadDaysTest : public core_tests::CodesTest {
 protected:
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    CodesTest::TearDown();
  }
  void Item(const std::string& code, const std::string& morp, int leadTime, double jobDays, double rol = 0) {
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, LEADTIME, JOBDAYS, ROL) VALUES (?, ?, 'EA', ?, ?, ?, ?)",
         {code, "Item " + code, morp, leadTime, jobDays, rol});
  }
  // A bill with revision A as its default, one input line per component.
  void Bom(const std::string& parent, const std::string& type, std::initializer_list<std::string> components) {
    mrp_tests::AddBom(Company(), ++bills_, parent, type, components);
  }
  void GeneratorOn() { Exec("UPDATE MRPSETUP SET MRPSETUP_AUTOCALCLEADDAYS = 'T'"); }
  double Calc(const std::string& item) {
    return Number("SELECT ITEM_LEADTIME_CALC FROM ITEM WHERE ITEMCODE = :P1", {item});
  }
  bool CalcIsNull(const std::string& item) {
    return Scalar("SELECT ITEM_LEADTIME_CALC FROM ITEM WHERE ITEMCODE = :P1", {item}).IsNull();
  }
  // The tree's rows as "item<-parent item:contribution" in row order.
  static std::vector<std::string> Rows(TfrmMRPLeadDays& f) {
    std::vector<std::string> rows;
    std::map<int, std::string> byId;
    for (f.mdTree.First(); !f.mdTree.Eof(); f.mdTree.Next()) {
      const std::string item = f.mdTree.FieldByName("ItemCode").AsString();
      byId[f.mdTree.FieldByName("ID").AsInteger()] = item;
      const base::Variant parent = f.mdTree.FieldByName("ParentID").Value();
      rows.push_back(item + "<-" + (parent.IsNull() ? std::string() : byId[parent.AsInteger()]) + ":" +
                     base::FormatFloat("0.#####", f.mdTree.FieldByName("Contrib").AsFloat()));
    }
    return rows;
  }
  int bills_ = 0;
};

// TOP is made from two sub-assemblies that share a purchased part, a stocked part and a phantom.
class LeadDaysBillTest : public LeadDaysTest {
 protected:
  void SetUp() override {
    LeadDaysTest::SetUp();
    Exec("UPDATE CALENDARS SET CALENDARS_CALSHOP_RATIO = 1.5");
    Item("TOP", "M", 0, 4);
    Item("SUB1", "M", 0, 2);
    Item("SUB2", "M", 0, 2);
    Item("SHARED", "P", 10, 0);
    Item("STOCKED", "P", 100, 0, 5);
    Item("PH", "M", 0, 0);
    Item("PHPART", "P", 13, 0);
    Item("PHSTOCK", "P", 50, 0, 3);
    GeneratorOn();
    Bom("SUB1", "B", {"SHARED"});
    Bom("SUB2", "B", {"SHARED"});
    Bom("PH", "P", {"PHPART", "PHSTOCK"});
    Bom("TOP", "B", {"SUB1", "STOCKED", "SUB2", "PH"});
  }
};

TEST_F(LeadDaysBillTest, TheGeneratorKeepsTheLargestContribution) {
  EXPECT_DOUBLE_EQ(Calc("SUB1"), 10);
  EXPECT_DOUBLE_EQ(Calc("SUB2"), 10);
  // SUB1 and SUB2: 2 job days x 1.5 + 10; PHPART through the phantom 13; the stocked parts add nothing.
  EXPECT_DOUBLE_EQ(Calc("TOP"), 13);
  // A longer lead time of the shared part moves both sub-assemblies and the top.
  Exec("UPDATE ITEM SET LEADTIME = 20 WHERE ITEMCODE = 'SHARED'");
  EXPECT_DOUBLE_EQ(Calc("SUB1"), 20);
  EXPECT_DOUBLE_EQ(Calc("SUB2"), 20);
  EXPECT_DOUBLE_EQ(Calc("TOP"), 23);
  // A part of the phantom counts in the phantom's parent.
  Exec("UPDATE ITEM SET LEADTIME = 30 WHERE ITEMCODE = 'PHPART'");
  EXPECT_DOUBLE_EQ(Calc("TOP"), 30);
  // Giving the phantom part a reorder point takes it out.
  Exec("UPDATE ITEM SET ROL = 1 WHERE ITEMCODE = 'PHPART'");
  EXPECT_DOUBLE_EQ(Calc("TOP"), 23);
  // A new calendar ratio moves every made item.
  Exec("UPDATE CALENDARS SET CALENDARS_CALSHOP_RATIO = 2");
  EXPECT_DOUBLE_EQ(Calc("TOP"), 24);
  // Stock postings leave the values alone, whatever they hold.
  Exec("UPDATE ITEM SET ITEM_LEADTIME_CALC = 99 WHERE ITEMCODE = 'TOP'");
  Exec("UPDATE ITEM SET QTYONHAND = 7 WHERE ITEMCODE = 'SHARED'");
  EXPECT_DOUBLE_EQ(Calc("TOP"), 99);
}

TEST_F(LeadDaysBillTest, BillChangesMoveTheValue) {
  Exec("DELETE FROM BOMDEL WHERE PITEMCODE = 'TOP' AND CITEMCODE = 'PH'");
  EXPECT_DOUBLE_EQ(Calc("TOP"), 13);  // now from the sub-assemblies
  // A secondary bill is no direct component.
  Exec("UPDATE BOMLIST SET BOM_TYPE = 'S' WHERE PITEMCODE IN ('SUB1', 'SUB2')");
  EXPECT_DOUBLE_EQ(Calc("TOP"), 0);
  Exec("UPDATE BOMLIST SET BOM_TYPE = 'B' WHERE PITEMCODE = 'SUB2'");
  EXPECT_DOUBLE_EQ(Calc("TOP"), 13);
  // Another default revision without lines.
  Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE) VALUES (50, 2, 'B', 'SUB2')");
  Exec("UPDATE BOMLIST SET DEFAULTMETHOD = 'B' WHERE PITEMCODE = 'SUB2'");
  EXPECT_DOUBLE_EQ(Calc("SUB2"), 0);
  EXPECT_DOUBLE_EQ(Calc("TOP"), 3);
}

TEST_F(LeadDaysTest, TheGeneratorOffChangesNothing) {
  Item("TOP", "M", 0, 1);
  Item("PART", "P", 10, 0);
  Bom("TOP", "B", {"PART"});
  EXPECT_TRUE(CalcIsNull("TOP"));
  Exec("UPDATE ITEM SET LEADTIME = 20 WHERE ITEMCODE = 'PART'");
  EXPECT_TRUE(CalcIsNull("TOP"));
  // The imports switch it off while they run; switching it on again brings the values up to date.
  Exec("UPDATE MRPSETUP SET MRPSETUP_AUTOCALCLEADDAYS_ON = 'F'");
  GeneratorOn();
  Exec("UPDATE ITEM SET LEADTIME = 30 WHERE ITEMCODE = 'PART'");
  EXPECT_TRUE(CalcIsNull("TOP"));
  Exec("UPDATE MRPSETUP SET MRPSETUP_AUTOCALCLEADDAYS_ON = 'T'");
  EXPECT_DOUBLE_EQ(Calc("TOP"), 30);
}

TEST_F(LeadDaysTest, BillsThatUseEachOtherStillEnd) {
  Item("A", "M", 0, 1);
  Item("B", "M", 0, 1);
  Item("PART", "P", 4, 0);
  GeneratorOn();
  Bom("A", "B", {"B"});
  Bom("B", "B", {"A", "PART"});
  Exec("UPDATE ITEM SET LEADTIME = 5 WHERE ITEMCODE = 'PART'");
  EXPECT_GT(Calc("A"), 0);
  TfrmMRPLeadDays form;
  form.LoadItem("A");
  EXPECT_EQ(form.Manager().NodeCount(), 3);
  // B under A, and not A again under B.
  const std::vector<std::string> rows = Rows(form);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "A<-:0");
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_NE(rows[i].substr(0, 2), "A<");
}

TEST_F(LeadDaysBillTest, TheTreeShowsTheComponentsThatSetTheLeadDays) {
  TfrmMRPLeadDays form;
  form.LoadItem("TOP");
  TMRPLDNodeMgr& mgr = form.Manager();
  // The stocked direct component is not loaded; the shared part is read once.
  EXPECT_EQ(mgr.FindNode("STOCKED"), nullptr);
  // TOP, SUB1, SHARED, SUB2 and the phantom's two parts; the phantom itself is no node.
  EXPECT_EQ(mgr.NodeCount(), 6);
  EXPECT_EQ(mgr.FindNode("PH"), nullptr);
  TMRPLDNode* top = mgr.FindNode("TOP");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->Kind, 0);
  EXPECT_EQ(mgr.FindNode("SHARED")->Kind, 2);
  EXPECT_EQ(mgr.FindNode("SUB1")->GetComp(0)->Node, mgr.FindNode("SUB2")->GetComp(0)->Node);
  EXPECT_EQ(top->GetComp(top->CompCount()), nullptr);
  EXPECT_EQ(top->GetComp(-1), nullptr);
  // The phantom's stocked part is linked through the phantom, contributing nothing.
  bool stockedLink = false;
  for (int i = 0; i < top->CompCount(); ++i)
    if (top->GetComp(i)->Node->ItemCode == "PHSTOCK") {
      stockedLink = true;
      EXPECT_EQ(top->GetComp(i)->PhantomItemCode, "PH");
      EXPECT_DOUBLE_EQ(top->GetComp(i)->Contribution, 0);
    }
  EXPECT_TRUE(stockedLink);
  // Ties all show; the shared part under each sub-assembly.
  const std::vector<std::string> rows = Rows(form);
  EXPECT_EQ(rows, (std::vector<std::string>{"TOP<-:0", "PHPART<-TOP:13", "SUB1<-TOP:13", "SHARED<-SUB1:10",
                                            "SUB2<-TOP:13", "SHARED<-SUB2:10"}));
  EXPECT_TRUE(form.PhantomShown());
  EXPECT_TRUE(form.tlLeadDays->Columns[2].Visible);
  EXPECT_EQ(form.edtLeadDays->Text(), "13");
  EXPECT_EQ(form.tlLeadDays->TopCount(), 1);
  form.btnSingleLevelClick();
  EXPECT_EQ(form.tlLeadDays->VisibleNodes().size(), 4u);
  form.btnMultiLevelClick();
  EXPECT_EQ(form.tlLeadDays->VisibleNodes().size(), 6u);
  // The grid lines are drawn over each cell while shown.
  const auto linesDrawn = [&form] {
    ui::TCanvas canvas;
    EXPECT_TRUE(form.tlLeadDays->CustomDrawCell(form.tlLeadDays->TopNodes(0), 0, canvas, {0, 0, 100, 18}));
    return !canvas.Commands().empty();
  };
  EXPECT_EQ(form.btnShowGrid->Caption(), "Show &Grid");
  EXPECT_FALSE(linesDrawn());
  form.btnShowGridClick();
  EXPECT_EQ(form.btnShowGrid->Caption(), "Hide &Grid");
  EXPECT_TRUE(linesDrawn());
  form.btnShowGridClick();
  EXPECT_EQ(form.btnShowGrid->Caption(), "Show &Grid");
  EXPECT_FALSE(linesDrawn());
}

TEST_F(LeadDaysTest, TheHeaderRoundsTheCalculatedLeadDaysUp) {
  struct TCase {
    const char* item;
    const char* morp;
    double calc;
    const char* shown;
  };
  const TCase cases[] = {{"P1", "P", 12.2, "13"}, {"P2", "P", 12.000004, "12"}, {"M1", "M", 12.2, "13"}};
  for (const TCase& c : cases) {
    Item(c.item, c.morp, 7, 0);
    Exec("UPDATE ITEM SET ITEM_LEADTIME_CALC = ? WHERE ITEMCODE = ?", {c.calc, c.item});
    TfrmMRPLeadDays form;
    form.LoadItem(c.item);
    EXPECT_EQ(form.edtLeadDays->Text(), c.shown) << c.item;
    // A lone item shows its own lead time in its one row, no components and no phantom column.
    ASSERT_EQ(form.mdTree.RecordCount(), 1) << c.item;
    EXPECT_DOUBLE_EQ(form.mdTree.FieldByName("LeadDays").AsFloat(), 7) << c.item;
    EXPECT_FALSE(form.tlLeadDays->Columns[2].Visible);
  }
  TfrmMRPLeadDays form;
  form.LoadItem("NOSUCH");
  EXPECT_EQ(form.Manager().FindNode("NOSUCH")->Kind, 2);
  EXPECT_EQ(form.edtDescription->Text(), "");
}

TEST_F(LeadDaysTest, TheManagerRefusesAnItemTwiceAndOneInquiryAtATime) {
  Item("P1", "P", 3, 0);
  TMRPLDNodeMgr mgr;
  mgr.AddNode("P1");
  try {
    mgr.AddNode("P1");
    FAIL() << "added twice";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Attempted to add existing not to TMRPLDNodeMgr.NodeList");
  }
  try {
    TMRPLDNode node("P1", nullptr);
    FAIL() << "made without a manager";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "TMRPLDNodeMgr expected but not found while creating TMRPLDNode");
  }
  testing_support::TModalScript modal;
  bool refused = false;
  modal.On<TfrmMRPLeadDays>([&](TfrmMRPLeadDays& f) {
    EXPECT_EQ(f.Caption(), "Lead Days Inquiry");
    EXPECT_EQ(f.edtItemID->Text(), "P1");
    try {
      TfrmMRPLeadDays::ShowLeadDays("P1");
    } catch (const std::exception&) {
      refused = true;
    }
    f.btnClose->Click();
  });
  TfrmMRPLeadDays::ShowLeadDays("P1");
  EXPECT_TRUE(refused);
  EXPECT_EQ(ui::Application().FormCount(), 0);
}

}  // namespace
