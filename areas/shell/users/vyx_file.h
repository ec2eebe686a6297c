#pragma once
// The keyed list file: a fixed header naming the file's type and version, then a body of named text
// properties and named line lists, stored with every byte complemented. The error report is written in it.
#include <memory>
#include <string>
#include <vector>

namespace shell {

// "&" and CR LF in stored texts, so that a line of the body never breaks and every text comes back exactly.
std::string EscapeListEntry(const std::string& text);
std::string UnescapeListEntry(const std::string& text);

class TVyxListItem {
 public:
  explicit TVyxListItem(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  void Add(const std::string& line);  // escapes it
  int Count() const { return static_cast<int>(lines_.size()); }
  std::string Lines(int index) const;  // unescaped
  const std::vector<std::string>& EscapedLines() const { return lines_; }
  void AddEscaped(const std::string& line) { lines_.push_back(line); }

 private:
  std::string name_;
  std::vector<std::string> lines_;
};

class TVyxList {
 public:
  TVyxListItem& Add(const std::string& name);
  TVyxListItem* Find(const std::string& name) const;  // exact, case-sensitive
  bool Exists(const std::string& name) const { return Find(name) != nullptr; }
  int Count() const { return static_cast<int>(items_.size()); }
  TVyxListItem& Items(int index) const;
  void Clear() { items_.clear(); }
  void Assign(const TVyxList& other);
  // The body's list data: the item count, each item's line count, then each name and its lines.
  std::vector<std::string> WriteData() const;
  void ReadData(const std::vector<std::string>& data);

 private:
  std::vector<std::unique_ptr<TVyxListItem>> items_;
};

class TVyxFileCustom {
 public:
  std::string FileType, FileVersion;
  std::vector<std::string> Props;  // name=escaped value
  TVyxList Lists;
  std::string BodyText() const;
};

class TVyxFile {
 public:
  TVyxFile() : holder_(std::make_unique<TVyxFileCustom>()) {}
  void Clear();
  void SetFileType(const std::string& type) { holder_->FileType = type; }
  void SetFileVersion(const std::string& version) { holder_->FileVersion = version; }
  const std::string& FileType() const { return holder_->FileType; }
  void SetProp(const std::string& name, const std::string& value);
  const std::vector<std::string>& Props() const { return holder_->Props; }
  TVyxList& Lists() { return holder_->Lists; }
  // The whole file as it is written; SaveToFile writes exactly this.
  std::string FileBytes();
  void SaveToFile(const std::string& path);

 private:
  std::unique_ptr<TVyxFileCustom> holder_;
};

// A body string as the writer quotes it: runs of printable characters in single quotes, control characters
// and quotes as #code, broken every 64 characters with " +" (the lines at the given indentation).
std::vector<std::string> QuoteBodyString(const std::string& text, const std::string& indent);

}  // namespace shell
