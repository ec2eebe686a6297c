#pragma once
// The small modal screens that keep one code table and the company default of it in SETUP: a grid, the
// buttons "&New", "&Cancel", "&Delete", "&Set As Default" and "&Close" and a label with the default.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {

class TSetupTableForm : public TVyxForm {
 public:
  explicit TSetupTableForm(ui::TComponent* owner);
  ui::TPanel* pnlButtons;
  ui::TLabel *lblDefaultCaption, *lblDefault;
  ui::TButton *btnNew, *btnCancel, *btnDelete, *btnSetDefault, *btnClose;
  ui::TDBGrid* grid;
  db::TDataSource ds;

 protected:
  void BuildFrame(const std::string& defaultCaption, db::TDataSet& data, ui::TWinControl* gridParent);
  // A post of a pending edit; a refusal's box was shown already, an error is shown here. False when refused.
  bool PostPending();
  bool IsDefault(const std::string& column) const;  // the current key is SETUP.<column>
  void WriteDefault(const std::string& column, const std::string& value);
  std::string ReadDefault(const std::string& column) const;
  virtual std::string CurrentKey() const = 0;
  // Binds the grid, shows the default of SETUP.<defaultColumn> (none when empty) and wires the buttons and
  // the closing, which posts a pending edit first.
  void FinishFrame(const std::string& defaultColumn);

 public:
  virtual void btnDeleteClick() = 0;
  // Posts a pending edit and makes the current row the default.
  void btnSetDefaultClick();

 private:
  std::string defaultColumn_;
};

// Payment terms, paid by card or not. `prefix` names the table's card columns ("CTERMS_", "STERMS_").
// A tick clears the days and the discount; clearing it drops the account and the payment type.
void ApplyCardTermsTick(db::TDataSet& terms, const std::string& prefix, bool on);
// The days and discount columns cannot be edited on card terms, whose card panel shows.
void ShowCardTermsState(ui::TDBGrid& grid, ui::TControl& cardPanel, bool card);

}  // namespace coreui
