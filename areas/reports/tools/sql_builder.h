#pragma once
// "SQL Builder" of the worksheet: the shared builder, whose "&OK" runs the text in the worksheet's query.
#include <string>
#include <vector>

#include "core/ui/admin/sql_builder.h"
#include "platform/db/query.h"

namespace reports {

class TfrmSqlBuilder : public coreui::TSqlBuilderBase {
 public:
  // The query is the worksheet's: on OK without error it holds the statement, its parameters and an open,
  // non-empty result.
  TfrmSqlBuilder(ui::TComponent* owner, db::TQuery& query);
  std::string ClassName() const override { return "TfrmSqlBuilder"; }

  // The program's own tables, never listed.
  static const std::vector<std::string>& HiddenTableNames();

  // Set when the last "&OK" could not open the statement; the dialog has then closed.
  bool StatementError = false;

  void btnOKClick() override;

 private:
  db::TQuery& query_;
};

}  // namespace reports
