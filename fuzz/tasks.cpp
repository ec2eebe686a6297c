// Task files as brulsync reads every .ics of the task folder: the text as a task, and the task written and
// read again.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/base/exception.h"
#include "platform/os/calendar_tasks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  os::TCalendarTask task;
  try {
    task = os::TaskFromICalendar(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const base::Exception&) {
    return 0;
  }
  try {
    os::TaskFromICalendar(os::TaskToICalendar(task));
  } catch (const base::Exception&) {
    // A task whose texts the library will not write back (a NUL, say) is no fault of the reader.
  }
  return 0;
}
