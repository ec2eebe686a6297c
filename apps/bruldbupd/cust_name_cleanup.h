#pragma once
// Customers whose names differ only in letter case, merged into the one the user keeps before the update of
// database version 410 may go on.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace db {
class TDatabase;
}

namespace dbupd {

class TfrmCustNameCleaup : public coreui::TVyxForm {
 public:
  explicit TfrmCustNameCleaup(ui::TComponent* owner = nullptr, db::TDatabase* database = nullptr);
  ~TfrmCustNameCleaup() override;

  // True when there were no duplicates or all were merged; false when the user aborted.
  static bool Run(db::TDatabase* database);

  bool HasDuplicates();
  void LoadDuplicates();
  void btnMergeClick();

  ui::TPanel *pnlHeading, *pnlButtons;
  ui::TDBGrid* grdCustomers;
  ui::TButton *btnAbort, *btnMerge;
  db::TMemData memCustomers;
  db::TDataSource dsCustomers;
  bool Result = false;

 private:
  void FormShow();
  // Empty when every group has exactly one customer to keep, else the message for the first that has not.
  std::string CheckChoice();
  void MergeInto(const std::string& oldName, const std::string& newName);
  db::TDatabase* database_;
  bool shown_ = false;
};

}  // namespace dbupd
