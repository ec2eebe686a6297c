/*
 * Exercises the four aging forms, customer and supplier, detail and summary, against a store
 * database: a test inserts open invoices, sets the form's controls, calls PrepareData and compares
 * the rows of the aging query and the label record with expected text. Invoices are dated relative
 * to the database's current date, so the expected ages hold on whatever day the tests run. Open
 * keeps the form in the fixture's pointer, which Printed, Label and TearDown use, so a form must
 * be opened before rows or labels are read.
 */
#include "areas/reports/forms/aging_reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/reports/templates/rpt_utils.h"
#include "areas/reports/templates/tests/rpt_test_support.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "platform/base/datetime.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace reports_test {
namespace {

using reports::TRptAgingForm;

class AgingReportsTest : public RptStoreTest {
 protected:
  void SetUp() override {
    RptStoreTest::SetUp();
    Company().ExecuteImmediate(
        "insert into CUST (CUSTNAME, PHONE, TRADINGNAME) values ('ACME', "
        "'555-1', 'Acme Ltd')");
    Company().ExecuteImmediate("insert into CUST (CUSTNAME) values ('BETA')");
    // IDLE gets no invoice in these tests; it stands for a customer that exists but must give no
    // line.
    Company().ExecuteImmediate("insert into CUST (CUSTNAME) values ('IDLE')");
  }
  void TearDown() override {
    // The pointer is null where a test showed its forms modally, so there is nothing to free here.
    // Pending messages are handled before the store is torn down.
    if (form) form->Free();
    ui::Application().ProcessMessages();
    core::FreeVyxSystemSettings();
    RptStoreTest::TearDown();
  }
  // An invoice of the customer dated daysAgo back, due 30 days after it.
  void Invoice(double refNo, double amount, int daysAgo, const char* customer) {
    // The one number makes the reference, job and invoice numbers, cast to integer so that the
    // double leaves no decimals in the text. Invoice(2, 200, 45, "ACME") gives job J2 and invoice
    // I2, 45 days old and due 45 - 30 = 15 days ago.
    Company().Execute(
        "insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, "
        "INVUNINO, CUSTNAME, STATUS, AMOUNT, INVDATE, DUEDATE) "
        "values (?, 'J' || cast(? as integer), 1, '', 'I' || "
        "cast(? as integer), ?, 'Printed', ?, "
        "current_date - cast(? as integer), current_date - "
        "cast(? as integer) + 30)",
        {base::Variant(refNo), base::Variant(refNo), base::Variant(refNo), base::Variant(customer),
         base::Variant(amount), base::Variant(daysAgo), base::Variant(daysAgo)});
  }
  // Only the last opened form is remembered for TearDown. A test that opens a second one must free
  // the first itself.
  template <class T>
  T& Open() {
    auto* f = ui::Create<T>(&ui::Application());
    form = f;
    return *f;
  }
  // Column values of every row of the aging query, joined by "|" and rows by
  // ",".
  std::string Printed(const std::vector<std::string>& fields) {
    std::string out;
    db::TQuery& q = form->qryAging;
    // The walk leaves the query at its end, so a later read through the pipeline sees the last
    // row.
    for (q.First(); !q.Eof(); q.Next()) {
      std::string row;
      for (const std::string& f : fields) row += (row.empty() ? "" : "|") + q.FieldByName(f).AsString();
      out += (out.empty() ? "" : ",") + row;
    }
    return out;
  }
  std::string Label(const std::string& field) { return form->memLabels.FieldByName(field).AsString(); }
  TRptAgingForm* form = nullptr;
};

TEST_F(AgingReportsTest, ByInvoiceDateThePastDueChoiceIsHiddenAndEveryOpenInvoicePrints) {
  Invoice(1, 100, 10, "ACME");
  Invoice(2, 200, 45, "ACME");
  Invoice(3, 300, 100, "BETA");
  auto& f = Open<reports::TRptARAgingDetail>();
  EXPECT_EQ(f.Caption(), "Customer Detail Aging Report");
  EXPECT_TRUE(f.rbInvoiceDate->Checked());
  EXPECT_FALSE(f.chkPastDue->Visible());
  EXPECT_FALSE(f.sedtMinDays->Visible());
  EXPECT_FALSE(f.edtParty->Visible());
  EXPECT_EQ(f.dtAsOfDate->Date(), base::Date());
  f.chkPastDue->SetChecked(true);  // checked but hidden: no condition
  ASSERT_TRUE(f.ValidateInput());
  f.PrepareData();
  EXPECT_EQ(f.AgingSql().find("where AGE"), std::string::npos);
  // Ages 45, 10 and 100 fall into buckets 2, 1 and 4. Customers come in name order, and within
  // ACME the older invoice is printed first.
  EXPECT_EQ(Printed({"CUSTNAME", "JOBNO", "INVOICE_NO", "AGE", "AGEDAMT_1", "AGEDAMT_2", "AGEDAMT_4"}),
            "ACME|J2|I2|45|0|200|0,ACME|J1|I1|10|100|0|0,BETA|J3|I3|100|0|0|300");
  // Templates know the job number under the pipeline's alias, not the column name. J3 is read
  // because Printed stopped on the last row.
  EXPECT_EQ(f.ppBDEAging.FieldAlias("JOBNO"), "SO_NUMBER");
  EXPECT_EQ(f.ppBDEAging.GetFieldAsString("SO_NUMBER"), "J3");
  // The empty part between the slashes is COLCURRENT: aged by invoice date, the first bucket
  // already starts at day 0, so there is no separate column for amounts not yet due.
  EXPECT_EQ(Label("RPTTITLE") + "/" + Label("RPTSUBTITLE") + "/" + Label("COLDAYS") + "/" + Label("COLCURRENT") + "/" +
                Label("COLAGE1") + "/" + Label("COLAGE4"),
            "Customer Detail Aging/Aged by Invoice Date/Age//0-30 Days/91+ Days");
  EXPECT_EQ(Label("RPTSUBTITLE2"), "As of " + base::DateToStr(base::Date()));
}

TEST_F(AgingReportsTest, ByDueDateWithPastDueOnlyRowsOfTheMinimumAgePrint) {
  Invoice(1, 100, 10, "ACME");   // not due yet: age -20
  Invoice(2, 200, 45, "ACME");   // 15 days past due
  Invoice(3, 300, 44, "ACME");   // 14 days past due
  Invoice(4, 400, 100, "BETA");  // 70 days past due
  auto& f = Open<reports::TRptARAgingDetail>();
  f.rbDueDate->SetChecked(true);
  EXPECT_TRUE(f.chkPastDue->Visible());
  EXPECT_FALSE(f.sedtMinDays->Visible());
  f.chkPastDue->SetChecked(true);
  EXPECT_TRUE(f.sedtMinDays->Visible() && f.lblMinDays->Visible());
  // 15 is exactly the age of I2, so the limit is shown to be inclusive: I2 stays and I3, at 14
  // days, drops out.
  f.sedtMinDays->SetValue(15);
  ASSERT_TRUE(f.ValidateInput());
  f.PrepareData();
  EXPECT_NE(f.AgingSql().find(" where AGE >= 15 "), std::string::npos);
  // Counted from the due date, I4 is 100 - 30 = 70 days old and lands in bucket 3, where by
  // invoice date its 100 days would put it in bucket 4.
  EXPECT_EQ(Printed({"INVOICE_NO", "AGE", "AGEDAMT_CURRENT", "AGEDAMT_1", "AGEDAMT_3"}), "I2|15|0|200|0,I4|70|0|0|400");
  EXPECT_EQ(Label("RPTSUBTITLE") + "/" + Label("COLDAYS") + "/" + Label("COLCURRENT") + "/" + Label("COLAGE1"),
            "Aged by Due Date/Past Due/Current/1-30 Days");

  f.sedtMinDays->SetValue(0);
  EXPECT_FALSE(f.ValidateInput());
  f.rbOne->SetChecked(true);
  // The minimum is made valid again so that the missing customer is what fails this time; each
  // failed check adds one message.
  f.sedtMinDays->SetValue(3);
  EXPECT_FALSE(f.ValidateInput());
  EXPECT_EQ(ErrorBoxes, (std::vector<std::string>{"The minimum number of past due days must be 1 or more.",
                                                  "A Customer must be selected."}));
}

TEST_F(AgingReportsTest, ThePastDueModeFixesTheBasisButNotTheMinimumDays) {
  Invoice(2, 200, 45, "ACME");
  testing_support::TModalScript modal;
  // caption:basis fixed:due date:past due:minimum days usable, per showing.
  std::vector<std::string> shown;
  // The handler runs once for each modal showing, in the user's place, and adds two entries: the
  // state of the controls and the report title. Setting a modal result ends the showing.
  modal.On<reports::TRptARAgingDetail>([&](reports::TRptARAgingDetail& f) {
    const bool fixed = !f.rbInvoiceDate->Enabled() && !f.rbDueDate->Enabled() && !f.chkPastDue->Enabled();
    shown.push_back(f.Caption() + ":" + (fixed ? "fixed" : "free") + ":" + (f.rbDueDate->Checked() ? "D" : "I") + ":" +
                    (f.chkPastDue->Checked() ? "T" : "F") + ":" +
                    (f.sedtMinDays->Visible() && f.sedtMinDays->Enabled() ? "T" : "F"));
    f.PrepareData();
    shown.push_back(f.memLabels.FieldByName("RPTTITLE").AsString());
    f.SetModalResult(ui::mrCancel);
  });
  reports::ShowARAgingDetailReport(reports::kPastDueMode);
  // The second showing proves that the past due mode does not carry over to an ordinary one.
  reports::ShowARAgingDetailReport("");
  EXPECT_EQ(shown, (std::vector<std::string>{"Customer Past Due Aging Report:fixed:D:T:T", "Customer Past Due Aging",
                                             "Customer Detail Aging Report:free:I:F:F", "Customer Detail Aging"}));
}

TEST_F(AgingReportsTest, ASummaryForOneCustomerSumsItsBucketsWithNullsAsZero) {
  Invoice(1, 100, 10, "ACME");
  Invoice(2, 200, 45, "ACME");
  Invoice(3, 300, 100, "BETA");
  auto& f = Open<reports::TRptARAgingSummary>();
  EXPECT_EQ(f.Caption(), "Customer Summary Aging Report");
  // Unlike the detail form, the summary has no heading for a days column in its label record.
  EXPECT_EQ(f.memLabels.FindField("COLDAYS"), nullptr);
  f.rbOne->SetChecked(true);
  EXPECT_TRUE(f.edtParty->Visible());
  EXPECT_FALSE(f.ValidateInput());
  f.edtParty->SetText("ACME");
  ASSERT_TRUE(f.ValidateInput());
  f.PrepareData();
  // ACME's two invoices merge into one line, 100 + 200 = 300, and buckets without an invoice read
  // 0 instead of empty. BETA's 300 is left out by the customer choice.
  EXPECT_EQ(Printed({"CUSTNAME", "AGEDAMT_CURRENT", "AGEDAMT_1", "AGEDAMT_2", "AGEDAMT_4", "OPENAMOUNT", "PHONE",
                     "TRADINGNAME"}),
            "ACME|0|100|200|0|300|555-1|Acme Ltd");
  EXPECT_EQ(Label("RPTTITLE"), "Customer Summary Aging");
  // A customer without open invoices gives no line.
  f.edtParty->SetText("IDLE");
  // PrepareData can be run again on the same form and replaces the earlier rows.
  f.PrepareData();
  EXPECT_EQ(Printed({"CUSTNAME"}), "");
  EXPECT_EQ(ErrorBoxes, (std::vector<std::string>{"A Customer must be selected."}));
}

TEST_F(AgingReportsTest, SupplierFormsReadThePayablesAndNeedASupplierForOne) {
  Company().ExecuteImmediate(
      "insert into SUPPLIER (SUPPNAME, TRADINGNAME, PHONE) values ('Acme', "
      "'Acme Supplies', '555-1')");
  // Ordered 40 days ago and due 10 days ago, the expense is 10 days old by due date, bucket 1, but
  // 40 days old by invoice date, bucket 2. The detail form below uses the first basis, the summary
  // its default, the second.
  Company().ExecuteImmediate(
      "insert into EXPENSEHEAD (EXPENSENO, SUPPLIER, SINVOICENO, ORDDATE, "
      "DUEDATE, TOTAL, APPROAMT, AMOUNTPAID) "
      "values (7, 'Acme', 'S7', cast(current_date - 40 as timestamp), "
      "cast(current_date - 10 as timestamp), 70, 70, 0)");
  auto& detail = Open<reports::TRptAPAgingDetail>();
  EXPECT_EQ(detail.grpParty->Caption(), " Supplier ");
  detail.rbDueDate->SetChecked(true);
  detail.PrepareData();
  EXPECT_EQ(Printed({"EXPENSENO", "SUPPNAME", "INVOICE_NO", "AGE", "AGEDAMT_1"}), "7|Acme|S7|10|70");
  EXPECT_EQ(Label("RPTTITLE") + "/" + Label("COLDAYS"), "Supplier Detail Aging/Past Due");
  detail.rbOne->SetChecked(true);
  EXPECT_FALSE(detail.ValidateInput());
  form->Free();
  // Cleared because Open is about to replace the pointer, and TearDown must not meet a freed form
  // if that fails.
  form = nullptr;

  auto& summary = Open<reports::TRptAPAgingSummary>();
  summary.rbOne->SetChecked(true);
  EXPECT_FALSE(summary.ValidateInput());
  summary.rbAll->SetChecked(true);
  summary.PrepareData();
  EXPECT_EQ(Printed({"SUPPNAME", "AGEDAMT_2", "OPENAMOUNT", "TRADINGNAME"}), "Acme|70|70|Acme Supplies");
  EXPECT_EQ(Label("RPTTITLE"), "Supplier Summary Aging");
  EXPECT_EQ(ErrorBoxes, (std::vector<std::string>{"A Supplier must be selected.", "A Supplier must be selected."}));
}

TEST_F(AgingReportsTest, ThePrintUsesTheFormsTemplateWithBothPipelines) {
  Invoice(1, 100, 10, "ACME");
  rpt::TppReport layout;
  // The template is stored and made the default before the form opens, since the form is asked for
  // its template right after creation. An empty layout is enough.
  const double id = AddTemplate("Aging", "TRptARAgingDetail", 1, CompanyID, "", layout.SaveToText());
  reports::TRptUtils::SetDefaultRtm("TRptARAgingDetail", CompanyID, id);
  auto& f = Open<reports::TRptARAgingDetail>();
  EXPECT_EQ(f.RtmID(), id);
  // The aging rows drive the report; the fixed text pipeline only has to be found by name.
  EXPECT_NE(f.ppRpt.FindPipeline("BDEFixedText"), nullptr);
  EXPECT_EQ(f.ppRpt.DataPipeline, &f.ppBDEAging);
}

}  // namespace
}  // namespace reports_test
