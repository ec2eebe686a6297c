#pragma once
// A menu drawn on a drop-down form under a button, built from captions with events or from actions; it
// handles the mouse and keyboard itself and releases itself when it closes.
#include <string>
#include <vector>

#include "core/ui/lookups/drop_down.h"
#include "platform/ui/model/actions.h"
#include "platform/ui/controls/extra_controls.h"

namespace coreui {

struct TMnuItem {
  std::string Caption;  // "-" is a separator
  int Top = 0, Height = 0;
  std::string ShortCut;
  ui::TNotifyEvent OnClick;
  bool Enabled = true;
  int ImageIndex = -1;
  ui::TImageList* Images = nullptr;
  bool IsSeparator() const { return Caption == "-"; }
};
using TMnuItems = std::vector<TMnuItem>;

// How one item's row is drawn.
struct TMnuRowPaint {
  ui::TRect Rect;  // the row, or for a separator its line
  bool Separator = false;
  ui::TColor Fill = 0, TextColor = 0;
  std::string Caption, ShortCut;
  int ImageIndex = -1;
  bool ImageEnabled = true;
};

class TFrmDropMenu : public TfrmDropDown {
 public:
  explicit TFrmDropMenu(ui::TComponent* owner = nullptr) : TfrmDropDown(owner) {}

  // `enabled` may be shorter than the captions (or empty): the rest are enabled.
  static TFrmDropMenu* ShowDropMenu(ui::TControl* anchor, const std::vector<std::string>& captions,
                                    const std::vector<bool>& enabled, const std::vector<ui::TNotifyEvent>& events);
  static TFrmDropMenu* ShowDropMenuCaptions(ui::TControl* anchor, const std::vector<std::string>& captions,
                                            const std::vector<ui::TNotifyEvent>& events);
  // A missing action gives a separator.
  static TFrmDropMenu* ShowActionMenu(ui::TControl* anchor, const std::vector<ui::TAction*>& actions);

  void InitForm() override;
  void SetItemsFromCaptions(const std::vector<std::string>& captions, const std::vector<bool>& enabled,
                            const std::vector<ui::TNotifyEvent>& events);
  void SetItemsFromActions(const std::vector<ui::TAction*>& actions);
  void LayoutItems();
  void ShowUnder(ui::TControl* anchor);

  void FormMouseMove(int x, int y);
  void FormClick();
  void FormKeyDown(int& key);
  void ChooseHighlighted();

  const TMnuItems& Items() const { return items_; }
  int Highlighted() const { return highlighted_; }
  int ItemAt(int x, int y) const;  // -1 over a separator or outside the rows
  std::vector<TMnuRowPaint> PaintRows() const;
  // Draws the rows on the form's canvas (its OnPaint).
  void FormPaint();
  int CaptionLeft() const { return captionLeft_; }
  int ShortCutLeft() const { return shortCutLeft_; }

  void Notification(ui::TComponent* component, ui::TOperation operation) override;

  static constexpr int LeftMargin = 5;

 protected:
  void DoClose(ui::TCloseAction& action) override;

 private:
  void SetHighlighted(int index);
  void MoveHighlight(bool down);
  int RowRight() const { return shortCutLeft_ + shortCutWidth_; }
  TMnuItems items_;
  int highlighted_ = -1;
  int captionLeft_ = 0, captionWidth_ = 0, shortCutLeft_ = 0, shortCutWidth_ = 0;
  bool closingByChoice_ = false, anyShortCut_ = false;
  ui::TControl* anchorControl_ = nullptr;
  bool anchorShowHint_ = false;
};

}  // namespace coreui
