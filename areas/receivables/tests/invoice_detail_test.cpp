// The invoice line print options: which lines are offered and which marks are written back.
#include "areas/receivables/invoice_detail.h"

#include <gtest/gtest.h>

#include <functional>

#include "ar_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

using receivables::TfrmInvoiceDetail;

// Drives the dialog from a handler set up once: it notes the caption and the offered lines, lets
// the test edit them, then confirms.
class InvoiceDetailTest : public receivables_tests::ARScreenTest {
 protected:
  void SetUp() override {
    ARScreenTest::SetUp();
    AddInvoice(1, 100);
    Exec("update INVOICE set SUBNO = 'A', JOBNO = 'J1'");
    modal_.On<TfrmInvoiceDetail>([this](TfrmInvoiceDetail& d) {
      Caption = d.Caption();
      for (d.memInvDetail.First(); !d.memInvDetail.Eof(); d.memInvDetail.Next())
        Offered.push_back(d.memInvDetail.FieldByName("REFID").AsString());
      // Edit is looked up when the dialog opens, so a test may assign it after SetUp. The offered
      // lines are collected before it changes anything.
      if (Edit) Edit(d);
      d.BitBtnOK->Click();
    });
  }
  void AddLine(double id, const std::string& ref, double extPrice, const base::Variant& mark) {
    // The id also serves as sort number, so the lines come in the order of their ids.
    Exec("insert into INVDETL (ITEMHUNO, JOBNO, SERNO, REFID, QTY, UNITPRCE, EXTPRICE, NOTPRTONINV, SORTNO) values "
         "(?, 'J1', 1, ?, 1, ?, ?, ?, ?)",
         {id, ref, extPrice, extPrice, mark, id});
  }
  static void Tick(TfrmInvoiceDetail& d, const std::string& ref, const char* mark) {
    // A failed assertion leaves only this helper, but it does so before the edit, so no other line
    // is changed by mistake.
    ASSERT_TRUE(d.memInvDetail.Locate("REFID", base::Variant(ref)));
    d.memInvDetail.Edit();
    d.memInvDetail.FieldByName("EDITNOTPRT").SetAsString(mark);
    d.memInvDetail.Post();
  }
  std::string Mark(double id) {
    // Null is turned into visible text, so a line never written can be told from one marked 'F'.
    return Text("select coalesce(NOTPRTONINV, '<null>') from INVDETL where ITEMHUNO = :P1", {id});
  }
  std::string Caption;
  std::vector<std::string> Offered;
  std::function<void(TfrmInvoiceDetail&)> Edit;
  testing_support::TModalScript modal_;
};

TEST_F(InvoiceDetailTest, PricedUnmarkedLinesOpenNoDialog) {
  AddLine(1, "A", 10, "F");
  // One cent is enough to count as priced, and a null mark counts as unmarked, so there is nothing
  // to ask.
  AddLine(2, "B", 0.01, base::Variant());
  EXPECT_FALSE(TfrmInvoiceDetail::ShowPrintOptions("J1", 1));
  EXPECT_TRUE(Offered.empty());
}

TEST_F(InvoiceDetailTest, OnlyChangedMarksAreWritten) {
  AddLine(1, "PRICED", 10, "F");
  AddLine(2, "MARKED", 10, "T");     // priced but marked: offered so the mark can go
  AddLine(3, "FREE", 0.004, base::Variant());  // zero at 2 decimals, blank mark
  AddLine(4, "FREE2", 0, base::Variant());
  AddLine(5, "KEPT", 0, "T");
  Edit = [](TfrmInvoiceDetail& d) {
    Tick(d, "MARKED", "F");
    Tick(d, "FREE", "T");
  };
  EXPECT_TRUE(TfrmInvoiceDetail::ShowPrintOptions("J1", 1));
  EXPECT_EQ(Caption, "Invoice Detail Line Print Options for J1-A");
  // PRICED is missing because it has both a price and no mark. Either a zero price or a set mark
  // is enough to be offered.
  EXPECT_EQ(Offered, (std::vector<std::string>{"MARKED", "FREE", "FREE2", "KEPT"}));
  EXPECT_EQ(Mark(1), "F");
  EXPECT_EQ(Mark(2), "F");
  EXPECT_EQ(Mark(3), "T");
  EXPECT_EQ(Mark(4), "<null>");  // untouched lines are not written
  EXPECT_EQ(Mark(5), "T");
}

}  // namespace
