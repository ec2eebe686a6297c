// Payroll Import: each line of a payroll export split into its fields as each layout does, and each field read
// as an amount, with a point and with a comma as the workstation's decimal separator.
#include <cstdint>
#include <string>

#include "areas/ledger/journal/payroll_fields.h"
#include "core/data/settings/regional_formats.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const char* separator : {".", ","}) {
    core::RegionalFormats().DecimalSeparator = separator;
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(start, end - start);
      for (const ledger::TPayrollLayout& layout : ledger::kPayrollLayouts) {
        const std::vector<std::string> fields = ledger::SplitPayrollFields(line, layout.minimum);
        BRUL_FUZZ_CHECK(static_cast<int>(fields.size()) >= layout.minimum);
        for (const std::string& field : fields) {
          double amount = 0;
          ledger::ReadPayrollAmount(field, amount);
        }
      }
      start = end + 1;
    }
  }
  return 0;
}
