/*
 * Declares the screen and the state its handlers share. Callers enter through EditReportClass,
 * which hands the report form to SetReportClass before the modal loop starts. From then on mode_
 * says which input is open, and SetMode keeps the panel and the buttons in step with it.
 * templatesMode_ turns the same screen into the editor of the generic templates.
 */
#pragma once
// "Edit Report": the templates a company sees of one report form, which it
// makes (empty or from a generic template), copies, renames, designs, deletes
// and chooses its default from.
#include <string>

#include "areas/reports/templates/rpt_form.h"
#include "areas/reports/templates/rtm_look.h"
#include "core/ui/screens/panel_animator.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace reports {

class TfrmRptEdit : public coreui::TVyxForm {
 public:
  explicit TfrmRptEdit(ui::TComponent* owner = nullptr);
  ~TfrmRptEdit() override;

  static void EditReportClass(const TRptFormClass& reportClass);
  // Of constructs a T to read its title, so T needs a constructor that accepts a null owner.
  template <class T>
  static void EditReportClass() {
    EditReportClass(TRptFormClass::Of<T>());
  }

  enum TEditMode { emBrowse = 0, emEditName = 1, emCopy = 2, emNew = 3 };

  ui::TPanel *pnlButtons, *pnlClient, *pnlReqInput, *pnlInputButtons;
  ui::TButton *btnClose, *btnNew, *btnCopy, *btnEdit, *btnEditName, *btnAddInfo, *btnDelete, *btnSetDefault;
  ui::TButton *btnCancel, *btnSave;
  ui::TLabel *lblNewReportName, *lblTempName;
  ui::TEdit* edtNewName;
  ui::TRadioButton *rbNewCustom, *rbNewTemplate;
  ui::TButtonEdit* edtTempName;
  ui::TDBGrid* gridMain;
  db::TQuery qryRTMs;
  db::TDataSource dsRTMs;
  // Created in DoCreate, not in the constructor, as is RtmLookup.
  coreui::TPanelAnimator* Animator = nullptr;
  TFrmPopDrpRtmLook* RtmLookup = nullptr;

  void SetReportClass(const TRptFormClass& reportClass);
  const std::string& ReportsID() const { return class_.Name; }
  bool TemplatesMode() const { return templatesMode_; }
  // Holds a TEditMode value as an int.
  int Mode() const { return mode_; }
  void SetMode(int mode);
  void RefreshList();
  void UpdateButtons();
  double CurrentRtmID();  // -1 without rows

  void btnNewClick();
  void btnCopyClick();
  void btnEditNameClick();
  void btnCancelClick() { SetMode(emBrowse); }
  void btnSaveClick();
  void btnEditClick();
  void btnAddInfoClick();
  void btnDeleteClick();
  void btnSetDefaultClick();
  void btnCloseClick() { Close(); }
  void rbNewClick();
  void gridMainDblClick();

 protected:
  void DoCreate() override;

 private:
  // The word put into messages, so that one set of texts serves both kinds of list.
  std::string Noun() const { return templatesMode_ ? "Template" : "Report"; }
  void ClearInputs();
  void StartMode(int mode);
  bool UserRow();
  void FormCloseQuery(bool& canClose);
  TRptFormClass class_;
  bool templatesMode_ = false;
  int mode_ = emBrowse;
  // True while ClearInputs resets the controls, which makes rbNewClick ignore the change.
  bool clearing_ = false;
};

}  // namespace reports
