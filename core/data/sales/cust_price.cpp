/*
 * Reads, checks and writes contract prices for whichever price table a TCustPriceTable describes.
 * The repository builds its SQL from that description and exchanges rows with an in-memory dataset
 * whose fields DefineCustPriceFields sets up. A list load turns a page number into rows to skip,
 * and Load narrows the page to a range of keys where it can. An edit starts with New or
 * LoadForEdit, which set the state that Validate and Save require; Save validates again before it
 * writes. BuildWhere and BindCriteria must agree on which criteria are present, since one names
 * the parameters the other fills.
 */
#include "core/data/sales/cust_price.h"

#include <vector>

#include "core/data/modules/db_utils.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/date_text.h"
#include "platform/base/datetime.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace core {

namespace {

bool Blank(const db::TField &f) {
  return f.IsNull() || base::Trim(f.AsString()).empty();
}

bool Given(const std::string &text) { return !base::Trim(text).empty(); }

// A null amount counts as 0, so an empty price and a zero price are judged alike, and a null ID
// marks a row that is not stored yet.
double Amount(const db::TField &f) { return f.IsNull() ? 0 : f.AsFloat(); }

// Null reads as "F" here just as COALESCE makes it in Load, so old rows without a flag behave as
// prices without a formula.
std::string UseFormula(const db::TField &f) {
  return f.IsNull() ? "F" : f.AsString();
}

std::string DateText(const base::Variant &value) {
  return value.IsNullOrEmpty() ? "Infinity"
                               : base::ShortDateText(value.AsDateTime());
}

} // namespace

// The field names match the column aliases in Load's select, for example FIXPRICE arrives as
// FIXEDPRICE, and the parameter names in Save. A field renamed here has to be renamed there as
// well.
void DefineCustPriceFields(const TCustPriceTable &table, db::TMemData &data) {
  auto &defs = data.FieldDefs;
  defs.Add("ID", db::TFieldType::ftFloat);
  defs.Add(table.FirstKeyField, db::TFieldType::ftString, 50);
  defs.Add(table.SecondKeyField, db::TFieldType::ftString, 50);
  defs.Add("FIXEDPRICE", db::TFieldType::ftFloat);
  defs.Add("PERCENTBASE", db::TFieldType::ftFloat);
  defs.Add("USEFORMULA", db::TFieldType::ftString, 1);
  defs.Add("FORMULA", db::TFieldType::ftMemo);
  defs.Add("FROMDATE", db::TFieldType::ftDateTime);
  defs.Add("TODATE", db::TFieldType::ftDateTime);
  defs.Add("NOTE", db::TFieldType::ftString, 50);
  defs.Add("DESCRIPT", db::TFieldType::ftString, 60);
  data.CreateDataSet();
}

// ---- repository ---------------------------------------------------------

TCustPriceRepo::TCustPriceRepo(const TCustPriceTable &table,
                               const std::string &databaseName)
    : table_(table), databaseName_(databaseName) {}

// Returns the conditions without the word "where", or an empty text when there are none, so
// callers test it before adding the keyword. With alias cti, first key field CUSTTYPE, only
// FirstKey given and ShowExpired on, the result is "  cti.ACUST = :CUSTTYPE".
std::string TCustPriceRepo::BuildWhere(const TCustPriceTable &t,
                                       const TCustPriceCriteria &c) {
  const std::string a = t.Alias + ".";
  std::vector<std::string> conditions;
  if (c.ID > 0) {
    conditions.push_back(a + "ID = :ID");
  } else {
    if (Given(c.FirstKey))
      conditions.push_back(a + "ACUST = :" + t.FirstKeyField);
    if (Given(c.SecondKey))
      conditions.push_back(a + t.SecondKeyColumn + " = :" + t.SecondKeyField);
    // The outer parentheses keep the four alternatives together when other conditions are joined
    // on with "and". The columns are put in upper case, so BindCriteria must do the same to the
    // search text.
    if (Given(c.SearchText))
      conditions.push_back(
          "((UPPER(" + a + "ACUST)  like '%' || :SEARCH || '%') or "
          "(UPPER(" + a + t.SecondKeyColumn + ")  like '%' || :SEARCH || '%') or "
          "(UPPER(" + t.JoinAlias + ".DESCRIPT) like '%' || :SEARCH || '%') or "
          "(UPPER(" + a + "NOTE)   like '%' || :SEARCH || '%'))");
    // A price without an end never expires, and one that ends today is still listed because the
    // comparison includes the current day.
    if (!c.ShowExpired)
      conditions.push_back("(" + a + "TODATE IS NULL OR " + a +
                           "TODATE >= (select ONLY_DATE from "
                           "SP_DATE_ONLY(null)))");
  }
  std::string where;
  for (size_t i = 0; i < conditions.size(); ++i)
    where += (i == 0 ? "  " : "\r\n  and ") + conditions[i];
  return where;
}

namespace {

// Follows the same tests as BuildWhere, including the early return for an ID, because a parameter
// exists only if its condition was written. A change to one function needs the same change in the
// other.
void BindCriteria(db::TQuery &q, const TCustPriceTable &t,
                  const TCustPriceCriteria &c) {
  if (c.ID > 0) {
    q.ParamByName("ID").SetAsFloat(c.ID);
    return;
  }
  if (Given(c.FirstKey))
    q.ParamByName(t.FirstKeyField).SetAsString(c.FirstKey);
  if (Given(c.SecondKey))
    q.ParamByName(t.SecondKeyField).SetAsString(c.SecondKey);
  if (Given(c.SearchText))
    q.ParamByName("SEARCH").SetAsString(base::UpperCase(c.SearchText));
}

// The two keys of one row in the list's order.
struct TPriceKey {
  // Kept as variants so that FindPageKeyRange can still tell a null key from an empty text.
  base::Variant first, second;
  bool operator==(const TPriceKey &o) const {
    // The engine compares texts with trailing blanks ignored.
    return base::TrimRight(first.AsString()) == base::TrimRight(o.first.AsString()) &&
           base::TrimRight(second.AsString()) == base::TrimRight(o.second.AsString());
  }
};

} // namespace

// Reads only the keys up to the end of the page and turns them into bounds, so that Load need not
// step over all the earlier full rows. It uses the same join and conditions as Load; if they
// differed, the counted positions would no longer fit the rows.
bool TCustPriceRepo::FindPageKeyRange(const TCustPriceCriteria &c,
                                      const std::string &where,
                                      TPageKeyRange &range) {
  const TCustPriceTable &t = table_;
  const std::string a = t.Alias + ".";
  // The extra row is the one by which Load recognises a further page, so it must lie inside the
  // range too. With 60 rows to skip and a page size of 30, 91 keys are read and the bounds come
  // from keys 60 and 90, counted from 0.
  const int wanted = c.RowsToSkip + c.PageSize + 1;
  // The keys alone come in index order, so the engine stops after the rows of the page; the third order
  // column, descending, cannot come from an index and is sorted within the keys found.
  std::string sql = "select first " + std::to_string(wanted) + " " + a +
                    "ACUST, " + a + t.SecondKeyColumn + " from " + t.Table +
                    " " + t.Alias + " join " + t.Join;
  if (Given(where))
    sql += "\r\nwhere\r\n" + where;
  sql += "\r\norder by " + a + "ACUST, " + a + t.SecondKeyColumn;
  db::TQuery q;
  q.DatabaseName = databaseName_;
  q.SQL.SetText(sql);
  BindCriteria(q, t, c);
  q.Open();
  std::vector<TPriceKey> keys;
  for (; !q.Eof(); q.Next())
    keys.push_back({q.Fields(0).Value(), q.Fields(1).Value()});
  q.Close();
  range = {};
  // The page starts past the last row, as with 60 keys and 60 rows to skip. That is a definite
  // answer, so the result is true with the range marked empty.
  if (static_cast<int>(keys.size()) <= c.RowsToSkip) {
    range.empty = true;
    return true;
  }
  const TPriceKey &low = keys[static_cast<size_t>(c.RowsToSkip)];
  const TPriceKey &high = keys.back();
  // Rows without a key sort first and make no bound; such a page is read the plain way.
  for (const TPriceKey *k : {&low, &high})
    if (k->first.IsNull() || k->second.IsNull())
      return false;
  // Rows with the low key that belong to earlier pages also fall inside the range and must still
  // be skipped. If 30 rows are skipped and keys 28 and 29 equal key 30, before ends at 28 and
  // skipInRange is 2. The order by date among equal keys does not matter for this count.
  int before = c.RowsToSkip;
  while (before > 0 && keys[static_cast<size_t>(before - 1)] == low)
    --before;
  range.lowFirst = low.first.AsString();
  range.lowSecond = low.second.AsString();
  range.highFirst = high.first.AsString();
  range.highSecond = high.second.AsString();
  range.skipInRange = c.RowsToSkip - before;
  return true;
}

// Replaces the content of target with the selected rows and leaves it on the first one. The result
// is true only when paging is on and a row beyond the page was found.
bool TCustPriceRepo::Load(db::TMemData &target, const TCustPriceCriteria &c) {
  const TCustPriceTable &t = table_;
  const std::string a = t.Alias + ".";
  const bool paging = c.PageSize > 0;
  std::string where = BuildWhere(t, c);
  // The key range fits only the default order, because under another order the rows of a page need
  // not lie next to each other by key.
  const bool defaultOrder =
      !Given(c.OrderText) || base::SameText(base::Trim(c.OrderText), t.DefaultOrder());
  TPageKeyRange range;
  // Without a search text the keys come straight from the index and the page costs its own rows. A search text
  // may match only rows far along the index (or none), where walking the index row by row costs many times the
  // plain read: such pages are read the plain way.
  const bool keyed = paging && c.ID <= 0 && defaultOrder && !Given(c.SearchText) &&
                     FindPageKeyRange(c, where, range);
  // The rows of an earlier load must go even though no second query is run.
  if (keyed && range.empty) {
    target.EmptyTable();
    target.First();
    return false;
  }
  int skip = c.RowsToSkip;
  // Compares the two keys as a pair: the second key matters only where the first equals a bound.
  // From (A, 5) to (C, 2) the range keeps (A, 7) and any row of B, but drops (A, 4) and (C, 3). A
  // null second key sorts first within its first key, so it is let in at the upper end, while the
  // lower bound shuts it out.
  if (keyed) {
    const std::string first = a + "ACUST", second = a + t.SecondKeyColumn;
    where += std::string(Given(where) ? "\r\n  and " : "  ") + first +
             " >= :LOWFIRST and " + first + " <= :HIGHFIRST and (" + first +
             " > :LOWFIRST or " + second + " >= :LOWSECOND) and (" + first +
             " < :HIGHFIRST or " + second + " is null or " + second +
             " <= :HIGHSECOND)";
    // The range already leaves out the rows before the low key, so skipping the full RowsToSkip
    // again would pass over rows of this page.
    skip = range.skipInRange;
  }
  std::string sql = paging ? "select first " + std::to_string(c.PageSize + 1) +
                                 " skip " + std::to_string(skip)
                           : std::string("select");
  // The join is an inner one, so a price whose key has no partner in the joined table does not
  // appear, not even when loaded by ID.
  sql += " " + a + "ID, " + a + "ACUST " + t.FirstKeyField + ", " + a +
         t.SecondKeyColumn + " " + t.SecondKeyField + ", " + a +
         "FIXPRICE FIXEDPRICE, " + a + "PERBASE PERCENTBASE, COALESCE(" + a +
         "USEFORMULA, 'F') USEFORMULA, " + a + "PFORMULA FORMULA, " + a +
         "FROMDATE, " + a + "TODATE, " + a + "NOTE, " + t.JoinAlias +
         ".DESCRIPT from " + t.Table + " " + t.Alias + " join " + t.Join;
  if (Given(where))
    sql += "\r\nwhere\r\n" + where;
  sql += "\r\norder by " + (Given(c.OrderText) ? c.OrderText : t.DefaultOrder());
  db::TQuery q;
  q.DatabaseName = databaseName_;
  q.SQL.SetText(sql);
  BindCriteria(q, t, c);
  // These four parameters exist only if the range was added to the text above.
  if (keyed) {
    q.ParamByName("LOWFIRST").SetAsString(range.lowFirst);
    q.ParamByName("LOWSECOND").SetAsString(range.lowSecond);
    q.ParamByName("HIGHFIRST").SetAsString(range.highFirst);
    q.ParamByName("HIGHSECOND").SetAsString(range.highSecond);
  }
  q.Open();
  target.EmptyTable();
  TDBUtils::CopyQueryToMemData(q, target);
  q.Close();
  // With a page size of 30 up to 31 rows arrive; the last one only proves that another page exists
  // and is removed before anyone sees it.
  if (paging && target.RecordCount() > c.PageSize) {
    target.Last();
    target.Delete();
    target.First();
    return true;
  }
  target.First();
  return false;
}

// The id has to be above 0, since BuildWhere selects by ID only then; with 0 the criteria set here
// would give no condition at all. PageSize stays 0, so the row is read without paging.
bool TCustPriceRepo::LoadById(db::TMemData &target, double id) {
  TCustPriceCriteria c;
  c.ID = id;
  c.ShowExpired = true;
  return Load(target, c);
}

// Works in two stages: first the rules on the row itself, then, only if those hold, the comparison
// with stored prices, which needs both keys and a From Date. An empty list means the row may be
// saved.
std::unique_ptr<TFieldErrorList> TCustPriceRepo::Validate(db::TDataSet &e) {
  const TCustPriceTable &t = table_;
  auto errors = std::make_unique<TFieldErrorList>();
  if (Blank(e.FieldByName(t.FirstKeyField)))
    errors->Add(t.FirstKeyField, t.FirstKeyMessage);
  if (Blank(e.FieldByName(t.SecondKeyField)))
    errors->Add(t.SecondKeyField, t.SecondKeyMessage);
  // A ticked formula needs a text, and without a formula one of the two amounts must differ from
  // 0. Negative amounts are refused even beside a formula, and only the first is reported: -5 and
  // -1 give just the price message. Two zeros with "F" mark both fields.
  const std::string useFormula = UseFormula(e.FieldByName("USEFORMULA"));
  const double fixed = Amount(e.FieldByName("FIXEDPRICE"));
  const double percent = Amount(e.FieldByName("PERCENTBASE"));
  // A formula of blanks passes here; the save stores it as NULL.
  const db::TField &formula = e.FieldByName("FORMULA");
  if (useFormula == "T" && (formula.IsNull() || formula.AsString().empty())) {
    errors->Add("FORMULA", "Please enter formula");
  } else if (fixed != 0 || percent != 0 || useFormula != "F") {
    if (fixed < 0)
      errors->Add("FIXEDPRICE", "A negative Price is not allowed");
    else if (percent < 0)
      errors->Add("PERCENTBASE", "A negative Percent Base is not allowed");
  } else {
    errors->Add("FIXEDPRICE", "Please enter either a fixed price or %");
    errors->Add("PERCENTBASE", "Please enter either a fixed price or %");
  }
  // Times of day are cut off, so a price may start and end on the same day.
  const db::TField &fromField = e.FieldByName("FROMDATE");
  const db::TField &toField = e.FieldByName("TODATE");
  if (fromField.IsNull())
    errors->Add("FROMDATE", "Please enter the From Date");
  else if (!toField.IsNull() &&
           base::DateOf(toField.AsDateTime()) <
               base::DateOf(fromField.AsDateTime()))
    errors->Add("TODATE", "The To Date is earlier than From Date");
  if (errors->GetCount() > 0)
    return errors;

  // Overlaps with the other prices of the same keys; an open end counts as
  // a day in 2100, one day later for the stored rows than for this one.
  const base::TDateTime from = base::DateOf(fromField.AsDateTime());
  const base::TDateTime to = toField.IsNull()
                                 ? base::EncodeDate(2100, 1, 1)
                                 : base::DateOf(toField.AsDateTime());
  // A stored price is left out of its own comparison, otherwise every edit would clash with the
  // row being edited.
  const double id = Amount(e.FieldByName("ID"));
  db::TQuery q;
  q.DatabaseName = databaseName_;
  q.SQL.SetText("select FROMDATE, TODATE from " + t.Table +
                " where ACUST = :" + t.FirstKeyField + " and " +
                t.SecondKeyColumn + " = :" + t.SecondKeyField +
                (id != 0 ? " and ID <> :ID" : ""));
  q.ParamByName(t.FirstKeyField)
      .SetAsString(e.FieldByName(t.FirstKeyField).AsString());
  q.ParamByName(t.SecondKeyField)
      .SetAsString(e.FieldByName(t.SecondKeyField).AsString());
  if (id != 0)
    q.ParamByName("ID").SetAsFloat(id);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const base::Variant rowFrom = q.FieldByName("FROMDATE").Value();
    const base::Variant rowTo = q.FieldByName("TODATE").Value();
    const base::TDateTime rf = base::DateOf(rowFrom.AsDateTime());
    const base::TDateTime rt = rowTo.IsNullOrEmpty()
                                   ? base::EncodeDate(2100, 1, 2)
                                   : base::DateOf(rowTo.AsDateTime());
    const std::string range = "You have another price within this Date range, " +
                              DateText(rowFrom) + " to " + DateText(rowTo);
    // Both ends belong to a range, so sharing a single day is already an overlap. Against a stored
    // 1 to 31 March, a start on 31 March marks FROMDATE, while 15 February to 10 March, or 1
    // February to 30 April around the whole range, marks TODATE. The loop goes on after a clash,
    // so several rows can each add a message.
    if (rf <= from && from <= rt) {
      // Asking for an end to the stored price helps only if that price starts earlier. If both
      // start on the same day, no valid To Date could come before this From Date, so the plain
      // range message is used.
      if (from > rf && rowTo.IsNullOrEmpty())
        errors->Add("FROMDATE",
                    "Another price has no To Date defined, that price must "
                    "have a To set to a date prior to this From Date before "
                    "you can set this price range",
                    " ");
      else
        errors->Add("FROMDATE", range);
    } else if ((rf <= to && to <= rt) || (from < rf && to > rt)) {
      errors->Add("TODATE", range);
    }
  }
  q.Close();
  return errors;
}

// An ID other than 0 updates that row, and a null or 0 ID inserts a new one. Both statements use
// the same parameter names, so one block of bindings below serves either.
std::unique_ptr<TFieldErrorList> TCustPriceRepo::Save(db::TDataSet &e) {
  const TCustPriceTable &t = table_;
  const double id = Amount(e.FieldByName("ID"));
  auto errors = Validate(e);
  if (errors->GetCount() > 0)
    return errors;
  db::TQuery q;
  q.DatabaseName = databaseName_;
  if (id != 0)
    q.SQL.SetText("UPDATE " + t.Table + " SET ACUST = :" + t.FirstKeyField +
                  ", " + t.SecondKeyColumn + " = :" + t.SecondKeyField +
                  ", FIXPRICE = :FIXEDPRICE, PERBASE = :PERCENTBASE, "
                  "USEFORMULA = :USEFORMULA, PFORMULA = :FORMULA, FROMDATE = "
                  ":FROMDATE, TODATE = :TODATE, NOTE = :NOTE WHERE ID = :ID");
  else
    q.SQL.SetText("INSERT INTO " + t.Table + " (ID, ACUST, " +
                  t.SecondKeyColumn +
                  ", FIXPRICE, PERBASE, USEFORMULA, PFORMULA, FROMDATE, "
                  "TODATE, NOTE) VALUES (:ID, :" + t.FirstKeyField + ", :" +
                  t.SecondKeyField +
                  ", :FIXEDPRICE, :PERCENTBASE, :USEFORMULA, :FORMULA, "
                  ":FROMDATE, :TODATE, :NOTE)");
  // The new ID stays out of the dataset: the screen goes back to its list.
  q.ParamByName("ID").SetAsFloat(id != 0 ? id : TDBUtils::GetNextRefNo());
  for (const std::string &key : {t.FirstKeyField, t.SecondKeyField})
    q.ParamByName(key).SetAsString(e.FieldByName(key).AsString());
  q.ParamByName("FIXEDPRICE").SetAsFloat(Amount(e.FieldByName("FIXEDPRICE")));
  q.ParamByName("PERCENTBASE").SetAsFloat(Amount(e.FieldByName("PERCENTBASE")));
  // The formula is written only while the flag is "T"; otherwise an update sets the column to
  // NULL, so a formula that was switched off does not linger in the row.
  const std::string useFormula = UseFormula(e.FieldByName("USEFORMULA"));
  q.ParamByName("USEFORMULA").SetAsString(useFormula);
  const std::string formula = base::Trim(e.FieldByName("FORMULA").AsString());
  if (useFormula == "T" && !formula.empty())
    q.ParamByName("FORMULA").SetAsBlob(formula);
  else
    TDBUtils::ClearParamAsType(q.ParamByName("FORMULA"), db::TFieldType::ftBlob);
  q.ParamByName("FROMDATE").SetAsDate(e.FieldByName("FROMDATE").AsDateTime());
  // An open end is stored as NULL, which BuildWhere and Validate both read as a price without an
  // end.
  if (e.FieldByName("TODATE").IsNull())
    TDBUtils::ClearParamAsType(q.ParamByName("TODATE"),
                               db::TFieldType::ftDateTime);
  else
    q.ParamByName("TODATE").SetAsDate(e.FieldByName("TODATE").AsDateTime());
  q.ParamByName("NOTE").SetAsString(e.FieldByName("NOTE").AsString());
  q.ExecSQL();
  return errors;
}

// Removes the stored row only; a dataset that still shows the price keeps it until the next load.
void TCustPriceRepo::Delete(double id) {
  db::TQuery q;
  q.DatabaseName = databaseName_;
  q.SQL.SetText("delete from " + table_.Table + " where id = :id");
  q.ParamByName("id").SetAsFloat(id);
  q.ExecSQL();
}

// ---- object and list ----------------------------------------------------

TCustPriceObj::TCustPriceObj(const TCustPriceTable &table)
    : data_(table.DataSetName), repo_(table) {
  // The fields must exist before the first New or load. The repository keeps a reference to the
  // table description, not a copy, so the description has to outlive this object.
  DefineCustPriceFields(table, data_);
}

// The ID is left unset, which is how Save later knows to insert. The start date comes from the
// server, not from the clock of the user's machine.
void TCustPriceObj::New() {
  data_.Close();
  data_.Open();
  data_.Append();
  data_.FieldByName("FROMDATE").SetAsDateTime(GetServerDate());
  state_ = TCustPriceState::New;
}

// The loaded row brings its ID along, so Save will update it and Validate will leave it out of the
// overlap search.
void TCustPriceObj::LoadForEdit(double id) {
  repo_.LoadById(data_, id);
  data_.Edit();
  state_ = TCustPriceState::Edit;
}

// A cancelled new price leaves nothing behind, hence Idle, while a cancelled edit still has its
// stored row, hence Loaded. Outside an edit the call does nothing.
void TCustPriceObj::Cancel() {
  if (!Editing())
    return;
  if (data_.IsEditing())
    data_.Cancel();
  state_ = state_ == TCustPriceState::New ? TCustPriceState::Idle
                                          : TCustPriceState::Loaded;
}

// A null pointer means that nothing was checked, which differs from an empty list, so callers must
// test the pointer first.
std::unique_ptr<TFieldErrorList> TCustPriceObj::Validate() {
  return Editing() ? repo_.Validate(data_) : nullptr;
}

// After a successful insert the state is still New and the ID still unset, so a second Save would
// treat the row as new again and report the price just stored as an overlap.
std::unique_ptr<TFieldErrorList> TCustPriceObj::Save() {
  return Editing() ? repo_.Save(data_) : nullptr;
}

TCustPriceList::TCustPriceList(const TCustPriceTable &table)
    : data_(table.DataSetName), repo_(table) {
  DefineCustPriceFields(table, data_);
}

// Rereads the list with the current paging settings; changing them has no effect until this is
// called.
void TCustPriceList::Load(const TCustPriceListCriteria &criteria) {
  TCustPriceCriteria c;
  c.FirstKey = criteria.FirstKey;
  c.SecondKey = criteria.SecondKey;
  c.SearchText = criteria.SearchText;
  c.ShowExpired = criteria.ShowExpired;
  c.OrderText = criteria.OrderText;
  // Pages count from 1: page 3 of 30 rows skips 60. Without paging both values stay 0, so Load
  // reads all matching rows and reports no further page.
  if (Paginate) {
    c.PageSize = PageSize;
    c.RowsToSkip = PageSize * (PageNumber - 1);
  }
  hasMore_ = repo_.Load(data_, c);
  data_.First();
}

} // namespace core
