#pragma once
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/ui/model/component.h"
#include "platform/ui/model/control.h"
#include "platform/ui/controls/picture.h"

namespace ui {

class TForm;
class TTimer;
class TAction;

// The time the user interface sees; tests install one they can step.
class IClock {
 public:
  virtual ~IClock() = default;
  virtual base::TDateTime Now() = 0;
  virtual int64_t TickCount() = 0;  // milliseconds, monotonic
};

using TExceptionEvent = std::function<void(TComponent* sender, const std::exception& error)>;
using TIdleEvent = std::function<void(TComponent* sender, bool& done)>;

// A key going down as the application-wide hooks see it: the desktop's key-down message (256), the virtual key.
struct TKeyMessage {
  static constexpr int KeyDown = 256;
  int Message = KeyDown;
  int Key = 0;
  TShiftState Shift = 0;
};
// A hook that takes the key sets handled; hooks added later still see it, with handled set.
using TKeyHook = std::function<void(const TKeyMessage& message, bool& handled)>;

// The process's user-interface object: its forms, the main form, the loop hooks a renderer installs,
// the exception hook, the queue other threads post work to, timers and idle processing.
class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title);
  TPicture Icon;  // the windows' icon where a form has none of its own; set before the first form shows
  std::string ExeName() const;        // the program file; /proc/self/exe unless set
  void SetExeName(const std::string& path) { exeName_ = path; }
  std::string ExeDir() const;         // the program's folder with a trailing '/'

  TForm* MainForm() const { return mainForm_; }
  void SetMainForm(TForm* form) { mainForm_ = form; }
  // Creates a form owned by the application; the first one becomes the main form.
  template <class T, class... A>
  T* CreateForm(A&&... args) {
    T* form = Create<T>(this, std::forward<A>(args)...);
    if (!mainForm_) mainForm_ = form;
    return form;
  }

  // Shows the main form and runs the installed loop until Terminate; without a loop (headless) it returns
  // once the main form is shown.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  void ResetTerminated() { terminated_ = false; }
  std::function<void()> MessageLoop;       // the renderer's event loop
  std::function<void()> OnTerminate;
  std::function<void()> OnProcessMessages;  // the renderer pumps its own events here

  // Runs work queued from other threads and frees released forms; long loops call it to stay responsive.
  void ProcessMessages();
  // What the loop does when it has nothing else to do: ProcessMessages, OnIdle, then every action's OnUpdate.
  void Idle();
  TIdleEvent OnIdle;

  // The program became the active one on the desktop (the renderer tells, as a person comes back to it from
  // another program); OnActivate runs as a user action.
  void Activated();
  TNotifyEvent OnActivate;

  // Exceptions raised by event handlers during user actions end here.
  TExceptionEvent OnException;
  void HandleException(TComponent* sender, std::exception_ptr error);
  // Runs a user action: handler exceptions go to OnException (rethrown when none is installed); EAbort is
  // the silent refusal and stops the action without a message.
  void RunUserAction(TComponent* sender, const std::function<void()>& action);

  // Hooks that see every key going down before the focused control, its form and a modal dialog's own keys,
  // in the order added. RunKeyHooks is true when one took the key. A renderer that runs them for keys it
  // delivers itself marks the key with KeyHooksRan, so the control receiving it does not run them again.
  int AddKeyHook(TKeyHook hook);
  void RemoveKeyHook(int handle);
  bool RunKeyHooks(int key, TShiftState shift);
  bool KeyHooksRan = false;

  // The short sound of a refused key or action: the renderer sounds it (OnBeep); every one is counted, so that
  // a test sees it headless.
  void Beep();
  int BeepCount() const { return beeps_; }
  std::function<void()> OnBeep;

  // Work for the user-interface thread from any thread. Queue returns at once; Synchronize waits for the
  // work to run (at once when called on the user-interface thread).
  void Queue(std::function<void()> work);
  // Queued work of a component, on the user-interface thread: skipped when the component is freed (or being
  // freed) before its turn.
  void QueueFor(const TComponent& owner, std::function<void()> work);
  void Synchronize(std::function<void()> work);
  // The user-interface thread is the one that first reached Application(); a program body calls
  // SetMainThread at its start so that a listener thread touching the application first cannot take it.
  bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }
  void SetMainThread() { mainThread_ = std::this_thread::get_id(); }
  std::function<void()> OnWakeMainThread;  // called on the posting thread so a renderer's loop wakes up
  int PendingQueued() const;

  // Forms in creation order, and the active one.
  int FormCount() const { return static_cast<int>(forms_.size()); }
  TForm* Forms(int index) const { return forms_.at(static_cast<size_t>(index)); }
  TForm* ActiveForm() const { return activeForm_; }
  TForm* FindForm(const std::string& className) const;

  // Drives a modal form until its ModalResult is set; the renderer's modal loop or the test's handlers.
  std::function<void(TForm& form)> ModalRunner;
  // What a person did through the renderer (a key, a mouse button, a window's close box), counted so that a
  // modal form can tell a person's refused close from a program closing it again and again.
  void NotePersonInput() { ++personInputs_; }
  uint64_t PersonInputs() const { return personInputs_; }

  void SetClock(IClock* clock) { clock_ = clock; }
  IClock* Clock() const { return clock_; }
  base::TDateTime Now() const;
  base::TDateTime Today() const;  // Now without its time of day
  int64_t TickCount() const;

  // Runs every enabled timer whose interval elapses within the next `ms` milliseconds (tests, and
  // renderers without timers of their own).
  void AdvanceTimers(int64_t ms);

  // Internal bookkeeping of forms, timers, actions and deferred frees.
  void AddForm(TForm* form);
  void RemoveForm(TForm* form);
  void SetActiveForm(TForm* form);
  void AddTimer(TTimer* timer);
  void RemoveTimer(TTimer* timer);
  void AddAction(TAction* action);
  void RemoveAction(TAction* action);
  void ReleaseLater(TComponent* component);
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::string title_, exeName_;
  TForm* mainForm_ = nullptr;
  TForm* activeForm_ = nullptr;
  std::vector<TForm*> forms_;
  std::vector<TTimer*> timers_;
  std::vector<TAction*> actions_;
  std::vector<TComponent*> releases_;
  bool terminated_ = false;
  IClock* clock_ = nullptr;
  std::thread::id mainThread_;
  mutable std::mutex queueMutex_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::pair<int, TKeyHook>> keyHooks_;
  int nextKeyHook_ = 1;
  int beeps_ = 0;
  uint64_t personInputs_ = 0;
};

TApplication& Application();
inline void Beep() { Application().Beep(); }

// The desktop: its size, the cursor shown over every window.
class TScreen : public TComponent {
 public:
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  int Width = 1920, Height = 1080;
  // The fonts the desktop offers for screens (the renderer puts its own list here).
  std::vector<std::string> Fonts{"Arial", "Courier New", "MS Sans Serif", "Tahoma", "Times New Roman"};
  TRect WorkAreaRect() const { return {0, 0, Width, Height - 40}; }
  int FormCount() const;
  TForm* Forms(int index) const;
  TForm* ActiveForm() const;
  TControl* ActiveControl() const;
  // The mouse pointer as the renderer knows it: where it is on the screen and the control under it. Without a
  // renderer's answer, (0, 0) and no control.
  std::function<TPoint()> CursorPosSource;
  std::function<TControl*()> ControlAtCursorSource;
  TPoint CursorPos() const { return CursorPosSource ? CursorPosSource() : TPoint{}; }
  TControl* ControlAtCursor() const { return ControlAtCursorSource ? ControlAtCursorSource() : nullptr; }

 private:
  TCursor cursor_ = crDefault;
};

TScreen& Screen();

// The hourglass while busy: sets the screen cursor and puts the previous one back.
class TCursorGuard {
 public:
  explicit TCursorGuard(TCursor cursor = crHourGlass);
  ~TCursorGuard();
  TCursorGuard(const TCursorGuard&) = delete;
  TCursorGuard& operator=(const TCursorGuard&) = delete;

 private:
  TCursor previous_;
};

}  // namespace ui
