/*
 * Stores tasks as iCalendar files, one per task, in a folder of the user, and reads them back.
 * Saving turns a task into text and writes it under a name made from its id; reading goes through
 * a size check, the libical parser and a conversion to the task's fields. The id therefore links
 * the caller's record, the UID inside the file and the file name. Files that cannot be read are
 * logged and passed over, so one bad file does not hide the others.
 */
#include "platform/os/calendar_tasks.h"

#include <libical/ical.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>

#include "platform/base/exception.h"
#include "platform/os/private_files.h"

namespace os {

namespace {

// Writing and reading both use this name; with another one, the references in files already saved
// would no longer be found.
constexpr const char* kReference = "X-BRUL-REFERENCE";

using TComponent = std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)>;

// The value is marked as a date without a time, so no time zone can move it to a neighbouring day.
icaltimetype ToIcalDate(base::TDateTime d) {
  base::DateParts p = base::DecodeDate(d);
  icaltimetype t = icaltime_null_date();
  t.year = p.year;
  t.month = p.month;
  t.day = p.day;
  t.is_date = 1;
  return t;
}

// A null or invalid time gives a default value instead of an error. A date that is valid but whose
// time cannot be encoded keeps its date.
base::TDateTime FromIcalTime(icaltimetype t) {
  if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t)) return base::TDateTime();
  base::TDateTime d;
  if (!base::TryEncodeDate(t.year, t.month, t.day, d)) return base::TDateTime();
  if (t.is_date) return d;
  base::TDateTime time;
  if (base::TryEncodeTime(t.hour, t.minute, t.second, 0, time)) d = d + time.value;
  return d;
}

// Absolute alarm times are UTC in iCalendar; the suite keeps local times.
icaltimetype LocalToUtc(base::TDateTime local) {
  base::DateParts p;
  base::TimeParts t;
  base::DecodeDateTime(local, p, t);
  std::tm tm{};
  // The C library counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
  tm.tm_year = p.year - 1900;
  tm.tm_mon = p.month - 1;
  tm.tm_mday = p.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  // A negative value lets mktime work out whether daylight saving time applies at that moment.
  tm.tm_isdst = -1;
  return icaltime_from_timet_with_zone(std::mktime(&tm), 0, icaltimezone_get_utc_timezone());
}

base::TDateTime UtcToLocal(icaltimetype utc) {
  if (icaltime_is_null_time(utc)) return base::TDateTime();
  if (!icaltime_is_utc(utc) && utc.zone == nullptr) return FromIcalTime(utc);  // floating: as written
  // A time with a zone of its own is converted from that zone, any other one left here from UTC;
  // both end up as the computer's local time.
  std::time_t when = icaltime_as_timet_with_zone(utc, utc.zone ? utc.zone : icaltimezone_get_utc_timezone());
  std::tm tm{};
  localtime_r(&when, &tm);
  base::TDateTime d;
  if (!base::TryEncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, d)) return base::TDateTime();
  base::TDateTime time;
  if (base::TryEncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec, 0, time)) d = d + time.value;
  return d;
}

std::string NewEntryId() {
  static const char* hex = "0123456789abcdef";
  std::string id;
  std::random_device device;
  std::uniform_int_distribution<int> digit(0, 15);
  // The 32 digits and the suffix make 37 characters, all of them allowed by PathOf, so a new id
  // can always name a file.
  for (int i = 0; i < 32; ++i) id += hex[digit(device)];
  return id + "@brul";
}

// libical's time grows with the square of a line's length once unfolded, and the library is not ours to
// change: a task's texts are short, so what is larger than these is refused before the library sees it.
constexpr size_t kMaxTaskBytes = size_t(4) << 20;
constexpr size_t kMaxTaskLineBytes = size_t(256) << 10;

void CheckTaskSize(const std::string& text) {
  if (text.size() > kMaxTaskBytes)
    throw base::EConvertError("The iCalendar data is larger than " + std::to_string(kMaxTaskBytes >> 20) + " MB");
  size_t line = 0;  // the unfolded line so far: a line break followed by a blank or a tab continues it
  for (size_t i = 0; i < text.size(); ++i) {
    // A line break that is followed by a blank falls through to the count, so folding does not
    // hide a long line. In "AB", line feed, " CD", line feed, "E" the count climbs to 6 at "D" and
    // starts again for "E".
    if (text[i] == '\n' && (i + 1 == text.size() || (text[i + 1] != ' ' && text[i + 1] != '\t'))) line = 0;
    else if (++line > kMaxTaskLineBytes)
      throw base::EConvertError("The iCalendar data holds a line longer than " +
                                std::to_string(kMaxTaskLineBytes >> 10) + " KB");
  }
}

// The folder is the user's own, so files a calendar program wrote there with a wider mode are read as well.
std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw base::EFOpenError("Cannot open " + path);
  // Read no further than a task may be long: what is past it tells it is longer.
  std::string text;
  char buffer[1 << 16];
  // The last block is usually short: read then reports failure but gcount is above zero, so it is
  // still appended. A text of exactly the limit is read on, and one byte more is enough for
  // CheckTaskSize to refuse it.
  while (text.size() <= kMaxTaskBytes && (in.read(buffer, sizeof buffer) || in.gcount() > 0))
    text.append(buffer, static_cast<size_t>(in.gcount()));
  return text;
}

// A task file that is not read leaves a line in the log, so that a task that seems lost can be traced.
void LogSkipped(const std::string& path, const std::exception& e) {
  std::clog << "The task file " << path << " is not read: " << e.what() << std::endl;
}

// iCalendar texts break lines with line feeds; a carriage return alone would be lost.
std::string Lines(const std::string& text) {
  std::string out;
  // A carriage return and line feed together count as one break: "a\r\nb\rc" becomes "a\nb\nc".
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string TaskToICalendar(const TCalendarTask& task) {
  // Only the calendar is freed here. Components and properties belong to their parent once added,
  // so none of them may be freed separately.
  TComponent cal(icalcomponent_new_vcalendar(), icalcomponent_free);
  icalcomponent_add_property(cal.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(cal.get(), icalproperty_new_prodid("-//brul//tasks//EN"));
  icalcomponent* todo = icalcomponent_new_vtodo();
  icalcomponent_add_component(cal.get(), todo);
  icalcomponent_add_property(todo, icalproperty_new_uid(task.EntryID.c_str()));
  icalcomponent_add_property(todo, icalproperty_new_dtstamp(icaltime_current_time_with_zone(icaltimezone_get_utc_timezone())));
  icalcomponent_add_property(todo, icalproperty_new_summary(task.Subject.c_str()));
  if (!task.Body.empty()) icalcomponent_add_property(todo, icalproperty_new_description(Lines(task.Body).c_str()));
  // A zero date means that none is set, and the property is left out.
  if (task.StartDate.value != 0) icalcomponent_add_property(todo, icalproperty_new_dtstart(ToIcalDate(task.StartDate)));
  if (task.DueDate.value != 0) icalcomponent_add_property(todo, icalproperty_new_due(ToIcalDate(task.DueDate)));
  switch (task.Status) {
    case TTaskStatus::tsNotStarted: icalcomponent_add_property(todo, icalproperty_new_status(ICAL_STATUS_NEEDSACTION)); break;
    case TTaskStatus::tsInProgress: icalcomponent_add_property(todo, icalproperty_new_status(ICAL_STATUS_INPROCESS)); break;
    // Completion is written in three ways, since calendar programs may look at different ones. The
    // completion time is the moment of this writing, as the task brings none.
    case TTaskStatus::tsComplete:
      icalcomponent_add_property(todo, icalproperty_new_status(ICAL_STATUS_COMPLETED));
      icalcomponent_add_property(todo, icalproperty_new_percentcomplete(100));
      icalcomponent_add_property(todo, icalproperty_new_completed(icaltime_current_time_with_zone(icaltimezone_get_utc_timezone())));
      break;
  }
  if (!task.Reference.empty()) {
    icalproperty* x = icalproperty_new_x(task.Reference.c_str());
    icalproperty_set_x_name(x, kReference);
    icalcomponent_add_property(todo, x);
  }
  if (task.ReminderSet && task.ReminderTime.value != 0) {
    icalcomponent* alarm = icalcomponent_new_valarm();
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    // A display alarm must carry a description, so a task without a subject gets a fixed word.
    icalcomponent_add_property(alarm, icalproperty_new_description(task.Subject.empty() ? "Reminder" : task.Subject.c_str()));
    icaltriggertype trigger{};
    // The null duration set next to it leaves the absolute time as the trigger.
    trigger.time = LocalToUtc(task.ReminderTime);
    trigger.duration = icaldurationtype_null_duration();
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    icalcomponent_add_component(todo, alarm);
  }
  // This variant returns memory that the caller owns, hence the free below; a null result gives an
  // empty text.
  char* text = icalcomponent_as_ical_string_r(cal.get());
  std::string out = text ? text : "";
  std::free(text);
  return out;
}

TCalendarTask TaskFromICalendar(const std::string& text) {
  // This must come before the parser, whose running time the limits are meant to bound.
  CheckTaskSize(text);
  TComponent root(icalparser_parse_string(text.c_str()), icalcomponent_free);
  if (!root) throw base::EConvertError("The text is no iCalendar data");
  // Both a bare task and a calendar around one are accepted; of several tasks only the first is
  // taken. The pointer leads into the tree that root owns, so it is valid only as long as root is.
  icalcomponent* todo = icalcomponent_isa(root.get()) == ICAL_VTODO_COMPONENT
                            ? root.get()
                            : icalcomponent_get_first_component(root.get(), ICAL_VTODO_COMPONENT);
  if (!todo) throw base::EConvertError("The iCalendar data holds no task");
  TCalendarTask t;
  if (const char* uid = icalcomponent_get_uid(todo)) t.EntryID = uid;
  if (const char* s = icalcomponent_get_summary(todo)) t.Subject = s;
  if (const char* d = icalcomponent_get_description(todo)) t.Body = d;
  if (icalcomponent_get_first_property(todo, ICAL_DTSTART_PROPERTY)) t.StartDate = FromIcalTime(icalcomponent_get_dtstart(todo));
  if (icalcomponent_get_first_property(todo, ICAL_DUE_PROPERTY)) t.DueDate = FromIcalTime(icalcomponent_get_due(todo));
  const icalproperty_status status = icalcomponent_get_status(todo);
  icalproperty* percent = icalcomponent_get_first_property(todo, ICAL_PERCENTCOMPLETE_PROPERTY);
  // Any one of the three signs is enough, as another program may have written just one. Completion
  // is tested first, so 100 percent wins over a status of in process.
  if (status == ICAL_STATUS_COMPLETED || icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY) ||
      (percent && icalproperty_get_percentcomplete(percent) >= 100))
    t.Status = TTaskStatus::tsComplete;
  else if (status == ICAL_STATUS_INPROCESS)
    t.Status = TTaskStatus::tsInProgress;
  for (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_X_PROPERTY); p;
       p = icalcomponent_get_next_property(todo, ICAL_X_PROPERTY)) {
    const char* name = icalproperty_get_x_name(p);
    // If the property occurs more than once, the last one wins.
    if (name && std::string(name) == kReference && icalproperty_get_x(p)) t.Reference = icalproperty_get_x(p);
  }
  // Only the first alarm is read, as the task has room for a single reminder.
  if (icalcomponent* alarm = icalcomponent_get_first_component(todo, ICAL_VALARM_COMPONENT)) {
    if (icalproperty* trig = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY)) {
      icaltriggertype trigger = icalproperty_get_trigger(trig);
      if (!icaltime_is_null_time(trigger.time)) {
        t.ReminderSet = true;
        t.ReminderTime = UtcToLocal(trigger.time);
      } else if (t.DueDate.value != 0) {
        // A reminder before or after the due date.
        t.ReminderSet = true;
        // The duration is in seconds and a day counts as 1: one and a half hours before is -5400 /
        // 86400 = -0.0625, which for a due date without a time means 22:30 on the day before.
        t.ReminderTime = t.DueDate + icaldurationtype_as_int(trigger.duration) / 86400.0;
      }
    }
  }
  return t;
}

TTaskFolder::TTaskFolder(std::string folder) : folder_(std::move(folder)) {
  if (folder_.empty())
    folder_ = UserDataFolder("tasks");
  else
    EnsurePrivateFolder(folder_);
}

std::string TTaskFolder::PathOf(const std::string& entryId) const {
  // The id comes back from the database: it names a file here and nothing else.
  if (entryId.empty() || entryId.size() > 200 || entryId[0] == '.') return {};
  for (char c : entryId)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '@' && c != '.' && c != '_' && c != '-') return {};
  return folder_ + "/" + entryId + ".ics";
}

std::vector<TCalendarTask> TTaskFolder::Items() const {
  std::vector<std::string> files;
  std::error_code error;
  // With the error argument, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error))
    if (entry.is_regular_file() && entry.path().extension() == ".ics") files.push_back(entry.path().string());
  // Directory order is unspecified; sorting by path gives the same order on each call while the
  // files stay the same.
  std::sort(files.begin(), files.end());
  std::vector<TCalendarTask> out;
  for (const auto& f : files) {
    // The try is inside the loop so that a failure costs only the file it concerns.
    try {
      out.push_back(TaskFromICalendar(ReadFileText(f)));
    } catch (const base::Exception& e) {
      // A file a calendar program left half written, or someone else's: not a task of ours.
      LogSkipped(f, e);
    }
  }
  return out;
}

std::optional<TCalendarTask> TTaskFolder::Find(const std::string& entryId) const {
  const std::string path = PathOf(entryId);
  if (path.empty() || !std::filesystem::exists(path)) return std::nullopt;
  try {
    TCalendarTask t = TaskFromICalendar(ReadFileText(path));
    // A file copied or renamed under another id still holds its old UID and is not returned here,
    // although Items would list it.
    if (t.EntryID != entryId) return std::nullopt;
    return t;
  } catch (const base::Exception& e) {
    LogSkipped(path, e);
    return std::nullopt;
  }
}

void TTaskFolder::Save(TCalendarTask& task) {
  // The new id goes into the caller's task, which needs it to find or remove the task later.
  if (task.EntryID.empty()) task.EntryID = NewEntryId();
  const std::string path = PathOf(task.EntryID);
  if (path.empty()) throw base::EFCreateError("The task id \"" + task.EntryID + "\" cannot name a file");
  ReplacePrivateFile(path, TaskToICalendar(task));
}

bool TTaskFolder::Remove(const std::string& entryId) {
  const std::string path = PathOf(entryId);
  // False covers a refused id, an absent file and a failed deletion alike.
  return !path.empty() && unlink(path.c_str()) == 0;
}

}  // namespace os
