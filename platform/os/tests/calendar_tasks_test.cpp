// Tasks written as VTODO files are what libical reads back, in a folder and files only this user may open.
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/base/exception.h"
#include "platform/os/calendar_tasks.h"
#include "platform/os/private_files.h"
#include "test_support.h"
#include "testing/bounded_run.h"

namespace {

// A file that cannot be opened gives an empty string rather than an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  // 0xFFFF lies outside the 0777 mask, so a missing file can never match an expected mode.
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0xFFFF;
}

// Saves one task with its fields filled in and checks the result twice: first with libical alone,
// which shows that other calendar programs can read the file, then through Find, which shows that
// nothing is lost on the way back.
TEST(CalendarTasks, AWrittenTaskReadsBackWithLibical) {
  os_test::TTempFolder temp;
  os::TTaskFolder folder(temp.File("tasks"));
  os::TCalendarTask task;
  // The bytes C3 A9 are one accented letter in UTF-8. The hex escape ends before the t, which is
  // not a hex digit.
  task.Subject = "Follow-up - Call about the \xC3\xA9tude, quote 5";
  task.Body = "Task Type : Follow-up\rSource : Quote\rReference : 5";
  task.Reference = "Quote - 5";
  task.StartDate = base::EncodeDate(2026, 12, 1);
  task.DueDate = base::EncodeDate(2026, 12, 18);
  task.ReminderSet = true;
  task.ReminderTime = base::EncodeDateTime(2026, 12, 18, 9, 30, 0, 0);
  task.Status = os::TTaskStatus::tsComplete;
  folder.Save(task);
  // Save fills in the EntryID of the task passed to it; the same id serves as the file name and as
  // the UID checked below.
  ASSERT_FALSE(task.EntryID.empty());
  const std::string file = temp.File("tasks/" + task.EntryID + ".ics");
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(ModeOf(temp.File("tasks")), 0700u);

  // libical itself reads the file.
  icalcomponent* cal = icalparser_parse_string(ReadAll(file).c_str());
  ASSERT_NE(cal, nullptr);
  icalcomponent* todo = icalcomponent_get_first_component(cal, ICAL_VTODO_COMPONENT);
  ASSERT_NE(todo, nullptr);
  EXPECT_STREQ(icalcomponent_get_summary(todo), task.Subject.c_str());
  EXPECT_STREQ(icalcomponent_get_uid(todo), task.EntryID.c_str());
  icaltimetype due = icalcomponent_get_due(todo);
  EXPECT_EQ(due.year, 2026);
  EXPECT_EQ(due.month, 12);
  EXPECT_EQ(due.day, 18);
  // The due date was set without a time of day, so it has to come back as a plain date and not as
  // midnight.
  EXPECT_TRUE(due.is_date);
  EXPECT_EQ(icalcomponent_get_status(todo), ICAL_STATUS_COMPLETED);
  EXPECT_NE(icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY), nullptr);
  icalcomponent_free(cal);

  // And so does the folder, with every field.
  std::optional<os::TCalendarTask> back = folder.Find(task.EntryID);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Subject, task.Subject);
  // The lone carriage returns of the saved body come back as line feeds.
  EXPECT_EQ(back->Body, "Task Type : Follow-up\nSource : Quote\nReference : 5");
  EXPECT_EQ(back->Reference, task.Reference);
  EXPECT_EQ(back->StartDate.value, task.StartDate.value);
  EXPECT_EQ(back->DueDate.value, task.DueDate.value);
  EXPECT_TRUE(back->ReminderSet);
  // The tolerance is one second as a fraction of a day, as the value passes through text on its
  // way.
  EXPECT_NEAR(back->ReminderTime.value, task.ReminderTime.value, 1.0 / 86400);
  EXPECT_EQ(back->Status, os::TTaskStatus::tsComplete);
}

// Covers a task changed by another program, a file without a task in the folder, and ids that
// would lead out of the folder.
TEST(CalendarTasks, ACalendarsChangesAreReadAndIdsNameNoOtherFile) {
  os_test::TTempFolder temp;
  os::TTaskFolder folder(temp.File("tasks"));
  os::TCalendarTask open;
  open.Subject = "Open note";
  open.DueDate = base::EncodeDate(2026, 12, 20);
  folder.Save(open);
  // A calendar program marks it done its own way: percent complete, no status line, its own file mode.
  const std::string file = temp.File("tasks/" + open.EntryID + ".ics");
  std::string text = ReadAll(file);
  const size_t status = text.find("STATUS:NEEDS-ACTION\r\n");
  ASSERT_NE(status, std::string::npos);
  // The 21 bytes replaced are the searched line with its CR and LF: 7 for "STATUS:", 12 for
  // "NEEDS-ACTION" and 2 for the line end.
  text.replace(status, 21, "PERCENT-COMPLETE:100\r\n");
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  // Files in the task folder must still be read when others may read them, unlike those given to
  // ReadPrivateFile.
  chmod(file.c_str(), 0644);
  std::ofstream(temp.File("tasks/broken.ics")) << "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
  std::vector<os::TCalendarTask> items = folder.Items();
  // broken.ics holds no VTODO, so it is left out without hiding the good task.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Status, os::TTaskStatus::tsComplete);

  // This is a valid task, one level above the task folder. The refusals below therefore come from
  // the id "../secret" and not from the contents.
  std::ofstream(temp.File("secret.ics")) << os::TaskToICalendar(open);
  EXPECT_FALSE(folder.Find("../secret").has_value());
  EXPECT_FALSE(folder.Remove("../secret"));
  EXPECT_TRUE(std::filesystem::exists(temp.File("secret.ics")));
  EXPECT_TRUE(folder.Remove(open.EntryID));
  EXPECT_FALSE(folder.Find(open.EntryID).has_value());
  EXPECT_THROW(os::TaskFromICalendar("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"), base::EConvertError);
}

// A task of one 8 MB line (libical takes ten seconds over it), a line of 300 KB folded over many lines, and a
// file past 4 MB are refused unread; a folder's other tasks still read. A long text within the bounds reads.
TEST(CalendarTasks, TasksOfLinesOrFilesPastTheBoundsAreRefusedUnread) {
  os_test::TTempFolder temp;
  os::TTaskFolder folder(temp.File("tasks"));
  os::TCalendarTask kept;
  kept.Subject = "Kept";
  // 200 KB, which stays below the 256 KB line bound.
  kept.Body = std::string(200 << 10, 'b');
  folder.Save(kept);
  auto task = [](const std::string& summary) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:x\r\nSUMMARY:" + summary +
           "\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
  };
  std::string folded;
  // A line break followed by a space continues the line, so 4000 pieces of 74 make one line of
  // about 296,000 characters, past 256 KB (262,144). No physical line is long, and the file is
  // only about 308,000 bytes, so just the joined length can trip the bound.
  for (int i = 0; i < 4000; ++i) folded += std::string(74, 'f') + "\r\n ";
  folded += "end";
  std::string many;
  // Each line is 7 + 90 + 2 = 99 bytes, so 50,000 of them make 4,950,000, past 4 MB (4,194,304),
  // though no single line is long.
  for (int i = 0; i < 50000; ++i) many += "X-NOTE:" + std::string(90, 'n') + "\r\n";
  const struct {
    std::string text, message;
  } cases[] = {{task(std::string(8 << 20, 's')), "The iCalendar data is larger than 4 MB"},
               {task(std::string(3 << 20, 's')), "The iCalendar data holds a line longer than 256 KB"},
               {task(folded), "The iCalendar data holds a line longer than 256 KB"},
               {task("a" + many), "The iCalendar data is larger than 4 MB"}};
  // The work runs inside RunBounded, so an input that gets through to slow parsing shows up as a
  // result other than "finished".
  EXPECT_EQ(testing_support::RunBounded(
                [&] {
                  int n = 0;
                  for (const auto& c : cases) {
                    try {
                      os::TaskFromICalendar(c.text);
                      ADD_FAILURE() << "read: " << c.message;
                    } catch (const base::EConvertError& e) {
                      EXPECT_EQ(std::string(e.what()), c.message);
                    }
                    // Each refused text is also left in the folder as big1.ics to big4.ics, for
                    // Items to pass over below.
                    std::ofstream(temp.File("tasks/big" + std::to_string(++n) + ".ics"), std::ios::binary) << c.text;
                  }
                  const std::vector<os::TCalendarTask> items = folder.Items();
                  ASSERT_EQ(items.size(), 1u);
                  EXPECT_EQ(items[0].Subject, "Kept");
                  EXPECT_EQ(items[0].Body, kept.Body);
                },
                20, 512),
            "finished");
}

// Walks through the hand-off: create the folder, write, read with removal. It then tries a file
// and a folder that are open to others, and the fallback location.
TEST(PrivateFiles, HandOffFilesAreTheUsersOwnAndGoneOnceRead) {
  os_test::TTempFolder temp;
  const std::string folder = temp.File("hand-off");
  os::EnsurePrivateFolder(folder);
  EXPECT_EQ(ModeOf(folder), 0700u);
  const std::string path = os::WritePrivateFile(folder, "Email_", ".emaildata", "{\"Password\":\"x\"}");
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(os::ReadPrivateFile(path, true), "{\"Password\":\"x\"}");
  EXPECT_FALSE(std::filesystem::exists(path));
  // A file others may read is refused (and still removed when asked).
  const std::string open = os::WritePrivateFile(folder, "Email_", ".emaildata", "x");
  // 0640 adds read access for the group, enough for the owner and mode test to fail.
  chmod(open.c_str(), 0640);
  EXPECT_THROW(os::ReadPrivateFile(open, true), base::EFOpenError);
  EXPECT_FALSE(std::filesystem::exists(open));
  // A folder others may enter is not taken for a private one.
  const std::string shared = temp.File("shared");
  std::filesystem::create_directory(shared);
  // Set explicitly, because the mode given by create_directory depends on the umask.
  chmod(shared.c_str(), 0755);
  EXPECT_THROW(os::EnsurePrivateFolder(shared), base::EFileError);
  // Without a runtime folder of the user's own, the private folder is made under the temporary folder.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Copied, because the pointer from getenv may no longer be valid after setenv.
  std::string saved = runtime ? runtime : "";
  // The folder exists but has mode 0755, so PrivateFolder has to turn it down and use the
  // temporary folder.
  setenv("XDG_RUNTIME_DIR", shared.c_str(), 1);
  const std::string made = os::PrivateFolder("brul-test-handoff");
  // rfind with position 0 matches only at the start, so npos means that the path does not begin
  // with the shared folder.
  EXPECT_EQ(made.rfind(shared, 0), std::string::npos);
  EXPECT_TRUE(os::IsPrivateFolder(made));
  // Removes only the named folder; the per-user folder above it stays.
  std::filesystem::remove(made);
  if (runtime) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
