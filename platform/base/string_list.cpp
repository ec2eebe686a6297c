/*
 * Keeps strings with attached pointers in one vector and converts them to and from line text,
 * delimited text and files. Plain adds go to the end, while a sorted list routes them through a
 * binary search that also settles what happens to duplicates. That search relies on the vector
 * being ordered by the list's current comparison, so turning sorting on or changing case
 * sensitivity sorts it again. The readers clear the list and put each piece back through Add, so
 * sorting and duplicate rules apply to loaded text too.
 */
#include "platform/base/string_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/base/strings.h"

namespace base {

TStringList::TStringList(std::initializer_list<std::string> items) {
  for (const std::string& s : items) Add(s);
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TStringList::CheckUnsorted() const {
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
}

const std::string& TStringList::operator[](int index) const {
  CheckIndex(index);
  return items_[index].text;
}

void TStringList::Put(int index, std::string s) {
  CheckUnsorted();
  CheckIndex(index);
  items_[index].text = std::move(s);
}

void* TStringList::Objects(int index) const {
  CheckIndex(index);
  return items_[index].object;
}

void TStringList::PutObject(int index, void* object) {
  CheckIndex(index);
  items_[index].object = object;
}

int TStringList::Add(std::string s) { return AddObject(std::move(s), nullptr); }

// Unsorted lists append without looking at the duplicate setting; it is consulted in AddSorted
// alone.
int TStringList::AddObject(std::string s, void* object) {
  if (sorted_) return AddSorted(std::move(s), object);
  items_.push_back({std::move(s), object});
  return Count() - 1;
}

// Find leaves the insertion place in index even when it fails, so one search serves both the
// duplicate check and the insert. Under dupIgnore the existing item keeps its own object and the
// new one is not stored; under dupAccept the new string lands in front of its equals.
int TStringList::AddSorted(std::string s, void* object) {
  int index;
  if (Find(s, index)) {
    if (duplicates_ == dupIgnore) return index;
    if (duplicates_ == dupError) throw EStringListError("String list does not allow duplicates");
  }
  items_.insert(items_.begin() + index, {std::move(s), object});
  return index;
}

void TStringList::AddStrings(const TStringList& other) {
  // Adding a list to itself goes through a copy, because growing items_ while looping over it
  // would invalidate the loop's iterators.
  if (&other == this) {
    TStringList copy = other;
    AddStrings(copy);
    return;
  }
  for (const Item& item : other.items_) AddObject(item.text, item.object);
}

void TStringList::Insert(int index, std::string s) { InsertObject(index, std::move(s), nullptr); }

void TStringList::InsertObject(int index, std::string s, void* object) {
  CheckUnsorted();
  // Unlike CheckIndex, this lets index equal Count(), which inserts at the end.
  if (index < 0 || index > Count()) throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
  items_.insert(items_.begin() + index, {std::move(s), object});
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  items_.erase(items_.begin() + index);
}

void TStringList::Exchange(int a, int b) {
  CheckIndex(a);
  CheckIndex(b);
  std::swap(items_[a], items_[b]);
}

// The target is the item's index in the finished list, counted after the removal: Move(0, 2) on a,
// b, c erases a, then inserts it at 2, giving b, c, a. Since to is below the old count, the insert
// position stays valid in the shortened vector.
void TStringList::Move(int from, int to) {
  CheckUnsorted();
  CheckIndex(from);
  CheckIndex(to);
  Item item = std::move(items_[from]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(item));
}

void TStringList::Assign(const TStringList& other) {
  if (&other != this) *this = other;
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
  return case_sensitive_ ? CompareStr(a, b) : CompareText(a, b);
}

// A sorted list is searched by halves and an unsorted one from the front; with duplicates both
// give the first match.
int TStringList::IndexOf(std::string_view s) const {
  if (sorted_) {
    int index;
    return Find(s, index) ? index : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(items_[i].text, s) == 0) return i;
  return -1;
}

int TStringList::IndexOfObject(const void* object) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i].object == object) return i;
  return -1;
}

// Requires items ordered by CompareStrings. With a, c, c, looking for "c" tries index 1, then 0,
// and ends at 1 with true; looking for "b" takes the same steps and ends at 1 with false, the
// place where b belongs.
bool TStringList::Find(std::string_view s, int& index) const {
  // Lower bound, so that among equal strings the first is found and new ones go in front of them.
  int lo = 0, hi = Count();
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (CompareStrings(items_[mid].text, s) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  index = lo;
  return lo < Count() && CompareStrings(items_[lo].text, s) == 0;
}

void TStringList::SetSorted(bool sorted) {
  if (sorted && !sorted_) Sort();
  sorted_ = sorted;
}

// The two comparisons order strings differently: a, B is right when case is ignored, but B, a when
// it counts, as 'B' is the smaller byte. A sorted list must therefore be reordered at once, or
// Find would miss items.
void TStringList::SetCaseSensitive(bool value) {
  if (value == case_sensitive_) return;
  case_sensitive_ = value;
  if (sorted_) Sort();
}

// Leaves sorted_ alone, so on an unsorted list this is a one-time ordering and later adds go to
// the end again. Equal strings keep their relative order.
void TStringList::Sort() {
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const Item& a, const Item& b) { return CompareStrings(a.text, b.text) < 0; });
}

// Sorts a table of indexes instead of the items, because compare looks items up in this list by
// index and they must stay put until the sort is done. Only then are they moved out in the new
// order, objects included.
void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
  std::vector<int> order(items_.size());
  for (int i = 0; i < Count(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (int i : order) sorted.push_back(std::move(items_[i]));
  items_ = std::move(sorted);
}

// Splits at the first separator, so "a=b=c" has the name "a" and the value "b=c".
std::string TStringList::Names(int index) const {
  const std::string& s = (*this)[index];
  size_t at = s.find(name_value_separator_);
  return at == std::string::npos ? "" : s.substr(0, at);
}

std::string TStringList::ValueFromIndex(int index) const {
  const std::string& s = (*this)[index];
  size_t at = s.find(name_value_separator_);
  return at == std::string::npos ? "" : s.substr(at + 1);
}

void TStringList::SetValueFromIndex(int index, std::string_view value) {
  CheckIndex(index);
  std::string line = Names(index) + name_value_separator_ + std::string(value);
  // New text may belong elsewhere in the order, so a sorted list removes the line and adds it
  // again; its index can change. The line is built beforehand because Names still needs the old
  // text.
  if (sorted_) {
    Delete(index);
    Add(std::move(line));
  } else {
    items_[index].text = std::move(line);
  }
}

// Scans from the front and gives the first match. A line without a separator is passed over, even
// when the whole line equals the name.
int TStringList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    std::string_view s = items_[i].text;
    size_t at = s.find(name_value_separator_);
    if (at != std::string_view::npos && CompareStrings(s.substr(0, at), name) == 0) return i;
  }
  return -1;
}

std::string TStringList::Values(std::string_view name) const {
  int i = IndexOfName(name);
  return i < 0 ? "" : ValueFromIndex(i);
}

void TStringList::SetValue(std::string_view name, std::string_view value) {
  int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
  } else if (i < 0) {
    Add(std::string(name) + name_value_separator_ + std::string(value));
  } else {
    SetValueFromIndex(i, value);
  }
}

std::string TStringList::Text() const {
  std::string r;
  for (int i = 0; i < Count(); ++i) {
    r += items_[i].text;
    if (trailing_line_break_ || i + 1 < Count()) r += '\n';
  }
  return r;
}

// The text must not point into this list's own strings, since Clear destroys them before anything
// is read. An empty line between breaks becomes an empty item, but a break at the very end adds
// none: "a\n\nb\n" gives a, an empty item and b.
void TStringList::SetText(std::string_view text) {
  Clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      Add(std::string(text.substr(start)));
      break;
    }
    Add(std::string(text.substr(start, end - start)));
    // A "\r\n" pair is stepped over as one break; taken singly it would yield an extra empty item.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
}

std::string TStringList::DelimitedWith(char delimiter, char quote, bool strict) const {
  if (Count() == 1 && items_[0].text.empty()) return std::string(2, quote);  // one empty item, not none
  std::string r;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) r += delimiter;
    const std::string& s = items_[i].text;
    bool needs_quotes = std::any_of(s.begin(), s.end(), [&](char c) {
      return c == quote || c == delimiter || (!strict && static_cast<unsigned char>(c) <= ' ');
    });
    r += needs_quotes ? QuotedStr(s, quote) : s;
  }
  return r;
}

void TStringList::SetDelimitedWith(std::string_view text, char delimiter, char quote, bool strict) {
  // The delimiter itself is not blank, so with a tab as delimiter "a\t\tb" keeps its empty middle
  // item.
  auto blank = [&](size_t i) {
    return i < text.size() && static_cast<unsigned char>(text[i]) <= ' ' && text[i] != delimiter;
  };
  Clear();
  size_t p = 0;
  if (!strict)
    while (blank(p)) ++p;
  while (p < text.size()) {
    std::string item;
    if (text[p] == quote) {
      // Quoted: up to the closing quote, doubled quotes read as one.
      for (++p; p < text.size(); ++p) {
        if (text[p] == quote) {
          if (p + 1 < text.size() && text[p + 1] == quote) {
            item += quote;
            ++p;
          } else {
            ++p;
            break;
          }
        } else {
          item += text[p];
        }
      }
    } else {
      size_t start = p;
      while (p < text.size() && text[p] != delimiter && (strict || !blank(p))) ++p;
      item = std::string(text.substr(start, p - start));
    }
    Add(std::move(item));
    if (!strict)
      while (blank(p)) ++p;
    // When no delimiter follows, the next round simply starts a new item, which is how "a b"
    // becomes two items outside strict mode.
    if (p < text.size() && text[p] == delimiter) {
      ++p;
      if (p == text.size()) Add("");  // "a," is two items, the second empty
      if (!strict)
        while (blank(p)) ++p;
    }
  }
}

std::string TStringList::DelimitedText() const { return DelimitedWith(delimiter_, quote_char_, strict_delimiter_); }

void TStringList::SetDelimitedText(std::string_view text) {
  SetDelimitedWith(text, delimiter_, quote_char_, strict_delimiter_);
}

std::string TStringList::CommaText() const { return DelimitedWith(',', '"', false); }

void TStringList::SetCommaText(std::string_view text) { SetDelimitedWith(text, ',', '"', false); }

void TStringList::LoadFromFile(const std::string& path) {
  // Read with the system calls, which report a folder or an unreadable file (streams read those as empty).
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EFOpenError("Cannot open file \"" + path + "\": " + std::strerror(errno));
  std::string text;
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first because close may overwrite errno.
      int err = errno;
      ::close(fd);
      throw EFOpenError("Cannot read file \"" + path + "\": " + std::strerror(err));
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  // The list is replaced only here, after the whole file has been read, so a failed open or read
  // leaves the old contents in place.
  std::string_view view = text;
  if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
  SetText(view);
}

void TStringList::SaveToFile(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw EFCreateError("Cannot create file \"" + path + "\"");
  out << Text();
  // Closing flushes the buffered output, so a write error may first show up in the stream state
  // after it.
  out.close();
  if (!out) throw EFCreateError("Cannot write file \"" + path + "\"");
}

std::vector<std::string> TStringList::ToVector() const {
  std::vector<std::string> r;
  r.reserve(items_.size());
  for (const Item& item : items_) r.push_back(item.text);
  return r;
}

// Compares text byte for byte, whatever CaseSensitive says, and ignores objects and settings.
bool TStringList::operator==(const TStringList& other) const {
  if (Count() != other.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (items_[i].text != other.items_[i].text) return false;
  return true;
}

}  // namespace base
