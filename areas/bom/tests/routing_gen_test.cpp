/*
 * These tests run the routing generator form against a seeded database. Each test works the form
 * as a user would, with ticks, filter text, clicks, keys and drags, and then compares the two
 * lists, available and selected, as "centre|process" strings. The list helpers read either the
 * form's datasets or the grids' cells, and they put the dataset cursor back because the form's add
 * and remove calls act on the current row. The seed rows have to exist before the form loads, and
 * later changes to the tables reach the form only when it reads again.
 */
#include "areas/bom/routing/routing_gen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/bom/routing/stage_details.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

using namespace bom;

namespace {

using Rows = std::vector<std::string>;
using G = TRoutGenGroup;

// In-house CUT (saw SAW1 on P1), LASER and the inactive PAINT; subcontractors PLATER and the inactive ANODISE.
// Categories FINISH and ROUGH are active, OLD is not: CUT/P2 is in FINISH and ROUGH, PLATER/Z1 in FINISH,
// LASER/L1 in ROUGH, CUT/P1 only in OLD.
class RoutingGenTest : public testing_support::DbTest {
 protected:
  // The rows go in before the form is made, because ResetAndLoad reads them at the end. The
  // expected lists of all the tests are worked out from this seed, so a row added here can change
  // many of them.
  void SetUp() override {
    DbTest::SetUp();
    // Only the first element names std::tuple; the other braces convert to its type. Name, outside
    // and active are plain char pointers, so the comparison with std::string("T") below compares
    // text and not addresses.
    for (auto [name, outside, active] : {std::tuple{"CUT", "F", "T"}, {"LASER", "F", "T"}, {"PAINT", "F", "F"},
                                         {"PLATER", "T", "T"}, {"ANODISE", "T", "F"}})
      Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_ACTIVE, SUPPNAME) VALUES ('" + std::string(name) +
           "', '" + outside + "', '" + active + "', " + (outside == std::string("T") ? "'Platers Ltd'" : "NULL") + ")");
    // The only process with a machine. Its centre and description do not contain "saw1", so the
    // text filter can find it through MACHINESID alone.
    Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE, MACHINESID, SETUPHOURS, "
         "PARTSHOUR, UTILIZATION, BACKFLUSH, QTYDAYS) VALUES ('CUT', 'P1', 'Rough cut', 'T', 'SAW1', 1, 10, 5, 'T', 1)");
    // P2 carries a travel note while P1 and L1 have none, which lets the notes test tell a missing
    // note from a present one.
    Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE, TRAVL_NOTES) VALUES "
         "('CUT', 'P2', 'Fine cut', 'T', 'Wear gloves')");
    // An inactive process of an active centre. No expected list contains it, not even those read
    // while the work centres' "Only Active" is off, since that box judges the centre and not the
    // process.
    Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE) VALUES "
         "('CUT', 'P3', 'Old cut', 'F')");
    Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE) VALUES "
         "('LASER', 'L1', 'Laser cut', 'T')");
    // The reverse of P3: an active process in an inactive centre. It is listed only once the work
    // centres' "Only Active" is unticked.
    Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE) VALUES "
         "('PAINT', 'S1', 'Spray', 'T')");
    // Z1 is the one row with both a travel note and a PO note.
    Exec("INSERT INTO SUBCON_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE, SUPPPRICE, SUPPUOM, "
         "TRAVL_NOTES, PONOTES) VALUES ('PLATER', 'Z1', 'Zinc', 'T', 5, 'KG', 'Hang on racks', 'Ship by Friday')");
    // Z2 is in no category, so any category limit drops it.
    Exec("INSERT INTO SUBCON_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE) VALUES "
         "('PLATER', 'Z2', 'Chrome', 'T')");
    Exec("INSERT INTO SUBCON_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE) VALUES "
         "('ANODISE', 'A1', 'Anodise', 'T')");
    for (auto [id, active] : {std::pair{"FINISH", "T"}, {"ROUGH", "T"}, {"OLD", "F"}})
      Exec("INSERT INTO STAGE_CTGRY (STAGE_CTGRY_ID, STAGE_CTGRY_DESCR, STAGE_CTGRY_ACTIVE) VALUES ('" +
           std::string(id) + "', 'Category " + id + "', '" + active + "')");
    for (auto [category, centre, process] : {std::tuple{"FINISH", "CUT", "P2"}, {"ROUGH", "CUT", "P2"},
                                             {"FINISH", "PLATER", "Z1"}, {"ROUGH", "LASER", "L1"},
                                             {"OLD", "CUT", "P1"}})
      Exec("INSERT INTO STAGE_CTGRY_PRCS (STAGE_CTGRY_ID, WORKCENTERNAME, PROCESS_ID) VALUES ('" +
           std::string(category) + "', '" + centre + "', '" + process + "')");
    form_.reset(ui::Create<TFrmRoutingGen>(&ui::Application()));
    form_->ResetAndLoad();
  }
  void TearDown() override {
    // The form goes first, in the reverse order of SetUp, so that it is gone before the base class
    // takes down what it was reading from.
    form_.reset();
    DbTest::TearDown();
  }
  void Exec(const std::string& sql) { Company().Execute(sql); }
  // Reads a list in the dataset's own order. The loop moves the cursor, so the current row is
  // bookmarked first and restored afterwards; otherwise a check between two steps would change
  // which row the next add or remove takes.
  static Rows ListOf(db::TMemData& list) {
    Rows rows;
    // A dataset that is not open counts as an empty list.
    if (!list.Active()) return rows;
    const db::TBookmark mark = list.GetBookmark();
    for (list.First(); !list.Eof(); list.Next())
      rows.push_back(list.FieldByName("WORKCENTERNAME").AsString() + "|" + list.FieldByName("PROCESS_ID").AsString());
    // The bookmark is tested before use, since an empty list may have given none.
    if (mark && list.BookmarkValid(mark)) list.GotoBookmark(mark);
    return rows;
  }
  Rows Available() { return ListOf(form_->dxAvailable); }
  Rows Selected() { return ListOf(form_->dxStages); }
  // The rows as the grid shows them.
  static Rows Shown(ui::TDBGrid& grid) {
    Rows rows;
    // The grid is asked row by row until it has no more, so no dataset cursor is moved by this
    // helper.
    for (int row = 0; grid.RowExists(row); ++row)
      rows.push_back(grid.CellText(row, grid.ColumnByFieldName("WORKCENTERNAME")) + "|" +
                     grid.CellText(row, grid.ColumnByFieldName("PROCESS_ID")));
    return rows;
  }
  // Gives the names offered by a group in their displayed order, whether ticked or not.
  static Rows Names(TRoutGenFilter& f) {
    Rows names;
    for (int i = 0; i < f.Names->Items().Count(); ++i) names.push_back(f.Names->Items()[i]);
    return names;
  }
  // This toggles, so a second call with the same name takes the tick away. The assertion stops an
  // unknown name before its index is used, but it leaves only this helper and not the calling
  // test.
  void Tick(G group, const std::string& name) {
    TRoutGenFilter& f = form_->Filter(group);
    const int i = f.Names->Items().IndexOf(name);
    ASSERT_GE(i, 0) << name;
    f.Names->UserToggle(i);
  }
  // The add works on the current row, so the process is located first. PROCESS_ID alone is enough
  // because the seed uses each id once. A process already selected is not among the available and
  // fails here.
  void Add(const std::string& process) {
    ASSERT_TRUE(form_->dxAvailable.Locate("PROCESS_ID", process)) << process;
    form_->AddCurrentProcess();
  }
  ui::TOwned<TFrmRoutingGen> form_;
};

// P3 is left out as an inactive process, S1 and A1 because their centres are inactive.
TEST_F(RoutingGenTest, WithoutLimitsBothKindsOfActiveProcessesAreListedInOrder) {
  EXPECT_EQ(form_->Caption(), "Routing Generator");
  // The extra parentheses keep the commas inside the braces from being taken as separators of the
  // macro's arguments.
  EXPECT_EQ(Available(), (Rows{"CUT|P1", "CUT|P2", "LASER|L1", "PLATER|Z1", "PLATER|Z2"}));
  // Every group starts unlimited with "Only Active" ticked and its list disabled.
  for (TRoutGenFilter& f : form_->Filters) {
    EXPECT_FALSE(f.LimitBox->Checked());
    EXPECT_TRUE(f.ActiveBox->Checked());
    EXPECT_FALSE(f.Names->Enabled());
  }
  EXPECT_EQ(Names(form_->Filter(G::rggCategory)), (Rows{"FINISH", "ROUGH"}));
  // Work centres and subcontractors share one table; ISOUTSIDE decides which group offers a name.
  EXPECT_EQ(Names(form_->Filter(G::rggWorkCenter)), (Rows{"CUT", "LASER"}));
  EXPECT_EQ(Names(form_->Filter(G::rggSubcontractor)), (Rows{"PLATER"}));
  EXPECT_EQ(form_->Filter(G::rggCategory).LimitBox->Hint(), "Limit to Selected Categories");
  EXPECT_EQ(form_->Filter(G::rggSubcontractor).ActiveBox->Hint(), "Only Include Active Subcontractors");
}

TEST_F(RoutingGenTest, TheWorkCentreLimitListsInHouseProcessesAndItsTickedNames) {
  TRoutGenFilter& wc = form_->Filter(G::rggWorkCenter);
  // Limiting one kind drops the other kind as a whole, so PLATER's processes go. With no name
  // ticked, all active centres of the limited kind still count.
  wc.LimitBox->UserClick();
  EXPECT_TRUE(wc.Names->Enabled());
  EXPECT_EQ(Available(), (Rows{"CUT|P1", "CUT|P2", "LASER|L1"}));
  Tick(G::rggWorkCenter, "LASER");
  EXPECT_EQ(Available(), (Rows{"LASER|L1"}));
  // The categories follow the ticked work centre.
  EXPECT_EQ(Names(form_->Filter(G::rggCategory)), (Rows{"ROUGH"}));
  // Inactive work centres join the names once "Only Active" is off; unticking the limit clears the ticks.
  wc.ActiveBox->UserClick();
  EXPECT_EQ(Names(wc), (Rows{"CUT", "LASER", "PAINT"}));
  // The tick on LASER outlives the reload of the names, so both centres are listed from here on.
  Tick(G::rggWorkCenter, "PAINT");
  EXPECT_EQ(Available(), (Rows{"LASER|L1", "PAINT|S1"}));
  wc.LimitBox->UserClick();
  EXPECT_FALSE(wc.Names->Checked(wc.Names->Items().IndexOf("LASER")));
  EXPECT_EQ(wc.Names->ItemIndex(), -1);
  EXPECT_EQ(Available(), (Rows{"CUT|P1", "CUT|P2", "LASER|L1", "PLATER|Z1", "PLATER|Z2"}));
  // Both kinds limited lists both.
  form_->Filter(G::rggSubcontractor).LimitBox->UserClick();
  // The ticks were cleared when the limit went off, so this limit starts again with every name
  // counting.
  wc.LimitBox->UserClick();
  // Its "Only Active" is still off: the inactive work centre's process shows.
  EXPECT_EQ(Available(), (Rows{"CUT|P1", "CUT|P2", "LASER|L1", "PAINT|S1", "PLATER|Z1", "PLATER|Z2"}));
}

TEST_F(RoutingGenTest, TheCategoryLimitListsProcessesOfActiveCategoriesEachOnce) {
  TRoutGenFilter& categories = form_->Filter(G::rggCategory);
  // With nothing ticked, the limit means any active category. P1 drops out because only OLD holds
  // it, and Z2 because no category does.
  categories.LimitBox->UserClick();
  // CUT/P2 is in two categories, CUT/P1 only in an inactive one.
  EXPECT_EQ(Available(), (Rows{"CUT|P2", "LASER|L1", "PLATER|Z1"}));
  // One kind alone drops the repeats as well.
  form_->Filter(G::rggWorkCenter).LimitBox->UserClick();
  // The two limits combine: of the three processes in active categories, Z1 is not in-house.
  EXPECT_EQ(Available(), (Rows{"CUT|P2", "LASER|L1"}));
  form_->Filter(G::rggWorkCenter).LimitBox->UserClick();
  Tick(G::rggCategory, "FINISH");
  EXPECT_EQ(Available(), (Rows{"CUT|P2", "PLATER|Z1"}));
  // The names are narrowed in this direction too. LASER is only in ROUGH, so ticking FINISH
  // removes it from the work centres.
  EXPECT_EQ(Names(form_->Filter(G::rggWorkCenter)), (Rows{"CUT"}));
  // An inactive category is offered once "Only Active" is off; ticked, it lists its processes.
  categories.ActiveBox->UserClick();
  EXPECT_EQ(Names(categories), (Rows{"FINISH", "OLD", "ROUGH"}));
  // FINISH is still ticked from before the names were reloaded, so this call unticks it. OLD is
  // then the only ticked category, which is why P2 and Z1 are absent below.
  Tick(G::rggCategory, "FINISH");
  Tick(G::rggCategory, "OLD");
  EXPECT_EQ(Available(), (Rows{"CUT|P1"}));
}

TEST_F(RoutingGenTest, TheTextFilterMatchesMachinesOfInHouseProcessesOnly) {
  // Puts the machine's name into a subcontract description, so one search text has to match
  // through two different columns.
  Exec("UPDATE SUBCON_PROCESS SET PROCESS_DESCR = 'Zinc for SAW1 parts' WHERE PROCESS_ID = 'Z2'");
  // The stored text is upper case, so this also checks that case does not matter.
  form_->edtFilter->SetText("saw1");
  form_->edtFilterButtonClick(0);
  EXPECT_EQ(Available(), (Rows{"CUT|P1", "PLATER|Z2"}));
  form_->edtFilter->SetText("SAW");
  char32_t enter = U'\r';
  form_->edtFilterKeyPress(enter);
  EXPECT_EQ(Available(), (Rows{"CUT|P1", "PLATER|Z2"}));
  // The filter text stays "SAW" while the description changes back. Pressing the button reads the
  // table again, and Z2 no longer matches.
  Exec("UPDATE SUBCON_PROCESS SET PROCESS_DESCR = 'Chrome' WHERE PROCESS_ID = 'Z2'");
  form_->edtFilterButtonClick(0);
  EXPECT_EQ(Available(), (Rows{"CUT|P1"}));
  // A quote is part of the text, and the second button empties the filter.
  form_->edtFilter->SetText("O'Brien");
  // The quote must reach the query as data. Used as it stands it would end the SQL string early
  // and the statement would fail instead of finding nothing.
  form_->edtFilterButtonClick(0);
  EXPECT_EQ(Available(), Rows{});
  form_->edtFilterButtonClick(1);
  EXPECT_EQ(form_->edtFilter->Text(), "");
  // The empty filter brings back all five active processes.
  EXPECT_EQ(Available().size(), 5u);
}

TEST_F(RoutingGenTest, AMovedProcessStaysAwayThroughFilterChangesUntilClear) {
  EXPECT_FALSE(form_->btnTransfer->Enabled());
  EXPECT_FALSE(form_->btnClear->Enabled());
  Add("P2");
  Add("Z1");
  EXPECT_TRUE(form_->btnTransfer->Enabled());
  // The selection keeps the order of adding, while the available list stays sorted.
  EXPECT_EQ(Selected(), (Rows{"CUT|P2", "PLATER|Z1"}));
  EXPECT_EQ(Available(), (Rows{"CUT|P1", "LASER|L1", "PLATER|Z2"}));
  // The category limit by itself would list P2, L1 and Z1. Two of them are selected already, so L1
  // alone remains.
  form_->Filter(G::rggCategory).LimitBox->UserClick();
  EXPECT_EQ(Available(), (Rows{"LASER|L1"}));
  form_->Filter(G::rggCategory).LimitBox->UserClick();
  // P1, P2 and L1 all have "cut" in their descriptions, but P2 is selected and has to stay out of
  // the result.
  form_->edtFilter->SetText("cut");
  form_->edtFilterButtonClick(0);
  EXPECT_EQ(Available(), (Rows{"CUT|P1", "LASER|L1"}));
  form_->edtFilterButtonClick(1);
  // Returning one puts it back among the available, sorted.
  ASSERT_TRUE(form_->dxStages.Locate("PROCESS_ID", std::string("P2")));
  // Acts on the current row of the selected list, hence the Locate before it.
  form_->RemoveCurrentProcess();
  EXPECT_EQ(Shown(*form_->grdAvailable), (Rows{"CUT|P1", "CUT|P2", "LASER|L1", "PLATER|Z2"}));
  EXPECT_EQ(Selected(), (Rows{"PLATER|Z1"}));
  form_->btnClear->Click();
  EXPECT_EQ(Selected(), Rows{});
  // The keys of the selected processes are held apart from the list's rows. Any key left behind
  // would keep its process out of the available list.
  EXPECT_EQ(form_->SelectedKeys().Count(), 0);
  EXPECT_FALSE(form_->btnTransfer->Enabled());
  EXPECT_EQ(Available(), (Rows{"CUT|P1", "CUT|P2", "LASER|L1", "PLATER|Z1", "PLATER|Z2"}));
}

TEST_F(RoutingGenTest, KeysAndTheButtonCellsMoveTheCurrentRow) {
  form_->Show();
  ui::TDBGrid& available = *form_->grdAvailable;
  ui::TDBGrid& selected = *form_->grdSelected;
  // Column 0 of either grid is the button column, which adds in one grid and removes in the other.
  ui::TGridColumn* add = available.Columns(0);
  EXPECT_EQ(available.DrawCell(0, add).Text, " Add");
  // A press and release on the button of the second row moves that row.
  available.UserClickCell(1, add);
  EXPECT_EQ(Selected(), (Rows{"CUT|P2"}));
  // The plus key of the keypad and Enter add; the minus key returns.
  ASSERT_TRUE(form_->dxAvailable.Locate("PROCESS_ID", std::string("Z2")));
  // These are Windows virtual key codes, which differ from the codes of the typed characters.
  int key = 0x6B;
  form_->GridKeyDown(available, key);
  ASSERT_TRUE(form_->dxAvailable.Locate("PROCESS_ID", std::string("L1")));
  key = 13;
  form_->GridKeyDown(available, key);
  // Z2 stands before L1 because it was added first; the selection is not sorted.
  EXPECT_EQ(Selected(), (Rows{"CUT|P2", "PLATER|Z2", "LASER|L1"}));
  EXPECT_EQ(selected.DrawCell(0, selected.Columns(0)).Text, " Remove");
  ASSERT_TRUE(form_->dxStages.Locate("PROCESS_ID", std::string("Z2")));
  key = 0x6D;
  form_->GridKeyDown(selected, key);
  EXPECT_EQ(Selected(), (Rows{"CUT|P2", "LASER|L1"}));
  // A press on another cell of the row, then a release on the button, moves nothing.
  selected.UserPressCell(0, selected.ColumnByFieldName("PROCESS_ID"));
  // The middle of the button cell is used, so the release lands well inside it.
  const ui::TRect button = selected.CellRect(0, selected.Columns(0));
  // The button acts only if the press began on it too. Here the press was on PROCESS_ID, so the
  // row must stay.
  selected.UserReleaseOver(&selected, 0, (button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2);
  EXPECT_EQ(Selected(), (Rows{"CUT|P2", "LASER|L1"}));
}

TEST_F(RoutingGenTest, TheButtonCellDrawsAFaceWithItsGlyphPressedWhileTheMouseIsDown) {
  ui::TDBGrid& available = *form_->grdAvailable;
  ui::TCellDrawInfo up = available.DrawCell(0, available.Columns(0));
  // Stops the test before an empty paint callback could be called.
  ASSERT_TRUE(up.Paint);
  ui::TCanvas raised;
  // Each drawing below uses this same rectangle, so the text positions can be compared directly.
  up.Paint(raised, {0, 0, 74, 18});
  ASSERT_FALSE(raised.Commands().empty());
  EXPECT_EQ(raised.Commands().front().Op, ui::TCanvasOp::FillRect);
  EXPECT_EQ(raised.Commands().front().Brush.Color, ui::clBtnFace);
  // Finds the first text command. If there is none it returns an empty command, whose text then
  // fails the comparison.
  auto textOf = [](const ui::TCanvas& c) {
    for (const ui::TCanvasCommand& command : c.Commands())
      if (command.Op == ui::TCanvasOp::TextRect) return command;
    return ui::TCanvasCommand{};
  };
  EXPECT_EQ(textOf(raised).Text, " Add");
  bool plus = false;
  // The glyph is recognised by its being drawn as a polygon.
  for (const ui::TCanvasCommand& command : raised.Commands()) plus |= command.Op == ui::TCanvasOp::Polygon;
  EXPECT_TRUE(plus);
  // Pressed, the caption sits a pixel lower and further right.
  const ui::TRect button = available.CellRect(0, available.Columns(0));
  // Only the press is sent. Without a release the button stays down while the cell is drawn again.
  form_->GridMouseDown(available, (button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2);
  ASSERT_EQ(form_->PressedGrid(), &available);
  ui::TCanvas sunk;
  available.DrawCell(0, available.Columns(0)).Paint(sunk, {0, 0, 74, 18});
  EXPECT_EQ(textOf(sunk).Points.at(0).X, textOf(raised).Points.at(0).X + 1);
  EXPECT_EQ(textOf(sunk).Points.at(0).Y, textOf(raised).Points.at(0).Y + 1);
  // Other rows stay raised.
  ui::TCanvas other;
  // The pressed look belongs to one cell, not to the whole column.
  available.DrawCell(1, available.Columns(0)).Paint(other, {0, 0, 74, 18});
  EXPECT_EQ(textOf(other).Points.at(0).X, textOf(raised).Points.at(0).X);
}

TEST_F(RoutingGenTest, DraggingMovesBetweenTheListsAndDroppingOnASelectedRowPutsItBefore) {
  form_->Show();
  ui::TDBGrid& available = *form_->grdAvailable;
  ui::TDBGrid& selected = *form_->grdSelected;
  ui::TGridColumn* process = available.ColumnByFieldName("PROCESS_ID");
  // CUT|P1 onto the empty selection, then PLATER|Z2 and CUT|P2 after it.
  EXPECT_TRUE(available.UserDragDrop(0, process, selected, -1));
  // A target row of -1 means below the rows, so the process is appended. Row numbers shift after
  // each move: with P1 gone the list is P2, L1, Z1, Z2, so row 3 is Z2, and on the next line row 0
  // is P2.
  EXPECT_TRUE(available.UserDragDrop(3, process, selected, -1));
  EXPECT_TRUE(available.UserDragDrop(0, process, selected, -1));
  EXPECT_EQ(Selected(), (Rows{"CUT|P1", "PLATER|Z2", "CUT|P2"}));
  EXPECT_EQ(Shown(available), (Rows{"LASER|L1", "PLATER|Z1"}));
  // An available row dropped on a selected row goes before it.
  EXPECT_TRUE(available.UserDragDrop(0, process, selected, 1));
  // L1 was dropped on row 1, which held Z2, and so takes that place and pushes Z2 down.
  EXPECT_EQ(Shown(selected), (Rows{"CUT|P1", "LASER|L1", "PLATER|Z2", "CUT|P2"}));
  // The last selected row dropped on the first moves before it, still selected once.
  ui::TGridColumn* chosen = selected.ColumnByFieldName("PROCESS_ID");
  EXPECT_TRUE(selected.UserDragDrop(3, chosen, selected, 0));
  EXPECT_EQ(Shown(selected), (Rows{"CUT|P2", "CUT|P1", "LASER|L1", "PLATER|Z2"}));
  // Reordering inside the selection must neither add a key nor lose one.
  EXPECT_EQ(form_->SelectedKeys().Count(), 4);
  // A selected row dropped on itself, or an available row on its own list, is refused.
  EXPECT_FALSE(selected.UserDragDrop(1, chosen, selected, 1));
  EXPECT_FALSE(available.UserDragDrop(0, process, available, 0));
  // Back to the available list.
  EXPECT_TRUE(selected.UserDragDrop(0, chosen, available, 0));
  EXPECT_EQ(Selected(), (Rows{"CUT|P1", "LASER|L1", "PLATER|Z2"}));
  // A returned process goes to its sorted place, not to the row it was dropped on.
  EXPECT_EQ(Shown(available), (Rows{"CUT|P2", "PLATER|Z1"}));
}

TEST_F(RoutingGenTest, TheNotesOfTheSelectedComeFromTheirProcesses) {
  Add("P1");
  Add("P2");
  Add("Z1");
  // Makes the process current and joins its two notes. A null field shows as "-", so a missing
  // note differs from an empty one. The lambda returns a value, so it can use EXPECT but not
  // ASSERT, which needs a void function.
  auto notes = [this](const char* process) {
    EXPECT_TRUE(form_->dxStages.Locate("PROCESS_ID", std::string(process)));
    db::TField* travel = form_->GetTravelNotesField();
    db::TField* po = form_->GetPONotesField();
    return (travel ? travel->AsString() : std::string("-")) + "/" + (po ? po->AsString() : std::string("-"));
  };
  EXPECT_EQ(notes("P1"), "-/-");
  EXPECT_EQ(notes("P2"), "Wear gloves/-");
  EXPECT_EQ(notes("Z1"), "Hang on racks/Ship by Friday");
  // The last call left Z1 as the current row, and the id is read from there.
  EXPECT_EQ(form_->GetSelectedProcessId(), "Z1");
  // A change of the selection reads the notes again.
  Exec("UPDATE WC_PROCESS SET TRAVL_NOTES = 'Goggles' WHERE PROCESS_ID = 'P2'");
  // Adding L1 is the change of selection that makes P2's new note show.
  Add("L1");
  EXPECT_EQ(notes("P2"), "Goggles/-");
  form_->btnClear->Click();
  // With no row selected there is no field to return, so callers have to test for null.
  EXPECT_EQ(form_->GetTravelNotesField(), nullptr);
  EXPECT_EQ(form_->GetSelectedProcessId(), "");
}

TEST_F(RoutingGenTest, AResetForgetsFiltersAndSelection) {
  Add("P2");
  form_->Filter(G::rggWorkCenter).LimitBox->UserClick();
  Tick(G::rggWorkCenter, "CUT");
  form_->edtFilter->SetText("cut");
  form_->ResetAndLoad();
  EXPECT_EQ(form_->edtFilter->Text(), "");
  EXPECT_FALSE(form_->Filter(G::rggWorkCenter).LimitBox->Checked());
  // Item 0 is CUT, the name ticked above.
  EXPECT_FALSE(form_->Filter(G::rggWorkCenter).Names->Checked(0));
  EXPECT_EQ(Selected(), Rows{});
  EXPECT_EQ(Available(), (Rows{"CUT|P1", "CUT|P2", "LASER|L1", "PLATER|Z1", "PLATER|Z2"}));
}

// The details under the lists show each field on a row of an edit's height, every row in view.
TEST_F(RoutingGenTest, TheStageDetailsShowEveryFieldOnARowOfAnEditsHeight) {
  TFraStageDetails& details = *form_->FraStageDetails;
  int rows = 0;
  for (const TRegStrPnl& p : details.RegisteredPanels()) {
    // Only the panels stacked from the top are field rows; a panel with another alignment has no
    // fixed row height and is skipped.
    if (p.Panel->Align() != ui::TAlign::alTop) continue;
    SCOPED_TRACE(p.Panel->Name());
    ++rows;
    EXPECT_EQ(p.Edit->Height(), 21);
    EXPECT_EQ(p.Panel->Height(), 21);
    const ui::TControl* column = p.Panel->Parent();
    // A row's lower edge is measured against its column, and the column's against the frame, so
    // nothing is cut off at either level.
    EXPECT_LE(p.Panel->Top() + p.Panel->Height(), column->Height()) << "the row is in view";
    EXPECT_LE(column->Top() + column->Height(), details.Height());
  }
  EXPECT_EQ(rows, 13) << "seven in-house fields and six subcontract ones";
  // The two columns stand side by side, so the height is that of the longer one: 7 rows of 21 make
  // 147, not 13 rows making 273.
  EXPECT_EQ(details.FieldsHeight(), 7 * 21);
  EXPECT_GE(details.Height(), details.FieldsHeight());
}

}  // namespace
