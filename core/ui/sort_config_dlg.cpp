/*
 * Builds a sort order over a list of fields from clicks or from text, and reports changes to a
 * callback. The state shared by the methods is the signed Sort value of each row: zero means the
 * field takes no part, the absolute value is its place in the order, and a negative sign means
 * descending. SetSortText turns text into these values and GetSortText turns them back. A live
 * form calls back after each user action, the other kind once on closing.
 */
#include "core/ui/sort_config_dlg.h"

#include <algorithm>
#include <cstdlib>

#include "core/data/vyx_error.h"
#include "platform/base/strings.h"

namespace coreui {

TfrmGridSortConfig::TfrmGridSortConfig(ui::TComponent* owner) : ui::TForm(owner) {
  SetCaption("Sort Options");
  SetBounds(0, 0, 366, 313);
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    if (!Live && onChange_) onChange_(*this);
    action = ui::TCloseAction::caFree;
  };
  // Losing the focus closes the form, and closing frees it through caFree. A pointer from
  // ShowGridSortConfig is therefore good only until the user moves elsewhere.
  OnDeactivate = [this](ui::TComponent*) { Close(); };
}

TfrmGridSortConfig* TfrmGridSortConfig::ShowGridSortConfig(bool live, bool withDirections,
                                                           const std::string& caption, TChangeEvent onChange) {
  auto* form = ui::Create<TfrmGridSortConfig>(nullptr);
  form->Live = live;
  form->SetWithDirections(withDirections);
  if (!caption.empty()) form->SetCaption(caption);
  form->onChange_ = std::move(onChange);
  form->Show();
  return form;
}

void TfrmGridSortConfig::SetWithDirections(bool value) {
  // The first call decides; later calls are ignored, so the sort text cannot change its form
  // during the dialog's life.
  if (directionsSet_) return;
  withDirections_ = value;
  directionsSet_ = true;
}

void TfrmGridSortConfig::AddField(const std::string& fieldName, const std::string& caption, int sort) {
  // Names are kept in upper case because SetSortText upper-cases its input before comparing. A
  // blank inside a name would be read there as the start of the direction.
  const std::string name = base::UpperCase(base::Trim(fieldName));
  if (name.empty() || name.find(' ') != std::string::npos)
    throw core::EVyxError("TfrmGridSortConfig given field with space in the name");
  rows_.push_back({name, caption, sort});
}

int TfrmGridSortConfig::MaxRank() const {
  int rank = 0;
  for (const TSortRow& row : rows_) rank = std::max(rank, std::abs(row.Sort));
  return rank;
}

// Rows are collected rank by rank, not in list order. With A at 2 and B at -1 the result is "B
// DESC,A ASC", or "B,A" without directions. When no row is ranked the caller gets DefaultSortText.
std::string TfrmGridSortConfig::GetSortText() const {
  std::string text;
  const int maxRank = MaxRank();
  for (int rank = 1; rank <= maxRank; ++rank)
    for (const TSortRow& row : rows_) {
      if (std::abs(row.Sort) != rank) continue;
      if (!text.empty()) text += ",";
      text += row.FieldName;
      if (withDirections_) text += row.Sort < 0 ? " DESC" : " ASC";
    }
  return text.empty() ? DefaultSortText : text;
}

void TfrmGridSortConfig::SetSortText(const std::string& sortText) {
  const std::string text = base::UpperCase(base::Trim(sortText));
  for (TSortRow& row : rows_) row.Sort = 0;
  if (text.empty()) return;
  size_t start = 0;
  // The bound includes the end of the text, so a trailing comma yields one more, empty item, which
  // is refused as an unknown field. After the last real item start is one past the size and the
  // loop ends.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string item = text.substr(start, comma - start);
    start = comma + 1;
    std::string field = item, direction = "ASC";
    const size_t blank = item.find(' ');
    if (blank != std::string::npos) {
      if (!withDirections_) throw core::EVyxError("Space found in non-direction sort string");
      field = item.substr(0, blank);
      direction = base::Trim(item.substr(blank + 1));
    }
    if (direction != "ASC" && direction != "DESC") throw core::EVyxError("Invalid sort direction");
    TSortRow* target = nullptr;
    for (TSortRow& row : rows_)
      if (row.FieldName == field) target = &row;
    if (!target) throw core::EVyxError("Invalid field given in sort");
    // All ranks were cleared above, so taking the next free one follows the text: "A,B DESC" gives
    // A 1 and B -2.
    const int rank = MaxRank() + 1;
    target->Sort = direction == "DESC" ? -rank : rank;
  }
}

void TfrmGridSortConfig::Changed() {
  if (Live && onChange_) onChange_(*this);
}

// Clicks step a field from unsorted to ascending in last place, then to descending, then out;
// without directions the second click already removes it. An index outside the list makes at()
// throw.
void TfrmGridSortConfig::UserClickSort(int index) {
  TSortRow& row = rows_.at(static_cast<size_t>(index));
  if (row.Sort == 0) {
    row.Sort = MaxRank() + 1;
  } else if (row.Sort > 0 && withDirections_) {
    row.Sort = -row.Sort;
  } else {
    const int removed = std::abs(row.Sort);
    row.Sort = 0;
    // Closes the gap the removed field leaves and keeps each sign: with ranks 1, -2 and 3,
    // removing the first leaves -1 and 2.
    for (TSortRow& other : rows_)
      if (std::abs(other.Sort) > removed) other.Sort += other.Sort > 0 ? -1 : 1;
  }
  Changed();
}

void TfrmGridSortConfig::UserResetToDefault() {
  SetSortText(DefaultSortText);
  Changed();
}

void TfrmGridSortConfig::UserClearSort() {
  SetSortText("");
  Changed();
}

}  // namespace coreui
