// The second program of the tests of several users, on a server or on the embedded engine:
//
//   db_server_helper hold LOCATION     changes BIN_COUNTS in a transaction it never ends, says "written" and
//                                      waits to be killed (at most two minutes, then leaves without committing)
//   db_server_helper hold LOCATION FILE
//                                      the same, and before saying "written" starts a companion program that
//                                      writes its pid to FILE and runs until FILE is removed
//   db_server_helper write LOCATION    sets QTY of row 1 to 25, adds row 2 with 20, commits, says "committed"
//   db_server_helper read LOCATION ID  says "qty N" for the row of BIN_COUNTS, "qty none" without one
//
// A failure says "failed: " and the message, and ends with 1.
#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/os/launch.h"

int main(int argc, char** argv) {
  std::string command = argc > 2 ? argv[1] : "";
  if (!(command == "hold" || command == "write" || (command == "read" && argc == 4))) {
    std::fprintf(stderr, "usage: %s hold LOCATION [FILE] | write LOCATION | read LOCATION ID\n", argv[0]);
    return 2;
  }
  try {
    db::TDatabase database("HELPER");
    database.Location = argv[2];
    database.Open();
    if (command == "read") {
      db::TQuery q;
      q.DatabaseName = database.DatabaseName;
      q.SQL = "SELECT QTY FROM BIN_COUNTS WHERE ID = :ID";
      q.ParamByName("ID").SetAsInteger(std::stoi(argv[3]));
      q.Open();
      std::printf("qty %s\n", q.Eof() ? "none" : q.Fields(0).AsString().c_str());
      return 0;
    }
    database.StartTransaction();
    database.Execute(command == "hold" ? "UPDATE BIN_COUNTS SET QTY = 999 WHERE ID = 1"
                                       : "UPDATE BIN_COUNTS SET QTY = 25 WHERE ID = 1");
    database.Execute("INSERT INTO BIN_COUNTS (ID, QTY) VALUES (2, ?)", {base::Variant(command == "hold" ? 2 : 20)});
    if (command == "write") {
      database.Commit();
      std::printf("committed\n");
      return 0;
    }
    if (argc > 3) {
      os::TStartResult companion = os::StartProgram(
          "/bin/sh", {"-c", "echo $$ > \"$0.part\" && mv \"$0.part\" \"$0\"; while [ -e \"$0\" ]; do sleep 0.2; done", argv[3]},
          false);
      if (!companion.Started) throw std::runtime_error(companion.Error);
    }
    std::printf("written\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::minutes(2));
    return 3;
  } catch (const std::exception& e) {
    std::printf("failed: %s\n", e.what());
    return 1;
  }
}
