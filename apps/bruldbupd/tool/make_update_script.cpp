// Writes a shipped update script: the numbered tags kept in the source folder, then one "ALL" tag that
// re-creates every exception, stored procedure, trigger and view of the schema scripts with CREATE OR ALTER,
// in the order the scripts create them, so that their text is written once, in its schema script, and
// reaches a database made before it.
//   brul_dbupd_script <output> <numbered tags> <tag name> <schema script>...
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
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

// The next word of the line from at (blanks before it skipped), in capitals; empty at the line's end. Lines
// are read word by word rather than by a regular expression, whose matcher takes stack for each character.
std::string NextWord(const std::string& line, size_t& at) {
  while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
  std::string word;
  for (; at < line.size() && !std::isspace(static_cast<unsigned char>(line[at])); ++at)
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(line[at])));
  return word;
}

// "SET TERM <new> <old>": the new terminator as written.
bool SetTerm(const std::string& line, std::string& terminator) {
  size_t at = 0;
  if (NextWord(line, at) != "SET" || NextWord(line, at) != "TERM") return false;
  const size_t start = line.find_first_not_of(" \t\f\v\r\n", at);
  std::string value = NextWord(line, at);
  if (value.empty() || NextWord(line, at).empty() || !NextWord(line, at).empty()) return false;
  terminator = line.substr(start, value.size());
  return true;
}

// A statement that starts "CREATE [OR ALTER] | RECREATE | ALTER" and a kind of definition: the verb without
// OR ALTER, the kind in capitals and the rest of the line after the kind's blanks.
bool DefinitionStart(const std::string& line, std::string& verb, std::string& kind, std::string& rest) {
  size_t at = 0;
  verb = NextWord(line, at);
  if (verb != "CREATE" && verb != "RECREATE" && verb != "ALTER") return false;
  kind = NextWord(line, at);
  if (verb == "CREATE" && kind == "OR") {
    if (NextWord(line, at) != "ALTER") return false;
    kind = NextWord(line, at);
  }
  if (kind != "PROCEDURE" && kind != "TRIGGER" && kind != "VIEW" && kind != "EXCEPTION") return false;
  if (at >= line.size()) return false;  // a blank must follow the kind
  while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
  rest = line.substr(at);
  return true;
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
  std::string terminator = ";";
  std::vector<std::string> statement;
  bool wanted = false;
  int n = 0, first = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (statement.empty()) {
      if (SetTerm(line, terminator)) continue;
      const std::string code = Trim(WithoutComment(line));
      if (code.empty()) continue;
      first = n;
      wanted = false;
      if (std::string verb, kind, rest; DefinitionStart(line, verb, kind, rest)) {
        // ALTER TRIGGER switches a trigger and ALTER EXCEPTION changes a message: no definitions of their own.
        wanted = verb != "ALTER" || kind == "PROCEDURE" || kind == "VIEW";
        if (wanted) line = "CREATE OR ALTER " + kind + " " + rest;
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
