// The one-question dialogs: the radio list, the drop menu, the sizing message box and the number box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/dialogs/dlg_vyx_msg.h"
#include "core/ui/dialogs/drop_menu.h"
#include "core/ui/dialogs/input_box.h"
#include "core/ui/dialogs/list_dialog.h"
#include "core/ui/screens/text_extent.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/ui/model/actions.h"
#include "platform/ui/model/application.h"
#include "platform/ui/controls/extra_controls.h"
#include "testing/ui/ui_script.h"

using namespace coreui;
using testing_support::TModalScript;

namespace {

// Looks a form up by class name among those the application still holds; null means that it has
// been freed.
ui::TForm* ShownForm(const std::string& className) { return ui::Application().FindForm(className); }

TEST(RadioListDialog, NoItemsAnswersWithoutAWindow) {
  TModalScript modal;  // any modal window would fail the test
  EXPECT_EQ(ShowRadioListDialog("Pick", "Which one?", {}, 0), -1);
  EXPECT_EQ(ShowRadioListDialog("Pick", "Which one?", {"", ""}, 0), -1) << "empty texts are not listed";
  EXPECT_TRUE(modal.Shown().empty());
}

TEST(RadioListDialog, TheChosenItemIsAnsweredAndOKWaitsForAChoice) {
  // okEnabledAtFirst also says whether the default was taken, since OK is enabled just when an
  // item is selected.
  struct Case {
    const char* name;
    int defaultIndex;
    int click;  // -1: none
    bool ok;
    bool okEnabledAtFirst;
    int answer;
  };
  const std::vector<Case> cases = {
      {"no default, then a click", -1, 2, true, false, 2},
      {"default kept", 1, -1, true, true, 1},
      {"default out of range selects nothing", 7, 0, true, false, 0},
      {"cancelled", 1, 2, false, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TModalScript modal;
    std::vector<std::string> listed;
    // The dialog is a plain TForm, so the script has to match by class name and find OK by its
    // caption. A failed ASSERT in here leaves only the lambda, not the test.
    modal.OnClass("TForm", [&](ui::TForm& window) {
      auto* group = window.Find<ui::TRadioGroup>("lScrlBx");
      ASSERT_NE(group, nullptr);
      listed = group->Items().ToVector();
      ui::TButton* ok = nullptr;
      for (int i = 0; i < window.ComponentCount(); ++i)
        if (auto* b = dynamic_cast<ui::TButton*>(window.Components(i)); b && b->Caption() == "&OK") ok = b;
      ASSERT_NE(ok, nullptr);
      EXPECT_EQ(ok->Enabled(), c.okEnabledAtFirst);
      // A default of 7 is beyond the three listed items, so nothing is selected and OK waits, as
      // with -1.
      EXPECT_EQ(group->ItemIndex(), c.okEnabledAtFirst ? c.defaultIndex : -1);
      if (c.click >= 0) group->UserSelect(c.click);
      // From here on each case has a selection, from its default or from the click.
      EXPECT_TRUE(ok->Enabled());
      if (c.ok) ok->UserClick();
      else window.UserClose();
    });
    // The answer is an index into the listed items, not into the texts passed in: Blue is fourth
    // here, but the second Red is dropped, so clicking it answers 2.
    EXPECT_EQ(ShowRadioListDialog("Pick", "Which one?", {"Red", "Green", "Red", "Blue", ""}, c.defaultIndex),
              c.answer);
    EXPECT_EQ(listed, (std::vector<std::string>{"Red", "Green", "Blue"})) << "a repeated text is listed once";
  }
}

TEST(RadioListDialog, TheWindowFitsTheItemsAndTheCaptionDefaults) {
  TModalScript modal;
  int shortHeight = 0, longHeight = 0;
  std::string caption;
  // One handler serves both calls: the first height goes into shortHeight while that is still 0,
  // the next into longHeight.
  modal.OnClass("TForm", [&](ui::TForm& window) {
    caption = window.Caption();
    (shortHeight ? longHeight : shortHeight) = window.ClientHeight();
    EXPECT_GE(window.Width(), 250);
    window.UserClose();
  });
  ShowRadioListDialog("", "", {"a", "b"}, 0);
  EXPECT_EQ(caption, "Select");
  std::vector<std::string> many;
  for (int i = 0; i < 12; ++i) many.push_back("choice " + std::to_string(i));
  ShowRadioListDialog("Pick", "", many, 0);
  EXPECT_EQ(shortHeight, 200) << "the minimum height";
  EXPECT_GT(longHeight, shortHeight);
}

class DropMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = ui::Create<ui::TForm>(nullptr);
    button = new ui::TButton(host);
    button->SetParent(host);
    button->SetBounds(10, 10, 75, 25);
    button->ShowHint = true;
    host->Show();
  }
  void TearDown() override {
    // A closed menu is only released and is freed when messages run, so this comes before the host
    // with the anchor button goes.
    ui::Application().ProcessMessages();
    host->Free();
  }
  ui::TForm* host = nullptr;
  ui::TButton* button = nullptr;
};

TEST_F(DropMenuTest, UpAndDownPassOverSeparators) {
  // With nothing but separators the search for the next row has to end without a find and leave
  // the highlight at -1.
  TFrmDropMenu* menu = TFrmDropMenu::ShowDropMenuCaptions(button, {"-", "-", "-"}, {});
  for (int key : {ui::vk::Down, ui::vk::Up}) {
    menu->UserKey(key);
    EXPECT_EQ(menu->Highlighted(), -1);
  }
  std::vector<int> seen;
  TFrmDropMenu* mixed = TFrmDropMenu::ShowDropMenuCaptions(button, {"&Open", "-", "Save", "-"}, {});
  // Items sit at 0 and 2, separators at 1 and 3. Down goes from none to 0, over 1 to 2, then over
  // 3 and round to 0; Up goes round to 2 and back to 0.
  for (int key : {ui::vk::Down, ui::vk::Down, ui::vk::Down, ui::vk::Up, ui::vk::Up}) {
    mixed->UserKey(key);
    seen.push_back(mixed->Highlighted());
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 2, 0, 2, 0}));
  mixed->UserKey(ui::vk::Escape);
  menu->UserKey(ui::vk::Escape);
}

TEST_F(DropMenuTest, ThePaintDrawsEachRowWithItsLookAndTheSeparatorsAsLines) {
  // An event that does nothing still makes an item a live one; without it the row would not light
  // up.
  auto none = [](ui::TComponent*) {};
  TFrmDropMenu* menu = TFrmDropMenu::ShowDropMenuCaptions(button, {"&Open", "-", "Save"}, {none, {}, none});
  menu->UserKey(ui::vk::Down);
  menu->Paint();
  std::vector<std::string> drawn;
  // The commands are read in drawing order: an item is a fill followed by its text without the
  // "&", a separator just a line.
  for (const ui::TCanvasCommand& c : menu->Canvas().Commands()) {
    if (c.Op == ui::TCanvasOp::FillRect) drawn.push_back(c.Brush.Color == ui::clHighlight ? "lit row" : "row");
    if (c.Op == ui::TCanvasOp::Line) drawn.push_back("line");
    if (c.Op == ui::TCanvasOp::TextRect) drawn.push_back(c.Text);
  }
  EXPECT_EQ(drawn, (std::vector<std::string>{"lit row", "Open", "line", "row", "Save"}));
  menu->UserKey(ui::vk::Down);
  menu->Paint();
  // The first command is the fill of the first row. Down has passed the separator to Save, and the
  // paint starts a new command list, so that fill is no longer the highlight colour.
  EXPECT_NE(menu->Canvas().Commands()[0].Brush.Color, ui::clHighlight) << "the highlight moved on";
  menu->UserKey(ui::vk::Escape);
}

TEST_F(DropMenuTest, AChoiceRunsTheItemsEventOnceAndTheMenuGoes) {
  std::vector<std::string> ran;
  auto event = [&ran](const char* name) { return [&ran, name](ui::TComponent*) { ran.push_back(name); }; };
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture and get the menu as
    // their argument.
    void (*choose)(TFrmDropMenu&);
    std::vector<std::string> ran;
  };
  const std::vector<Case> cases = {
      {"accelerator", [](TFrmDropMenu& m) { m.UserKey('P'); }, {"print"}},
      {"first letter", [](TFrmDropMenu& m) { m.UserKey('S'); }, {"save"}},
      {"mouse", [](TFrmDropMenu& m) {
         // The click carries no position, so the move has to come first to put the pointer on the
         // first row.
         m.UserMouseMove(0, m.CaptionLeft() + 2, m.Items()[0].Top + 1);
         m.UserClick();
       }, {"open"}},
      {"Enter on a highlighted item", [](TFrmDropMenu& m) {
         m.UserKey(ui::vk::Down);
         m.UserKey(ui::vk::Return);
       }, {"open"}},
      {"Enter with nothing highlighted", [](TFrmDropMenu& m) { m.UserKey(ui::vk::Return); }, {}},
      {"an item without an event", [](TFrmDropMenu& m) { m.UserKey('E'); }, {}},
      {"a disabled item", [](TFrmDropMenu& m) { m.UserKey('C'); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ran.clear();
    // Captions, enabled flags and events run in parallel by index. Export is enabled but has no
    // event, and Close has an event but is disabled, so neither may run anything.
    TFrmDropMenu* menu =
        TFrmDropMenu::ShowDropMenu(button, {"Open", "-", "Save", "&Print", "Export", "Close"},
                                   {true, true, true, true, true, false},
                                   {event("open"), {}, event("save"), event("print"), {}, event("close")});
    EXPECT_FALSE(button->ShowHint) << "the anchor's hint is off while the menu shows";
    c.choose(*menu);
    // Every case closes the menu and gives the hint back, even those in which nothing runs.
    EXPECT_EQ(ran, c.ran);
    EXPECT_TRUE(button->ShowHint);
    EXPECT_FALSE(menu->Visible());
    // The menu hides at once but is freed only here, which is why Visible could still be asked
    // above.
    ui::Application().ProcessMessages();
    EXPECT_EQ(ShownForm("TFrmDropMenu"), nullptr) << "the menu released itself";
  }
}

TEST_F(DropMenuTest, ItemsWithoutAnEventOrDisabledAreDrawnGrey) {
  ui::TActionList actions(nullptr);
  ui::TAction save(&actions), disabled(&actions), idle(&actions);
  for (ui::TAction* a : {&save, &disabled, &idle}) a->SetActionList(&actions);
  save.SetCaption("&Save");
  save.SetShortCut(ui::ShortCut('S', ui::ssCtrl));
  save.OnExecute = [](ui::TComponent*) {};
  disabled.SetCaption("Delete");
  disabled.OnExecute = [](ui::TComponent*) {};
  disabled.SetEnabled(false);
  idle.SetCaption("Nothing");
  // A null action stands for a separator. The other three cover a usable item, one disabled
  // despite its event and one enabled without an event.
  TFrmDropMenu* menu = TFrmDropMenu::ShowActionMenu(button, {&save, nullptr, &disabled, &idle});
  ASSERT_EQ(menu->Items().size(), 4u);
  EXPECT_TRUE(menu->Items()[1].IsSeparator());
  EXPECT_EQ(menu->Items()[0].ShortCut, "Ctrl+S");
  // Shortcuts have a column of their own to the right of the captions.
  EXPECT_GT(menu->ShortCutLeft(), menu->CaptionLeft());
  menu->UserMouseMove(0, menu->CaptionLeft() + 2, menu->Items()[0].Top + 1);
  std::vector<TMnuRowPaint> rows = menu->PaintRows();
  EXPECT_EQ(rows[0].Fill, ui::clHighlight);
  EXPECT_EQ(rows[0].TextColor, ui::clHighlightText);
  EXPECT_TRUE(rows[1].Separator);
  // Grey has two causes: this item is disabled, the next has no event to run.
  EXPECT_EQ(rows[2].TextColor, ui::clGrayText);
  EXPECT_EQ(rows[3].TextColor, ui::clGrayText);
  menu->UserMouseMove(0, menu->CaptionLeft() + 2, menu->Items()[3].Top + 1);
  rows = menu->PaintRows();
  EXPECT_NE(rows[3].Fill, ui::clHighlight) << "a disabled item keeps the menu colour under the pointer";
  EXPECT_EQ(rows[3].TextColor, ui::clGrayText);
  menu->UserMouseMove(0, menu->CaptionLeft() + 2, menu->Items()[1].Top + 1);
  EXPECT_EQ(menu->Highlighted(), -1) << "nothing is highlighted over a separator";
  menu->UserKey(ui::vk::Escape);
}

TEST(VyxMessageDialog, ALongMessageWrapsAndTheDialogGrowsDownwards) {
  TModalScript modal;
  std::vector<ui::TRect> sizes;
  std::vector<std::string> captions;
  std::string focused;
  modal.On<TDlgVyxMsg>([&](TDlgVyxMsg& dialog) {
    sizes.push_back({0, 0, dialog.ClientWidth(), dialog.ClientHeight()});
    captions = {dialog.btnOK->Caption(), dialog.btnCancel->Caption()};
    // The focused control need not be a button; the cast then gives null and the text stays empty,
    // which fails the check below.
    auto* button = dynamic_cast<ui::TButton*>(dialog.ActiveControl());
    focused = button ? button->Caption() : "";
    EXPECT_LT(dialog.btnOK->Left() + dialog.btnOK->Width(), dialog.btnCancel->Left());
    dialog.btnCancel->UserClick();
  });
  // The last argument decides the focus: false puts it on the second button, whereas
  // ExecuteFocusOk below starts on the first.
  EXPECT_EQ(TDlgVyxMsg::Execute("Note", "Short message.", "Keep", "Throw away", false), ui::mrCancel);
  EXPECT_EQ(captions, (std::vector<std::string>{"Keep", "Throw away"}));
  EXPECT_EQ(focused, "Throw away");
  std::string longText;
  for (int i = 0; i < 60; ++i) longText += "word" + std::to_string(i) + " ";
  // Makes sure that the text would not fit the screen on one line, as otherwise the wrapping
  // checks below would prove nothing.
  ASSERT_GT(TextWidthPx(ui::TFont{"MS Sans Serif"}, longText), ui::Screen().Width);
  TDlgVyxMsg::ExecuteFocusOk("Note", longText, "OK", "Cancel");
  ASSERT_EQ(sizes.size(), 2u);
  // The 60 pixels allow for the space around the text.
  EXPECT_LE(sizes[1].Width(), ui::Screen().Width / 2 + 60) << "the text wraps at half the screen";
  EXPECT_GT(sizes[1].Height(), sizes[0].Height());
  EXPECT_EQ(focused, "OK");
}

TEST(InputBox, TheResultHoldsTheValueInEveryForm) {
  // One row holds the same amount in three forms. The integer is rounded, so 2.75 gives 3 and
  // 56.789 gives 57, and currencyRaw counts ten-thousandths, so 2.75 is 27500. After a cancel all
  // three hold the initial value.
  struct Case {
    const char* name;
    int kind;
    base::Variant initial;
    std::string typed;  // empty: cancelled
    double asFloat;
    int asInteger;
    int64_t currencyRaw;
  };
  const std::vector<Case> cases = {
      {"float", TInputBox::ibFloat, base::Variant(1.5), "2.75", 2.75, 3, 27500},
      {"float cancelled", TInputBox::ibNarrowFloat, base::Variant(1.5), "", 1.5, 2, 15000},
      {"integer", TInputBox::ibInteger, base::Variant(4), "12", 12, 12, 120000},
      {"currency", TInputBox::ibCurrency, base::Variant(base::Currency::FromRaw(123400)), "56.789", 56.789, 57,
       567890},
      {"currency cancelled", TInputBox::ibCurrency, base::Variant(base::Currency::FromRaw(123400)), "", 12.34, 12,
       123400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TModalScript modal;
    double shown = 0;
    modal.OnClass("TForm", [&](ui::TForm& form) {
      EXPECT_EQ(form.Caption(), "Amount");
      // Found through the common base class, because the edit's own class depends on the kind of
      // box.
      auto* edit = form.Find<ui::TCustomEdit>("edtValue");
      ASSERT_NE(edit, nullptr);
      // Read before anything is typed, and only for the currency edit; for the other kinds shown
      // stays 0 and is not checked.
      if (auto* money = dynamic_cast<ui::TCurrencyEdit*>(edit)) shown = money->Value();
      if (c.typed.empty()) {
        form.Find<ui::TButton>("btnCancel")->UserClick();
        // Stops here, as the form has been answered and the OK path must not run as well.
        return;
      }
      edit->UserReplaceText(c.typed);
      form.Find<ui::TButton>("btnOK")->UserClick();
    });
    TInputBoxResult result;
    TInputBox::Execute(c.kind, "Amount", "How much?", c.initial, result);
    EXPECT_EQ(result.ModalResult, c.typed.empty() ? ui::mrCancel : ui::mrOk);
    EXPECT_DOUBLE_EQ(result.AsFloat, c.asFloat);
    EXPECT_EQ(result.AsInteger, c.asInteger);
    EXPECT_EQ(result.AsCurrency.Raw(), c.currencyRaw);
    if (c.kind == TInputBox::ibCurrency) {
      // The raw 123400 divided by 10000 is the 12.34 the user has to see.
      EXPECT_DOUBLE_EQ(shown, 12.34) << "the amount, not its ten-thousandths";
    }
  }
}

}  // namespace
