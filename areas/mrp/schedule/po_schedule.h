#pragma once
// The PO schedule: the open purchase-order lines a page at a time with their due, expected and required
// dates, the MRP session that made each and whether supply allocation pegs it to a demand. Only a line's
// expected date is edited; saving it writes the line, allocates its item again and refreshes that item's
// rows in place. Opening the screen runs the allocation over every item and commits the dates it moves.
#include <memory>
#include <string>

#include "areas/mrp/schedule/supply_alloc.h"
#include "core/ui/grid/page_panel.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {
class TFrmPopDrpSuppActivePO;
}
namespace ui {
class TButtonEdit;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TStatusBar;
}  // namespace ui

namespace mrp {

// The supplier's contact details of a row, under the supplier cell.
class TfrmPOContactDetails : public coreui::TVyxForm {
 public:
  explicit TfrmPOContactDetails(ui::TComponent* owner = nullptr);
  ui::TEdit *edtPONo, *edtSupplier, *edtContact, *edtPhone, *edtEmail;
  ui::TDBGrid* Grid = nullptr;  // gets the focus back on closing
};

class TfrmPOScheduling : public coreui::TVyxForm {
 public:
  enum TLineType { ltStock = 0, ltSubcontract = 1, ltDescriptors = 2 };

  explicit TfrmPOScheduling(ui::TComponent* owner = nullptr);
  ~TfrmPOScheduling() override;

  static void ShowPOSchedule();
  // Opens the schedule on one PO line; false when the open screen kept a pending change (Cancel).
  static bool ShowForPOLine(double lineId);
  static TfrmPOScheduling* Instance();

  void LoadGrid(bool setLoading = true);
  void ScreenNotify(const std::string& className, bool flag) override;

  TLineType LineType() const;
  bool EditPending() const { return memPO_.IsEditing(); }
  // The save/lose/cancel question of a pending edit; false on Cancel.
  bool AskPendingChanges();
  void SaveClick();
  void CancelClick();
  // The typed text of the focused row's expected date (as the grid's editor hands it over), then posted.
  void SetExpectedText(const std::string& text);
  void ShowContactDetails();
  // The grid's cell clicks on "Stock Status" and "Dependencies".
  void CellClick(const std::string& field);

  void btnPrevClick();
  void btnNextClick();
  void miPaginateClick();
  void miEditPageSizeClick();

  double POLineFilter = 0;  // UNIQU_ of the one line shown, 0 for none
  std::string FilterPONum, FilterItem;
  double ReturnLineId = 0;
  base::TDateTime ServerDate;
  coreui::TPageState Paging{true, false, 1, 100};
  bool Loading = false;
  int LoadCount = 0;  // loads since creation, for the tests of one load per click

  ui::TButtonEdit* edtSupplier;
  coreui::TFrmPopDrpSuppActivePO* SupplierLookup = nullptr;
  ui::TRadioButton *rbStock, *rbSubcontract, *rbDescriptors;
  ui::TCheckBox *chkDaysPastReq, *chkPOLineFilter;
  ui::TPanel* pnlPOLineFilter;
  ui::TButton *btnCancel, *btnSave, *btnLinks, *btnOutput, *btnClose;
  ui::TPanel* pnlPage = nullptr;
  ui::TButton *btnPrev = nullptr, *btnNext = nullptr;
  ui::TLabel* lblPage = nullptr;
  ui::TPopupMenu* popPage = nullptr;
  ui::TMenuItem *miPaginate = nullptr, *miEditPageSize = nullptr;
  ui::TPopupMenu* popLinks;
  ui::TMenuItem *miPurchaseOrders, *miPOReceipts, *miMRPSettings, *miJobSchedule;
  ui::TStatusBar* sbStatus;
  ui::TDBGrid* grdPOs;
  db::TMemData memPO_;
  db::TDataSource dsPO;
  TfrmPOContactDetails* ContactDetails = nullptr;

  TSupplyAlloc& Alloc() { return *alloc_; }

 private:
  void LoadLines();
  void ApplyLayout();
  void SelectLineTypeOfFilter();
  void FilterChanged();
  void UpdateButtons();
  void UpdatePaging();
  void UpdateLinks();
  void ShowStatus();
  void CalcDays();
  void AfterPost();
  void RefreshItemRows(const std::string& itemCode);
  int Dependencies(const std::string& poNum, double line) const;
  void OpenPurchaseOrders();

  std::unique_ptr<TSupplyAlloc> alloc_;
  bool posting_ = false;
};

}  // namespace mrp
