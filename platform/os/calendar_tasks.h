#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"

namespace os {

// Tasks exchanged with the desktop's calendar as iCalendar VTODO files, one file per task (<EntryID>.ics) in a
// folder of the user's own, as calendar programs and their synchronisers keep task lists.

enum class TTaskStatus { tsNotStarted = 0, tsInProgress = 1, tsComplete = 2 };

struct TCalendarTask {
  std::string EntryID;  // the task's UID, given when it is first saved
  std::string Subject;
  std::string Body;  // lines come back separated by line feeds, whatever separated them
  std::string Reference;  // source and reference of the note the task stands for
  base::TDateTime StartDate, DueDate;  // days; 0: none
  bool ReminderSet = false;
  base::TDateTime ReminderTime;  // local time
  TTaskStatus Status = TTaskStatus::tsNotStarted;
};

// One VCALENDAR holding the task as a VTODO (and a VALARM when the reminder is set).
std::string TaskToICalendar(const TCalendarTask& task);
// The first VTODO of an iCalendar text; raises base::EConvertError when there is none. A task counts as
// complete when its status is COMPLETED, or it has a completion time, or it is 100 per cent done. A text of
// more than 4 MB, or with a line (unfolded) of more than 256 KB, is refused with EConvertError unread.
TCalendarTask TaskFromICalendar(const std::string& text);

class TTaskFolder {
 public:
  // Empty: $XDG_DATA_HOME/brul/tasks (~/.local/share/brul/tasks). The folder is created 0700; one that
  // belongs to someone else or is open to others raises base::EFileError.
  explicit TTaskFolder(std::string folder = {});
  const std::string& Folder() const { return folder_; }
  std::vector<TCalendarTask> Items() const;  // every task file that reads, by file name
  std::optional<TCalendarTask> Find(const std::string& entryId) const;
  // Writes the task's file (mode 0600); a task without an EntryID gets a new one.
  void Save(TCalendarTask& task);
  bool Remove(const std::string& entryId);

 private:
  std::string PathOf(const std::string& entryId) const;  // empty for an id that is no plain file name
  std::string folder_;
};

}  // namespace os
