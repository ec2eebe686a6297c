// The ageing and customer-payment view definitions, each opened over a statement that selects exactly its
// fields.
#include "core/ui/dataviews/aging_dv_defs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/tests/query_holder_fixture.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "testing/ui/ui_script.h"

using namespace coreui;

namespace {

// Opens real view screens over a small made-up row set, so the tests see captions, visibility and
// footers as the grid has them and not just as the definition states them.
class AgingDVDefs : public core_tests::QueryHolderTest {
 protected:
  // A copy of what the screen showed, taken while it was open, so the expectations can run after
  // it has closed.
  struct TOpened {
    std::string Name, Caption, Key;
    std::vector<std::string> Shown, Hidden, Summed, Averaged;
    std::vector<std::string> Footers;  // the footer texts of the summed and averaged columns
  };
  // Two rows, the formatted fields 10 and 21 (text fields 'x'), under the definition's own names.
  TOpened Open(const TDVDefKind& kind) {
    // This instance serves only to read the name and the field list; the screen is given the kind
    // itself.
    std::unique_ptr<TDVDef> def = kind();
    std::string select;
    for (int i = 0; i < def->GetFieldDefCount(); ++i) {
      const TDVFieldDef& f = *def->GetFieldDefs(i);
      // Each field becomes an aliased column: a formatted OPENAMOUNT gives "N OPENAMOUNT", an
      // unformatted CUSTNAME gives "'x' CUSTNAME". Selecting every defined field keeps the
      // statement in step with the definition.
      select += (select.empty() ? "" : ", ") + std::string(f.FormatKind != dfNone ? "N" : "'x'") + " " + f.FieldName;
    }
    TOpened opened;
    opened.Name = def->Name;
    testing_support::TModalScript modal;
    // Registered before the screen is opened, because the handler has to run while the modal
    // screen is up.
    modal.On<TfrmDataViewGridScreen>([&opened](TfrmDataViewGridScreen& f) {
      ui::TDBGrid& g = *f.gridDataView;
      opened.Caption = f.Caption();
      opened.Key = g.KeyFieldName;
      for (int i = 0; i < g.ColumnCount(); ++i) {
        ui::TGridColumn* c = g.Columns(i);
        (c->Visible() ? opened.Shown : opened.Hidden).push_back(c->DisplayCaption());
        // The footer checks do not look at visibility, so hidden columns with a summary are
        // recorded too, and all three lists follow the grid's column order.
        if (c->FooterKind == ui::TSummaryKind::skSum) opened.Summed.push_back(c->FieldName());
        if (c->FooterKind == ui::TSummaryKind::skAverage) opened.Averaged.push_back(c->FieldName());
        if (c->FooterKind != ui::TSummaryKind::skNone) opened.Footers.push_back(g.FooterText(c));
      }
      // Ends the modal screen; without it the opening call below would not return.
      f.btnClose->Click();
    });
    TfrmDataViewGridScreen::ShowDataViewOfClass(kind, [select](TDVSQL& sql) {
      sql.AddColumn(select);
      // RDB$DATABASE is Firebird's one-row system table, so each select gives one row and the
      // union gives two, with N as 10 and 21.
      sql.AddFrom("(select 10 N from RDB$DATABASE union all select 21 from RDB$DATABASE)");
    });
    // An expectation rather than an assertion, so the snapshot is still returned and the caller's
    // own checks report as well.
    EXPECT_TRUE(ErrorBoxes.empty()) << ::testing::PrintToString(ErrorBoxes);
    return opened;
  }
};

using Names = std::vector<std::string>;

// Runs one table of cases through Open. The receivable and payable views differ in the party's
// caption, the key and the hidden fields, while the ageing basis decides the buckets: by due date
// there is an extra "Current" one, and the other captions shift.
TEST_F(AgingDVDefs, EachViewShowsItsHeadAndSumsItsBuckets) {
  const Names byInvoice{"0-30 Days", "31-60 Days", "61-90 Days", "91+ Days", "Total"};
  const Names byDue{"Current", "1-30 Days", "31-60 Days", "61-90 Days", "91+ Days", "Total"};
  const Names sumInv{"AGEDAMT_1", "AGEDAMT_2", "AGEDAMT_3", "AGEDAMT_4", "OPENAMOUNT"};
  const Names sumDue{"AGEDAMT_CURRENT", "AGEDAMT_1", "AGEDAMT_2", "AGEDAMT_3", "AGEDAMT_4", "OPENAMOUNT"};
  // Builds the expected visible captions in order: the party, the invoice columns, the buckets,
  // then the trading name and phone. Only the party, the age caption and the buckets vary between
  // detail views.
  const auto detail = [](const char* party, const char* age, const Names& buckets) {
    Names n{party, "Invoice No.", "Invoice Date", "Due Date", age, "Terms"};
    n.insert(n.end(), buckets.begin(), buckets.end());
    n.insert(n.end(), {"Trading Name", "Phone"});
    return n;
  };
  // A summary view has one row head, the party, so the invoice columns drop out and the buckets
  // follow directly.
  const auto summary = [](const char* party, const Names& buckets) {
    Names n{party};
    n.insert(n.end(), buckets.begin(), buckets.end());
    n.insert(n.end(), {"Trading Name", "Phone"});
    return n;
  };
  // Hidden fields are pinned by their count and the first caption only; visible captions and
  // summed fields are compared in full, order included.
  struct Case {
    TDVDefKind kind;
    const char *name, *caption, *key;
    Names shown;
    size_t hidden;
    const char* firstHidden;
    Names summed;
  } cases[] = {
      {DVDefKindOf<TARAgingDetByInvDateDVDef>(), "ARAgingDetByInvDate", "AR Detail Aging (Aged by Invoice Date)",
       "invoice_no", detail("Customer Name", "Age", byInvoice), 37, "SO No", sumInv},
      {DVDefKindOf<TARAgingDetByDueDateDVDef>(), "ARAgingDetByDueDate", "AR Detail Aging (Aged by Due Date)",
       "invoice_no", detail("Customer Name", "Days Past Due", byDue), 37, "SO No", sumDue},
      {DVDefKindOf<TARAgingDetByDueDatePastDueDVDef>(), "ARAgingDetByDueDatePastDue",
       "AR Detail Past-Due Aging (Aged by Due Date)", "invoice_no", detail("Customer Name", "Days Past Due", byDue), 37,
       "SO No", sumDue},
      {DVDefKindOf<TARAgingSummByInvDateDVDef>(), "ARAgingSummByInvDate", "AR Summary Aging (Aged by Invoice Date)",
       "custname", summary("Customer Name", byInvoice), 23, "Address 1", sumInv},
      {DVDefKindOf<TARAgingSummByDueDateDVDef>(), "ARAgingSummByDueDate", "AR Summary Aging (Aged by Due Date)",
       "custname", summary("Customer Name", byDue), 23, "Address 1", sumDue},
      {DVDefKindOf<TAPAgingDetByInvDateDVDef>(), "APAgingDetByInvDate", "AP Detail Aging (Aged by Invoice Date)",
       "invoice_no", detail("Supplier Name", "Age", byInvoice), 26, "Pay Reference", sumInv},
      {DVDefKindOf<TAPAgingDetByDueDateDVDef>(), "APAgingDetByDueDate", "AP Detail Aging (Aged by Due Date)",
       "invoice_no", detail("Supplier Name", "Days Past Due", byDue), 26, "Pay Reference", sumDue},
      {DVDefKindOf<TAPAgingDetByDueDatePastDueDVDef>(), "APAgingDetByDueDatePastDue",
       "AP Detail Past-Due Aging (Aged by Due Date)", "invoice_no", detail("Supplier Name", "Days Past Due", byDue), 26,
       "Pay Reference", sumDue},
      {DVDefKindOf<TAPAgingSummByInvDateDVDef>(), "APAgingSummByInvDate", "AP Summary Aging (Aged by Invoice Date)",
       "suppname", summary("Supplier Name", byInvoice), 24, "Address 1", sumInv},
      {DVDefKindOf<TAPAgingSummByDueDateDVDef>(), "APAgingSummByDueDate", "AP Summary Aging (Aged by Due Date)",
       "suppname", summary("Supplier Name", byDue), 24, "Address 1", sumDue},
  };
  // The view's name goes with the later checks as their message, so a failure tells which case of
  // the table it belongs to.
  for (const Case& c : cases) {
    const TOpened v = Open(c.kind);
    EXPECT_EQ(v.Name, c.name);
    EXPECT_EQ(v.Caption, std::string("Data View - ") + c.caption);
    EXPECT_EQ(v.Key, c.key) << c.name;
    EXPECT_EQ(v.Shown, c.shown) << c.name;
    EXPECT_EQ(v.Hidden.size(), c.hidden) << c.name;
    EXPECT_EQ(v.Hidden.front(), c.firstHidden) << c.name;
    EXPECT_EQ(v.Summed, c.summed) << c.name;
    // Two rows of 10 and 21.
    for (const std::string& footer : v.Footers) EXPECT_EQ(footer, "31.00") << c.name;
  }
}

TEST_F(AgingDVDefs, TheCustomerPaymentsViewSumsAmountsAndAveragesTheDaysToPayInWholeDays) {
  const TOpened v = Open(DVDefKindOf<TCustPaymentsDetailDVDef>());
  EXPECT_EQ(v.Name, "CustPaymentsDetail");
  EXPECT_EQ(v.Caption, "Data View - Customer Payments Detail");
  EXPECT_EQ(v.Key, "paymastno");
  EXPECT_EQ(v.Shown,
            (Names{"Payment No", "Customer Name", "Customer Trading Name", "Invoice No", "SO No", "Pay Date", "Pay Amt",
                   "Status", "Trxn Type", "Payment Type", "Banking Account", "Bank Deposit Ref", "Pay Ref"}));
  // The count and the last caption together show where the hidden fields end, without listing all
  // thirteen.
  EXPECT_EQ(v.Hidden.size(), 13u);
  EXPECT_EQ(v.Hidden.back(), "Customer Type");
  // Two sums and one average make the three footers checked below, in column order.
  EXPECT_EQ(v.Summed, (Names{"PAID_AMOUNT", "INVOICE_AMOUNT"}));
  EXPECT_EQ(v.Averaged, Names{"DAYS_TO_PAY"});
  // 10 and 21 average 15.5, shown as whole days.
  EXPECT_EQ(v.Footers, (Names{"31.00", "31.00", "16"}));
}

TEST_F(AgingDVDefs, TheUserDefinedFieldsOfTheirModulesJoinHidden) {
  // Declares two user fields for customers: number 1 of type T and number 2 of type D. The
  // expectations show how these become field names: T gives ADFIELD1 and D gives ADDATE2, each
  // with the number of its label.
  Company().Execute(
      "insert into ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFLABEL1, ADDFLABEL2, ADDFTYPE1, ADDFTYPE2) values "
      "('Customers', 2, 'Region code', 'Visited', 'T', 'D')");
  // Jobs and suppliers get one field each with a label of its own, so a field taken from the wrong
  // module would show up in the captions.
  Company().Execute(
      "insert into ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFLABEL1, ADDFTYPE1) values ('Jobs', 1, 'Site', 'T')");
  Company().Execute(
      "insert into ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFLABEL1, ADDFTYPE1) values ('Suppliers', 1, 'Buyer', 'T')");
  // Builds the definition only when called, after the rows above are in place. The suffix ":shown"
  // is added for visible fields alone, so its absence from every expected text checks that the
  // user fields are hidden.
  const auto userFields = [](const TDVDefKind& kind) {
    std::unique_ptr<TDVDef> def = kind();
    Names fields;
    // Takes the last three fields, as the user-defined ones are expected at the end of the
    // definition.
    for (int i = def->GetFieldDefCount() - 3; i < def->GetFieldDefCount(); ++i) {
      const TDVFieldDef& f = *def->GetFieldDefs(i);
      fields.push_back(f.FieldName + ":" + f.Caption + (f.Visible ? ":shown" : ""));
    }
    return fields;
  };
  // The detail views read the job's fields as they are and the customer's with a C in front.
  EXPECT_EQ(userFields(DVDefKindOf<TARAgingDetByInvDateDVDef>()),
            (Names{"ADFIELD1:Site", "CADFIELD1:Region code", "CADDATE2:Visited"}));
  EXPECT_EQ(userFields(DVDefKindOf<TCustPaymentsDetailDVDef>()),
            (Names{"ADFIELD1:Site", "CADFIELD1:Region code", "CADDATE2:Visited"}));
  // A customer summary has no job fields, so the customer's own names carry no C. The regular
  // CONTACT field in third place from the end shows that just two user fields were added.
  EXPECT_EQ(userFields(DVDefKindOf<TARAgingSummByDueDateDVDef>()),
            (Names{"CONTACT:Main Contact", "ADFIELD1:Region code", "ADDATE2:Visited"}));
  // With one supplier field declared, two regular fields come before it among the last three.
  EXPECT_EQ(userFields(DVDefKindOf<TAPAgingSummByInvDateDVDef>()),
            (Names{"SUPPLIER_TERMSDESC:Default Payment Terms", "TYPES:Supplier Type", "ADFIELD1:Buyer"}));
}

}  // namespace
