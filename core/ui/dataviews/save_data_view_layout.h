#pragma once
// The save dialog of a data view's layouts: update the current user layout or create a new one by name.
#include "core/ui/dataviews/dv_layout.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/containers.h"
#include "platform/ui/std_controls.h"

namespace coreui {

class TfrmSaveDataViewLayout : public TVyxForm {
 public:
  explicit TfrmSaveDataViewLayout(ui::TComponent* owner = nullptr);

  static TDVLayoutSaveResult ShowForLayout(TDVLayout* layout);

  void SetLayout(TDVLayout* layout);
  TDVLayout* Layout() const { return layout_; }
  const TDVLayoutSaveResult& Result() const { return result_; }

  void FormShow();
  void btnSaveClick();
  void btnCancelClick();

  ui::TLabel* lblCurrentLayout;
  ui::TLabel* lblCurrentLayoutName;
  ui::TRadioButton* rbUpdateExisting;
  ui::TRadioButton* rbCreateNew;
  ui::TLabel* lblNewLayout;
  ui::TEdit* edtLayoutName;
  ui::TButton* btnSave;
  ui::TButton* btnCancel;

 private:
  TDVLayout* layout_ = nullptr;
  TDVLayoutSaveResult result_;
};

}  // namespace coreui
