#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/eval/script_object.h"
#include "platform/eval/value.h"

namespace eval {

struct TProgramCode;

// What a program may reach, given for one run: nothing else (no files, processes or SQL) is reachable.
struct TEvalHooks {
  static constexpr int64_t kDefaultStepLimit = 1'000'000;

  // A name the program neither assigns nor declares: QTY, BASEPRICE, an element name. The name comes as written;
  // the host decides about letter case. nullopt: the host does not know it ("Unknown identifier").
  std::function<std::optional<TValue>(std::string_view name)> OnWord;
  // A call of a function that is not built in. nullopt: the host does not know it ("Unknown function").
  std::function<std::optional<TValue>(std::string_view name, std::span<const TValue> args)> OnFunction;
  // Statements and loop rounds one run may take before it stops with an error; 0 or less means the default.
  int64_t StepLimit = kDefaultStepLimit;

  // Objects reachable by name (without regard to case), looked up before OnWord.
  void AddObject(std::string name, std::shared_ptr<IScriptObject> object);
  const std::shared_ptr<IScriptObject>* FindObject(std::string_view name) const;
  void ClearObjects() { objects_.clear(); }

 private:
  std::vector<std::pair<std::string, std::shared_ptr<IScriptObject>>> objects_;
};

// A compiled formula or script; compile once, run many times with different hooks. Running does not change the
// program, so one program may run on several threads at once, each with its own hooks.
class TProgram {
 public:
  explicit TProgram(std::string_view source);  // raises EEvalError for a syntax error
  ~TProgram();
  TProgram(TProgram&&) noexcept;
  TProgram& operator=(TProgram&&) noexcept;

  // The value of Result when the program assigned it, else of the last expression statement it evaluated, else
  // Empty. A number comes rounded to 15 significant digits. Raises EEvalError for any failure.
  TValue Run(const TEvalHooks& hooks = {}) const;
  // Run, and demand a number: an empty or non-numeric result is an EEvalError.
  double RunNumber(const TEvalHooks& hooks = {}) const;

  const std::string& Source() const { return source_; }

 private:
  std::string source_;
  std::unique_ptr<TProgramCode> code_;
};

}  // namespace eval
