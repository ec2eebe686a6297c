/*
 * Builds the control groups that job report screens are assembled from, and sends a finished
 * report to print through an optional hook. A TModeRadios makes the frame, and the range edits or
 * check list are then placed inside its Box, so it has to be constructed first. Choosing a mode
 * reaches the screen through OnChange, where the screen can show or hide the matching controls.
 * The parts hold plain pointers to controls created with the given owner.
 */
#include "areas/jobs/reports/report_groups.h"

#include "core/data/sql/session_lists.h"
#include "core/ui/reports/report_routines.h"
#include "platform/base/strings.h"

namespace jobs {

namespace {

// Radios are 18 high, so they end at 34 and leave a small gap before the controls that start at
// 40.
constexpr int kRadioTop = 16;
constexpr int kControlsTop = 40;

}  // namespace

// One hook serves the whole process. It is returned by reference so a caller can assign it, and it
// starts empty, which PrintJobReport checks before calling.
std::function<void(rpt::TppReport&)>& JobReportPrinting() {
  static std::function<void(rpt::TppReport&)> hook;
  return hook;
}

void PrintJobReport(rpt::TppReport& report, ui::TForm* screen) {
  coreui::PrintReportWithHook(
      report,
      [](ui::TForm*, rpt::TppReport& r) {
        // The hook is looked up when the report is about to print, so the one in force at that
        // moment is used.
        if (JobReportPrinting()) JobReportPrinting()(r);
      },
      screen);
}

// All three radios are created even when not offered, so Radio can be indexed by mode without a
// null check. Hidden ones take no room: with One and All offered, One sits at 10 and All at 70.
TModeRadios::TModeRadios(ui::TComponent* owner, ui::TWinControl* parent, const std::string& boxName,
                         const std::string& caption, const std::string& prefix, const std::vector<TTrxnRange>& modes,
                         int left, int top, int width, int height) {
  Box = ui::Create<ui::TGroupBox>(owner);
  Box->SetName(boxName);
  Box->SetParent(parent);
  Box->SetCaption(caption);
  Box->SetBounds(left, top, width, height);
  const char* const captions[] = {"One", "Some", "All"};
  int x = 10;
  for (TTrxnRange mode : {trOne, trSome, trAll}) {
    const int i = static_cast<int>(mode);
    Radio[i] = MakeRadio(owner, prefix + captions[i], captions[i], x);
    bool offered = false;
    for (TTrxnRange m : modes) offered = offered || m == mode;
    Radio[i]->SetVisible(offered);
    if (offered) x += 60;
  }
}

ui::TRadioButton* TModeRadios::MakeRadio(ui::TComponent* owner, const std::string& name, const char* caption,
                                         int left) {
  auto* rb = ui::Create<ui::TRadioButton>(owner);
  rb->SetName(name);
  rb->SetParent(Box);
  rb->SetCaption(caption);
  rb->SetBounds(left, kRadioTop, 56, 18);
  // The handler captures this, so the object must stay at the same address for as long as its
  // radios can be clicked; do not copy or move it.
  rb->OnClick = [this](ui::TComponent* sender) {
    auto* radio = static_cast<ui::TRadioButton*>(sender);
    if (!radio->Checked()) return;
    for (int i = 0; i < 3; ++i)
      if (Radio[i] == radio && OnChange) OnChange(static_cast<TTrxnRange>(i));
  };
  return rb;
}

// Relies on the array following the enum order. With no radio checked the answer is All, which
// means no filter.
TTrxnRange TModeRadios::Mode() const {
  for (int i = 0; i < 3; ++i)
    if (Radio[i]->Checked()) return static_cast<TTrxnRange>(i);
  return trAll;
}

void TModeRadios::SetMode(TTrxnRange mode) {
  ui::TRadioButton* radio = Radio[static_cast<int>(mode)];
  // Checking a radio that is already checked would bring no click, so OnChange is called directly.
  // Without this, setting the current mode again would leave the dependent controls as they were.
  if (radio->Checked()) {
    if (OnChange) OnChange(mode);
    return;
  }
  radio->SetChecked(true);  // fires OnChange through the radio's click
}

// Both edits and captions go into the radio box, with Thru 26 below From. The radios object is
// needed only during construction.
TRangeEdits::TRangeEdits(ui::TComponent* owner, TModeRadios& radios, const std::string& fromName,
                         const std::string& thruName) {
  auto edit = [&](const std::string& name, int top) {
    auto* e = ui::Create<ui::TButtonEdit>(owner);
    e->SetName(name);
    e->SetParent(radios.Box);
    e->SetBounds(70, top, 130, 22);
    return e;
  };
  auto label = [&](const std::string& name, const char* caption, int top) {
    auto* l = ui::Create<ui::TLabel>(owner);
    l->SetName(name);
    l->SetParent(radios.Box);
    l->SetCaption(caption);
    l->SetBounds(10, top + 3, 56, 16);
    return l;
  };
  From = edit(fromName, kControlsTop);
  Thru = edit(thruName, kControlsTop + 26);
  lblFrom = label("lbl" + fromName, "(From)", kControlsTop);
  lblThru = label("lbl" + thruName, "(Thru)", kControlsTop + 26);
}

// For One the From edit stands alone without its caption. Hidden edits keep their text, so read
// them according to the mode, not by whether they are empty.
void TRangeEdits::Show(TTrxnRange mode) {
  From->SetVisible(mode != trAll);
  lblFrom->SetVisible(mode == trSome);
  Thru->SetVisible(mode == trSome);
  lblThru->SetVisible(mode == trSome);
}

std::string TRangeEdits::FromText() const { return base::Trim(From->Text()); }
std::string TRangeEdits::ThruText() const { return base::Trim(Thru->Text()); }

// Include and Exclude sit on their own panel, apart from the mode radios, so that checking one of
// them does not clear the mode. Sizes are taken from the box: one of 260 by 120 gives a panel of
// 244 by 74 and a list 158 wide.
TCheckListPart::TCheckListPart(ui::TComponent* owner, TModeRadios& radios, const std::string& listName,
                               const std::string& includeName, const std::string& excludeName) {
  Panel = ui::Create<ui::TPanel>(owner);
  Panel->SetName("pnl" + listName);
  Panel->SetParent(radios.Box);
  Panel->SetBounds(8, kControlsTop, radios.Box->Width() - 16, radios.Box->Height() - kControlsTop - 6);
  List = ui::Create<ui::TCheckListBox>(owner);
  List->SetName(listName);
  List->SetParent(Panel);
  List->SetBounds(0, 0, Panel->Width() - 86, Panel->Height());
  auto radio = [&](const std::string& name, const char* caption, int top) {
    auto* rb = ui::Create<ui::TRadioButton>(owner);
    rb->SetName(name);
    rb->SetParent(Panel);
    rb->SetCaption(caption);
    rb->SetBounds(Panel->Width() - 80, top, 78, 18);
    return rb;
  };
  rbInclude = radio(includeName, "Include", 4);
  rbExclude = radio(excludeName, "Exclude", 26);
  rbInclude->SetChecked(true);
}

// Replaces the old items, so call it before CheckOnly, which can only check what is already
// listed.
void TCheckListPart::Fill(const std::vector<std::string>& items) {
  List->Items().Clear();
  for (const std::string& item : items) List->Items().Add(item);
}

std::string TCheckListPart::SqlList() { return core::CheckListToSqlList(*List, Include(), false); }

// With A checked and B and C not, Include returns A and Exclude returns B and C. With nothing
// checked, Include returns none and Exclude returns all.
std::vector<std::string> TCheckListPart::IncludedItems() const {
  std::vector<std::string> items;
  for (int i = 0; i < List->Items().Count(); ++i)
    if (List->Checked(i) == Include()) items.push_back(List->Items()[i]);
  return items;
}

// Letter case is ignored, and an item not in the list leaves everything unchecked. Include or
// Exclude is not changed, so under Exclude this would select all but the item.
void TCheckListPart::CheckOnly(const std::string& item) {
  for (int i = 0; i < List->Items().Count(); ++i) List->SetChecked(i, base::SameText(List->Items()[i], item));
}

// The frame grows with the list: three boxes give a height of 102, with rows at 20, 46 and 72.
// Boxes keeps the order of the argument, so a caller can pick them by index.
TIncludeBoxes::TIncludeBoxes(ui::TComponent* owner, ui::TWinControl* parent, const std::string& caption, int left,
                             int top, const std::vector<std::pair<std::string, std::string>>& namesAndCaptions) {
  Box = ui::Create<ui::TGroupBox>(owner);
  Box->SetName("gbInclude");
  Box->SetParent(parent);
  Box->SetCaption(caption);
  Box->SetBounds(left, top, 260, 24 + 26 * static_cast<int>(namesAndCaptions.size()));
  int y = 20;
  for (const auto& [name, text] : namesAndCaptions) {
    auto* c = ui::Create<ui::TCheckBox>(owner);
    c->SetName(name);
    c->SetParent(Box);
    c->SetCaption(text);
    c->SetBounds(12, y, 200, 18);
    c->SetChecked(true);
    y += 26;
    Boxes.push_back(c);
  }
}

// The buttons are 84 wide and 96 apart, leaving a gap of 12. No click handler is attached here;
// the screen has to do that.
std::pair<ui::TButton*, ui::TButton*> MakePrintAndExit(ui::TComponent* owner, ui::TWinControl* parent, int left,
                                                       int top) {
  auto button = [&](const char* name, const char* caption, int x) {
    auto* b = ui::Create<ui::TButton>(owner);
    b->SetName(name);
    b->SetParent(parent);
    b->SetCaption(caption);
    b->SetBounds(x, top, 84, 25);
    return b;
  };
  return {button("BitBtn1", "&Print", left), button("BitBtn2", "E&xit", left + 96)};
}

}  // namespace jobs
