#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/ui/controls/containers.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/display_format.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/text_metrics.h"
#include "testing/ui/ui_script.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

// googletest builds a new fixture object for each test, so no control or handler carries over from
// one test to the next. The aliases further down name this same class again to sort tests into
// suites, so a change here reaches all of them.
struct FormFixture : ::testing::Test {
  TOwned<TForm> form{Create<TForm>(nullptr)};
  // Makes the form both the constructor argument and the parent. Tests keep the bare pointer and
  // never delete it. Controls that belong on a page or in a box are built by hand instead, since
  // this helper can parent to the form alone.
  template <class T>
  T* Add(const std::string& name) {
    auto* c = new T(form.get());
    c->SetName(name);
    c->SetParent(form.get());
    return c;
  }
};

using EditTest = FormFixture;

TEST_F(EditTest, TypingFiresOnChangePerCharacterWithinTheLimits) {
  auto* edit = Add<TEdit>("edtCode");
  Log changes;
  edit->OnChange = [&](TComponent*) { changes.push_back(edit->Text()); };
  // The limit and the case are set before typing. Of the six characters in "ab-cde" the first four
  // get in, upper-cased, and log one change each; 'd' and 'e' meet the full edit and log nothing.
  edit->SetMaxLength(4);
  edit->SetCharCase(TEditCharCase::ecUpperCase);
  form->Show();
  edit->UserType("ab-cde");
  EXPECT_EQ(edit->Text(), "AB-C");
  EXPECT_EQ(changes, (Log{"A", "AB", "AB-", "AB-C"}));
  // Character 8 is backspace, which arrives as a key press and takes the last character off.
  edit->UserKeyPress(8);
  EXPECT_EQ(edit->Text(), "AB-");
  edit->SetText("XY");
  EXPECT_EQ(changes.back(), "XY") << "text set by code fires OnChange too";
}

TEST_F(EditTest, KeyFilterReadOnlyAndPasswordAndOnKeyPress) {
  auto* edit = Add<TEdit>("edtQty");
  form->Show();
  // With a filter set, characters outside it are dropped one at a time: "1a2.5" loses its 'a' and
  // the rest still goes in.
  edit->AllowedChars = "0123456789.";
  edit->UserType("1a2.5");
  EXPECT_EQ(edit->Text(), "12.5");
  // The key is passed by reference, so setting it to 0 makes the edit swallow it.
  edit->OnKeyPress = [](TComponent*, char32_t& key) {
    if (key == '\'') key = 0;  // a screen refusing quotes
  };
  // An empty filter admits any character. It has to go before the next step, or 'x' would be
  // refused and the quote's refusal would prove nothing about the handler.
  edit->AllowedChars.clear();
  edit->UserType("'x");
  EXPECT_EQ(edit->Text(), "12.5x");
  // Masking changes what is displayed, not what is stored: the five characters of "12.5x" show as
  // five stars while Text stays readable to code.
  edit->SetPasswordChar('*');
  EXPECT_EQ(edit->DisplayText(), "*****");
  // Read-only stops both ways of editing, a typed character and the Back key.
  edit->SetReadOnly(true);
  edit->UserType("9");
  edit->UserKey(vk::Back);
  EXPECT_EQ(edit->Text(), "12.5x");
  edit->SetReadOnly(false);
  // Ü and ï take two bytes each in UTF-8, so these seven characters are nine bytes; the length
  // below counts characters.
  edit->UserReplaceText("Ünïcode");
  EXPECT_EQ(edit->Text(), "Ünïcode");
  EXPECT_EQ(Utf8Length(edit->Text()), 7);
}

TEST_F(EditTest, TextSetByCodeTakesTheEditsCase) {
  auto* e = Add<TEdit>("edtCode");
  Log log;
  e->OnChange = [&](TComponent*) { log.push_back(e->Text()); };
  e->SetCharCase(TEditCharCase::ecUpperCase);
  // The letters a to c are raised, while é passes through unchanged.
  e->SetText("abc-12é");
  EXPECT_EQ(e->Text(), "ABC-12é");
  // The text is compared after its case is applied. The first call already left "ABC-12é", so this
  // one logs nothing.
  e->SetText("ABC-12é");
  EXPECT_EQ(log, (Log{"ABC-12é"})) << "the same text in another case is no change";
  // A new case is applied at once to the text already held, not just to what is entered next.
  e->SetCharCase(TEditCharCase::ecLowerCase);
  EXPECT_EQ(e->Text(), "abc-12é");
  e->SetText("MiXeD");
  EXPECT_EQ(e->Text(), "mixed");
  e->SetCharCase(TEditCharCase::ecNormal);
  e->SetText("MiXeD");
  EXPECT_EQ(e->Text(), "MiXeD");
}

TEST_F(EditTest, MaskEditKeepsLiteralsAndRefusesIncompleteValues) {
  auto* edit = Add<TMaskEdit>("edtPhone");
  auto* other = Add<TEdit>("edtOther");
  // The mask has three parts split by semicolons: the pattern, a flag for whether Text includes
  // the literals (1 keeps them), and the character shown for an empty place.
  edit->SetEditMask("!(999) 000-0000;1;_");
  form->Show();
  edit->SetFocus();
  // Six digits fill the area code and the first group; the four places left show as underscores,
  // which is why the value is not complete.
  edit->UserType("555123");
  EXPECT_EQ(edit->EditText(), "(555) 123-____");
  EXPECT_FALSE(edit->IsComplete());
  // Leaving the edit is what checks the value. The exception comes out of the other control's
  // SetFocus, and the focus stays where it was.
  EXPECT_THROW(other->SetFocus(), base::Exception);
  EXPECT_EQ(form->ActiveControl(), edit);
  // Four digits fill the remaining places, and the 'x' is dropped. With the value complete, the
  // same move of focus now succeeds.
  edit->UserType("4567x");
  EXPECT_EQ(edit->Text(), "(555) 123-4567");
  other->SetFocus();
  EXPECT_EQ(form->ActiveControl(), other);
  // With the flag at 0, Text holds just what was entered. Two digits for a three-place mask are
  // accepted from code and come back without the blank character.
  edit->SetEditMask("000;0;_");
  edit->SetText("12");
  EXPECT_EQ(edit->Text(), "12");
}

TEST_F(EditTest, MemoAndRichEditKeepTextInStep) {
  auto* memo = Add<TMemo>("memNotes");
  auto* rich = Add<TRichEdit>("reNotes");
  form->Show();
  memo->SetFocus();
  memo->UserType("one");
  memo->UserKey(vk::Return);
  memo->UserType("two");
  EXPECT_EQ(memo->Lines(), (std::vector<std::string>{"one", "two"}));
  // The conversion has to skip the font table's own text ("Arial;"), drop the bold group's braces
  // but keep its word, turn \par into a CR LF pair, and turn the escaped byte e9 into é, which is
  // C3 A9 in UTF-8.
  rich->SetRichText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello {\\b bold}\\par World\\'e9}");
  EXPECT_EQ(rich->Text(), "Hello bold\r\nWorld\xC3\xA9");
  // Braces delimit groups in RTF, so plain text containing them survives the round trip only if
  // they are escaped on the way in.
  rich->SetText("a{b}");
  EXPECT_EQ(TRichEdit::RtfToPlain(rich->RichText()), "a{b}");
}

using CheckTest = FormFixture;

TEST_F(CheckTest, CheckBoxFiresOnClickOnStateChangesByCodeAndByUser) {
  auto* box = Add<TCheckBox>("chkActive");
  int clicks = 0;
  box->OnClick = [&](TComponent*) { ++clicks; };
  box->SetChecked(true);
  // Setting the state it already has is no change, so the count stays at 1.
  box->SetChecked(true);
  EXPECT_EQ(clicks, 1);
  // With the grayed state allowed, clicks go round from checked to unchecked, grayed and back to
  // checked. Those three clicks and the one change by code make the 4 expected below.
  box->AllowGrayed = true;
  box->UserClick();
  EXPECT_EQ(box->State(), TCheckBoxState::cbUnchecked);
  box->UserClick();
  EXPECT_EQ(box->State(), TCheckBoxState::cbGrayed);
  box->UserClick();
  EXPECT_EQ(box->State(), TCheckBoxState::cbChecked);
  EXPECT_EQ(clicks, 4);
  box->SetEnabled(false);
  box->UserClick();
  EXPECT_EQ(clicks, 4);
}

TEST_F(CheckTest, RadioButtonsOfOneParentExcludeEachOther) {
  auto* a = Add<TRadioButton>("rbA");
  auto* b = Add<TRadioButton>("rbB");
  a->SetChecked(true);
  // Both buttons have the form as parent, and that alone groups them: choosing one clears the
  // other.
  b->UserClick();
  EXPECT_FALSE(a->Checked());
  auto* group = Add<TRadioGroup>("rgKind");
  // In comma text an item with a space is put in quotes, so this makes three items, the second of
  // them "Non stock".
  group->Items().SetCommaText("Stock,\"Non stock\",Service");
  int clicks = 0;
  group->OnClick = [&](TComponent*) { ++clicks; };
  // A radio group fires OnClick for a choice by code as well as by the user, hence two clicks. The
  // combo box below differs: setting its ItemIndex fires nothing.
  group->SetItemIndex(1);
  group->UserSelect(2);
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_EQ(group->Items()[1], "Non stock");
  EXPECT_EQ(clicks, 2);
}

using ListTest = FormFixture;

TEST_F(ListTest, ComboChoosingFiresClickThenSelectOrChange) {
  auto* combo = Add<TComboBox>("cboType");
  // Only the addresses matter, as tags attached to the items. Being static, the objects outlive
  // the form, which is destroyed after the test body has returned.
  static int objects[2];
  combo->Items().Add("Customer", &objects[0]);
  combo->Items().Add("Supplier", &objects[1]);
  Log log;
  combo->OnClick = [&](TComponent*) { log.push_back("click"); };
  combo->OnChange = [&](TComponent*) { log.push_back("change " + combo->Text()); };
  combo->SetItemIndex(0);
  EXPECT_TRUE(log.empty()) << "ItemIndex by code fires nothing";
  combo->UserSelect(1);
  EXPECT_EQ(log, (Log{"click", "change Supplier"}));
  EXPECT_EQ(combo->SelectedObject(), &objects[1]);
  // Once OnSelect is assigned, a choice fires it in place of OnChange; the log below has "select"
  // and no "change".
  combo->OnSelect = [&](TComponent*) { log.push_back("select"); };
  log.clear();
  // The text is matched without regard to case: "customer" chooses the item "Customer".
  combo->UserSelectText("customer");
  EXPECT_EQ(log, (Log{"click", "select"}));
  // Editable: typing changes the text and finds the item it names.
  log.clear();
  combo->UserReplaceText("Supplier");
  EXPECT_EQ(combo->ItemIndex(), 1);
  // "Supplier" has eight letters, so the count leaves room for one event per typed letter and none
  // for removing the old text.
  EXPECT_EQ(log.size(), 8u);
  combo->SetStyle(TComboBoxStyle::csDropDownList);
  // Text that names no item leaves the combo with no selection, index -1, so the key press that
  // follows starts from nothing.
  combo->SetText("nothing like it");
  EXPECT_EQ(combo->ItemIndex(), -1);
  // In the list-only style a typed letter is not inserted; it jumps to an item beginning with it,
  // in either case.
  combo->UserKeyPress('c');
  EXPECT_EQ(combo->Text(), "Customer");
}

TEST_F(ListTest, ListBoxMultiSelectAndCheckList) {
  auto* list = Add<TListBox>("lbItems");
  list->Items().Assign({"a", "b", "c", "d"});
  list->MultiSelect = true;
  list->UserSelect(1);
  // Shift extends the selection from the item chosen before, 1, through 3, which makes three. Ctrl
  // then flips item 2 alone, leaving 1 and 3.
  list->UserSelect(3, ssShift);
  EXPECT_EQ(list->SelCount(), 3);
  list->UserSelect(2, ssCtrl);
  EXPECT_EQ(list->SelCount(), 2);
  EXPECT_FALSE(list->Selected(2));
  // The insertion shifts "b" from index 1 to 2. Index 2 was unselected a moment ago, so a list
  // that kept its selection by position would fail here.
  list->Items().Insert(0, "first");
  EXPECT_TRUE(list->Selected(2)) << "selection moves with its item";

  auto* checks = Add<TCheckListBox>("clbRights");
  checks->Items().Assign({"Read", "Write"});
  // Items are assigned first because the enabled state belongs to an item's index. Toggling the
  // disabled item neither checks it nor fires the event.
  checks->SetItemEnabled(1, false);
  int clicks = 0;
  checks->OnClickCheck = [&](TComponent*) { ++clicks; };
  checks->UserToggle(0);
  checks->UserToggle(1);
  EXPECT_TRUE(checks->Checked(0));
  EXPECT_FALSE(checks->Checked(1));
  EXPECT_EQ(clicks, 1);
}

using PageTest = FormFixture;

TEST_F(PageTest, OnChangingMayRefuseAndHiddenTabsCannotBeChosen) {
  auto* pages = Add<TPageControl>("pcMain");
  auto* general = pages->AddPage("General", "tsGeneral");
  auto* costs = pages->AddPage("Costs", "tsCosts");
  auto* notes = pages->AddPage("Notes", "tsNotes");
  // Placed on the second page, which is not the active one when the form shows.
  auto* edit = new TEdit(form.get());
  edit->SetParent(costs);
  form->Show();
  EXPECT_EQ(pages->ActivePage(), general);
  EXPECT_FALSE(edit->CanFocus()) << "controls of a hidden page take no focus";
  Log log;
  // The handler captures this flag by reference, so one handler can refuse the first attempt and
  // allow the second.
  bool allow = false;
  pages->OnChanging = [&](TComponent*, bool& a) {
    log.push_back("changing");
    a = allow;
  };
  pages->OnChange = [&](TComponent*) { log.push_back("change " + pages->ActivePage()->Caption()); };
  pages->UserSelectTab(1);
  EXPECT_EQ(pages->ActivePage(), general);
  allow = true;
  pages->UserSelectTab(1);
  // The refused attempt left just "changing"; the allowed one added "changing" and then "change
  // Costs". The change handler already sees the new page as active.
  EXPECT_EQ(log, (Log{"changing", "changing", "change Costs"}));
  EXPECT_TRUE(edit->CanFocus());
  // Tab indexes count visible tabs only: with Costs hidden, Notes moves from index 2 to 1.
  costs->SetTabVisible(false);
  EXPECT_EQ(pages->TabCount(), 2);
  EXPECT_EQ(pages->TabPage(1), notes);
  // Cleared here so that whatever hiding the active page logged does not count; what is checked
  // next is that choosing a hidden page fires nothing.
  log.clear();
  pages->UserSelectPage(costs);
  EXPECT_TRUE(log.empty());
  pages->SetActivePage(notes);
  EXPECT_TRUE(log.empty()) << "ActivePage by code fires nothing";
}

TEST_F(PageTest, PagesFillThePageAreaAndCtrlTabTurnsThemInTabOrder) {
  form->SetBounds(0, 0, 400, 300);
  auto* pages = Add<TPageControl>("pcMain");
  pages->SetAlign(TAlign::alClient);
  auto* general = pages->AddPage("General", "tsGeneral");
  auto* costs = pages->AddPage("Costs", "tsCosts");
  auto* notes = pages->AddPage("Notes", "tsNotes");
  auto* ok = new TButton(form.get());
  ok->SetParent(general);
  // Leaves 8 pixels on both sides: a left of width - 83 plus a width of 75, and a top of height -
  // 33 plus a height of 25. The anchors must hold those 8 pixels when the page area changes.
  ok->SetBounds(general->Width() - 83, general->Height() - 33, 75, 25);
  ok->SetAnchors(akRight | akBottom);
  // The tab strip and the border are not the pages': what sits at a page's bottom edge shows.
  EXPECT_EQ(general->Width(), pages->Width() - 8);
  EXPECT_EQ(general->Height(), pages->Height() - 28);
  // 30 pixels above and 2 below make the 32 taken from the height. The pages are laid out again at
  // once, with no resize of the page control.
  pages->SetPageMargins({2, 30, 2, 2});  // a renderer's taller tab strip
  EXPECT_EQ(general->Height(), pages->Height() - 32);
  EXPECT_EQ(general->Height() - ok->Top() - ok->Height(), 8) << "the anchored button follows the page's edge";
  EXPECT_EQ(general->Width() - ok->Left() - ok->Width(), 8);

  auto* edit = new TEdit(form.get());
  edit->SetParent(general);
  form->Show();
  Log log;
  pages->OnChange = [&](TComponent*) { log.push_back(pages->ActivePage()->Caption()); };
  edit->SetFocus();
  costs->SetTabVisible(false);
  // The key goes to the edit, and the page control around it acts on it. From General it passes
  // the hidden Costs and lands on Notes.
  edit->UserKey(vk::Tab, ssCtrl);
  EXPECT_EQ(pages->ActivePage(), notes) << "a hidden tab is passed over";
  pages->UserKey(vk::Tab, ssCtrl);
  EXPECT_EQ(pages->ActivePage(), general) << "after the last tab comes the first";
  // Shift reverses the direction, and the wrap works that way too: back from the first page comes
  // the last.
  pages->UserKey(vk::Tab, ssCtrl | ssShift);
  EXPECT_EQ(pages->ActivePage(), notes);
  EXPECT_EQ(log, (Log{"Notes", "General", "Notes"}));
  TEdit* outside = Add<TEdit>("edtOutside");
  outside->SetFocus();
  outside->UserKey(vk::Tab, ssCtrl);
  EXPECT_EQ(pages->ActivePage(), notes) << "outside the page control Ctrl+Tab turns no page";
}

TEST_F(FormFixture, AltWithACaptionsMarkedLetterActsOnItsControl) {
  form->SetBounds(0, 0, 400, 300);
  auto* pages = Add<TPageControl>("pcMain");
  pages->SetAlign(TAlign::alClient);
  auto* lines = pages->AddPage("&Lines", "tsLines");
  auto* notes = pages->AddPage("N&otes", "tsNotes");
  auto* edit = new TEdit(form.get());
  edit->SetParent(lines);
  Log log;
  // Builds a button that logs its own caption. The caption is captured by value because the
  // handler runs long after the argument is gone, and the log by reference so that all buttons
  // share it.
  auto button = [&](TWinControl* parent, const std::string& caption) {
    auto* b = new TButton(form.get());
    b->SetParent(parent);
    b->SetCaption(caption);
    b->OnClick = [&log, caption](TComponent*) { log.push_back(caption); };
    return b;
  };
  TButton* newLine = button(lines, "Ne&w Line");
  TButton* offPage = button(notes, "&Print");
  TButton* disabled = button(lines, "&Delete");
  disabled->SetEnabled(false);
  // A doubled ampersand stands for a plain one, so the mark here is the single one before 'C'. The
  // next caption has just the doubled one and therefore no mark.
  button(lines, "Fish && &Chips");
  button(lines, "Bread &&Butter");
  auto* check = new TCheckBox(form.get());
  check->SetParent(lines);
  check->SetCaption("&Fixed");
  auto* label = new TLabel(form.get());
  label->SetParent(lines);
  label->SetCaption("&Reference");
  auto* reference = new TEdit(form.get());
  reference->SetParent(lines);
  label->FocusControl = reference;
  form->Show();
  edit->SetFocus();
  struct {
    int key;
    TShiftState shift;
    Log clicked;
  } cases[] = {
      {'W', ssAlt, {"Ne&w Line"}},
      {'W', 0, {}},               // no Alt: the edit's own key
      {'W', ssAlt | ssCtrl, {}},  // Ctrl+Alt is no caption's mark
      {'P', ssAlt, {}},           // its button is on a page not shown
      {'D', ssAlt, {}},           // its button is disabled
      {'C', ssAlt, {"Fish && &Chips"}},
      {'B', ssAlt, {}},  // "&&" marks nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.key)) + " with shift " + std::to_string(c.shift));
    log.clear();
    // A caption that answers takes the focus to its button, so the focus is put back before each
    // case.
    edit->SetFocus();
    edit->UserKey(c.key, c.shift);
    EXPECT_EQ(log, c.clicked);
  }
  // The last case matches no caption, so the edit still has the focus it was given at the start of
  // that round.
  EXPECT_EQ(form->ActiveControl(), edit);
  edit->UserKey('W', ssAlt);
  EXPECT_EQ(form->ActiveControl(), newLine) << "the button is pressed as a click presses it";
  edit->SetFocus();
  edit->UserKey('F', ssAlt);
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(form->ActiveControl(), check);
  edit->SetFocus();
  edit->UserKey('R', ssAlt);
  EXPECT_EQ(form->ActiveControl(), reference) << "a label's mark focuses its control";
  edit->UserKey('O', ssAlt);
  EXPECT_EQ(pages->ActivePage(), notes) << "a page's mark chooses its tab";
  // The same letter did nothing while Notes was hidden; now its page is the active one.
  log.clear();
  offPage->SetFocus();
  offPage->UserKey('P', ssAlt);
  EXPECT_EQ(log, (Log{"&Print"})) << "once its page shows, the button answers";
}

TEST_F(FormFixture, GroupBoxesAndPanelsHearTheFocusComeInAndGo) {
  auto* left = Add<TGroupBox>("gbLeft");
  auto* right = Add<TGroupBox>("gbRight");
  auto* inner = new TPanel(form.get());
  inner->SetParent(right);
  auto* a = new TEdit(form.get());
  a->SetParent(left);
  auto* b = new TEdit(form.get());
  b->SetParent(left);
  auto* c = new TEdit(form.get());
  c->SetParent(inner);
  Log log;
  // The name is captured by value because these handlers outlive the call that sets them.
  auto watch = [&](TControl* control, const std::string& name) {
    control->OnEnter = [&log, name](TComponent*) { log.push_back("enter " + name); };
    control->OnExit = [&log, name](TComponent*) { log.push_back("exit " + name); };
  };
  watch(left, "left");
  watch(right, "right");
  watch(inner, "inner");
  watch(a, "a");
  watch(b, "b");
  watch(c, "c");
  form->Show();  // the first control takes the focus, its box first
  b->SetFocus();  // within one group box: the box hears nothing
  // Exits run from the inside out and stop at the first parent both controls share; entries then
  // run from the outside in. From b to c that gives b, left, then right, inner, c.
  c->SetFocus();
  EXPECT_EQ(log, (Log{"enter left", "enter a", "exit a", "enter b", "exit b", "exit left", "enter right", "enter inner",
                      "enter c"}));
  // A box whose OnExit refuses keeps the focus inside it.
  right->OnExit = [](TComponent*) { throw base::Exception("Finish the right side first"); };
  // c and its panel are left first, then the box throws. The exception reaches the caller, and the
  // active control is still c.
  EXPECT_THROW(a->SetFocus(), base::Exception);
  EXPECT_EQ(form->ActiveControl(), c);
}

TEST_F(FormFixture, AlignAndAnchorsLayOutChildren) {
  form->SetBounds(0, 0, 400, 300);
  auto* top = Add<TPanel>("pnlTop");
  top->SetHeight(40);
  top->SetAlign(TAlign::alTop);
  auto* status = Add<TStatusBar>("sbMain");
  auto* client = Add<TPanel>("pnlClient");
  client->SetAlign(TAlign::alClient);
  auto* ok = Add<TButton>("btnOK");
  ok->SetBounds(300, 250, 75, 25);
  ok->SetAnchors(akRight | akBottom);
  // The top panel takes 40 pixels and the status bar its own height at the bottom, without being
  // given an alignment here; the client panel gets what remains. The button has no alignment and
  // takes no space from it.
  EXPECT_EQ(client->BoundsRect(), (TRect{0, 40, 400, 300 - status->Height()}));
  // The form grows by 100 both ways. Anchored right and bottom only, the button moves by as much,
  // from (300, 250) to (400, 350), and is not stretched.
  form->UserResize(500, 400);
  EXPECT_EQ(ok->Left(), 400);
  EXPECT_EQ(ok->Top(), 350);
  EXPECT_EQ(status->Top(), 400 - status->Height());
  EXPECT_EQ(top->Width(), 500);
  // A hidden aligned control gives up its space, so the client panel moves up to 0.
  top->SetVisible(false);
  EXPECT_EQ(client->Top(), 0);
}

// A group box's aligned children lie inside its frame and under its title, where nothing covers the title; without a
// title only the frame is kept clear.
TEST_F(FormFixture, AControlAlignedInAGroupBoxLiesUnderItsTitleInsideItsFrame) {
  auto* titled = Add<TGroupBox>("gbTitled");
  titled->SetCaption("Location Group");
  titled->SetBounds(0, 0, 300, 120);
  auto* list = new TPanel(form.get());
  list->SetParent(titled);
  list->SetAlign(TAlign::alClient);
  const int title = TextHeightPx(titled->Font());
  // The frame takes 2 pixels on all sides, so a box of 300 by 120 leaves edges at 298 and 118; the
  // top also gives way to the title's height. That height is measured from the box's font, so the
  // test does not depend on one font size.
  EXPECT_EQ(list->BoundsRect(), (TRect{2, title + 2, 298, 118}));
  auto* bare = Add<TGroupBox>("gbBare");
  bare->SetBounds(0, 130, 300, 120);
  auto* strip = new TPanel(form.get());
  strip->SetParent(bare);
  strip->SetHeight(30);
  strip->SetAlign(TAlign::alTop);
  // Without a caption the top edge is just the 2 pixels of frame, and the strip keeps its height
  // of 30, ending at 32.
  EXPECT_EQ(strip->BoundsRect(), (TRect{2, 2, 298, 32}));
}

TEST_F(FormFixture, SplitterResizesItsNeighbour) {
  form->SetBounds(0, 0, 400, 300);
  auto* left = Add<TPanel>("pnlLeft");
  left->SetWidth(100);
  left->SetAlign(TAlign::alLeft);
  auto* split = Add<TSplitter>("spl");
  // The position is set before the alignment is dropped and taken again, because it decides which
  // side of the panel the splitter lands on.
  split->SetLeft(100);
  split->SetAlign(TAlign::alNone);
  split->SetAlign(TAlign::alLeft);  // placed after the panel
  // Asserted, not just expected: the drags below say nothing if the splitter is tied to another
  // control.
  ASSERT_EQ(split->ResizedControl(), left);
  split->UserDrag(50);
  EXPECT_EQ(left->Width(), 150);
  // From 150 this drag would lead to -350; the width stops at the splitter's minimum instead.
  split->UserDrag(-500);
  EXPECT_EQ(left->Width(), split->MinSize);
}

TEST_F(FormFixture, ASplitterTurnedToTheTopKeepsItsThickness) {
  form->SetBounds(0, 0, 400, 300);
  auto* top = Add<TPanel>("pnlTop");
  top->SetHeight(100);
  top->SetAlign(TAlign::alTop);
  auto* split = Add<TSplitter>("spl");  // a side splitter first, stretched to the form's height
  split->SetAlign(TAlign::alTop);
  auto* rest = Add<TPanel>("pnlRest");
  rest->SetAlign(TAlign::alClient);
  // The splitter was as tall as the form while it stood at the side. Turned to the top it must be
  // 3 pixels high again, so the rest starts at 100 + 3.
  EXPECT_EQ(split->Height(), 3);
  EXPECT_EQ(rest->Top(), 103);
  EXPECT_EQ(rest->Height(), form->ClientHeight() - 103);
  split->SetAlign(TAlign::alLeft);
  EXPECT_EQ(split->Width(), 3);
}

TEST_F(FormFixture, SpinCurrencyDateAndButtonEdits) {
  auto* spin = Add<TSpinEdit>("seQty");
  spin->MinValue = 1;
  spin->MaxValue = 10;
  form->Show();
  // A value beyond the maximum is tolerated while the edit has the focus, since a person may be
  // halfway through typing.
  spin->UserReplaceText("12");
  EXPECT_EQ(spin->Value(), 12);
  auto* money = Add<TCurrencyEdit>("ceAmount");
  money->SetFocus();  // the spin edit's exit clamps it
  EXPECT_EQ(spin->Value(), 10);
  spin->UserSpin(false);
  EXPECT_EQ(spin->Value(), 9);
  money->UserReplaceText("1234.5");
  EXPECT_DOUBLE_EQ(money->Value(), 1234.5);
  // Thousands separators and decimals are put in when the edit is left, so the text typed as
  // "1234.5" reads "1,234.50" only after the focus moves on.
  spin->SetFocus();
  EXPECT_EQ(money->Text(), "1,234.50");
  auto* date = Add<TDateTimePicker>("dtpDue");
  int changes = 0;
  date->OnChange = [&](TComponent*) { ++changes; };
  date->UserSetDateTime(base::EncodeDate(2024, 2, 29));
  // Clearing leaves the picker null, which shows as no text, and counts as a change: with the date
  // set before it, two in all.
  date->UserClear();
  EXPECT_TRUE(date->IsNull());
  EXPECT_EQ(date->DisplayText(), "");
  EXPECT_EQ(changes, 2);
  auto* lookup = Add<TButtonEdit>("beItem");
  TEditButton dots;
  dots.Caption = "...";
  dots.Kind = TEditButtonKind::bkText;
  // The edit already has a button at index 0, so the added one answers to index 1.
  lookup->AddButton(dots);
  std::vector<int> pressed;
  lookup->OnButtonClick = [&](TComponent*, int i) { pressed.push_back(i); };
  lookup->UserClickButton(1);
  // Buttons hands back the stored button itself, so the change takes effect. The later click on it
  // is not reported, and the list holds just the 1.
  lookup->Buttons(0).Enabled = false;
  lookup->UserClickButton(0);
  EXPECT_EQ(pressed, std::vector<int>{1});
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// Builds the start of a PNG file: the signature and the IHDR chunk, with no checksum or image data
// after it. That is enough to read a size from.
std::string PngHeader(uint32_t w, uint32_t h) {
  std::string b = "\x89PNG\r\n\x1a\n";
  // The length is given because the literal begins with zero bytes; without it the string would
  // end before its first character.
  b += std::string("\0\0\0\x0dIHDR", 8);
  // PNG stores both sizes as four bytes, highest first. 70000 becomes 00 01 11 70.
  for (uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((v >> s) & 0xFF);
  b += std::string("\x08\x02\0\0\0", 5);
  return b;
}

std::string JpegHeader(int w, int h) {
  // SOI, an APP0 segment to skip, then a baseline frame header.
  std::string b = "\xFF\xD8";
  // The segment's length field says 16, which counts its own two bytes but not the two of the
  // marker, hence 18 in all. A reader must use that length to step over it.
  b += std::string("\xFF\xE0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 18);
  b += std::string("\xFF\xC0\x00\x11\x08", 5);
  // A JPEG frame header gives the height before the width, two bytes each with the higher first,
  // so 65535 is the largest size it can hold.
  b += static_cast<char>(h >> 8);
  b += static_cast<char>(h & 0xFF);
  b += static_cast<char>(w >> 8);
  b += static_cast<char>(w & 0xFF);
  b += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
  return b;
}

TEST(Picture, ReadsSizesFromJpegAndPngHeaders) {
  // The sizes sit at the limits: 70000 does not fit in 16 bits, 65535 fills them, and no case has
  // equal sides, so a width and height swapped by the reader would show.
  struct Case {
    std::string bytes;
    TPictureFormat format;
    int w, h;
  } cases[] = {{PngHeader(640, 480), TPictureFormat::pfPng, 640, 480},
               {PngHeader(70000, 3), TPictureFormat::pfPng, 70000, 3},
               {JpegHeader(1024, 768), TPictureFormat::pfJpeg, 1024, 768},
               {JpegHeader(1, 65535), TPictureFormat::pfJpeg, 1, 65535}};
  for (const auto& c : cases) {
    TImage image;
    image.LoadFromBytes(c.bytes);
    EXPECT_EQ(image.Picture().Format(), c.format);
    EXPECT_EQ(image.Picture().Width(), c.w);
    EXPECT_EQ(image.Picture().Height(), c.h);
    EXPECT_EQ(image.Picture().Bytes(), c.bytes);
  }
  TImage image;
  EXPECT_THROW(image.LoadFromBytes("not a picture"), base::Exception);
  // Here a scan starts before any frame header, so there is no size to find. Both failed loads
  // must leave the picture empty.
  EXPECT_THROW(image.LoadFromBytes(std::string("\xFF\xD8\xFF\xDA\x00\x02", 6)), base::Exception);
  EXPECT_TRUE(image.Picture().Empty());
}

TEST(DisplayFormat, NumberAndDateMasks) {
  // Several cases sit on rounding edges: -0.004 becomes zero and loses its sign, 0.5 rounds up to
  // 1, and 2.675 gives 2.68 although its double lies slightly below that value. With a second
  // section the brackets replace the minus sign, and a third section is used for zero.
  struct Case {
    const char* mask;
    double value;
    const char* text;
  } cases[] = {{"#,##0.00", 1234567.891, "1,234,567.89"}, {"0.00", -0.004, "0.00"}, {"0.##", 2.5, "2.5"},
               {"#,##0.00;(#,##0.00)", -12.5, "(12.50)"}, {"$#,##0.00", 2.675, "$2.68"}, {"0", 0.5, "1"},
               {"0.00;-0.00;'nil'", 0, "nil"}, {"", 0.1, "0.1"}};
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.mask, c.value), c.text) << c.mask;
  EXPECT_EQ(FormatDate("mm/dd/yyyy", base::EncodeDate(2024, 3, 7)), "03/07/2024");
  // Minutes are written nn, as mm means the month.
  EXPECT_EQ(FormatDate("d mmm yy hh:nn", base::EncodeDateTime(2024, 12, 25, 9, 5, 0, 0)), "25 Dec 24 09:05");
}

// Exact numbers of up to fifteen significant digits are formatted from their own digits; every other number,
// and every mask, must give the text the double of the same value gives.
TEST(DisplayFormat, ExactNumbersShowAsTheirDoublesDo) {
  const char* masks[] = {"#,##0.00", "0.##", "0.00;(0.00);'-'", "0.000E+00", "#,##0", "0.0000", "$#,##0.0;-$#,##0.0"};
  // The values stand on both sides of the fifteen-digit limit, 999999999999999 and
  // 1000000000000000, in both signs. INT64_MIN + 1 is the exact negative of INT64_MAX.
  const int64_t raws[] = {0, 1, -1, 5000, 125, 10050, -10050, 26750, 123456789, 999999999999999, -999999999999999,
                          1000000000000000, -1000000000000000, 1234567890123456789, INT64_MAX, INT64_MIN + 1};
  const int64_t integers[] = {0, 7, -7, 5, 99999999999, -99999999999, 100000000000, 123456789012345678, INT32_MAX};
  for (const char* mask : masks) {
    for (int64_t raw : raws) {
      const base::Currency c = base::Currency::FromRaw(raw);
      // The double's own formatting serves as the expected text, so the two paths are checked
      // against each other and not against fixed strings.
      EXPECT_EQ(FormatValue(base::Variant(c), mask), FormatNumber(mask, c.ToDouble())) << mask << " " << raw;
    }
    for (int64_t n : integers) {
      EXPECT_EQ(FormatValue(base::Variant(n), mask), FormatNumber(mask, static_cast<double>(n))) << mask << " " << n;
      // Values that fit are tried as a plain int too, since a variant can hold either width;
      // 99999999999 does not fit and is tried as int64 alone.
      if (n >= INT32_MIN && n <= INT32_MAX) {
        EXPECT_EQ(FormatValue(base::Variant(static_cast<int>(n)), mask), FormatNumber(mask, static_cast<double>(n)));
      }
    }
  }
}

TEST(Dialogs, AnUnexpectedDialogFailsTheTestWithItsText) {
  testing_support::TScriptedDialogs dialogs;
  std::string what;
  // An unscripted dialog does two things: it records a test failure and throws. The macro takes in
  // the failure and checks its text, and the catch inside keeps the exception from leaving the
  // block.
  EXPECT_NONFATAL_FAILURE(
      {
        try {
          MessageDlg("Delete job 1001?", TMsgDlgType::mtConfirmation, mbYesNo);
        } catch (const testing_support::EUnexpectedUi& e) {
          what = e.what();
        }
      },
      "Delete job 1001?");
  EXPECT_NE(what.find("Confirm"), std::string::npos);
  // The text is recorded even though the dialog was never answered.
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Delete job 1001?"});
}

TEST(Dialogs, ScriptedAnswersAndEveryTextRecorded) {
  testing_support::TScriptedDialogs dialogs;
  // Expected text is matched as a part of the message and without regard to case: "exit" fits "Do
  // you wish to EXIT now?".
  dialogs.Expect(TMsgDlgType::mtConfirmation, "exit", mrYes);
  // Always lets one expectation answer repeatedly; both "Record saved" and "Saved again" use it.
  dialogs.ExpectShowMessage("saved").Always();
  dialogs.ExpectInput("format name", "Wide");
  dialogs.ExpectSaveFile("/tmp/out.csv");
  EXPECT_EQ(MessageDlg("Do you wish to EXIT now?", TMsgDlgType::mtConfirmation, mbYesNo), mrYes);
  ShowMessage("Record saved");
  ShowMessage("Saved again");
  std::string name = "x";
  // The last argument asks for hidden input, which the script reports back afterwards. The
  // scripted answer replaces the "x" in name.
  EXPECT_TRUE(InputQuery("Grid", "Enter the format name", name, true));
  EXPECT_EQ(name, "Wide");
  EXPECT_TRUE(dialogs.LastInputWasPassword());
  TSaveDialog save;
  save.Filter = "CSV files|*.csv";
  EXPECT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName, "/tmp/out.csv");
  EXPECT_EQ(dialogs.LastFileRequest().Filter, "CSV files|*.csv");
  EXPECT_TRUE(dialogs.WasShown("saved again"));
  // One question, two messages, one input and one file dialog make five; file dialogs are counted
  // along with the rest.
  EXPECT_EQ(dialogs.Shown().size(), 5u);
}

TEST(Dialogs, AnswerWithoutItsButtonAndUnusedExpectationFail) {
  // The macro demands exactly one failure, so an expectation whose answer has no button must not
  // be reported a second time as unused.
  EXPECT_NONFATAL_FAILURE(
      {
        testing_support::TScriptedDialogs dialogs;
        dialogs.Expect(TMsgDlgType::mtWarning, "", mrYes);
        try {
          MessageDlg("Stock is low", TMsgDlgType::mtWarning, mbOK);
        } catch (const testing_support::EUnexpectedUi&) {
        }
      },
      "no such button");
  // The unused expectation is reported when the script object is destroyed, so the object has to
  // live and die inside the macro's block.
  EXPECT_NONFATAL_FAILURE(
      {
        testing_support::TScriptedDialogs dialogs;
        dialogs.Expect(TMsgDlgType::mtError, "posting", mrOk);
      },
      "was not shown");
}

TEST(Dialogs, WithNoServiceInstalledADialogRaisesWithItsText) {
  try {
    ShowMessage("Nobody is there");
    // Reached only if the call returns without raising, which would otherwise let the test pass
    // unnoticed.
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_NE(std::string(e.what()).find("Nobody is there"), std::string::npos);
  }
  // The clipboard, unlike dialogs, works with no service installed.
  Clipboard().SetAsText("copied");
  EXPECT_EQ(Clipboard().AsText(), "copied");
}

// A free notification taken back is gone on both sides: neither hears of the other's end any more.
TEST(FreeNotificationTest, RemovingItLeavesNeitherSideListening) {
  // Writes down each component whose removal it is told of. Both sides of a notification are
  // watchers sharing one list, so a message to either shows up.
  struct TWatcher : TComponent {
    std::vector<TComponent*>* heard;
    explicit TWatcher(std::vector<TComponent*>* h) : heard(h) {}
    void Notification(TComponent* component, TOperation operation) override {
      if (operation == TOperation::opRemove) heard->push_back(component);
    }
  };
  // Declared before the watchers, so it is destroyed after them; they may still write to it while
  // they are being torn down.
  std::vector<TComponent*> heard;
  TOwned<TWatcher> control(new TWatcher(&heard));
  {
    // The inner block destroys this side first, while the other is still alive to hear of it.
    TOwned<TWatcher> binding(new TWatcher(&heard));
    control->FreeNotification(binding.get());
    control->RemoveFreeNotification(binding.get());
  }
  EXPECT_TRUE(heard.empty());
  TOwned<TWatcher> other(new TWatcher(&heard));
  // The same steps with the notification left in place. Without this half, the empty list above
  // would also pass if notifications never worked at all.
  control->FreeNotification(other.get());
  other.reset();
  EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

using CaptionFitTest = FormFixture;

TEST_F(CaptionFitTest, LabelsCheckBoxesAndRadioButtonsAreNeverNarrowerThanTheirCaptions) {
  const std::string caption = "Preview Shop Calendar";
  // The expected width is measured from the default font, not written as a number, so it follows
  // the text metrics in use.
  const int text = TextWidthPx(TFont(), caption);

  auto* left = Add<TLabel>("lblLeft");
  left->SetBounds(100, 10, 20, 13);
  left->SetCaption("&" + caption);  // the accelerator mark takes no room
  EXPECT_EQ(left->Left(), 100);
  EXPECT_EQ(left->Width(), text);

  auto* right = Add<TLabel>("lblRight");
  right->Alignment = TAlignment::taRightJustify;
  // The right edge is 100 + 20 = 120. When the caption widens the label, its left edge has to move
  // instead.
  right->SetBounds(100, 30, 20, 13);
  right->SetCaption(caption);
  EXPECT_EQ(right->Left() + right->Width(), 120) << "a right-aligned label keeps its right edge";

  auto* fixed = Add<TLabel>("lblFixed");
  fixed->AutoSize = false;
  fixed->SetBounds(100, 50, 20, 13);
  fixed->SetCaption(caption);
  EXPECT_EQ(fixed->Width(), 20) << "a label that does not size itself keeps its width";

  auto* box = Add<TCheckBox>("chkBox");
  box->SetBounds(8, 70, 40, 17);
  box->SetCaption(caption);
  EXPECT_EQ(box->Left(), 8);
  EXPECT_GT(box->Width(), text) << "room for the box besides the caption";
  const int grown = box->Width();
  // The minimum width applies to bounds set later as well: asking for 30 gives back the grown
  // width.
  box->SetBounds(8, 70, 30, 17);
  EXPECT_EQ(box->Width(), grown) << "nor can code make it narrower later";
  box->SetCaption("OK");
  EXPECT_EQ(box->Width(), grown) << "a shorter caption does not shrink it";

  auto* radio = Add<TRadioButton>("rbRadio");
  radio->SetBounds(8, 90, 40, 17);
  radio->SetCaption(caption);
  EXPECT_EQ(radio->Width(), box->Width());

  auto* aligned = Add<TCheckBox>("chkAligned");
  // Aligned before the width and caption are set, so the caption never widens it and the 30 stays.
  aligned->SetAlign(TAlign::alLeft);
  aligned->SetWidth(30);
  aligned->SetCaption(caption);
  EXPECT_EQ(aligned->Width(), 30) << "an aligned control is sized by its parent";
}

TEST_F(CaptionFitTest, AShownFormGrowsToItsControlsAndStaysInsideTheScreen) {
  form->SetBounds(0, 0, 200, 150);
  // The frame's size is taken before the form is shown, since the checks below need it to convert
  // between inner and outer sizes.
  const int frameW = form->Width() - form->ClientWidth(), frameH = form->Height() - form->ClientHeight();
  auto* edit = Add<TEdit>("edtFar");
  edit->SetBounds(300, 8, 100, 21);  // beyond the form's width
  auto* ok = Add<TButton>("btnOK");
  ok->SetBounds(120, 100, 75, 25);
  ok->SetAnchors(akRight | akBottom);  // keeps 5 px to the right, 25 px to the bottom
  auto* bottom = Add<TPanel>("pnlBottom");
  bottom->SetAlign(TAlign::alBottom);
  bottom->SetHeight(40);
  auto* inner = new TButton(form.get());
  inner->SetParent(bottom);
  // The panel's button ends at 500 + 80 = 580, beyond the far edit's 300 + 100 = 400, so content
  // nested in an aligned panel decides the width.
  inner->SetBounds(500, 5, 80, 25);  // the bottom panel's contents need 580 px across
  form->Show();
  EXPECT_GE(form->ClientWidth(), 580);
  EXPECT_LE(form->ClientWidth(), 590) << "no wider than the bottom panel's contents and its frame";
  // Growing to fit must not make the form lower than it was set, its frame aside.
  EXPECT_GE(form->ClientHeight(), 150 - frameH);
  EXPECT_LE(form->Width(), Screen().Width);
  EXPECT_LE(form->Height(), Screen().Height);
  // Hidden first because the fitting is done when the form is shown; the memo added next counts at
  // the second Show.
  form->Hide();

  auto* huge = Add<TMemo>("memHuge");
  // Twice the screen in both directions, so fitting the content and staying on the screen cannot
  // both be met, and the screen wins.
  huge->SetBounds(0, 0, Screen().Width * 2, Screen().Height * 2);
  form->Show();
  EXPECT_LE(form->ClientWidth() + frameW, Screen().Width) << "never wider than the screen";
  EXPECT_LE(form->ClientHeight() + frameH, Screen().Height);
}

}  // namespace
}  // namespace ui
