/*
 * Keeps a list control's items in one vector, so that text, object, selection and check state
 * travel together when items are moved or sorted. Edits made by these methods go through Notify,
 * which calls OnChange before it tells the owner, so a control can correct its own index first;
 * writes through At are not reported. BeginUpdate and EndUpdate nest, and fold the changes between
 * them into one report for the whole list.
 */
#include "platform/ui/controls/items.h"

#include <algorithm>

#include "platform/base/strings.h"
#include "platform/ui/model/component.h"

namespace ui {

TItems::Item& TItems::At(int index) {
  if (index < 0 || index >= Count()) throw base::Exception("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<size_t>(index)];
}

const TItems::Item& TItems::At(int index) const { return const_cast<TItems*>(this)->At(index); }

void TItems::Notify(int index) {
  // The index is not kept while reports are held back, so EndUpdate reports -1 whatever was
  // touched.
  if (updating_) {
    pending_ = true;
    return;
  }
  if (OnChange) OnChange(index);
  if (owner_) owner_->Changed(TProp::Items, nullptr, index);
}

void TItems::EndUpdate() {
  if (updating_ > 0 && --updating_ == 0 && pending_) {
    pending_ = false;
    Notify(-1);
  }
}

void TItems::SetString(int index, const std::string& text) {
  At(index).text = text;
  Notify(index);
}

void TItems::SetObject(int index, void* object) {
  At(index).object = object;
  Notify(index);
}

// The upper bound puts a new text after its equals: "b" added to a, b, c lands at 2. The binary
// search needs items_ to be in CompareText order already.
int TItems::SortedPosition(const std::string& text) const {
  auto it = std::upper_bound(items_.begin(), items_.end(), text,
                             [](const std::string& t, const Item& i) { return base::CompareText(t, i.text) < 0; });
  return static_cast<int>(it - items_.begin());
}

int TItems::Add(const std::string& text, void* object) {
  int index = sorted_ ? SortedPosition(text) : Count();
  items_.insert(items_.begin() + index, Item{text, object});
  Notify(-1);
  return index;
}

void TItems::Insert(int index, const std::string& text, void* object) {
  if (index < 0 || index > Count()) throw base::Exception("List index out of bounds (" + std::to_string(index) + ")");
  items_.insert(items_.begin() + index, Item{text, object});
  Notify(-1);
}

void TItems::Delete(int index) {
  // Called for its range check, as erase has none of its own.
  At(index);
  items_.erase(items_.begin() + index);
  Notify(-1);
}

void TItems::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Notify(-1);
}

void TItems::Move(int from, int to) {
  Item item = At(from);
  items_.erase(items_.begin() + from);
  // Count() is already one lower here, so the target is a position in the shortened list: moving 0
  // to 2 in a list of three puts the item last.
  items_.insert(items_.begin() + std::clamp(to, 0, Count()), std::move(item));
  Notify(-1);
}

void TItems::Assign(const std::vector<std::string>& texts) {
  BeginUpdate();
  items_.clear();
  for (const auto& t : texts) Add(t);
  // Add marks the change as pending, but an empty vector adds nothing and the clearing must still
  // be reported.
  pending_ = true;
  EndUpdate();
}

std::vector<std::string> TItems::ToVector() const {
  std::vector<std::string> out;
  for (const auto& i : items_) out.push_back(i.text);
  return out;
}

int TItems::IndexOf(const std::string& text) const {
  for (int i = 0; i < Count(); ++i)
    if (base::SameText(items_[static_cast<size_t>(i)].text, text)) return i;
  return -1;
}

int TItems::IndexOfObject(const void* object) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<size_t>(i)].object == object) return i;
  return -1;
}

std::string TItems::Text() const {
  std::string out;
  for (const auto& i : items_) out += i.text + "\r\n";
  return out;
}

void TItems::SetText(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // What follows the last break is a line only if it has text, so "a\r\n" gives one item and the
  // result of Text() reads back without an extra empty one.
  if (!line.empty()) lines.push_back(line);
  Assign(lines);
}

std::string TItems::CommaText() const {
  std::string out;
  for (const auto& i : items_) {
    if (!out.empty()) out += ',';
    // Quoting an empty item also keeps out from staying empty, which the comma test above relies
    // on: an empty item followed by a gives "",a.
    bool quote = i.text.empty() || i.text.find_first_of(" ,\"") != std::string::npos;
    out += quote ? base::QuotedStr(i.text, '"') : i.text;
  }
  return out;
}

void TItems::SetCommaText(const std::string& text) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::string item;
    if (i < text.size() && text[i] == '"') {
      ++i;
      while (i < text.size()) {
        if (text[i] == '"') {
          // Inside quotes a doubled quote stands for one character, so "a""b" reads as a"b.
          if (i + 1 < text.size() && text[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
      while (i < text.size() && text[i] != ',') ++i;
    } else {
      while (i < text.size() && text[i] != ',' && text[i] != ' ') item += text[i++];
      while (i < text.size() && text[i] != ',') ++i;
    }
    parts.push_back(item);
    if (i < text.size() && text[i] == ',') ++i;
  }
  Assign(parts);
}

void TItems::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  sorted_ = sorted;
  if (sorted_) {
    // Stable, so items with equal texts keep their order. Switching sorting off leaves the items
    // as they are and reports nothing.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Item& a, const Item& b) { return base::CompareText(a.text, b.text) < 0; });
    Notify(-1);
  }
}

}  // namespace ui
