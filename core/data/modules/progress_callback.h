#pragma once
// Feedback of a long operation of the data layer: the operation calls it, the screen that runs the operation
// fills it (with a progress window) and a run without a screen passes none.
#include <string>

namespace core {

class TProgressCallback {
 public:
  virtual ~TProgressCallback() = default;
  virtual void Start(const std::string& text, int steps) = 0;
  virtual void Step() = 0;
  // The operation is complete; a failure ends without it, and the window goes with the callback.
  virtual void Finish(const std::string& text) = 0;
};

// One step of a statement, counted when it fails too.
class TProgressStep {
 public:
  explicit TProgressStep(TProgressCallback* progress) : progress_(progress) {}
  ~TProgressStep() {
    if (progress_) progress_->Step();
  }
  TProgressStep(const TProgressStep&) = delete;
  TProgressStep& operator=(const TProgressStep&) = delete;

 private:
  TProgressCallback* progress_;
};

}  // namespace core
