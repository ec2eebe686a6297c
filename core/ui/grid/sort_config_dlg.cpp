/*
 * Lets the user build a sort text by clicking fields in a grid. rows_ holds the state, with rank
 * and direction together in the signed Sort value, and RefreshGrid copies it to the grid. Fields
 * must come in through AddField before SetSortText can name them; GetSortText turns the ranks back
 * into text. User actions end in Changed, which reports at once when Live is set; otherwise the
 * report comes as the form closes.
 */
#include "core/ui/grid/sort_config_dlg.h"

#include <algorithm>
#include <cstdlib>

#include "core/data/modules/vyx_error.h"
#include "core/ui/screens/draw_utils.h"
#include "platform/base/strings.h"

namespace coreui {

TfrmGridSortConfig::TfrmGridSortConfig(ui::TComponent* owner) : ui::TForm(owner) {
  SetCaption("Sort Options");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 366, 313);
  pnlTop = new ui::TPanel(this);
  pnlTop->SetName("pnlTop");
  pnlTop->SetParent(this);
  pnlTop->SetBounds(0, 0, ClientWidth(), 33);
  pnlTop->SetAlign(ui::TAlign::alTop);
  btnResetToDefault = new ui::TButton(this);
  btnResetToDefault->SetName("btnResetToDefault");
  btnResetToDefault->SetParent(pnlTop);
  btnResetToDefault->SetCaption("Reset To Default");
  btnResetToDefault->SetBounds(6, 4, 110, 25);
  btnClearSort = new ui::TButton(this);
  btnClearSort->SetName("btnClearSort");
  btnClearSort->SetParent(pnlTop);
  btnClearSort->SetCaption("Clear Sort");
  btnClearSort->SetBounds(122, 4, 90, 25);
  btnResetToDefault->SetHint("Sort as the screen does by default");
  btnClearSort->SetHint("Remove every sort");
  for (ui::TButton* b : {btnResetToDefault, btnClearSort}) b->ShowHint = true;
  grdSort = new ui::TDBGrid(this);
  grdSort->SetName("grdSort");
  grdSort->SetParent(this);
  grdSort->SetAlign(ui::TAlign::alClient);
  grdSort->ReadOnly = true;
  grdSort->AllowSort = false;
  colCaption = grdSort->CreateColumn("CAPTION", "Column Name", "colCaption");
  colCaption->ReadOnly = true;
  colCaption->SetWidth(250);
  colSort = grdSort->CreateColumn("SORT", "Sort", "colSort");
  colSort->ReadOnly = true;
  btnResetToDefault->OnClick = [this](ui::TComponent*) { UserResetToDefault(); };
  btnClearSort->OnClick = [this](ui::TComponent*) { UserClearSort(); };
  grdSort->OnClick = [this](ui::TComponent*) { grdSortClick(); };
  grdSort->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) { grdSortCustomDrawCell(info); };
  // Without Live the listener is called here, while the form and its rows still exist; caFree then
  // lets the form go.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    if (!Live && onChange_) onChange_(*this);
    action = ui::TCloseAction::caFree;
  };
  OnDeactivate = [this](ui::TComponent*) { Close(); };
}

// The form comes back without fields, so the caller adds them and sets DefaultSortText afterwards.
// The direction choice is fixed here, since later SetWithDirections calls are ignored.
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
  if (directionsSet_) return;
  withDirections_ = value;
  directionsSet_ = true;
}

// Names are stored trimmed and in upper case because SetSortText raises its text to upper case and
// compares exactly. A blank inside is refused, as the first blank of an item separates field from
// direction.
void TfrmGridSortConfig::AddField(const std::string& fieldName, const std::string& caption, int sort) {
  const std::string name = base::UpperCase(base::Trim(fieldName));
  if (name.empty() || name.find(' ') != std::string::npos)
    throw core::EVyxError("TfrmGridSortConfig given field with space in the name");
  rows_.push_back({name, caption, sort});
  RefreshGrid();
}

void TfrmGridSortConfig::RefreshGrid() {
  grdSort->SetRowCount(RowCount());
  for (int i = 0; i < RowCount(); ++i) {
    grdSort->SetValue(i, colCaption, rows_[static_cast<size_t>(i)].Caption);
    grdSort->SetValue(i, colSort, rows_[static_cast<size_t>(i)].Sort);
  }
}

void TfrmGridSortConfig::grdSortClick() {
  const int row = grdSort->FocusedDataRow();
  if (grdSort->FocusedColumn() == colSort && row >= 0 && row < RowCount()) UserClickSort(row);
}

// The rank, and with directions an arrow beside it, 15 pixels from the cell's left edge; unsorted cells stay
// white.
void TfrmGridSortConfig::grdSortCustomDrawCell(ui::TCellDrawInfo& info) {
  if (info.Column != colSort || info.DataRow < 0 || info.DataRow >= RowCount()) return;
  const int sort = rows_[static_cast<size_t>(info.DataRow)].Sort;
  info.Color = sort != 0 ? ui::clWindow : ui::clWhite;
  info.FontColor = ui::clWindowText;
  info.Text = sort != 0 ? std::to_string(std::abs(sort)) : "";
  if (sort == 0 || !withDirections_) return;
  info.Paint = [text = info.Text, color = info.Color, up = sort > 0](ui::TCanvas& canvas, const ui::TRect& rect) {
    DrawRectFilled(canvas, rect, color);
    canvas.Font.Color = ui::clWindowText;
    canvas.Brush.Color = color;
    const int textTop = rect.Top + std::max(0, (rect.Height() - canvas.TextHeight(text)) / 2);
    canvas.TextRect(rect, rect.Left + 2, textTop, text);
    // A 20 pixel cell with 13 pixel text gets a 13 pixel arrow, 3 pixels down, from Left + 15 to
    // Left + 28.
    const int side = std::min(canvas.TextHeight("A"), rect.Height());
    const int top = rect.Top + (rect.Height() - side) / 2;
    DrawArrow(canvas, up ? 2 : 3, {rect.Left + 15, top, rect.Left + 15 + side, top + side}, ui::clWindowText);
  };
}

// Zero when nothing is sorted, so the next rank, MaxRank() + 1, starts at 1.
int TfrmGridSortConfig::MaxRank() const {
  int rank = 0;
  for (const TSortRow& row : rows_) rank = std::max(rank, std::abs(row.Sort));
  return rank;
}

// Walks the ranks upwards and picks the rows that hold each one, whatever their place in the grid:
// with directions, A at 2 and B at -1 give "B DESC,A ASC". With no sorted row it answers
// DefaultSortText, so a cleared sort reads as the default.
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

// All rows are unsorted first, then each item takes the next rank: "A ASC,B DESC" sets A to 1 and
// B to -2. An item without a direction ascends, and a blank is an error when directions are off.
// An error leaves the items before it applied.
void TfrmGridSortConfig::SetSortText(const std::string& sortText) {
  const std::string text = base::UpperCase(base::Trim(sortText));
  for (TSortRow& row : rows_) row.Sort = 0;
  RefreshGrid();
  if (text.empty()) return;
  size_t start = 0;
  // For the last item comma becomes the text's size, which puts start past the end and stops the
  // loop. A trailing comma gives an empty item, refused as an invalid field.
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
    const int rank = MaxRank() + 1;
    target->Sort = direction == "DESC" ? -rank : rank;
    RefreshGrid();
  }
}

void TfrmGridSortConfig::Changed() {
  RefreshGrid();
  if (Live && onChange_) onChange_(*this);
}

// A click takes a row from unsorted to the last rank ascending, then to descending, then back to
// unsorted; without directions the descending step is skipped.
void TfrmGridSortConfig::UserClickSort(int index) {
  TSortRow& row = rows_.at(static_cast<size_t>(index));
  if (row.Sort == 0) {
    row.Sort = MaxRank() + 1;
  } else if (row.Sort > 0 && withDirections_) {
    row.Sort = -row.Sort;
  } else {
    const int removed = std::abs(row.Sort);
    row.Sort = 0;
    // Closes the gap left by the removed rank, moving each higher rank one towards zero and
    // keeping its sign: removing 1 from 1, -2, 3 leaves 0, -1, 2.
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
