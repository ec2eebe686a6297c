// A second user for the server tests: connects to the database it is given, changes BIN_COUNTS in a
// transaction it never ends, says "written" on standard output and waits to be killed (at most two
// minutes, then it leaves without committing).
#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

#include "platform/db/database.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s LOCATION\n", argv[0]);
    return 2;
  }
  try {
    db::TDatabase database("HELPER");
    database.Location = argv[1];
    database.Open();
    database.StartTransaction();
    database.Execute("UPDATE BIN_COUNTS SET QTY = 999 WHERE ID = 1");
    database.Execute("INSERT INTO BIN_COUNTS (ID, QTY) VALUES (2, 2)");
    std::printf("written\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::minutes(2));
    return 3;
  } catch (const std::exception& e) {
    std::printf("failed: %s\n", e.what());
    return 1;
  }
}
