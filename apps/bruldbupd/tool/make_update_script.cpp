// Writes a shipped update script: the numbered tags kept in the source folder, then one "ALL" tag that
// re-creates every exception, stored procedure, trigger and view of the schema scripts with CREATE OR ALTER,
// in the order the scripts create them, so that their text is written once, in its schema script, and
// reaches a database made before it.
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

// The line without a "--" comment that stands outside a literal.
std::string WithoutComment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\'') quoted = !quoted;
    if (!quoted && line[i] == '-' && i + 1 < line.size() && line[i + 1] == '-') return line.substr(0, i);
  }
  return line;
}

// The definitions of one schema script, each ended by a line holding only the update script's terminator:
// every statement that creates an exception, procedure, trigger or view (or alters a procedure or view),
// turned into CREATE OR ALTER.
bool Definitions(const std::string& file, std::string& out) {
  std::ifstream in(file);
  if (!in) return Fail(file, 0, "cannot read");
  static const std::regex setTerm(R"(^\s*SET\s+TERM\s+(\S+)\s+(\S+)\s*$)", std::regex::icase);
  static const std::regex start(
      R"(^\s*(CREATE(\s+OR\s+ALTER)?|RECREATE|ALTER)\s+(PROCEDURE|TRIGGER|VIEW|EXCEPTION)\s+(.*)$)",
      std::regex::icase);
  std::string terminator = ";";
  std::vector<std::string> statement;
  bool wanted = false;
  int n = 0, first = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    if (statement.empty()) {
      if (std::regex_match(line, m, setTerm)) {
        terminator = m[1].str();
        continue;
      }
      const std::string code = Trim(WithoutComment(line));
      if (code.empty()) continue;
      first = n;
      wanted = false;
      if (std::regex_match(line, m, start)) {
        std::string verb = m[1].str(), kind = m[3].str();
        for (char& c : verb) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : kind) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // ALTER TRIGGER switches a trigger and ALTER EXCEPTION changes a message: no definitions of their own.
        wanted = verb != "ALTER" || kind == "PROCEDURE" || kind == "VIEW";
        if (wanted) line = "CREATE OR ALTER " + kind + " " + m[4].str();
      }
    }
    statement.push_back(line);
    std::string code = Trim(WithoutComment(line));
    if (code.size() < terminator.size() || code.compare(code.size() - terminator.size(), terminator.size(), terminator))
      continue;
    if (wanted) {
      // What the script format would take as its own or cut, and a quoted name (case-sensitive, never ours):
      // the definition must reach the server as it stands.
      for (size_t i = 0; i < statement.size(); ++i) {
        const std::string& l = statement[i];
        const int at = first + static_cast<int>(i);
        std::string upper = l;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        size_t quote = l.find('"'), comment = l.find("--");
        if (quote != std::string::npos && (comment == std::string::npos || quote < comment))
          return Fail(file, at, "a double quote outside a comment");
        if (upper.find("SET TERM") != std::string::npos || upper.rfind("--TAG ", 0) == 0 || Trim(l).rfind('^', 0) == 0)
          return Fail(file, at, "a line the update script would take as its own");
        const bool last = i + 1 == statement.size();
        if (l.find('^') != std::string::npos && !(last && terminator == "^" && l.find('^') == l.rfind('^')))
          return Fail(file, at, "a terminator inside a definition");
      }
      std::string& tail = statement.back();
      tail = tail.substr(0, tail.rfind(terminator));
      for (const std::string& l : statement) out += l + "\n";
      out += "^\n";
    }
    statement.clear();
  }
  if (!statement.empty()) return Fail(file, first, "a statement without its terminator");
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
  std::string definitions;
  for (int i = 4; i < argc; ++i)
    if (!Definitions(argv[i], definitions)) return 1;
  if (!definitions.empty())
    text += "--TAG DBVER=ALL NAME='" + std::string(argv[3]) + "'\nSET TERM ^ ;\n" + definitions + "SET TERM ; ^\n";
  std::string temp = std::string(argv[1]) + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary);
    out << text;
    if (!out) return Fail(temp, 0, "cannot write"), 1;
  }
  return std::rename(temp.c_str(), argv[1]) == 0 ? 0 : 1;
}
