#include "core/ui/screens/background_read.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include "platform/db/database.h"
#include "platform/ui/model/application.h"

namespace coreui {

struct TBackgroundRead::TState {
  std::mutex mutex;
  db::TDatabase* running = nullptr;  // the worker's connection while it may run a statement
  bool cancelled = false;
  std::atomic<bool> ended{false};  // the worker is done with its connection
  std::exception_ptr error;
  TDone done;
};

void TBackgroundRead::Start(const ui::TComponent& owner, const db::TDatabase& like, TRead read, TDone done) {
  Cancel();
  auto state = std::make_shared<TState>();
  state->done = std::move(done);
  state_ = state;
  worker_ = std::thread([state, read = std::move(read), location = like.Location, alias = like.AliasName,
                         params = like.Params, owner = &owner, life = owner.Lifetime(), this] {
    struct TEnded {
      TState& state;
      ~TEnded() { state.ended = true; }
    } ended{*state};
    try {
      db::TDatabase own;
      own.Location = location;
      own.AliasName = alias;
      own.Params = params;
      {
        std::lock_guard lock(state->mutex);
        if (state->cancelled) return;
      }
      own.Open();
      {
        std::lock_guard lock(state->mutex);
        if (state->cancelled) return;
        state->running = &own;
      }
      try {
        read(own);
      } catch (...) {
        std::lock_guard lock(state->mutex);
        state->running = nullptr;
        throw;
      }
      std::lock_guard lock(state->mutex);
      state->running = nullptr;
    } catch (...) {
      std::lock_guard lock(state->mutex);
      state->error = std::current_exception();
    }
    // The screen holds this read: while the screen lives, so does this. Its lifetime was taken on its own
    // thread, where alone it is looked at.
    ui::Application().Queue([this, state, owner, life] {
      if (!life.expired() && owner->EventsLive() && state_ == state) Finish(state);
    });
  });
}

void TBackgroundRead::Finish(std::shared_ptr<TState> state) {
  if (worker_.joinable()) worker_.join();
  state_.reset();
  TDone done = std::move(state->done);
  if (done) done(state->error);
}

void TBackgroundRead::Wait() {
  if (state_) Finish(state_);
}

void TBackgroundRead::Cancel() {
  // Asked again until the worker ends: a read of several statements may be between two of them, when there is
  // nothing to stop, and would then run the next one to its end.
  while (state_ && worker_.joinable() && !state_->ended) {
    {
      std::lock_guard lock(state_->mutex);
      state_->cancelled = true;
      if (state_->running) state_->running->CancelOperation();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (worker_.joinable()) worker_.join();
  state_.reset();
}

}  // namespace coreui
