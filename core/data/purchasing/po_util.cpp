/*
 * Supplies what purchase-order code needs from the database: insert cursors for orders and lines,
 * new numbers, supplier, setup and item data, and prices worked out by formula. Most statements
 * are created at first use, attached by Bind to the caller's transaction or, without one, to the
 * job database, and then kept; SetTransaction moves the kept ones to another transaction.
 * One-value reads share a map keyed by their SQL text. A formula price gets its base price and
 * cost through callbacks that lead back to these reads, so it is worked out within the same
 * transaction.
 */
#include "core/data/purchasing/po_util.h"

#include <sstream>

#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/program_state.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace core {

namespace {

// The list supplies both the columns and the parameter names of the insert, so a name added here
// also adds a parameter of that name.
constexpr const char* kPOrderColumns =
    "POTYPE, PONUM, SUPPNAME, RAISDATE, DESCRIPT, REQDATE, TAXBAC, TAXORIGIN_ID, CURCODE, CURRATE, FUNCTIONS, "
    "SHIPMETHOD, NOTE, ADDR1, ADDR2, ADDR3, ADDR4, CONTACT, REGION, CODE, PHONE, FAX, MOBILE, EMAIL, TYPES, ISMAIL, "
    "COMPGRP, ADDCODE, ADDSTATE, DADDR1, DADDR2, DADDR3, DADDR4, DADDSTATE, DADDCODE, STATUS, ONEOFF, "
    "PORDER_CREATETIME, PORDER_SOURCE, PORDER_MRPLEVEL_ID, PORDER_UNAMESID";
constexpr const char* kPODetlColumns =
    "PONUM, UNIQU_, LINE, JOBNO, JOBDETNO, TYPES, REFERENCE, QTY, DESCRIPT, UNIT, ITEMGRP, NOTE, PODETL_REQDATE, "
    "PODETL_DUEDATE, PODETL_EXPDATE, SUPPPARTNO, SUPPUM, MULTIPLIER, SUPPQTY, MANUFACTURER, MANUPARTNO, PRICE, "
    "EXTPRICE, TAXACTC, GST, TAXORIGIN_ID, FXPRICE, FXGST, FXEXTPRICE, FCURRENCY, EXRATE, STAGE, MATCHED, QTYR, "
    "PODETL_CREATETIME, PODETL_SOURCE, PODETL_MRPPLAN_ID, PODETL_UNAMESID";

// Turns "PONUM, LINE" for PODETL into "insert into PODETL (PONUM, LINE) values (:PONUM, :LINE)".
// The trim is needed because splitting at the commas leaves a blank before each later name.
std::string InsertSql(const std::string& table, const std::string& columns) {
  std::stringstream in(columns);
  std::string cols, values;
  for (std::string name; std::getline(in, name, ',');) {
    name = base::Trim(name);
    cols += (cols.empty() ? "" : ", ") + name;
    values += (values.empty() ? ":" : ", :") + name;
  }
  return "insert into " + table + " (" + cols + ") values (" + values + ")";
}

// Values go by position: the first fills :P1, the second :P2. The statement must name its
// parameters that way.
void SetValues(db::TQuery& q, const std::vector<base::Variant>& values) {
  for (size_t i = 0; i < values.size(); ++i) q.ParamByName("P" + std::to_string(i + 1)).Value = values[i];
}

// NULL counts as 0.
double FloatOf(const db::TField& f) { return f.IsNull() ? 0.0 : f.AsFloat(); }

}  // namespace

// These three queries are tied to the database by name and do not go through Bind, so
// SetTransaction leaves them alone and they run outside the caller's transaction.
TDMPoUtil::TDMPoUtil() : qryNextPOReceiptNo("qryNextPOReceiptNo"), qrySetup("qrySetup"), qrySupplier("qrySupplier") {
  qryNextPOReceiptNo.DatabaseName = GetDatabaseName();
  // Each run advances the generator, and a rollback does not take that back, so a number drawn but
  // not used leaves a gap.
  qryNextPOReceiptNo.SQL = "SELECT GEN_ID(PORECEIPT_GEN, 1) FROM RDB$DATABASE";
  qrySetup.DatabaseName = GetDatabaseName();
  qrySetup.SQL = "SELECT DEFETAC, ADDR1, ADDR2, ADDR3, ADDR4, ADDSTATE, ADDCODE FROM SETUP";
  qrySupplier.DatabaseName = GetDatabaseName();
  qrySupplier.SQL =
      "SELECT SUPPNAME, SUPPADD1, SUPPADD2, SUPPADD3, SUPPADD4, CONTACT, REGION, CODES, TAXCODE, PHONE, FAX, MOBILE, "
      "EMAIL, TYPES, ISMAIL, TAXGRP, SUPPACODE, SUPPSTATE, FCURRENCY, SHIPMETHOD FROM SUPPLIER "
      "WHERE SUPPNAME = :SUPPNAME AND SUPPSTATUS = 'Active'";
}

TDMPoUtil::~TDMPoUtil() = default;

void TDMPoUtil::Prepare() {
  if (!qryNextPOReceiptNo.Prepared()) qryNextPOReceiptNo.Prepare();
}

void TDMPoUtil::Unprepare() {
  qryNextPOReceiptNo.Close();
  if (qryNextPOReceiptNo.Prepared()) qryNextPOReceiptNo.Unprepare();
}

double TDMPoUtil::GetNextPOReceiptNo() {
  const base::Variant value = QueryFirstValue(qryNextPOReceiptNo);
  return value.IsNullOrEmpty() ? 0 : value.AsFloat();
}

// Reads transaction_ at the moment of the call, so a cursor made earlier has to be bound again
// when the transaction changes.
void TDMPoUtil::Bind(db::TCustomQuery& cursor) {
  if (transaction_) DmVyx_IBO().BindCursor(cursor, *transaction_);
  else cursor.SetDatabase(GetJobDatabase());
}

void TDMPoUtil::SetTransaction(TIB_Transaction* transaction) {
  // Setting the same transaction again leaves open cursors undisturbed.
  if (transaction == transaction_) return;
  // Must come before the loops, because Bind looks at this field. The transaction is only pointed
  // to, not owned, so it has to stay alive while it is set here.
  transaction_ = transaction;
  for (auto* cursor : {&cursInsertPORDER, &cursInsertPODETL, &cursGetItemInfo_, &cursGetItemAndSuppInfo_,
                       &cursGetSuppPriceInfo_, &cursExec_})
    if (*cursor) {
      (*cursor)->Close();
      Bind(**cursor);
    }
  for (auto& [sql, read] : reads_) {
    read->Close();
    Bind(*read);
  }
}

db::TQuery& TDMPoUtil::Cursor(std::unique_ptr<db::TQuery>& cursor, const std::string& name, const std::string& sql,
                              const std::string& failure) {
  // Name, SQL and failure text matter only on the first call; afterwards the kept cursor comes
  // back as it is.
  if (cursor) return *cursor;
  auto made = std::make_unique<db::TQuery>(name);
  Bind(*made);
  made->SQL = sql;
  try {
    made->Prepare();
  } catch (const std::exception& e) {
    throw base::Exception(failure + "\r\n" + e.what());
  }
  // Stored only once Prepare has succeeded, so a failed cursor is dropped and the next call tries
  // afresh.
  cursor = std::move(made);
  return *cursor;
}

void TDMPoUtil::InitCursors() {
  if (cursInsertPODETL) return;
  Cursor(cursInsertPODETL, "cursInsertPODETL", InsertSql("PODETL", kPODetlColumns),
         "An error occurred in InitCursors(cursInsertPODETL).");
  Cursor(cursInsertPORDER, "cursInsertPORDER", InsertSql("PORDER", kPOrderColumns),
         "An error occurred in InitCursors(cursInsertPORDER).");
}

double TDMPoUtil::NextUniqNo() {
  base::Variant number;
  try {
    number = ReadInTransaction("EXECUTE PROCEDURE ZNUM2", {});
  } catch (const std::exception& e) {
    throw base::Exception(std::string("An error occurred while initializing cursNextUniqNo.\r\n") + e.what());
  }
  // 0 means that no number came back.
  return number.IsNullOrEmpty() ? 0 : number.AsFloat();
}

double TDMPoUtil::NextUniqNos(int count) {
  const base::Variant last = ReadInTransaction("SELECT GEN_ID(NEXTUNIID, CAST(:P1 AS INTEGER)) FROM RDB$DATABASE", {count});
  // GEN_ID returns the last number of the block, and the caller gets the first. With the generator
  // at 100 and a count of 5 it returns 105, so the result is 105 - 5 + 1 = 101 and the caller may
  // use 101 to 105.
  return last.IsNullOrEmpty() ? 0 : last.AsFloat() - count + 1;
}

void TDMPoUtil::OpenSetup() {
  // A query that is already open is left alone, so changed settings show only after it has been
  // closed.
  if (!qrySetup.Active()) qrySetup.Open();
}

int TDMPoUtil::OpenSupplier(const std::string& supplier) {
  qrySupplier.Close();
  qrySupplier.ParamByName("SUPPNAME").SetAsString(supplier);
  qrySupplier.Open();
  int rows = 0;
  // Stops at two, which is enough to tell none (0), exactly one (1) and several (2) apart; three
  // matching suppliers also give 2.
  for (; !qrySupplier.Eof() && rows < 2; qrySupplier.Next()) ++rows;
  // Counting moved the cursor, so it goes back to the first row for whoever reads the supplier's
  // fields next.
  qrySupplier.First();
  return rows;
}

double TDMPoUtil::GetUserNum() {
  // 0 marks a number not asked for yet, so the current user is looked up once and then remembered.
  if (userNum_ == 0) userNum_ = CurrentUserNum();
  return userNum_;
}

namespace {
// The item's columns by position: both item reads list DESCRIPT, UOM, TAXGRP, NOTE, MANUFACTURER, LASTCOST and
// ESTCOST first, in that order (a line reads them once or twice, so no name lookups).
void ReadItemInfo(db::TQuery& q, TPOItemInfo& info) {
  info.Found = true;
  info.Descript = q.Fields(0).AsString();
  info.UOM = q.Fields(1).AsString();
  info.TaxGrp = q.Fields(2).AsString();
  info.Note = q.Fields(3).AsString();
  info.Manufacturer = q.Fields(4).AsString();
  info.LastCost = FloatOf(q.Fields(5));
  info.EstCost = FloatOf(q.Fields(6));
}
}  // namespace

TPOItemInfo TDMPoUtil::GetItemInfo(const std::string& item) {
  db::TQuery& q = Cursor(cursGetItemInfo_, "cursGetItemInfo",
                         "SELECT DESCRIPT, UOM, TAXGRP, NOTE, MANUFACTURER, COALESCE(LASTCOST, 0) LASTCOST, "
                         "COALESCE(COST, 0) ESTCOST FROM ITEM WHERE ITEMCODE = :ITEMCODE",
                         "An error occurred while initializing cursGetItemInfo.");
  // The cursor is reused for every item, so it is closed before its parameter changes.
  q.Close();
  q.ParamByName("ITEMCODE").SetAsString(item);
  q.Open();
  TPOItemInfo info;
  if (!q.Eof()) ReadItemInfo(q, info);
  q.Close();
  return info;
}


TPOItemInfo TDMPoUtil::GetItemAndSuppInfo(const std::string& item, const std::string& supplier,
                                          const base::Variant& maker, TPOSuppItemInfo& supp) {
  // A blank manufacturer is matched as blank, as the name it stands for.
  db::TQuery& q = Cursor(cursGetItemAndSuppInfo_, "cursGetItemAndSuppInfo",
                         "SELECT I.DESCRIPT, I.UOM, I.TAXGRP, I.NOTE, I.MANUFACTURER, COALESCE(I.LASTCOST, 0) LASTCOST, "
                         "COALESCE(I.COST, 0) ESTCOST, X.REFCODE SUPP_PARTNO, X.UOM SUPP_UOM, X.XQTY SUPP_MULTIPLIER, "
                         "M.REFCODE || '|' || M.CORSNAME MAKER_REF "
                         "FROM ITEM I LEFT JOIN XITEMCODES X ON X.LINKCODE = I.ITEMCODE AND X.XTYPE = 'Supplier' AND "
                         "X.CORSNAME = :SUPPLIER LEFT JOIN XITEMCODES M ON M.LINKCODE = I.ITEMCODE AND "
                         "M.XTYPE = 'Manufacturer' AND M.CORSNAME = COALESCE(CAST(:MAKER AS VARCHAR(50)), I.MANUFACTURER, '') "
                         "WHERE I.ITEMCODE = :ITEMCODE ORDER BY X.REFCODE, X.UOM",
                         "An error occurred while initializing cursGetItemInfo.");
  q.Close();
  q.ParamByName("ITEMCODE").SetAsString(item);
  q.ParamByName("SUPPLIER").SetAsString(supplier);
  // A NULL maker falls back to the item's own manufacturer, and to blank when the item has none; a
  // given maker, even a blank one, is matched as it is.
  q.ParamByName("MAKER").Value = maker;
  q.Open();
  TPOItemInfo info;
  // Only the first row is used. An item with several references for this supplier gives the first
  // by REFCODE, then UOM. For an unknown item, supp is left as the caller passed it.
  if (!q.Eof()) {
    ReadItemInfo(q, info);
    // SUPP_PARTNO, SUPP_UOM, SUPP_MULTIPLIER and MAKER_REF follow the item's columns.
    supp.SuppPartNo = q.Fields(7).AsString();
    supp.SuppUOM = q.Fields(8).AsString();
    supp.Multiplier = FloatOf(q.Fields(9));
    // Kept as a Variant because the SQL concatenation is NULL when no manufacturer reference
    // matches, which differs from a text such as "M7|MK".
    supp.MakerRef = q.Fields(10).Value();
  }
  q.Close();
  return info;
}

TPOSuppPriceInfo TDMPoUtil::GetSuppPriceInfo(const std::string& supplier, const std::string& item) {
  db::TQuery& q = Cursor(cursGetSuppPriceInfo_, "cursGetSuppPriceInfo",
                         "SELECT COALESCE(FIXPRICE, 0) FIXPRICE, USEFORMULA, PFORMULA FROM SUPPITEM "
                         "WHERE ASUPP = :SUPPLIER AND AITEM = :ITEMCODE AND FROMDATE <= CURRENT_DATE AND "
                         "(TODATE >= CURRENT_DATE OR TODATE IS NULL)",
                         "An error occurred while initializing cursGetSuppPriceInfo.");
  q.Close();
  q.ParamByName("SUPPLIER").SetAsString(supplier);
  q.ParamByName("ITEMCODE").SetAsString(item);
  q.Open();
  TPOSuppPriceInfo info;
  // A price applies from FROMDATE through TODATE, both days included, and a NULL TODATE has no
  // end. A row without a FROMDATE does not match.
  if (!q.Eof()) {
    info.Found = true;
    info.FixPrice = FloatOf(q.Fields(0));  // FIXPRICE, USEFORMULA, PFORMULA as listed
    info.UseFormula = q.Fields(1).AsString() == "T";
    info.Formula = q.Fields(2).AsString();
  }
  q.Close();
  return info;
}

base::Variant TDMPoUtil::ReadInTransaction(const std::string& sql, const std::vector<base::Variant>& values) {
  // One cursor is kept per SQL text, so callers should pass changing values as parameters; written
  // into the text, each value would add another cursor to the map.
  std::unique_ptr<db::TQuery>& read = reads_[sql];
  if (!read) {
    read = std::make_unique<db::TQuery>("cursRead");
    Bind(*read);
    read->SQL = sql;
  }
  db::TQuery& q = *read;
  q.Close();
  SetValues(q, values);
  q.Open();
  // No row and a NULL in the first column both come back as Null, so callers cannot tell them
  // apart. The value is taken before the query is closed.
  base::Variant v = q.Eof() ? base::Variant::Null() : q.Fields(0).Value();
  q.Close();
  return v;
}

void TDMPoUtil::ExecInTransaction(const std::string& sql, const std::vector<base::Variant>& values) {
  if (!cursExec_) {
    cursExec_ = std::make_unique<db::TQuery>("cursExec");
    Bind(*cursExec_);
  }
  db::TQuery& q = *cursExec_;
  // All executed statements share one cursor, so its text is replaced only when a different
  // statement arrives. This comes before SetValues because the parameters belong to the text.
  if (q.SQL.Text() != sql) q.SQL = sql;
  SetValues(q, values);
  q.ExecSQL();
}

namespace {
double NumberOf(const base::Variant& v) { return v.IsNullOrEmpty() ? 0.0 : v.AsFloat(); }
}  // namespace

double TDMPoUtil::GetBasePrice(const std::string& item) {
  return NumberOf(ReadInTransaction("SELECT CURPRICE FROM BREAKPRICE WHERE ITEMCODE = :P1", {item}));
}

double TDMPoUtil::GetLastOrEstCost(const std::string& item) {
  const TPOItemInfo info = GetItemInfo(item);
  // A last cost of 0 counts as missing: last 0 and estimate 12.5 give 12.5, while last 9 and
  // estimate 12.5 give 9.
  return info.LastCost != 0 ? info.LastCost : info.EstCost;
}

double TDMPoUtil::GetDescUnitPrice(const std::string& descriptor) {
  return NumberOf(ReadInTransaction("SELECT UNITPRCE FROM DESCRIPT WHERE ID = :P1", {descriptor}));
}

double TDMPoUtil::GetDescUnitCost(const std::string& descriptor) {
  return NumberOf(ReadInTransaction("SELECT UNITCOST FROM DESCRIPT WHERE ID = :P1", {descriptor}));
}

// Every calculation starts with a new formulator, so no setting carries over from the one before.
// The earlier object is destroyed here, and references to it end with it.
TPriceFormulator& TDMPoUtil::NewFormulator() {
  formulator_ = std::make_unique<TPriceFormulator>();
  return *formulator_;
}

double TDMPoUtil::TryCalcFormulaPrice(bool descriptor, const std::string& id, const std::string& formula, double qty,
                                      std::string& error) {
  // Cleared first, so an empty error afterwards means success; that is how a genuine price of 0
  // differs from the 0 returned on failure.
  error.clear();
  try {
    TPriceFormulator& f = NewFormulator();
    f.IsDescriptor = descriptor;
    f.Formula = formula;
    f.ID = id;
    f.Qty = qty;
    if (descriptor) {
      // The callbacks hold their own copy of id, because the formulator stays in a member after
      // this call returns and a reference to the argument would then dangle.
      f.BasePrice = [this, id] { return GetDescUnitPrice(id); };
      f.Cost = [this, id] { return GetDescUnitCost(id); };
    } else {
      f.BasePrice = [this, id] { return GetBasePrice(id); };
      f.Cost = [this, id] { return GetLastOrEstCost(id); };
    }
    return f.Calculate();
  } catch (const std::exception& e) {
    error = std::string("Error during formula price calculation:\r\r") + (descriptor ? "Descriptor ID: " : "Item ID: ") +
            id + "\r\r" + e.what();
    return 0;
  }
}

double TDMPoUtil::CalcFormulaPrice(bool descriptor, const std::string& id, const std::string& formula, double qty) {
  std::string error;
  const double price = TryCalcFormulaPrice(descriptor, id, formula, qty, error);
  // A failure is shown to the user here and the price is 0; code that must not open a box uses the
  // Try variants and reads the error text itself.
  if (!error.empty()) ShowErrorBox(error);
  return price;
}

double TDMPoUtil::TryCalcItemFormulaPrice(const std::string& item, const std::string& formula, double qty,
                                          std::string& error) {
  return TryCalcFormulaPrice(false, item, formula, qty, error);
}

double TDMPoUtil::CalcItemFormulaPrice(const std::string& item, const std::string& formula, double qty) {
  return CalcFormulaPrice(false, item, formula, qty);
}

double TDMPoUtil::CalcDescFormulaPrice(const std::string& descriptor, const std::string& formula, double qty) {
  return CalcFormulaPrice(true, descriptor, formula, qty);
}

}  // namespace core
