/*
 * Drives a dialog that shows one page at a time. The manager creates pages on demand and links
 * them through PreviousPage and FollowingPage; they live as long as the manager, so going back and
 * forth shows the same objects with their entries. The host displays the current page, listens to
 * its notifications and derives the button states from it and from the manager. SetManager must
 * come first, since it creates the manager and shows the first page.
 */
#include "areas/ledger/transfer/wizard.h"

#include "areas/shell/startup/shell_globals.h"
#include "areas/shell/startup/startup_wiz.h"
#include "core/ui/screens/control_makers.h"
#include "platform/ui/controls/stock_glyphs.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

// Compares the exact runtime type, so a page of a derived class does not match its base class. A
// null page or an empty page class gives false.
bool TWizPageClass::Is(const TFrmWizSub* page) const { return page && Type && typeid(*page) == *Type; }

// ---- pages

TFrmWizSub::TFrmWizSub(ui::TComponent* owner) : ui::TForm(owner) {
  SetBorderStyle(ui::TFormBorderStyle::bsNone);
}

void TFrmWizSub::NotifyWizard() {
  // The host attaches its handler only to the page on display, so calls from other pages have no
  // effect.
  if (OnNotify) OnNotify(*this);
}

// ---- the manager

TFrmWizSub* TWizardMgr::CreatePage(const TWizPageClass& pageClass) {
  // The manager becomes the owner and frees the page when it goes itself. Manager is assigned only
  // after the constructor has run.
  TFrmWizSub* page = pageClass.Make(this);
  // Named by the manager: a run may hold several pages of one class (Next after a changed choice).
  std::string name = "frm" + page->ClassName().substr(1);
  // Pages are never taken off the list, so the number keeps growing: with two pages made so far, a
  // repeated name gets the suffix 3.
  if (FindComponent(name)) name += std::to_string(pages_.size() + 1);
  page->SetName(name);
  page->Manager = this;
  pages_.push_back(page);
  return page;
}

TFrmWizSub* TWizardMgr::NextPage(TFrmWizSub* page) {
  // Must come before the class is asked for, so that the manager can record the choice made on
  // this page and base the next page on it.
  BeforeNext(page);
  const TWizPageClass pageClass = GetPageClassAfter(page);
  if (!pageClass) return nullptr;
  TFrmWizSub* next = nullptr;
  // A page of the right class is used again without InitPage, so it keeps its state. What depends
  // on earlier pages has to be refreshed in PageShown.
  if (page && pageClass.Is(page->FollowingPage)) {
    next = page->FollowingPage;
  } else {
    next = CreatePage(pageClass);
    // PreviousPage is not set yet at this point, so InitPage must use its argument. A page that
    // this one replaces stays owned by the manager but is no longer reached by Next.
    next->InitPage(page);
    if (page) page->FollowingPage = next;
  }
  next->PreviousPage = page;
  AfterNext(page, next);
  return next;
}

// ---- the host

TfrmWizard::TfrmWizard(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmWizard");
  SetCaption("Wizard");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetBounds(0, 0, 480, 360);
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 42);
  btnPrev = coreui::MakeButton(this, pnlButtons, "btnPrev", "&Back", "", 200, 9);
  btnNext = coreui::MakeButton(this, pnlButtons, "btnNext", "&Next", "", 290, 9);
  btnNext->Glyph = ui::StockGlyph(ui::TStockGlyph::Next);
  btnNext->Layout = ui::TButtonLayout::blGlyphRight;
  btnCancel = coreui::MakeButton(this, pnlButtons, "btnCancel", "&Cancel", "", 384, 9);
  // The anchors keep the buttons at the right edge when SetManager widens the window, for example
  // from 480 to 500.
  btnPrev->SetAnchors(ui::akRight | ui::akBottom);
  btnNext->SetAnchors(ui::akRight | ui::akBottom);
  btnCancel->SetAnchors(ui::akRight | ui::akBottom);
  scbxFrame = new ui::TScrollBox(this);
  scbxFrame->SetName("scbxFrame");
  scbxFrame->SetParent(this);
  scbxFrame->SetAlign(ui::TAlign::alClient);
  btnPrev->SetEnabled(false);
  btnNext->SetEnabled(false);
  btnNext->OnClick = [this](ui::TComponent*) { btnNextClick(); };
  btnPrev->OnClick = [this](ui::TComponent*) { btnPrevClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
  OnCreate = [this](ui::TComponent*) { FormCreate(); };
}

void TfrmWizard::SetManager(const TWizMgrClass& managerClass) {
  if (manager_) {
    // The pages are freed with the manager, so the handler and current_ are cleared first;
    // otherwise current_ would point to a destroyed page.
    if (current_) current_->OnNotify = nullptr;
    current_ = nullptr;
    manager_->Free();
    manager_ = nullptr;
  }
  manager_ = managerClass(this);
  SetCaption(manager_->GetCaption());
  int width = 0, height = 0;
  manager_->GetSize(width, height);
  if (width != 0) SetWidth(width);
  if (height != 0) SetHeight(height);
  ShowPage(manager_->FirstPage());
}

void TfrmWizard::ShowPage(ui::TForm* page, ui::TAlign align) {
  if (current_) current_->OnNotify = nullptr;
  // A form that is not a wizard page leaves current_ null, which disables Back and Next.
  current_ = dynamic_cast<TFrmWizSub*>(page);
  if (current_) current_->OnNotify = [this](TFrmWizSub& p) { PageNotified(p); };
  // Runs before PageShown, so a page that changes its CanGoNext answer there must call
  // NotifyWizard to update the buttons.
  UpdateButtons();
  if (!page) return;
  for (int i = 0; i < scbxFrame->ControlCount(); ++i)
    if (auto* form = dynamic_cast<ui::TForm*>(scbxFrame->Controls(i))) form->Hide();
  page->SetBorderStyle(ui::TFormBorderStyle::bsNone);
  page->SetParent(scbxFrame);
  page->BringToFront();
  if (current_) current_->PageShown(direction_);
  page->Show();
  page->SetAlign(current_ ? current_->GetAlign() : align);
  if (page->Align() == ui::TAlign::alNone) page->SetBounds(0, 0, page->Width(), page->Height());
}

void TfrmWizard::UpdateButtons() {
  if (!current_) {
    btnPrev->SetEnabled(false);
    btnNext->SetEnabled(false);
    return;
  }
  // A finished page can only be closed: Back is disabled because the step is done.
  const bool finished = current_->IsFinished();
  btnCancel->SetCaption(finished ? "&Close" : "&Cancel");
  btnPrev->SetEnabled(!finished && current_->PreviousPage != nullptr);
  // Next needs both the consent of the page and a following class, so it is disabled on the last
  // page by itself.
  btnNext->SetEnabled(current_->CanGoNext() && manager_ && static_cast<bool>(manager_->GetPageClassAfter(current_)));
}

void TfrmWizard::PageNotified(TFrmWizSub& page) {
  // A page that wants to close also counts as finished, so FormCloseQuery lets it go without a
  // question.
  if (page.WantsClose()) Close();
  UpdateButtons();
}

void TfrmWizard::btnNextClick() {
  if (!manager_ || !current_) return;
  // Set before ShowPage, which passes it on to PageShown.
  direction_ = 2;
  if (TFrmWizSub* next = manager_->NextPage(current_)) ShowPage(next);
}

void TfrmWizard::btnPrevClick() {
  direction_ = 1;
  if (current_ && current_->PreviousPage) ShowPage(current_->PreviousPage);
}

void TfrmWizard::btnCancelClick() {
  if (IsModal())
    SetModalResult(ui::mrCancel);
  else
    Close();
}

void TfrmWizard::FormCloseQuery(bool& canClose) {
  if (current_ && current_->IsFinished()) {
    canClose = true;
    return;
  }
  // Any answer but Yes keeps the wizard open.
  canClose = ui::MessageDlg("Are you sure you want to exit the " + Caption() + "?", ui::TMsgDlgType::mtConfirmation,
                            ui::mbYes | ui::mbCancel) == ui::mrYes;
}

void ShowWizard(const TWizMgrClass& managerClass) {
  // The host owns the manager and so its pages; all of them are released on either way out.
  ui::TOwned<TfrmWizard> host(ui::Create<TfrmWizard>(&ui::Application()));
  host->SetManager(managerClass);
  if (!shell::IsBetaBuild && shell::GetStartupMode() == 1) {
    host->Show();
    shell::ShowScreenNotAvailable();
    return;
  }
  host->ShowModal();
}

}  // namespace ledger
