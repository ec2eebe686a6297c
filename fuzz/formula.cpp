// Formulas and scripts as users type them: compiled and run with the program's own step budget, and the same
// text as a worksheet formula over a few cells.
#include <cstdint>
#include <string>

#include "platform/eval/eval_error.h"
#include "platform/eval/program.h"
#include "platform/sheet/book.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    eval::TEvalHooks hooks;
    hooks.OnWord = [](std::string_view) -> std::optional<eval::TValue> { return eval::TValue(2.5); };
    eval::TProgram(text).Run(hooks);
  } catch (const eval::EEvalError&) {
  }
  sheet::TBook book;
  sheet::TSheet& s = book.Sheet(0);
  s.SetCellText(0, 0, "12");
  s.SetCellText(0, 1, "text");
  try {
    s.SetCellText(1, 0, "=" + text);
    s.SetCellText(1, 1, "=B1&B1");
    s.Value(1, 1);
  } catch (const sheet::ESheetError&) {
  }
  return 0;
}
