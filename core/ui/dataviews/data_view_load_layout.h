#pragma once
// The list of a grid's layouts: load one, delete user layouts and mark the default. The data views' list
// also has a select mode that opens the view with a layout (load, or quick load with rows fetched as
// needed); the analysis grids' list keeps its cursor on the row it was on.
#include <string>

#include "core/ui/dataviews/dv_layout.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

class TfrmLayoutListBase : public TVyxForm {
 public:
  ~TfrmLayoutListBase() override;

  void SetLayout(TLayoutStore* layout);
  TLayoutStore* Layout() const { return layout_; }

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

 protected:
  enum class TChoice { chClosed, chLoad, chQuickLoad };
  // className names the list in its guard errors; orderBy orders its rows.
  TfrmLayoutListBase(ui::TComponent* owner, const std::string& className, const std::string& orderBy);
  // Where the cursor goes after the list opened again: the row that was current before, if there was one.
  virtual void PlaceCursor(bool hadRow, const std::string& name, bool isSystem) = 0;
  virtual void LayoutSet() {}
  bool EnterLoads = true;
  // The list was read just before the form showed, so showing it reads it no more.
  bool ListRead = false;
  TChoice Choice = TChoice::chClosed;
  std::string ChosenName;
  bool ChosenSystem = false;
  static constexpr int kButtonTop = 8, kButtonStep = 31;

 private:
  bool HasRow();
  std::string RowName();
  bool RowIsSystem();
  void Choose(TChoice choice);
  std::string className_;
  TLayoutStore* layout_ = nullptr;
};

class TfrmDataViewLoadLayout : public TfrmLayoutListBase {
 public:
  explicit TfrmDataViewLoadLayout(ui::TComponent* owner = nullptr);

  // Given noLayouts, a view without layouts shows nothing and sets it: the list's own read answers
  // whether there are any, so the opening of a view reads its layouts once.
  static TDVLayoutLoadResult ShowForLayout(TDVLayout* layout, bool selectMode, bool* noLayouts = nullptr);

  void SetSelectMode(bool selectMode);
  bool SelectMode() const { return selectMode_; }
  TDVLayoutLoadResult Result() const;

 protected:
  // Select mode starts on the view's default layout.
  void PlaceCursor(bool hadRow, const std::string& name, bool isSystem) override;
  void LayoutSet() override { SetSelectMode(selectMode_); }

 private:
  bool selectMode_ = false;
};

}  // namespace coreui
