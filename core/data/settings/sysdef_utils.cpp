/*
 * Reads and writes the SYSTEMDEF row. Window states and free text columns use the private query of
 * ReadSettingColumn, while the layout names use named queries of the shared instance, one for
 * reading and one for writing each column. The layout setters only execute their update;
 * UpdateSystemDefault is the wrapper that gives such a write a transaction and turns its failure
 * into one message.
 */
#include "core/data/settings/sysdef_utils.h"

#include <exception>

#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/model/form.h"

namespace core {

namespace {

std::string ReadLayoutName(const std::string& name, const std::string& column) {
  db::TQuery& q = TSysDefUtils::Instance().PreparedQuery(name, "select first 1\n" + column + "\nfrom\nSYSTEMDEF");
  try {
    q.Open();
    // The text is copied out before the query is closed, since the field belongs to the open row.
    std::string text = q.Eof() ? std::string() : q.Fields(0).AsString();
    q.Close();
    return text;
  } catch (...) {
    q.Close();
    throw;
  }
}

void WriteLayoutName(const std::string& name, const std::string& column, const std::string& layoutName) {
  // The column has to be part of the statement text because a parameter can stand only for a
  // value; the layout name is such a value and is bound. There is no where clause, so the update
  // relies on the table having a single row.
  db::TQuery& q = TSysDefUtils::Instance().PreparedQuery(name, "update SYSTEMDEF\nset " + column + " = :TEMPL_NAME");
  q.ParamByName("TEMPL_NAME").SetAsString(layoutName);
  q.ExecSQL();
}

}  // namespace

TSysDefUtils& TSysDefUtils::Instance() {
  static TSysDefUtils instance;
  return instance;
}

bool TSysDefUtils::IsMaximized(const std::string& column) {
  base::Variant v;
  return ReadSettingColumn("SYSTEMDEF", column, TSettingKind::skText, "IsMaximized", v) && v.AsString() == "Maximized";
}

std::string TSysDefUtils::GetSystemDefString(const std::string& column) {
  base::Variant v;
  return ReadSettingColumn("SYSTEMDEF", column, TSettingKind::skText, "GetSetupString", v) ? v.AsString() : "";
}

void TSysDefUtils::ApplyWindowState(const std::string& column, ui::TForm& form) {
  form.SetWindowState(IsMaximized(column) ? ui::TWindowState::wsMaximized : ui::TWindowState::wsNormal);
}

std::string TSysDefUtils::SysDfltCustStmtLayoutName() {
  return ReadLayoutName("SysDfltCustStmtLayoutName", "SYSTEMDEF_CUST_STMT_TEMPLATE");
}
void TSysDefUtils::SetSysDfltCustStmtLayoutName(const std::string& layoutName) {
  WriteLayoutName("SetSysDfltCustStmtLayoutName", "SYSTEMDEF_CUST_STMT_TEMPLATE", layoutName);
}
std::string TSysDefUtils::SysDflt1099LayoutName() {
  return ReadLayoutName("SysDflt1099LayoutName", "SYSTEMDEF_1099_TEMPLATE");
}
void TSysDefUtils::SetSysDflt1099LayoutName(const std::string& layoutName) {
  WriteLayoutName("SetSysDflt1099LayoutName", "SYSTEMDEF_1099_TEMPLATE", layoutName);
}

void TSysDefUtils::UpdateSystemDefault(const std::function<void()>& write) {
  db::TDatabase& database = getDatabase(nullptr);
  // When a transaction is already active, started is false and both the commit and the rollback
  // are left to whoever began it.
  const bool started = StartTransactionIfNone(database);
  try {
    write();
    // The commit is inside the try, so a failure while committing is also rolled back and reported
    // as an EVyxError.
    CommitIfStarted(database, started);
  } catch (const std::exception& e) {
    RollbackIfStarted(database, started);
    throw EVyxError(std::string("An error occurred while updating the system default.\n") + e.what());
  }
}

}  // namespace core
