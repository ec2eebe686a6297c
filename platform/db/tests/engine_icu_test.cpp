// The embedded engine finds ICU at the first name it asks for: the library the data layer writes and loads
// before the engine starts. Every dlopen of this program passes through the one below, which keeps the names the
// engine asks for; a search would ask for one version after another (libicuuc.so.4, libicuuc.so.4_19 ...).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace {

std::mutex asked_mutex;
std::vector<std::string>& Asked() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

// The program's own dlopen, which the engine's libraries bind to: it notes the name and hands on to the C library's.
extern "C" void* dlopen(const char* file, int mode) {
  using Open = void* (*)(const char*, int);
  static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
  if (file && std::string(file).find("libicu") != std::string::npos) {
    std::lock_guard<std::mutex> lock(asked_mutex);
    Asked().push_back(file);
  }
  return next(file, mode);
}

namespace {

std::string Value(db::TDatabase& company, const std::string& sql) {
  db::TQuery q;
  q.SetDatabase(&company);
  q.SQL = sql;
  q.Open();
  std::string value = q.Fields(0).AsString();
  q.Close();
  return value;
}

TEST(EngineIcu, TheEngineFindsIcuAtTheFirstNameItAsksFor) {
  testing_support::TempDatabases dbs;
  // Upper and lower case of letters beyond ASCII are ICU's work in the engine.
  const std::pair<const char*, const char*> cases[] = {
      {"UPPER(_UTF8 'äbç')", "ÄBÇ"},
      {"LOWER(_UTF8 'ÄBÇ')", "äbç"},
  };
  for (const auto& [expression, expected] : cases)
    EXPECT_EQ(Value(dbs.Company(), std::string("SELECT ") + expression + " FROM RDB$DATABASE"), expected) << expression;
  std::lock_guard<std::mutex> lock(asked_mutex);
  ASSERT_FALSE(Asked().empty()) << "the engine did not look for ICU";
  // The data layer's own load by its path, then the engine's first name, found loaded; nothing else.
  std::vector<std::string> searched;
  for (const std::string& name : Asked())
    if (name != "libicuuc.so.5" && name.find("/lib/libicuuc.so.5") == std::string::npos) searched.push_back(name);
  std::string first;
  for (size_t i = 0; i < searched.size() && i < 5; ++i) first += " " + searched[i];
  EXPECT_TRUE(searched.empty()) << "the engine tried " << searched.size() << " more names:" << first << " ...";
}

}  // namespace
