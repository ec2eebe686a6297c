/*
 * Drives the open orders, bookings, pick and ship, and quotes screens from their criteria to the
 * grid, and checks the view definitions and the order total procedures behind them. A test writes
 * its rows with the fixture's helpers, creates a screen with Open, sets criteria and clicks View.
 * The grid then opens modally and the callback installed by OnGrid copies its rows into the
 * fixture before closing it, so OnGrid must be called before the click whose rows are wanted.
 * Column, By and Num read those copied rows, which belong to the latest view.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "areas/analysis/sales/sales_report_commands.h"
#include "areas/analysis/sales/so_open_bookings_dv.h"
#include "areas/analysis/sales/so_pick_ship_dv.h"
#include "areas/analysis/sales/so_quotes_dv.h"
#include "areas/reports/dataviews/sales_order_dv_defs.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/tests/query_holder_fixture.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "core/ui/dataviews/dv_criteria.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace analysis;
using base::Variant;
using coreui::SetDVTodayForTesting;
using coreui::TfrmDataViewGridScreen;

namespace {

using Row = std::map<std::string, std::string>;

// Base of the test classes below: it adds job types and customers, and holds what the last grid
// showed. Derived classes call this SetUp first, because their orders use those types and
// customers.
class SODataViewsTest : public core_tests::QueryHolderTest {
 protected:
  void SetUp() override {
    QueryHolderTest::SetUp();
    shell::TLoginUtils::ClearCurrentUser();
    // The date defaults of the screens count back from this day, so the seeded dates of June 2026
    // fall inside them.
    SetDVTodayForTesting([] { return base::EncodeDate(2026, 6, 30); });
    // SO ships and SN does not. The two differ in USESHIPPING alone, which decides whether an
    // order can appear as picked but not shipped.
    Exec("insert into JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP, USESHIPPING) values ('SO', 'Sales', 'Sales Orders', "
         "'T')");
    Exec("insert into JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP, USESHIPPING) values ('SN', 'No ship', 'Sales Orders', "
         "'F')");
    // An inactive type is still offered in the type list of the bookings screen, but it is not
    // ticked there by default.
    Exec("insert into JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP, ISINACTIVE) values ('OLD', 'Old', 'Sales Orders', 'T')");
    Exec("insert into JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP) values ('MAKE', 'Make', 'Make Jobs')");
    Customer("ACME");
    Customer("O'Brien");
    Customer("Zeta");
  }
  // The pinned date is not part of the fixture object, so it has to be taken back here or later
  // tests would run on it.
  void TearDown() override {
    SetDVTodayForTesting({});
    QueryHolderTest::TearDown();
  }
  void Exec(const std::string& sql, const std::vector<Variant>& values = {}) { Company().Execute(sql, values); }
  void Customer(const std::string& name) {
    Exec("insert into CUST (CUSTNAME, TRADINGNAME, TYPES) values (?, ?, 'Retail')",
         {Variant(name), Variant(name + " Ltd")});
  }
  // The defaults describe an ordinary open order inside the default dates, so a test names just
  // what matters to it. Designated initialisers have to follow the order of declaration: No,
  // Customer, Status, Type, Need, SODate, Quote.
  struct TOrder {
    std::string No, Customer = "ACME", Status = "ORDERED", Type = "SO";
    std::string Need = "2026-06-15", SODate = "2026-06-10";
    std::string Quote = "F";
  };
  // The customer is written to both SCUSTNAME and CUSTNAME. The creation date is fixed, so a test
  // cannot vary it through TOrder.
  void Order(const TOrder& o) {
    Exec("insert into JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, SCUSTNAME, CUSTNAME, NEEDDATE, JOBS_SALES_ORDER_DATE, "
         "ISQUOTE, CRETDATE) values (?, ?, ?, ?, ?, ?, cast(? as timestamp), cast(? as timestamp), ?, "
         "cast('2026-06-01' as timestamp))",
         {Variant(o.No), Variant("Name " + o.No), Variant(o.Type), Variant(o.Status), Variant(o.Customer),
          Variant(o.Customer), Variant(o.Need), Variant(o.SODate), Variant(o.Quote)});
  }
  // DetNo identifies the line for InvLine and Issue and is its sort number too. As with TOrder,
  // the initialisers must keep to the order of the fields.
  struct TLine {
    double DetNo = 0;
    std::string Job, LineType = "Stock", RefId = "WIDGET", Types = "";
    double Qty = 1, ActQty = 0, ExtPrice = 0, Tax = 0;
    std::string ReqDate = "2026-06-20";
    // Null means that no shipped quantity is recorded, which differs from an explicit 0.
    Variant ShipQty = Variant::Null();
  };
  // The unit price is derived from the extended price, for example 40 for a quantity of 4 gives
  // 10, and a quantity of 0 gives 0 instead of a division by zero. The extended cost is always 0.
  void Line(const TLine& l) {
    Exec("insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, REFID, TYPES, DESCRIPT, QTY, ACTQTY, UNITPRCE, "
         "EXTPRICE, TAX, EXTCOST, REQDATE, SHIPQTY) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, cast(? as "
         "timestamp), ?)",
         {Variant(l.DetNo), Variant(l.Job), Variant(l.DetNo), Variant(l.LineType), Variant(l.RefId),
          Variant(l.Types), Variant("Line " + l.RefId), Variant(l.Qty), Variant(l.ActQty),
          Variant(l.Qty ? l.ExtPrice / l.Qty : 0), Variant(l.ExtPrice), Variant(l.Tax), Variant(l.ReqDate),
          l.ShipQty});
  }
  // An invoice line belongs to this header when job and serNo agree; both helpers write sub number
  // 0.
  void Invoice(double refNo, const std::string& job, double serNo, const std::string& status) {
    Exec("insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, CUSTNAME, STATUS) values (?, ?, ?, '0', 'ACME', ?)",
         {Variant(refNo), Variant(job), Variant(serNo), Variant(status)});
  }
  // The detNo names the order line being invoiced. TYPES is not written, so a test that needs a
  // shipping line on an invoice sets it afterwards.
  void InvLine(double uno, const std::string& job, double serNo, double detNo, double qty, double extPrice,
               double tax, const std::string& lineType = "Stock", const std::string& refId = "WIDGET",
               double actCost = 0) {
    Exec("insert into INVDETL (ITEMHUNO, JOBNO, SERNO, SUBNO, INVDETLNO, LINETYPE, REFID, QTY, EXTPRICE, TAX, "
         "ACTCOST) values (?, ?, ?, '0', ?, ?, ?, ?, ?, ?, ?)",
         {Variant(uno), Variant(job), Variant(serNo), Variant(detNo), Variant(lineType), Variant(refId),
          Variant(qty), Variant(extPrice), Variant(tax), Variant(actCost)});
  }
  // Records a pick against an order line. With an issueNo it first writes the dated issue header,
  // so use a new number for each call. With 0 the pick has no issue, and the date passed in is
  // ignored.
  void Issue(double uno, const std::string& job, double detNo, double qty, double cost, double issueNo = 0,
             const std::string& when = "2026-06-01") {
    if (issueNo)
      Exec("insert into JOB_ISSUES (JOB_ISSUE_NUM, JOB_ISSUE_DT) values (?, cast(? as timestamp))",
           {Variant(issueNo), Variant(when)});
    Exec("insert into DETLENTR (UNUMBER, JOBNO, JOBDETNO, QTY, COST, JOB_ISSUE_NUM) values (?, ?, ?, ?, ?, ?)",
         {Variant(uno), Variant(job), Variant(detNo), Variant(qty), Variant(cost),
          issueNo ? Variant(issueNo) : Variant::Null()});
  }
  // The table name is pasted into the statement as it stands, so pass a plain name.
  int Count(const std::string& table) {
    db::TQuery q;
    q.SQL = "select count(*) from " + table;
    q.Open();
    return q.Fields(0).AsInteger();
  }
  // Returns the first row as text, keyed by the field names as the server gives them, which are
  // upper case in the tests that use it. Further rows are ignored.
  Row Proc(const std::string& sql) {
    db::TQuery q;
    q.SQL = sql;
    q.Open();
    Row r;
    for (int i = 0; i < q.FieldCount(); ++i) r[q.Fields(i).FieldName] = q.Fields(i).AsString();
    return r;
  }
  // A timestamp as the views' rows show it.
  std::string Stamp(const std::string& iso) {
    // The value goes through the same text conversion as the rows do, so comparisons do not depend
    // on the date format. rdb$database is Firebird's table of exactly one row.
    return Proc("select cast('" + iso + "' as timestamp) D from rdb$database").at("D");
  }
  // Answers every grid screen with its rows, the definition fields the statement lacks and the TEMPDATA rows
  // alive while it is open.
  void OnGrid() {
    // Runs while the grid is open inside the click on View. Everything is copied into members
    // because the grid and its query are closed when the click returns.
    modal.On<TfrmDataViewGridScreen>([this](TfrmDataViewGridScreen& g) {
      ++views;
      rows.clear();
      caption = g.Def()->Caption;
      // Counted now because the list rows are expected to be gone once the grid has closed.
      tempDataRows = Count("TEMPDATA");
      sessionIds.clear();
      {
        db::TQuery q;
        // One number stands for one stored list, so the distinct values tell how many ticked lists
        // the view uses.
        q.SQL = "select distinct SESSIONID from TEMPDATA";
        q.Open();
        for (; !q.Eof(); q.Next()) sessionIds.push_back(q.Fields(0).AsFloat());
      }
      // Unlike rows, missingFields is not cleared here, so a check on it covers the earlier views
      // of the same test too.
      for (int i = 0; i < g.Def()->GetFieldDefCount(); ++i)
        if (!g.qryDataView_.FindField(g.Def()->GetFieldDefs(i)->FieldName))
          missingFields.push_back(g.Def()->GetFieldDefs(i)->FieldName);
      footerSums.clear();
      for (int i = 0; i < g.Def()->GetFieldDefCount(); ++i) {
        const std::string name = g.Def()->GetFieldDefs(i)->FieldName;
        // The grid may have no column for a field, hence the null test before the footers are
        // read.
        const ui::TGridColumn* column = g.gridDataView->ColumnByFieldName(name);
        // Both the grid footer and the group footer must sum the field for it to count.
        if (column && column->FooterKind == ui::TSummaryKind::skSum &&
            column->GroupFooterKind == ui::TSummaryKind::skSum)
          footerSums.push_back(name);
      }
      for (g.qryDataView_.First(); !g.qryDataView_.Eof(); g.qryDataView_.Next()) {
        Row r;
        // Keys are put in upper case, and Column, By and Num do the same with the name they are
        // given, so tests may write field names in either case.
        for (int i = 0; i < g.qryDataView_.FieldCount(); ++i)
          r[base::UpperCase(g.qryDataView_.Fields(i).FieldName)] = g.qryDataView_.Fields(i).AsString();
        rows.push_back(r);
      }
      // Thrown after the rows are recorded and before Close is clicked, so a test can see what was
      // open when the error came.
      if (failInGrid) throw base::Exception("the grid failed");
      // Without this the modal run would not end and the click on View would not return.
      g.btnClose->Click();
    });
  }
  template <class T>
  ui::TOwned<T> Open() {
    // The screen is created but not shown. Its lists are already filled at this point, as tests
    // read them straight away.
    return ui::TOwned<T>(ui::Create<T>(&ui::Application()));
  }
  static void Tick(ui::TCheckListBox* list, const std::string& entry, bool on = true) {
    const int i = list->Items().IndexOf(entry);
    // A missing entry stops here, so SetChecked is never given -1. The assertion leaves only Tick,
    // and the test itself goes on.
    ASSERT_GE(i, 0) << entry;
    list->SetChecked(i, on);
  }
  // Lists the entries whether or not they are ticked.
  static std::vector<std::string> Entries(ui::TCheckListBox* list) {
    std::vector<std::string> e;
    for (int i = 0; i < list->Items().Count(); ++i) e.push_back(list->Items().Strings(i));
    return e;
  }
  // Keeps the order of the grid and any duplicates. A field that is not in the rows throws and so
  // fails the test.
  std::vector<std::string> Column(const std::string& field) const {
    std::vector<std::string> v;
    for (const Row& r : rows) v.push_back(r.at(base::UpperCase(field)));
    return v;
  }
  // A later row with the same key replaces the earlier one, so use it where the key is unique, or
  // check the row count beside it.
  std::map<std::string, Row> By(const std::string& key) const {
    std::map<std::string, Row> m;
    for (const Row& r : rows) m[r.at(base::UpperCase(key))] = r;
    return m;
  }
  // A null field arrives as empty text, on which stod throws; a missing number therefore fails the
  // test instead of reading as 0.
  static double Num(const Row& r, const std::string& field) { return std::stod(r.at(base::UpperCase(field))); }
  // Views the screen and expects the one error box text.
  void ExpectError(ui::TButton* view, const std::string& text) {
    // Earlier messages stay in the record, so exactly one more must have been added by this click.
    const size_t before = dialogs.Shown().size();
    dialogs.Expect(ui::TMsgDlgType::mtError, text, ui::mrOk);
    view->Click();
    ASSERT_EQ(dialogs.Shown().size(), before + 1) << text;
    EXPECT_EQ(dialogs.Shown().back().Text, text);
  }

  testing_support::TScriptedDialogs dialogs;
  testing_support::TModalScript modal;
  std::vector<Row> rows;
  std::vector<std::string> missingFields;
  std::vector<double> sessionIds;
  std::vector<std::string> footerSums;  // fields summed in the footer and in every group footer
  std::string caption;
  // The -1 tells a test in which no grid has opened from one whose grid found TEMPDATA empty.
  int views = 0, tempDataRows = -1;
  bool failInGrid = false;
};

// ---- definitions

TEST_F(SODataViewsTest, OpenSummaryShowsTwentyFourColumnsAndHidesTheRestWithTheUserFieldsInUse) {
  // Three user fields: one of type T, one of type D and one with no type.
  Exec("insert into ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFLABEL1, ADDFTYPE1, ADDFLABEL2, ADDFTYPE2, ADDFLABEL3, "
       "ADDFTYPE3) values ('Jobs', 3, 'Region code', 'T', 'Promised', 'D', 'Note', null)");
  // Built after the insert, because the definition takes its user fields from ADDFIELDS.
  reports::TSalesOrderOpenSummaryDVDef def;
  EXPECT_EQ(def.Name, "SalesOrderOpenSummary");
  int shown = 0, hidden = 0;
  std::vector<std::string> user;
  for (int i = 0; i < def.GetFieldDefCount(); ++i) {
    const coreui::TDVFieldDef* f = def.GetFieldDefs(i);
    (f->Visible ? shown : hidden)++;
    // The view's own 61 fields, 24 shown and 37 hidden, come first and the user fields follow from
    // index 61.
    if (i >= 61) user.push_back(f->FieldName + "|" + f->Caption + (f->Visible ? "|shown" : ""));
  }
  EXPECT_EQ(shown, 24);
  EXPECT_EQ(hidden, 37 + 3);
  // The field name depends on type and position: D gives ADDATE2, while T and a null type give
  // ADFIELD1 and ADFIELD3. All three start hidden.
  EXPECT_EQ(user, (std::vector<std::string>{"ADFIELD1|Region code", "ADDATE2|Promised", "ADFIELD3|Note"}));
  // Index 23 is the last of the 24 shown columns, and the hidden ones start right after it.
  EXPECT_EQ(def.GetFieldDefs(23)->FieldName, "noninvoicedtotal");
  EXPECT_FALSE(def.GetFieldDefs(24)->Visible);
  for (const char* money : {"subtotal", "invoicedtdtax", "noninvoicedtotal"}) {
    EXPECT_EQ(def.FieldDefByFieldName(money)->FormatKind, coreui::dfCurrency) << money;
    EXPECT_EQ(def.FieldDefByFieldName(money)->SummaryKind, ui::TSummaryKind::skSum) << money;
  }
}

TEST_F(SODataViewsTest, BookingsDetailHidesCustomerStateCountryAndCreationAtTheirOwnPositions) {
  reports::TSalesOrderBookingsDetailDVDef def;
  ASSERT_EQ(def.GetFieldDefCount(), 46);
  // Positions matter here: the three hidden fields lie between the shown fields 4 and 8, so adding
  // a field before them shifts these numbers.
  const std::vector<std::pair<int, std::string>> hiddenAmongShown = {{5, "SCUSTSTATE"}, {6, "SCUSTADD4"},
                                                                     {7, "cretdate"}};
  for (const auto& [index, name] : hiddenAmongShown) {
    EXPECT_EQ(def.GetFieldDefs(index)->FieldName, name);
    EXPECT_FALSE(def.GetFieldDefs(index)->Visible) << name;
  }
  EXPECT_TRUE(def.GetFieldDefs(4)->Visible);
  EXPECT_TRUE(def.GetFieldDefs(8)->Visible);
  EXPECT_EQ(def.GetFieldDefs(8)->FieldName, "sortno");
  // The margin is a plain number with two decimals, unlike the money columns.
  EXPECT_EQ(def.FieldDefByFieldName("margin")->FormatKind, coreui::dfNumber);
  EXPECT_EQ(def.FieldDefByFieldName("margin")->Decimals, 2);
  EXPECT_EQ(def.FieldDefByFieldName("ExtCost")->SummaryKind, ui::TSummaryKind::skSum);
  // Filled with emplace_back inside a lambda because an initialiser list copies its elements and a
  // unique_ptr cannot be copied.
  const std::vector<std::pair<std::unique_ptr<coreui::TDVDef>, int>> counts = [] {
    std::vector<std::pair<std::unique_ptr<coreui::TDVDef>, int>> c;
    c.emplace_back(std::make_unique<reports::TSalesOrderOpenDetailDVDef>(), 44);
    c.emplace_back(std::make_unique<reports::TSalesOrderBookingsSummaryDVDef>(), 57);
    c.emplace_back(std::make_unique<reports::TSalesOrderPickNotInvDVDef>(), 13);
    c.emplace_back(std::make_unique<reports::TSalesOrderPickNotShipDVDef>(), 12);
    c.emplace_back(std::make_unique<reports::TSalesOrderShipNotInvDVDef>(), 12);
    return c;
  }();
  for (const auto& [d, n] : counts) EXPECT_EQ(d->GetFieldDefCount(), n) << d->Name;
}

// ---- the order totals

TEST_F(SODataViewsTest, OrderTotalsSumLinesAndInvoicesAndCountShippingOnlyWithTheFlag) {
  Order({.No = "S1"});
  Line({.DetNo = 1, .Job = "S1", .ExtPrice = 100, .Tax = 10});
  // Shipping is recognised in two ways: a descriptor line by its type SHIP, and a freeform line
  // such as the next one by the reference "Shipping".
  Line({.DetNo = 2, .Job = "S1", .LineType = "Descriptor", .RefId = "FRT", .Types = "SHIP", .ExtPrice = 20, .Tax = 2});
  Line({.DetNo = 3, .Job = "S1", .LineType = "Freeform", .RefId = "Shipping", .ExtPrice = 5, .Tax = 0});
  Line({.DetNo = 4, .Job = "S1", .LineType = "Freeform", .RefId = "Labour", .ExtPrice = 7});
  // A null tax must add nothing. In SQL, adding null to a number gives null, which would spoil the
  // totals.
  Exec("update JOBDETL set TAX = null where JOBDETNO = 4");
  Invoice(1, "S1", 1, "Printed");
  InvLine(11, "S1", 1, 1, 1, 40, 4);
  InvLine(12, "S1", 1, 2, 1, 20, 2, "Descriptor", "FRT");
  // InvLine leaves TYPES unset, so the invoiced freight is marked as shipping here.
  Exec("update INVDETL set TYPES = 'SHIP' where ITEMHUNO = 12");
  // An order without lines, for the last case of the test.
  Order({.No = "S0"});

  Row all = Proc("select * from SO_TOTALS('S1')");
  EXPECT_EQ(all["SOLINECOUNT"], "4");
  // 100 + 20 + 5 + 7 = 132, and the tax is 10 + 2 = 12.
  EXPECT_DOUBLE_EQ(std::stod(all["SUBTOTAL"]), 132);
  EXPECT_DOUBLE_EQ(std::stod(all["TAX"]), 12);
  EXPECT_DOUBLE_EQ(std::stod(all["TOTAL"]), 144);
  EXPECT_DOUBLE_EQ(std::stod(all["INVOICEDTDSUBTOTAL"]), 60);
  EXPECT_DOUBLE_EQ(std::stod(all["INVOICEDTDTOTAL"]), 66);
  // 132 ordered less 60 invoiced; with the tax of 12 less 6 the open total is 78.
  EXPECT_DOUBLE_EQ(std::stod(all["NONINVOICEDSUBTOTAL"]), 72);
  EXPECT_DOUBLE_EQ(std::stod(all["NONINVOICEDTAX"]), 6);
  EXPECT_DOUBLE_EQ(std::stod(all["NONINVOICEDTOTAL"]), 78);

  const Row with = Proc("select * from SO_BOOKINGS_TOTALS('S1', 1)");
  EXPECT_DOUBLE_EQ(std::stod(with.at("TOTAL")), 144);
  Row without = Proc("select * from SO_BOOKINGS_TOTALS('S1', 0)");
  // Without the shipping lines of 20 and 5, 132 becomes 107, and the tax loses the 2 on the
  // freight.
  EXPECT_DOUBLE_EQ(std::stod(without["SUBTOTAL"]), 107);
  EXPECT_DOUBLE_EQ(std::stod(without["TAX"]), 10);
  EXPECT_DOUBLE_EQ(std::stod(without["INVOICEDTDSUBTOTAL"]), 40);
  // The order comes to 107 + 10 = 117 and the invoiced goods to 40 + 4 = 44, which leaves 73.
  // Shipping has to be left out on both sides for this to hold.
  EXPECT_DOUBLE_EQ(std::stod(without["NONINVOICEDTOTAL"]), 73);

  // With no lines to sum the procedure must still return a row of zeros; empty text would make
  // stod throw.
  Row none = Proc("select * from SO_TOTALS('S0')");
  EXPECT_EQ(none["SOLINECOUNT"], "0");
  EXPECT_DOUBLE_EQ(std::stod(none["TOTAL"]), 0);
  EXPECT_DOUBLE_EQ(std::stod(none["NONINVOICEDTOTAL"]), 0);
}

// ---- open orders

class OpenOrdersTest : public SODataViewsTest {
 protected:
  // S1 has one line picked in full, one in part and one not at all. S2 is invoiced but still
  // counts as open, S3 is finished and does not, S4 has a type without shipping, and M1 is no
  // sales order.
  void SetUp() override {
    SODataViewsTest::SetUp();
    Order({.No = "S1"});
    Line({.DetNo = 1, .Job = "S1", .Qty = 2, .ActQty = 2, .ExtPrice = 10, .ReqDate = "2026-06-25"});
    Line({.DetNo = 2, .Job = "S1", .Qty = 3, .ActQty = 1, .ExtPrice = 30, .ReqDate = "2026-06-22"});
    // The last line has the earliest date of the unfinished ones, so taking the first remaining
    // line would give the wrong answer.
    Line({.DetNo = 3, .Job = "S1", .Qty = 3, .ActQty = 0, .ExtPrice = 30, .ReqDate = "2026-06-18"});
    // Two picks under separate issues, on 5 and 7 June; the later one is the expected last pick.
    Issue(100, "S1", 1, 2, 1, 500, "2026-06-05");
    Issue(101, "S1", 2, 1, 1, 501, "2026-06-07");
    Order({.No = "S2", .Customer = "O'Brien", .Status = "INVOICED", .Need = "2026-06-16"});
    Line({.DetNo = 4, .Job = "S2", .Qty = 1, .ActQty = 1, .ExtPrice = 5, .ReqDate = "2026-06-16"});
    Order({.No = "S3", .Status = "FINISHED"});
    Line({.DetNo = 5, .Job = "S3", .Qty = 1, .ActQty = 0});
    Order({.No = "S4", .Customer = "Zeta", .Type = "SN"});
    Line({.DetNo = 6, .Job = "S4", .Qty = 1, .ActQty = 0, .ExtPrice = 1});
    Order({.No = "M1", .Type = "MAKE"});
  }
};

TEST_F(OpenOrdersTest, SummaryListsOpenSalesOrdersWithCountsEarliestDateAndLastPick) {
  auto f = Open<TfrmSalesOrderOpenDataView>();
  // The comparison is exact, so an extra icon would fail as well.
  EXPECT_EQ(f->BorderIcons(), static_cast<ui::TBorderIcons>(ui::biSystemMenu | ui::biMinimize)) << "no maximise button";
  // S3 is missing because it is finished, and M1 because of its type.
  EXPECT_EQ(Entries(f->SONumber.chkList), (std::vector<std::string>{"S1", "S2", "S4"}));
  OnGrid();
  f->Buttons.btnView->Click();
  ASSERT_TRUE(ErrorBoxes.empty()) << ErrorBoxes.front();
  // The text after the assertion is evaluated only when it fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(missingFields.empty()) << missingFields.front();
  EXPECT_EQ(Column("jobno"), (std::vector<std::string>{"S1", "S2", "S4"}));
  const Row s1 = By("jobno").at("S1");
  EXPECT_EQ(s1.at("SOLINECOUNT"), "3");
  EXPECT_EQ(s1.at("SOLINECOUNTCOMPLETED"), "1");
  EXPECT_EQ(s1.at("SOLINECOUNTREMAINING"), "2");
  // The earliest of the two remaining lines, whatever order the server reads them in.
  EXPECT_EQ(s1.at("EARLIESTREQDATE"), Stamp("2026-06-18"));
  EXPECT_EQ(s1.at("LASTPICKED"), Stamp("2026-06-07"));
  // 10 + 30 + 30.
  EXPECT_DOUBLE_EQ(Num(s1, "total"), 70);
  EXPECT_EQ(s1.at("SO_SOURCE"), "SO");
  EXPECT_EQ(footerSums, (std::vector<std::string>{"subtotal", "tax", "total", "invoicedtdsubtotal", "invoicedtdtax",
                                                  "invoicedtdtotal", "noninvoicedsubtotal", "noninvoicedtax",
                                                  "noninvoicedtotal"}));
  // With All in each group no list is stored.
  EXPECT_EQ(Count("TEMPDATA"), 0);
}

TEST_F(OpenOrdersTest, DetailKeepsRemainingLinesAndReadsTheLineRequiredDate) {
  auto f = Open<TfrmSalesOrderOpenDataView>();
  f->rbDetail->SetChecked(true);
  f->chkRemaining->SetChecked(true);
  f->RequiredDate.rbRange->SetChecked(true);
  f->RequiredDate.edtFrom->SetDateTime(base::EncodeDate(2026, 6, 18));
  // From and Thru on the same day must still match the lines required that day.
  f->RequiredDate.edtThru->SetDateTime(base::EncodeDate(2026, 6, 18));
  OnGrid();
  f->Buttons.btnView->Click();
  ASSERT_TRUE(ErrorBoxes.empty()) << ErrorBoxes.front();
  EXPECT_TRUE(missingFields.empty()) << missingFields.front();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("JOBNO"), "S1");
  EXPECT_DOUBLE_EQ(Num(rows[0], "remqty"), 3);
  EXPECT_DOUBLE_EQ(Num(rows[0], "remvalue"), 30);
  // The same one-day range on the order's promise date selects the orders promised that day.
  f->rbHeader->SetChecked(true);
  // S2's single line is fully picked, so the remaining-lines filter has to be off for it to
  // appear.
  f->chkRemaining->SetChecked(false);
  f->RequiredDate.edtFrom->SetDateTime(base::EncodeDate(2026, 6, 16));
  f->RequiredDate.edtThru->SetDateTime(base::EncodeDate(2026, 6, 16));
  f->Buttons.btnView->Click();
  EXPECT_EQ(Column("jobno"), (std::vector<std::string>{"S2"}));
}

TEST_F(OpenOrdersTest, ChecksRunInTheirOrderWithTheirTexts) {
  auto f = Open<TfrmSalesOrderOpenDataView>();
  // Every criterion is made to fail at once. The steps below then mend them one after another.
  f->SOType.rbSome->SetChecked(true);
  f->Customer.rbSome->SetChecked(true);
  f->SONumber.rbSome->SetChecked(true);
  f->RequiredDate.rbRange->SetChecked(true);
  f->RequiredDate.edtFrom->SetDateTime(base::EncodeDate(2026, 6, 20));
  f->RequiredDate.edtThru->SetDateTime(base::EncodeDate(2026, 6, 19));
  f->SODate.rbOne->SetChecked(true);
  f->SODate.edtFrom->SetNull();
  // Each change cures the error reported just before it, so the next check in line is reached. The
  // steps build on one another and cannot be reordered or run alone.
  const std::vector<std::pair<std::function<void()>, std::string>> steps = {
      {[] {}, "At least one SO Type must be selected from the list"},
      {[&] { Tick(f->SOType.chkList, "SO"); }, "At least one Customer must be selected from the list"},
      {[&] { f->Customer.rbOne->SetChecked(true); }, "A Customer must be selected"},
      {[&] { f->Customer.edt->SetText("ACME"); }, "At least one SO Number must be selected from the list"},
      {[&] { Tick(f->SONumber.chkList, "S1"); }, "Promise Date From field must come before Promise Date To field"},
      {[&] { f->rbDetail->SetChecked(true); }, "Required Date From field must come before Required Date To field"},
      {[&] { f->RequiredDate.edtThru->SetNull(); }, "Required Date To field must be selected"},
      {[&] { f->RequiredDate.rbOne->SetChecked(true); f->RequiredDate.edtFrom->SetNull(); },
       "Required Date field must be selected"},
      {[&] { f->RequiredDate.rbAll->SetChecked(true); }, "SO Date field must be selected"},
      {[&] { f->SODate.rbRange->SetChecked(true); }, "SO Date From field must be selected"},
  };
  // The first change does nothing, as the starting state already gives the first message.
  for (const auto& [change, text] : steps) {
    change();
    ExpectError(f->Buttons.btnView, text);
  }
  EXPECT_EQ(views, 0);
}

TEST_F(OpenOrdersTest, ExcludeWithEveryEntryTickedGivesNoRowsAndAQuotedNameMatchesExactly) {
  auto f = Open<TfrmSalesOrderOpenDataView>();
  OnGrid();
  f->SOType.rbSome->SetChecked(true);
  // With Exclude, the ticked entries are the ones left out.
  f->SOType.rbExclude->SetChecked(true);
  for (const std::string& t : Entries(f->SOType.chkList)) Tick(f->SOType.chkList, t);
  f->Buttons.btnView->Click();
  ASSERT_TRUE(ErrorBoxes.empty()) << ErrorBoxes.front();
  // The grid did open. Without this count, empty rows could also mean that no grid appeared at
  // all.
  EXPECT_EQ(views, 1);
  EXPECT_TRUE(rows.empty());
  f->SOType.rbAll->SetChecked(true);
  f->Customer.rbOne->SetChecked(true);
  f->Customer.edt->SetText("O'Brien");
  f->Buttons.btnView->Click();
  EXPECT_EQ(Column("jobno"), (std::vector<std::string>{"S2"}));
  f->rbDetail->SetChecked(true);
  f->Buttons.btnView->Click();
  EXPECT_EQ(Column("jobno"), (std::vector<std::string>{"S2"}));
}

TEST_F(OpenOrdersTest, EveryViewWritesNewListNumbersThatGoWhenTheGridClosesAlsoAfterAnError) {
  auto f = Open<TfrmSalesOrderOpenDataView>();
  OnGrid();
  f->SOType.rbSome->SetChecked(true);
  // One type and two order numbers are ticked. S4 has the type SN, so the type list must remove it
  // from the result.
  Tick(f->SOType.chkList, "SO");
  f->SONumber.rbSome->SetChecked(true);
  Tick(f->SONumber.chkList, "S1");
  Tick(f->SONumber.chkList, "S4");
  f->Buttons.btnView->Click();
  EXPECT_EQ(Column("jobno"), (std::vector<std::string>{"S1"}));
  // One row for the type SO and two for the numbers S1 and S4, stored under two list numbers.
  EXPECT_EQ(tempDataRows, 3);
  // Kept aside because the next view overwrites sessionIds.
  const std::vector<double> first = sessionIds;
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(Count("TEMPDATA"), 0);
  // The second view ends in an exception while the grid is open; its list rows must be removed all
  // the same.
  failInGrid = true;
  f->Buttons.btnView->Click();
  EXPECT_EQ(views, 2);
  // Asserted first, since with an empty list the loop below would pass without comparing anything.
  ASSERT_EQ(sessionIds.size(), 2u);
  for (double n : sessionIds)
    for (double old : first) EXPECT_NE(n, old);
  EXPECT_EQ(Count("TEMPDATA"), 0);
}

TEST_F(OpenOrdersTest, LeavingTheCustomerGroupReloadsTheNumbersOnlyWhenTheChoiceChanged) {
  auto f = Open<TfrmSalesOrderOpenDataView>();
  // Read after opening, so that the screen's own first load is not counted.
  const int loads = f->OrderNumberLoads;
  // The group must hold the focus before it can be left; moving to the View button below is what
  // fires its exit.
  f->SetActiveControl(f->Customer.rbAll);
  f->Customer.rbOne->SetChecked(true);
  f->Customer.edt->SetText("Zeta");
  // The choice went to One and back to All. It is compared as it stands on leaving, so this counts
  // as unchanged.
  f->Customer.rbAll->SetChecked(true);
  f->SetActiveControl(f->Buttons.btnView);
  EXPECT_EQ(f->OrderNumberLoads, loads);
  EXPECT_EQ(Entries(f->SONumber.chkList), (std::vector<std::string>{"S1", "S2", "S4"}));
  f->SetActiveControl(f->Customer.rbSome);
  f->Customer.rbSome->SetChecked(true);
  Tick(f->Customer.chkList, "ACME");
  f->Customer.rbExclude->SetChecked(true);
  f->SetActiveControl(f->Buttons.btnView);
  EXPECT_EQ(f->OrderNumberLoads, loads + 1);
  // Excluding ACME removes S1 and leaves the orders of O'Brien and Zeta.
  EXPECT_EQ(Entries(f->SONumber.chkList), (std::vector<std::string>{"S2", "S4"}));
  // Reloading the numbers with a ticked customer must leave no list rows behind either.
  EXPECT_EQ(Count("TEMPDATA"), 0);
}

// ---- bookings

class BookingsTest : public SODataViewsTest {
 protected:
  // B1 to B4 have one status each and the same amounts, so a status filter shows in the order
  // numbers alone. Q1 is a quote, OLD1 has an inactive type and EARLY is dated before the default
  // range; none of the three may appear in the views.
  void SetUp() override {
    SODataViewsTest::SetUp();
    const char* statuses[] = {"ORDERED", "INVOICED", "FINISHED", "CLOSED"};
    int n = 0;
    for (const char* s : statuses) {
      const std::string no = "B" + std::to_string(++n);
      Order({.No = no, .Status = s});
      // Line numbers run 10, 20, 30, 40, which leaves 11 and 12 free for B1's shipping lines.
      Line({.DetNo = static_cast<double>(n * 10), .Job = no, .ExtPrice = 100, .Tax = 10});
    }
    // The two kinds of shipping line add 15 + 5 = 20 to B1, so its subtotal is 100 without
    // shipping and 120 with it.
    Line({.DetNo = 11, .Job = "B1", .LineType = "Descriptor", .RefId = "FRT", .Types = "SHIP", .ExtPrice = 15});
    Line({.DetNo = 12, .Job = "B1", .LineType = "Freeform", .RefId = "Shipping", .ExtPrice = 5});
    Order({.No = "Q1", .Status = "ORDERED", .Quote = "T"});
    Order({.No = "OLD1", .Type = "OLD"});
    Order({.No = "EARLY", .SODate = "2026-04-01"});
    // User fields of every module the views read, text and date.
    Exec("insert into ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFLABEL1, ADDFTYPE1) values ('Jobs', 1, 'Job text', 'T')");
    // A date field stands beside a text one because the two are read from differently named
    // columns, as the definition test above shows.
    Exec("insert into ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFLABEL1, ADDFTYPE1, ADDFLABEL2, ADDFTYPE2) values "
         "('Customers', 2, 'Cust text', 'T', 'Cust date', 'D')");
    Exec("insert into ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFLABEL1, ADDFTYPE1) values ('Items', 1, 'Item date', "
         "'D')");
  }
};

TEST_F(BookingsTest, DefaultsTickActiveTypesAndTakeTheLastMonth) {
  auto f = Open<TfrmSalesOrderBookingsDataView>();
  EXPECT_TRUE(f->SOType.rbSome->Checked());
  EXPECT_EQ(Entries(f->SOType.chkList), (std::vector<std::string>{"OLD", "SN", "SO"}));
  // Entry 0 is OLD, the inactive type, and entry 2 is SO.
  EXPECT_FALSE(f->SOType.chkList->Checked(0));
  EXPECT_TRUE(f->SOType.chkList->Checked(2));
  EXPECT_TRUE(f->SODate.rbRange->Checked());
  // One month before 30 June is 30 May. DateOf drops a time of day, should the edit hold one.
  EXPECT_EQ(base::DateOf(f->SODate.edtFrom->DateTime()).value, base::EncodeDate(2026, 5, 30).value);
  EXPECT_FALSE(f->chkSOStatusOrdered->Visible());
  f->rbSOStatusSome->SetChecked(true);
  EXPECT_TRUE(f->chkSOStatusOrdered->Visible());
}

TEST_F(BookingsTest, StatusAllListsEveryStatusLeavesQuotesOutAndShippingLowersTheTotals) {
  auto f = Open<TfrmSalesOrderBookingsDataView>();
  // The boxes are hidden while All is chosen, so clearing them must not narrow the result.
  for (ui::TCheckBox* b : {f->chkSOStatusOrdered, f->chkSOStatusInvoiced, f->chkSOStatusFinished,
                           f->chkSOStatusClosed})
    b->SetChecked(false);
  OnGrid();
  f->Buttons.btnView->Click();
  ASSERT_TRUE(ErrorBoxes.empty()) << ErrorBoxes.front();
  EXPECT_TRUE(missingFields.empty()) << missingFields.front();
  EXPECT_EQ(Column("jobno"), (std::vector<std::string>{"B1", "B2", "B3", "B4"}));
  EXPECT_DOUBLE_EQ(Num(By("jobno").at("B1"), "subtotal"), 100);
  f->chkIncludeShipping->SetChecked(true);
  f->Buttons.btnView->Click();
  EXPECT_DOUBLE_EQ(Num(By("jobno").at("B1"), "subtotal"), 120);
  EXPECT_EQ(By("jobno").at("B1").at("BILL_TRADINGNAME"), "ACME Ltd");

  f->rbSOStatusSome->SetChecked(true);
  // Choosing Some brings the boxes into force, and all four are still clear.
  ExpectError(f->Buttons.btnView, "At least one Sales Order Status must be selected");
  f->chkSOStatusFinished->SetChecked(true);
  f->rbDetail->SetChecked(true);
  f->chkIncludeShipping->SetChecked(false);
  f->Buttons.btnView->Click();
  EXPECT_TRUE(missingFields.empty()) << missingFields.front();
  EXPECT_EQ(Column("jobno"), (std::vector<std::string>{"B3"}));
  f->rbSOStatusAll->SetChecked(true);
  f->Buttons.btnView->Click();
  // The detail has one row per line, and B1 shows once because its two shipping lines are left
  // out.
  EXPECT_EQ(Column("jobno"), (std::vector<std::string>{"B1", "B2", "B3", "B4"}));
  f->chkIncludeShipping->SetChecked(true);
  f->Buttons.btnView->Click();
  // With shipping included, B1 shows its stock line and both shipping lines.
  EXPECT_EQ(Column("jobno"), (std::vector<std::string>{"B1", "B1", "B1", "B2", "B3", "B4"}));
  EXPECT_EQ(Count("TEMPDATA"), 0);
}

// ---- picked or shipped, not invoiced

class PickShipTest : public SODataViewsTest {
 protected:
  // P1 has three lines picked in full: stock that was shipped, a descriptor with 0 shipped, and a
  // freeform line that was shipped. P2 has the type that does not ship. Nothing is invoiced yet,
  // so the tests add the invoices they need.
  void SetUp() override {
    SODataViewsTest::SetUp();
    Order({.No = "P1"});
    Line({.DetNo = 1, .Job = "P1", .Qty = 4, .ActQty = 4, .ExtPrice = 40, .ShipQty = Variant(4)});
    // 4 pieces at a cost of 2.5, which gives the expected total cost of 10.
    Issue(100, "P1", 1, 4, 2.5);
    Line({.DetNo = 2, .Job = "P1", .LineType = "Descriptor", .RefId = "PAINT", .Qty = 1, .ActQty = 1,
          .ShipQty = Variant(0)});
    Issue(101, "P1", 2, 1, 3);
    Line({.DetNo = 3, .Job = "P1", .LineType = "Freeform", .RefId = "Fit", .Qty = 1, .ActQty = 1,
          .ShipQty = Variant(1)});
    Issue(102, "P1", 3, 1, 1);
    Order({.No = "P2", .Type = "SN"});
    Line({.DetNo = 4, .Job = "P2", .Qty = 2, .ActQty = 2});
    // P2 has no shipped quantity at all, so it stays out of the shipped but not invoiced view.
    Issue(103, "P2", 4, 2, 1);
  }
};

TEST_F(PickShipTest, AnUnprintedInvoiceLeavesTheWholePickToInvoice) {
  // The empty status stands for an invoice that is not printed yet.
  Invoice(1, "P1", 1, "");
  InvLine(11, "P1", 1, 1, 4, 40, 0, "Stock", "WIDGET", 2.5);
  auto f = Open<TfrmSalesOrderPickShipInvDataView>();
  OnGrid();
  f->Buttons.btnView->Click();
  ASSERT_TRUE(ErrorBoxes.empty()) << ErrorBoxes.front();
  EXPECT_TRUE(missingFields.empty()) << missingFields.front();
  std::map<std::string, Row> byJob = By("jobno");
  // P1's stock line and P2's. Descriptors and freeform lines stay out unless the box is ticked.
  ASSERT_EQ(rows.size(), 2u);
  // The 4 on the unprinted invoice are not deducted.
  EXPECT_DOUBLE_EQ(Num(byJob.at("P1"), "pniqty"), 4);
  EXPECT_DOUBLE_EQ(Num(byJob.at("P1"), "pnitotcost"), 10);
  EXPECT_DOUBLE_EQ(Num(byJob.at("P1"), "pniunitcost"), 2.5);
  // Printed: nothing left to invoice on that line.
  Exec("update INVOICE set STATUS = 'Printed'");
  f->Buttons.btnView->Click();
  // 4 picked less 4 invoiced is 0, so the line drops out of the view.
  EXPECT_EQ(Column("jobno"), (std::vector<std::string>{"P2"}));
  // Two printed invoices over the pick.
  Invoice(2, "P1", 2, "Printed");
  InvLine(12, "P1", 2, 1, 1, 10, 0);
  f->Buttons.btnView->Click();
  ASSERT_EQ(By("jobno").count("P1"), 1u);
  // The printed invoices add up to 4 + 1 = 5 against a pick of 4. The line comes back because its
  // difference is not 0, even though it is negative.
  EXPECT_DOUBLE_EQ(Num(By("jobno").at("P1"), "pniqty"), -1);
}

TEST_F(PickShipTest, ALineInvoicedOnAnInvoiceWithoutSubNumberIsInvoiced) {
  Invoice(1, "P1", 1, "Printed");
  InvLine(11, "P1", 1, 1, 4, 40, 0);
  // In SQL null = null is not true, so a plain comparison of the sub numbers would miss this pair
  // and P1 would still be listed as not invoiced.
  Exec("update INVOICE set SUBNO = null");
  Exec("update INVDETL set SUBNO = null");
  auto f = Open<TfrmSalesOrderPickShipInvDataView>();
  OnGrid();
  f->Buttons.btnView->Click();
  ASSERT_TRUE(ErrorBoxes.empty()) << ErrorBoxes.front();
  EXPECT_EQ(Column("jobno"), (std::vector<std::string>{"P2"}));
}

TEST_F(PickShipTest, IncludeDescriptorsAddsDescriptorsToPickedNotInvoicedAndEveryTypeElsewhere) {
  auto f = Open<TfrmSalesOrderPickShipInvDataView>();
  OnGrid();
  f->chkIncludeDescriptFreeform->SetChecked(true);
  f->Buttons.btnView->Click();
  EXPECT_EQ(rows.size(), 3u);  // P1 stock and descriptor, P2 stock
  // Freeform lines stay out of this view even with the box ticked; the other two views do take
  // them.
  for (const Row& r : rows) EXPECT_NE(r.at("LINETYPE"), "Freeform");
  f->rbPickNotShip->SetChecked(true);
  f->Buttons.btnView->Click();
  EXPECT_TRUE(missingFields.empty()) << missingFields.front();
  // P2's type does not ship; of P1 only the descriptor is short of its pick.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("LINETYPE"), "Descriptor");
  // 1 picked less 0 shipped.
  EXPECT_DOUBLE_EQ(Num(rows[0], "pnsqty"), 1);
  f->rbShipNotInv->SetChecked(true);
  f->Buttons.btnView->Click();
  EXPECT_TRUE(missingFields.empty()) << missingFields.front();
  std::vector<std::string> types = Column("linetype");
  // P1's descriptor is absent because nothing of it was shipped.
  EXPECT_EQ(types, (std::vector<std::string>{"Stock", "Freeform"}));
  f->chkIncludeDescriptFreeform->SetChecked(false);
  f->Buttons.btnView->Click();
  EXPECT_EQ(Column("linetype"), (std::vector<std::string>{"Stock"}));
}

TEST_F(PickShipTest, NoStatusTickedStopsTheView) {
  auto f = Open<TfrmSalesOrderPickShipInvDataView>();
  // Both statuses start ticked, as the reset below restores.
  f->chkSOStatusOrdered->SetChecked(false);
  f->chkSOStatusInvoiced->SetChecked(false);
  OnGrid();
  ExpectError(f->Buttons.btnView, "You must specify at least one SO Status to include in the report.");
  EXPECT_EQ(views, 0);
  f->btnResetClick();
  // The list comes back with its quotes and commas, in the form that an SQL in-list takes.
  EXPECT_EQ(f->GetStatusList(), "'ORDERED','INVOICED'");
}


// ---- quotes

class QuotesTest : public SODataViewsTest {
 protected:
  // Quotes in several states, together with two orders that share a quote date. C1 counts as a
  // converted quote through its source of 2, and S1 lacks that source, so it must never be listed.
  void SetUp() override {
    SODataViewsTest::SetUp();
    Quote("Q1", "QUOTED", "2026-06-20");
    Quote("Q2", "CLOSED", "2026-06-21");
    Quote("Q3", "ON HOLD", "2026-06-22");  // neither open nor closed: counts as closed without action
    Quote("Q4", "QUOTED", "2026-06-23", "O'Brien");
    // A converted quote, its order dated long after the quote; and an order that never was a quote.
    Order({.No = "C1", .SODate = "2026-01-05"});
    Exec("update JOBS set JOBS_SOURCE = 2, JOBS_QUOTE_DATE = cast('2026-06-24' as timestamp), "
         "JOBS_QUOTE_CONVERT_DATE = cast('2026-06-25' as timestamp) where JOBNO = 'C1'");
    Order({.No = "S1", .SODate = "2026-06-24"});
    Exec("update JOBS set JOBS_QUOTE_DATE = cast('2026-06-24' as timestamp) where JOBNO = 'S1'");
    // One goods line and two shipping lines on Q1. The other quotes have no lines, so the detail
    // view shows Q1 alone.
    Line({.DetNo = 1, .Job = "Q1", .ExtPrice = 100, .Tax = 10});
    Line({.DetNo = 2, .Job = "Q1", .LineType = "Descriptor", .RefId = "FRT", .Types = "SHIP", .ExtPrice = 15});
    Line({.DetNo = 3, .Job = "Q1", .LineType = "Freeform", .RefId = "Shipping", .ExtPrice = 5});
  }
  // Goes through Order with the quote flag set and then adds the quote date, which Order does not
  // write.
  void Quote(const std::string& no, const std::string& status, const std::string& quoteDate,
             const std::string& customer = "ACME") {
    Order({.No = no, .Customer = customer, .Status = status, .Quote = "T"});
    Exec("update JOBS set JOBS_QUOTE_DATE = cast(? as timestamp) where JOBNO = ?", {Variant(quoteDate), Variant(no)});
  }
  // The quotes listed with the statuses ticked, "JOBNO:QUOTE_STATUS".
  std::vector<std::string> Listed(TfrmSalesOrderQuotesDataView& f, bool open, bool converted, bool closed) {
    // All three boxes are set on each call, so no choice carries over from the call before. OnGrid
    // must be installed, and at least one flag must be true: a refused view would leave the rows
    // of the previous one.
    f.chkSOStatusOpen->SetChecked(open);
    f.chkSOStatusConverted->SetChecked(converted);
    f.chkSOStatusClosed->SetChecked(closed);
    f.Buttons.btnView->Click();
    std::vector<std::string> listed;
    for (const Row& r : rows) listed.push_back(r.at("JOBNO") + ":" + r.at("QUOTE_STATUS"));
    // Sorted so that the expectation does not depend on the order of the view.
    std::sort(listed.begin(), listed.end());
    return listed;
  }
};

// Open and closed together collapse into the bare quote term without a status. That is how a quote
// with another status, such as ON HOLD, is found when both are ticked, but not when closed is
// ticked alone.
TEST_F(QuotesTest, TheStatusTermOfEachCombinationOfStatuses) {
  const std::string quote = "(coalesce(J.ISQUOTE, 'F') = 'T')";
  const std::string converted = "((coalesce(J.ISQUOTE, 'F') = 'F') and (J.JOBS_SOURCE = 2))";
  const std::string open = "((coalesce(J.ISQUOTE, 'F') = 'T') and (J.JOBSTATS = 'QUOTED'))";
  const std::string closed = "((coalesce(J.ISQUOTE, 'F') = 'T') and (J.JOBSTATS = 'CLOSED'))";
  struct Case {
    bool open, converted, closed;
    // Compared character for character, including the blank before the last bracket. The term is
    // empty when nothing is ticked.
    std::string term;
  } cases[] = {
      {true, true, true, "(" + quote + " or " + converted + " )"},
      {true, true, false, "(" + open + " or " + converted + " )"},
      {false, true, true, "(" + closed + " or " + converted + " )"},
      {false, true, false, "(" + converted + " )"},
      {true, false, true, "(" + quote + " )"},
      {true, false, false, "(" + open + " )"},
      {false, false, true, "(" + closed + " )"},
      {false, false, false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TfrmSalesOrderQuotesDataView::QuoteStatusCondition(c.open, c.converted, c.closed), c.term)
        << c.open << c.converted << c.closed;
}

TEST_F(QuotesTest, ConvertedQuotesAreFoundByTheirQuoteDateAndOtherOrdersNever) {
  OnGrid();
  auto f = Open<TfrmSalesOrderQuotesDataView>();
  EXPECT_EQ(f->SOType.gb->Caption(), "Quote Type");
  EXPECT_EQ(f->lblRequiredDate->Caption(), "Quote Header Promise Date");
  EXPECT_EQ(f->Customer.gb->Parent(), f->sbGroups);
  // Quote dates of the last month by default; C1's order date lies in January.
  EXPECT_EQ(Listed(*f, true, true, true),
            (std::vector<std::string>{"C1:Converted", "Q1:Open", "Q2:Closed No Action", "Q3:Closed No Action",
                                      "Q4:Open"}));
  EXPECT_TRUE(missingFields.empty()) << ::testing::PrintToString(missingFields);
  EXPECT_EQ(caption, "Quotes Summary");
  // S1 has a quote date in range as well, but is no converted quote.
  EXPECT_EQ(Listed(*f, false, true, false), std::vector<std::string>{"C1:Converted"});
  // Q3 is shown as Closed No Action when it is listed, yet its status is ON HOLD and so does not
  // match CLOSED.
  EXPECT_EQ(Listed(*f, false, false, true), std::vector<std::string>{"Q2:Closed No Action"});
  EXPECT_EQ(Listed(*f, true, false, true),
            (std::vector<std::string>{"Q1:Open", "Q2:Closed No Action", "Q3:Closed No Action", "Q4:Open"}));
  // One customer with every status: only that customer's quotes.
  f->Customer.rbOne->SetChecked(true);
  f->Customer.edt->SetText("O'Brien");
  // The status term contains an "or"; its outer brackets keep the customer condition in force for
  // both halves.
  EXPECT_EQ(Listed(*f, true, true, true), std::vector<std::string>{"Q4:Open"});
}

TEST_F(QuotesTest, WithoutAStatusTheNumberListIsEmptyAndViewRefuses) {
  auto f = Open<TfrmSalesOrderQuotesDataView>();
  // Only open quotes are ticked at the start, so the number list has the two with the status
  // QUOTED.
  EXPECT_EQ(Entries(f->SONumber.chkList), (std::vector<std::string>{"Q1", "Q4"}));
  f->chkSOStatusOpen->SetChecked(false);
  // Called directly to refill the list for the changed ticks.
  f->LoadOrderNumbers();
  EXPECT_TRUE(Entries(f->SONumber.chkList).empty());
  ExpectError(f->Buttons.btnView, "At least one Quote Status must be selected");
  // A status is needed again, or its check would speak before the one for the quote type.
  f->chkSOStatusConverted->SetChecked(true);
  f->LoadOrderNumbers();
  EXPECT_EQ(Entries(f->SONumber.chkList), std::vector<std::string>{"C1"});
  f->SOType.rbSome->SetChecked(true);
  f->SOType.chkList->CheckAll(ui::TCheckBoxState::cbUnchecked);
  ExpectError(f->Buttons.btnView, "At least one Quote Type must be selected from the list");
}

TEST_F(QuotesTest, TheDetailLeavesShippingLinesOutUnlessIncludeShippingIsTicked) {
  auto f = Open<TfrmSalesOrderQuotesDataView>();
  f->rbDetail->SetChecked(true);
  EXPECT_EQ(f->lblRequiredDate->Caption(), "Quote Line Required Date");
  f->SODate.rbAll->SetChecked(true);
  bool viewDisabled = false;
  // Installs its own callback in place of OnGrid because it has to look at the View button while
  // the grid is open.
  modal.On<TfrmDataViewGridScreen>([&](TfrmDataViewGridScreen& g) {
    viewDisabled = !f->Buttons.btnView->Enabled();
    rows.clear();
    caption = g.Def()->Caption;
    for (int i = 0; i < g.Def()->GetFieldDefCount(); ++i)
      if (!g.qryDataView_.FindField(g.Def()->GetFieldDefs(i)->FieldName))
        missingFields.push_back(g.Def()->GetFieldDefs(i)->FieldName);
    // Only the two fields that the checks need are copied. Their keys are in upper case, as Column
    // looks them up that way.
    for (g.qryDataView_.First(); !g.qryDataView_.Eof(); g.qryDataView_.Next())
      rows.push_back({{"SORTNO", g.qryDataView_.FieldByName("SORTNO").AsString()},
                      {"LINE_TOTAL", g.qryDataView_.FieldByName("LINE_TOTAL").AsString()}});
    g.btnClose->Click();
  });
  f->Buttons.btnView->Click();
  EXPECT_TRUE(viewDisabled);
  // The button must be usable again after the grid closes, as the second view below needs it.
  EXPECT_TRUE(f->Buttons.btnView->Enabled());
  EXPECT_EQ(caption, "Quotes Detail");
  EXPECT_TRUE(missingFields.empty()) << ::testing::PrintToString(missingFields);
  EXPECT_EQ(Column("SORTNO"), std::vector<std::string>{"1"});
  // 100 plus 10 tax.
  EXPECT_EQ(Column("LINE_TOTAL"), std::vector<std::string>{"110"});
  f->chkIncludeShipping->SetChecked(true);
  f->Buttons.btnView->Click();
  EXPECT_EQ(Column("SORTNO"), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(SODataViewsTest, TheMenuOpensTheDataViewScreens) {
  // Registers the menu commands, which must be done before they can be looked up by name below.
  InstallSalesReportCommands();
  int opened = 0;
  modal.On<TfrmSalesOrderOpenDataView>([&](TfrmSalesOrderOpenDataView& f) { ++opened; f.Close(); });
  modal.On<TfrmSalesOrderBookingsDataView>([&](TfrmSalesOrderBookingsDataView& f) { ++opened; f.Close(); });
  modal.On<TfrmSalesOrderPickShipInvDataView>([&](TfrmSalesOrderPickShipInvDataView& f) { ++opened; f.Close(); });
  modal.On<TfrmSalesOrderQuotesDataView>([&](TfrmSalesOrderQuotesDataView& f) { ++opened; f.Close(); });
  // Each command opens its screen modally and returns once the callback has closed it. The counter
  // shows that all four callbacks ran.
  for (const char* name : {"mnuSalesOrderOpenDataView", "mnuSalesOrderBookingsDataView", "mnuSOPickShipInvDataView",
                           "miSalesOrderQuotesDataView"})
    (*shell::FindMenuCommand(name))(nullptr);
  EXPECT_EQ(opened, 4);
}

}  // namespace
