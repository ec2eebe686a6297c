/*
 * Opens data view screens over a small job table and checks columns, summaries, grouping, layouts
 * and the statement sent to the server. A test passes a definition and a callback that builds the
 * SQL; the call shows the layout list if a layout is stored for the view, then the grid screen,
 * and returns after they are closed. Handlers registered beforehand do the clicking and checking
 * in between. Closing the list ends the opening. Without a stored layout the screen opens in full
 * mode, where the grid sorts by itself, while quick load leaves sorting to the server through
 * ORDER BY.
 */
#include "core/ui/dataviews/data_view_grid_screen.h"

#include <gtest/gtest.h>

#include <set>

#include "core/data/tests/query_holder_fixture.h"
#include "core/ui/dataviews/data_view_load_layout.h"
#include "platform/db/database.h"
#include "platform/ui/model/form.h"
#include "testing/item_hist_chars.h"
#include "testing/ui/ui_script.h"

using namespace coreui;

namespace {

// Forty jobs of four customers: QTY = N mod 7, AMOUNT = N * 2.5, shipped on day N of 2026.
class DVGridScreenTest : public core_tests::QueryHolderTest {
 protected:
  void SetUp() override {
    QueryHolderTest::SetUp();
    Company().ExecuteImmediate(
        "CREATE TABLE DVJOBS (JOBNO VARCHAR(10) NOT NULL PRIMARY KEY, CUST VARCHAR(10), QTY INTEGER, "
        "AMOUNT NUMERIC(18,2), SHIPPED DATE)");
    // Row 40, for example, is J040 of customer C0 with QTY 40 mod 7 = 5 and AMOUNT 100.00. It has
    // the largest amount, which several tests rely on.
    Company().ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 40) DO BEGIN "
        "INSERT INTO DVJOBS VALUES ('J' || LPAD(:I, 3, '0'), 'C' || MOD(:I, 4), MOD(:I, 7), :I * 2.5, "
        "DATEADD(:I DAY TO DATE '2026-01-01')); I = I + 1; END END");
  }
  // The order of these columns matters: quick load sorts by position, so CUST is 2, QTY 3, AMOUNT
  // 4 and SHIPPED 5 in the ORDER BY texts expected below.
  static void BuildJobs(TDVSQL& sql) {
    sql.AddColumn("JOBNO");
    sql.AddColumn("CUST");
    sql.AddColumn("QTY");
    sql.AddColumn("AMOUNT");
    sql.AddColumn("SHIPPED");
    sql.AddFrom("DVJOBS");
  }
  int ServerCount(const std::string& where) {
    db::TQuery q;
    q.SQL = "select count(*) from DVJOBS where " + where;
    q.Open();
    return q.Fields(0).AsInteger();
  }
  void AddSystemLayout(const std::string& name, const std::string& data = {}) {
    // The type JobList has to equal the Name of TJobsDef, or the opening would not find the
    // layout. The row is stored both as a system layout and as the default.
    System().Execute(
        "insert into ANALYSIS (ANALYSIS_TYPE, ANALYSIS_NAME, ANALYSIS_TEMPLATE, ANALYSIS_SYSTEM, ANALYSIS_DEFAULT, "
        "ANALYSIS_DATA) values ('JobList', ?, '', 'T', 'T', ?)",
        {base::Variant(name), base::Variant(data)});
  }
  // The layout list of the opening: choose the first row with this button, or close it.
  void OnOpeningList(const std::string& choice) {
    // The choice is captured by value because the handler runs after this function has returned.
    modal.On<TfrmDataViewLoadLayout>([this, choice](TfrmDataViewLoadLayout& f) {
      listShown = true;
      listCaptions.push_back(f.Caption());
      if (choice == "quick") f.btnQuickLoad->Click();
      else if (choice == "load") f.btnLoad->Click();
      else f.Close();
    });
  }
  void OnScreen(std::function<void(TfrmDataViewGridScreen&)> handler) {
    // The close button is clicked here for all tests that show the screen, as the modal call would
    // not return without it. A failed ASSERT inside the handler only leaves the handler, so the
    // screen is closed even then.
    modal.On<TfrmDataViewGridScreen>([this, handler](TfrmDataViewGridScreen& f) {
      screenShown = true;
      handler(f);
      f.btnClose->Click();
    });
  }
  static bool ScreenExists() { return TVyxForm::FindInstance<TfrmDataViewGridScreen>() != nullptr; }
  // The enabled items of the summary menu.
  static std::set<std::string> Offered(TfrmDataViewGridScreen& f) {
    std::set<std::string> offered;
    for (int i = 0; i < f.PopupMenu1->Items()->Count(); ++i) {
      ui::TMenuItem* item = f.PopupMenu1->Items()->Items(i);
      if (item->OnClick && item->Enabled()) offered.insert(item->Caption());
    }
    return offered;
  }
  static void RightClickFooter(TfrmDataViewGridScreen& f, const std::string& field) {
    // Clicks two pixels inside the column's footer cell. Nothing is returned, so the caller looks
    // at PopupMenu1 to learn whether the menu opened.
    const ui::TRect r = f.gridDataView->FooterRect(f.gridDataView->ColumnByFieldName(field));
    f.gridDataView->UserMouseDown(ui::TMouseButton::mbRight, 0, r.Left + 2, r.Top + 2);
  }

  testing_support::TScriptedDialogs dialogs;
  testing_support::TModalScript modal;
  // Set by the handlers, so a test can tell a screen whose checks passed from one that never
  // appeared and so checked nothing.
  bool listShown = false, screenShown = false;
  std::vector<std::string> listCaptions;
};

// A definition with varied fields: a key in lower case without a caption, a text field, a summed
// number, a currency amount and a hidden date. The lower-case jobno makes lookups by name cross
// the case difference to the query's JOBNO. AddField returns the field, so options that are not
// among its arguments are set on the result.
class TJobsDef : public TDVDef {
 public:
  TJobsDef() {
    Name = "JobList";
    KeyFieldName = "jobno";
    Caption = "Jobs";
    AddField("jobno", "", true);
    AddField("CUST", "Customer", true);
    AddField("QTY", "Quantity", true)->SummaryKind = ui::TSummaryKind::skSum;
    AddField("AMOUNT", "Amount", true)->FormatKind = dfCurrency;
    AddField("SHIPPED", "Shipped", false);
  }
};

TEST_F(DVGridScreenTest, AViewWithoutLayoutsOpensAtOnceInFullModeWithItsDefinitionsColumns) {
  OnScreen([](TfrmDataViewGridScreen& f) {
    ui::TDBGrid& g = *f.gridDataView;
    EXPECT_FALSE(f.QuickLoad());
    EXPECT_TRUE(f.Initialised());
    EXPECT_TRUE(g.LoadAllRecords && g.AllowSort);
    EXPECT_EQ(f.Caption(), "Data View - Jobs");
    EXPECT_EQ(g.Bands(0).Caption, "Data View Report - Jobs");
    EXPECT_EQ(f.WindowState(), ui::TWindowState::wsMaximized);
    ASSERT_EQ(g.ColumnCount(), 5);
    // The component name keeps the definition's spelling of the field, while FieldName takes the
    // query's. Stored layouts address the column by the component name.
    EXPECT_EQ(g.Columns(0)->Name(), "gridDataViewjobno");
    EXPECT_EQ(g.Columns(0)->FieldName(), "JOBNO");  // as the query returns it
    // An empty caption falls back to the field name as the definition spells it.
    EXPECT_EQ(g.Columns(0)->DisplayCaption(), "jobno");
    EXPECT_EQ(g.Columns(1)->DisplayCaption(), "Customer");
    EXPECT_FALSE(g.Columns(4)->Visible());
    EXPECT_EQ(g.KeyFieldName, "jobno");
    EXPECT_FALSE(g.Columns(3)->DisplayFormat.empty());
    // The quantity starts with its sum, which the group footers mirror.
    EXPECT_EQ(g.FooterValue(g.Columns(2)).AsInt64(), 1 + 2 + 3 + 4 + 5 + 6 + 0 + 1 + 2 + 3 + 4 + 5 + 6 + 0 + 1 + 2 + 3 + 4 +
                                                          5 + 6 + 0 + 1 + 2 + 3 + 4 + 5 + 6 + 0 + 1 + 2 + 3 + 4 + 5 + 6 +
                                                          0 + 1 + 2 + 3 + 4 + 5);
    ASSERT_EQ(g.SummaryGroups.size(), 1u);
    EXPECT_EQ(g.SummaryGroups[0].Name, "gridDataViewSummaryGroup1");
    ASSERT_EQ(g.SummaryGroups[0].Items.size(), 1u);
    EXPECT_EQ(g.SummaryGroups[0].Items[0].ColumnName, "gridDataViewQTY");
    // Grouping slides the strip of group buttons open; ungrouping closes it.
    g.UserGroupBy(g.Columns(1), 0);
    // TargetHeight is where the animation ends, so the check does not have to wait for the
    // sliding.
    EXPECT_EQ(f.GridBtnsAnimator()->TargetHeight(), 30);
    g.Columns(1)->SetGroupIndex(-1);
    EXPECT_EQ(f.GridBtnsAnimator()->TargetHeight(), 0);
  });
  TfrmDataViewGridScreen::ShowDataViewOfClass(DVDefKindOf<TJobsDef>(), BuildJobs);
  EXPECT_TRUE(screenShown);
  EXPECT_FALSE(listShown);
  EXPECT_TRUE(ErrorBoxes.empty());
  EXPECT_FALSE(ScreenExists());
}

TEST_F(DVGridScreenTest, ClosingTheInitialLayoutListOpensNothingAndShowsNoError) {
  AddSystemLayout("SHIPPED");
  OnOpeningList("close");
  // The handler checks nothing, but OnScreen records whether the screen appears, which gives the
  // screenShown check below its meaning.
  OnScreen([](TfrmDataViewGridScreen&) {});
  TfrmDataViewGridScreen::ShowDataViewOfClass(DVDefKindOf<TJobsDef>(), BuildJobs);
  EXPECT_TRUE(listShown);
  EXPECT_FALSE(screenShown);
  EXPECT_TRUE(ErrorBoxes.empty());
  EXPECT_FALSE(ScreenExists());
}

TEST_F(DVGridScreenTest, AFieldTheQueryLacksStopsTheOpeningWithTheFieldAndTheViewNamed) {
  OnScreen([](TfrmDataViewGridScreen&) {});
  // The third argument changes the definition before the screen builds its columns. BuildJobs
  // selects no NOSUCH, so creating the columns fails, and the error ends in a message box instead
  // of an exception.
  TfrmDataViewGridScreen::ShowDataViewOfClass(DVDefKindOf<TJobsDef>(), BuildJobs, [](TDVDef& def) {
    def.AddField("NOSUCH", "Missing", true);
  });
  EXPECT_FALSE(screenShown);
  ASSERT_EQ(ErrorBoxes.size(), 1u);
  EXPECT_EQ(ErrorBoxes[0],
            "Data View Screen encountered an unexpected error:\r\nError in TfrmDataViewGridScreen.CreateAndNameColumns: "
            "\r\nFailed to find field \"NOSUCH\" in query for JobList");
  EXPECT_FALSE(ScreenExists());
}

TEST_F(DVGridScreenTest, OpeningRefusesAMissingDefinitionOrQueryEvent) {
  TJobsDef def;
  auto errorOf = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  // These refusals reach the caller as exceptions, unlike errors while the screen is being built,
  // which end in ErrorBoxes.
  EXPECT_EQ(errorOf([] { TfrmDataViewGridScreen::ShowDataView(nullptr, BuildJobs, {}); }),
            "TfrmDataViewGridScreen called without definition set");
  EXPECT_EQ(errorOf([&] { TfrmDataViewGridScreen::ShowDataView(&def, {}, {}); }),
            "TfrmDataViewGridScreen called without query event set");
}

TEST_F(DVGridScreenTest, ACustomViewNamesItsColumnsAndNumbersDuplicates) {
  OnScreen([](TfrmDataViewGridScreen& f) {
    ui::TDBGrid& g = *f.gridDataView;
    // The query returns five columns, yet the grid gets one for each field of the definition, even
    // where three fields share JOBNO.
    ASSERT_EQ(g.ColumnCount(), 4);
    std::set<std::string> names;
    for (int i = 0; i < g.ColumnCount(); ++i) names.insert(g.Columns(i)->Name());
    // Duplicates are counted without regard to case: the second jobno gets a 2, and JOBNO keeps
    // its own spelling but gets a 3.
    EXPECT_EQ(names, (std::set<std::string>{"gridDataViewjobno", "gridDataViewjobno2", "gridDataViewJOBNO3",
                                            "gridDataViewCUST"}));
    EXPECT_EQ(f.Caption(), "Data View - Custom");
  });
  TfrmDataViewGridScreen::ShowCustomDataView(
      [](TDVDef& def) {
        def.Name = "Custom";
        def.Caption = "Custom";
        def.AddField("jobno", "", true);
        def.AddField("jobno", "", true);
        def.AddField("JOBNO", "", true);
        def.AddField("CUST", "", true);
      },
      BuildJobs);
  EXPECT_TRUE(screenShown);
}

TEST_F(DVGridScreenTest, ACaptionlessFieldShowsItsNameAfterALayoutLoads) {
  // Moves CUST to the front and groups by it. The data holds no captions, so those checked below
  // come from the definition.
  AddSystemLayout("SHIPPED",
                  "[\\gridDataView]\r[\\gridDataView\\Columns\\gridDataViewCUST]\rIndex=0\rGroupIndex=0\r"
                  "[\\gridDataView\\Columns\\gridDataViewjobno]\rIndex=1\r");
  OnOpeningList("load");
  OnScreen([](TfrmDataViewGridScreen& f) {
    ui::TDBGrid& g = *f.gridDataView;
    EXPECT_TRUE(f.Layout()->Loaded);
    EXPECT_EQ(g.Columns(0)->Name(), "gridDataViewCUST");
    EXPECT_EQ(g.ColumnByFieldName("JOBNO")->DisplayCaption(), "jobno");
    EXPECT_EQ(g.ColumnByFieldName("CUST")->DisplayCaption(), "Customer");
    EXPECT_TRUE(g.IsGroupRow(0));
    EXPECT_FALSE(g.GroupExpanded(0));  // groups start collapsed
    EXPECT_EQ(f.GridBtnsAnimator()->TargetHeight(), 30);
  });
  TfrmDataViewGridScreen::ShowDataViewOfClass(DVDefKindOf<TJobsDef>(), BuildJobs);
  EXPECT_TRUE(screenShown);
}

TEST_F(DVGridScreenTest, ClausesAddedAfterTheFirstParamByNameAreNotInTheStatement) {
  OnScreen([this](TfrmDataViewGridScreen& f) {
    // QTY > 4 leaves the remainders 5 and 6, which is 6 + 5 = 11 jobs. With the clause on NOBODY
    // the grid would be empty.
    EXPECT_EQ(f.gridDataView->DataRowCount(), ServerCount("QTY > 4"));
    EXPECT_EQ(f.qryDataView_.SQL.Text().find("NOBODY"), std::string::npos);
  });
  TfrmDataViewGridScreen::ShowDataViewOfClass(DVDefKindOf<TJobsDef>(), [](TDVSQL& sql) {
    BuildJobs(sql);
    sql.AddWhere("QTY > :MINQTY");
    // The first ParamByName fixes the statement text, so a clause has to be added before it to
    // have an effect.
    sql.ParamByName("MINQTY").SetAsInteger(4);
    sql.AddWhere("CUST = 'NOBODY'");
  });
  EXPECT_TRUE(screenShown);
  EXPECT_TRUE(ErrorBoxes.empty());
}

TEST_F(DVGridScreenTest, TheSummaryMenuOffersWhatTheColumnsTypeAllows) {
  OnScreen([](TfrmDataViewGridScreen& f) {
    RightClickFooter(f, "SHIPPED");
    EXPECT_FALSE(f.PopupMenu1->IsOpen());  // a hidden column has no footer cell
    f.gridDataView->ColumnByFieldName("SHIPPED")->SetVisible(true);
    RightClickFooter(f, "SHIPPED");
    EXPECT_TRUE(f.PopupMenu1->IsOpen());
    EXPECT_EQ(Offered(f), (std::set<std::string>{"Min", "Max", "Count", "None"}));
    EXPECT_TRUE(f.SummaryItem(ui::TSummaryKind::skNone)->Checked());
    f.PopupMenu1->CloseUp();
    RightClickFooter(f, "CUST");
    EXPECT_EQ(Offered(f), (std::set<std::string>{"Count", "None"}));
    f.PopupMenu1->CloseUp();
    RightClickFooter(f, "AMOUNT");
    EXPECT_EQ(Offered(f), (std::set<std::string>{"Sum", "Min", "Max", "Count", "Average", "None"}));
    // The chosen item acts on the column of the last right click, here AMOUNT, whose largest value
    // is 40 * 2.5 = 100.
    f.SummaryItem(ui::TSummaryKind::skMax)->UserClick();
    ui::TDBGrid& g = *f.gridDataView;
    ui::TGridColumn* amount = g.ColumnByFieldName("AMOUNT");
    EXPECT_EQ(amount->FooterKind, ui::TSummaryKind::skMax);
    EXPECT_EQ(g.FooterValue(amount).AsFloat(), 100.0);
    EXPECT_EQ(g.SummaryGroups[0].Items.size(), 2u);
    RightClickFooter(f, "QTY");
    EXPECT_TRUE(f.SummaryItem(ui::TSummaryKind::skSum)->Checked());
  });
  TfrmDataViewGridScreen::ShowDataViewOfClass(DVDefKindOf<TJobsDef>(), BuildJobs);
  EXPECT_TRUE(screenShown);
}

TEST_F(DVGridScreenTest, QuickLoadSortsOnTheServerWithTheGroupColumnsFirstAndKeepsTheParameters) {
  AddSystemLayout("SHIPPED");
  OnOpeningList("quick");
  std::vector<std::string> statements;
  OnScreen([&](TfrmDataViewGridScreen& f) {
    ui::TDBGrid& g = *f.gridDataView;
    EXPECT_TRUE(f.QuickLoad());
    // In quick load the grid does not load all records up front, so it leaves sorting to the
    // server and offers no totals.
    EXPECT_FALSE(g.LoadAllRecords || g.AllowSort);
    EXPECT_EQ(g.ColumnByFieldName("QTY")->FooterKind, ui::TSummaryKind::skNone);  // no summaries
    RightClickFooter(f, "QTY");
    EXPECT_FALSE(f.PopupMenu1->IsOpen());
    g.UserGroupBy(g.ColumnByFieldName("CUST"), 0);
    ui::TGridColumn* amount = g.ColumnByFieldName("AMOUNT");
    // The first click sorts ascending and the second descending. Each one puts a new statement
    // into the query and opens it again; the 23 rows with QTY above 2 show that MINQTY kept its
    // value.
    for (int click = 0; click < 2; ++click) {
      g.UserHeaderClick(amount);
      statements.push_back(f.qryDataView_.SQL.Text());
      EXPECT_TRUE(f.qryDataView_.Active());
      EXPECT_EQ(g.DataRowCount(), ServerCount("QTY > 2"));
    }
    // The server's order: customers ascending, then the amount descending.
    EXPECT_EQ(f.qryDataView_.FieldByName("CUST").AsString(), "C0");
    EXPECT_EQ(f.qryDataView_.FieldByName("AMOUNT").AsFloat(), 100.0);
  });
  TfrmDataViewGridScreen::ShowDataViewOfClass(DVDefKindOf<TJobsDef>(), [](TDVSQL& sql) {
    BuildJobs(sql);
    sql.AddWhere("QTY > :MINQTY");
    // Added before ParamByName so that it is part of the statement. Sorting in the grid then
    // replaces this order instead of adding to it, as the check for JOBNO shows.
    sql.AddOrderBy("JOBNO");
    sql.ParamByName("MINQTY").SetAsInteger(2);
  });
  ASSERT_EQ(statements.size(), 2u);
  EXPECT_NE(statements[0].find("ORDER BY 2 asc,4 asc"), std::string::npos) << statements[0];
  EXPECT_NE(statements[1].find("ORDER BY 2 asc,4 desc"), std::string::npos) << statements[1];
  EXPECT_EQ(statements[1].find("JOBNO asc"), std::string::npos);
  EXPECT_TRUE(ErrorBoxes.empty());
}

TEST_F(DVGridScreenTest, CharacteristicColumnsAndGroupingPairWithTheCharacteristicFields) {
  for (const char* name : {"COLOUR", "SIZE"}) testing_support::AddItemHistCharColumn(Company(), name, false);
  // NOT THERE is listed as a characteristic but has no column in ITEMH, so it must appear neither
  // in the grid nor in the statement.
  for (const char* row : {"'COLOUR', 'Colour', 'F'", "'SIZE', 'Size', 'T'", "'NOT THERE', 'Spaced', 'T'"})
    Company().Execute(std::string("insert into ITEMCHAR (CHARNAME, DESCRIPT, SERIALC) values (") + row + ")");
  for (const char* row : {"1, 'RED', 'XL'", "2, 'RED', 'XL'", "3, 'BLUE', 'XL'"})
    Company().Execute(std::string("insert into ITEMH (ITEMHUNO, COLOUR, SIZE) values (") + row + ")");
  std::string statement;
  OnScreen([&](TfrmDataViewGridScreen& f) {
    statement = f.qryDataView_.SQL.Text();
    ui::TDBGrid& g = *f.gridDataView;
    ASSERT_EQ(g.ColumnCount(), 3);
    EXPECT_EQ(g.Columns(0)->Name(), "gridDataViewSIZE");  // by SERIALC descending
    EXPECT_EQ(g.Columns(1)->DisplayCaption(), "Colour");
    EXPECT_EQ(g.DataRowCount(), 2);
  });
  TfrmDataViewGridScreen::ShowCustomDataView(
      [](TDVDef& def) {
        def.Name = "ByCharacteristic";
        // Must yield the same fields as AddCharacteristicColumns selects below. A field without a
        // column in the query would stop the opening, as NOSUCH does.
        AddCharacteristicFieldDefs(def, true, true);
        def.AddField("N", "Rows", true)->SummaryKind = ui::TSummaryKind::skSum;
      },
      [](TDVSQL& sql) {
        AddCharacteristicColumns(sql, "H", true);
        sql.AddColumnAs("count(*)", "N");
        sql.AddFrom("ITEMH", "H");
        // Each selected column besides count(*) has to be grouped, or the server rejects the
        // statement.
        AddCharacteristicGroupBy(sql, "H");
      });
  EXPECT_TRUE(screenShown);
  // ErrorBoxes[0] is evaluated only when the check fails, and then the list has an entry.
  EXPECT_TRUE(ErrorBoxes.empty()) << ErrorBoxes[0];
  EXPECT_NE(statement.find("SELECT H.SIZE,H.COLOUR,count(*) N"), std::string::npos) << statement;
  EXPECT_EQ(statement.find("NOT THERE"), std::string::npos);
}

TEST_F(DVGridScreenTest, AGroupFooterSummaryMenuShowsTheGroupItemsKindAndTheFooterFollows) {
  OnScreen([](TfrmDataViewGridScreen& f) {
    ui::TDBGrid& g = *f.gridDataView;
    g.SetWidth(700);
    g.SetHeight(400);
    g.UserGroupBy(g.ColumnByFieldName("CUST"), 0);
    // Groups start collapsed; the loop below relies on the opened group having a footer row.
    g.SetGroupExpanded(0, true);
    int row = 0;
    while (g.Row(row).Kind != ui::TGridRowKind::rkGroupFooter) ++row;
    ui::TGridColumn* qty = g.ColumnByFieldName("QTY");
    const ui::TRect r = g.CellRect(row, qty);
    g.UserMouseDown(ui::TMouseButton::mbRight, 0, r.Left + 2, r.Top + 2);
    ASSERT_TRUE(f.PopupMenu1->IsOpen());
    EXPECT_EQ(f.SummaryContext().Group, &g.SummaryGroups[0]);
    EXPECT_TRUE(f.SummaryItem(ui::TSummaryKind::skSum)->Checked());
    f.SummaryItem(ui::TSummaryKind::skAverage)->UserClick();
    // Group footers mirror the footer, so the choice is the column's footer summary.
    EXPECT_EQ(qty->FooterKind, ui::TSummaryKind::skAverage);
    EXPECT_EQ(g.SummaryGroups[0].Items[0].Kind, ui::TSummaryKind::skAverage);
  });
  TfrmDataViewGridScreen::ShowDataViewOfClass(DVDefKindOf<TJobsDef>(), BuildJobs);
  EXPECT_TRUE(screenShown);
}

// Typing in the grid finds the row and marks the matched text yellow; a group row shows its summaries after
// its count, one after another with ", " between them.
TEST_F(DVGridScreenTest, TheIncrementalSearchMarksItsMatchYellowAndGroupRowsListTheirSummaries) {
  OnScreen([](TfrmDataViewGridScreen& f) {
    ui::TDBGrid& g = *f.gridDataView;
    ui::TGridColumn* job = g.ColumnByFieldName("JOBNO");
    g.SetFocusedColumn(job);
    g.SetFocusedRow(0);
    // The search ignores case, and J030 is the first job starting with J03, so its first three
    // characters are marked.
    g.UserType("j03");
    const ui::TCellDrawInfo found = g.DrawCell(g.FocusedRow(), job);
    EXPECT_EQ(found.Text, "J030");
    EXPECT_EQ(found.SearchMatch, 3);
    EXPECT_EQ(found.SearchColor, ui::clYellow);
    EXPECT_EQ(g.DrawCell(g.FocusedRow(), g.ColumnByFieldName("CUST")).SearchMatch, 0);  // only the searched cell

    // Group rows show the items in the order of this list, so the sum from the definition comes
    // before this maximum.
    g.SummaryGroups[0].Items.push_back({"gridDataViewAMOUNT", ui::TSummaryKind::skMax, "0.00"});
    g.UserGroupBy(g.ColumnByFieldName("CUST"), 0);
    // C0 holds jobs 4, 8, ..., 40: quantities 4+1+5+2+6+3+0+4+1+5 = 31, the largest amount 100.
    EXPECT_EQ(g.GroupRowText(0), "Customer : C0 (10) 31, 100.00");
  });
  TfrmDataViewGridScreen::ShowDataViewOfClass(DVDefKindOf<TJobsDef>(), BuildJobs);
  EXPECT_TRUE(screenShown);
}

TEST_F(DVGridScreenTest, InQuickLoadTheGroupPanelButtonTurnsTheGroupsOrderOnTheServer) {
  AddSystemLayout("SHIPPED");
  OnOpeningList("quick");
  std::vector<std::string> statements;
  OnScreen([&](TfrmDataViewGridScreen& f) {
    ui::TDBGrid& g = *f.gridDataView;
    ui::TGridColumn* cust = g.ColumnByFieldName("CUST");
    g.UserGroupBy(cust, 0);
    g.UserHeaderClick(g.ColumnByFieldName("QTY"));
    // Grouping again drops the sort of the ungrouped column.
    g.UserGroupBy(g.ColumnByFieldName("SHIPPED"), 1);
    EXPECT_EQ(g.ColumnByFieldName("QTY")->SortOrder(), ui::TSortOrder::soNone);
    // The first click leaves CUST ascending and the second turns it. SHIPPED, hidden by the
    // definition but grouped as the second level, keeps its own direction.
    g.UserGroupPanelClick(cust);
    statements.push_back(f.qryDataView_.SQL.Text());
    g.UserGroupPanelClick(cust);
    statements.push_back(f.qryDataView_.SQL.Text());
  });
  TfrmDataViewGridScreen::ShowDataViewOfClass(DVDefKindOf<TJobsDef>(), BuildJobs);
  ASSERT_EQ(statements.size(), 2u);
  EXPECT_NE(statements[0].find("ORDER BY 2 asc,5 asc"), std::string::npos) << statements[0];
  EXPECT_NE(statements[1].find("ORDER BY 2 desc,5 asc"), std::string::npos) << statements[1];
}

TEST_F(DVGridScreenTest, AQuickLoadedLayoutsGroupingIsOrderedOnTheServerSoItsGroupsStayWhole) {
  // Sorted=2 stands for descending, as the first group C3 and the ORDER BY 2 desc checked below
  // show.
  AddSystemLayout("BYCUSTOMER",
                  "[\\gridDataView]\r[\\gridDataView\\Columns\\gridDataViewCUST]\rGroupIndex=0\rSorted=2\r");
  OnOpeningList("quick");
  std::string statement;
  OnScreen([&](TfrmDataViewGridScreen& f) {
    ui::TDBGrid& g = *f.gridDataView;
    statement = f.qryDataView_.SQL.Text();
    // Four customers, each one collapsed group.
    EXPECT_TRUE(g.RowExists(3));
    // In job order the customers run C1, C2, C3, C0, C1 and so on. Sorted by customer, the forty
    // rows form just four blocks, so a fifth row would mean a split group.
    EXPECT_FALSE(g.RowExists(4));
    EXPECT_EQ(g.CellValue(0, g.ColumnByFieldName("CUST")).AsString(), "C3");
  });
  TfrmDataViewGridScreen::ShowDataViewOfClass(DVDefKindOf<TJobsDef>(), BuildJobs);
  EXPECT_NE(statement.find("ORDER BY 2 desc"), std::string::npos) << statement;
}

TEST_F(DVGridScreenTest, TheButtonsCustomiseLoadLayoutsAndExpandAndCollapseGroups) {
  AddSystemLayout("HIDECUST", "[\\gridDataView]\r[\\gridDataView\\Columns\\gridDataViewCUST]\rVisible=0\r");
  // The same answer serves twice: on opening, and again when btnLoad shows the list from the
  // screen. The second load hides CUST again, undoing the change made by hand.
  OnOpeningList("load");
  OnScreen([](TfrmDataViewGridScreen& f) {
    ui::TDBGrid& g = *f.gridDataView;
    EXPECT_FALSE(g.ColumnByFieldName("CUST")->Visible());
    f.btnCustomize->Click();
    ASSERT_TRUE(g.CustomizationVisible());
    ASSERT_EQ(g.CustomizationColumns().size(), 2u);  // the layout's and the definition's hidden columns
    g.UserShowFromCustomization(g.ColumnByFieldName("CUST"));
    EXPECT_TRUE(g.ColumnByFieldName("CUST")->Visible());
    // The layout list in list mode loads the chosen layout again.
    f.btnLoad->Click();
    EXPECT_FALSE(g.ColumnByFieldName("CUST")->Visible());
    g.UserGroupBy(g.ColumnByFieldName("QTY"), 0);
    f.btnExpand->Click();
    EXPECT_TRUE(g.GroupExpanded(0));
    f.btnCollapse->Click();
    EXPECT_FALSE(g.GroupExpanded(0));
  });
  TfrmDataViewGridScreen::ShowDataViewOfClass(DVDefKindOf<TJobsDef>(), BuildJobs);
  EXPECT_TRUE(screenShown);
  EXPECT_EQ(listCaptions, (std::vector<std::string>{"Select Layout - Jobs", "Layout List - Jobs"}));
}

}  // namespace
