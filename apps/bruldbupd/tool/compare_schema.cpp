// Compares the shapes of two databases as their system tables hold them: tables, columns, keys, indexes,
// generators and domains, and with --code also procedures, triggers, views and exceptions.
//   brul_dbcompare <first.fdb> <second.fdb> [--code]   the lines of one and not the other ("-" first, "+" second);
//                                                      exit code 1 when they differ
//   brul_dbcompare --shape <database> [--code]         the shape, one line each
//   brul_dbcompare --record <database> <file>          writes the shape as the update scripts record it
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "apps/bruldbupd/schema_shape.h"
#include "platform/db/database.h"

namespace {

std::vector<std::string> Shape(const std::string& location, bool withCode) {
  db::TDatabase database;
  database.Location = location;
  database.Open();
  std::vector<std::string> shape = dbupd::ReadSchemaShape(database, withCode);
  database.Close();
  return shape;
}

int Usage() {
  std::cerr << "usage: brul_dbcompare <first.fdb> <second.fdb> [--code]\n"
               "       brul_dbcompare --shape <database> [--code]\n"
               "       brul_dbcompare --record <database> <file>\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool withCode = false;
  for (auto it = args.begin(); it != args.end();) {
    if (*it == "--code") {
      withCode = true;
      it = args.erase(it);
    } else {
      ++it;
    }
  }
  try {
    if (args.size() == 2 && args[0] == "--shape") {
      for (const std::string& line : Shape(args[1], withCode)) std::cout << line << "\n";
      return 0;
    }
    if (args.size() == 3 && args[0] == "--record" && !withCode) {
      dbupd::WriteShapeFile(args[2], Shape(args[1], false),
                            "The shape of the template database the schema scripts make, as brul_dbcompare reads it.\n"
                            "The tests compare the template with it: change it only together with a numbered tag\n"
                            "of the update script that brings an existing database to the same shape.");
      return 0;
    }
    if (args.size() != 2 || args[0].rfind("--", 0) == 0) return Usage();
    const auto differences = dbupd::CompareShapes(Shape(args[0], withCode), Shape(args[1], withCode));
    for (const auto& d : differences) std::cout << (d.OnlyInFirst ? "- " : "+ ") << d.Line << "\n";
    return differences.empty() ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }
}
