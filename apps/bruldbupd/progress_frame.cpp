/*
 * Shows keyed progress bars as rows of a panel, each with a caption and a gauge. The frame owns
 * the rows in insertion order and holds the one label width they share. A wider caption raises
 * that width through the frame, which then lays out every row again. Calls for an unknown key do
 * nothing or return 0.
 */
#include "apps/bruldbupd/progress_frame.h"

#include <algorithm>

#include "platform/ui/model/text_metrics.h"

namespace dbupd {

// ---- one row

TProgressBarSet::TProgressBarSet(TframeProgress* frame, const std::string& caption) : Frame(frame) {
  Panel = new ui::TPanel(frame);
  Panel->SetParent(frame);
  Panel->BevelOuter = ui::TBevelCut::bvNone;
  Panel->SetHeight(24);
  Panel->SetAlign(ui::TAlign::alTop);
  Panel->SetColor(Colour);
  Label = new ui::TLabel(Panel);
  Label->SetParent(Panel);
  Label->AutoSize = false;
  Label->Alignment = ui::TAlignment::taRightJustify;
  Gauge = new ui::TProgressBar(Panel);
  Gauge->SetParent(Panel);
  Gauge->SetMin(0);
  Gauge->SetMax(100);
  Gauge->SetPosition(0);
  Gauge->SetColor(ui::clBlack);
  Gauge->SetFontColor(ui::clBlue);  // the bar
  SetCaption(caption);
  // Needed even after SetCaption: the row is not yet in the frame's list while it is being
  // constructed, so the frame's own layout pass misses it.
  Layout();
}

void TProgressBarSet::SetCaption(const std::string& caption) {
  caption_ = caption;
  Label->SetCaption(caption);
  int width = caption.empty() ? 1 : ui::TextWidthPx(Label->Font(), caption);
  // The column only grows here; a shorter caption later does not narrow it.
  if (width > Frame->LabelWidth()) Frame->SetLabelWidth(width);  // lays out every row
}

void TProgressBarSet::Layout() {
  int width = Frame->LabelWidth();
  Label->SetBounds(2, 5, width, 20);
  int left = width + 5;
  // With a label width of 80 the gauge starts at 85, and in a 400-pixel row it gets 400 - 85 - 20
  // = 295. A row too narrow for it gives 0, not a negative width.
  Gauge->SetBounds(left, 2, std::max(0, Panel->Width() - left - 20), 20);
}

// ---- the frame

TframeProgress::TframeProgress(ui::TComponent* owner) : ui::TPanel(owner) {
  BevelOuter = ui::TBevelCut::bvNone;
  SetAlign(ui::TAlign::alClient);
  OnResize = [this](ui::TComponent*) { FrameResize(); };
}

TProgressBarSet* TframeProgress::Bar(const std::string& key) const {
  for (auto& [k, bar] : bars_)
    if (k == key) return bar.get();
  return nullptr;
}

std::string TframeProgress::BarKey(int index) const {
  if (index < 0 || index >= BarCount()) return {};
  return bars_[index].first;
}

void TframeProgress::AddBar(const std::string& key, const std::string& caption) {
  // A repeated key keeps its existing bar, with its caption and position.
  if (Bar(key)) return;
  bars_.emplace_back(key, std::make_unique<TProgressBarSet>(this, caption));
  Restack();
}

void TframeProgress::StepBy(const std::string& key, int n) {
  if (auto* bar = Bar(key)) bar->Gauge->SetPosition(std::min(bar->Gauge->Position() + n, bar->Gauge->Max()));
}

void TframeProgress::SetMax(const std::string& key, int n) {
  auto* bar = Bar(key);
  if (!bar) return;
  // The position is pulled down before the maximum, so it never lies above the new limit.
  if (bar->Gauge->Position() > n) bar->Gauge->SetPosition(n);
  bar->Gauge->SetMax(n);
}

void TframeProgress::SetPosition(const std::string& key, int n) {
  if (auto* bar = Bar(key)) bar->Gauge->SetPosition(std::min(n, bar->Gauge->Max()));
}

int TframeProgress::GetMax(const std::string& key) const {
  auto* bar = Bar(key);
  return bar ? bar->Gauge->Max() : 0;
}

int TframeProgress::GetPosition(const std::string& key) const {
  auto* bar = Bar(key);
  return bar ? bar->Gauge->Position() : 0;
}

void TframeProgress::SetLabelWidth(int width) {
  labelWidth_ = width;
  FrameResize();
}

void TframeProgress::SetBarColour(const std::string& key, ui::TColor colour) {
  if (auto* bar = Bar(key)) {
    bar->Colour = colour;
    bar->Panel->SetColor(colour);
  }
}

void TframeProgress::SetShowText(const std::string& key, bool show) {
  if (auto* bar = Bar(key)) bar->Gauge->SetShowText(show);
}

void TframeProgress::FrameResize() {
  for (auto& [key, bar] : bars_) bar->Layout();
}

// Top-aligned rows stack by their tops: each just below the one before keeps insertion order.
void TframeProgress::Restack() {
  int top = 0;
  for (size_t i = 0; i < bars_.size(); ++i) {
    ui::TPanel* panel = bars_[i].second->Panel;
    top = i == 0 ? 0 : bars_[i - 1].second->Panel->Top() + 1;
    panel->SetTop(top);
  }
  // Only the order of the tops matters up to here; Realign turns it into real positions by row
  // height, and FrameResize then fits each row's label and gauge.
  Realign();
  FrameResize();
}

}  // namespace dbupd
