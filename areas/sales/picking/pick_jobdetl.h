#pragma once
// "Select a Job Line": a small modal dialog that finds a time-unit line of an open job, by its line number
// or by the digits of the job number, and gives back the line's number.
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace sales {

class TfrmPickJobdetl : public ui::TForm {
 public:
  explicit TfrmPickJobdetl(ui::TComponent* owner = nullptr);
  ~TfrmPickJobdetl() override;

  // A text that is not a number raises the conversion error.
  void LoadList();
  double SelectedJobDetNo();
  void btnOKClick();
  void btnRefreshClick();
  void edtSearchKeyPress(char32_t& key);

  ui::TPanel *pnlTop, *pnlButtons;
  ui::TLabel* lblSearch;
  ui::TEdit* edtSearch;
  ui::TButton *btnRefresh, *btnOK, *btnClose;
  ui::TDBGrid* grdLines;
  db::TQuery qryLines;
  db::TDataSource dsLines;
};

// The chosen line's JOBDETNO, 0 when the dialog closes without OK.
double PickJobLine(const std::string& searchText);

}  // namespace sales
