#pragma once
// The panels a criteria frame is built from, one per criterion: how a panel's value is validated, kept,
// restored after a refused change and announced; and the panels that are a row of check boxes.
#include <bitset>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/drawing/canvas.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

// Twice the check glyph's width and its height; set by the first silent check box made.
extern int CheckGlyphWidth2;
extern int CheckGlyphHeight;

class TCheckBoxSilent : public ui::TCheckBox {
 public:
  explicit TCheckBoxSilent(ui::TComponent* owner = nullptr);
  void SetCheckedSilently(bool checked);
  void AutoWidth();
};

class TEditFlat : public ui::TEdit {
 public:
  using ui::TEdit::TEdit;
};

class TCritPnl;
using TCritValidateEvent = std::function<void(TCritPnl* sender, bool& ok)>;

class TCritPnl : public ui::TPanel {
 public:
  explicit TCritPnl(ui::TComponent* owner = nullptr);

  bool DrawFrame = true;
  short CriterionId = -1;
  TCritValidateEvent OnValidate;
  ui::TNotifyEvent OnFrameNotify;
  ui::TNotifyEvent OnChanged;
  int Id = -1;

  virtual void UpdateLayout() {}
  virtual bool Validate() { return true; }
  virtual void SaveValue() {}
  virtual void RestoreValue() {}
  virtual std::string GetText() = 0;
  virtual void SetText(const std::string& text) = 0;

  void SetCriterionId(short id) { CriterionId = id; }
  int TextHeight() const;
  int TextWidth(const std::string& text) const;
  int RowHeight() const;
  // Validates and keeps or restores the value, then tells the frame and the screen; false when refused or
  // when called while a change of this panel is being handled.
  bool Change();
  void SetParent(ui::TControl* parent);
  // With DrawFrame, a grey outline of the client rectangle, right and bottom edges one pixel inside; the
  // pen colour is left as it was.
  void Paint(ui::TCanvas& canvas) const;

 private:
  short changeDepth_ = 0;
};

class TCritPnlChx;
using TCheckClickEvent = std::function<void(TCritPnlChx* sender, TCheckBoxSilent* box)>;
using TCheckSet = std::bitset<256>;

class TCritPnlChx : public TCritPnl {
 public:
  explicit TCritPnlChx(ui::TComponent* owner = nullptr);
  // Runs the virtual set-up (the boxes) once the object is complete.
  void AfterConstruction() override;

  TCheckClickEvent OnCheckClick;

  virtual int GetCount() const = 0;
  virtual std::string GetCaption(int index) const;
  virtual void SetCaption(int index, const std::string& text);
  virtual std::string GetDefaultCaption(int index) const { return std::to_string(index); }
  virtual void CreateCheckBoxes();
  virtual void CheckBoxClick(TCheckBoxSilent* box);
  virtual TCritPnlChx* CloneInto(ui::TComponent* owner, ui::TControl* parent);
  virtual TCritPnlChx* CreateLike(ui::TComponent* owner) const = 0;

  TCheckBoxSilent* GetCheckBox(int index) const { return boxes_.at(static_cast<size_t>(index)); }
  TCheckSet GetCheckedSet() const;
  void SetCheckedSet(const TCheckSet& set);
  const TCheckSet& SavedChecks() const { return saved_; }
  void AssignTo(TCritPnlChx& dest) const;

  void SaveValue() override { saved_ = GetCheckedSet(); }
  void RestoreValue() override { SetCheckedSet(saved_); }
  std::string GetText() override;
  void SetText(const std::string& text) override;
  void UpdateLayout() override;

 protected:
  std::vector<std::string> captions_;
  std::vector<TCheckBoxSilent*> boxes_;

 private:
  TCheckSet saved_;
};

class TCritPnl2Chx : public TCritPnlChx {
 public:
  using TCritPnlChx::TCritPnlChx;
  int GetCount() const override { return 2; }
  TCritPnlChx* CreateLike(ui::TComponent* owner) const override;
  std::string GetFirstCaption() const { return GetCaption(0); }
  void SetFirstCaption(const std::string& text) { SetCaption(0, text); }
  std::string GetSecondCaption() const { return GetCaption(1); }
  void SetSecondCaption(const std::string& text) { SetCaption(1, text); }
  // 0 first only, 1 second only, 2 both, 3 none.
  int GetState() const;
  void SetState(int state);
  std::string GetText() override;
  void SetText(const std::string& text) override;
  void SetBoxesEnabled(bool enabled);
};

// Two boxes of which one at least is always checked.
class TCritPnlTriValChx : public TCritPnl2Chx {
 public:
  using TCritPnl2Chx::TCritPnl2Chx;
  TCritPnlChx* CreateLike(ui::TComponent* owner) const override;
  void CreateCheckBoxes() override;
  void CheckBoxClick(TCheckBoxSilent* box) override;
  int GetTriValue() const {
    int s = GetState();
    return s == 3 ? 2 : s;
  }
  void SetTriValue(int value) { SetState(value); }
};

}  // namespace coreui
