#pragma once
#include <functional>
#include <vector>

#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"

namespace coreui {

class TfrmDropDown;
using TDropDownAcceptEvent = std::function<void(TfrmDropDown* sender)>;

// A borderless form that opens next to an anchor rectangle inside the work area, closes when it loses
// activation (unless one of its sub-forms took it) and reports acceptance through a callback.
class TfrmDropDown : public ui::TForm {
 public:
  explicit TfrmDropDown(ui::TComponent* owner = nullptr);

  static constexpr int hmWorkAreaRight = 0, hmAnchorLeft = 1, hmWorkAreaLeft = 2;

  virtual void InitForm() {}
  virtual int GetMinHeight() const;
  virtual int GetMaxHeight() const;
  virtual int GetMinWidth() const;
  virtual int GetMaxWidth() const;
  virtual void PlaceAndShow();
  virtual void CloseIfInactive();
  virtual void ClearAcceptCallback() { acceptCallback_ = nullptr; }
  virtual void CancelDropDown();
  virtual void AcceptDropDown();
  virtual void BeforePlace() {}

  static ui::TRect GetControlScreenRect(const ui::TControl& control);
  void DropDownAt(const ui::TRect& anchor, TDropDownAcceptEvent acceptCallback);
  void DropDownAtRect(const ui::TRect& anchor) { DropDownAt(anchor, nullptr); }
  void DropDownUnder(const ui::TControl& control, TDropDownAcceptEvent acceptCallback);
  void DropDownOver(const ui::TControl& control, TDropDownAcceptEvent acceptCallback);
  void SetAcceptCallback(TDropDownAcceptEvent callback) { acceptCallback_ = std::move(callback); }
  void HandleKey(int key);
  void RegisterSubForm(ui::TForm* form);
  void SubFormClosed(ui::TForm* sender);
  bool AnySubFormActive(const ui::TForm* except = nullptr) const;
  int WorkAreaWidth() const { return workArea_.Width(); }
  int WorkAreaHeight() const { return workArea_.Height(); }

  bool Above() const { return above_; }
  int HorizontalMode() const { return horzMode_; }
  bool Closing() const { return closing_; }
  const ui::TRect& WorkArea() const { return workArea_; }
  void Notification(ui::TComponent* component, ui::TOperation operation) override;

  int DefMinHeight = 150, DefMaxHeight = 500, DefMinWidth = 150, DefMaxWidth = 500;

 protected:
  void DoCreate() override;
  void DoShow() override;
  void DoClose(ui::TCloseAction& action) override;
  void ComputePlacement();

  ui::TPoint placePoint_;
  bool above_ = false;
  int horzMode_ = hmAnchorLeft;
  ui::TRect workArea_, anchor_;
  bool overAnchor_ = false, closing_ = false;

 private:
  void FormKeyDown(int& key);
  std::vector<ui::TForm*> subForms_;
  TDropDownAcceptEvent acceptCallback_;
};

enum class TSizeEdge { seNone, seLeft, seTop, seRight, seBottom, seBottomRight, seTopRight };

// A drop-down with a thin border whose free edges (those away from the anchor) the user drags to resize it.
class TfrmDropDownSize : public TfrmDropDown {
 public:
  explicit TfrmDropDownSize(ui::TComponent* owner = nullptr);

  ui::TPanel *pnlBott, *pnlRight, *pnlTopRight, *pnlTop, *pnlLeft;
  ui::TImage* imgCorner;

  void pnlLeftMouseDown();
  void pnlTopMouseDown();
  void pnlRightMouseDown();
  void pnlBottMouseDown();
  void imgCornerMouseDown();
  void pnlTopRightMouseDown();

  // The edge of the last resize drag started (seNone when none); the renderer runs the window's own resize
  // from OnStartSizeDrag.
  TSizeEdge SizeDragEdge() const { return sizeDragEdge_; }
  std::function<void(TfrmDropDownSize& form, TSizeEdge edge)> OnStartSizeDrag;

 protected:
  void DoShow() override;
  void StartSizeDrag(TSizeEdge edge);

 private:
  TSizeEdge sizeDragEdge_ = TSizeEdge::seNone;
};

}  // namespace coreui
