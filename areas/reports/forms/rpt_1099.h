#pragma once
// The 1099 tax forms of a calendar year: one form per supplier flagged for them, its paid total in the box of
// the chosen type, printed on a layout of the Reports folder.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace reports {

class TfrmRpt1099 : public coreui::TVyxForm {
 public:
  explicit TfrmRpt1099(ui::TComponent* owner = nullptr);
  ~TfrmRpt1099() override;

  ui::TRadioButton *rbSuppOne, *rbSuppSome, *rbSuppAll, *rbAmtAbove, *rbAmtBetween, *rbAmtAll;
  ui::TComboBox *cbxSuppFrom, *cbxSuppTo, *cbx1099Type;
  ui::TLabel *lblFrom, *lblThru, *lblLayout;
  ui::TEdit *edtAmtLow, *edtAmtHigh, *edtYear, *edtFedID;
  ui::TCheckBox* chkTaxIDOnly;
  ui::TButtonEdit* edtLayout;
  ui::TButton *btnPrint, *btnClose;
  db::TQuery qrySetup{"qrySetup"}, qrySuppliers{"qrySuppliers"};
  rpt::TppDBPipeline ppSetup{"ppSetup", &qrySetup}, ppSuppliers{"ppSuppliers", &qrySuppliers};
  rpt::TppReport pp1099;
  std::string LayoutName;  // chosen on the screen; empty: the default

  void UpdateControls();
  // The first failing criterion's message, with the focus on its field; empty when they pass.
  std::string CheckCriteria();
  // "Invalid Amount" / "Invalid Year" when the edit's text is refused, else empty.
  std::string ValidateAmount(ui::TEdit* edit) const;
  std::string ValidateYear() const;
  void OpenSuppliers();
  void PrintClick();
  // The layout the print uses: the screen's, else the company default, else "pp1099".
  std::string PrintLayout() const;
  // The file dialog over the Reports folder; a layout other than the last may become the company default.
  void ChooseLayout();
  void ClearLayout();

 private:
  void BuildLayout();
  void ShowLayout();
};

void ShowRpt1099(bool design);

}  // namespace reports
