/*
 * Implements string lists that own an object per entry, and a small tokenizer. TFreeStrList frees
 * its objects on replace, delete and clear; TNameValueList stores a value and number in such an
 * object under each name, and TNamValChkList adds a check mark and copies the chosen entries into
 * a work list to build texts. An entry may lack its object: reads then give "" or 0, and writes
 * create it through ItemAt. TStringParser stands apart and walks a text from delimiter to
 * delimiter.
 */
#include "core/data/sql/lists.h"

#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace core {

// ---- TFreeStrList

TFreeStrList::~TFreeStrList() { Clear(); }

// The list takes ownership of the new object, and the one it replaces is destroyed, so pointers to
// the old object become invalid.
void TFreeStrList::PutObject(int index, std::unique_ptr<TObject> object) {
  delete Objects(index);
  list_.PutObject(index, object.release());
}

int TFreeStrList::AddObject(std::string s, std::unique_ptr<TObject> object) {
  const int before = list_.Count();
  // The list gets a bare pointer while the unique_ptr still owns the object, so an exception
  // thrown here frees it and leaks nothing.
  const int index = list_.AddObject(std::move(s), object.get());
  if (list_.Count() > before) object.release();  // else an ignored duplicate: the new object is freed here
  return index;
}

void TFreeStrList::Delete(int index) {
  // An index past the end skips the freeing and is left to list_.Delete to handle.
  if (index < list_.Count()) {
    delete Objects(index);
    list_.PutObject(index, nullptr);
  }
  list_.Delete(index);
}

void TFreeStrList::Clear() {
  // Each slot is set to null once its object is gone, so the list never holds a dangling pointer
  // while it is being emptied.
  for (int i = 0; i < list_.Count(); ++i) {
    delete Objects(i);
    list_.PutObject(i, nullptr);
  }
  list_.Clear();
}

// ---- TStrNumObj

void TStrNumObj::AssignTo(TStrNumObj& dest) const {
  dest.Value = Value;
  dest.Number = Number;
}

void TStrNumCheckObj::AssignTo(TStrNumObj& dest) const {
  TStrNumObj::AssignTo(dest);
  // The target may be a plain item, which has no mark to receive; value and number are copied
  // either way.
  if (auto* check = dynamic_cast<TStrNumCheckObj*>(&dest)) check->Checked = Checked;
}

// ---- TNameValueList

TNameValueList::TNameValueList() : itemClass_(&NewStrNumObj<TStrNumObj>) {
  list_.SetDuplicates(base::dupIgnore);
}

// Unless duplicates are accepted, a known name never gets a second entry. With dupError it throws;
// with dupIgnore the existing item is overwritten, so adding "A" with "1" and then "A" with "2"
// leaves one "A" with "2". The returned reference belongs to the list and lasts only as long as
// that item.
TStrNumObj& TNameValueList::Add(const std::string& name, const std::string& value, double number) {
  if (Duplicates() != base::dupAccept) {
    const int existing = IndexOf(name);
    if (existing >= 0) {
      if (Duplicates() == base::dupError)
        throw EListsError("Duplicate name not allowed. \"" + name + "\" is already in the list.");
      TStrNumObj& item = ItemAt(existing);
      item.Value = value;
      item.Number = number;
      return item;
    }
  }
  std::unique_ptr<TStrNumObj> item = itemClass_(value, number);
  // The reference is taken before the move; the object itself stays where it is when its ownership
  // passes to the list.
  TStrNumObj& ref = *item;
  AddAccepted(name, std::move(item));
  return ref;
}

// The duplicate test is the name/value list's own (it applies to unsorted lists too), so the underlying
// sorted list must not drop the new item.
void TNameValueList::AddAccepted(const std::string& name, std::unique_ptr<TStrNumObj> item) {
  const base::TDuplicates mode = Duplicates();
  list_.SetDuplicates(base::dupAccept);
  try {
    // The caller's mode is restored on both paths, because a failed add would otherwise leave the
    // list accepting duplicates.
    AddObject(name, std::move(item));
  } catch (...) {
    list_.SetDuplicates(mode);
    throw;
  }
  list_.SetDuplicates(mode);
}

TStrNumObj& TNameValueList::ItemAt(int index) {
  // A name can be in the list without an item, so one is created here on demand with the list's
  // item class. This lets the setters write to any entry.
  if (TStrNumObj* item = GetItem(index)) return *item;
  std::unique_ptr<TStrNumObj> item = itemClass_({}, 0);
  TStrNumObj& ref = *item;
  PutObject(index, std::move(item));
  return ref;
}

std::string TNameValueList::GetItemValue(int index) const {
  const TStrNumObj* item = GetItem(index);
  return item ? item->Value : std::string();
}

double TNameValueList::GetItemNumber(int index) const {
  const TStrNumObj* item = GetItem(index);
  return item ? item->Number : 0;
}

void TNameValueList::SetItemValue(int index, const std::string& value) { ItemAt(index).Value = value; }
void TNameValueList::SetItemNumber(int index, double number) { ItemAt(index).Number = number; }

TStrNumObj* TNameValueList::FindItem(std::string_view name) const {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : GetItem(i);
}

TStrNumObj* TNameValueList::FindItemByValue(std::string_view value) const {
  const int i = IndexOfValue(value);
  return i < 0 ? nullptr : GetItem(i);
}

// When the name is missing, both outputs keep what the caller had in them.
bool TNameValueList::TryGetItem(std::string_view name, std::string& value, double& number) const {
  const int i = IndexOf(name);
  if (i < 0) return false;
  value = GetItemValue(i);
  number = GetItemNumber(i);
  return true;
}

bool TNameValueList::TryGetValue(std::string_view name, std::string& value) const {
  double number;
  return TryGetItem(name, value, number);
}

bool TNameValueList::TryGetNumber(std::string_view name, double& number) const {
  std::string value;
  return TryGetItem(name, value, number);
}

// Use this where a missing name is an error; TryGetNumber reports the same case with false.
double TNameValueList::GetNumberOf(std::string_view name) const {
  double number;
  if (!TryGetNumber(name, number)) throw EListsError("Name \"" + std::string(name) + "\" not found in list.");
  return number;
}

// Compares character by character and always scans from the start, whatever comparison or sorting
// the list itself uses.
int TNameValueList::IndexOfNameExact(std::string_view name) const {
  for (int i = 0; i < Count(); ++i)
    if (Strings(i) == name) return i;
  return -1;
}

// Entries without an item are passed over, so a search for "" doesn't find them although
// GetItemValue returns "" for them.
int TNameValueList::IndexOfValue(std::string_view value) const {
  for (int i = 0; i < Count(); ++i)
    if (const TStrNumObj* item = GetItem(i); item && item->Value == value) return i;
  return -1;
}

// The comparison is exact, with no tolerance, so a computed number may miss a stored one that
// differs in the last bit.
int TNameValueList::IndexOfNumber(double number) const {
  for (int i = 0; i < Count(); ++i)
    if (const TStrNumObj* item = GetItem(i); item && item->Number == number) return i;
  return -1;
}

// With accepted duplicates one name can occur several times with different values. The name must
// match exactly here, even where the list's own comparison treats two spellings as equal.
int TNameValueList::IndexOfNameValue(std::string_view name, std::string_view value) const {
  int start = 0;
  if (Sorted()) {
    // Find may land anywhere inside a run of equal names, so the loop below steps back to its
    // first entry. The scan then ends at the first name that compares differently.
    if (!Find(name, start)) return -1;
    while (start > 0 && list_.CompareStrings(Strings(start - 1), name) == 0) --start;
  }
  for (int i = start; i < Count(); ++i) {
    if (Sorted() && list_.CompareStrings(Strings(i), name) != 0) break;
    if (Strings(i) == name && GetItemValue(i) == value) return i;
  }
  return -1;
}

bool TNameValueList::FindNameOfValue(std::string_view value, std::string& name) const {
  const int i = IndexOfValue(value);
  if (i < 0) return false;
  name = Strings(i);
  return true;
}

std::string TNameValueList::GetDelimitedText(std::string_view quote, bool useValues) const {
  base::TStringList texts;
  CopyToList(texts, useValues);
  return JoinQuotedStrings(texts, quote);
}

std::string TNameValueList::GetNamesText() const {
  std::string out;
  for (int i = 0; i < Count(); ++i) out += (i ? ", " : "") + Strings(i);
  return out;
}

std::string TNameValueList::GetQuotedValuesText() const {
  std::string out;
  // Each value goes through SqlStr, so the result is a comma-separated series of SQL literals; an
  // entry without an item still contributes one for "".
  for (int i = 0; i < Count(); ++i) out += (i ? ", " : "") + SqlStr(GetItemValue(i));
  return out;
}

void TNameValueList::Assign(const TNameValueList& source) {
  // Clearing first would empty the source as well if a list were assigned to itself.
  if (&source == this) return;
  Clear();
  SetDuplicates(source.Duplicates());
  SetSorted(source.Sorted());
  for (int i = 0; i < source.Count(); ++i) {
    // Items are made with this list's own class and then filled by the source item. Copying a
    // checked list into a plain one therefore drops the marks, and the reverse leaves them as a
    // new item has them.
    std::unique_ptr<TStrNumObj> item = itemClass_({}, 0);
    if (const TStrNumObj* from = source.GetItem(i)) from->AssignTo(*item);
    AddAccepted(source.Strings(i), std::move(item));  // the source's names are already as its mode allowed
  }
}

void TNameValueList::Assign(const base::TStringList& source) {
  Clear();
  // Only names are added; their items appear later, when ItemAt is first asked for them.
  for (int i = 0; i < source.Count(); ++i) TFreeStrList::Add(source[i]);
}

void TNameValueList::CopyToList(base::TStringList& list, bool useValues) const {
  list.Clear();
  for (int i = 0; i < Count(); ++i) list.Add(useValues ? GetItemValue(i) : Strings(i));
}

// ---- TNamValChkList

TNamValChkList::TNamValChkList() : work_(std::make_unique<TNameValueList>()) {
  // Every item created from now on can hold a check mark, which the casts in AddChecked and
  // SetChecked rely on.
  SetItemClass(&NewStrNumObj<TStrNumCheckObj>);
  SetDuplicates(base::dupAccept);
}

TStrNumCheckObj& TNamValChkList::AddChecked(const std::string& name, const std::string& value, bool checked) {
  // The reference cast throws std::bad_cast if the item class has been changed to one without a
  // mark.
  auto& item = dynamic_cast<TStrNumCheckObj&>(Add(name, value, 0));
  item.Checked = checked;
  return item;
}

bool TNamValChkList::IsChecked(int index) const {
  const TStrNumCheckObj* item = GetCheckItem(index);
  return item && item->Checked;
}

void TNamValChkList::SetChecked(int index, bool checked) {
  if (auto* item = dynamic_cast<TStrNumCheckObj*>(&ItemAt(index))) item->Checked = checked;
}

void TNamValChkList::SetAllChecked(bool checked) {
  for (int i = 0; i < Count(); ++i) SetChecked(i, checked);
}

// Only the entry that IndexOf returns is changed; other entries with the same name keep their
// marks. An unknown name is ignored.
void TNamValChkList::SetCheckedByName(std::string_view name, bool checked) {
  const int i = IndexOf(name);
  if (i >= 0) SetChecked(i, checked);
}

void TNamValChkList::SetCheckedByValue(std::string_view value, bool checked) {
  const int i = IndexOfValue(value);
  if (i >= 0) SetChecked(i, checked);
}

int TNamValChkList::GetCheckedCount() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i) n += IsChecked(i) ? 1 : 0;
  return n;
}

// Sets the marks of the whole list, not just of the matches. For entries A, B and C and the name
// "a", marking leaves only A checked, while unmarking leaves B and C checked and A clear.
void TNamValChkList::MarkMatches(const std::vector<std::string>& names, const std::vector<std::string>& values,
                                 bool mark) {
  // The reset has to come first, since it would wipe out the matches if it ran after the loop.
  SetAllChecked(!mark);
  for (int i = 0; i < Count(); ++i) {
    bool match = false;
    // Names match regardless of case, values only exactly.
    for (const std::string& n : names) match = match || base::SameText(n, Strings(i));
    const std::string value = GetItemValue(i);
    for (const std::string& v : values) match = match || v == value;
    if (match) SetChecked(i, mark);
  }
}

namespace {
std::vector<std::string> ValuesOf(const TNameValueList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.GetItemValue(i));
  return out;
}
}  // namespace

// A null list leaves all marks as they are, whereas an empty list matches nothing and so clears
// every mark.
void TNamValChkList::CheckItemsIn(const TNameValueList* list, bool byValue) {
  if (!list) return;
  if (byValue) MarkMatches({}, ValuesOf(*list), true);
  else MarkMatches(list->StringList().ToVector(), {}, true);
}

void TNamValChkList::CheckItemsIn(const base::TStringList* list, bool byValue) {
  if (!list) return;
  if (byValue) MarkMatches({}, list->ToVector(), true);
  else MarkMatches(list->ToVector(), {}, true);
}

void TNamValChkList::UncheckItemsIn(const TNameValueList* list, bool byValue) {
  if (!list) return;
  if (byValue) MarkMatches({}, ValuesOf(*list), false);
  else MarkMatches(list->StringList().ToVector(), {}, false);
}

// The plain strings are taken as values or as names depending on byValue. An empty list here ends
// with every entry checked.
void TNamValChkList::UncheckItemsIn(const base::TStringList* list, bool byValue) {
  if (!list) return;
  if (byValue) MarkMatches({}, list->ToVector(), false);
  else MarkMatches(list->ToVector(), {}, false);
}

// Entries are added under the target's own duplicate mode, so a target that ignores duplicates
// keeps one entry per name, with the value copied last.
void TNamValChkList::CopyItemsByCheck(TNameValueList& target, bool checked) const {
  target.Clear();
  for (int i = 0; i < Count(); ++i)
    if (IsChecked(i) == checked) target.Add(Strings(i), GetItemValue(i), GetItemNumber(i));
}

// The flag has no effect here because the target holds names and values side by side.
void TNamValChkList::CopyItemsByCheckTo(TNameValueList& target, bool /*useValues*/, bool checked) const {
  CopyItemsByCheck(target, checked);
}

void TNamValChkList::CopyItemsByCheckTo(base::TStringList& target, bool useValues, bool checked) const {
  target.Clear();
  for (int i = 0; i < Count(); ++i)
    if (IsChecked(i) == checked) target.Add(useValues ? GetItemValue(i) : Strings(i));
}

// The work list is refilled on every call, so each text reflects the marks of that moment; this is
// also why the text getters aren't const.
void TNamValChkList::FillCheckedList(bool checked) { CopyItemsByCheck(*work_, checked); }

std::string TNamValChkList::GetCheckedNamesText() {
  FillCheckedList(true);
  return work_->GetNamesText();
}

std::string TNamValChkList::GetUncheckedNamesText() {
  FillCheckedList(false);
  return work_->GetNamesText();
}

std::string TNamValChkList::GetCheckedValuesQuoted() {
  FillCheckedList(true);
  return work_->GetQuotedValuesText();
}

std::string TNamValChkList::GetUncheckedValuesQuoted() {
  FillCheckedList(false);
  return work_->GetQuotedValuesText();
}

// ---- TSortStrList, TUpperStrList

TSortStrList::TSortStrList() {
  // The underlying list looks for duplicates only while it is sorted, so the two settings belong
  // together.
  SetSorted(true);
  SetDuplicates(base::dupIgnore);
}

// Text is trimmed and upper-cased on the way in and again in each lookup. " abc " is stored as
// "ABC", and a search for "Abc" finds it.
int TUpperStrList::Add(std::string_view s) { return TSortStrList::Add(base::UpperCase(base::Trim(s))); }

bool TUpperStrList::Find(std::string_view s, int& index) const {
  return TSortStrList::Find(base::UpperCase(base::Trim(s)), index);
}

int TUpperStrList::IndexOf(std::string_view s) const { return TSortStrList::IndexOf(base::UpperCase(base::Trim(s))); }

void TUpperStrList::Insert(int index, std::string_view s) { TSortStrList::Insert(index, base::UpperCase(base::Trim(s))); }

// ---- TStringParser

void TStringParser::SetText(std::string text) {
  text_ = std::move(text);
  Reset();
}

bool TStringParser::AtDelimiter() const {
  // An empty delimiter never matches: it would yield empty tokens for ever.
  if (delimiter_.empty()) return false;
  // The position counts from 1, hence the minus one. Callers first make sure it is within the
  // text, since compare throws past the end; a remainder shorter than the delimiter simply doesn't
  // match.
  return text_.compare(static_cast<size_t>(position_ - 1), delimiter_.size(), delimiter_) == 0;
}

void TStringParser::Reset() {
  position_ = 1;
  token_.clear();
  count_ = 0;
}

// Returns false at the end of the text and then leaves the caller's token alone. With "," the text
// "a,,b" gives "a", "" and "b", while "a," gives only "a", because nothing follows the last
// delimiter. Empty text gives no token.
bool TStringParser::NextToken(std::string& token) {
  const int delimiterLength = GetDelimiterLength();
  const int length = static_cast<int>(text_.size());
  if (position_ > length) return false;
  ++count_;
  token_.clear();
  while (position_ <= length && !AtDelimiter()) {
    token_ += text_[static_cast<size_t>(position_ - 1)];
    ++position_;
  }
  token = token_;
  // Just one delimiter is skipped, so two in a row yield an empty token between them.
  if (position_ <= length && AtDelimiter()) position_ += delimiterLength;
  return true;
}

}  // namespace core
