/*
 * Runs forms, their controls, menus, actions, timers and the application's work queue without a
 * desktop. User... calls act as a person would, a modal script answers dialogs from inside
 * ShowModal, and a test clock moves timers on. Handlers append to a log whose order is the thing
 * tested, for order is where these parts depend on one another: closing, focus, key routing and
 * destruction. Application-wide handlers outlast a single test, so a test that sets one clears it
 * again, because the handler refers to the test's locals.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/model/actions.h"
#include "platform/ui/model/application.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/drawing/paint_box.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/timer.h"
#include "testing/ui/ui_script.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

// Writes a line for each lifecycle event. The handlers are set in the constructor, and Create
// raises OnCreate only after that, so "create" is logged too. The log is held by reference and
// must outlive the form, whose last line comes while it is being destroyed.
class TfrmLogged : public TForm {
 public:
  explicit TfrmLogged(TComponent* owner, Log& log) : TForm(owner), log_(log) {
    OnCreate = [this](TComponent*) { log_.push_back("create"); };
    OnShow = [this](TComponent*) { log_.push_back("show"); };
    OnActivate = [this](TComponent*) { log_.push_back("activate"); };
    OnDeactivate = [this](TComponent*) { log_.push_back("deactivate"); };
    OnHide = [this](TComponent*) { log_.push_back("hide"); };
    OnDestroy = [this](TComponent*) { log_.push_back("destroy"); };
  }
  Log& log_;
};

// An edit followed by an OK button that Enter presses and a cancel button that Escape presses. The
// order of creation is the tab order, which the focus tests rely on.
class TfrmDialog : public TForm {
 public:
  explicit TfrmDialog(TComponent* owner) : TForm(owner) {
    edtName = new TEdit(this);
    edtName->SetName("edtName");
    edtName->SetParent(this);
    btnOK = new TButton(this);
    btnOK->SetName("btnOK");
    btnOK->SetParent(this);
    btnOK->SetModalResult(mrOk);
    btnOK->SetDefault(true);
    btnCancel = new TButton(this);
    btnCancel->SetParent(this);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
  }
  TEdit* edtName;
  TButton* btnOK;
  TButton* btnCancel;
};

TEST(Component, OwnerFreesOwnedAndFindsByNameWithoutCase) {
  auto* owner = new TComponent;
  auto* a = new TComponent(owner);
  a->SetName("btnSave");
  bool freed = false;
  // Once set, the flag stays set, whatever other changes are reported after the destruction
  // notice.
  a->Subscribe([&](TComponent&, const TChange& c) { freed = freed || c.prop == TProp::Destroying; });
  EXPECT_EQ(owner->FindComponent("BTNSAVE"), a);
  auto* b = new TComponent(owner);
  // Names are unique within an owner without regard to case, so "btnsave" clashes with "btnSave"
  // and the setter throws.
  EXPECT_THROW(b->SetName("btnsave"), EInvalidOperation);
  b->Free();
  EXPECT_EQ(owner->ComponentCount(), 1);
  owner->Free();
  EXPECT_TRUE(freed);
}

TEST(Form, LifecycleEventsInToolkitOrder) {
  Log log;
  auto* f = Create<TfrmLogged>(nullptr, log);
  f->Show();
  f->Hide();
  f->Free();
  // Hiding is reported before the loss of activation, the reverse of a simple unwinding of show
  // and activate.
  EXPECT_EQ(log, (Log{"create", "show", "activate", "hide", "deactivate", "destroy"}));
}

TEST(Form, ClassNameHasNoNamespace) {
  Log log;
  TOwned<TfrmLogged> f(Create<TfrmLogged>(nullptr, log));
  EXPECT_EQ(f->ClassName(), "TfrmLogged");
  EXPECT_EQ(Application().FindForm("tfrmlogged"), f.get());
}

TEST(Form, CloseQueryRefusingKeepsTheFormOpen) {
  Log log;
  TOwned<TfrmLogged> f(Create<TfrmLogged>(nullptr, log));
  bool allow = false;
  int closes = 0;
  // The handler reads the flag at each attempt, so the same form refuses the first close and
  // accepts the second. A refusal also keeps OnClose from running.
  f->OnCloseQuery = [&](TComponent*, bool& canClose) { canClose = allow; };
  f->OnClose = [&](TComponent*, TCloseAction&) { ++closes; };
  f->Show();
  f->UserClose();
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(closes, 0);
  allow = true;
  f->UserClose();
  EXPECT_FALSE(f->Visible());
  EXPECT_EQ(closes, 1);
}

TEST(Form, CloseWithFreeActionFreesOnTheNextMessages) {
  Log log;
  // Held by a plain pointer, as the form frees itself after closing; a TOwned would free it a
  // second time.
  auto* f = Create<TfrmLogged>(&Application(), log);
  f->OnClose = [](TComponent*, TCloseAction& action) { action = TCloseAction::caFree; };
  f->Show();
  int before = Application().FormCount();
  f->Close();
  EXPECT_EQ(Application().FormCount(), before) << "freed later, not inside its own handler";
  Application().ProcessMessages();
  EXPECT_EQ(Application().FormCount(), before - 1);
  EXPECT_EQ(log.back(), "destroy");
}

// A drop-down the form owns goes with it; its deactivation asks the form, already on its way out, to be released.
TEST(Form, AReleaseAskedDuringTheFormsOwnDestructionDoesNotFreeItAgain) {
  auto* owner = Create<TForm>(&Application());
  auto* dropDown = Create<TForm>(owner);
  dropDown->OnDeactivate = [owner](TComponent*) { owner->Release(); };
  dropDown->Show();
  // Only an active form has an activation to lose. Making the drop-down active is what causes its
  // OnDeactivate, and with it the Release, to run while the owner is being freed.
  Application().SetActiveForm(dropDown);
  const int before = Application().FormCount();
  owner->Free();
  // The owner and the drop-down it owns both go, hence two fewer.
  EXPECT_EQ(Application().FormCount(), before - 2);
  Application().ProcessMessages();  // a stale release would free the owner a second time here
  EXPECT_EQ(Application().FormCount(), before - 2);
}

// A screen laid out as the MRP sales-and-usage window is: a panel filling the first of two pages while the second
// shows, an edit there with the focus, and handlers of the form on them. Each handler notes whether the form was
// still whole when it ran (its own destructor not yet run); the real ones call into the form.
class TfrmTakenDown : public TForm {
 public:
  explicit TfrmTakenDown(Log& log) : TForm(nullptr) {
    SetBounds(0, 0, 400, 300);
    pages = new TPageControl(this);
    pages->SetParent(this);
    pages->SetAlign(TAlign::alClient);
    summary = pages->AddPage("Summary", "tsSummary");
    output = pages->AddPage("Output", "tsOutput");
    panel = new TPanel(this);
    panel->SetParent(summary);
    panel->SetAlign(TAlign::alClient);
    edit = new TEdit(this);
    edit->SetParent(output);
    // The lambda keeps its own share of the flag, so a handler running after the form's members
    // are gone can still read it. Captured through the form, the flag would be a dangling access
    // in just the case being tested.
    auto note = [&log, whole = whole_](const std::string& what) {
      log.push_back(what + (*whole ? "" : " after the form's end"));
    };
    panel->OnResize = [note](TComponent*) { note("resize"); };
    panel->OnClick = [note](TComponent*) { note("click"); };
    summary->OnShow = [note](TComponent*) { note("show summary"); };
    output->OnHide = [note](TComponent*) { note("hide output"); };
    edit->OnExit = [note](TComponent*) { note("exit edit"); };
    edit->OnChange = [note](TComponent*) { note("change"); };
  }
  // This body runs before the base class destructors. A handler called from there on finds the
  // flag false and adds " after the form's end" to its line.
  ~TfrmTakenDown() override { *whole_ = false; }
  TPageControl* pages;
  TTabSheet *summary, *output;
  TPanel* panel;
  TEdit* edit;

 private:
  std::shared_ptr<bool> whole_ = std::make_shared<bool>(true);
};

// What taking the controls down sets off (the focused edit losing its focus, and what a renderer delivers while
// their windows go: a resize, a click, typing) reaches none of the form's handlers, whether the
// form is freed or deleted; in its OnDestroy, still whole, the form's handlers run as ever.
TEST(Form, NoEventReachesTheFormsHandlersOnceItsDestructionHasBegun) {
  for (bool freed : {true, false}) {
    SCOPED_TRACE(freed ? "Free" : "delete");
    Log log;
    auto* f = Create<TfrmTakenDown>(log);
    f->Show();
    // Showing the second page and focusing its edit first means that going back to the summary
    // page makes the edit lose its focus and the output page hide.
    f->pages->SetActivePage(f->output);
    f->edit->SetFocus();
    f->pages->SetActivePage(f->summary);
    f->SetWidth(500);
    // The log has been filling since creation, so these four lines also show that the first change
    // of page reached none of the handlers that take notes. Without this check the empty log
    // expected later could mean handlers that never work.
    EXPECT_EQ(log, (Log{"exit edit", "hide output", "show summary", "resize"})) << "alive, the handlers run";
    f->pages->SetActivePage(f->output);
    f->edit->SetFocus();
    log.clear();
    // The renderer hears of each control going (its window goes with it), and its events come back meanwhile.
    TPanel* panel = f->panel;
    // Copied out of the form because the callback below runs during its destruction, when its
    // members may no longer be read.
    TEdit* edit = f->edit;
    // (Not the page control: by the time the edit goes, the page control's own destructor has run.)
    edit->Subscribe([panel, edit](TComponent&, const TChange& change) {
      // Only the edit's own destruction notice sets off the resize, click and typing; other
      // changes it reports are passed over.
      if (change.prop != TProp::Destroying) return;
      panel->UserResize(120, 80);
      panel->UserClick();
      edit->UserReplaceText("typed");
    });
    if (freed) {
      f->OnDestroy = [panel, &log](TComponent*) {
        // At OnDestroy the form is still whole, so this resize must reach the panel's handler.
        // Both expected "resize" lines come ahead of "destroy" because that line is added after
        // the width is set.
        panel->SetWidth(90);
        log.push_back("destroy");
      };
      f->Free();
      EXPECT_EQ(log, (Log{"resize", "resize", "destroy"}));
    } else {
      // Deleting bypasses Free, and no OnDestroy is set in this pass, so nothing at all may be
      // logged.
      delete f;
      EXPECT_EQ(log, Log{});
    }
  }
}

TEST(Form, ShowModalReturnsTheResultOfTheButtonPressed) {
  testing_support::TModalScript modal;
  // Registered before ShowModal, which would otherwise find no handler for this class and fail the
  // test. Clicking OK sets the modal result, and that ends the modal run.
  modal.On<TfrmDialog>([](TfrmDialog& d) {
    d.edtName->UserType("ACME");
    d.btnOK->UserClick();
  });
  TOwned<TfrmDialog> d(Create<TfrmDialog>(nullptr));
  EXPECT_EQ(d->ShowModal(), mrOk);
  EXPECT_EQ(d->edtName->Text(), "ACME");
  EXPECT_FALSE(d->Visible());
  EXPECT_EQ(modal.Shown(), std::vector<std::string>{"TfrmDialog"});
}

TEST(Form, EnterAndEscapePressTheDefaultAndCancelButtons) {
  testing_support::TModalScript modal;
  int answer = 0;
  // The key goes to the edit, not to a button, so it is the form that has to find the default or
  // cancel button. The handler reads the answer each time it runs, which lets one registration
  // serve both dialogs.
  modal.On<TfrmDialog>([&](TfrmDialog& d) { d.edtName->UserKey(answer == 0 ? vk::Return : vk::Escape); });
  TOwned<TfrmDialog> d(Create<TfrmDialog>(nullptr));
  EXPECT_EQ(d->ShowModal(), mrOk);
  answer = 1;
  EXPECT_EQ(d->ShowModal(), mrCancel);
}

TEST(Form, ModalCloseQueryRefusalRunsTheFormAgain) {
  testing_support::TModalScript modal;
  int runs = 0;
  modal.On<TfrmDialog>([&](TfrmDialog& d) {
    ++runs;
    d.btnOK->UserClick();
  });
  TOwned<TfrmDialog> d(Create<TfrmDialog>(nullptr));
  // The first OK is refused because only one run has been counted. The form is then run again, the
  // script clicks a second time and the close goes through, giving two runs.
  d->OnCloseQuery = [&](TComponent*, bool& canClose) { canClose = runs >= 2; };
  EXPECT_EQ(d->ShowModal(), mrOk);
  EXPECT_EQ(runs, 2);
}

// A person may refuse a close as often as they like; closing again and again with nobody acting is a loop.
TEST(Form, RefusedClosesStopOnlyAProgramsLoop) {
  testing_support::TModalScript modal;
  bool person = true;
  int runs = 0;
  modal.On<TfrmDialog>([&](TfrmDialog& d) {
    ++runs;
    // Noting input between two refusals marks them as a person's, so they do not add up to a loop.
    if (person) Application().NotePersonInput();  // as the renderer counts a key or a click
    d.btnOK->UserClick();
  });
  TOwned<TfrmDialog> d(Create<TfrmDialog>(nullptr));
  // Runs 1 to 200 are refused and run 201 is accepted, far beyond the point at which a program's
  // loop is stopped.
  d->OnCloseQuery = [&](TComponent*, bool& canClose) { canClose = runs > 200; };
  EXPECT_EQ(d->ShowModal(), mrOk);
  EXPECT_EQ(runs, 201);
  // Counting starts over, so the second ShowModal is refused from its first close. With no input
  // noted it must throw well before run 200, and the limit checked below is 100.
  runs = 0;
  person = false;
  try {
    d->ShowModal();
    ADD_FAILURE() << "a close refused without end was not stopped";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "The modal form TfrmDialog refuses to close");
  }
  EXPECT_LT(runs, 100);
  EXPECT_FALSE(d->Visible());
}

TEST(Form, ModalFormWithoutHandlerFailsTheTest) {
  TOwned<TfrmDialog> d(Create<TfrmDialog>(nullptr));
  d->SetCaption("Pick a job");
  // Declared outside the block, as the text is filled by the catch inside the macro and examined
  // after the script has gone.
  std::string text;
  {
    testing_support::TModalScript modal;
    // The unhandled form both reports a test failure and throws. The macro absorbs the failure it
    // expects; the exception is caught inside the statement so that it does not escape the macro.
    EXPECT_NONFATAL_FAILURE(
        {
          try {
            d->ShowModal();
          } catch (const testing_support::EUnexpectedUi& e) {
            text = e.what();
          }
        },
        "Unexpected modal form TfrmDialog");
  }
  EXPECT_NE(text.find("Pick a job"), std::string::npos);
  EXPECT_FALSE(d->Visible());
}

TEST(Form, KeyPreviewSendsFunctionKeysToTheFormFirst) {
  TOwned<TfrmDialog> d(Create<TfrmDialog>(nullptr));
  Log log;
  d->KeyPreview = true;
  // The key is passed by reference, and setting it to 0 ends its journey. F3 (114) therefore stops
  // at the form while F5 (116) goes on to the edit.
  d->OnKeyDown = [&](TComponent*, int& key, TShiftState) {
    log.push_back("form " + std::to_string(key));
    if (key == vk::F3) key = 0;  // the form handles F3 itself
  };
  d->edtName->OnKeyDown = [&](TComponent*, int& key, TShiftState) { log.push_back("edit " + std::to_string(key)); };
  d->Show();
  d->edtName->SetFocus();
  d->edtName->UserKey(vk::F3);
  d->edtName->UserKey(vk::F5);
  EXPECT_EQ(log, (Log{"form 114", "form 116", "edit 116"}));
  d->KeyPreview = false;
  log.clear();
  d->edtName->UserKey(vk::F3);
  EXPECT_EQ(log, (Log{"edit 114"}));
}

TEST(Form, AKeyNoHandlerTookGoesToTheProgramsAnswer) {
  TOwned<TfrmDialog> d(Create<TfrmDialog>(nullptr));
  Log log;
  // One handler serves all forms and comes last, after the control and, with KeyPreview, the form
  // have left the key unchanged. It captures this test's log, so it is cleared before the test
  // ends.
  TForm::UnhandledKeyDown() = [&](TForm& form, int& key, TShiftState shift) {
    log.push_back(form.ClassName() + " " + std::to_string(key) + (shift == ssShift ? " shift" : ""));
    key = 0;
  };
  d->edtName->OnKeyDown = [&](TComponent*, int& key, TShiftState) {
    if (key == vk::F7) key = 0;  // the edit takes F7
  };
  d->Show();
  d->edtName->SetFocus();
  d->edtName->UserKey(vk::F9, ssShift);
  d->edtName->UserKey(vk::F7);
  // A form's own handler that leaves the key as it was does not keep it from the program's answer; one that
  // takes it does.
  d->KeyPreview = true;
  d->OnKeyDown = [&](TComponent*, int& key, TShiftState) {
    log.push_back("form " + std::to_string(key));
    if (key == vk::F6) key = 0;
  };
  d->edtName->UserKey(vk::F9);
  d->edtName->UserKey(vk::F6);
  // Without KeyPreview the form's handler does not see a control's key: the program answers alone.
  d->KeyPreview = false;
  d->edtName->UserKey(vk::F8);
  TForm::UnhandledKeyDown() = nullptr;
  // F9 (120) is answered by the program both times, the second after the form has seen it. F7,
  // taken by the edit, leaves no line; F6 (117) stops at the form; F8 (119) goes to the program
  // alone.
  EXPECT_EQ(log, (Log{"TfrmDialog 120 shift", "form 120", "TfrmDialog 120", "form 117", "TfrmDialog 119"}));
}

TEST(Form, FocusChangeFiresExitThenEnterAndARaisingExitKeepsFocus) {
  TOwned<TfrmDialog> d(Create<TfrmDialog>(nullptr));
  auto* second = new TEdit(d.get());
  second->SetParent(d.get());
  Log log;
  bool refuse = false;
  d->edtName->OnExit = [&](TComponent*) {
    log.push_back("exit name");
    // The exit handler runs before the focus moves, so raising here leaves the focus on the edit.
    // That is how a field can hold the user until its value is right.
    if (refuse) throw base::Exception("Name is required");
  };
  second->OnEnter = [&](TComponent*) { log.push_back("enter second"); };
  d->Show();
  ASSERT_EQ(d->ActiveControl(), d->edtName) << "the first control in tab order gets the focus";
  second->UserClick();
  EXPECT_EQ(log, (Log{"exit name", "enter second"}));
  d->edtName->SetFocus();
  refuse = true;
  log.clear();
  // Called from code, SetFocus lets the error through to its caller. The same refusal through a
  // click further down goes to the application's hook instead.
  EXPECT_THROW(second->SetFocus(), base::Exception);
  EXPECT_EQ(d->ActiveControl(), d->edtName);
  // Through a user action the error goes to the exception hook.
  std::string seen;
  Application().OnException = [&](TComponent*, const std::exception& e) { seen = e.what(); };
  second->UserClick();
  Application().OnException = nullptr;
  EXPECT_EQ(seen, "Name is required");
  EXPECT_EQ(d->ActiveControl(), d->edtName);
}

TEST(Form, FocusGoingToAControlsOwnChildAndBackNeitherExitsNorEntersIt) {
  // As a grid's cell editor does: the grid keeps the focus while its editor has it.
  TOwned<TfrmDialog> d(Create<TfrmDialog>(nullptr));
  auto* inner = new TEdit(d.get());
  // The form owns the inner edit, but its parent is the other edit. It is the parent that makes
  // this a move within one control.
  inner->SetParent(d->edtName);
  Log log;
  d->edtName->OnExit = [&](TComponent*) { log.push_back("exit name"); };
  d->edtName->OnEnter = [&](TComponent*) { log.push_back("enter name"); };
  inner->OnEnter = [&](TComponent*) { log.push_back("enter inner"); };
  inner->OnExit = [&](TComponent*) { log.push_back("exit inner"); };
  d->Show();
  d->edtName->SetFocus();
  log.clear();
  inner->SetFocus();
  d->edtName->SetFocus();
  // Only the inner edit reports anything. The outer one counts as focused throughout, so its exit
  // handler does not run each time its editor opens.
  EXPECT_EQ(log, (Log{"enter inner", "exit inner"}));
  inner->SetFocus();
  log.clear();
  d->btnCancel->SetFocus();  // leaving both: the editor, then its owner
  EXPECT_EQ(log, (Log{"exit inner", "exit name"}));
}

TEST(Form, TabMovesFocusInTabOrderSkippingDisabled) {
  TOwned<TfrmDialog> d(Create<TfrmDialog>(nullptr));
  d->Show();
  // In the order edit, OK, Cancel, disabling OK makes Tab pass from the edit straight to Cancel,
  // and Shift+Tab go straight back.
  d->btnOK->SetEnabled(false);
  d->edtName->SetFocus();
  d->edtName->UserKey(vk::Tab);
  EXPECT_EQ(d->ActiveControl(), d->btnCancel);
  d->btnCancel->UserKey(vk::Tab, ssShift);
  EXPECT_EQ(d->ActiveControl(), d->edtName);
  d->btnCancel->SetVisible(false);
  EXPECT_THROW(d->btnCancel->SetFocus(), EInvalidOperation);
}

TEST(Form, EmbeddedFormSharesTheHostsFocusAndCloseQuery) {
  TOwned<TfrmDialog> host(Create<TfrmDialog>(nullptr));
  auto* panel = new TPanel(host.get());
  panel->SetParent(host.get());
  panel->SetAlign(TAlign::alClient);
  // The guest has an owner handle of its own and is only parented to the host's panel.
  TOwned<TfrmDialog> guest(Create<TfrmDialog>(nullptr));
  guest->SetBorderStyle(TFormBorderStyle::bsNone);
  guest->SetParent(panel);
  guest->SetAlign(TAlign::alClient);
  guest->Show();
  host->Show();
  // The guest was shown first, yet an embedded form does not become the active one; its host does.
  // A control clicked in the guest likewise becomes the host's active control.
  EXPECT_EQ(Application().ActiveForm(), host.get());
  guest->edtName->UserClick();
  EXPECT_EQ(host->ActiveControl(), guest->edtName);
  EXPECT_EQ(guest->Width(), panel->Width());
  // Closing the host asks the embedded form too, and its refusal keeps the host open.
  guest->OnCloseQuery = [](TComponent*, bool& can) { can = false; };
  host->UserClose();
  EXPECT_TRUE(host->Visible());
  // Taken out of the panel before either form is destroyed, so that the guest is no longer among
  // the host's controls when its handle frees it.
  guest->SetParent(nullptr);
}

TEST(Form, ExceptionsFromHandlersGoToTheHookOrPropagate) {
  TOwned<TfrmDialog> d(Create<TfrmDialog>(nullptr));
  d->btnOK->OnClick = [](TComponent*) { throw base::Exception("Save failed"); };
  // With no OnException set, an error from a handler comes out of the user action itself, so a
  // test sees it directly.
  EXPECT_THROW(d->btnOK->UserClick(), base::Exception);
  std::vector<std::string> seen;
  Application().OnException = [&](TComponent* sender, const std::exception& e) {
    seen.push_back(e.what());
    EXPECT_EQ(sender, d->btnOK);
  };
  d->btnOK->UserClick();
  // Abort raises an exception that means "stop quietly". It neither reaches the hook nor leaves
  // the click, so the list still holds one message.
  d->btnOK->OnClick = [](TComponent*) { base::Abort(); };
  d->btnOK->UserClick();  // the silent refusal reaches nobody
  Application().OnException = nullptr;
  EXPECT_EQ(seen, std::vector<std::string>{"Save failed"});
}

// A component's queued work runs while it lives and is skipped once it is freed, before its turn comes or by
// work queued ahead of it, its owner's freeing taking it too.
TEST(Application, QueuedWorkOfAFreedComponentIsSkipped) {
  auto* kept = new TComponent();
  auto* freed = new TComponent();
  auto* owner = new TComponent();
  auto* owned = new TComponent(owner);
  std::vector<std::string> ran;
  Application().QueueFor(*kept, [&] { ran.push_back("kept"); });
  Application().QueueFor(*freed, [&] { ran.push_back("freed"); });
  Application().QueueFor(*owned, [&] { ran.push_back("owned"); });
  // This entry frees the owner, and the owned component with it, in the middle of the run. The
  // entry queued next for that component must then be skipped.
  Application().QueueFor(*kept, [&] { owner->Free(); });
  Application().QueueFor(*owned, [&] { ran.push_back("owned after its owner went"); });
  // Freed while its work is still waiting, so that entry is dropped before its turn. What remains
  // to run is "kept", "owned" and the freeing of the owner.
  freed->Free();
  Application().ProcessMessages();
  EXPECT_EQ(ran, (std::vector<std::string>{"kept", "owned"}));
  Application().QueueFor(*kept, [&] { ran.push_back("last"); });
  kept->Free();
  Application().ProcessMessages();
  EXPECT_EQ(ran.size(), 2u);
}

TEST(Application, QueueRunsOtherThreadsWorkOnProcessMessages) {
  Application().SetMainThread();  // what a program body does first
  std::atomic<int> ranOn{0};
  std::thread::id uiThread = std::this_thread::get_id();
  std::thread worker([&] {
    // The value tells three cases apart: 0 not run yet, 1 run on the UI thread, 2 run on some
    // other thread.
    Application().Queue([&] { ranOn = std::this_thread::get_id() == uiThread ? 1 : 2; });
  });
  worker.join();
  // The worker has ended and its work is queued, yet nothing has run: queued work waits for
  // ProcessMessages.
  EXPECT_EQ(ranOn, 0);
  Application().ProcessMessages();
  EXPECT_EQ(ranOn, 1);

  int value = 0;
  // Synchronize holds its thread until the UI thread has run the work. The wait below for a
  // pending entry matters: processing messages too early could find the queue empty, and join
  // would then never return.
  std::thread syncer([&] { Application().Synchronize([&] { value = 42; }); });
  while (Application().PendingQueued() == 0) std::this_thread::yield();
  Application().ProcessMessages();
  syncer.join();
  EXPECT_EQ(value, 42);
}

TEST(Timer, FiresEveryIntervalWhenTheClockAdvances) {
  testing_support::TTestClock clock;
  TOwned<TTimer> fast(new TTimer), slow(new TTimer);
  fast->SetInterval(100);
  slow->SetInterval(250);
  Log log;
  fast->OnTimer = [&](TComponent*) { log.push_back("fast"); };
  slow->OnTimer = [&](TComponent*) {
    log.push_back("slow");
    slow->SetEnabled(false);
  };
  base::TDateTime start = Application().Now();
  clock.Advance(300);
  // Within 300 ms the fast timer is due at 100, 200 and 300 and the slow one at 250, between the
  // last two. Events come in order of due time, not timer by timer.
  EXPECT_EQ(log, (Log{"fast", "fast", "slow", "fast"}));
  // Times are counted in days, so the 300 ms are divided by the milliseconds of a day. The
  // application's clock follows the test clock.
  EXPECT_NEAR(Application().Now() - start, 300 / base::MSecsPerDay, 1e-9);
  log.clear();
  clock.Advance(300);
  // The slow timer disabled itself in its first event, so only the fast one fires, at 400, 500 and
  // 600.
  EXPECT_EQ(log, (Log{"fast", "fast", "fast"}));
}

TEST(Actions, IdleUpdatesLinkedControlsAndClickExecutes) {
  TOwned<TfrmDialog> d(Create<TfrmDialog>(nullptr));
  auto* list = new TActionList(d.get());
  auto* save = new TAction(list);
  save->SetCaption("&Save");
  save->SetShortCut(ShortCut('S', ssCtrl));
  bool dirty = false;
  int saved = 0;
  // Enabling the action is enough: the menu item and the button linked to it follow. The handler
  // runs at idle, so a change of the flag shows only after the next Idle call.
  save->OnUpdate = [&](TComponent*) { save->SetEnabled(dirty); };
  save->OnExecute = [&](TComponent*) { ++saved; };
  auto* menu = new TMainMenu(d.get());
  d->SetMenu(menu);
  auto* file = menu->Items()->AddItem("&File", {}, "mnuFile", d.get());
  auto* item = file->AddItem("x", {}, "mnuSave", d.get());
  item->SetAction(save);
  d->btnOK->OnClick = nullptr;
  // The button closes with mrOk by default in this dialog; without that result a click does
  // nothing but execute the action.
  d->btnOK->SetModalResult(mrNone);
  d->btnOK->SetAction(save);
  EXPECT_EQ(item->Caption(), "&Save");
  EXPECT_EQ(ShortCutToText(item->ShortCut()), "Ctrl+S");
  Application().Idle();
  EXPECT_FALSE(item->Enabled());
  EXPECT_FALSE(d->btnOK->Enabled());
  dirty = true;
  Application().Idle();
  EXPECT_TRUE(d->btnOK->Enabled());
  d->Show();
  d->edtName->UserKey('S', ssCtrl);  // the shortcut reaches the action through the form
  item->UserClick();
  d->btnOK->UserClick();
  // One execution each from the shortcut, the menu item and the button.
  EXPECT_EQ(saved, 3);
  EXPECT_EQ(menu->FindItem("MNUSAVE"), item);
  save->Free();
  // Freeing the action clears the item's link to it, so the click that follows finds nothing to
  // execute and no dangling pointer.
  EXPECT_EQ(item->Action(), nullptr);
  item->UserClick();
  EXPECT_EQ(saved, 3);
}

TEST(Menus, RadioItemsAndRunTimeInsertAndFree) {
  TOwned<TMainMenu> menu(new TMainMenu);
  auto* view = menu->Items()->AddItem("&View");
  auto* a = view->AddItem("Large");
  auto* b = view->AddItem("Small");
  for (auto* i : {a, b}) {
    i->SetRadioItem(true);
    // A click checks the item by itself, and since both are radio items in one menu, checking
    // "Small" clears "Large".
    i->AutoCheck = true;
  }
  a->UserClick();
  b->UserClick();
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  auto* extra = new TMenuItem(menu.get());
  extra->SetCaption("Web &Links");
  view->Insert(0, extra);
  // The search ignores both case and the ampersand that marks the access key, so "web links" finds
  // "Web &Links".
  EXPECT_EQ(view->Find("web links"), extra);
  EXPECT_EQ(extra->MenuIndex(), 0);
  // A freed item takes itself out of the menu holding it, which leaves the two radio items.
  extra->Free();
  EXPECT_EQ(view->Count(), 2);
  EXPECT_EQ(TextToShortCut("Shift+F3"), ShortCut(vk::F3, ssShift));
}

TEST(Menus, PointingAtAnItemRunsItsHoverOnlyWhereItCouldBeChosenAndHighlightingIsAChange) {
  std::vector<std::string> hovered;
  std::vector<TProp> changes;  // outlives the menu, which reports its going
  TOwned<TPopupMenu> menu(new TPopupMenu);
  auto* steps = menu->Items()->AddItem("Steps");
  auto* step = steps->AddItem("Typing");
  step->OnHover = [&](TComponent* sender) { hovered.push_back(static_cast<TMenuItem*>(sender)->Caption()); };
  step->Subscribe([&](TComponent&, const TChange& c) { changes.push_back(c.prop); });
  step->UserHover();
  step->SetEnabled(false);
  step->UserHover();
  step->SetEnabled(true);
  steps->SetVisible(false);  // a menu above it hidden: nobody can point at it
  step->UserHover();
  // Three hovers give one call: the second met a disabled item, and the third an item that is
  // enabled but lies under a hidden menu.
  EXPECT_EQ(hovered, std::vector<std::string>{"Typing"});
  changes.clear();
  step->SetHighlighted(true);
  // Setting the same state again reports nothing, so subscribers see a single change.
  step->SetHighlighted(true);
  EXPECT_TRUE(step->Highlighted());
  EXPECT_EQ(changes, std::vector<TProp>{TProp::State}) << "one change, for the mirror to redraw the item";
  steps->SetVisible(true);
  step->UserClick();
  EXPECT_EQ(hovered.size(), 1u) << "choosing is no hover";
}

TEST(Paint, EachPaintStartsOnAnEmptyCanvasAndRecordsWhatTheHandlerDraws) {
  // The smallest PNG header the picture model reads: 2 x 3 pixels.
  std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + std::string("\0\0\0\x02\0\0\0\x03", 8) +
                    std::string(13, '\0');
  TImageList images;
  TPicture picture;
  picture.LoadFromBytes(png);
  images.Add(picture);
  TOwned<TForm> form(Create<TForm>(nullptr));
  auto* box = new TPaintBox(form.get());
  box->SetParent(form.get());
  int paints = 0;
  box->OnPaint = [&](TComponent*) {
    ++paints;
    // Setting the brush records no command of its own. Each paint therefore leaves two: the filled
    // rectangle and the one picture that exists.
    box->Canvas().Brush.Color = clRed;
    box->Canvas().FillRect({0, 0, 10, 10});
    images.Draw(box->Canvas(), 4, 5, 0);
    images.Draw(box->Canvas(), 4, 5, 7);  // no such picture: nothing drawn
  };
  box->Paint();
  box->Paint();
  ASSERT_EQ(box->Canvas().Commands().size(), 2u) << "the second paint does not add to the first";
  const TCanvasCommand& drawn = box->Canvas().Commands()[1];
  EXPECT_EQ(drawn.Op, TCanvasOp::Draw);
  // The picture is 2 wide and 3 high, so drawn at (4, 5) it ends at (6, 8).
  EXPECT_EQ(drawn.Rect, (TRect{4, 5, 6, 8})) << "a picture is drawn at its own size";
  EXPECT_EQ(drawn.Picture, picture);
  EXPECT_EQ(paints, 2);

  // The form's own canvas is emptied before each paint too, so two paints leave a single text
  // command.
  form->OnPaint = [&](TComponent*) { form->Canvas().TextOut(1, 2, "x"); };
  form->Paint();
  form->Paint();
  ASSERT_EQ(form->Canvas().Commands().size(), 1u);
  EXPECT_EQ(form->Canvas().Commands()[0].Text, "x");
}

TEST(Screen, CursorGuardRestoresTheCursor) {
  {
    // The guard sets the hourglass when made and puts the cursor back when its block ends, so an
    // exception on the way would restore it as well.
    TCursorGuard busy;
    EXPECT_EQ(Screen().Cursor(), crHourGlass);
  }
  EXPECT_EQ(Screen().Cursor(), crDefault);
}

}  // namespace
}  // namespace ui
