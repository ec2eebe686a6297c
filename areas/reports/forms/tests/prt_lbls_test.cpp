/*
 * Checks the label printing window from the request to the printed page. A request names a kind of
 * label, a key and perhaps a list grid; the window turns these into a query, and the tests read
 * its rows, controls and preview while it is open. The SQL helpers that find keywords and add the
 * key condition are also tested directly. Nearly all window tests go through LabelRows, which
 * opens the window by a request, looks at it and closes it again.
 */
#include "areas/reports/forms/prt_lbls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "areas/reports/forms/report_form_commands.h"
#include "areas/reports/forms/tests/print_form_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tables/mem_table.h"
#include "core/ui/reports/rep_design.h"
#include "platform/db/data_source.h"
#include "platform/report/preview.h"
#include "platform/ui/grids/grid.h"
#include "testing/ui/ui_script.h"

// Declared outside the unnamed namespace: inside it the name would have internal linkage and not
// refer to the definition elsewhere.
extern const char* const REPORTS_SHIPPED_FILES_DIR;

namespace {

using Names = std::vector<std::string>;

// Seeds one small table per label kind and owns the list query, data source and grid that stand
// for the screen a request comes from.
class PrintLabelsTest : public reports_test::PrintFormTest {
 protected:
  // Suppliers and customers are inserted out of alphabetical order, so a sorted result cannot come
  // from the insert order. The one shipment detail has its own number 5 and belongs to shipment 2,
  // which keeps the two keys apart.
  void SetUp() override {
    PrintFormTest::SetUp();
    ExecAll({
        "insert into SUPPLIER (SUPPNAME) values ('Cogs Ltd')",
        "insert into SUPPLIER (SUPPNAME) values ('Acme')",
        "insert into SUPPLIER (SUPPNAME) values ('Bolt Works')",
        "insert into SUPPLIER (SUPPNAME) values ('Bearings Inc')",
        "insert into CUST (CUSTNAME, CUSTADD1) values ('Zeta', 'North')",
        "insert into CUST (CUSTNAME, CUSTADD1) values ('Alpha', 'North')",
        "insert into CUST (CUSTNAME, CUSTADD1) values ('Beta', 'South')",
        "insert into JOBS (JOBNO, PONUMBER) values ('J1', 'PO-77')",
        "insert into SHIPMASTER (UNIID, JOBNO, SHIPNOKEY) values (1, 'J1', 'J1-1')",
        "insert into SHIPMASTER (UNIID, JOBNO, SHIPNOKEY, DELNAME) values (2, 'J1', 'J1-2', 'Dock 9')",
        "insert into SHIPDETL (UNIID, SHIPUNIID, JOBNO, REFID, DESCRIPT, SHIPQTY, UNIT) "
        "values (5, 2, 'J1', 'R-1', 'Gear', 3, 'EA')",
        "insert into ITEM (ITEMCODE, DESCRIPT) values ('GEAR', 'Gear wheel')",
        "insert into ASSET (ASSETID, DESCRIPT) values ('A-7', 'Lathe')",
    });
    reports::InstallReportFormCommands();
  }
  // The grid is freed before its query closes, and the database goes last because the query is
  // open on it. The grid has no owner, so it is freed by hand; tests without a list leave it null.
  void TearDown() override {
    if (grid_) grid_->Free();
    list_.Close();
    coreui::SetPrintLabelsHandler({});
    PrintFormTest::TearDown();
  }
  // A list screen's grid over the query.
  ui::TDBGrid* Grid(const std::string& sql) {
    // Meant to be called once in a test: TearDown frees only the grid made last.
    list_.DatabaseName = core::GetDatabaseName();
    list_.SQL = sql;
    list_.Open();
    source_.SetDataSet(&list_);
    grid_ = ui::Create<ui::TDBGrid>(nullptr);
    grid_->SetDataSource(&source_);
    // Columns are made from the opened query's fields, and the filter test looks them up by field
    // name.
    grid_->CreateDefaultColumns();
    return grid_;
  }
  // The label rows' key column as the window opened them for the request.
  Names LabelRows(const coreui::TPrintLabelsRequest& request, const std::string& column,
                  std::function<void(reports::TfrmPrtLbls&)> more = {}) {
    Names rows;
    testing_support::TModalScript modal;
    // The callback runs while PrintLabels waits in the modal window. Rows are collected first,
    // then "more" may inspect or print, and the cancel result closes the window so that the call
    // returns.
    modal.On<reports::TfrmPrtLbls>([&](reports::TfrmPrtLbls& f) {
      for (f.qryMain_.First(); !f.qryMain_.Eof(); f.qryMain_.Next())
        rows.push_back(f.qryMain_.FieldByName(column).AsString());
      if (more) more(f);
      f.SetModalResult(ui::mrCancel);
    });
    coreui::PrintLabels(request);
    return rows;
  }
  // Sets only what most requests share; the label count, stock data and record id are added by the
  // tests that need them.
  static coreui::TPrintLabelsRequest Request(const std::string& kind, const std::string& key, ui::TDBGrid* grid) {
    coreui::TPrintLabelsRequest r;
    r.Kind = kind;
    r.KeyValue = key;
    r.Grid = grid;
    return r;
  }
  db::TQuery list_;
  db::TDataSource source_;
  ui::TDBGrid* grid_ = nullptr;
};

TEST_F(PrintLabelsTest, KeywordsAreFoundAsWordsOnly) {
  // FROMAGE begins with a keyword and must be passed over; the newline before "where" and the
  // bracket after it both count as word ends.
  const std::string sql = "select FROMAGE from CUST\nwhere(X) order by NAME";
  // The position returned is that of the separator before the word, here 14, the blank after
  // FROMAGE, and not that of the word itself. Letter case makes no difference.
  EXPECT_EQ(reports::FindKeyword(sql, "FROM"), sql.find(" from"));
  EXPECT_EQ(reports::FindKeyword(sql, "WHERE"), sql.find("\nwhere"));
  EXPECT_EQ(reports::FindKeyword(sql, "ORDER BY"), sql.find(" order by"));
  EXPECT_EQ(reports::FindKeyword("select a from b", "WHERE"), std::string::npos);
  // A keyword at the very start has no separator before it and is not found.
  EXPECT_EQ(reports::FindKeyword("from b", "FROM"), std::string::npos);
}

// An empty key means no key condition: all four suppliers come, sorted by name.
TEST_F(PrintLabelsTest, ListQueryWithoutAKeyGivesTheTableInKeyOrder) {
  EXPECT_EQ(LabelRows(Request("SUPPLIER", "", Grid("Select * from Supplier order by suppname")), "SUPPNAME"),
            (Names{"Acme", "Bearings Inc", "Bolt Works", "Cogs Ltd"}));
}

TEST_F(PrintLabelsTest, KeyConditionGoesBetweenTheListsConditionsAndItsOrder) {
  reports::TLabelKind cust;
  // Asserted, because the calls below would otherwise work with a kind that was never filled in.
  ASSERT_TRUE(reports::FindLabelKind("CUST", cust));
  const std::string sql =
      reports::LabelQuerySql(cust, "select * from CUST where CUSTADD1 = 'North' order by CUSTNAME", true);
  // The key has to come after the list's own condition and before "order by"; in any other place
  // the statement would be invalid or lose a condition.
  EXPECT_NE(sql.find("where CUSTADD1 = 'North' and CUSTNAME = :KeyVal order by CUSTNAME"), std::string::npos) << sql;
  // Without a list query the statement is built from the kind's table and key column alone.
  EXPECT_EQ(reports::LabelQuerySql(cust, "", true), "select CUST.* from CUST where CUSTNAME = :KeyVal");
  ui::TDBGrid* grid = Grid("select * from CUST where CUSTADD1 = 'North' order by CUSTNAME");
  EXPECT_EQ(LabelRows(Request("CUST", "Zeta", grid), "CUSTNAME"), Names{"Zeta"});
  // The key stays a value: a quote in it selects no row and breaks nothing.
  EXPECT_EQ(LabelRows(Request("CUST", "Beta' or '1' = '1", grid), "CUSTNAME"), Names{});
  // Beta exists but lies in the South, so the list's condition on North still shuts it out.
  EXPECT_EQ(LabelRows(Request("CUST", "Beta", grid), "CUSTNAME"), Names{});
}

TEST_F(PrintLabelsTest, TheGridsFilterRowRestrictsTheLabels) {
  ui::TDBGrid* grid = Grid("Select * from Supplier order by suppname");
  // The filter text ignores letter case: "b" keeps Bearings Inc and Bolt Works. A % typed by the
  // user, as below, stands for any text before "works".
  grid->SetFilterText(grid->ColumnByFieldName("SUPPNAME"), "b");
  EXPECT_EQ(LabelRows(Request("SUPPLIER", "", grid), "SUPPNAME"), (Names{"Bearings Inc", "Bolt Works"}));
  grid->SetFilterText(grid->ColumnByFieldName("SUPPNAME"), "%works");
  EXPECT_EQ(LabelRows(Request("SUPPLIER", "", grid), "SUPPNAME"), (Names{"Bolt Works"}));
}

TEST_F(PrintLabelsTest, ShipmentLabelsStartWithTheirCountAndPrintTheBuiltInDesign) {
  int count = 0;
  // The flags start with the opposite of what is expected, so a window that never opened fails the
  // test.
  bool editShown = true, numberShown = false;
  std::vector<std::string> texts;
  int columns = 0;
  coreui::TPrintLabelsRequest request = Request("SHIPMASTER", "J1-2", nullptr);
  // Goes into the number box of the window, which is read back as 4.
  request.LabelCount = 4;
  const Names rows = LabelRows(request, "SHIPNOKEY", [&](reports::TfrmPrtLbls& f) {
    count = f.sedtLabels->IntValue();
    editShown = f.btnEdit->Visible();
    numberShown = f.sedtLabels->Visible();
    // PONUMBER is a column of JOBS, so the shipment's query has to bring in its job as well.
    EXPECT_EQ(f.qryMain_.FieldByName("PONUMBER").AsString(), "PO-77");
    f.btnPrint->Click();
    // Read after Print. No template was copied into the program folder here, so the three columns
    // come from the built-in design.
    columns = f.Labels.Columns;
    if (f.Labels.Preview()) {
      f.Labels.Preview()->MakeAllPages();
      for (const rpt::TppPage& p : f.Labels.Preview()->Pages())
        for (const std::string& t : p.Texts()) texts.push_back(t);
    }
  });
  EXPECT_EQ(rows, Names{"J1-2"});
  EXPECT_EQ(count, 4);
  EXPECT_FALSE(editShown);
  EXPECT_TRUE(numberShown);
  EXPECT_EQ(columns, 3);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Order No :"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "J1"), texts.end()) << testing::PrintToString(texts);
}

TEST_F(PrintLabelsTest, AddressKindsHideTheNumberOfLabels) {
  // Both flags again start the wrong way round. An address kind is the reverse of a shipment: no
  // number of labels, but an edit button.
  bool numberShown = true, editShown = false;
  LabelRows(Request("SUPPLIER", "Acme", nullptr), "SUPPNAME", [&](reports::TfrmPrtLbls& f) {
    numberShown = f.sedtLabels->Visible();
    editShown = f.btnEdit->Visible();
    EXPECT_FALSE(f.ppItemChar.Visible);
    EXPECT_EQ(f.BorderStyle(), ui::TFormBorderStyle::bsSingle);
    EXPECT_EQ(f.BorderIcons(), static_cast<ui::TBorderIcons>(ui::biSystemMenu | ui::biMinimize)) << "no maximise button";
  });
  EXPECT_FALSE(numberShown);
  EXPECT_TRUE(editShown);
}

TEST_F(PrintLabelsTest, ShippingLabelDesignOpensOnTheFirstShipmentWithAKey) {
  const shell::TMenuCommand* command = shell::FindMenuCommand("ShippingLabels2");
  // Asserted because the command is called through this pointer further down.
  ASSERT_NE(command, nullptr);
  std::string file, key;
  // Takes the place of the designer window and notes the template and the record the report's data
  // stands on. No key is given by the menu command, so this is the first shipment, J1-1.
  coreui::SetReportDesignerWindow([&](coreui::TDMRepDesign& module) {
    rpt::TppReport* report = module.ReportDesigner.Report;
    file = report->TemplateFileName;
    rpt::TppDBPipeline* main = report->DataPipeline;
    if (main && main->DataSet) key = main->DataSet->FieldByName("SHIPNOKEY").AsString();
  });
  (*command)(nullptr);
  // Removes the callback, which refers to local variables of this test.
  coreui::SetReportDesignerWindow({});
  // Only the end of the path is compared, since the program folder in front of it belongs to the
  // test run.
  EXPECT_EQ(file.substr(file.size() - std::string("Reports/lblShipment.rtm").size()), "Reports/lblShipment.rtm");
  EXPECT_EQ(key, "J1-1");
}

TEST_F(PrintLabelsTest, ItemLabelsFromStockRowsOfferTheRowsCharacteristics) {
  core::TMemTable stock("stock");
  // RECID and the two QTY columns are numbers, the rest text. The order must match the rows below,
  // whose values are set by position.
  for (const char* name : {"RECID", "ITEMCODE", "PACKQTY", "ITEMQTY", "COLOR", "COLOR_LKUP", "SIZE"})
    stock.FieldDefs.Add(name, std::string(name) == "RECID" || std::string(name).find("QTY") != std::string::npos
                                  ? db::TFieldType::ftFloat
                                  : db::TFieldType::ftString,
                        20);
  stock.CreateDataSet();
  using V = base::Variant;
  using S = std::string;
  const std::vector<std::vector<V>> rows = {{V(1.0), V(S("GEAR")), V(2.0), V(10.0), V(S("Red")), V(S("r")), V(S("L"))},
                                            {V(2.0), V(S("GEAR")), V(5.0), V(20.0), V(S("Blue")), V(S("b")), V(S("M"))}};
  for (const auto& row : rows) {
    stock.Append();
    for (size_t i = 0; i < row.size(); ++i) stock.Fields(static_cast<int>(i)).SetValue(row[i]);
    stock.Post();
  }
  coreui::TPrintLabelsRequest request = Request("ITEM", "GEAR", nullptr);
  request.Data = &stock;
  // Picks the second row. Its PACKQTY of 5 is the number of labels, and its ITEMQTY of 20 over 5
  // gives the 4 beside each characteristic; the first row would give 2, 5 and Red.
  request.RecordId = 2;
  int count = 0;
  Names chars;
  std::string caption;
  LabelRows(request, "ITEMCODE", [&](reports::TfrmPrtLbls& f) {
    count = f.sedtLabels->IntValue();
    caption = f.lblNumber->Caption();
    for (f.tbItemChar_.First(); !f.tbItemChar_.Eof(); f.tbItemChar_.Next())
      chars.push_back(f.tbItemChar_.FieldByName("CharName").AsString() + "=" +
                      f.tbItemChar_.FieldByName("CharValue").AsString() + ":" +
                      f.tbItemChar_.FieldByName("StkQty").AsString());
  });
  EXPECT_EQ(count, 5);
  EXPECT_EQ(caption, "Number of Labels");
  // COLOR_LKUP is a column of the stock rows too, but is not offered as a characteristic.
  EXPECT_EQ(chars, (Names{"COLOR=Blue:4", "SIZE=M:4"}));
  // The caller's table must still stand on the requested record after the window has used it.
  EXPECT_EQ(stock.FieldByName("RECID").AsFloat(), 2.0);
}

TEST_F(PrintLabelsTest, ShippedTemplatesPrintTheirKindsRecord) {
  struct Case {
    const char* Kind;
    const char* Key;
    const char* Printed;
  };
  // The printed text is mostly another column than the key, which proves that the record was read.
  // SHIPDETL takes the shipment's number (2) as its key, SHIPDETLS that of the detail row (5).
  const Case cases[] = {{"SUPPLIER", "Acme", "Acme"},    {"CUST", "Beta", "South"},
                        {"ASSET", "A-7", "Lathe"},       {"INVENTORY", "GEAR", "Gear wheel"},
                        {"ITEM", "GEAR", "Gear wheel"},  {"SHIPMASTER", "J1-2", "Dock 9"},
                        {"SHIPDETL", "2", "R-1"},        {"SHIPDETLS", "5", "Gear"}};
  namespace fs = std::filesystem;
  fs::create_directories(prog.Folder() + "/Reports");
  for (const Case& c : cases) {
    reports::TLabelKind kind;
    ASSERT_TRUE(reports::FindLabelKind(c.Kind, kind));
    // Copied under the kind's own template name, where the window looks for it. Overwriting is
    // allowed because copy_file otherwise throws when the target exists, as it would if two kinds
    // named the same template.
    fs::copy_file(std::string(REPORTS_SHIPPED_FILES_DIR) + "/" + kind.Template + ".rtm",
                  prog.Folder() + "/Reports/" + kind.Template + ".rtm", fs::copy_options::overwrite_existing);
    // New for each kind, so that a text printed by an earlier one cannot satisfy the check.
    std::vector<std::string> texts;
    LabelRows(Request(c.Kind, c.Key, nullptr), kind.KeyColumn, [&](reports::TfrmPrtLbls& f) {
      f.btnPrint->Click();
      // A failed assertion leaves only this callback; LabelRows still closes the window, and the
      // check below then reports the kind.
      ASSERT_NE(f.Labels.Preview(), nullptr);
      f.Labels.Preview()->MakeAllPages();
      for (const rpt::TppPage& p : f.Labels.Preview()->Pages())
        for (const std::string& t : p.Texts()) texts.push_back(t);
    });
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.Printed), texts.end()) << c.Kind << testing::PrintToString(texts);
  }
}

}  // namespace
