// Creates a database from schema scripts: mkdb OUTPUT.fdb SCRIPT.sql...
// Or runs scripts over a copy of another: mkdb --from INPUT.fdb OUTPUT.fdb SCRIPT.sql... (the sample company).
// Or copies one for the tests: mkdb --for-tests INPUT.fdb OUTPUT.fdb. The tests need no durability, so their
// copies write without waiting for the disk and cache fewer pages per connection, which makes each test's
// attach and detach cheaper.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/db/database.h"
#include "schema/tool/script_runner.h"

namespace {

void CopyForTests(const std::string& in, const std::string& tmp) {
  std::filesystem::copy_file(in, tmp, std::filesystem::copy_options::overwrite_existing);
  db::TDatabase database;
  database.Location = tmp;
  database.Params["FORCED WRITES"] = "OFF";
  database.Params["PAGE BUFFERS"] = "128";
  database.Open();
  database.Close();
}

}  // namespace

int main(int argc, char** argv) {
  const bool forTests = argc == 4 && std::strcmp(argv[1], "--for-tests") == 0;
  const bool from = argc >= 5 && std::strcmp(argv[1], "--from") == 0;
  if (argc < 3 || (std::strcmp(argv[1], "--for-tests") == 0 && !forTests) ||
      (std::strcmp(argv[1], "--from") == 0 && !from)) {
    std::fprintf(stderr,
                 "usage: %s OUTPUT.fdb SCRIPT.sql...\n       %s --from INPUT.fdb OUTPUT.fdb SCRIPT.sql...\n"
                 "       %s --for-tests INPUT.fdb OUTPUT.fdb\n",
                 argv[0], argv[0], argv[0]);
    return 2;
  }
  std::string out = forTests || from ? argv[3] : argv[1], tmp = out + ".new";
  std::filesystem::remove(tmp);
  try {
    if (forTests) {
      CopyForTests(argv[2], tmp);
    } else {
      if (from)
        std::filesystem::copy_file(argv[2], tmp, std::filesystem::copy_options::overwrite_existing);
      else
        db::TDatabase::CreateDatabase(tmp);
      db::TDatabase database;
      database.Location = tmp;
      database.Open();
      for (int i = from ? 4 : 2; i < argc; ++i) schema::RunScriptFile(database, argv[i]);
      database.Close();
    }
    std::filesystem::rename(tmp, out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    std::filesystem::remove(tmp);
    return 1;
  }
  return 0;
}
