#include "areas/sales/picking/pick_jobdetl.h"

#include <gtest/gtest.h>

#include "areas/sales/tests/picking_fixture.h"
#include "testing/ui/ui_script.h"

using sales::TfrmPickJobdetl;

namespace {

// Time-unit lines of open jobs 1205 and J120, one material line, and a time-unit line of a closed job.
class PickJobLineTest : public sales_test::PickingDbTest {
 protected:
  void SetUp() override {
    PickingDbTest::SetUp();
    Exec("INSERT INTO DESCTYPE (DESCTYPE, DESCCLASS) VALUES ('LABOUR', 'TIME UNITS')");
    Exec("INSERT INTO DESCTYPE (DESCTYPE, DESCCLASS) VALUES ('MAT', 'MATERIAL')");
    for (const char* job : {"1205", "J120", "J999"}) {
      Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES (?, 'MK', ?)",
           {job, std::string(job) == "J999" ? "CLOSED" : "RELEASED"});
      Exec("INSERT INTO OPERATIONS (UNIID, JOBNO, OPERNAME) VALUES (?, ?, 'Weld')", {++op_, job});
    }
    Line(120, "1205", "LABOUR", 1);
    Line(121, "J120", "LABOUR", 2);
    Line(122, "J120", "MAT", 2);
    Line(123, "J999", "LABOUR", 3);
  }
  void Line(double no, const std::string& job, const std::string& type, double operation) {
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, TYPES, OPERUNIID, LINETYPE, REFID, QTY) VALUES (?, ?, ?, ?, "
         "'Descriptor', 'HOURS', 1)",
         {no, job, type, 9000 + operation});
  }
  static std::string Lines(TfrmPickJobdetl& f) {
    std::string text;
    for (f.qryLines.First(); !f.qryLines.Eof(); f.qryLines.Next())
      text += (text.empty() ? "" : " ") + f.qryLines.FieldByName("JOBNO").AsString() + "/" +
              std::to_string(f.qryLines.FieldByName("JOBDETNO").AsInteger());
    f.qryLines.First();
    return text;
  }
  double op_ = 9000;
};

TEST_F(PickJobLineTest, ANumberFindsItsLineAloneElseTheJobsWhoseNumberHoldsTheDigits) {
  TfrmPickJobdetl f;
  const struct {
    const char* search;
    const char* lines;
  } cases[] = {
      {"", "1205/120 J120/121"},  // open jobs' time units only
      {"121", "J120/121"},        // a line number
      {"120", "1205/120"},        // a line number, though job J120 holds the digits too
      {"20", "1205/120 J120/121"},  // no such line: the jobs whose number holds it
      {"999", ""},                // only a closed job holds it
  };
  for (const auto& c : cases) {
    f.edtSearch->SetText(c.search);
    f.LoadList();
    EXPECT_EQ(Lines(f), c.lines) << c.search;
  }
}

TEST_F(PickJobLineTest, TheDialogGivesTheChosenLineOnOkAndNothingOnClose) {
  testing_support::TModalScript modal;
  bool ok = true;
  modal.On<TfrmPickJobdetl>([&](TfrmPickJobdetl& f) {
    EXPECT_EQ(f.Caption(), "Select a Job Line");
    EXPECT_EQ(f.edtSearch->Text(), "12");
    ASSERT_TRUE(f.qryLines.Locate("JOBDETNO", base::Variant(121.0)));
    (ok ? f.btnOK : f.btnClose)->Click();
  });
  EXPECT_EQ(sales::PickJobLine("12"), 121);
  ok = false;
  EXPECT_EQ(sales::PickJobLine("12"), 0);
  // The search edit takes digits and one decimal point only.
  TfrmPickJobdetl f;
  f.edtSearch->SetText("");
  f.edtSearch->UserType("1a2..5");
  EXPECT_EQ(f.edtSearch->Text(), "12.5");
}

}  // namespace
