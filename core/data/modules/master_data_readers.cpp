/*
 * Answers single questions about company data, each with one short query or command whose result
 * becomes plain text, a number or a yes or no. Most readers use the shared routine helpers and
 * turn a missing row or a null into an empty or default value. Column names are joined into the
 * statement text, because a parameter can stand for a value but not for a column.
 * GetLastPeriodOfYear works differently: it borrows the main data module's shared query and has to
 * hand it back closed and without text.
 */
#include "core/data/modules/master_data_readers.h"

#include <fstream>

#include "core/data/modules/data_spc.h"
#include "core/data/modules/host_routines.h"
#include "core/data/modules/program_state.h"
#include "platform/db/database.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/main_dm_queries.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace core {

namespace {

bool IsText(const db::TField& f) {
  return f.DataType() == db::TFieldType::ftString || f.DataType() == db::TFieldType::ftMemo;
}

// Only the first row counts. A numeric or date column gives empty even when it holds a value, so
// the caller cannot tell that case from a missing row.
std::string TextColumnOfRow(const std::string& table, const std::string& keyColumn, const std::string& key,
                            const std::string& column) {
  // A blank column would leave the select list empty, and the failing statement would put up an
  // error box.
  if (base::Trim(column).empty()) return {};
  try {
    auto q = OpenRoutineQuery("select " + column + " from " + table + " where " + keyColumn + " = :KEY", {{"KEY", key}});
    std::string text;
    if (!q->Eof() && !q->Fields(0).IsNull() && IsText(q->Fields(0))) text = q->Fields(0).AsString();
    q->Close();
    return text;
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
    return {};
  }
}

}  // namespace

std::string GetCustomerFieldText(const std::string& customer, const std::string& column) {
  return TextColumnOfRow("Cust", "CUSTNAME", customer, column);
}

std::string GetSupplierFieldText(const std::string& supplier, const std::string& column) {
  return TextColumnOfRow("Supplier", "SUPPNAME", supplier, column);
}

// Contact and customer are matched together, so the same contact name under two customers stays
// apart.
std::string GetContactFieldText(const std::string& customer, const std::string& contact, const std::string& column) {
  base::Variant v = RoutineFirstValue("select " + column + " from CCONTACTS where Custname = :CUST and CONTNAME = :CONT",
                                      {{"CUST", customer}, {"CONT", contact}});
  return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

std::string GetMrpSetupText(const std::string& column) {
  // No condition picks a row, so the first MRPSETUP row the server returns is the one read.
  base::Variant v = RoutineFirstValue("select " + column + " from MRPSETUP");
  return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

std::string GetAssetContraId(const std::string& assetId) {
  base::Variant v = RoutineFirstValue("select CONTRAID from ASSET where ASSETID = :ID", {{"ID", assetId}});
  return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

bool AssetHasEvents(const std::string& assetId) {
  return RoutineFirstFloat("select count(*) from ASSEVENT where ASSETID = :ID", {{"ID", assetId}}) > 0;
}

double GetNextPOLineNo(const std::string& poNumber) {
  const double highest = RoutineFirstFloat("select MAX(LINE) from PODETL where PONUM = :PONUM", {{"PONUM", poNumber}});
  return highest == 0 ? 10 : highest + 10;
}

// Looks for one line that is still open and inverts the answer, so an order without lines, or an
// unknown number, counts as fully closed. The null test is needed because CLOSED <> 'T' is unknown
// for a null in SQL and would leave that line out.
bool PurchaseOrderAllLinesClosed(const std::string& poNumber) {
  return !RoutineHasRow("select UNIQU_ from PODETL where PONUM = :PONUM and (CLOSED <> 'T' or CLOSED is null)",
                        {{"PONUM", poNumber}});
}

std::string GetLastPeriodOfYear(const std::string& year) {
  TdmModuleQueries& dm = MainDMQueries();
  db::TQuery& q = dm.qryTemp;
  // The query is shared, so it is closed before its statement is replaced.
  q.Close();
  // The shared query takes its text as it stands, so the year goes in as a literal.
  q.SQL = "select MAX(PERIODID) from GLPERIODS where PERIODYEAR = " + SqlStr(year);
  std::string last;
  try {
    q.Open();
    if (!q.Eof() && !q.Fields(0).IsNull()) last = q.Fields(0).AsString();
  } catch (...) {
    // The same clean-up as on success, done before the error goes on, so that the next user of the
    // shared query does not inherit this statement.
    q.Close();
    q.SQL.Clear();
    throw;
  }
  q.Close();
  q.SQL.Clear();
  return last;
}

bool CheckGLStructureDefined(bool warn) {
  const bool defined = TableExists(GetDatabaseName(), "GLSTRUCTURE");
  if (!defined && warn)
    ui::MessageDlg(
        "The General Ledger account structure has not yet\rbeen defined for this company.\r\rPlease set up the GL "
        "account structure\rbefore using this program.",
        ui::TMsgDlgType::mtWarning, ui::mbOK);
  return defined;
}

// The system tables hold unquoted names in upper case, so both names are trimmed and upper-cased
// first: " custname " is looked up as CUSTNAME. A table that does not exist has no columns there,
// so its columns are reported missing.
bool IsColumnMissing(const std::string& column, const std::string& table) {
  try {
    return !RoutineHasRow(
        "select RDB$FIELD_NAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :TABLENAME and "
        "RDB$FIELD_NAME = :COLUMNNAME",
        {{"TABLENAME", base::UpperCase(base::Trim(table))}, {"COLUMNNAME", base::UpperCase(base::Trim(column))}});
  } catch (const std::exception&) {
    return false;
  }
}

namespace {
// SETUP refers to the terms by their description, so the join goes by name. When that name is null
// or matches no terms, no row comes back and each getter below falls to its default.
base::Variant DefaultTermsColumn(const std::string& column) {
  return RoutineFirstValue("select T." + column + " from CUSTTERMS T join SETUP S on T.DESCRIPT = S.DEFCUSTTERMS");
}
}  // namespace

std::string GetDefaultTermsEOM() {
  base::Variant v = DefaultTermsColumn("EOM");
  return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

std::string GetDefaultTermsName() {
  base::Variant v = DefaultTermsColumn("DESCRIPT");
  return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

int GetDefaultTermDays() {
  base::Variant v = DefaultTermsColumn("TERMDAYS");
  return v.IsNullOrEmpty() ? 0 : v.AsInteger();
}

bool ExpenseExists(double supplierInvoiceUno) {
  return RoutineHasRow("select EXPENSENO from EXPENSEHEAD where SUPPINVUNO = :NO", {{"NO", supplierInvoiceUno}});
}

// A null REVERSED counts as not reversed. An invoice without any expense also gives true, so a
// caller that needs to know the difference has to ask ExpenseExists too.
bool ExpenseHasNoPayments(double supplierInvoiceUno) {
  return !RoutineHasRow(
      "select P.EXPENSENO from EXPENSEPAID P join EXPENSEHEAD H on H.EXPENSENO = P.EXPENSEHEADNO where "
      "H.SUPPINVUNO = :NO and P.PAID = 'T' and (P.REVERSED <> 'T' or P.REVERSED is null)",
      {{"NO", supplierInvoiceUno}});
}

int CountCalendarWorkDays(const std::string& calendarName) {
  auto q = OpenRoutineQuery("select BSUN, BMON, BTUE, BWED, BTHU, BFRI, BSAT from CALENDARS where CALENDARNAME = :NAME",
                            {{"NAME", calendarName}});
  int days = 0;
  if (!q->Eof())
    for (int i = 0; i < q->FieldCount(); ++i)
      if (!q->Fields(i).IsNull() && q->Fields(i).AsString() == "T") ++days;
  q->Close();
  // The result stays between 1 and 7, never 0, so it can be used as a divisor; a calendar with
  // Monday to Friday marked gives 5.
  return days == 0 ? 7 : days;
}

void GetMainAliasServerName(std::string& serverName) {
  const db::TConnectionParams params = db::Session().AliasParams(CompanyAliasName);
  for (const auto& [name, value] : params)
    if (base::UpperCase(base::Trim(name)) == "SERVER NAME") {
      serverName = value;
      return;
    }
}

// Reads line by line and stops at the first match, so a text that runs across a line break is not
// found. A file that cannot be opened gives the same answer as one without the text.
bool TextFileContains(const std::string& fileName, const std::string& text) {
  std::ifstream file(ExpandTemplatePath(fileName));
  if (!file) return false;
  const std::string wanted = base::UpperCase(text);
  for (std::string line; std::getline(file, line);)
    if (base::Pos(wanted, base::UpperCase(line)) > 0) return true;
  return false;
}

double GetNextCustItemNo() { return ExecProcForNumber(DataSpc().SpcNextCustItemNo, "NEXTUNUMBER"); }

// GEN_ID with a step of 0 returns the current value without advancing it, so looking uses up no
// number.
double PeekCustomerItemNo() {
  base::Variant v = RoutineFirstValue("select GEN_ID(CUST_ITEM_NO_GEN, 0) from RDB$DATABASE");
  return v.IsNullOrEmpty() ? 100000 : v.AsFloat();
}

// A generator at 40 is set to 100000, one at 100250 is left alone, so numbers already given out
// above the base are not handed out again.
void EnsureCustItemNoGeneratorBase() {
  if (PeekCustomerItemNo() <= 100000) getDatabase(nullptr).ExecuteImmediate("SET GENERATOR CUST_ITEM_NO_GEN TO 100000");
}

double InsertCrossReference(const std::string& xType, const std::string& correspondentName,
                            const std::string& linkCode, const std::string& refCode, const std::string& description,
                            const std::string& unit) {
  // Taken before the insert because the same number is both stored in the row and returned. Only
  // the correspondent name and the reference code are trimmed; the link code and unit are stored
  // as passed.
  const double number = GetDMVyx().GetNextUNumber();
  ExecRoutineSql(
      "insert into XITEMCODES (XTYPE, CORSNAME, LINKCODE, UOM, DESCRIPT, REFCODE, XQTY, UNUM) "
      "values (:XTYPE, :CORSNAME, :LINKCODE, :UOM, :DESCRIPT, :REFCODE, 1, :UNUM)",
      {{"XTYPE", xType},
       {"CORSNAME", base::Trim(correspondentName)},
       {"LINKCODE", linkCode},
       {"UOM", unit},
       {"DESCRIPT", description},
       {"REFCODE", base::Trim(refCode)},
       {"UNUM", number}});
  return number;
}

}  // namespace core
