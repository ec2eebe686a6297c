// Reading the tagged update scripts into their tags and blocks (the rest of TSQLTagMgr is in sql_tags.cpp):
// a library of its own, on the base layer alone, so that the reader can be checked by itself.
#include <charconv>
#include <exception>
#include <fstream>
#include <string_view>

#include "apps/bruldbupd/sql_tags.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"

namespace dbupd {

std::string TSQLData::Text() const {
  std::string text;
  for (const std::string& line : Lines) text += line + "\n";
  return text;
}

namespace {

bool IsInteger(const std::string& text) {
  if (text.empty()) return false;
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// Whether the lines hold anything for the server beyond blanks, terminators and comments: the server refuses
// a text of comments alone, and would fail the update for a note in the script.
bool HoldsStatement(const std::vector<std::string>& lines) {
  bool inComment = false;
  for (const std::string& line : lines) {
    for (size_t i = 0; i < line.size(); ++i) {
      const char c = line[i], next = i + 1 < line.size() ? line[i + 1] : '\0';
      if (inComment) {
        if (c == '*' && next == '/') {
          inComment = false;
          ++i;
        }
        continue;
      }
      if (c == '-' && next == '-') break;
      if (c == '/' && next == '*') {
        inComment = true;
        ++i;
        continue;
      }
      if (c != ' ' && c != '\t' && c != ';') return true;
    }
  }
  return false;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The items of a "--TAG" line, read from left to right without copying what is left of the line for each.
class TTagItems {
 public:
  explicit TTagItems(std::string_view line) : line_(line) {
    while (!line_.empty() && IsBlank(line_.back())) line_.remove_suffix(1);
    SkipBlanks();
  }
  bool AtEnd() const { return p_ >= line_.size(); }
  std::string_view Rest() const { return line_.substr(p_); }
  // Whether the next item is "NAME=" (any letter case); if so, moves past the "=".
  bool Key(std::string_view name) {
    if (line_.size() - p_ <= name.size() || line_[p_ + name.size()] != '=' ||
        !base::SameText(line_.substr(p_, name.size()), name))
      return false;
    p_ += name.size() + 1;
    return true;
  }
  // The value up to the next space.
  std::string Word() {
    const size_t end = std::min(line_.find(' ', p_), line_.size());
    std::string value(line_.substr(p_, end - p_));
    p_ = end;
    SkipBlanks();
    return value;
  }
  // A value in quotes; false when the closing quote is missing.
  bool Quoted(std::string& value) {
    const size_t close = line_.find('\'', p_ + 1);
    if (close == std::string_view::npos) return false;
    value.assign(line_.substr(p_ + 1, close - p_ - 1));
    p_ = close + 1;
    SkipBlanks();
    return true;
  }
  bool AtQuote() const { return !AtEnd() && line_[p_] == '\''; }

 private:
  void SkipBlanks() {
    while (p_ < line_.size() && IsBlank(line_[p_])) ++p_;
  }
  std::string_view line_;
  size_t p_ = 0;
};

}  // namespace

TSQLTag& TSQLTagMgr::AddTag() {
  Tags.push_back(std::make_unique<TSQLTag>());
  Current = Tags.back().get();
  return *Current;
}

TSQLTag& TSQLTagMgr::CurrentOrDefault() {
  if (Tags.empty()) return AddTag();
  return *Current;
}

void TSQLTagMgr::ParseChunk(const std::vector<std::string>& lines) {
  std::vector<std::string> pending;
  auto flush = [&] {
    if (HoldsStatement(pending)) {
      auto block = std::make_unique<TSQLData>();
      block->Lines = pending;
      CurrentOrDefault().Blocks.push_back(std::move(block));
    }
    pending.clear();
  };
  int n = 0;
  for (const std::string& line : lines) {
    ++n;
    if (line.size() < 6 || !base::SameText(std::string_view(line).substr(0, 6), "--TAG ")) {
      pending.push_back(line);
      continue;
    }
    flush();
    TTagItems items(std::string_view(line).substr(6));
    while (!items.AtEnd()) {
      if (items.Key("NAME")) {
        std::string value;
        if (items.AtQuote()) {
          if (!items.Quoted(value))
            throw base::Exception("TAG ERROR: Beginning ' without Ending ', Line " + std::to_string(n));
        } else {
          value = items.Word();
        }
        TSQLTag& current = CurrentOrDefault();
        if (!current.NameSet) {
          current.Name = value;
          current.NameSet = true;
        } else {
          std::string dbVer = current.DBVer;
          TSQLTag& tag = AddTag();
          tag.Name = value;
          tag.DBVer = dbVer;
          tag.NameSet = tag.DBVerSet = true;
        }
      } else if (items.Key("DBVER")) {
        std::string value = base::UpperCase(items.Word());
        if (value != "ALL" && !IsInteger(value))
          throw base::Exception("TAG ERROR: Invalid DBVER value \"" + value + "\"");
        TSQLTag& current = CurrentOrDefault();
        if (!current.DBVerSet) {
          current.DBVer = value;
          current.DBVerSet = true;
        } else if (value != current.DBVer) {
          TSQLTag& tag = AddTag();
          tag.DBVer = value;
          tag.DBVerSet = true;
        }
      } else if (const bool commit = items.Key("COMMIT"); commit || items.Key("IGNORE_ERRORS")) {
        std::string value = base::UpperCase(items.Word());
        if (value != "TRUE" && value != "FALSE")
          throw base::Exception(std::string("TAG ERROR: Invalid ") + (commit ? "COMMIT" : "IGNORE_ERRORS") +
                                " value \"" + value + "\"");
        (commit ? CurrentOrDefault().Commit : CurrentOrDefault().IgnoreErrors) = value == "TRUE";
      } else {
        throw base::Exception("TAG ERROR: Unknown Tag \"" + std::string(items.Rest()) + "\"");
      }
    }
  }
  flush();
}

void TSQLTagMgr::LoadFromFile(const std::string& path) {
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw base::Exception("cannot open");
    std::string terminator = ";";
    std::vector<std::string> buffer;
    for (std::string line; std::getline(in, line);) {
      // Every other character reaches the server as written: a procedure keeps its text, comments and all.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Only a line that is a SET TERM statement changes the terminator; "UPDATE X SET TERMID = ..." is SQL.
      const size_t set = line.find_first_not_of(" \t");
      if (set != std::string::npos && line.compare(set, 9, "SET TERM ") == 0) {
        size_t start = set + 4 + 5;
        size_t end = line.find(terminator);
        if (start > line.size()) start = line.size();
        terminator = base::Trim(end == std::string::npos || end < start ? line.substr(start)
                                                                         : line.substr(start, end - start));
        continue;
      }
      if (base::Trim(line).rfind('^', 0) != 0) buffer.push_back(line);
      if (line.find(terminator) != std::string::npos) {
        ParseChunk(buffer);
        buffer.clear();
      }
    }
    if (in.bad()) throw base::Exception("cannot read");
  } catch (const std::exception&) {
    throw base::Exception("Failed to load Database Update file \"" + path + "\"");
  }
}

}  // namespace dbupd
