/*
 * Reads and saves currencies (CURCODES), their dated exchange rates (CURTABLE) and the log of rate
 * changes (CURRATE_HIST). The methods share one TFXUtils instance that keeps the queries under a
 * key, so a key must stand for one SQL text and a query must be closed after reading. ReadRow sees
 * to the closing. SaveNewExchangeRate ties the rate methods together: it looks up today's rate,
 * ends or overwrites it, and logs the change.
 */
#include "core/data/ledger/fx_utils.h"

#include "core/data/modules/db_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/program_state.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/exception.h"

namespace core {

namespace {

// Opens the keyed query, hands its first row (none: nullptr) to the reader and closes it again.
template <class Reader>
void ReadRow(db::TQuery& q, Reader&& read) {
  try {
    q.Open();
    // The reader has to copy what it needs, since the query is closed as soon as it returns.
    read(q.Eof() ? nullptr : &q);
    q.Close();
  } catch (...) {
    // The query is reused by later calls, so it must not stay open when the reader or the opening
    // fails.
    q.Close();
    throw;
  }
}

// Returns the first column of the first row. Without a row the result is empty text, which callers
// take as not found or not set.
std::string FirstText(const std::string& key, const std::string& sql, const std::string& code = {}) {
  db::TQuery& q = TFXUtils::Instance().PreparedQuery(key, sql);
  // Some of the statements have no :CODE, so the parameter is set only where the text contains it.
  if (sql.find(":CODE") != std::string::npos) q.ParamByName("CODE").SetAsString(code);
  std::string text;
  ReadRow(q, [&text](db::TQuery* row) {
    if (row) text = row->Fields(0).AsString();
  });
  return text;
}

// A date of zero stands for no date and is stored as null. It is the counterpart of the readers,
// which turn a null date into an empty TDateTime.
void SetDateOrNull(db::TParam& param, base::TDateTime date) {
  if (date.value > 0) param.SetAsDate(date);
  else TDBUtils::ClearParamAsType(param, db::TFieldType::ftDateTime);
}

}  // namespace

// The instance is created on first use and lives until the program ends.
TFXUtils& TFXUtils::Instance() {
  static TFXUtils instance;
  return instance;
}

bool TFXUtils::CurrencyExists(const std::string& code) {
  db::TQuery& q = Instance().PreparedQuery("CurrencyExists", "select CURCODE from CURCODES where CURCODE = :CODE");
  q.ParamByName("CODE").SetAsString(code);
  bool found = false;
  ReadRow(q, [&found](db::TQuery* row) { found = row != nullptr; });
  return found;
}

bool TFXUtils::IsCurrencyActive(const std::string& code) {
  // An unknown code gives empty text and therefore counts as inactive.
  return FirstText("CurrencyActive", "select CURCODES_ACTIVE from CURCODES where CURCODE = :CODE", code) == "T";
}

std::string TFXUtils::GetDefaultCurrencyCode() {
  // The home currency is marked with Y, whereas the active flag uses T. The result is empty when
  // no row is marked, and HasHomeCurrency and GetHomeCurrencyRec build on that.
  return FirstText("DefaultCurrencyCode", "select first 1 CURCODE from CURCODES where DEFAULTCUR = 'Y'");
}

int32_t TFXUtils::GetActiveCurrencyCount() {
  db::TQuery& q = Instance().PreparedQuery(
      "ActiveCurrencyCount", "select count(*) ACTIVE_RECS from CURCODES where CURCODES_ACTIVE = 'T'");
  int32_t count = 0;
  ReadRow(q, [&count](db::TQuery* row) {
    if (row) count = row->FieldByName("ACTIVE_RECS").AsInteger();
  });
  return count;
}

// Only active currencies count, so a table with several currencies and one active is still
// single-currency.
bool TFXUtils::IsMultiCurrency() { return GetActiveCurrencyCount() > 1; }

std::string TFXUtils::GetCurSymbol(const std::string& code) {
  return FirstText("GetCurSymbol", "select CURSYMBOL from CURCODES where CURCODE = :CODE", code);
}

std::string TFXUtils::ReadHomeCurrencySymbol() {
  return FirstText("DefaultCurrencySymbol", "select first 1 CURSYMBOL from CURCODES where DEFAULTCUR = 'Y'");
}

std::string TFXUtils::GetHomeCurrencySymbol() {
  // The symbol is read again on each call, so a change of home currency is picked up without any
  // reset.
  Instance().homeSymbol_ = ReadHomeCurrencySymbol();
  return Instance().homeSymbol_;
}

// Without a home currency the symbol is empty, and that empty text is put into the regional
// formats too.
void TFXUtils::ApplyHomeCurrencySymbol() { RegionalFormats().CurrencyString = GetHomeCurrencySymbol(); }

void TFXUtils::GetCurrencyRecByCode(const std::string& code, TCurrencyRec& rec) {
  // The left join keeps the currency even when the procedure returns no rate. Both rates then read
  // as 0, which CheckCurrency reports as a missing exchange rate.
  db::TQuery& q = Instance().PreparedQuery(
      "GetCurrencyRecByCode",
      "select CC.CURCODE, CC.DESCRIPT, CC.UID, CC.DEFAULTCUR, CC.CURSYMBOL, CC.CURCODES_ACTIVE, CC.CURCODES_GROUP, "
      "CC.CURCODES_DISPLAY_FMT, CC.CURCODES_DECIMALS, SPFX.FOREIGN_PER_HOME, SPFX.HOME_PER_FOREIGN from CURCODES CC "
      "left join SP_FX_GET_EXCHANGE_RATE(CC.CURCODE, null) SPFX on 1 = 1 where CC.CURCODE = :CODE");
  q.ParamByName("CODE").SetAsString(code);
  ReadRow(q, [&rec](db::TQuery* row) {
    // Without a row only Found changes and the other fields keep their old contents, so callers
    // that reuse a record must look at Found first.
    rec.Found = row != nullptr;
    if (!row) return;
    const auto number = [row](const char* name) {
      const db::TField& f = row->FieldByName(name);
      return f.IsNull() ? 0.0 : f.AsFloat();
    };
    rec.Modified = false;
    rec.Code = row->FieldByName("CURCODE").AsString();
    rec.Description = row->FieldByName("DESCRIPT").AsString();
    rec.Uid = number("UID");
    rec.IsHome = row->FieldByName("DEFAULTCUR").AsString() == "Y";
    rec.Symbol = row->FieldByName("CURSYMBOL").AsString();
    rec.Active = row->FieldByName("CURCODES_ACTIVE").AsString() == "T";
    rec.Group = static_cast<int32_t>(number("CURCODES_GROUP"));
    // A display format other than 1, null included, becomes 0.
    rec.DisplayFormat = number("CURCODES_DISPLAY_FMT") == 1 ? 1 : 0;
    // Null decimals leave the value the record already had, unlike the numbers above, where null
    // becomes 0.
    if (!row->FieldByName("CURCODES_DECIMALS").IsNull()) rec.Decimals = row->FieldByName("CURCODES_DECIMALS").AsInteger();
    rec.ForeignPerHome = number("FOREIGN_PER_HOME");
    rec.HomePerForeign = number("HOME_PER_FOREIGN");
  });
}

TCurrencyRec TFXUtils::GetCurrencyRecByCode(const std::string& code) {
  TCurrencyRec rec;
  GetCurrencyRecByCode(code, rec);
  return rec;
}

void TFXUtils::GetHomeCurrencyRec(TCurrencyRec& rec) {
  const std::string code = GetDefaultCurrencyCode();
  // As with an unknown code, the rest of the record stays as it was.
  if (code.empty()) rec.Found = false;
  else GetCurrencyRecByCode(code, rec);
}

TCurrencyRec TFXUtils::GetHomeCurrencyRec() {
  TCurrencyRec rec;
  GetHomeCurrencyRec(rec);
  return rec;
}

bool TFXUtils::HasHomeCurrency(bool showMessage) {
  const bool found = !GetDefaultCurrencyCode().empty();
  if (!found && showMessage) ShowErrorBox("The Home Currency has not yet been specified.");
  return found;
}

// Runs the requested checks in a fixed order and reports the first that fails; empty text means
// that all of them passed. The message names rec.Code, so the caller has to fill it even for a
// currency that was not found.
std::string TFXUtils::CheckCurrency(const TCurrencyRec& rec, bool raiseOnFail, bool checkExists, bool checkActive,
                                    bool checkRate) {
  // The rate is compared with 0 at 8 decimals: 0.000000001 counts as no rate, while 0.00000001
  // passes.
  std::string failure;
  if (checkExists && !rec.Found) failure = "Currency \"" + rec.Code + "\" does not exist.";
  else if (checkActive && !rec.Active) failure = "Currency " + rec.Code + " is not active.";
  else if (checkRate && CompareAtDecimals(rec.ForeignPerHome, 0, 8) == 0)
    failure = "Currency " + rec.Code + " does not have a current exchange rate.";
  if (!failure.empty() && raiseOnFail) throw base::Exception(failure);
  return failure;
}

// Both statements use the same parameter names, so one block of assignments serves them. The
// update finds its row by UID and not by code, which allows the code itself to be changed.
void TFXUtils::SaveCurrencyRec(TCurrencyRec& rec, bool isNew) {
  static const std::string columns =
      "CURCODE = :CURCODE, DESCRIPT = :DESCRIPT, UID = :UID, DEFAULTCUR = :DEFAULTCUR, CURSYMBOL = :CURSYMBOL, "
      "CURCODES_ACTIVE = :ACTIVE, CURCODES_GROUP = :GRP, CURCODES_DISPLAY_FMT = :FMT, CURCODES_DECIMALS = :DECIMALS";
  db::TQuery& q = isNew ? Instance().PreparedQuery(
                              "SaveCurrencyRecINS",
                              "insert into CURCODES (CURCODE, DESCRIPT, UID, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE, "
                              "CURCODES_GROUP, CURCODES_DISPLAY_FMT, CURCODES_DECIMALS) values (:CURCODE, :DESCRIPT, "
                              ":UID, :DEFAULTCUR, :CURSYMBOL, :ACTIVE, :GRP, :FMT, :DECIMALS)")
                        : Instance().PreparedQuery("SaveCurrencyRecUPD",
                                                   "update CURCODES set " + columns + " where UID = :OLDUID");
  // A new record gets its number before the parameters are filled, and the caller finds it in rec
  // afterwards.
  if (isNew) rec.Uid = TDBUtils::GetNextRefNo();
  else q.ParamByName("OLDUID").SetAsFloat(rec.Uid);
  q.ParamByName("CURCODE").SetAsString(rec.Code);
  q.ParamByName("DESCRIPT").SetAsString(rec.Description);
  q.ParamByName("UID").SetAsFloat(rec.Uid);
  // The two flags are stored differently, Y or N here and T or F for the active flag, matching
  // what the readers compare with.
  q.ParamByName("DEFAULTCUR").SetAsString(rec.IsHome ? "Y" : "N");
  q.ParamByName("CURSYMBOL").SetAsString(rec.Symbol);
  q.ParamByName("ACTIVE").SetAsString(rec.Active ? "T" : "F");
  q.ParamByName("GRP").SetAsInteger(rec.Group);
  q.ParamByName("FMT").SetAsInteger(rec.DisplayFormat);
  q.ParamByName("DECIMALS").SetAsInteger(rec.Decimals);
  q.ExecSQL();
}

void TFXUtils::GetCurrencyRateRec(const std::string& code, base::TDateTime date, TCurrencyRateRec& rec) {
  // Both ends of a rate's period belong to it, and a null TODATE means that it is still running.
  // The rate is rounded to 8 decimals in the query.
  db::TQuery& q = Instance().PreparedQuery(
      "GetCurrencyRateRec",
      "select CT.CURCODE, (select D_RESULT from ROUND_NUM(CT.CURRATE, 8)) CURRATE, CT.FROMDATE, CT.TODATE, CT.UID "
      "from CURTABLE CT where CT.CURCODE = :CODE and CT.FROMDATE <= :A_DATE and (CT.TODATE >= :A_DATE or CT.TODATE "
      "is null)");
  q.ParamByName("CODE").SetAsString(code);
  // The time of day is cut off. Otherwise a rate whose last day is today would no longer match in
  // the afternoon.
  q.ParamByName("A_DATE").SetAsDate(base::DateOf(date));
  ReadRow(q, [&rec](db::TQuery* row) {
    // As with currencies, a miss changes Found and nothing else in the record.
    rec.Found = row != nullptr;
    if (!row) return;
    rec.Modified = false;
    rec.Code = row->FieldByName("CURCODE").AsString();
    rec.Rate = row->FieldByName("CURRATE").AsFloat();
    rec.FromDate = row->FieldByName("FROMDATE").IsNull() ? base::TDateTime() : row->FieldByName("FROMDATE").AsDateTime();
    // A running rate comes back with an empty end date, and SaveCurrencyRateRec writes that as
    // null again.
    rec.ToDate = row->FieldByName("TODATE").IsNull() ? base::TDateTime() : row->FieldByName("TODATE").AsDateTime();
    rec.Uid = row->FieldByName("UID").AsFloat();
  });
}

void TFXUtils::SaveCurrencyRateRec(TCurrencyRateRec& rec, bool isNew) {
  db::TQuery& q =
      isNew ? Instance().PreparedQuery("SaveCurrencyRateRecINS",
                                       "insert into CURTABLE (CURCODE, CURRATE, FROMDATE, TODATE, UID) values "
                                       "(:CURCODE, :CURRATE, :FROMDATE, :TODATE, :UID)")
            : Instance().PreparedQuery("SaveCurrencyRateRecUPD",
                                       "update CURTABLE set CURCODE = :CURCODE, CURRATE = :CURRATE, FROMDATE = "
                                       ":FROMDATE, TODATE = :TODATE where UID = :UID");
  // A new rate gets its own number; an update goes by the UID that was read with the record.
  if (isNew) rec.Uid = TDBUtils::GetNextRefNo();
  q.ParamByName("CURCODE").SetAsString(rec.Code);
  q.ParamByName("CURRATE").SetAsFloat(rec.Rate);
  SetDateOrNull(q.ParamByName("FROMDATE"), rec.FromDate);
  SetDateOrNull(q.ParamByName("TODATE"), rec.ToDate);
  q.ParamByName("UID").SetAsFloat(rec.Uid);
  q.ExecSQL();
}

// Keeps the periods free of overlaps. If a rate has run since 1 March and a new one is saved on 10
// March, the old one ends on 9 March and the new one runs from 10 March without an end. A second
// change on 10 March overwrites that day's rate.
void TFXUtils::SaveNewExchangeRate(TCurrencyRateRec& rec) {
  const base::TDateTime today = GetServerDate();
  TCurrencyRateRec current;
  GetCurrencyRateRec(rec.Code, today, current);
  // A rate that began today cannot be ended yesterday, as its end would lie before its start, so
  // the row is changed in place.
  if (current.Found && base::DateOf(current.FromDate) == today) {
    current.Rate = rec.Rate;
    SaveCurrencyRateRec(current, false);
    // The caller gets the number and dates of the row that was really saved, and the history below
    // uses the same record.
    rec = current;
  } else {
    if (current.Found) {
      // Ending the old rate keeps two rows from covering today, since GetCurrencyRateRec reads
      // just the first one it finds.
      current.ToDate = today - 1;
      SaveCurrencyRateRec(current, false);
    }
    rec.FromDate = today;
    rec.ToDate = base::TDateTime();
    SaveCurrencyRateRec(rec, true);
  }
  // The change is logged in both cases, so the history also holds rates that were overwritten on
  // the same day.
  InsertCurrencyRateHistRec(rec, CurrentUserNum());
}

void TFXUtils::InsertCurrencyRateHistRec(const TCurrencyRateRec& rec, double userNo) {
  db::TQuery& q = Instance().PreparedQuery(
      "InsertCurrencyRateHistRec",
      "insert into CURRATE_HIST (CURRATE_HIST_REC_ID, CURRATE_HIST_CURCODE, CURRATE_HIST_CURRATE, "
      "CURRATE_HIST_CHANGEDT, CURRATE_HIST_USERNUM) values (:ID, :CURCODE, :CURRATE, :CHANGEDT, :USERNUM)");
  q.ParamByName("ID").SetAsFloat(TDBUtils::GetNextRefNo());
  q.ParamByName("CURCODE").SetAsString(rec.Code);
  q.ParamByName("CURRATE").SetAsFloat(rec.Rate);
  // The time comes from the server, like the date that starts the rate.
  q.ParamByName("CHANGEDT").SetAsDateTime(GetServerTimestamp());
  q.ParamByName("USERNUM").SetAsFloat(userNo);
  q.ExecSQL();
}

// Lists active customers (C) and suppliers (S) that use the currency. The limit :N applies to each
// half, so up to twice that many rows can come back.
void TFXUtils::AddCurrencyUsedBySelect(db::TQuery& query) {
  query.SQL.Add(
      "select first :N C.CUSTNAME as CCODE, 'C' as CTYPE from CUST C where C.FCURRENCY = :CURCODE and "
      "C.CUSTSTATUS = 'Active' union all select first :N S.SUPPNAME as CCODE, 'S' as CTYPE from SUPPLIER S "
      "where S.FCURRENCY = :CURCODE and S.SUPPSTATUS = 'Active'");
}

bool TFXUtils::CurrencyUsedByCustSupp(const std::string& code) {
  db::TQuery* q = nullptr;
  // The text is added only when the query is new under its key; adding it again on a later call
  // would double the statement.
  if (!Instance().GetQuery("CurrencyUsedByCustSupp", q)) {
    AddCurrencyUsedBySelect(*q);
    q->Prepare();
  }
  q->Close();
  // One row from either half is enough to prove use.
  q->ParamByName("N").SetAsInteger(1);
  q->ParamByName("CURCODE").SetAsString(code);
  bool used = false;
  ReadRow(*q, [&used](db::TQuery* row) { used = row != nullptr; });
  return used;
}

bool TFXUtils::CurrencyRelatedTrxnsExist() {
  std::string sql;
  // Builds one select per table, each giving the table's name if it has at least one row. The cast
  // gives the names a common type for the union.
  for (const char* table : {"JOBS", "JOBDETL", "INVOICE", "PORDER", "PODETL", "SUPPINV", "SUPPINV_REV"}) {
    if (!sql.empty()) sql += " union all ";
    sql += std::string("select first 1 cast('") + table + "' as varchar(15)) as TNAME from " + table;
  }
  // Any row means that some table has data, so the first name found is enough. The list of tables
  // is fixed, and so the text under this key stays the same.
  return !FirstText("CurrencyRelatedTrxnsExist", sql).empty();
}

}  // namespace core
