/*
 * Posts stock movements: one post inserts a ledger row in ITEMH and updates the matching ITEM row
 * from it. The caller fills in the transaction, opens a database transaction if it wants one, and
 * calls Post or PostWithChars, which checks the input, reads the old cost and quantity, computes
 * the new ones and then writes. Posting does not commit by itself, so the caller decides when the
 * statements take effect together. With LogOnly set, the statements go to the log instead of the
 * database. Prepared queries can be shared between objects, and helpers at the end turn a check
 * list of transaction types into an SQL filter.
 */
#include "areas/inventory/posting/item_trans_obj.h"

#include <set>

#include "core/data/jobs/job_neighbours.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/fields.h"
#include "platform/db/query.h"
#include "platform/db/statement_cache.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/model/dialogs.h"

namespace inventory {

// Indexed by TItemHistTransType, so the order must follow the enum and the name table below. These
// codes are stored in ITEMH.TYPES and used in filters; changing one would stop the filters from
// finding rows already written with it.
const std::array<const char*, ItemHistTransTypeCount> ItemHistTransTypeCodes = {
    "PICK", "ISSUE", "JOBREC", "POREC", "COUNT", "STKADJ", "TRANSFER", "VALCHG", "COSTCHG", "BEGBAL", "ALTER"};
const std::array<const char*, ItemHistTransTypeCount> ItemHistTransTypeNames = {
    "Order Pick",    "Job Issue",         "Job Receipt",     "PO Receipt",        "Stock Count",         "Stock Adjustment",
    "Stock Transfer", "Change Book Value", "Change Inv Cost", "Beginning Balance", "Alter Characteristic"};

// at() throws std::out_of_range for a value outside the table, so a bad type cannot reach the
// ledger as a code.
std::string GetItemTransTypeCode(TItemHistTransType type) { return ItemHistTransTypeCodes.at(type); }

// Depends on the order of the enum: a type inserted before ihtPORec becomes a document type, one
// added after it does not.
bool IsDocumentTransType(TItemHistTransType type) { return type <= ihtPORec; }

namespace {

const std::string kObjectFailed = "The Item Transaction object failed: ";

// The first `count` characters of a UTF-8 text, never cutting one in two.
std::string FirstChars(const std::string& text, size_t count) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the cut falls on the
  // first byte of the next character. With "aéb" and count 2, the two bytes of é count once and
  // the cut comes at b, which keeps three bytes.
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == count) return text.substr(0, i);
  return text;
}

// The forms the literal formatters write: NULL, a number, or a quoted text with its quotes doubled.
bool IsSqlLiteral(const std::string& literal) {
  if (base::SameText(literal, "NULL")) return true;
  if (!literal.empty() && literal.front() == '\'') {
    if (literal.size() < 2 || literal.back() != '\'') return false;
    for (size_t i = 1; i + 1 < literal.size(); ++i)
      if (literal[i] == '\'' && literal[++i] != '\'') return false;
    return true;
  }
  // The rest accepts an optional minus, digits with an optional point, and an optional exponent.
  // Digits on both sides of the point are counted together, so "5." and ".5" pass while "-" and
  // "." fail. A leading plus is refused.
  size_t i = 0, digits = 0;
  auto readDigits = [&] {
    size_t from = i;
    while (i < literal.size() && literal[i] >= '0' && literal[i] <= '9') ++i;
    return i - from;
  };
  if (i < literal.size() && literal[i] == '-') ++i;
  digits = readDigits();
  if (i < literal.size() && literal[i] == '.') {
    ++i;
    digits += readDigits();
  }
  if (digits == 0) return false;
  if (i < literal.size() && (literal[i] == 'E' || literal[i] == 'e')) {
    // An exponent mark needs at least one digit after its sign: "1e-3" passes, "1E" and "1E+" do
    // not.
    ++i;
    if (i < literal.size() && (literal[i] == '+' || literal[i] == '-')) ++i;
    if (readDigits() == 0) return false;
  }
  // Anything left over makes the text something other than a number, for example "12 OR 1".
  return i == literal.size();
}

int InvQtyDecimals() { return core::GetDecimalSettings().GetInvQtyDecimals(); }

}  // namespace

// ---- the reads of a post, prepared once per database

class TItemTransQueries {
 public:
  // The values index both queries_ and the statement texts in Get, so a new kind needs its text at
  // the same position, and qkCount must stay last.
  enum TKind { qkHistQty, qkAvgCost, qkLockItem, qkNextId, qkSerials, qkColumns, qkCount };

  // Creates each query on first use and hands out the same one afterwards. The reference stays
  // good until Get is called with another database. Parameters keep the values of the previous
  // use, so a caller sets them before each open.
  db::TQuery& Get(db::TDatabase& database, TKind kind) {
    if (database_ != &database) {
      // The queries are bound to the previous database, so the whole set is dropped. Alternating
      // between two databases therefore works, but prepares everything again at each switch.
      for (auto& q : queries_) q.reset();
      database_ = &database;
    }
    auto& q = queries_[kind];
    if (!q) {
      static const char* const texts[qkCount] = {
          "SELECT SUM(QTY) AS TOTQTY FROM ITEMH WHERE ITEMCODE = :ITEMCODE",
          "SELECT AVGCOST FROM ITEM WHERE ITEMCODE = :ITEMCODE",
          // Held until the caller's transaction ends: a second post of the item waits here, so it reads the
          // ledger only after this one's rows are in it.
          "SELECT AVGCOST FROM ITEM WHERE ITEMCODE = :ITEMCODE WITH LOCK",
          // GetNextUniqueRefNo's statement, prepared once instead of once a call.
          "SELECT GEN_ID(NEXTUNIID, 1) NEXTREFNO FROM RDB$DATABASE",
          "SELECT CHARNAME, SER_LENGTH, SER_COUNTER, SER_PREFIX, SER_SUFFIX FROM CHAR_ITEM_SERIAL "
          "WHERE ITEMCODE = :ITEMCODE AND AUTO_GEN = 'T'",
          "SELECT TRIM(RDB$FIELD_NAME) AS COLNAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'ITEMH'"};
      q = std::make_unique<db::TQuery>();
      q->SetDatabase(&database);
      q->DatabaseName = database.DatabaseName;
      q->SQL = texts[kind];
    }
    return *q;
  }

 private:
  // Not owned; compared by address to notice a change of database.
  db::TDatabase* database_ = nullptr;
  std::unique_ptr<db::TQuery> queries_[qkCount];
};

// The class is defined here, so code that knows it by declaration alone gets a set from this
// function and passes it to ShareQueries.
std::shared_ptr<TItemTransQueries> MakeItemTransQueries() { return std::make_shared<TItemTransQueries>(); }

namespace {

// Opens the query, hands every row to read, and closes it whatever happens.
template <class F>
void ReadRows(db::TQuery& q, F read) {
  // The queries are reused, so each must be closed again even when opening or reading throws; the
  // next use then starts from a closed query. The callback must not run the same query itself.
  try {
    q.Open();
    for (; !q.Eof(); q.Next()) read(q);
    q.Close();
  } catch (...) {
    q.Close();
    throw;
  }
}

}  // namespace

// ---- TDBLogTransObj

TDBLogTransObj::TDBLogTransObj(ui::TComponent* owner, db::TDatabase* database)
    : ui::TComponent(owner), database_(database) {}

// ---- TStmntMkerAddEvent

void TStmntMkerAddEvent::AddValue(const std::string& column, const std::string& literal) {
  // The column is added first, so the handler runs when the maker already holds it.
  core::TSQLStatementMaker::AddValue(column, literal);
  if (OnAddValue) OnAddValue(*this);
}

// ---- TItemTransCharsObj

TItemTransCharsObj::TItemTransCharsObj(ui::TComponent* owner) : ui::TComponent(owner) {
  // Adds an empty lookup entry for each column passing through AddValue, which keeps
  // lookupColumns_ parallel to the maker's columns. MarkLookup may then fill in the entry. The
  // handler captures this, so it is tied to this one object.
  maker_.OnAddValue = [this](TStmntMkerAddEvent&) { lookupColumns_.Add(""); };
}

// Returns null for an empty list, which PostWithChars takes as a post without characteristics.
// CharQty is not set here; the caller has to supply it.
ui::TOwned<TItemTransCharsObj> TItemTransCharsObj::CreateFromValues(const TCharStrValRecs& values) {
  if (values.empty()) return nullptr;
  ui::TOwned<TItemTransCharsObj> chars(ui::Create<TItemTransCharsObj>(nullptr));
  for (const TCharStrValRec& v : values) chars->AddValue(v.Column, v.Value, v.HasLookup);
  return chars;
}

// Both lists must be emptied together, because checking and posting read them with the same index.
void TItemTransCharsObj::Clear() {
  CharQty = 0;
  maker_.ClearColumns();
  lookupColumns_.Clear();
}

// Changes the last entry, so it must directly follow the adding of its column. COLOR with a lookup
// becomes COLOR_LKUP; without one the entry stays empty and no second column is written.
void TItemTransCharsObj::MarkLookup(const std::string& column, bool hasLookup) {
  if (hasLookup && lookupColumns_.Count() > 0) lookupColumns_.Put(lookupColumns_.Count() - 1, column + "_LKUP");
}

// The literal must already be in SQL form, with quotes around text; it is checked at posting, not
// here.
void TItemTransCharsObj::AddValue(const std::string& column, const std::string& literal, bool hasLookup) {
  maker_.AddValue(column, literal);
  MarkLookup(column, hasLookup);
}

void TItemTransCharsObj::AddVariantValue(const std::string& column, const base::Variant& value, bool hasLookup) {
  maker_.AddVariantValue(column, value);
  MarkLookup(column, hasLookup);
}

void TItemTransCharsObj::AddFieldValue(const std::string& column, const db::TField* field, bool hasLookup) {
  // The maker may add no column for a field. Without this comparison, the lookup mark would then
  // land on the column added before it.
  const int before = maker_.GetColumnCount();
  maker_.AddFieldValue(column, field);
  if (maker_.GetColumnCount() > before) MarkLookup(column, hasLookup);
}

// ---- TItemTransObj

TItemTransObj::TItemTransObj(ui::TComponent* owner, db::TDatabase* database) : TDBLogTransObj(owner, database) {
  Clear();
}

TItemTransObj::~TItemTransObj() = default;

// Lets several objects posting to the same database use one set of prepared queries. Objects on
// different databases should not share one, since each switch discards the set.
void TItemTransObj::ShareQueries(std::shared_ptr<TItemTransQueries> queries) { queries_ = std::move(queries); }

TItemTransQueries& TItemTransObj::Queries() {
  // Without a shared set, the object makes its own the first time it needs a query.
  if (!queries_) queries_ = std::make_shared<TItemTransQueries>();
  return *queries_;
}

// The setters cut silently at a number of characters, not bytes. A longer item code is therefore
// looked up and posted under its first 30 characters.
void TItemTransObj::SetItemCd(const std::string& value) { itemCd_ = FirstChars(value, 30); }
void TItemTransObj::SetItemLoc(const std::string& value) { itemLoc_ = FirstChars(value, 10); }
void TItemTransObj::SetTransRef(const std::string& value) { transRef_ = FirstChars(value, 50); }
void TItemTransObj::SetJobNo(const std::string& value) { jobNo_ = FirstChars(value, 10); }

// Resets the transaction, but not the database, the shared queries or LogOnly. The zero date, zero
// quantity and empty item code count as undefined in Validate, so a cleared object cannot be
// posted until they are set.
void TItemTransObj::Clear() {
  itemCd_.clear();
  itemLoc_.clear();
  transRef_.clear();
  jobNo_.clear();
  TransDt = base::TDateTime(0.0);
  TransType = ihtStkAdj;
  TransQty = TransCost = UniqForRec = 0;
  UpdateItemAvgCost = UpdateItemLastCost = false;
  calcedQtyOH_ = calcedCost_ = 0;
}

// Stops at the first failure by throwing, and runs before anything is read or written for the
// post.
void TItemTransObj::Validate() {
  auto fail = [](const std::string& reason) { throw EItemTransException(kObjectFailed + reason); };
  if (!Database()) fail("A database has not been defined");
  if (base::Trim(itemCd_).empty()) fail("An Item Id has not been defined");
  if (TransDt.value == 0) fail("A Transaction Date has not been defined");
  // Only zero is refused; a negative quantity is a valid movement out of stock.
  if (TransQty == 0) fail("A Transaction Quantity has not been defined");
  // An empty or blank job number is allowed and skips the lookup.
  const std::string job = base::Trim(jobNo_);
  if (!job.empty() && !core::TJobUtils::JobNoExists(job)) fail(jobNo_ + " is not a valid Job or SO number");
}

// Sums the ledger instead of reading ITEM.QTYONHAND. As a post writes this sum plus its own
// quantity to ITEM, a stored quantity that had drifted from the ledger is replaced at the next
// post.
double TItemTransObj::GetItemHistQty(const std::string& itemCode) {
  if (!Database()) throw EItemTransException(kObjectFailed + "A database has not been defined");
  db::TQuery& q = Queries().Get(*Database(), TItemTransQueries::qkHistQty);
  q.ParamByName("ITEMCODE").SetAsString(itemCode);
  double qty = 0;
  ReadRows(q, [&](db::TQuery& r) { qty = r.Fields(0).AsFloat(); });
  return qty;
}

double TItemTransObj::GetItemAvgCost(const std::string& itemCode) {
  if (!Database()) throw EItemTransException(kObjectFailed + "A database has not been defined");
  return ReadAvgCost(itemCode, false);
}

double TItemTransObj::GetLockedItemAvgCost(const std::string& itemCode) {
  if (!Database()) throw EItemTransException(kObjectFailed + "A database has not been defined");
  // A row lock lasts as long as its transaction, so outside a transaction this is a plain read.
  return ReadAvgCost(itemCode, Database()->InTransaction());
}

double TItemTransObj::ReadAvgCost(const std::string& itemCode, bool lockItem) {
  db::TQuery& q = Queries().Get(*Database(), lockItem ? TItemTransQueries::qkLockItem : TItemTransQueries::qkAvgCost);
  q.ParamByName("ITEMCODE").SetAsString(itemCode);
  // Tells a missing item from one whose average cost is 0. A post of an unknown item ends here,
  // before its first write.
  bool found = false;
  double avg = 0;
  ReadRows(q, [&](db::TQuery& r) {
    found = true;
    avg = r.Fields(0).AsFloat();
  });
  if (!found) throw EItemTransException(core::SqlStr(itemCode) + " is not a valid Item ID.");
  return avg;
}

// Weighs the old stock and the movement by quantity: 10 at 2.00 plus 5 at 3.50 gives 37.50 / 15 =
// 2.50. When the resulting quantity is zero or less, the old average is kept, which also avoids a
// division by zero. The warning flag is set but not cleared here, so the caller starts it at
// false.
double TItemTransObj::CalcNewAvgCost(bool& warning, double oldAvg, double cost, double oldQty, double qty) {
  const double sum = oldQty + qty;
  double avg = sum > 0 ? (oldQty * oldAvg + qty * cost) / sum : oldAvg;
  // Taking out stock at a cost above the average can push the result below zero: 10 at 2.00 less 8
  // at 5.00 gives -20 / 2 = -10. The old 2.00 is then kept and the caller is told through the
  // flag.
  if (core::GetDecimalSettings().CompareUnitCosts(avg, 0) < 0) {
    avg = oldAvg;
    warning = true;
  }
  return avg;
}

// Replaces the contents of defs with the item's serial characteristics that have AUTO_GEN set, and
// returns how many there are.
int TItemTransObj::GetAutoSerialChars(const std::string& itemCode, items::TCharSerItms& defs) {
  if (!Database()) throw EItemTransException(kObjectFailed + "A database has not been defined");
  defs.clear();
  db::TQuery& q = Queries().Get(*Database(), TItemTransQueries::qkSerials);
  q.ParamByName("ITEMCODE").SetAsString(itemCode);
  ReadRows(q, [&](db::TQuery& r) {
    items::TCharSerItm def;
    def.ItemCode = itemCode;
    def.CharName = r.FieldByName("CHARNAME").AsString();
    def.AutoGenerate = true;
    def.Length = r.FieldByName("SER_LENGTH").AsInteger();
    def.Counter = def.SavedCounter = r.FieldByName("SER_COUNTER").AsFloat();
    def.Prefix = r.FieldByName("SER_PREFIX").AsString();
    def.Suffix = r.FieldByName("SER_SUFFIX").AsString();
    defs.push_back(def);
  });
  return static_cast<int>(defs.size());
}

void TItemTransObj::AddSerialCounterUpdate(base::TStringList& statements, const items::TCharSerItms& defs,
                                           const std::string& value, const std::string& column) {
  items::TCharSerItm def;
  // Columns without an automatic serial definition, and values that do not parse as one of its
  // serials, leave the counter alone.
  if (!items::TSerCharFormat::FindEntryByChar(defs, column, def)) return;
  double number = 0;
  if (!items::TSerCharFormat::ParseSerial(base::DequotedStr(value), def, number)) return;
  // The counter holds the next number to give out. With a counter of 100, posting serial 105 moves
  // it to 106, while 99 changes nothing, so the counter does not go backwards.
  if (number < def.Counter) return;
  // The statement is collected, not run; PostWithChars runs it after the ledger row and the item
  // are written.
  statements.Add("UPDATE CHAR_ITEM_SERIAL SET SER_COUNTER = " + core::SqlFloat(number + 1) +
                 " WHERE CHARNAME = " + core::SqlStr(column) + " AND ITEMCODE = " + core::SqlStr(itemCd_));
}

// Column names are written into the statement as they stand, so each must be a plain identifier and a column
// ITEMH has; values must be literals.
void TItemTransObj::CheckCharColumns(const TItemTransCharsObj& chars) {
  // Without characteristics there is nothing to compare, so the read of the system table is saved.
  if (chars.Columns().empty()) return;
  std::set<std::string> columns;
  ReadRows(Queries().Get(*Database(), TItemTransQueries::qkColumns),
           [&](db::TQuery& r) { columns.insert(base::UpperCase(base::Trim(r.Fields(0).AsString()))); });
  auto check = [&](const std::string& column) {
    if (!core::IsPlainIdentifier(column) || !columns.count(base::UpperCase(column)))
      throw EItemTransException("'" + column + "' is not a characteristic column of the stock history (ITEMH).");
  };
  for (size_t i = 0; i < chars.Columns().size(); ++i) {
    check(chars.Columns()[i]);
    // A lookup column is written to ITEMH as well, so it has to exist there just like its main
    // column.
    const std::string& lookup = chars.LookupColumns()[static_cast<int>(i)];
    if (!lookup.empty()) check(lookup);
    if (!IsSqlLiteral(chars.Values()[i]))
      throw EItemTransException("The value of characteristic " + chars.Columns()[i] + " is not an SQL literal.");
  }
}

double TItemTransObj::Post() { return PostWithChars(nullptr); }

// Returns the ITEMHUNO of the new ledger row. It neither begins nor commits a transaction; without
// one opened by the caller, the item row is not locked and the statements do not form one unit. A
// null chars posts without characteristic columns.
double TItemTransObj::PostWithChars(TItemTransCharsObj* chars) {
  Validate();
  if (chars) CheckCharColumns(*chars);
  // Cleared first, so a post that fails before its writes are done does not leave the results of
  // the previous one behind.
  calcedQtyOH_ = calcedCost_ = 0;
  bool warning = false;
  db::TDatabase& database = *Database();

  // The item row is locked before the ledger is summed (read committed would otherwise let two posts of
  // one item read the same sum); a dry run writes nothing, so it locks nothing either.
  const double oldAvg = ReadAvgCost(itemCd_, !LogOnly && database.InTransaction());
  const double oldQty = GetItemHistQty(itemCd_);
  // Goes into both ITEM and the ledger row: a sum of 40 and a movement of -15 store 25.
  const double newQty = oldQty + TransQty;

  // Written twice: as the literal text the log shows, and with markers, so that every post of the same shape
  // runs one prepared statement.
  std::string update = "UPDATE ITEM SET QTYONHAND = " + core::SqlFloat(newQty);
  std::string updateMarked = "UPDATE ITEM SET QTYONHAND = ?";
  std::vector<base::Variant> updateValues;
  // Returns the literal for the log text and, as a side effect, pushes the value to bind. The
  // value is read back from the literal, so the bound number matches the number in the text. Each
  // call must therefore match one marker, in order.
  auto number = [&](double value) {
    const std::string literal = core::SqlFloat(value);
    double read = value;
    core::SqlLiteralNumber(literal, read);
    updateValues.emplace_back(read);
    return literal;
  };
  // The literal is already in the text above; this call is made to bind the first marker.
  number(newQty);
  // A post at cost 0 (the closing row of a reconciliation, say) says nothing about the price.
  if (TransCost != 0) {
    update += std::string(",") + " PRICE =" + " CASE CHANGEPRICEWITHLASTCOST" + " WHEN 'T' THEN " + number(TransCost) +
              " * (1 + (COSTTOPRICEPERCENT/100))" + " ELSE PRICE" + " END";
    updateMarked += ", PRICE = CASE CHANGEPRICEWITHLASTCOST WHEN 'T' THEN CAST(? AS DOUBLE PRECISION)"
                    " * (1 + (COSTTOPRICEPERCENT/100)) ELSE PRICE END";
  }
  // Without UpdateItemAvgCost the old average stays, and it is still recorded in the ledger row.
  double newAvg = oldAvg;
  if (UpdateItemAvgCost) {
    newAvg = CalcNewAvgCost(warning, oldAvg, TransCost, oldQty, TransQty);
    update += ", AVGCOST = " + number(newAvg);
    updateMarked += ", AVGCOST = ?";
  }
  if (UpdateItemLastCost) {
    update += ", LASTCOST = " + number(TransCost);
    updateMarked += ", LASTCOST = ?";
  }
  update += " WHERE ITEMCODE = " + core::SqlStr(itemCd_);
  updateMarked += " WHERE ITEMCODE = ?";
  // The item code belongs to the last marker, so it must be pushed after all the numbers.
  updateValues.emplace_back(itemCd_);

  // Fetched before the insert because it is also the return value. Firebird generators stand
  // outside transactions, so a rolled back post leaves a gap in the numbers.
  double newId = 0;
  ReadRows(Queries().Get(database, TItemTransQueries::qkNextId), [&](db::TQuery& r) { newId = r.Fields(0).AsFloat(); });
  const int decimals = InvQtyDecimals();
  core::TSQLInsertMaker insert;
  insert.TableName = "ITEMH";
  insert.AddFloatValue("ITEMHUNO", newId);
  insert.AddStringValue("ITEMCODE", itemCd_);
  insert.AddDateTimeValue("DAT_", TransDt);
  insert.AddStringValue("TYPES", GetItemTransTypeCode(TransType));
  insert.AddStringValue("REFERENCE", transRef_);
  insert.AddFloatValue("QTY", TransQty);
  insert.AddFloatValue("COST", TransCost);
  insert.AddStringValue("ITEMLOC", itemLoc_);
  insert.AddFloatValue("QTYONHAND", newQty);
  insert.AddFloatDecimals("AVGCOST", decimals, core::MathUtils().RoundHalfAway(decimals, newAvg));
  // A caller's number is stored as given; at 0 the insert draws a fresh one from the generator,
  // separate from ITEMHUNO.
  if (UniqForRec != 0) insert.AddFloatValue("UNIQFORREC", UniqForRec);
  else insert.AddValue("UNIQFORREC", "GEN_ID(NEXTUNIID, 1)");
  insert.AddStringOrNull("ITEMH_JOBNO", jobNo_);

  base::TStringList serialUpdates;
  if (chars) {
    items::TCharSerItms defs;
    GetAutoSerialChars(itemCd_, defs);
    insert.AddFloatDecimals("CHARQTY", decimals, core::MathUtils().RoundHalfAway(decimals, chars->CharQty));
    for (size_t i = 0; i < chars->Columns().size(); ++i) {
      const std::string& column = chars->Columns()[i];
      const std::string& value = chars->Values()[i];
      insert.AddValue(column, value);
      const std::string& lookup = chars->LookupColumns()[static_cast<int>(i)];
      // The lookup column receives the same literal as the main column.
      if (!lookup.empty()) insert.AddValue(lookup, value);
      // Serial counters move on for incoming quantities; an outgoing or zero CharQty leaves them
      // as they are.
      if (chars->CharQty > 0) AddSerialCounterUpdate(serialUpdates, defs, value, column);
    }
  }

  ExecMaker(insert);
  AddLogEntry("An Item History record for \"" + itemCd_ + "\" was inserted with Qty = " + base::FloatToStr(TransQty) +
              " and Cost = " + base::FloatToStr(TransCost));
  // A dry run logs the readable text; a real post runs the marked text with the collected values.
  if (LogOnly) AddLogEntry(update);
  else db::ExecuteAsPrepared(database, updateMarked, updateValues, update);
  // Set once the insert and the item update have gone through without throwing.
  calcedQtyOH_ = newQty;
  calcedCost_ = newAvg;
  std::string described = "The Item record \"" + itemCd_ + "\" updated with Qty = " + base::FloatToStr(newQty);
  if (UpdateItemAvgCost) described += " and Inv Cost = " + base::FloatToStr(newAvg);
  if (UpdateItemLastCost) described += " and Last Cost = " + base::FloatToStr(TransCost);
  AddLogEntry(described);
  // If one of these throws, the ledger row and the item update have already been executed, and it
  // takes the caller's rollback to undo them.
  for (int i = 0; i < serialUpdates.Count(); ++i) ExecSQL(serialUpdates[i]);

  // Comes last because its text tells the user that the transaction has been posted.
  if (warning) ShowNegativeAvgCostWarning(itemCd_, oldAvg);
  return newId;
}

void TItemTransObj::ShowNegativeAvgCostWarning(const std::string& itemCode, double oldAvg) {
  ui::MessageDlg("Please note:  The transaction for item " + itemCode + " would have " +
                     "resulted in a new average cost for the item that was less than zero. " + "\r" + "\r" +
                     "The transaction has been posted.  However, " +
                     "because a negative average cost is not permitted, the item's average cost " +
                     "has been left at its original value of " + core::GetDecimalSettings().FormatMoney(true, oldAvg) +
                     ".",
                 ui::TMsgDlgType::mtWarning, ui::mbOK);
}

void TItemTransObj::BeginTrans() {
  if (!Database()) throw EItemTransException(kObjectFailed + "A database has not been defined");
  // An open transaction is refused, not joined, so a later commit or rollback here does not end
  // work begun elsewhere.
  if (Database()->InTransaction()) throw EItemTransException("There is a currently pending transaction.");
  Database()->StartTransaction();
  AddLogEntry("Begin Item Transaction");
}

void TItemTransObj::CommitTrans() {
  // Does nothing when no transaction is open, so it may be called without checking first.
  if (!Database() || !Database()->InTransaction()) return;
  Database()->Commit();
  AddLogEntry("All Item Transactions were commited to the database");
}

void TItemTransObj::RollbackTrans() {
  // Like the commit, a silent no-op without an open transaction, which lets error handling call it
  // at any stage.
  if (!Database() || !Database()->InTransaction()) return;
  Database()->Rollback();
  AddLogEntry("All Item Transactions rolled back to last commit");
}

void TItemTransObj::ExecSQL(const std::string& text) {
  // Tested before the database, so a dry run can log a statement even without one.
  if (LogOnly) return AddLogEntry(text);
  if (!Database()) throw EItemTransException(kObjectFailed + "A database has not been defined");
  Database()->ExecuteImmediate(text);
}

void TItemTransObj::ExecMaker(const core::TSQLStatementMaker& maker) {
  if (LogOnly) return AddLogEntry(maker.GetSQL());
  if (!Database()) throw EItemTransException(kObjectFailed + "A database has not been defined");
  core::ExecuteMaker(*Database(), maker);
}

void TItemTransObj::AddLogEntry(const std::string& text) {
  base::TStringList& log = GetLog();
  log.Add(text);
  // Called after the entry is in the list, so the handler receives a log that already contains it.
  if (OnAddLogEntry) OnAddLogEntry(this, text, log);
}

// ---- the transaction-type check lists

void TItemTransObj::FillTransTypeCheckList(ui::TCheckListBox& checkList, const std::vector<TItemHistTransType>& types,
                                           bool showCodes, bool checkDocumentTypes, bool checkOtherTypes) {
  // Rows are added in the order of types, and GetCheckedTransTypeCodes relies on that position to
  // find the type again. The same vector has to be passed to both.
  checkList.Items().Clear();
  for (TItemHistTransType type : types) {
    std::string caption = ItemHistTransTypeNames.at(type);
    // With codes shown, a caption reads "Order Pick (PICK)".
    if (showCodes) caption += " (" + GetItemTransTypeCode(type) + ")";
    const int index = checkList.Items().Add(caption);
    const bool document = IsDocumentTransType(type);
    checkList.SetChecked(index, (checkDocumentTypes && document) || (checkOtherTypes && !document));
  }
}

void TItemTransObj::GetCheckedTransTypeCodes(const ui::TCheckListBox& checkList,
                                             const std::vector<TItemHistTransType>& types, base::TStringList& list) {
  list.Clear();
  // Stops at the shorter of the two, so a list and a vector of different lengths do not cause a
  // read past the end.
  for (size_t i = 0; i < types.size() && static_cast<int>(i) < checkList.Items().Count(); ++i)
    if (checkList.Checked(static_cast<int>(i))) list.Add(GetItemTransTypeCode(types[i]));
}

// Builds the part of a condition that follows a column name: with PICK and POREC checked and
// inList set, " in ('PICK', 'POREC') ". An empty filter means no restriction, so the caller must
// then leave out the column name too.
void TItemTransObj::GetTransTypeFilter(const ui::TCheckListBox& checkList,
                                       const std::vector<TItemHistTransType>& types, bool allTypes, bool inList,
                                       std::string& filter) {
  filter.clear();
  if (allTypes) return;
  base::TStringList codes;
  GetCheckedTransTypeCodes(checkList, types, codes);
  // With nothing checked the filter stays empty, for the "not in" form as well, since an empty
  // list in brackets is not valid SQL.
  if (codes.Count() == 0) return;
  filter = inList ? " in (" : " not in (";
  for (int i = 0; i < codes.Count(); ++i) filter += (i ? ", " : "") + core::SqlStr(codes[i]);
  filter += ") ";
}

}  // namespace inventory
