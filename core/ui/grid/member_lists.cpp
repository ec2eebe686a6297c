/*
 * Helpers for list screens that keep no state between calls and work on the dataset, window or
 * draw info passed in. The two dataset functions move the caller's cursor: the page search leaves
 * it where it stops, while the removal helper returns to its starting row by id. Loading and
 * adding leave the real work to callbacks.
 */
#include "core/ui/grid/member_lists.h"

#include "core/ui/dialogs/progress_throttle.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/lookups/item_lookups.h"
#include "platform/base/strings.h"
#include "platform/db/dataset.h"
#include "platform/ui/grids/grid.h"

namespace coreui {

int LoadWithProgress(TfrmProgressBar& progress, const std::string& what, const std::function<int()>& load) {
  TProgressThrottle throttle;
  throttle.Update(progress, 0, 0, 100, "Loading " + what + " ...");
  progress.Show();
  // Hides the window on every way out, including an exception from load.
  struct THide {
    TfrmProgressBar& bar;
    ~THide() { bar.Hide(); }
  } hide{progress};
  const int rows = load();
  throttle.Update(progress, rows, 0, rows, "Loading of " + what + " is complete.");
  return rows;
}

int PageHoldingItem(db::TDataSet& pages, const std::string& itemCode) {
  // Scans on from the current row without rewinding. With first items M, F, A on pages 3, 2, 1,
  // item H passes M and stops at F, giving 2.
  for (; !pages.Eof(); pages.Next())
    if (pages.FieldByName("PAGE_FIRST_ITEMCODE").AsString() <= itemCode) return pages.FieldByName("PAGE_NO").AsInteger();
  return 1;
}

std::string ItemAfterRemoval(db::TDataSet& rows, const std::string& idField, const std::string& itemField) {
  const base::Variant id = rows.FieldByName(idField).Value();
  const std::string item = rows.FieldByName(itemField).AsString();
  std::string keep;
  rows.Next();
  if (!rows.Eof()) {
    keep = rows.FieldByName(itemField).AsString();
    rows.Locate(idField, id);
    return keep;
  }
  // Steps back from the row itself, wherever Next left the cursor at the end.
  rows.Locate(idField, id);
  rows.Prior();
  keep = rows.FieldByName(itemField).AsString();
  rows.Locate(idField, id);
  // With no earlier row Prior stays put, so the same item comes back and means none is left.
  return keep == item ? std::string() : keep;
}

void DrawDueDate(ui::TCellDrawInfo& info, base::TDateTime today) {
  // Whole days are compared, so a time later today still counts as due.
  if (info.Value.IsNull() || base::DateOf(info.Value.AsDateTime()).value > base::DateOf(today).value) return;
  info.FontColor = ui::clRed;
  info.FontStyle |= ui::fsBold;
}

void AddItemsThroughLookup(TFrmPopDrpRepeaterItemLookup& lookup, const std::function<bool(const std::string&)>& add) {
  std::string info;
  for (;;) {
    lookup.SetInfoText(info);
    if (lookup.Popup() != ui::mrOk || !lookup.HasRows()) return;
    const std::string item = lookup.GetItemCode();
    // A blank item or a refusal from add ends the loop, just as closing the lookup does.
    if (base::Trim(item).empty() || !add(item)) return;
    info = item + " was added";
  }
}

}  // namespace coreui
