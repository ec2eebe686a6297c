/*
 * Opens the text of the memo in the query the caller handed in, so an accepted statement leaves
 * its rows there. An empty memo ends the dialog as cancelled, while a refused word or a result
 * without rows leaves it open for another try. A database error closes it with mrOk, so the caller
 * has to look at StatementError before using the query.
 */
#include "areas/reports/tools/sql_builder.h"

#include "core/ui/admin/query_params.h"
#include "platform/db/db_error.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace reports {

const std::vector<std::string>& TfrmSqlBuilder::HiddenTableNames() {
  static const std::vector<std::string> tables = {"NAMES",   "UNAMES",    "USETUP",  "CURUSERS", "PERIODS",
                                                  "COPYJOB", "COMPANIES", "SPONSOR", "REGKEY"};
  return tables;
}

TfrmSqlBuilder::TfrmSqlBuilder(ui::TComponent* owner, db::TQuery& query)
    : coreui::TSqlBuilderBase(owner, HiddenTableNames()), query_(query) {
  SetName("frmSqlBuilder");
}

void TfrmSqlBuilder::btnOKClick() {
  if (memSQL->Text().empty()) {
    SetModalResult(ui::mrCancel);
    return;
  }
  if (RefuseDataChangingWords()) return;
  StatementError = false;
  bool empty = false;
  {
    ui::TCursorGuard hourGlass;
    query_.Close();
    // What the user wrote runs in a read-only transaction of its own: it can change nothing.
    query_.OwnReadOnlyTransaction = true;
    query_.SQL = memSQL->Text();
    try {
      coreui::AskAndBindQueryParameters(query_);
      query_.Open();
      empty = query_.IsEmpty();
    } catch (const db::EDatabaseError&) {
      StatementError = true;
      query_.Close();
    }
    // Runs after a successful open and after a caught database error alike, before either outcome
    // is reported.
    coreui::QueryParamValues().reset();
  }
  if (StatementError) {
    ui::ErrorBox("Sorry - This is not a valid SQL statement.");
    SetModalResult(ui::mrOk);
    return;
  }
  if (empty) {
    query_.Close();
    ui::ErrorBox("Sorry - No Records were returned.");
    return;
  }
  SetModalResult(ui::mrOk);
}

}  // namespace reports
