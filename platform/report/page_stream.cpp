#include "platform/report/page_stream.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <exception>
#include <new>
#include <optional>

#include "platform/report/report.h"
#include "platform/report/report_error.h"

// The address checker keeps the bounds of the stack it runs on: every switch tells it the stack it goes to,
// or it takes the other stack's frames for overflows of this one, and an exception thrown on this stack leaves
// the frames it unwinds marked as out of scope for the next calls to trip over. Whether the checker runs is the
// program's matter, not this file's: a build that checks only some folders still runs their code on this
// stack, so the calls are looked up where the program links the checker's run-time and skipped where it does not.
extern "C" {
void __sanitizer_start_switch_fiber(void** fakeStack, const void* bottom, size_t size) __attribute__((weak));
void __sanitizer_finish_switch_fiber(void* fakeStack, const void** oldBottom, size_t* oldSize) __attribute__((weak));
void __asan_unpoison_memory_region(const volatile void* addr, size_t size) __attribute__((weak));
}

namespace rpt {

namespace {

void StartSwitch(void** fakeStack, const void* bottom, size_t size) {
  if (__sanitizer_start_switch_fiber) __sanitizer_start_switch_fiber(fakeStack, bottom, size);
}

void FinishSwitch(void* fakeStack, const void** oldBottom, size_t* oldSize) {
  if (__sanitizer_finish_switch_fiber) __sanitizer_finish_switch_fiber(fakeStack, oldBottom, oldSize);
}

// The frames last left on the stack keep their marks in the checker after the stack is unmapped; whatever the
// address is mapped for next starts clean.
void ForgetStack(void* bottom, size_t size) {
  if (__asan_unpoison_memory_region) __asan_unpoison_memory_region(bottom, size);
}

// Deep enough for nested sub-reports, scripts and the database client; only the pages touched are committed.
constexpr size_t kStackSize = 8u << 20;

// Thrown into the suspended generation when the stream is dropped unfinished; caught at the stream's entry.
struct TCancelled {};

}  // namespace

struct TppPageStream::TImpl {
  class TYieldDevice : public TppDevice {
   public:
    explicit TYieldDevice(TImpl& s) : s_(s) {}
    std::string DeviceName() const override { return "Screen"; }
    void ReceivePage(const TppPage& page) override {
      s_.page = page;
      s_.Suspend();
      if (s_.cancel) throw TCancelled{};
    }

   private:
    TImpl& s_;
  };

  TppReport& report;
  ucontext_t caller{}, callee{};
  void* stack = nullptr;
  size_t mapped = 0;
  // The caller's stack, as the checker gave it on the way in: where the way back goes.
  const void* callerBottom = nullptr;
  size_t callerSize = 0;
  bool started = false, finished = false, cancel = false, running = false;
  std::optional<TppPage> page;
  std::exception_ptr error;

  explicit TImpl(TppReport& r) : report(r) {}

  ~TImpl() {
    if (started && !finished) {
      cancel = true;
      Resume();
    }
    if (stack) {
      ForgetStack(static_cast<char*>(stack) + (mapped - kStackSize), kStackSize);
      munmap(stack, mapped);
    }
  }

  // On the generation's stack. The last switch out (finished) never comes back, so its checker state goes.
  void Suspend() {
    void* fakeStack = nullptr;
    StartSwitch(finished ? nullptr : &fakeStack, callerBottom, callerSize);
    swapcontext(&callee, &caller);
    FinishSwitch(fakeStack, &callerBottom, &callerSize);
  }
  void Resume() {
    running = true;
    void* fakeStack = nullptr;
    StartSwitch(&fakeStack, callee.uc_stack.ss_sp, callee.uc_stack.ss_size);
    swapcontext(&caller, &callee);
    FinishSwitch(fakeStack, nullptr, nullptr);
    running = false;
  }

  static void Entry(unsigned hi, unsigned lo) {
    auto* s = reinterpret_cast<TImpl*>((static_cast<uintptr_t>(hi) << 32) | static_cast<uintptr_t>(lo));
    FinishSwitch(nullptr, &s->callerBottom, &s->callerSize);
    // Nothing may leave this frame by an exception: there is no caller above it on this stack.
    try {
      TYieldDevice device(*s);
      s->report.Generate(device);
    } catch (const TCancelled&) {
    } catch (...) {
      s->error = std::current_exception();
    }
    s->finished = true;
    s->Suspend();
  }

  void Start() {
    long pageSize = sysconf(_SC_PAGESIZE);
    mapped = kStackSize + static_cast<size_t>(pageSize);
    stack = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                 -1, 0);
    if (stack == MAP_FAILED) {
      stack = nullptr;
      throw std::bad_alloc();
    }
    mprotect(stack, static_cast<size_t>(pageSize), PROT_NONE);  // a guard page below the stack
    getcontext(&callee);
    callee.uc_stack.ss_sp = static_cast<char*>(stack) + pageSize;
    callee.uc_stack.ss_size = kStackSize;
    callee.uc_link = nullptr;
    auto address = reinterpret_cast<uintptr_t>(this);
    makecontext(&callee, reinterpret_cast<void (*)()>(&TImpl::Entry), 2, static_cast<unsigned>(address >> 32),
                static_cast<unsigned>(address & 0xffffffffu));
    started = true;
  }
};

TppPageStream::TppPageStream(TppReport& report) : impl_(std::make_unique<TImpl>(report)) {}

TppPageStream::~TppPageStream() = default;

bool TppPageStream::Next(TppPage& page) {
  TImpl& s = *impl_;
  // An event handler of the report that pumps events could ask for a page while one is being made.
  if (s.running) throw ERptError("The report " + s.report.Name + " is making a page already");
  if (s.finished) return false;
  if (!s.started) s.Start();
  s.page.reset();
  s.Resume();
  if (s.error) {
    std::exception_ptr e = s.error;
    s.error = nullptr;
    std::rethrow_exception(e);
  }
  if (!s.page) return false;
  page = std::move(*s.page);
  s.page.reset();
  return true;
}

bool TppPageStream::Finished() const { return impl_->finished; }

}  // namespace rpt
