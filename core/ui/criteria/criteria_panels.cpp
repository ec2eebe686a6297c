/*
 * Puts every change of a criterion panel through one gate: Change validates, then either restores
 * the saved value or saves the new one and notifies. In the check box panels a click reaches
 * CheckBoxClick, which calls Change, and SaveValue and RestoreValue keep the box states as a bit
 * set. Code that sets the boxes itself uses SetCheckedSilently, so no click handler runs and
 * Change is not entered. The boxes are made in AfterConstruction because their number comes from a
 * virtual method, and captions_ and boxes_ run parallel by index.
 */
#include "core/ui/criteria/criteria_panels.h"

#include "core/ui/screens/text_extent.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/items.h"

namespace coreui {

int CheckGlyphWidth2 = 0;
int CheckGlyphHeight = 0;

namespace {
constexpr int kCheckGlyphSize = 13;  // the check box glyph of the headless control set
}

// ---- TCheckBoxSilent --------------------------------------------------------------------------------

TCheckBoxSilent::TCheckBoxSilent(ui::TComponent* owner) : ui::TCheckBox(owner) {
  // Zero means that no box has been made yet; until then RowHeight rests on the text height alone.
  if (CheckGlyphWidth2 == 0) {
    CheckGlyphWidth2 = 2 * kCheckGlyphSize;
    CheckGlyphHeight = kCheckGlyphSize;
  }
}

void TCheckBoxSilent::SetCheckedSilently(bool checked) {
  ui::TNotifyEvent handler = std::move(OnClick);
  // A moved-from handler need not be empty, so it is cleared explicitly before SetChecked can call
  // it.
  OnClick = nullptr;
  try {
    SetChecked(checked);
  } catch (...) {
    // Put back on failure too, or the box would ignore every later click.
    OnClick = std::move(handler);
    throw;
  }
  OnClick = std::move(handler);
}

void TCheckBoxSilent::AutoWidth() {
  // Without a criterion panel as direct parent the width stays as it is. A caption 40 pixels wide
  // gives 40 + 26 = 66.
  if (auto* panel = dynamic_cast<TCritPnl*>(Parent())) SetWidth(panel->TextWidth(Caption()) + CheckGlyphWidth2);
}

// ---- TCritPnl ---------------------------------------------------------------------------------------

TCritPnl::TCritPnl(ui::TComponent* owner) : ui::TPanel(owner) {
  BevelOuter = ui::TBevelCut::bvNone;
  BevelInner = ui::TBevelCut::bvNone;
  SetCaption("");
  OnPaint = [](const ui::TPanel& panel, ui::TCanvas& canvas) { static_cast<const TCritPnl&>(panel).Paint(canvas); };
}

int TCritPnl::TextHeight() const { return TextHeightPx(Font()); }
int TCritPnl::TextWidth(const std::string& text) const { return TextWidthPx(Font(), text); }
int TCritPnl::RowHeight() const { return std::max(TextHeight(), CheckGlyphHeight); }

void TCritPnl::SetParent(ui::TControl* parent) {
  ui::TPanel::SetParent(parent);
  // Captions changed while there was no parent reach the boxes here.
  if (parent) UpdateLayout();
}

void TCritPnl::Paint(ui::TCanvas& canvas) const {
  if (!DrawFrame) return;
  const ui::TColor previous = canvas.Pen.Color;
  canvas.Pen.Color = 0x808080;
  const int r = ClientWidth() - 1, b = ClientHeight() - 1;
  canvas.Polyline({{0, 0}, {r, 0}, {r, b}, {0, b}, {0, 0}});
  canvas.Pen.Color = previous;
}

bool TCritPnl::Change() {
  if (changeDepth_ != 0) return false;
  // Lowers the depth on every way out, exceptions from handlers included; a depth left at 1 would
  // make each later Change return false.
  struct Depth {
    short& d;
    explicit Depth(short& v) : d(v) { ++d; }
    ~Depth() { --d; }
  } depth(changeDepth_);
  bool ok = Validate();
  // Asked only when Validate agreed: the handler can refuse through ok but cannot approve what
  // Validate refused.
  if (ok && OnValidate) OnValidate(this, ok);
  if (!ok) {
    RestoreValue();
    return false;
  }
  // Saved before the notifications, so a handler that reads the saved value finds the new one.
  SaveValue();
  if (OnFrameNotify) OnFrameNotify(this);
  if (OnChanged) OnChanged(this);
  return true;
}

// ---- TCritPnlChx ------------------------------------------------------------------------------------

TCritPnlChx::TCritPnlChx(ui::TComponent* owner) : TCritPnl(owner) { SetBounds(0, 0, 130, 21); }

void TCritPnlChx::AfterConstruction() {
  TCritPnl::AfterConstruction();
  captions_.reserve(static_cast<size_t>(GetCount()));
  CreateCheckBoxes();
  // Gives the first refused change a state to go back to.
  SaveValue();
}

void TCritPnlChx::CreateCheckBoxes() {
  captions_.clear();
  for (auto* box : boxes_) box->Free();
  boxes_.clear();
  // One box is made even when GetCount gives 0.
  const int count = std::max(1, GetCount());
  for (int i = 0; i < count; ++i) {
    captions_.push_back(GetDefaultCaption(i));
    auto* box = new TCheckBoxSilent(this);
    boxes_.push_back(box);
    box->ui::TControl::SetParent(this);
    box->SetCaption(captions_.back());
    box->Tag = i;
    // Goes through the virtual CheckBoxClick, so a subclass can correct the boxes before Change
    // reads them.
    box->OnClick = [this, box](ui::TComponent*) { CheckBoxClick(box); };
  }
}

void TCritPnlChx::CheckBoxClick(TCheckBoxSilent* box) {
  // The box has already flipped when Change runs; a refusal puts the saved checks back and
  // OnCheckClick is not raised.
  if (Change() && OnCheckClick) OnCheckClick(this, box);
}

std::string TCritPnlChx::GetCaption(int index) const { return captions_.at(static_cast<size_t>(index)); }

void TCritPnlChx::SetCaption(int index, const std::string& text) {
  // Only the stored text changes here and UpdateLayout copies it to the box. An index out of range
  // throws.
  captions_.at(static_cast<size_t>(index)) = text;
  if (Parent()) UpdateLayout();
}

TCheckSet TCritPnlChx::GetCheckedSet() const {
  TCheckSet set;
  for (size_t i = 0; i < boxes_.size() && i < set.size(); ++i) set[i] = boxes_[i]->Checked();
  return set;
}

void TCritPnlChx::SetCheckedSet(const TCheckSet& set) {
  // Leaves saved_ as it was, so a caller that wants these checks kept must call SaveValue, as
  // CloneInto does.
  for (size_t i = 0; i < boxes_.size() && i < set.size(); ++i) boxes_[i]->SetCheckedSilently(set[i]);
}

std::string TCritPnlChx::GetText() {
  ui::TItems lines;
  lines.Assign(captions_);
  return lines.Text();
}

void TCritPnlChx::SetText(const std::string& text) {
  ui::TItems lines;
  lines.SetText(text);
  // The text carries captions, not checks. Extra lines are ignored and missing ones leave their
  // captions alone: two lines for three boxes change captions 0 and 1.
  for (int i = 0; i < lines.Count() && i < static_cast<int>(captions_.size()); ++i)
    captions_[static_cast<size_t>(i)] = lines[i];
  if (Parent()) UpdateLayout();
}

void TCritPnlChx::UpdateLayout() {
  TCritPnl::UpdateLayout();
  const int h = RowHeight();
  SetHeight(h + 6);
  int x = 2;
  for (size_t i = 0; i < boxes_.size(); ++i) {
    TCheckBoxSilent* box = boxes_[i];
    // The caption must be in place before AutoWidth measures it.
    box->SetCaption(captions_[i]);
    box->SetBounds(x, 0, box->Width(), h + 6);
    box->AutoWidth();
    // A first box at 2 that is 60 wide puts the next at 2 + 60 + 2 = 64; after the last box the
    // same sum is the panel's width.
    x = box->Left() + box->Width() + 2;
  }
  SetWidth(x);
}

void TCritPnlChx::AssignTo(TCritPnlChx& dest) const {
  dest.Id = Id;
  dest.SetCheckedSet(GetCheckedSet());
}

TCritPnlChx* TCritPnlChx::CloneInto(ui::TComponent* owner, ui::TControl* parent) {
  TCritPnlChx* clone = CreateLike(owner);
  // Copied before SetParent, which already lays the clone out; AssignTo carries only the Id and
  // the checks.
  for (int i = 0; i < GetCount() && i < clone->GetCount(); ++i) clone->captions_[static_cast<size_t>(i)] = captions_[static_cast<size_t>(i)];
  clone->SetParent(parent);
  AssignTo(*clone);
  // The checks were set silently, so without this a refused change would bring back those the
  // clone was created with.
  clone->SaveValue();
  clone->UpdateLayout();
  return clone;
}

// ---- TCritPnl2Chx -----------------------------------------------------------------------------------

TCritPnlChx* TCritPnl2Chx::CreateLike(ui::TComponent* owner) const { return ui::Create<TCritPnl2Chx>(owner); }

int TCritPnl2Chx::GetState() const {
  const bool first = GetCheckBox(0)->Checked(), second = GetCheckBox(1)->Checked();
  if (first && second) return 2;
  if (first) return 0;
  if (second) return 1;
  return 3;
}

void TCritPnl2Chx::SetState(int state) {
  // State 3, like any value outside 0 to 2, clears both boxes.
  GetCheckBox(0)->SetCheckedSilently(state == 0 || state == 2);
  GetCheckBox(1)->SetCheckedSilently(state == 1 || state == 2);
}

std::string TCritPnl2Chx::GetText() {
  switch (GetState()) {
    case 0: return GetFirstCaption();
    case 1: return GetSecondCaption();
    case 2: return GetFirstCaption() + " / " + GetSecondCaption();
    default: return {};
  }
}

// By substring: a second caption that holds the first (X and unX) reads as both.
void TCritPnl2Chx::SetText(const std::string& text) {
  if (text.empty()) {
    SetState(3);
    return;
  }
  const bool first = text.find(GetFirstCaption()) != std::string::npos;
  const bool second = text.find(GetSecondCaption()) != std::string::npos;
  SetState(first ? (second ? 2 : 0) : (second ? 1 : 3));
}

void TCritPnl2Chx::SetBoxesEnabled(bool enabled) {
  GetCheckBox(0)->SetEnabled(enabled);
  GetCheckBox(1)->SetEnabled(enabled);
}

// ---- TCritPnlTriValChx ------------------------------------------------------------------------------

TCritPnlChx* TCritPnlTriValChx::CreateLike(ui::TComponent* owner) const {
  return ui::Create<TCritPnlTriValChx>(owner);
}

void TCritPnlTriValChx::CreateCheckBoxes() {
  TCritPnl2Chx::CreateCheckBoxes();
  // Runs before AfterConstruction saves the value, so the first saved state has a checked box too.
  if (!GetCheckBox(0)->Checked() && !GetCheckBox(1)->Checked()) GetCheckBox(0)->SetCheckedSilently(true);
}

void TCritPnlTriValChx::CheckBoxClick(TCheckBoxSilent* box) {
  try {
    TCheckBoxSilent* other = GetCheckBox(box == GetCheckBox(0) ? 1 : 0);
    // Done before the base class runs Change, so the corrected pair is what gets validated and
    // saved. With only the first box checked, clicking it off checks the second: state 1.
    if (!box->Checked() && !other->Checked()) other->SetCheckedSilently(true);
  } catch (...) {
    TCritPnl2Chx::CheckBoxClick(box);
    throw;
  }
  TCritPnl2Chx::CheckBoxClick(box);
}

}  // namespace coreui
