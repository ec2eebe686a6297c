/*
 * Declares a modal editor that callers open through the static Execute, with one query behind both
 * the grid and the edit boxes and a mode that decides which of them can be used.
 */
#pragma once
// "Modify Additional Info Fields": the fields a user-defined template asks for
// before it prints, with their headings, defaults and order.
#include <string>

#include "areas/reports/templates/rpt_form.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace reports {

class TfrmRptAddInfo : public coreui::TVyxForm {
 public:
  explicit TfrmRptAddInfo(ui::TComponent* owner = nullptr);
  ~TfrmRptAddInfo() override;

  static void Execute(const TRptFormClass& reportClass, double rtmId);

  // In amBrowse the grid is active and the boxes are locked; in amAdd and amEdit it is the other
  // way round, and Save inserts or updates accordingly.
  enum TAddInfoMode { amBrowse = 0, amAdd = 1, amEdit = 2 };

  ui::TPanel *pnlTop, *pnlStrip, *pnlModify, *pnlMove, *pnlBottom;
  ui::TLabel *lblReportType, *lblReportTypeValue, *lblReportName, *lblReportNameValue;
  ui::TButton *btnAdd, *btnEdit, *btnDelete, *btnSave, *btnCancel, *btnMoveUp, *btnMoveDown, *btnClose;
  ui::TLabel *lblPipelineName, *lblHeading, *lblDefault;
  ui::TEdit *edtPipelineName, *edtHeading, *edtDefault;
  ui::TCheckBox *chkAllowBlank, *chkShowHdrWhenBlank;
  ui::TDBGrid* gridAddInfo;
  db::TQuery qryAddInfo;
  // Declared after the query it points to, so it is destroyed first.
  db::TDataSource dsAddInfo;

  void SetTemplate(const TRptFormClass& reportClass, double rtmId);
  int Mode() const { return mode_; }
  void LoadList();
  void UpdateControls();

  void btnAddClick();
  void btnEditClick();
  void btnCancelClick();
  void btnSaveClick();
  void btnDeleteClick();
  void btnMoveUpClick();
  void btnMoveDownClick();
  // Close asks through FormCloseQuery, so an unfinished entry isn't dropped without a question.
  void btnCloseClick() { Close(); }
  void chkAllowBlankClick() { UpdateControls(); }

 private:
  void SetMode(int mode);
  void ShowCurrentRow();
  bool HasRows();
  double CurrentID();
  void ReloadAt(const std::string& field, const base::Variant& value);
  void FormCloseQuery(bool& canClose);
  // Key of the template whose fields are listed; SetTemplate must set it before the list is
  // loaded.
  double rtmId_ = 0;
  int mode_ = amBrowse;
};

}  // namespace reports
