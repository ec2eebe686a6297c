#pragma once
// The user-defined fields of the record screens: up to six per module, kept in ADDFIELDS one row per module,
// set up in TfrmAddFields and read by the module's screens to label and validate their extra fields.
#include <array>
#include <string>
#include <vector>

#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"

namespace coreui {

constexpr int MaxAddFields = 6;

struct TAddFieldDef {
  std::string Label;
  bool IsDate = false;     // ADDFTYPEn 'D'; otherwise a text field
  bool Validated = false;  // VALIDATEFn 'T': the value must be one of Values
  std::vector<std::string> Values;
};

struct TAddFieldsDef {
  std::string Module;
  std::vector<TAddFieldDef> Fields;  // the fields the module uses, in order (at most six)
};

// The module's row; a module without one uses no fields.
TAddFieldsDef ReadAddFields(const std::string& module);

class TfrmAddFields : public ui::TForm {
 public:
  explicit TfrmAddFields(ui::TComponent* owner = nullptr);
  ~TfrmAddFields() override;

  // Opens the screen modally and frees it afterwards; an open one is brought to the front instead.
  static void ShowAddFields();

  void FormShow();
  void FormClose(ui::TCloseAction& action);
  void btnOkClick();
  void btnCancelClick();
  void btnListClick(ui::TComponent* sender);
  void seNoOfFieldsChange();
  void qryAddFieldsBeforePost();
  void dsAddFieldsDataChange(db::TField* field);
  // Which controls of each field line show, from the number of fields and the line's two checks.
  void UpdateFieldLines();

  struct TFieldLine {
    ui::TLabel* lblName;
    ui::TDBEdit* edtName;
    ui::TDBCheckBox* chkDate;
    ui::TDBCheckBox* chkValidate;
    ui::TButton* btnList;
  };

  db::TQuery qryAddFields;
  db::TDataSource dsAddFields;
  ui::TDBGrid* grdModules;
  ui::TGroupBox* gbFields;
  ui::TLabel* lblNoOfFields;
  ui::TSpinEdit* seNoOfFields;
  std::array<TFieldLine, MaxAddFields> Lines{};
  ui::TButton *btnOk, *btnCancel;

 private:
  int FieldCount() const;
  bool loading_ = false;
};

}  // namespace coreui
