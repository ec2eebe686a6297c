/*
 * Rewrites an item's stock when its characteristics change. Current stock is read as location,
 * quantities and value literals, queued once with negated quantities, then queued again as
 * replacement rows. An addition takes the replacements from rows handed in, a removal from a
 * second, coarser grouping of the same stock. Both clear the queue before filling it, so
 * statements may only be added afterwards, by the routine that posts everything. The poster
 * installed for the item screens links the steps and asks a dialog only when there is stock to
 * move.
 */
#include "areas/inventory/posting/item_char_repost.h"

#include "areas/items/chars/char_sql_builders.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/dialogs.h"

namespace inventory {

const char* const kAlterCharReverseRef = "Alter Char Reverse";
const char* const kAddCharsRef = "Add Characteristics";
const char* const kRemoveCharsRef = "Remove Characteristics";

namespace {
// Yields SQL text in every case: a field that cannot be written as a literal becomes NULL, just as
// a null one does. QueueCharAddition reads that same word as a missing value.
std::string FieldLiteral(const db::TField& field) {
  if (field.IsNull()) return "NULL";
  std::string literal;
  if (!core::FieldToSqlLiteral(&field, literal)) return "NULL";
  return literal;
}

db::TDatabase& CompanyDatabase() { return core::getDatabase(nullptr); }
}  // namespace

std::vector<TCharStockRow> LoadCharStockRows(const std::string& itemCode, const std::string& extraCharCondition) {
  // Which of the item's characteristics have an "_LKUP" twin: the posting writes the value into both.
  std::vector<std::pair<std::string, bool>> chars;
  {
    std::string sql = items::BuildItemCharsSqlForItem(itemCode);
    // The condition is appended as it stands, so the caller supplies the leading AND, as
    // QueueCharRemoval does.
    if (!base::Trim(extraCharCondition).empty()) sql += " " + base::Trim(extraCharCondition);
    auto q = items::OpenCharQuery(sql);
    for (; !q->Eof(); q->Next())
      chars.emplace_back(items::CharColumnName(q->FieldByName("CHARNAME").AsString()),
                         q->FieldByName("CTYPE").AsString() == "Table");
  }
  core::TSelectBuilder b;
  // Needs the same condition as the query above, because the value columns read below are looked
  // up by the names collected there.
  items::BuildItemOnHandSql(itemCode, b, extraCharCondition);
  std::vector<TCharStockRow> rows;
  auto q = items::OpenCharQuery(b.GetSQL());
  for (; !q->Eof(); q->Next()) {
    TCharStockRow row;
    row.Location = q->FieldByName("ITEMLOC").AsString();
    row.Qty = q->FieldByName("QTYOH").AsFloat();
    row.CharQty = q->FieldByName("CHARQTY").AsFloat();
    for (const auto& [column, hasLookup] : chars)
      row.Values.push_back({column, FieldLiteral(q->FieldByName(column)), hasLookup});
    rows.push_back(std::move(row));
  }
  return rows;
}

double ItemAvgCost(const std::string& itemCode) {
  double cost = 0;
  core::SelectFloat("SELECT AVGCOST FROM ITEM WHERE ITEMCODE = " + core::SqlStr(itemCode), "AVGCOST", cost);
  return cost;
}

// Quantities pass through with their sign and unchecked, so the same routine serves the reversals
// and the new rows.
void QueueCharStockRow(TItemTransList& queue, const std::string& itemCode, const TCharStockRow& row,
                       const std::string& reference, double avgCost) {
  TTransRec* rec = queue.AddTrans();
  TItemTransObj& t = *rec->Trans;
  t.SetItemCd(itemCode);
  t.SetItemLoc(row.Location);
  t.SetTransRef(reference);
  t.TransType = ihtAlterChar;
  t.TransQty = row.Qty;
  t.TransCost = avgCost;
  rec->Chars = TItemTransCharsObj::CreateFromValues(row.Values);
  if (rec->Chars) rec->Chars->CharQty = row.CharQty;
}

void QueueCharStockReversal(TItemTransList& queue, const std::string& itemCode,
                            const std::vector<TCharStockRow>& rows, double avgCost) {
  // Each row is copied because its signs are flipped: 5 with a characteristic quantity of 50 is
  // queued as -5 and -50, and the caller's list keeps its values.
  for (TCharStockRow row : rows) {
    row.Qty = -row.Qty;
    row.CharQty = -row.CharQty;
    QueueCharStockRow(queue, itemCode, row, kAlterCharReverseRef, avgCost);
  }
}

// Rows are checked while they are being queued, after all the reversals. A failure in a later row
// therefore finds earlier ones already queued, which is why the queue is cleared again at the end.
bool QueueCharAddition(TItemTransList& queue, const std::string& itemCode, const std::vector<TCharRepostRow>& rows,
                       double avgCost, std::string& problem, int& problemRow) {
  queue.Clear();
  problem.clear();
  problemRow = -1;
  std::vector<TCharStockRow> current;
  for (const TCharRepostRow& r : rows) current.push_back(r.Current);
  QueueCharStockReversal(queue, itemCode, current, avgCost);
  core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  for (size_t i = 0; i < rows.size() && problem.empty(); ++i) {
    const TCharRepostRow& r = rows[i];
    double total = 0;
    for (const TCharStockRow& n : r.NewRows) total += n.Qty;
    // The sum goes through the decimal settings' comparison rather than ==. A current 10 split
    // into 6 and 4 passes; 6 and 3 total 9 and stop the loop.
    if (decimals.CompareInvQuantities(total, r.Current.Qty) != 0) problem = "The New Qty must equal the Current Qty";
    for (const TCharStockRow& n : r.NewRows) {
      if (!problem.empty()) break;
      // The total alone would let 12 and -2 pass for a current 10, so each new row must also be
      // above 0.
      if (decimals.CompareInvQuantities(n.Qty, 0) <= 0) {
        problem = "You must specify a New Qty";
        break;
      }
      // The values are literals, so a missing one is the word NULL or a pair of quotes. The break
      // leaves only this inner loop, hence the test before queueing.
      for (const TCharStrValRec& v : n.Values)
        if (base::SameText(v.Value, "NULL") || v.Value == "''") {
          problem = "You must specify must all values";
          break;
        }
      if (problem.empty()) QueueCharStockRow(queue, itemCode, n, kAddCharsRef, avgCost);
    }
    if (!problem.empty()) problemRow = static_cast<int>(i);
  }
  if (!problem.empty()) queue.Clear();
  return problem.empty();
}

// With a colour removed, 3 red and 4 blue at one location are reversed as -3 and -4 and come back
// as a single row of 7.
bool QueueCharRemoval(TItemTransList& queue, const std::string& itemCode, const std::vector<std::string>& removed) {
  queue.Clear();
  if (removed.empty()) return false;
  const std::vector<TCharStockRow> current = LoadCharStockRows(itemCode);
  if (current.empty()) return false;
  const std::vector<TCharStockRow> grouped =
      LoadCharStockRows(itemCode, "AND ITEMCHAR.CHARNAME NOT IN (" + core::SqlQuotedList(removed) + ")");
  const double avgCost = ItemAvgCost(itemCode);
  QueueCharStockReversal(queue, itemCode, current, avgCost);
  for (const TCharStockRow& row : grouped) QueueCharStockRow(queue, itemCode, row, kRemoveCharsRef, avgCost);
  return true;
}

bool PostItemCharChanges(TItemTransList& queue, const base::TStringList& assignStatements,
                         const base::TStringList& printStatements) {
  bool posted = false;
  try {
    TTransRec* front = queue.InsertStatementsRec();
    front->Statements->AddStrings(assignStatements);
    // On the last queued record; with nothing queued that is the front one, after the assignments.
    TTransRec* last = queue.GetRec(queue.GetCount() - 1);
    // A queued stock row may have no statement list yet, so one is made on demand.
    if (!last->Statements) last->Statements = std::make_unique<base::TStringList>();
    last->Statements->AddStrings(printStatements);
    if (!queue.Database()) queue.SetDatabase(&CompanyDatabase());
    // The stock rows are queued here without a date, so this default must be set before posting.
    queue.DefaultTransDate = core::GetServerTimestamp(queue.Database()->DatabaseName);
    queue.PostAll();
    posted = true;
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("An error occured while changing characteristics.\r\n") + e.what() + "\r\n" +
                       "No characteristics changed.",
                   ui::TMsgDlgType::mtError, ui::mbOK);
  }
  queue.Clear();
  return posted;
}

// A function-local static is created on first use, so screens can install their dialogs in any
// start-up order.
TCharRepostDialogs& CharRepostDialogs() {
  static TCharRepostDialogs dialogs;
  return dialogs;
}

bool PostItemCharChange(items::TItemCharChange& change) {
  TItemTransList queue(nullptr, &CompanyDatabase());
  // Print flags alone leave the stock as it is.
  const bool assignments = change.AddMode ? !change.Added.empty() : !change.Removed.empty();
  if (assignments && !LoadCharStockRows(change.ItemCode).empty()) {
    TCharRepostDialogs& dialogs = CharRepostDialogs();
    if (change.AddMode) {
      // Stock exists but nobody can distribute it: the notice is shown and the statements are not
      // posted either.
      if (!dialogs.Add) {
        shell::ShowScreenNotice("Add Item Characteristics", "TFrmItemCharsAdd");
        return false;
      }
      if (!dialogs.Add(change.ItemCode, change.Added, queue)) return false;
    } else {
      if (!dialogs.Del) {
        shell::ShowScreenNotice("Remove Item Characteristics", "TFrmItemCharsDel");
        return false;
      }
      if (!dialogs.Del(change.ItemCode, change.Removed, queue)) return false;
    }
  }
  // Without stock to move, the queue is still empty here and only the statements go through.
  return PostItemCharChanges(queue, change.AssignStatements, change.PrintStatements);
}

void InstallItemCharRepost() { items::SetItemCharChangePoster(PostItemCharChange); }

}  // namespace inventory
