#pragma once
// A read that follows a screen's first page on a worker thread, on a connection of its own, so that the
// screen answers the user meanwhile; what it found reaches the screen on the user-interface thread.
#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace db {
class TDatabase;
}
namespace ui {
class TComponent;
}

namespace coreui {

class TBackgroundRead {
 public:
  using TRead = std::function<void(db::TDatabase&)>;
  // error is empty when the read succeeded.
  using TDone = std::function<void(std::exception_ptr error)>;

  TBackgroundRead() = default;
  ~TBackgroundRead() { Cancel(); }
  TBackgroundRead(const TBackgroundRead&) = delete;
  TBackgroundRead& operator=(const TBackgroundRead&) = delete;

  // Cancels a read still running, then reads on a connection made as `like` is (its location, alias and
  // parameters). owner is the screen that holds this read; done runs on the user-interface thread unless the
  // read is cancelled or the screen is gone first.
  void Start(const ui::TComponent& owner, const db::TDatabase& like, TRead read, TDone done);
  // Whether a read was started and its done has not run yet.
  bool Pending() const { return state_ != nullptr; }
  // Waits for the read and runs its done now.
  void Wait();
  // Stops the read's statement and waits for the thread; its done never runs.
  void Cancel();

 private:
  struct TState;
  void Finish(std::shared_ptr<TState> state);  // a copy: it resets state_

  std::shared_ptr<TState> state_;
  std::thread worker_;
};

}  // namespace coreui
