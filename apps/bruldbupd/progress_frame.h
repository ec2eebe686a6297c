#pragma once
// The stacked, named progress bars of the update window: one row per key, captions right-aligned in one
// column as wide as the widest caption, every gauge starting at the same left edge.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace dbupd {

class TframeProgress;

class TProgressBarSet {
 public:
  TProgressBarSet(TframeProgress* frame, const std::string& caption);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  void Layout();  // label and gauge within the row after a width change

  ui::TPanel* Panel = nullptr;
  ui::TLabel* Label = nullptr;
  ui::TProgressBar* Gauge = nullptr;
  TframeProgress* Frame = nullptr;
  ui::TColor Colour = ui::clBtnFace;

 private:
  std::string caption_;
};

class TframeProgress : public ui::TPanel {
 public:
  explicit TframeProgress(ui::TComponent* owner = nullptr);

  void AddBar(const std::string& key, const std::string& caption);
  void StepBy(const std::string& key, int n);
  void SetMax(const std::string& key, int n);
  void SetPosition(const std::string& key, int n);
  int GetMax(const std::string& key) const;
  int GetPosition(const std::string& key) const;
  int BarCount() const { return static_cast<int>(bars_.size()); }
  std::string BarKey(int index) const;
  TProgressBarSet* Bar(const std::string& key) const;  // null for a key without a bar
  int LabelWidth() const { return labelWidth_; }
  void SetLabelWidth(int width);
  void SetBarColour(const std::string& key, ui::TColor colour);
  void SetShowText(const std::string& key, bool show);
  void FrameResize();

 private:
  void Restack();

  std::vector<std::pair<std::string, std::unique_ptr<TProgressBarSet>>> bars_;
  int labelWidth_ = 1;
};

}  // namespace dbupd
