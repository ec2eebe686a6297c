#pragma once
// "Copy Phantom BOM": the components of a phantom bill added to a job after its last input, multiplied, on the
// sequence chosen.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace db {
class TField;
}

namespace sales {

class TfrmInsertPhant : public coreui::TVyxForm {
 public:
  explicit TfrmInsertPhant(ui::TComponent* owner = nullptr);
  ~TfrmInsertPhant() override;
  // The modal result: mrOk when a phantom was copied.
  static ui::TModalResult Execute(const std::string& jobNo, db::TField* stageField);
  void Load(const std::string& jobNo, db::TField* stageField);
  // The multiplier's range and decimals follow the phantom's item: whole numbers from 1 for ISINTEGER "T".
  void PhantomChanged();
  void cboSequenceKeyDown(int& key);
  void btnTransferClick();

  std::string JobNo;
  db::TQuery qryPhantoms{"qryPhantoms"};
  db::TDataSource dsPhantoms;
  ui::TDBGrid* grdPhantoms;
  ui::TSpinEdit* seMultiplier;
  ui::TComboBox* cboSequence;
  ui::TButton *btnTransfer, *btnCancel;
};

}  // namespace sales
