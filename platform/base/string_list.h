#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/exception.h"

namespace base {

class EStringListError : public Exception {
 public:
  using Exception::Exception;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

// An ordered list of strings, each with an optional object pointer the list does not own. Lookups ignore case
// unless CaseSensitive is set; a sorted list keeps itself in order and refuses placement by index.
class TStringList {
 public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string> items);

  int Count() const { return static_cast<int>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  // Index errors raise EStringListError("List index out of bounds (i)").
  const std::string& operator[](int index) const;
  const std::string& Strings(int index) const { return (*this)[index]; }
  void Put(int index, std::string s);  // raises on a sorted list
  void* Objects(int index) const;
  void PutObject(int index, void* object);

  // Returns the new string's index; on a sorted list, its place in order (or the existing one under dupIgnore).
  int Add(std::string s);
  int AddObject(std::string s, void* object);
  void AddStrings(const TStringList& other);
  void Append(std::string s) { Add(std::move(s)); }
  void Insert(int index, std::string s);  // raises on a sorted list
  void InsertObject(int index, std::string s, void* object);
  void Delete(int index);
  void Clear() { items_.clear(); }
  void Exchange(int a, int b);
  void Move(int from, int to);
  // Copies the strings, objects and every setting (sorting, case, delimiters) of `other`.
  void Assign(const TStringList& other);

  int IndexOf(std::string_view s) const;
  int IndexOfObject(const void* object) const;
  // Binary search of a sorted list: true when found; `index` is where it is, or where it would be inserted.
  bool Find(std::string_view s, int& index) const;

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates d) { duplicates_ = d; }
  bool CaseSensitive() const { return case_sensitive_; }
  void SetCaseSensitive(bool value);
  void Sort();
  // `compare` returns <0, 0 or >0 for the items at two indexes; the sort is stable.
  void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);
  int CompareStrings(std::string_view a, std::string_view b) const;  // by the list's CaseSensitive

  // Name=value lines.
  char NameValueSeparator() const { return name_value_separator_; }
  void SetNameValueSeparator(char c) { name_value_separator_ = c; }
  std::string Names(int index) const;           // "" when the line has no separator
  std::string ValueFromIndex(int index) const;  // "" when the line has no separator
  void SetValueFromIndex(int index, std::string_view value);
  int IndexOfName(std::string_view name) const;
  std::string Values(std::string_view name) const;  // "" when absent
  // Replaces the value of `name` or adds "name=value"; an empty value removes the line.
  void SetValue(std::string_view name, std::string_view value);

  // Every line followed by "\n" (or joined by it without TrailingLineBreak); reading splits at \r\n, \n or \r.
  std::string Text() const;
  void SetText(std::string_view text);
  bool TrailingLineBreak() const { return trailing_line_break_; }
  void SetTrailingLineBreak(bool value) { trailing_line_break_ = value; }

  // Items joined by Delimiter; an item holding a space, control character, the quote or the delimiter is quoted
  // with QuoteChar (its quotes doubled). Reading also splits at spaces outside quotes unless StrictDelimiter.
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view text);
  char Delimiter() const { return delimiter_; }
  void SetDelimiter(char c) { delimiter_ = c; }
  char QuoteChar() const { return quote_char_; }
  void SetQuoteChar(char c) { quote_char_ = c; }
  bool StrictDelimiter() const { return strict_delimiter_; }
  void SetStrictDelimiter(bool value) { strict_delimiter_ = value; }
  // DelimitedText with ',' and '"', not strict, whatever the list's own settings.
  std::string CommaText() const;
  void SetCommaText(std::string_view text);

  // Text of the file (a UTF-8 byte order mark is skipped); raises EFOpenError / EFCreateError.
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;

  std::vector<std::string> ToVector() const;
  bool operator==(const TStringList& other) const;  // same strings in the same order

 private:
  struct Item {
    std::string text;
    void* object = nullptr;
  };

  void CheckIndex(int index) const;
  void CheckUnsorted() const;
  int AddSorted(std::string s, void* object);
  std::string DelimitedWith(char delimiter, char quote, bool strict) const;
  void SetDelimitedWith(std::string_view text, char delimiter, char quote, bool strict);

  std::vector<Item> items_;
  bool sorted_ = false;
  bool case_sensitive_ = false;
  bool trailing_line_break_ = true;
  bool strict_delimiter_ = false;
  TDuplicates duplicates_ = dupIgnore;
  char name_value_separator_ = '=';
  char delimiter_ = ',';
  char quote_char_ = '"';
};

}  // namespace base
