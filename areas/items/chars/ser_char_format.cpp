/*
 * Formats, parses and counts up serial values made of a prefix, a zero-padded number and a suffix.
 * Entries are copied in at creation; PeekValue formats an entry's counter, NextValue also advances
 * it, and ResetCounter returns it to SavedCounter. These changes stay in memory.
 * IncrementTrailingNumber works on plain text without an entry.
 */
#include "areas/items/chars/ser_char_format.h"

#include <cmath>

#include "platform/base/format_float.h"
#include "platform/base/strings.h"

namespace items {

TSerCharFormat TSerCharFormat::CreateFromItems(const TCharSerItms& items) {
  TSerCharFormat f;
  f.entries_ = items;
  return f;
}

TSerCharFormat TSerCharFormat::CreateFromItem(const TCharSerItm& item) { return CreateFromItems({item}); }

TSerCharFormat TSerCharFormat::CreateFromValues(const std::string& itemCode, const std::string& label, int length,
                                                double counter, const std::string& prefix,
                                                const std::string& suffix) {
  TCharSerItm e;
  e.ItemCode = itemCode;
  e.Description = label;
  e.AutoGenerate = true;
  e.Length = length > 0 ? length : 10;
  e.Counter = counter > 0 ? counter : 0;
  // Gives ResetCounter the starting value to go back to.
  e.SavedCounter = e.Counter;
  e.Prefix = prefix;
  e.Suffix = suffix;
  return CreateFromItem(e);
}

// Exact match; with several entries for one item the first wins, so the instance methods work on
// that one.
int TSerCharFormat::IndexOfItem(const TCharSerItms& entries, const std::string& itemCode) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].ItemCode == itemCode) return static_cast<int>(i);
  return -1;
}

bool TSerCharFormat::FindEntryByChar(const TCharSerItms& entries, const std::string& charName, TCharSerItm& entry) {
  for (const TCharSerItm& e : entries)
    if (e.CharName == charName) {
      entry = e;
      return true;
    }
  return false;
}

bool TSerCharFormat::ParseSerial(const std::string& value, const TCharSerItm& entry, double& number) {
  // The sign is tested first because a negative length cast to size_t would become a huge number.
  if (entry.Length < 0 || value.size() != static_cast<size_t>(entry.Length)) return false;
  // Prefix and suffix must not overlap: "AB" is no value of prefix "AB" and suffix "B".
  if (entry.Prefix.size() + entry.Suffix.size() > value.size()) return false;
  if (!base::StartsStr(entry.Prefix, value) || !base::EndsStr(entry.Suffix, value)) return false;
  // With Length 8, prefix "AB" and suffix "X", "AB00042X" leaves "00042", which reads as 42.
  std::string middle = value.substr(entry.Prefix.size(), value.size() - entry.Prefix.size() - entry.Suffix.size());
  return base::TryStrToFloat(middle, number);
}

std::string TSerCharFormat::FormatSerial(int length, const std::string& prefix, double counter,
                                         const std::string& suffix) {
  std::string number = base::FormatFloat("#0", counter);
  // Signed arithmetic lets room go negative when prefix and suffix exceed the length; no padding
  // is then added. For length 8, "AB", 42 and "X" room is 5, so three zeros give "AB00042X".
  const long room = static_cast<long>(length) - static_cast<long>(prefix.size()) - static_cast<long>(suffix.size());
  if (room - 1 >= static_cast<long>(number.size()))
    number.insert(0, static_cast<size_t>(room) - number.size(), '0');
  return prefix + number + suffix;
}

std::string TSerCharFormat::FormatEntry(const TCharSerItm& entry) {
  return FormatSerial(entry.Length, entry.Prefix, entry.Counter, entry.Suffix);
}

bool TSerCharFormat::HasItem(const std::string& itemCode) const { return IndexOfItem(entries_, itemCode) >= 0; }

bool TSerCharFormat::PeekValue(const std::string& itemCode, base::Variant& value) const {
  const int i = IndexOfItem(entries_, itemCode);
  if (i < 0) return false;
  value = FormatEntry(entries_[static_cast<size_t>(i)]);
  return true;
}

// Returns the value before counting: at counter 42 the caller gets 42 and the next call gives 43.
bool TSerCharFormat::NextValue(const std::string& itemCode, base::Variant& value) {
  if (!PeekValue(itemCode, value)) return false;
  entries_[static_cast<size_t>(IndexOfItem(entries_, itemCode))].Counter += 1;
  return true;
}

void TSerCharFormat::ResetCounter(const std::string& itemCode) {
  const int i = IndexOfItem(entries_, itemCode);
  if (i >= 0) entries_[static_cast<size_t>(i)].Counter = entries_[static_cast<size_t>(i)].SavedCounter;
}

std::string IncrementTrailingNumber(const std::string& text) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (text.empty() || !digit(text.back())) return {};
  size_t start = text.size();
  while (start > 0 && digit(text[start - 1])) --start;
  std::string run = text.substr(start);
  // Decimal addition on the text, so a run of any length goes up by one without overflow.
  size_t i = run.size();
  // Carries from the right: "A099" turns both nines to zero, then raises the leading zero, giving
  // "A100".
  while (i > 0) {
    --i;
    if (run[i] == '9') {
      run[i] = '0';
      continue;
    }
    ++run[i];
    return text.substr(0, start) + run;
  }
  // Reached only when every digit was 9, so the run grows by one: "LOT99" becomes "LOT100".
  return text.substr(0, start) + "1" + run;
}

}  // namespace items
