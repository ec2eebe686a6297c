#pragma once
// The layout list of a data view. In select mode it opens the view with a layout (load, or quick load with
// rows fetched as needed); in list mode it also deletes user layouts and marks the default.
#include "core/ui/dataviews/dv_layout.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/std_controls.h"

namespace coreui {

class TfrmDataViewLoadLayout : public TVyxForm {
 public:
  explicit TfrmDataViewLoadLayout(ui::TComponent* owner = nullptr);
  ~TfrmDataViewLoadLayout() override;

  static TDVLayoutLoadResult ShowForLayout(TDVLayout* layout, bool selectMode);

  void SetLayout(TDVLayout* layout);
  TDVLayout* Layout() const { return layout_; }
  void SetSelectMode(bool selectMode);
  bool SelectMode() const { return selectMode_; }
  const TDVLayoutLoadResult& Result() const { return result_; }

  void Refresh();
  void UpdateButtons();
  void FormShow();
  void btnCloseClick();
  void btnLoadClick();
  void btnQuickLoadClick();
  void btnDeleteClick();
  void btnSetDefaultClick();
  void grdLayoutsDblClick();
  void grdLayoutsKeyDown(int& key, ui::TShiftState shift);

  db::TQuery qryLayouts;
  db::TDataSource dsLayouts;
  ui::TDBGrid* grdLayouts;
  ui::TPanel* pnlButtons;
  ui::TButton* btnClose;
  ui::TButton* btnLoad;
  ui::TButton* btnDelete;
  ui::TButton* btnSetDefault;
  ui::TButton* btnQuickLoad;

 private:
  bool HasRow();
  std::string RowName();
  bool RowIsSystem();
  void Choose(uint8_t action);
  TDVLayout* layout_ = nullptr;
  bool selectMode_ = false;
  TDVLayoutLoadResult result_;
};

}  // namespace coreui
