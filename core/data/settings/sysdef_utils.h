#pragma once
// Values of the single row of SYSTEMDEF: window states of screens and the default report layouts.
#include <functional>
#include <string>

#include "core/data/modules/vyx_query_obj.h"

namespace ui {
class TForm;
}

namespace core {

class TSysDefUtils : public TVyxQueryObj {
 public:
  using TVyxQueryObj::TVyxQueryObj;
  std::string ClassName() const override { return "TSysDefUtils"; }
  static TSysDefUtils& Instance();

  // Whether the column holds exactly "Maximized". A blank name, no row or null give false; a failure to read
  // the column or a column that is not text is shown in an error box and gives false.
  static bool IsMaximized(const std::string& column);
  // A text or memo column of the SYSTEMDEF row; empty when blank, null or refused (its messages name
  // GetSetupString, as screens have always shown them).
  static std::string GetSystemDefString(const std::string& column);
  static void ApplyWindowState(const std::string& column, ui::TForm& form);

  // The default layouts of the customer statement and of the 1099 supplier tax form.
  static std::string SysDfltCustStmtLayoutName();
  static void SetSysDfltCustStmtLayoutName(const std::string& layoutName);
  static std::string SysDflt1099LayoutName();
  static void SetSysDflt1099LayoutName(const std::string& layoutName);
  // Runs a write of the SYSTEMDEF row inside a transaction of the company database, started (and ended) here
  // only when none is active; a failure is rolled back and raised as an EVyxError: "An error occurred while
  // updating the system default." with the database's message on the next line.
  static void UpdateSystemDefault(const std::function<void()>& write);
};

}  // namespace core
