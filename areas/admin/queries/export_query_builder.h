#pragma once
// "SQL Builder" of Database Queries: the shared builder, whose "&OK" hands the text back to the screen that runs it.
#include <string>
#include <vector>

#include "core/ui/admin/sql_builder.h"

namespace admin {

// Characters of the memo before the point where the next piece goes; kept across builders, set to 0 by each new one.
extern int SqlInsertPos;

class TfrmExportQueryBuilder : public coreui::TSqlBuilderBase {
 public:
  explicit TfrmExportQueryBuilder(ui::TComponent* owner = nullptr);
  std::string ClassName() const override { return "TfrmExportQueryBuilder"; }

  // The tables the list never shows: the program's own user, set-up and period tables.
  static const std::vector<std::string>& HiddenTableNames();

  int& InsertPos() override { return SqlInsertPos; }

  // The text handed back: what SetSqlText gave, and after "&OK" the memo's text.
  std::string SqlText;
  void SetSqlText(const std::string& text);

  // An empty memo closes as cancelled; a text with the words of a data-changing statement stays.
  void btnOKClick() override;
};

}  // namespace admin
