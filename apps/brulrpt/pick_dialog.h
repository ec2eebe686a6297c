#pragma once
// The fixed pick dialogs of brulrpt's windows: a read-only grid over one query, "Select" (hint "Select the
// highlighted record") and "Cancel" (hint "Exit without making a selection").
#include <string>
#include <utility>
#include <vector>

#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace brulrpt {

class TPickDialog : public ui::TForm {
 public:
  // Columns as field and caption.
  TPickDialog(db::TDatabase& database, const std::string& name, const std::string& caption, const std::string& sql,
              const std::vector<std::pair<std::string, std::string>>& columns, int width, int height,
              ui::TComponent* owner);

  ui::TDBGrid* grdRows;
  ui::TButton *btnSelect, *btnCancel;
  db::TQuery qryRows;
  db::TDataSource dsRows;

 protected:
  // Takes the current row's values; then the dialog answers OK.
  virtual void TakeRow() = 0;
  void Select();
};

}  // namespace brulrpt
