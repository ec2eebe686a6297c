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
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/qt/peer.h"
#include "platform/qt/renderer.h"
#include "platform/ui/model/dialogs.h"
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
  // Runs `open` and walks what it shows: modal forms in their own loop as they come up, the others once it
  // returns. What it raises goes to Errors under `what`.
  void Open(const std::string& what, const std::function<void()>& open);
  // Every command of the main menu and every screen the job-module launcher has installed, opened and walked.
  void OpenEveryScreen();
  // What the walk touched: forms by class name, and controls worked.
  std::set<std::string> Forms;
  int Controls = 0;
  // Grids whose row the walk double-clicked.
  int DoubleClicks() const { return RowsDoubleClicked; }
  // Errors the screens raised on the way (the program would show them in a message box).
  std::vector<std::string> Errors;
  // Date edits that did not take a date typed over their date, as "form.control: typed, got".
  std::vector<std::string> DateFaults;
  int DatesTyped = 0;
  // Modal dialogs with a Cancel button that Escape did not close, or with an OK button that is not the one Enter
  // presses, as "form: what".
  std::vector<std::string> DialogKeyFaults;
  int DialogsChecked = 0;
  // Modal forms deeper than this are cancelled without being worked.
  int MaxDepth = 2;
  // The screen's own New and Edit buttons are pressed (the dialogs they open are worked).
  bool PressNewAndEdit = true;
  // Called with the form on each page the walk opened and after each New or Edit it pressed, while it shows so.
  std::function<void(ui::TForm&)> OnShown;
  // Run by OpenEveryScreen after each screen it opened and put away.
  std::function<void()> AfterEachScreen;

 private:
  class TAlive;
  // The dialogs the walk answers: as the test's own, except the confirmation of a close the walk insists on.
  class TInsisting : public ui::IDialogs {
   public:
    explicit TInsisting(TScreenWalk& walk) : walk_(walk), previous_(ui::InstallDialogs(this)) {}
    ~TInsisting() override { ui::InstallDialogs(previous_); }
    ui::TModalResult MessageDlg(const ui::TMessageRequest& request) override;
    void ShowMessage(const std::string& text) override { Previous().ShowMessage(text); }
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value, bool password) override {
      return Previous().InputQuery(caption, prompt, value, password);
    }
    bool FileDialog(ui::TFileDialogRequest& request) override { return Previous().FileDialog(request); }
    bool SelectFolder(const std::string& caption, std::string& folder) override {
      return Previous().SelectFolder(caption, folder);
    }
    bool SelectColor(ui::TColor& color) override { return Previous().SelectColor(color); }
    bool PrinterSetup(ui::TPrinterSettings& settings) override { return Previous().PrinterSetup(settings); }

   private:
    ui::IDialogs& Previous() {
      if (!previous_) throw std::logic_error("The screen walk answers dialogs over the test's own: none is installed");
      return *previous_;
    }
    TScreenWalk& walk_;
    ui::IDialogs* previous_;
  };
  void WorkForm(ui::TForm& form, const std::shared_ptr<bool>& alive);
  void WorkControls(ui::TForm& form, const std::shared_ptr<bool>& alive, std::set<const qtui::TPeer*>& done);
  void DropDownCombo(qtui::TPeer& peer);
  void PressLookupButtons(qtui::TPeer& peer);
  // A double click on the first row of a grid that shows rows, as a person chooses a row; false when it has none.
  bool DoubleClickRow(qtui::TPeer& peer);
  int RowsDoubleClicked = 0;
  void TabThroughEdits(ui::TForm& form, const std::shared_ptr<bool>& alive);
  // Each date edit clicked, its date typed over with another in the short form, and left with Tab.
  void TypeOverDates(ui::TForm& form, const std::shared_ptr<bool>& alive);
  void PressNamedButtons(ui::TForm& form, const std::shared_ptr<bool>& alive);
  void PressCancel(ui::TForm& form, const std::shared_ptr<bool>& alive);
  // Forms a step left on screen (drop-downs, non-modal windows): a row is taken, then they are put away.
  void PutAwayNewForms(const std::vector<ui::TForm*>& before);
  void RunModal(ui::TForm& form);
  qtui::TRenderer& renderer_;
  std::function<void(ui::TForm&)> previousRunner_;
  std::function<void(ui::TComponent*, const std::exception&)> previousException_;
  int depth_ = 0;
  // The drop-downs whose row the walk chose by a double click, by class name.
  std::set<std::string> doubleClicked_;
  // Modal forms the walk has run, for as long as they live: one that comes back refused its close.
  std::vector<std::pair<ui::TForm*, std::shared_ptr<bool>>> modalsRun_;
  // The form whose close the walk insists on: its one confirmation is answered yes.
  ui::TForm* insistOn_ = nullptr;
  std::shared_ptr<bool> insistAlive_;
  std::unique_ptr<TInsisting> dialogs_;
};

// A liveness flag of a model component: false once the component is being destroyed.
std::shared_ptr<bool> AliveFlag(ui::TComponent& component);

}  // namespace screen_tests
