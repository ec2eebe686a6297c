#pragma once
// Pieces the chart screens build alike: a column of buttons, a data grid with its band, a data-bound edit
// and the plain message boxes.
#include <functional>
#include <string>

#include "platform/db/data_source.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace ledger {

// Buttons of 75 pixels stacked in a panel, each `step` below the one before.
class TButtonColumn {
 public:
  TButtonColumn(ui::TForm& form, ui::TWinControl* panel) : form_(form), panel_(panel) {}
  ui::TButton* Add(const std::string& name, const std::string& caption);
  void Skip(int pixels) { top_ += pixels; }

 private:
  ui::TForm& form_;
  ui::TWinControl* panel_;
  int top_ = 8;
};

ui::TDBGrid* MakeDataGrid(ui::TForm& form, ui::TWinControl* parent, const std::string& name, const std::string& band,
                          db::TDataSource& source, ui::TAlign align = ui::TAlign::alClient);
ui::TDBEdit* MakeDataEdit(ui::TForm& form, ui::TWinControl* parent, const std::string& name, db::TDataSource& source,
                          const std::string& field, int left, int top, int width);

void Inform(const std::string& text);
void Warn(const std::string& text);
bool Ask(const std::string& text);  // Yes/No; true for Yes

// The other programs attached to the company database: the given count (this program counted once) less one, or
// the company module's when none is given. A failure to count raises the refusal of an update.
int OtherAttachedPrograms(const std::function<int()>& connectionCount);

}  // namespace ledger
