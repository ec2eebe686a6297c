/*
 * Holds the state of the running program: its forms, timers, actions, key hooks and a queue of
 * work for the main thread. Other threads put work into the queue under a mutex; ProcessMessages
 * takes it out piece by piece, then frees the components whose release was put off. User actions
 * and queued work pass through RunUserAction, which sends exceptions to one handler. Forms, timers
 * and actions register as plain pointers and have to be removed before they die. The screen object
 * answers its form queries from the application.
 */
#include "platform/ui/model/application.h"
#include "platform/ui/model/window_messages.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>

#include "platform/base/strings.h"
#include "platform/ui/model/actions.h"
#include "platform/ui/model/form.h"
#include "platform/ui/model/timer.h"

namespace ui {

// The thread that constructs the object is taken as the main thread. Application() builds it on
// first use, so that first call belongs on the main thread.
TApplication::TApplication() : mainThread_(std::this_thread::get_id()) {}

TApplication::~TApplication() {
  for (TComponent* c : releases_) c->Free();
  releases_.clear();
  // The forms it owns ask the application about themselves as they go (the active form), so they go while it
  // is still the application rather than in TComponent's destructor.
  while (ComponentCount() > 0) Components(ComponentCount() - 1)->Free();
}

TApplication& Application() {
  static TApplication application;
  return application;
}

void TApplication::SetTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  Changed(TProp::Caption);
}

std::string TApplication::ExeName() const {
  if (!exeName_.empty()) return exeName_;
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink writes no terminating zero, so the string is built from the returned length. A
  // failure gives an empty string.
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string TApplication::ExeDir() const {
  std::string exe = ExeName();
  auto slash = exe.rfind('/');
  // Keeps the slash: "/opt/app/main" gives "/opt/app/", ready for a file name to be appended.
  return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

void TApplication::Run() {
  terminated_ = false;
  if (mainForm_) mainForm_->Show();
  if (MessageLoop) MessageLoop();
}

// Sets the flag and tells the hook; it does not itself leave the loop.
void TApplication::Terminate() {
  terminated_ = true;
  if (OnTerminate) OnTerminate();
}

void TApplication::ProcessMessages() {
  for (;;) {
    std::function<void()> work;
    {
      // The lock covers only the removal. The work runs without it, so it may queue more, which
      // this same loop then picks up.
      std::lock_guard lock(queueMutex_);
      if (queue_.empty()) break;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    RunUserAction(this, work);
  }
  if (OnProcessMessages) OnProcessMessages();
  // Moved into a local first, so that components released while these are being freed wait for the
  // next pass.
  auto releases = std::move(releases_);
  releases_.clear();
  for (TComponent* c : releases) c->Free();
}

void TApplication::Idle() {
  ProcessMessages();
  RunUserAction(this, [this] {
    bool done = true;
    if (OnIdle) OnIdle(this, done);
    // An update handler may free actions, its own or others. The loop walks a copy and looks each
    // pointer up in the live list before using it.
    auto actions = actions_;
    for (TAction* a : actions)
      if (std::find(actions_.begin(), actions_.end(), a) != actions_.end()) a->Update();
  });
}

// Rethrows to sort the error by type. EAbort ends here in silence; other standard exceptions go to
// OnException or, without a handler, on to the caller. Anything else passes straight through.
void TApplication::HandleException(TComponent* sender, std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const base::EAbort&) {
    // The silent refusal: nothing to show.
  } catch (const std::exception& e) {
    if (!OnException) throw;
    OnException(sender, e);
  }
}

void TApplication::RunUserAction(TComponent* sender, const std::function<void()>& action) {
  // What the renderer delivers to a control of a form on its way out (a resize or a hover as its windows go)
  // is dropped with the rest of its events.
  if (sender && !sender->EventsLive()) return;
  try {
    action();
  } catch (...) {
    HandleException(sender, std::current_exception());
  }
}

void TApplication::Beep() {
  ++beeps_;
  if (OnBeep) OnBeep();
}

int TApplication::AddKeyHook(TKeyHook hook) {
  keyHooks_.emplace_back(nextKeyHook_, std::move(hook));
  return nextKeyHook_++;
}

void TApplication::RemoveKeyHook(int handle) {
  std::erase_if(keyHooks_, [handle](const auto& entry) { return entry.first == handle; });
}

bool TApplication::RunKeyHooks(int key, TShiftState shift) {
  // A copy: a hook may add or remove hooks (its own too) while it runs.
  auto hooks = keyHooks_;
  TKeyMessage message;
  message.Key = key;
  message.Shift = shift;
  bool handled = false;
  // Each hook in the copy runs, even after an earlier one has set handled.
  for (auto& [handle, hook] : hooks)
    if (hook) hook(message, handled);
  return handled;
}

void TApplication::Queue(std::function<void()> work) {
  {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(work));
  }
  if (OnWakeMainThread) OnWakeMainThread();
}

// For work that must not outlive its owner. Both tests are made when the work is due, not when it
// is queued, and the lifetime token comes first because the reference to the owner may dangle by
// then.
void TApplication::QueueFor(const TComponent& owner, std::function<void()> work) {
  Queue([life = owner.Lifetime(), &owner, work = std::move(work)] {
    if (!life.expired() && owner.EventsLive()) work();
  });
}

void TApplication::Synchronize(std::function<void()> work) {
  // The main thread empties the queue itself, so waiting here for queued work would block it
  // forever.
  if (IsMainThread()) {
    work();
    return;
  }
  // Shared, because std::function needs a copyable callable and a promise can only be moved.
  auto done = std::make_shared<std::promise<void>>();
  auto future = done->get_future();
  Queue([work = std::move(work), done] {
    try {
      work();
      done->set_value();
    } catch (...) {
      // Carries the error to the waiting thread, where get() throws it again, so it does not reach
      // RunUserAction on the main thread.
      done->set_exception(std::current_exception());
    }
  });
  future.get();
}

int TApplication::PendingQueued() const {
  std::lock_guard lock(queueMutex_);
  return static_cast<int>(queue_.size());
}

TForm* TApplication::FindForm(const std::string& className) const {
  for (TForm* f : forms_)
    if (base::SameText(f->ClassName(), className)) return f;
  return nullptr;
}

base::TDateTime TApplication::Now() const { return clock_ ? clock_->Now() : base::Now(); }
base::TDateTime TApplication::Today() const { return base::DateOf(Now()); }

int64_t TApplication::TickCount() const {
  if (clock_) return clock_->TickCount();
  using namespace std::chrono;
  // The steady clock does not jump when the system time is set, so differences between two calls
  // stay usable.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// With intervals of 30 and 50 and ms 100 the steps are 30, 20, 10, 30 and 10: the first timer
// fires at 30, 60 and 90, the second at 50 and 100.
void TApplication::AdvanceTimers(int64_t ms) {
  // Step in slices of the shortest interval so timers of different intervals interleave as in real time.
  while (ms > 0) {
    int64_t step = ms;
    for (TTimer* t : timers_)
      if (t->Enabled() && t->Interval() > 0) step = std::min<int64_t>(step, t->Interval() - t->elapsed);
    // An interval shortened below the time already elapsed gives a remainder of zero or less; at
    // least 1 keeps the loop moving towards its end.
    step = std::max<int64_t>(step, 1);
    ms -= step;
    auto timers = timers_;
    for (TTimer* t : timers) {
      // A timer fired earlier in this step may have removed this one, so the pointer is checked
      // before it is used.
      if (std::find(timers_.begin(), timers_.end(), t) == timers_.end()) continue;
      if (!t->Enabled() || t->Interval() <= 0) continue;
      t->elapsed += step;
      if (t->elapsed >= t->Interval()) {
        t->elapsed = 0;
        t->Fire();
      }
    }
  }
}

// A renderer learns of every form here, before it is first shown (the form is still being constructed).
void TApplication::AddForm(TForm* form) {
  forms_.push_back(form);
  Changed(TProp::ChildAdded, form);
}

// Drops the plain pointers kept here, the pending release among them, so none is used after the
// form is gone.
void TApplication::RemoveForm(TForm* form) {
  std::erase(forms_, form);
  std::erase(releases_, static_cast<TComponent*>(form));
  if (mainForm_ == form) mainForm_ = nullptr;
  if (activeForm_ == form) activeForm_ = nullptr;
}

void TApplication::Activated() {
  if (OnActivate) RunUserAction(this, [this] { OnActivate(this); });
}

void TApplication::SetActiveForm(TForm* form) {
  if (form == activeForm_) return;
  TForm* old = activeForm_;
  // Stored before the notices, so handlers already see the new form as active.
  activeForm_ = form;
  if (old) ReportWindowMessage(old, wm::Activate, 0);
  if (form) ReportWindowMessage(form, wm::Activate, 1);
  if (old) old->DoDeactivate();
  // DoDeactivate may have activated another form, in which case this one is no longer due.
  if (form && activeForm_ == form) form->DoActivate();
  Changed(TProp::Focus);
}

void TApplication::AddTimer(TTimer* timer) { timers_.push_back(timer); }
void TApplication::RemoveTimer(TTimer* timer) { std::erase(timers_, timer); }
void TApplication::AddAction(TAction* action) { actions_.push_back(action); }
void TApplication::RemoveAction(TAction* action) { std::erase(actions_, action); }

void TApplication::ReleaseLater(TComponent* component) {
  // One on its way out already (a close during its own destruction) would be freed a second time.
  if (component->IsDestroying()) return;
  if (std::find(releases_.begin(), releases_.end(), component) == releases_.end()) releases_.push_back(component);
}

void TApplication::Notification(TComponent* component, TOperation operation) {
  // A component freed by other means leaves the list, so ProcessMessages does not free it again.
  if (operation == TOperation::opRemove) std::erase(releases_, component);
}

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

void TScreen::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  Changed(TProp::Cursor);
}

int TScreen::FormCount() const { return Application().FormCount(); }
TForm* TScreen::Forms(int index) const { return Application().Forms(index); }
TForm* TScreen::ActiveForm() const { return Application().ActiveForm(); }
TControl* TScreen::ActiveControl() const {
  TForm* f = ActiveForm();
  return f ? f->ActiveControl() : nullptr;
}

// The old cursor is read before the new one is set. Nested guards undo in reverse order, so the
// outermost restores the first cursor, also when an exception unwinds the scope.
TCursorGuard::TCursorGuard(TCursor cursor) : previous_(Screen().Cursor()) { Screen().SetCursor(cursor); }
TCursorGuard::~TCursorGuard() { Screen().SetCursor(previous_); }

}  // namespace ui
