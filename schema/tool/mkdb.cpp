// Creates a database from schema scripts: mkdb OUTPUT.fdb SCRIPT.sql...
#include <cstdio>
#include <filesystem>

#include "platform/db/database.h"
#include "schema/tool/script_runner.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT.fdb SCRIPT.sql...\n", argv[0]);
    return 2;
  }
  std::string out = argv[1], tmp = out + ".new";
  std::filesystem::remove(tmp);
  try {
    db::TDatabase::CreateDatabase(tmp);
    {
      db::TDatabase database;
      database.Location = tmp;
      database.Open();
      for (int i = 2; i < argc; ++i) schema::RunScriptFile(database, argv[i]);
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
