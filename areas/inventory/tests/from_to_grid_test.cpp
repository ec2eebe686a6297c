// The from/to grid: its model, layout, painting, focus, keys and editing cycle, headless on a canvas whose
// every character is 7 pixels wide and 14 high.
#include <gtest/gtest.h>

#include "areas/inventory/entry/from_to_editors.h"
#include "areas/inventory/entry/from_to_frame.h"
#include "areas/inventory/tests/inventory_fixture.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"
#include "testing/ui/ui_script.h"

using namespace inventory;
using base::Variant;

namespace {

// From side: location and lot on the left, quantity on hand in the middle; to side: the moved quantity
// in the middle, the target location and a note on the right.
class TTestType : public TTypeData {
 public:
  using TTypeData::TTypeData;
  // Filled in by DefineFields. These are members of one type, so a field of Type(0) is a different
  // object from the same field of Type(1), with its own column, decimals and editor.
  TFldDef *Loc, *Lot, *OnHand, *Qty, *ToLoc, *Note;
  void DefineFields() override {
    Loc = AddFromField("LOC", "Location", ftLocation);
    Lot = AddFromField("LOT", "Lot", ftText);
    OnHand = AddFromMidField("ONHAND", "On Hand", ftNumber);
    Qty = AddToMidField("QTY", "Qty", ftNumber);
    Qty->SetEditable(true);
    Qty->Totalled = true;
    Qty->SetDecimals(2);
    ToLoc = AddToField("TOLOC", "To Location", ftText);
    ToLoc->SetEditable(true);
    // A new target starts with a copy of its entry's LOC in TOLOC. Loc therefore has to be defined
    // before this line.
    ToLoc->SourceDef = Loc;
    Note = AddToField("NOTE", "Note", ftText);
    Note->SetEditable(true);
  }
};

class TTestList : public TTypeList {
 protected:
  // AddType on a TTestList gets its types from here, which is what makes the cast in TypeOf valid.
  // A plain TTypeList makes other types, and those must not be passed to it.
  std::unique_ptr<TTypeData> CreateType() override { return std::make_unique<TTestType>(*this); }
};

TTestType& TypeOf(TTypeData* t) { return static_cast<TTestType&>(*t); }

class FromToGrid : public inventory_test::InventoryDbTest {
 protected:
  // The list is fetched after SetTypeListClass, which switches the frame to TTestList. Measure
  // ignores the font, so expected widths can be worked out as 7 times the number of characters.
  void SetUp() override {
    InventoryDbTest::SetUp();
    form_.reset(ui::Create<ui::TForm>(nullptr));
    form_->SetBounds(0, 0, 900, 420);
    frame = ui::Create<TFraItemFromTo>(form_.get());
    frame->SetParent(form_.get());
    frame->SetAlign(ui::TAlign::alClient);
    frame->Grid->Canvas().Measure = [](const ui::TFont&, const std::string& text) {
      return ui::TPoint{7 * ui::Utf8Length(text), 14};
    };
    frame->SetTypeListClass<TTestList>();
    list = frame->TypeList();
    grid = frame->Grid;
  }
  // The form owns the frame, so frame, list and grid point to nothing usable after this reset. It
  // comes before the database is taken down.
  void TearDown() override {
    form_.reset();
    InventoryDbTest::TearDown();
  }

  // One type per element; each number is a from entry's count of targets.
  void Load(const std::vector<std::vector<int>>& types) {
    // RefreshTypes sits inside the BeginLoad and EndLoad pair, and a second Load replaces the
    // types of the first: pointers to earlier types, entries, fields or editors must not be used
    // after it. As an example, {{0, 2, 1}, {}} makes one type with three entries of 0, 2 and 1
    // targets, and a second type without entries.
    frame->BeginLoad();
    frame->RefreshTypes();
    for (const auto& froms : types) {
      TTypeData* t = list->AddType();
      for (int n : froms) {
        TFromCombo* f = t->FromList().AddFrom();
        // LOC is set before the targets are added, because AddTo copies it into their TOLOC. The
        // first entry gets L1, the second L2.
        f->SetValueByName("LOC", "L" + std::to_string(f->Index() + 1));
        f->SetValueByName("ONHAND", 10.0);
        for (int i = 0; i < n; ++i) f->AddTo();
      }
    }
    frame->EndLoad();
  }
  TTestType& Type(int i) { return TypeOf(list->Types(i)); }
  TFromCombo* From(int type, int i) { return list->Types(type)->FromList().From(i); }
  TToCombo* To(int type, int from, int i) { return From(type, from)->ToList().To(i); }
  // Null when the current type has no current entry, or when that entry has no current target.
  TFldCombo* CurrentTo() {
    TFromCombo* f = list->CurrentType()->FromList().CurrentFrom();
    return f ? f->ToList().Current() : nullptr;
  }
  void Paint() { grid->Paint(); }
  ui::TControl* Active() { return form_->ActiveControl(); }
  ui::TForm& Form() { return *form_; }
  // The key goes to the control that has the focus, which is the open editor if there is one and
  // otherwise the grid. A test has to place the focus first.
  void Key(int key, ui::TShiftState shift = 0) { Active()->UserKey(key, shift); }
  // Focus on the grid, the cell at (section, column) of the current entry, painted so its editor shows.
  void FocusCell(int section, int column) {
    grid->SetFocus();
    list->Focus.SetColumn(section, column);
    Paint();
  }
  // Null when the field has no editor yet or when its editor is no edit control, so callers assert
  // the result before they use it.
  ui::TCustomEdit* Editor(TFldDef* d) { return dynamic_cast<ui::TCustomEdit*>(d->Editor()); }
  // The result points into the canvas's list of commands, so it is good until the next Paint or
  // Clear.
  std::vector<const ui::TCanvasCommand*> Texts(const std::string& text) {
    std::vector<const ui::TCanvasCommand*> found;
    for (const auto& c : grid->Canvas().Commands())
      if (c.Op == ui::TCanvasOp::TextRect && c.Text == text) found.push_back(&c);
    return found;
  }
  int RowTop(int row) { return grid->CellRect(0, row).Top; }

  TFraItemFromTo* frame = nullptr;
  TTypeList* list = nullptr;
  TFrToGrid* grid = nullptr;

 private:
  ui::TOwned<ui::TForm> form_;
};

// ---- rows

TEST_F(FromToGrid, TypeRowsFollowTheirEntriesAndTargets) {
  TTypeList bare;
  TTypeData* never = bare.AddType();
  EXPECT_EQ(never->RowCount, 1);  // its header, which is also its last row
  never->Relayout();
  EXPECT_EQ(never->RowCount, 2);

  Load({{0, 2, 1}, {}});
  TTypeData* t = list->Types(0);
  // The constant 2 is the header and the closing row; an entry takes one row per target plus one.
  // For 0, 2 and 1 targets that is 2 + 1 + 3 + 2 = 8 rows, 0 to 7, and the second type starts at
  // row 8.
  EXPECT_EQ(t->RowCount, 2 + (0 + 1) + (2 + 1) + (1 + 1));
  EXPECT_EQ(From(0, 0)->GridRow, 1);
  // Without targets the buttons share the entry's own row. With two targets, on rows 2 and 3, they
  // move to row 4.
  EXPECT_EQ(From(0, 0)->AddDeleteRow(), 1);
  EXPECT_EQ(From(0, 1)->GridRow, 2);
  EXPECT_EQ(To(0, 1, 0)->GridRow, 2);
  EXPECT_EQ(To(0, 1, 1)->GridRow, 3);
  EXPECT_EQ(From(0, 1)->AddDeleteRow(), 4);
  EXPECT_EQ(list->Types(1)->FirstRow, t->LastRow() + 1);
  EXPECT_EQ(list->Types(1)->RowCount, 1);  // no entries and never laid out: its header alone
  EXPECT_EQ(grid->RowCount(), list->TotalRows());
  for (int r = 0; r < list->TotalRows(); ++r) EXPECT_EQ(list->RowMap(r), r <= t->LastRow() ? t : list->Types(1)) << r;

  // The first target of an entry takes the entry's row and moves the buttons down, and later types follow.
  From(0, 0)->AddTo();
  EXPECT_EQ(To(0, 0, 0)->GridRow, 1);
  EXPECT_EQ(From(0, 0)->AddDeleteRow(), 2);
  EXPECT_EQ(From(0, 1)->GridRow, 3);
  // The new target adds one row to the first type, so the second type's header moves from row 8 to
  // row 9.
  EXPECT_EQ(list->Types(1)->FirstRow, t->LastRow() + 1);
  EXPECT_EQ(grid->RowCount(), list->TotalRows());
}

TEST_F(FromToGrid, ButtonsShowOnTheRowAfterTheTargets) {
  Load({{0}});
  Paint();
  ASSERT_EQ(Texts("+ Add").size(), 1u);
  ASSERT_EQ(Texts("- Delete").size(), 1u);
  const int entryRow = From(0, 0)->AbsRow();
  // The test asks that the text starts within the row, between its top and the top of the next,
  // and so does not depend on how the button is placed inside the cell.
  EXPECT_GE(Texts("+ Add")[0]->Rect.Top, RowTop(entryRow));
  EXPECT_LT(Texts("+ Add")[0]->Rect.Top, RowTop(entryRow + 1));

  From(0, 0)->AddTo();
  Paint();
  ASSERT_EQ(Texts("+ Add").size(), 1u);
  EXPECT_GE(Texts("+ Add")[0]->Rect.Top, RowTop(entryRow + 1));
  EXPECT_LT(Texts("+ Add")[0]->Rect.Top, RowTop(entryRow + 2));
}

// ---- values and totals

TEST_F(FromToGrid, TotalsFollowNumericChangesOnly) {
  Load({{0, 0}});
  TTestType& t = Type(0);
  std::vector<std::string> events;
  // Set after Load, so the events counted are those of the changes made below.
  list->OnTotalChanged = [&](TTypeList*, TFldCombo*, TFldDef* d) { events.push_back(d->Name); };
  TToCombo* a = From(0, 0)->AddTo();
  TToCombo* b = From(0, 1)->AddTo();
  a->SetValue(t.Qty, 2.5);
  b->SetValue(t.Qty, 4.0);
  EXPECT_EQ(From(0, 0)->ToList().Total(t.Qty), 2.5);
  EXPECT_EQ(t.FromList().Total(t.Qty), 6.5);  // a from list's totals cover every target
  EXPECT_EQ(events.size(), 2u);

  a->SetValue(t.Qty, 2.5);
  // An integer 4 against the stored 4.0 is no change, so no event is raised and the total is not
  // touched.
  b->SetValue(t.Qty, 4);  // equal as a number
  EXPECT_EQ(events.size(), 2u);
  EXPECT_EQ(t.FromList().Total(t.Qty), 6.5);

  b->SetValue(t.Qty, Variant::Null());
  EXPECT_EQ(t.FromList().Total(t.Qty), 2.5);
  // The total falls from 2.5 to 0, which shows that the target just added to this entry was its
  // current one although nobody selected it.
  From(0, 0)->DeleteCurrentTo();
  EXPECT_EQ(t.FromList().Total(t.Qty), 0.0);
}

TEST_F(FromToGrid, ValuesReadTrimmedAndTyped) {
  Load({{1}});
  TTestType& t = Type(0);
  TFromCombo* f = From(0, 0);
  TToCombo* to = To(0, 0, 0);
  EXPECT_EQ(to->GetTextByName("TOLOC"), "L1");  // copied from its source field
  f->SetValue(t.Lot, "  A7  ");
  EXPECT_EQ(f->GetValue(t.Lot).AsString(), "A7");
  EXPECT_TRUE(to->GetValue(t.Qty).IsNull());
  EXPECT_EQ(to->GetTypedValue(t.Qty), Variant(0.0));
  TFldDef* date = t.AddToField("WHEN", "When", ftDate);
  // The blank of a date is the number -700000, not 0, and the field can be read although it was
  // added after the target was made.
  EXPECT_EQ(to->GetTypedValue(date).AsFloat(), -700000.0);
  EXPECT_TRUE(to->IsValueMissing(date, true));
  EXPECT_TRUE(to->IsValueMissing(t.Qty, true));
  to->SetValue(t.Qty, 0.0);
  // The second argument decides about zero: with false a quantity of 0 counts as missing, with
  // true it counts as entered. The empty quantity above is missing even with true.
  EXPECT_TRUE(to->IsValueMissing(t.Qty, false));
  EXPECT_FALSE(to->IsValueMissing(t.Qty, true));

  // A second field of an existing name is the first one, unchanged but for side and section.
  TFldDef* again = t.AddFromMidField("NOTE", "Other", ftNumber);
  EXPECT_EQ(again, t.Note);
  EXPECT_EQ(again->Caption(), "Note");
  EXPECT_EQ(again->FieldType(), ftText);
  EXPECT_TRUE(again->IsFromField);
  EXPECT_EQ(again->Section(), 1);
}

TEST_F(FromToGrid, DeletingTheCurrentTargetMakesItsNeighbourCurrent) {
  Load({{3}});
  TFromCombo* f = From(0, 0);
  list->Types(0)->FromList().SetCurrent(f);
  // Of three targets the last is deleted, so the one before it becomes current. Deleting the first
  // of the remaining two makes the next one current, which has moved to index 0. After the last
  // deletion there is no current target.
  f->ToList().SetCurrent(f->ToList().Items(2));
  f->DeleteCurrentTo();
  EXPECT_EQ(f->ToList().Current(), f->ToList().Items(1));
  f->ToList().SetCurrent(f->ToList().Items(0));
  f->DeleteCurrentTo();
  EXPECT_EQ(f->ToList().Current(), f->ToList().Items(0));
  f->DeleteCurrentTo();
  EXPECT_EQ(f->ToList().Current(), nullptr);
  EXPECT_EQ(f->ToCount(), 0);
}

// ---- editors

TEST_F(FromToGrid, NumberEditorRoundsFiltersAndValidates) {
  TNumberEdit edit;
  edit.Decimals = 2;
  // The binary number nearest to 1.005 lies slightly below it, so plain rounding of that number
  // would give 1.00. The expected 1.01 asks for rounding by the decimal digits. Decimals of -1
  // turns the rounding off.
  edit.SetText("1.005");
  EXPECT_EQ(edit.GetValue(), Variant(1.01));
  edit.Decimals = -1;
  EXPECT_EQ(edit.GetValue(), Variant("1.005"));

  struct Case {
    std::string digits, text;
    bool allowNegative;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"0123456789", "12", true, ""},
      {"1", "12", true, "'12' is not an allowed numeric value."},
      {"0123456789", "-5", false, "Negative values are not allowed."},
      {"0123456789", "-5", true, ""},
      {"0123456789", "1.2.3", true, "'1.2.3' is not a valid numeric value."},
  };
  // An empty error marks a text that has to pass. The allowed digits, the sign rule and the number
  // format are three separate checks with their own messages, and the refused text is quoted in
  // two of them.
  for (const Case& c : cases) {
    TNumberEdit e;
    e.AllowedDigits = c.digits;
    e.AllowNegative = c.allowNegative;
    e.SetText(c.text);
    bool ok = true;
    std::string error;
    ValidateEditorText(&e, ok, error);
    EXPECT_EQ(ok, c.error.empty()) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }

  TNumberEdit ones;
  ones.AllowedDigits = "1";
  // Typing is filtered character by character: of "121" the 2 is dropped and 11 remains.
  ones.UserType("121");
  EXPECT_EQ(ones.Text(), "11");
  ones.UserPaste("2");  // a paste is not filtered; the check finds it
  bool ok = true;
  std::string error;
  ValidateEditorText(&ones, ok, error);
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, "'" + ones.Text() + "' is not an allowed numeric value.");
}

TEST_F(FromToGrid, EmptyEditorsReadAsTheBlankOfTheirType) {
  TDateEdit date;
  // Clearing the editor with null makes it read as the same -700000 that an empty date field
  // gives, so editor and stored value agree on what blank is.
  SetEditorValue(&date, Variant::Null());
  EXPECT_TRUE(date.IsNull());
  EXPECT_EQ(GetEditorValue(&date).AsFloat(), -700000.0);
  TListEdit pick;
  pick.Items().Add("Red");
  SetEditorValue(&pick, "Red");
  EXPECT_EQ(GetEditorValue(&pick), Variant("Red"));
  SetEditorValue(&pick, Variant::Null());
  EXPECT_TRUE(GetEditorValue(&pick).IsNull());
  TTextEdit text;
  // An empty text is null as a plain value and an empty string as a typed value, so the caller's
  // choice of function decides which one it has to handle.
  EXPECT_TRUE(GetEditorValue(&text).IsNull());
  EXPECT_EQ(GetEditorTypedValue(&text), Variant(""));
}

// ---- layout

TEST_F(FromToGrid, NumberColumnIsSizedForItsSampleText) {
  Load({{0}});
  // ColIndex counts within the field's section, and Qty stands in the middle one, so it has to be
  // looked up in ColumnSpecs(1) and not in another section.
  TColSpec* qty = Type(0).ColumnSpecs(1).Cols(Type(0).Qty->ColIndex);
  EXPECT_EQ(qty->FieldDef, Type(0).Qty);
  // The sample has 11 characters, which makes 77 pixels. By the same measure the row height is 2 *
  // 3 + 14 = 20 and the add button is 7 * 5 + 14 = 49 wide.
  EXPECT_EQ(qty->GetWidth(&grid->Canvas()), 7 * static_cast<int>(std::string("WW123456.89").size()));
  EXPECT_EQ(list->Metrics.RowHeight, 2 * 3 + 14);
  EXPECT_EQ(list->Metrics.AddButtonWidth, 7 * 5 + 14);
}

TEST_F(FromToGrid, ResizingColumnsKeepsTheWidestTypeAndAMinimum) {
  Load({{0}, {0}});
  TGridSpec& first = Type(0).ColumnSpecs(0);
  TGridSpec& second = Type(1).ColumnSpecs(0);
  ui::TCanvas* canvas = &grid->Canvas();
  const int normal = first.TotalWidth(canvas);
  ASSERT_EQ(second.TotalWidth(canvas), normal);

  // Drag the right edge of the first type's first column: grab its header edge, then let go far left.
  auto drag = [&](TTypeData& type, TColSpec* col, int dx) {
    const ui::TRect cell = grid->CellRect(0, type.FirstRow);
    // A column's Left counts from the start of its section's content, so the scroll offset is
    // taken off to get the place on the screen.
    const int edge = cell.Left + col->Left + col->GetWidth(canvas) - list->ScrollOffset[0];
    grid->UserMouseMove(0, edge, cell.Top + 2);
    grid->UserMouseDown(ui::TMouseButton::mbLeft, 0, edge, cell.Top + 2);
    grid->UserMouseMove(ui::ssLeft, edge + dx, cell.Top + 2);
    EXPECT_TRUE(grid->OverlayLine().has_value());
    grid->UserMouseUp(ui::TMouseButton::mbLeft, 0, edge + dx, cell.Top + 2);
    EXPECT_FALSE(grid->OverlayLine().has_value());
  };
  drag(Type(0), first.Cols(0), 20);
  EXPECT_EQ(list->MaxWidth[0], normal + 20);
  EXPECT_EQ(list->WidestType[0], list->Types(0));

  // This drag would leave the column 5 pixels wide, but it stops at the minimum of 20. The first
  // type is now narrower than the second, so the section's maximum has to be found again and falls
  // back to normal.
  drag(Type(0), first.Cols(0), -first.Cols(0)->GetWidth(canvas) + 5);
  EXPECT_EQ(first.Cols(0)->GetWidth(canvas), 20);
  EXPECT_EQ(list->WidestType[0], list->Types(1));
  EXPECT_EQ(list->MaxWidth[0], normal);
}

TEST_F(FromToGrid, ScrollBarHidesWhenTheSectionFits) {
  Load({{1}});
  frame->pnlHdrRight->SetWidth(900);
  const int content = list->MaxWidth[0];
  // The panel is 30 pixels too narrow for its columns, so the bar shows and an offset of 20 is
  // within its range.
  frame->pnlHdrLeft->SetWidth(content - 30);
  frame->pnlHdrLeftResize();
  EXPECT_TRUE(frame->ScrollBarLeft->Visible());
  frame->ScrollBarLeft->UserScroll(ui::TScrollCode::scTrack, 20);
  EXPECT_EQ(list->ScrollOffset[0], 20);

  frame->pnlHdrLeft->SetWidth(content + 10);
  frame->pnlHdrLeftResize();
  EXPECT_FALSE(frame->ScrollBarLeft->Visible());
  // Once the columns fit, the offset has to return to 0. Otherwise they would stay shifted by 20
  // pixels with no bar to bring them back.
  EXPECT_EQ(list->ScrollOffset[0], 0);
}

// ---- editing

TEST_F(FromToGrid, RefusedValueKeepsTheTextAndCancelsTheMove) {
  Load({{1}});
  TTestType& t = Type(0);
  // The error text is left empty, so the list words the message itself from the value and the
  // field's caption.
  list->OnValidate = [](TTypeList*, const Variant&, std::string&, bool& accept, TFldDef*, TFldCombo*, const Variant&) {
    accept = false;
  };
  // This value is stored although the validator refuses everything: the check belongs to what is
  // typed into an editor, not to SetValue.
  To(0, 0, 0)->SetValue(t.Qty, 2.5);
  FocusCell(1, t.Qty->ColIndex);
  ui::TCustomEdit* qty = Editor(t.Qty);
  ASSERT_TRUE(qty && qty->Visible() && qty->Focused());
  EXPECT_EQ(qty->Text(), "2.5");
  qty->UserReplaceText("7");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "is not a valid value", ui::mrOk);
  Key(ui::vk::Tab);
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].Text,
            "'" + TTypeList::DisplayText(7.0) + "' is not a valid value for Qty.\r\nPress Esc to undo change.");
  // After a refusal the typed 7 stays in the editor and the cell keeps both focus and its stored
  // 2.5. Escape then puts the stored value back into the editor.
  EXPECT_EQ(qty->Text(), "7");
  EXPECT_EQ(list->Focus.Section, 1);
  EXPECT_EQ(list->Focus.Column, t.Qty->ColIndex);
  EXPECT_TRUE(qty->Focused());
  EXPECT_EQ(To(0, 0, 0)->GetValue(t.Qty), Variant(2.5));

  Key(ui::vk::Escape);
  EXPECT_EQ(qty->Text(), "2.5");
}

TEST_F(FromToGrid, EnterCommitsOnceWithoutMoving) {
  Load({{1}});
  TTestType& t = Type(0);
  int changed = 0, validated = 0;
  list->OnValueChanged = [&](TTypeList*, TFldCombo*, TFldDef*) { ++changed; };
  list->OnValidate = [&](TTypeList*, const Variant&, std::string&, bool&, TFldDef*, TFldCombo*, const Variant&) {
    ++validated;
  };
  FocusCell(1, t.Qty->ColIndex);
  ui::TCustomEdit* qty = Editor(t.Qty);
  ASSERT_TRUE(qty && qty->Focused());
  qty->UserReplaceText("3.5");
  Key(ui::vk::Return);
  EXPECT_EQ(To(0, 0, 0)->GetValue(t.Qty), Variant(3.5));
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(list->Focus.Column, t.Qty->ColIndex);
  // The commit changes the stored value; the text on the canvas follows with the next painting.
  Paint();
  EXPECT_FALSE(Texts(list->DisplayText(3.5)).empty());

  // Beyond the inventory decimals the number is the same: nothing is validated or stored.
  t.Qty->SetDecimals(9);
  qty->UserReplaceText("3.5000000001");
  Key(ui::vk::Return);
  // Both counts still stand at 1 from the first Enter. The second one finds no change, so neither
  // handler runs.
  EXPECT_EQ(validated, 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(To(0, 0, 0)->GetValue(t.Qty), Variant(3.5));
}

TEST_F(FromToGrid, MovesStopAtTheEdges) {
  Load({{1, 1}, {1}});
  TTestType& t = Type(0);
  list->FirstType();
  // Tab and Shift+Tab at the ends of the row.
  const int lastRight = t.ColumnSpecs(2).Count() - 1;
  // The last column of the right section is the end of the row and the first column of the left
  // section its start. Tab and Shift+Tab stay there and do not wrap into another row.
  FocusCell(2, lastRight);
  Key(ui::vk::Tab);
  EXPECT_EQ(list->Focus.Section, 2);
  EXPECT_EQ(list->Focus.Column, lastRight);
  FocusCell(0, 0);
  Key(ui::vk::Tab, ui::ssShift);
  EXPECT_EQ(list->Focus.Section, 0);
  EXPECT_EQ(list->Focus.Column, 0);
  Key(ui::vk::Tab);
  EXPECT_EQ(list->Focus.Column, 1);

  // Up on the first entry of the first type stays; Down goes to the next entry; Page Down to the next type.
  FocusCell(0, 0);
  Key(ui::vk::Up);
  EXPECT_EQ(list->CurrentType(), list->Types(0));
  EXPECT_EQ(list->Types(0)->FromList().Current(), From(0, 0));
  Key(ui::vk::Down);
  EXPECT_EQ(list->Types(0)->FromList().Current(), From(0, 1));
  // vk::Next and vk::Prior are the Page Down and Page Up keys. The type that is entered gets its
  // first entry as the current one.
  Key(ui::vk::Next);
  EXPECT_EQ(list->CurrentType(), list->Types(1));
  EXPECT_EQ(list->Types(1)->FromList().Current(), From(1, 0));
  Key(ui::vk::Prior);
  EXPECT_EQ(list->CurrentType(), list->Types(0));
}

TEST_F(FromToGrid, DeleteClosesTheOpenEditorWithoutCommitting) {
  Load({{2}});
  TTestType& t = Type(0);
  int changed = 0;
  list->OnValueChanged = [&](TTypeList*, TFldCombo*, TFldDef*) { ++changed; };
  FocusCell(2, t.Note->ColIndex);
  ui::TCustomEdit* note = Editor(t.Note);
  ASSERT_TRUE(note && note->Visible());
  TToCombo* first = To(0, 0, 0);
  ASSERT_EQ(CurrentTo(), first);
  note->UserReplaceText("typed");

  ui::TRect add, del;
  // The button row is taken after the load with two targets, so it lies below both of them.
  const int row = From(0, 0)->AbsAddDeleteRow();
  const ui::TRect cell = grid->CellRect(2, row);
  // ButtonRects works on the cell without its last pixel on the right and at the bottom, and
  // returns both buttons. The click then lands two pixels inside the one that is wanted.
  list->ButtonRects({cell.Left, cell.Top, cell.Right - 1, cell.Bottom - 1}, add, del);
  grid->UserMouseDown(ui::TMouseButton::mbLeft, 0, del.Left + 2, del.Top + 2);
  EXPECT_FALSE(note->Visible());
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(From(0, 0)->ToCount(), 1);
  // The second target has moved to index 0. Its note has to be empty, since "typed" belonged to
  // the deleted target and must not end up in its neighbour. The pointer first is no longer valid
  // here.
  EXPECT_TRUE(To(0, 0, 0)->GetValue(t.Note).IsNull());
  EXPECT_EQ(grid->RowCount(), list->TotalRows());

  // "+ Add" makes a new current target.
  const ui::TRect addCell = grid->CellRect(2, From(0, 0)->AbsAddDeleteRow());
  list->ButtonRects({addCell.Left, addCell.Top, addCell.Right - 1, addCell.Bottom - 1}, add, del);
  grid->UserMouseDown(ui::TMouseButton::mbLeft, 0, add.Left + 2, add.Top + 2);
  EXPECT_EQ(From(0, 0)->ToCount(), 2);
  EXPECT_EQ(CurrentTo(), To(0, 0, 1));
}

TEST_F(FromToGrid, LeavingTheFrameWithARefusedValueKeepsTheFocusInIt) {
  Load({{1}});
  TTestType& t = Type(0);
  auto* button = ui::Create<ui::TButton>(&Form());
  button->SetParent(&Form());
  int clicks = 0;
  button->OnClick = [&](ui::TComponent*) { ++clicks; };
  bool refuse = true;
  // An error text given by the handler replaces the list's own sentence, while the line about Esc
  // is still added.
  list->OnValidate = [&](TTypeList*, const Variant&, std::string& error, bool& accept, TFldDef*, TFldCombo*,
                         const Variant&) {
    accept = !refuse;
    error = "Too many.";
  };
  FocusCell(2, t.Note->ColIndex);
  ui::TCustomEdit* note = Editor(t.Note);
  ASSERT_TRUE(note && note->Focused());
  note->UserReplaceText("typed");
  {
    // The scripted dialog belongs to this block alone. The second click below is accepted and has
    // to get by without a message.
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Too many.\r\nPress Esc to undo change.", ui::mrOk);
    button->UserClick();
  }
  // The refused commit keeps the focus in the editor, and the button's click is not carried out
  // either, so nothing can run on a value that was never stored.
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Active(), note);
  EXPECT_EQ(note->Text(), "typed");

  refuse = false;
  button->UserClick();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Active(), button);
  EXPECT_FALSE(note->Visible());
  EXPECT_EQ(To(0, 0, 0)->GetValue(t.Note), Variant("typed"));
}

TEST_F(FromToGrid, ScrollingTheSectionOrTheRowsMovesTheEditor) {
  // The form is made low and the right section narrow, so that both the rows and the columns have
  // something to scroll.
  Form().SetHeight(200);
  Load({{1}, {3}, {3}});
  TTestType& t = Type(0);
  frame->resizeSect(frame->ScrollBarRight, frame->pnlHdrRight->Left(), 2, 30);
  ASSERT_TRUE(frame->ScrollBarRight->Visible());
  FocusCell(2, t.ToLoc->ColIndex);
  ui::TCustomEdit* toLoc = Editor(t.ToLoc);
  ASSERT_TRUE(toLoc && toLoc->Visible());

  frame->ScrollBarRight->UserScroll(ui::TScrollCode::scTrack, frame->ScrollBarRight->Max());
  // Scrolling changes the offset, and painting then places or hides the editor. That is why a
  // Paint follows a scroll before the editor is checked.
  Paint();
  EXPECT_FALSE(toLoc->Visible()) << "its column scrolled out of the section";
  frame->ScrollBarRight->UserScroll(ui::TScrollCode::scTrack, 0);
  Paint();
  EXPECT_TRUE(toLoc->Visible());
  EXPECT_EQ(toLoc->Left(), grid->CellRect(2, 0).Left + 1);

  // The wheel moves the cursor a row (into the next item, whose fields have their own editors), and rows
  // scrolled away take the editor's place with them.
  grid->UserMouseWheel(-120, 0, {5, 5});
  // The first item has one entry with one target, so a step down from there leaves the item and
  // arrives at the first target of the second.
  EXPECT_EQ(list->CurrentType(), list->Types(1));
  EXPECT_EQ(CurrentTo(), To(1, 0, 0));
  Paint();
  EXPECT_FALSE(toLoc->Visible());
  ui::TCustomEdit* next = Editor(Type(1).ToLoc);
  ASSERT_TRUE(next && next->Visible());
  const int row = To(1, 0, 0)->AbsRow();
  EXPECT_EQ(next->Top(), grid->CellRect(2, row).Top);
  const int top = grid->TopRow();
  grid->UserScrollVert(top + 1);
  ASSERT_EQ(grid->TopRow(), top + 1);
  // The focus rectangle follows the rows at once, before any painting, and the editor takes its
  // new place from the Paint below. CellRect is asked again because the same row now lies
  // elsewhere.
  EXPECT_EQ(list->Focus.CellRect.Top, grid->CellRect(2, row).Top);
  Paint();
  EXPECT_EQ(next->Top(), grid->CellRect(2, row).Top);
}

TEST_F(FromToGrid, TheCurrentRowIsHighlightedToTheSectionsEdge) {
  Load({{1}});
  grid->SetFocus();
  list->Focus.SetColumn(0, 0);
  Paint();
  const ui::TRect cell = grid->CellRect(2, To(0, 0, 0)->AbsRow());
  // Looks for a highlighted fill that starts to the right of the cell's left edge and reaches its
  // right edge to within a pixel: the stretch behind the columns, and not a fill of the whole
  // cell.
  bool highlightToEdge = false;
  for (const auto& c : grid->Canvas().Commands())
    if (c.Op == ui::TCanvasOp::FillRect && c.Brush.Color == ui::clHighlight && c.Rect.Top == cell.Top &&
        c.Rect.Right >= cell.Right - 1 && c.Rect.Left > cell.Left)
      highlightToEdge = true;
  EXPECT_TRUE(highlightToEdge);
  // The location, not editable, shows highlighted; the editable target cells keep the window colour.
  ASSERT_FALSE(Texts("L1").empty());
  // L1 stands in LOC and, copied, in the target's TOLOC. The first text drawn is the one checked.
  EXPECT_EQ(Texts("L1")[0]->Brush.Color, ui::clHighlight);
  EXPECT_EQ(Texts("L1")[0]->Font.Color, ui::clHighlightText);
}

TEST_F(FromToGrid, TheRenderersFontsAreMeasuredAgainAtTheNextPaint) {
  Load({{1}});
  const int before = list->MaxWidth[0];
  // The new font is 9 wide and 16 high. The margin grows from 3 to 4, so a row is 2 * 4 + 16 = 24
  // high, and the widths grow by 9/7. The multiplication comes first to keep the integer division
  // from losing pixels.
  grid->Canvas().Measure = [](const ui::TFont&, const std::string& text) { return ui::TPoint{9 * ui::Utf8Length(text), 16}; };
  Paint();
  EXPECT_EQ(list->Metrics.CharWidth, 9);
  EXPECT_EQ(list->Metrics.RowHeight, 2 * 4 + 16);
  EXPECT_EQ(grid->DefaultRowHeight(), 24);
  EXPECT_EQ(list->MaxWidth[0], before * 9 / 7);
  EXPECT_EQ(frame->pnlHdrLeft->Width(), list->MaxWidth[0]);
}

TEST_F(FromToGrid, LocationEditorsShareTheListsLookupAndRouteTab) {
  Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT, LOCSTATUS, NON_ISSUE) VALUES ('MAIN', 'Main store', 'ACTIVE', 'F')");
  Load({{1}});
  TTestType& t = Type(0);
  // The type is changed before the cell is first focused, since the editor made for the cell
  // depends on it.
  t.ToLoc->SetFieldType(ftLocation);
  FocusCell(2, t.ToLoc->ColIndex);
  auto* loc = dynamic_cast<TLocEdit*>(t.ToLoc->Editor());
  ASSERT_TRUE(loc && loc->Visible() && loc->Focused());
  // L1 is not among the locations of the table, and the editor still shows it: a stored value is
  // displayed as it is.
  EXPECT_EQ(loc->Text(), "L1");
  coreui::TFrmPopDrpSQLLookup* lookup = list->GetLookup();
  ASSERT_TRUE(lookup);
  EXPECT_EQ(lookup->Caption(), "Locations");
  EXPECT_EQ(list->GetLookup(), lookup) << "made once for every location editor of the list";

  loc->UserReplaceText("MA");  // typed ahead to the location that begins so
  EXPECT_EQ(loc->Text(), "MAIN");
  Key(ui::vk::Tab);
  EXPECT_EQ(list->Focus.Column, t.Note->ColIndex);
  EXPECT_EQ(To(0, 0, 0)->GetValue(t.ToLoc), Variant("MAIN"));
  EXPECT_FALSE(loc->Visible());
  Paint();  // painting the focused cell places its editor
  ASSERT_TRUE(Editor(t.Note));
  EXPECT_TRUE(Editor(t.Note)->Focused());

  // A reload frees the editors the lookup was bound to; the lookup lives on for the new ones.
  Load({{1}});
  // The reload replaced the types, so t and loc are not used any more. Only the lookup pointer is
  // compared, as it belongs to the list and not to an editor.
  EXPECT_EQ(list->GetLookup(), lookup);
}

TEST_F(FromToGrid, AClickMakesTheCellsEntriesCurrentAndFocusesItsColumn) {
  Load({{1, 2}, {1}});
  TTestType& t = Type(0);
  grid->SetFocus();
  TToCombo* target = To(0, 1, 1);
  // The target is the second one of the second entry. Rows 0 to 2 hold the header and the first
  // entry with its buttons, so the entry's targets are on rows 3 and 4, and the click goes to row
  // 4.
  const ui::TRect cell = grid->CellRect(2, target->AbsRow());
  TColSpec* note = t.ColumnSpecs(2).Cols(t.Note->ColIndex);
  // One click has to set four things: the type, the entry, the target and the focused column. The
  // editor appears with the Paint that follows.
  grid->UserMouseDown(ui::TMouseButton::mbLeft, 0, cell.Left + note->Left + 3, cell.Top + 3);
  EXPECT_EQ(list->CurrentType(), list->Types(0));
  EXPECT_EQ(t.FromList().Current(), From(0, 1));
  EXPECT_EQ(CurrentTo(), target);
  EXPECT_EQ(list->Focus.Section, 2);
  EXPECT_EQ(list->Focus.Column, t.Note->ColIndex);
  Paint();
  ASSERT_TRUE(Editor(t.Note) && Editor(t.Note)->Visible());
  EXPECT_EQ(Editor(t.Note)->Top(), cell.Top);

  // Right of every column picks the last one; a click in another item makes it current.
  const ui::TRect other = grid->CellRect(1, From(1, 0)->AbsRow());
  grid->UserMouseDown(ui::TMouseButton::mbLeft, 0, other.Right - 2, other.Top + 3);
  EXPECT_EQ(list->CurrentType(), list->Types(1));
  EXPECT_EQ(list->Focus.Section, 1);
  EXPECT_EQ(list->Focus.Column, Type(1).ColumnSpecs(1).Count() - 1);
  EXPECT_EQ(t.FromList().Current(), nullptr) << "the item left behind has no current entry";
}

TEST_F(FromToGrid, CellsTheScreenLocksShowGreyWithoutAnEditor) {
  Load({{1}});
  TTestType& t = Type(0);
  // The screen's answer overrules the field, which is itself editable. Fields other than Note get
  // true and stay open.
  list->OnCanEdit = [&](TColSpec* col, TFldCombo*, bool& canEdit) { canEdit = col->FieldDef != t.Note; };
  To(0, 0, 0)->SetValue(t.Note, "fixed");
  FocusCell(2, t.Note->ColIndex);
  EXPECT_EQ(t.Note->Editor(), nullptr);
  // The focus moves to the middle section, so the locked cell is no longer the focused one but
  // still lies in the current row.
  list->Focus.SetColumn(1, 0);
  // The old commands are dropped so that the text found below comes from this painting.
  grid->Canvas().Clear();
  grid->Paint();
  ASSERT_FALSE(Texts("fixed").empty());
  EXPECT_EQ(Texts("fixed")[0]->Brush.Color, ui::clHighlight) << "the current row, not editable";

  // Without the focus in the grid the locked cell is grey.
  auto* button = ui::Create<ui::TButton>(&Form());
  button->SetParent(&Form());
  button->SetFocus();
  grid->Paint();
  ASSERT_FALSE(Texts("fixed").empty());
  EXPECT_EQ(Texts("fixed")[0]->Brush.Color, clReadOnlyGrey);
}

TEST_F(FromToGrid, DateEditorsCommitTheirDateOnEnter) {
  Load({{1}});
  TTestType& t = Type(0);
  TFldDef* when = list->Types(0)->AddToField("WHEN", "When", ftDate);
  when->SetEditable(true);
  // An empty load lays the columns out again with the new field. Without RefreshTypes in between,
  // the type and its entries stay, so when remains valid.
  frame->BeginLoad();
  frame->EndLoad();
  FocusCell(2, when->ColIndex);
  auto* date = dynamic_cast<TDateEdit*>(when->Editor());
  ASSERT_TRUE(date && date->Visible());
  EXPECT_TRUE(date->IsNull());
  // An empty date is shown as zeros in the form of a date, although its value is blank.
  EXPECT_EQ(when->DisplayCaption(), "00/00/0000");
  const base::TDateTime day = base::EncodeDateTime(2026, 3, 14, 0, 0, 0, 0);
  date->UserSetDateTime(day);
  Key(ui::vk::Return);
  // The date is given as midnight, so the stored value can be compared as a whole; after the
  // commit the field no longer counts as missing.
  EXPECT_EQ(To(0, 0, 0)->GetValue(when).AsDateTime(), day);
  EXPECT_FALSE(To(0, 0, 0)->IsValueMissing(when, false));
  (void)t;
}

}  // namespace
