/*
 * Drives TDVLayout, which stores named grid arrangements in the ANALYSIS table of the system
 * database, together with its save and list dialogs. SetUp fills ITEMCHAR and opens a view over
 * it; the tests then change the grid, save or load through view->layout, and read ANALYSIS
 * directly to see what was stored. Modal dialogs are answered by handlers registered with the
 * modal script, which run while the call that opened the dialog is still waiting. Expected message
 * boxes therefore have to be announced before that call.
 */
#include "core/ui/dataviews/dv_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/data/tests/query_holder_fixture.h"
#include "core/ui/dataviews/tests/dv_test_support.h"
#include "core/ui/dataviews/data_view_load_layout.h"
#include "core/ui/dataviews/dv_def.h"
#include "core/ui/dataviews/save_data_view_layout.h"
#include "core/ui/grid/grid_layout_file.h"
#include "core/ui/screens/form_placement.h"
#include "core/data/modules/program_state.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "platform/db/data_source.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/form.h"
#include "testing/ui/ui_script.h"

using namespace coreui;
using coreui_tests::ErrorOf;

namespace {

class TCharsDef : public TDVDef {
 public:
  TCharsDef() {
    // The fixture's SQL uses this name as ANALYSIS_TYPE, so the two must change together.
    Name = "CharacteristicList";
    KeyFieldName = "CHARNAME";
    Caption = "Characteristics";
    AddField("CHARNAME", "Name", true);
    AddField("DESCRIPT", "Description", true);
    AddField("SERIALC", "Serial", true);
    AddField("CTYPE", "Type", true);
  }
};

// A view screen as the grid screen builds it: columns named "gridDataView" and the field name.
class TfrmView : public ui::TForm {
 public:
  explicit TfrmView(ui::TComponent* owner = nullptr) : ui::TForm(owner) {
    SetName("frmDataViewGridScreen");
    query.SQL = "select CHARNAME, DESCRIPT, SERIALC, CTYPE from ITEMCHAR";
    source.SetDataSet(&query);
    grid = new ui::TDBGrid(this);
    grid->SetName("gridDataView");
    grid->SetDataSource(&source);
    // The composed column names, such as gridDataViewCTYPE, are the keys under which a stored
    // layout and the summary items refer to a column.
    for (const char* field : {"CHARNAME", "DESCRIPT", "SERIALC", "CTYPE"})
      grid->CreateColumn(field, field, std::string("gridDataView") + field);
    // The rows of ITEMCHAR must exist before the form is created, because the query is opened
    // right here.
    query.Open();
    layout = new TDVLayout(this, grid, &def);
  }
  // The destructor body runs before the members are destroyed, so the query is closed while the
  // source bound to it still exists.
  ~TfrmView() override { query.Close(); }
  ui::TGridColumn* Column(const char* field) { return grid->ColumnByFieldName(field); }
  TCharsDef def;
  db::TQuery query;
  db::TDataSource source;
  ui::TDBGrid* grid;
  TDVLayout* layout;
};

class DVLayoutTest : public core_tests::QueryHolderTest {
 protected:
  void SetUp() override {
    QueryHolderTest::SetUp();
    // The values are picked for the filter and grouping tests: only "Size" and "Finish" contain an
    // "i", and of these only FINISH has the type Table.
    for (const char* row : {"'COLOUR', 'Colour', 'F', 'Table'", "'SIZE', 'Size', 'T', 'Text'",
                            "'GRADE', 'Grade', 'F', 'Text'", "'FINISH', 'Finish', 'T', 'Table'"})
      Company().Execute(std::string("insert into ITEMCHAR (CHARNAME, DESCRIPT, SERIALC, CTYPE) values (") + row + ")");
    view.reset(ui::Create<TfrmView>());
    // Registered for every test, so any save dialog a test opens is answered with what SaveAs left
    // in typed_ and create_.
    modal.On<TfrmSaveDataViewLayout>([this](TfrmSaveDataViewLayout& f) { AnswerSaveDialog(f); });
  }
  void TearDown() override {
    // The view holds an open query, so it goes before the base fixture is torn down.
    view.reset();
    QueryHolderTest::TearDown();
  }
  // Writes the row with plain SQL, as a system layout with the template "TPL", so that a test can
  // start with a layout the user did not save.
  void AddSystemLayout(const std::string& name, bool isDefault, const std::string& data = {}) {
    System().Execute(
        "insert into ANALYSIS (ANALYSIS_TYPE, ANALYSIS_NAME, ANALYSIS_TEMPLATE, ANALYSIS_SYSTEM, ANALYSIS_DEFAULT, "
        "ANALYSIS_DATA) values ('CharacteristicList', ?, 'TPL', 'T', ?, ?)",
        {base::Variant(name), base::Variant(isDefault ? "T" : "F"), base::Variant(data)});
  }
  // name:system:default of every layout of the view, by name.
  std::vector<std::string> Rows() {
    // Reading the table itself shows what was stored, independent of what the layout object
    // remembers. The second sort key keeps the order fixed when a system and a user layout share a
    // name.
    db::TQuery q;
    q.DatabaseName = "SystemDB";
    q.SQL = "select ANALYSIS_NAME, ANALYSIS_SYSTEM, ANALYSIS_DEFAULT from ANALYSIS where ANALYSIS_TYPE = "
            "'CharacteristicList' order by ANALYSIS_NAME, ANALYSIS_SYSTEM";
    q.Open();
    std::vector<std::string> rows;
    for (; !q.Eof(); q.Next())
      rows.push_back(q.Fields(0).AsString() + ":" + q.Fields(1).AsString() + ":" + q.Fields(2).AsString());
    q.Close();
    return rows;
  }
  std::string StoredData(const std::string& name) {
    db::TQuery q;
    q.DatabaseName = "SystemDB";
    q.SQL = "select ANALYSIS_DATA from ANALYSIS where ANALYSIS_NAME = :NAME";
    q.ParamByName("NAME").SetAsString(name);
    q.Open();
    // A missing row and an empty layout both give an empty string. The statement looks at the name
    // alone, so the name must be unique within the test.
    std::string data = q.Eof() ? std::string() : q.Fields(0).AsString();
    q.Close();
    return data;
  }
  // Answers the save dialog: the choice it offered, then what the user does.
  struct TSaveOffer {
    bool updateEnabled = false, createChecked = false;
    std::string current, caption;
    // The dialog's width, and the gaps between the client area's right edge and the name box's and Cancel's.
    int width = 0, editGap = 0, cancelGap = 0;
  };
  // The answer travels through members because PromptSaveLayout does not return until the dialog
  // has closed; AnswerSaveDialog runs inside that call. Clearing offer_ first keeps an earlier
  // dialog's values from passing for this one's. With create false the choice the dialog
  // preselected is left alone.
  TSaveOffer SaveAs(const std::string& typed, bool create = true) {
    typed_ = typed;
    create_ = create;
    offer_ = {};
    view->layout->PromptSaveLayout();
    return offer_;
  }
  void AnswerSaveDialog(TfrmSaveDataViewLayout& f) {
    // The offer is recorded before any control is touched, since the clicks below change it.
    offer_.updateEnabled = f.rbUpdateExisting->Enabled();
    offer_.createChecked = f.rbCreateNew->Checked();
    offer_.current = f.lblCurrentLayoutName->Caption();
    offer_.caption = f.Caption();
    offer_.width = f.Width();
    offer_.editGap = f.ClientWidth() - (f.edtLayoutName->Left() + f.edtLayoutName->Width());
    offer_.cancelGap = f.ClientWidth() - (f.btnCancel->Left() + f.btnCancel->Width());
    if (create_) f.rbCreateNew->SetChecked(true);
    f.edtLayoutName->UserType(typed_);
    f.btnSave->Click();
    // A refused save leaves the dialog open with no modal result; Cancel then ends it, so that
    // PromptSaveLayout can return.
    if (f.ModalResult() == ui::mrNone) f.btnCancel->Click();
  }
  std::string typed_;
  bool create_ = true;
  TSaveOffer offer_;

  testing_support::TScriptedDialogs dialogs;
  testing_support::TModalScript modal;
  ui::TOwned<TfrmView> view;
};

TEST_F(DVLayoutTest, ALayoutStoreNeedsADefinitionAndAGrid) {
  // With everything null the complaint is about the definition, so that is checked before the
  // grid; the next case supplies the definition to reach the grid check.
  EXPECT_EQ(ErrorOf([&] { TDVLayout(nullptr, nullptr, nullptr); }),
            "Attempted to create a TDVLayout without a valid DVDef.");
  EXPECT_EQ(ErrorOf([&] { TDVLayout(nullptr, nullptr, &view->def); }),
            "Attempted to create a TDVLayout without a valid DVGrid.");
  EXPECT_EQ(ErrorOf([] { TfrmSaveDataViewLayout::ShowForLayout(nullptr); }),
            "Attempted to set a nil Layout in TfrmSaveDataViewLayout.");
  EXPECT_EQ(ErrorOf([] { TfrmDataViewLoadLayout::ShowForLayout(nullptr, true); }),
            "Attempted to set a nil Layout in TfrmDataViewLoadLayout.");
  // Creating the dialog by itself is allowed; it is ShowModal that insists on a layout.
  ui::TOwned<TfrmSaveDataViewLayout> save(ui::Create<TfrmSaveDataViewLayout>());
  EXPECT_EQ(ErrorOf([&] { save->ShowModal(); }), "Attempted to show a TfrmSaveDataViewLayout without a Layout set.");
  ui::TOwned<TfrmDataViewLoadLayout> list(ui::Create<TfrmDataViewLoadLayout>());
  EXPECT_EQ(ErrorOf([&] { list->ShowModal(); }), "Attempted to show a TfrmDataViewLoadLayout without a Layout set.");
}

TEST_F(DVLayoutTest, TheFirstNewLayoutBecomesTheDefaultAndNamesAreTrimmedAndUpperCased) {
  EXPECT_FALSE(TDVUtils::LayoutsExist("CharacteristicList"));
  // The blanks and small letters are deliberate: " mine " has to be stored as MINE.
  TSaveOffer first = SaveAs(" mine ");
  EXPECT_FALSE(first.updateEnabled);  // nothing is current yet
  EXPECT_TRUE(first.createChecked);
  EXPECT_EQ(first.current, "none");
  SaveAs("second");
  // Only the first layout gets the default mark; SECOND finds one already set and is stored with
  // F.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"MINE:F:T", "SECOND:F:F"}));
  EXPECT_EQ(TDVUtils::GetDefaultLayoutName("CharacteristicList"), "MINE");
  EXPECT_TRUE(view->layout->Loaded);
  EXPECT_EQ(view->layout->LayoutName, "SECOND");

  // Once no layout is the default, the next new one becomes it.
  System().Execute("update ANALYSIS set ANALYSIS_DEFAULT = 'F'");
  SaveAs("third");
  EXPECT_EQ(TDVUtils::GetDefaultLayoutName("CharacteristicList"), "THIRD");
}

TEST_F(DVLayoutTest, TheSaveDialogIsWideEnoughForItsWholeCaption) {
  const struct {
    const char* title;
    bool grows;
  } cases[] = {{"Characteristics", false},
               {"Open Sales Order Summary", true},
               {"Inventory On Hand by Lot/Serial Number", true}};
  int saved = 0;
  for (const auto& c : cases) {
    view->def.Caption = c.title;
    // A new name each time, L1 to L3, keeps the save from being refused as a duplicate.
    const TSaveOffer offer = SaveAs("L" + std::to_string(++saved));
    SCOPED_TRACE(c.title);
    EXPECT_EQ(offer.caption, std::string("Save Layout - ") + c.title);
    EXPECT_GE(offer.width, CaptionBarWidth(offer.caption));
    // Together with the check above this pins the width: a growing dialog must be exactly as wide
    // as its caption needs, a short one strictly wider.
    EXPECT_EQ(offer.width > CaptionBarWidth(offer.caption), !c.grows);  // a short caption keeps the designed width
    // The name box and the buttons keep their places from the right edge.
    EXPECT_EQ(offer.editGap, 12);
    EXPECT_EQ(offer.cancelGap, 10);
  }
}

TEST_F(DVLayoutTest, ANewNameMayNotBeASystemLayoutsOrEmpty) {
  AddSystemLayout("SHIPPED", true);
  // The typed name is " shipped", so the warning also shows that trimming and upper-casing come
  // before the comparison with existing names.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "A layout with the name \"SHIPPED\" already exists.", ui::mrOk);
  SaveAs(" shipped");
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "A layout name must be specified.", ui::mrOk);
  SaveAs("   ");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"SHIPPED:T:T"}));
}

TEST_F(DVLayoutTest, AfterASystemLayoutOrADeletedCurrentLayoutOnlyCreatingIsOffered) {
  // Shipped layouts may end their lines with CR LF.
  AddSystemLayout("SHIPPED", true, "[\\gridDataView]\r\n[\\gridDataView\\Columns\\gridDataViewCTYPE]\r\nVisible=0\r\n");
  ASSERT_TRUE(view->layout->Load("SHIPPED", true));
  EXPECT_FALSE(view->Column("CTYPE")->Visible());
  EXPECT_TRUE(view->layout->IsSystem);
  EXPECT_EQ(view->layout->Template, "TPL");
  // Create is not clicked here. As the current layout is a system one, the dialog itself must have
  // chosen it for MINE to be stored. MINE gets F because SHIPPED already holds the default mark.
  TSaveOffer offer = SaveAs("MINE", false);
  EXPECT_FALSE(offer.updateEnabled);
  EXPECT_TRUE(offer.createChecked);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"MINE:F:F", "SHIPPED:T:T"}));

  // The user layout just saved is current and can be updated, until it is deleted.
  offer = SaveAs("", false);
  EXPECT_TRUE(offer.updateEnabled);
  EXPECT_FALSE(offer.createChecked);
  EXPECT_EQ(offer.current, "MINE");
  // Deleting the current layout also makes the layout object forget it, which is why the next
  // dialog can only create.
  view->layout->Delete("MINE", false);
  EXPECT_FALSE(view->layout->Loaded);
  offer = SaveAs("OTHER", false);
  EXPECT_FALSE(offer.updateEnabled);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"OTHER:F:F", "SHIPPED:T:T"}));
  // Loading a name that no longer exists returns false and raises nothing.
  EXPECT_FALSE(view->layout->Load("MINE", false));
}

TEST_F(DVLayoutTest, UpdatingALayoutAnotherUserDeletedWritesNothing) {
  view->layout->Save(true, "MINE", false);
  // A second connection to the same database file plays the other user, so the layout object
  // learns nothing of the delete.
  db::TDatabase other("SystemDB2");
  other.Location = Dbs().SystemPath();
  other.Open();
  other.Execute("delete from ANALYSIS where ANALYSIS_NAME = 'MINE'");
  other.Close();

  view->Column("CTYPE")->SetVisible(false);
  // The first argument false asks for an update of an existing row, where true creates one.
  view->layout->Save(false, "MINE", false);
  ASSERT_EQ(ErrorBoxes.size(), 1u);
  EXPECT_EQ(ErrorBoxes[0],
            "The layout \"MINE\" has been deleted by another user.  \r\nUnable to update the layout.");
  // The failed update must not bring the row back by inserting it.
  EXPECT_TRUE(Rows().empty());
}

TEST_F(DVLayoutTest, AnUpdateReplacesTheStoredLayoutWithLinesEndedByCR) {
  view->layout->Save(true, "MINE", false);
  // The width 211 marks the second save, so finding it below proves that the first text was
  // replaced.
  view->Column("DESCRIPT")->SetWidth(211);
  view->layout->Save(false, "MINE", false);
  const std::string data = StoredData("MINE");
  // The object's Data must match the stored text exactly, line ends included.
  EXPECT_EQ(data, view->layout->Data);
  EXPECT_EQ(data.find('\n'), std::string::npos);
  EXPECT_EQ(data.back(), '\r');
  // The section header is followed directly by a lone CR and its first property, so no LF or blank
  // line may slip in between.
  EXPECT_NE(data.find("[\\gridDataView\\Columns\\gridDataViewDESCRIPT]\rBandIndex"), std::string::npos);
  EXPECT_NE(data.find("Width=211\r"), std::string::npos);
}

TEST_F(DVLayoutTest, ASavedArrangementLoadsIntoAFreshGridOverTheSameQuery) {
  // Each kind of state is changed once before saving: visibility, position, grouping, sort order,
  // filter and group panel. The fresh view must show all of them after loading.
  ui::TDBGrid& g = *view->grid;
  view->Column("SERIALC")->SetVisible(false);
  view->Column("CTYPE")->SetIndex(0);
  view->Column("CTYPE")->SetGroupIndex(0);
  view->Column("CHARNAME")->SetSortOrder(ui::TSortOrder::soDescending);
  g.SetFilterText(view->Column("DESCRIPT"), "%i%");
  g.ShowGroupPanel = true;
  view->layout->Save(true, "ARRANGED", false);

  ui::TOwned<TfrmView> fresh(ui::Create<TfrmView>());
  ui::TDBGrid& f = *fresh->grid;
  // Moves off the first row, since otherwise the Bof check at the end would hold without Load
  // doing anything.
  fresh->query.Last();
  ASSERT_TRUE(fresh->layout->Load("ARRANGED", false));
  EXPECT_EQ(f.Columns(0)->FieldName(), "CTYPE");
  EXPECT_FALSE(fresh->Column("SERIALC")->Visible());
  EXPECT_EQ(fresh->Column("CTYPE")->GroupIndex(), 0);
  EXPECT_EQ(fresh->Column("CHARNAME")->SortOrder(), ui::TSortOrder::soDescending);
  EXPECT_EQ(f.FilterText(fresh->Column("DESCRIPT")), "%i%");
  EXPECT_TRUE(f.ShowGroupPanel);
  // Only descriptions with an "i", the Table group first.
  ASSERT_TRUE(f.IsGroupRow(0));
  EXPECT_EQ(f.CellText(1, fresh->Column("CHARNAME")), "FINISH");
  EXPECT_EQ(f.DataRowCount(), 2);
  EXPECT_TRUE(fresh->query.Bof());  // the data set is back on its first row
}

TEST_F(DVLayoutTest, TheScreensGridLayoutFileKeepsTheSameArrangement) {
  coreui_tests::TProgramFolder prog;
  // The user name source and the right check are set for the whole program, so they are cleared
  // again at the end to keep them from reaching later tests.
  core::SetCurrentUserNameSource([] { return std::string("ALICE"); });
  SetGridLayoutRightCheck([] { return true; });
  view->Column("CTYPE")->SetGroupIndex(0);
  view->Column("SERIALC")->SetIndex(0);
  view->grid->SetFilterText(view->Column("DESCRIPT"), "S");
  // This path takes the whole form and does not go through TDVLayout; no row in ANALYSIS is
  // involved in the checks below.
  SaveGridLayout(*view);

  ui::TOwned<TfrmView> fresh(ui::Create<TfrmView>());
  LoadGridLayout(*fresh);
  EXPECT_EQ(fresh->grid->Columns(0)->FieldName(), "SERIALC");
  EXPECT_EQ(fresh->Column("CTYPE")->GroupIndex(), 0);
  EXPECT_EQ(fresh->grid->FilterText(fresh->Column("DESCRIPT")), "S");
  core::SetCurrentUserNameSource({});
  SetGridLayoutRightCheck({});
}

TEST_F(DVLayoutTest, SetDefaultMovesTheMarkInOneTransaction) {
  AddSystemLayout("SHIPPED", false);
  // As the first user layout with no default present, MINE takes the mark, which gives SetDefault
  // something to move.
  view->layout->Save(true, "MINE", false);
  view->layout->SetDefault("SHIPPED", true);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"MINE:F:F", "SHIPPED:T:T"}));
  // The mark statement fails (a name longer than the column): the old mark stays.
  EXPECT_THROW(view->layout->SetDefault(std::string(60, 'X'), false), std::exception);
  // SHIPPED still has its T, so clearing the old mark was rolled back together with the failed
  // statement.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"MINE:F:F", "SHIPPED:T:T"}));
  // A transaction left open would hold back whatever the system connection does next.
  EXPECT_FALSE(System().InTransaction());
}

TEST_F(DVLayoutTest, ASummaryChosenOnAGroupFooterIsTheColumnsFooterSummary) {
  ui::TGridColumn* serial = view->Column("SERIALC");
  // No group is named here, yet the call leaves SummaryGroups[0] behind; the second call takes its
  // address, so the order of the two matters.
  view->layout->SetColumnSummary(ui::TSummaryKind::skCount, {serial, ui::TSummaryKind::skNone, nullptr});
  view->layout->SetColumnSummary(ui::TSummaryKind::skMax,
                                 {view->Column("CHARNAME"), ui::TSummaryKind::skNone, &view->grid->SummaryGroups[0]});
  EXPECT_EQ(view->Column("CHARNAME")->FooterKind, ui::TSummaryKind::skMax);
  EXPECT_EQ(view->Column("CHARNAME")->GroupFooterKind, ui::TSummaryKind::skMax);
  EXPECT_TRUE(view->grid->ShowGroupFooters);
  ASSERT_EQ(view->grid->SummaryGroups.size(), 1u);
  const auto& items = view->grid->SummaryGroups[0].Items;
  ASSERT_EQ(items.size(), 2u);
  // CHARNAME was added second but stands first, so the items are not kept in the order of the
  // calls.
  EXPECT_EQ(items[0].ColumnName, "gridDataViewCHARNAME");
  EXPECT_EQ(items[0].Kind, ui::TSummaryKind::skMax);
  EXPECT_EQ(items[1].ColumnName, "gridDataViewSERIALC");
  // Choosing skNone removes the column's item from the group instead of keeping an empty one.
  view->layout->SetColumnSummary(ui::TSummaryKind::skNone, {serial, ui::TSummaryKind::skCount, nullptr});
  EXPECT_EQ(view->grid->SummaryGroups[0].Items.size(), 1u);
  EXPECT_EQ(serial->GroupFooterKind, ui::TSummaryKind::skNone);
}

// ---- the layout list

struct TListSeen {
  std::vector<std::string> names;
  std::string current, caption;
  bool load = false, quickLoad = false, del = false, setDefault = false, close = false;
};

// Fills in the names only. The walk leaves the query past its last row, so a handler must locate a
// row again before clicking a button that acts on the current one.
TListSeen Seen(TfrmDataViewLoadLayout& f) {
  TListSeen seen;
  for (f.qryLayouts.First(); !f.qryLayouts.Eof(); f.qryLayouts.Next())
    seen.names.push_back(f.qryLayouts.FieldByName("ANALYSIS_NAME").AsString());
  return seen;
}

TEST_F(DVLayoutTest, InSelectModeTheListStartsOnTheDefaultWhichIsItsFirstRow) {
  AddSystemLayout("ZSHIP", false);
  view->layout->Save(true, "ALPHA", false);
  view->layout->Save(true, "BETA", false);
  // ALPHA was saved first and held the mark until now. Moving it to BETA shows that the list
  // follows the mark and not the order of saving.
  view->layout->SetDefault("BETA", false);
  TListSeen seen;
  modal.On<TfrmDataViewLoadLayout>([&](TfrmDataViewLoadLayout& f) {
    seen.caption = f.Caption();
    // Read before Seen is called, because that walk moves the current row.
    seen.current = f.qryLayouts.FieldByName("ANALYSIS_NAME").AsString();
    seen.load = f.btnLoad->Visible() && f.btnLoad->Enabled();
    seen.quickLoad = f.btnQuickLoad->Visible() && f.btnQuickLoad->Enabled();
    seen.close = f.btnClose->Visible();
    seen.del = f.btnDelete->Visible();
    seen.setDefault = f.btnSetDefault->Visible();
    EXPECT_EQ(f.btnLoad->Top(), 8);
    // In select mode the two buttons stand directly below each other, at 8 and 39.
    EXPECT_EQ(f.btnQuickLoad->Top(), f.btnLoad->Top() + 31);
    seen.names = Seen(f).names;
    ASSERT_TRUE(f.qryLayouts.Locate("ANALYSIS_NAME", base::Variant("ZSHIP")));
    f.btnQuickLoad->Click();
  });
  TDVLayoutLoadResult result = TfrmDataViewLoadLayout::ShowForLayout(view->layout, true);
  EXPECT_EQ(seen.caption, "Select Layout - Characteristics");
  EXPECT_EQ(seen.current, "BETA");
  // The default leads, and after it the system layout ZSHIP comes ahead of the user's ALPHA, so
  // the rest is not in plain alphabetical order.
  EXPECT_EQ(seen.names, (std::vector<std::string>{"BETA", "ZSHIP", "ALPHA"}));
  EXPECT_TRUE(seen.load && seen.quickLoad);
  EXPECT_FALSE(seen.close || seen.del || seen.setDefault);
  EXPECT_EQ(result.Action, TDVLayoutLoadResult::laQuickLoad);
  // The result describes the row that was current when the button was clicked, not the default the
  // list started on.
  EXPECT_EQ(result.LayoutName, "ZSHIP");
  EXPECT_TRUE(result.IsSystem);
}

TEST_F(DVLayoutTest, SetAsDefaultOnASystemLayoutClearsEveryOtherMark) {
  AddSystemLayout("SHIPPED", false);
  AddSystemLayout("OTHER", false);
  view->layout->Save(true, "MINE", false);
  modal.On<TfrmDataViewLoadLayout>([&](TfrmDataViewLoadLayout& f) {
    EXPECT_EQ(f.Caption(), "Layout List - Characteristics");
    EXPECT_TRUE(f.btnClose->Visible() && f.btnDelete->Visible() && f.btnSetDefault->Visible());
    EXPECT_FALSE(f.btnQuickLoad->Visible());
    EXPECT_EQ(f.qryLayouts.FieldByName("ANALYSIS_NAME").AsString(), "MINE");  // the default, first
    EXPECT_TRUE(f.btnDelete->Enabled());
    ASSERT_TRUE(f.qryLayouts.Locate("ANALYSIS_NAME", base::Variant("SHIPPED")));
    EXPECT_FALSE(f.btnDelete->Enabled());  // system layouts are never deleted here
    f.btnSetDefault->Click();
    // Setting the default changes which row sorts first, yet the list must stay on the layout just
    // marked, as Load acts on it next.
    EXPECT_EQ(f.qryLayouts.FieldByName("ANALYSIS_NAME").AsString(), "SHIPPED");
    f.btnLoad->Click();
  });
  TDVLayoutLoadResult result = TfrmDataViewLoadLayout::ShowForLayout(view->layout, false);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"MINE:F:F", "OTHER:T:F", "SHIPPED:T:T"}));
  EXPECT_EQ(result.Action, TDVLayoutLoadResult::laLoad);
  EXPECT_EQ(result.LayoutName, "SHIPPED");
  EXPECT_TRUE(result.IsSystem);
}

TEST_F(DVLayoutTest, DeletingAsksFirstAndEnterOnAnEmptyListDoesNothing) {
  view->layout->Save(true, "MINE", false);
  // The two questions are answered in this order: No must keep the row, Yes must remove it.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete \"MINE\"?", ui::mrNo);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete \"MINE\"?", ui::mrYes);
  modal.On<TfrmDataViewLoadLayout>([&](TfrmDataViewLoadLayout& f) {
    f.btnDelete->Click();
    EXPECT_FALSE(f.qryLayouts.IsEmpty());
    f.btnDelete->Click();
    EXPECT_TRUE(f.qryLayouts.IsEmpty());
    EXPECT_FALSE(f.btnLoad->Enabled());
    // With no current row, Enter and a double click have nothing to load and must leave the dialog
    // open.
    f.grdLayouts->UserKey(ui::vk::Return);
    f.grdLayouts->UserDblClick();
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    f.Close();
  });
  TDVLayoutLoadResult result = TfrmDataViewLoadLayout::ShowForLayout(view->layout, false);
  EXPECT_EQ(result.Action, TDVLayoutLoadResult::laClosed);
  EXPECT_TRUE(Rows().empty());
  // MINE was the current layout, so deleting it from the list also resets the layout object.
  EXPECT_FALSE(view->layout->Loaded);
}

}  // namespace
