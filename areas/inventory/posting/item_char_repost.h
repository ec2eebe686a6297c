#pragma once
// Re-posting an item's stock when its characteristics change: every current stock row (quantity on hand per
// location and characteristic values) is reversed with an ALTER transaction and its quantity posted again
// over the new combinations of values, all in the one transaction that also changes the item's ITEMUDF
// rows. The re-posting dialogs feed these routines with the rows the user distributed.
#include <functional>
#include <string>
#include <vector>

#include "areas/inventory/views/item_trans_list.h"
#include "areas/items/chars/item_char_change.h"

namespace inventory {

// One stock row: location, quantity, characteristic quantity and the characteristic values as literals.
struct TCharStockRow {
  std::string Location;
  double Qty = 0, CharQty = 0;
  TCharStrValRecs Values;
};
// A current row with the new rows its quantity goes to.
struct TCharRepostRow {
  TCharStockRow Current;
  std::vector<TCharStockRow> NewRows;
};

extern const char* const kAlterCharReverseRef;  // "Alter Char Reverse"
extern const char* const kAddCharsRef;          // "Add Characteristics"
extern const char* const kRemoveCharsRef;       // "Remove Characteristics"

// The item's stock on hand per location and values (zero groups left out); extraCharCondition narrows the
// characteristics that keep their values apart.
std::vector<TCharStockRow> LoadCharStockRows(const std::string& itemCode, const std::string& extraCharCondition = {});
double ItemAvgCost(const std::string& itemCode);

void QueueCharStockReversal(TItemTransList& queue, const std::string& itemCode,
                            const std::vector<TCharStockRow>& rows, double avgCost);
void QueueCharStockRow(TItemTransList& queue, const std::string& itemCode, const TCharStockRow& row,
                       const std::string& reference, double avgCost);

// Queues the reversal of every current row and the new rows of an addition. A row whose new quantities do
// not add up, or a new row without a quantity or a value, stops it: false, with the message and the index
// of the offending current row, and the queue cleared.
bool QueueCharAddition(TItemTransList& queue, const std::string& itemCode, const std::vector<TCharRepostRow>& rows,
                       double avgCost, std::string& problem, int& problemRow);
// The stock grouped by the characteristics that remain; queues the reversal of the current rows and one row
// per group. False when the item has no stock to re-post.
bool QueueCharRemoval(TItemTransList& queue, const std::string& itemCode, const std::vector<std::string>& removed);

// Posts the assignment statements (first), the queued stock rows and the print-flag statements (last) in one
// transaction. A failure shows "An error occured while changing characteristics." with the error and
// writes nothing. The queue is cleared in every case.
bool PostItemCharChanges(TItemTransList& queue, const base::TStringList& assignStatements,
                         const base::TStringList& printStatements);

// The re-posting dialogs, installed by the screens that let the user distribute the stock; true when they
// queued the re-posting.
using TCharsAddDialog =
    std::function<bool(const std::string& itemCode, const items::TCharRecs& added, TItemTransList& queue)>;
using TCharsDelDialog = std::function<bool(const std::string& itemCode, const std::vector<std::string>& removed,
                                           TItemTransList& queue)>;
struct TCharRepostDialogs {
  TCharsAddDialog Add;
  TCharsDelDialog Del;
};
TCharRepostDialogs& CharRepostDialogs();

// The poster of the item master's add/remove screen: an item without stock posts the statements alone;
// one with stock asks its dialog first.
bool PostItemCharChange(items::TItemCharChange& change);
void InstallItemCharRepost();

}  // namespace inventory
