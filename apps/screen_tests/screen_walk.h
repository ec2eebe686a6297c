#pragma once
// Works a shown form as a person would, through real Qt events only (mouse clicks and keys sent to the
// widgets, never model calls): every page of every page control is opened, every combo box dropped down and a
// row picked, every lookup button of a button edit pressed and a row of its drop-down taken, the edits tabbed
// through, the screen's New and Edit buttons pressed, then Escape and the window's close. Modal forms that come
// up on the way run in the program's own modal loop and are worked the same way before they are cancelled.
#include <QPointer>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/qt/peer.h"
#include "platform/qt/renderer.h"
#include "platform/ui/model/form.h"

namespace screen_tests {

class TScreenWalk {
 public:
  explicit TScreenWalk(qtui::TRenderer& renderer);
  ~TScreenWalk();
  TScreenWalk(const TScreenWalk&) = delete;
  TScreenWalk& operator=(const TScreenWalk&) = delete;

  // Works `form` and closes it (the form may be gone afterwards).
  void Walk(ui::TForm& form);
  // What the walk touched: forms by class name, and controls worked.
  std::set<std::string> Forms;
  int Controls = 0;
  // Errors the screens raised on the way (the program would show them in a message box).
  std::vector<std::string> Errors;
  // Modal forms deeper than this are cancelled without being worked.
  int MaxDepth = 2;
  // The screen's own New and Edit buttons are pressed (the dialogs they open are worked).
  bool PressNewAndEdit = true;

 private:
  class TAlive;
  void WorkForm(ui::TForm& form, const std::shared_ptr<bool>& alive);
  void WorkControls(ui::TForm& form, const std::shared_ptr<bool>& alive, std::set<const qtui::TPeer*>& done);
  void DropDownCombo(qtui::TPeer& peer);
  void PressLookupButtons(qtui::TPeer& peer);
  void TabThroughEdits(ui::TForm& form, const std::shared_ptr<bool>& alive);
  void PressNamedButtons(ui::TForm& form, const std::shared_ptr<bool>& alive);
  // Forms a step left on screen (drop-downs, non-modal windows): a row is taken, then they are put away.
  void PutAwayNewForms(const std::vector<ui::TForm*>& before);
  void RunModal(ui::TForm& form);
  qtui::TRenderer& renderer_;
  std::function<void(ui::TForm&)> previousRunner_;
  std::function<void(ui::TComponent*, const std::exception&)> previousException_;
  int depth_ = 0;
};

// A liveness flag of a model component: false once the component is being destroyed.
std::shared_ptr<bool> AliveFlag(ui::TComponent& component);

}  // namespace screen_tests
