#pragma once
// The save dialog of a grid's layouts: update the current user layout or create a new one by name. The
// data views and the analysis grids differ only in which names are taken and in their texts.
#include <string>

#include "core/ui/dataviews/dv_layout.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

class TfrmSaveLayoutBase : public TVyxForm {
 public:
  void SetLayout(TLayoutStore* layout);
  TLayoutStore* Layout() const { return layout_; }
  const TLayoutSaveResult& Result() const { return result_; }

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

 protected:
  // className names the dialog in its guard errors.
  TfrmSaveLayoutBase(ui::TComponent* owner, const std::string& className);
  // A new layout may not take this name.
  virtual bool NameTaken(const std::string& name) = 0;
  template <class F>
  static TLayoutSaveResult ShowFor(TLayoutStore* layout) {
    ui::TOwned<F> form(ui::Create<F>(&ui::Application()));
    form->SetLayout(layout);
    form->ShowModal();
    return form->Result();
  }

 private:
  std::string className_;
  TLayoutStore* layout_ = nullptr;
  TLayoutSaveResult result_;
};

class TfrmSaveDataViewLayout : public TfrmSaveLayoutBase {
 public:
  explicit TfrmSaveDataViewLayout(ui::TComponent* owner = nullptr);
  static TDVLayoutSaveResult ShowForLayout(TDVLayout* layout) { return ShowFor<TfrmSaveDataViewLayout>(layout); }

 protected:
  // A system or a user layout of the view.
  bool NameTaken(const std::string& name) override;
};

}  // namespace coreui
