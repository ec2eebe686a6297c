// Writes a shipped update script: the numbered tags kept in the source folder, then one "ALL" tag that
// re-creates every stored procedure of the schema scripts with CREATE OR ALTER, in the order the scripts
// create and alter them, so that a procedure's text is written once, in its schema script.
//   brul_dbupd_script <output> <numbered tags> <tag name> <schema script>...
#include <cstdio>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool Fail(const std::string& file, int line, const std::string& why) {
  std::cerr << file << ":" << line << ": " << why << "\n";
  return false;
}

// The procedure statements of one schema script, each ended by a line holding only the terminator.
bool Procedures(const std::string& file, std::string& out) {
  std::ifstream in(file);
  if (!in) return Fail(file, 0, "cannot read");
  static const std::regex start(R"(^\s*(CREATE|ALTER)(\s+OR\s+ALTER)?\s+PROCEDURE\s+(.*)$)", std::regex::icase);
  bool inside = false;
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    if (!inside && std::regex_match(line, m, start)) {
      inside = true;
      line = "CREATE OR ALTER PROCEDURE " + m[3].str();
    }
    if (!inside) continue;
    // What the script format would change or cut: the procedure must reach the server as it stands.
    std::string upper = line;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    size_t quote = line.find('"'), comment = line.find("--");
    if (quote != std::string::npos && (comment == std::string::npos || quote < comment))
      return Fail(file, n, "a double quote outside a comment");
    if (upper.find("SET TERM") != std::string::npos || upper.rfind("--TAG ", 0) == 0 || Trim(line).rfind('^', 0) == 0)
      return Fail(file, n, "a line the update script would take as its own");
    std::string trimmed = Trim(line);
    if (!trimmed.empty() && trimmed.back() == '^') {  // END^: the body ends, and the terminator gets its own line
      out += line.substr(0, line.rfind('^')) + "\n^\n";
      inside = false;
      continue;
    }
    if (line.find('^') != std::string::npos) return Fail(file, n, "a terminator inside a procedure");
    out += line + "\n";
  }
  if (inside) return Fail(file, n, "a procedure without its END^");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: brul_dbupd_script <output> <numbered tags> <tag name> <schema script>...\n";
    return 2;
  }
  std::string text;
  {
    std::ifstream numbered(argv[2]);
    std::ostringstream s;
    s << numbered.rdbuf();
    text = s.str();
  }
  if (!text.empty() && text.back() != '\n') text += "\n";
  std::string procedures;
  for (int i = 4; i < argc; ++i)
    if (!Procedures(argv[i], procedures)) return 1;
  if (!procedures.empty())
    text += "--TAG DBVER=ALL NAME='" + std::string(argv[3]) + "'\nSET TERM ^ ;\n" + procedures + "SET TERM ; ^\n";
  std::string temp = std::string(argv[1]) + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary);
    out << text;
    if (!out) return Fail(temp, 0, "cannot write"), 1;
  }
  return std::rename(temp.c_str(), argv[1]) == 0 ? 0 : 1;
}
