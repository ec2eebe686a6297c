#pragma once
// Step-by-step dialogs: a host window with Back, Next and Cancel (TfrmWizard), the page every step derives
// from (TFrmWizSub) and a manager that gives the caption, the size and which page follows which
// (TWizardMgr). ShowWizard runs one from the class of its manager.
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace ledger {

class TWizardMgr;
class TFrmWizSub;

// A page class as a value: its identity and how to make one.
struct TWizPageClass {
  const std::type_info* Type = nullptr;
  std::function<TFrmWizSub*(ui::TComponent* owner)> Make;
  explicit operator bool() const { return Type != nullptr; }
  bool Is(const TFrmWizSub* page) const;
};
template <class T>
TWizPageClass WizPageClassOf() {
  return {&typeid(T), [](ui::TComponent* owner) -> TFrmWizSub* { return ui::Create<T>(owner); }};
}

using TWizMgrClass = std::function<TWizardMgr*(ui::TComponent* owner)>;
template <class M>
TWizMgrClass WizMgrClassOf() {
  return [](ui::TComponent* owner) -> TWizardMgr* { return new M(owner); };
}

class TFrmWizSub : public ui::TForm {
 public:
  explicit TFrmWizSub(ui::TComponent* owner = nullptr);

  virtual bool IsFinished() { return WantsClose() || IsDone(); }
  virtual bool CanGoNext() { return true; }
  virtual ui::TAlign GetAlign() { return ui::TAlign::alNone; }
  virtual bool IsDone() { return false; }
  virtual bool WantsClose() { return false; }
  virtual void InitPage(TFrmWizSub* previous) {}
  // 0 when shown first, 2 after Next, 1 after Back.
  virtual void PageShown(int direction) {}

  // Tells the host that something the buttons depend on changed.
  void NotifyWizard();

  TWizardMgr* Manager = nullptr;
  TFrmWizSub* PreviousPage = nullptr;
  TFrmWizSub* FollowingPage = nullptr;  // the page Next went to from here, kept for the next time
  std::function<void(TFrmWizSub& page)> OnNotify;
};

class TWizardMgr : public ui::TComponent {
 public:
  explicit TWizardMgr(ui::TComponent* owner = nullptr) : ui::TComponent(owner) {}

  virtual std::string GetCaption() { return "Base Wizard"; }
  // 0 keeps the host's designed width or height.
  virtual void GetSize(int& width, int& height) { width = height = 0; }
  virtual void BeforeNext(TFrmWizSub* page) {}
  virtual void AfterNext(TFrmWizSub* page, TFrmWizSub* next) {}
  // The class after the page (without a page: the first one); empty after the last.
  virtual TWizPageClass GetPageClassAfter(TFrmWizSub* page) { return WizPageClassOf<TFrmWizSub>(); }

  TFrmWizSub* FirstPage() { return NextPage(nullptr); }
  TFrmWizSub* NextPage(TFrmWizSub* page);
  TFrmWizSub* CreatePage(const TWizPageClass& pageClass);
  const std::vector<TFrmWizSub*>& Pages() const { return pages_; }

 private:
  std::vector<TFrmWizSub*> pages_;  // owned as components
};

class TfrmWizard : public ui::TForm {
 public:
  explicit TfrmWizard(ui::TComponent* owner = nullptr);

  void SetManager(const TWizMgrClass& managerClass);
  TWizardMgr* Manager() const { return manager_; }
  TFrmWizSub* CurrentPage() const { return current_; }
  int Direction() const { return direction_; }

  // Places the page in the frame and shows it; a form that is no wizard page takes the alignment given.
  void ShowPage(ui::TForm* page, ui::TAlign align = ui::TAlign::alNone);
  void UpdateButtons();

  void btnNextClick();
  void btnPrevClick();
  void btnCancelClick();
  void FormCloseQuery(bool& canClose);
  void FormCreate() { direction_ = 0; }

  ui::TPanel* pnlButtons;
  ui::TButton *btnPrev, *btnNext, *btnCancel;
  ui::TScrollBox* scbxFrame;

 private:
  void PageNotified(TFrmWizSub& page);
  TWizardMgr* manager_ = nullptr;
  TFrmWizSub* current_ = nullptr;
  int direction_ = 0;
};

// Runs the wizard of the manager class modally. In a release build, while the company is in its start-up
// day, the start-up wizard's "Screen Not Available" notice is shown instead.
void ShowWizard(const TWizMgrClass& managerClass);
template <class M>
void ShowWizard() {
  ShowWizard(WizMgrClassOf<M>());
}

}  // namespace ledger
