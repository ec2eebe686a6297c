#pragma once
// "MRP Generation": the planner's screen for one MRP session. It shows the plan lines of the current level
// (CTO, one Net Demand level per BOM level, then PO), lets the planner tick them and converts the level into
// jobs or purchase orders, level after level, until the session is complete. It holds the "MRP" screen
// lock for its whole life.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "areas/mrp/engine/mrp_obj.h"
#include "areas/mrp/plan/mrp_plan_lookups.h"
#include "core/ui/dialogs/progress_throttle.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {
class TfrmProgressBar;
}
namespace core {
class TDMPoUtil;
}

namespace mrp {

// Asks the planner for the PO type of a PO level's orders; false when the choice was cancelled.
using TSelectPOTypeProc = std::function<bool(std::string& poType)>;
// Until a chooser is installed (or after an empty one) the first PO type by name is taken without asking.
void SetMRPSelectPOTypeProc(TSelectPOTypeProc proc);

class TfrmMRPMain : public coreui::TVyxForm {
 public:
  enum TLevelKind { lkCTO = 0, lkNetDemand = 1, lkPO = 2, lkFinished = 3, lkClosed = 4 };

  explicit TfrmMRPMain(ui::TComponent* owner = nullptr);
  ~TfrmMRPMain() override;

  static void ShowMRPScreen();
  static TfrmMRPMain* Instance();

  void SetLaunchResult(uint8_t result);
  static int LevelKind(int status);
  int LevelKind() const { return LevelKind(session_.Status); }
  int DisplayMode() const;  // 0 planned lines, 1 no action needed
  void ShowSessionHeader(const TMRPSessionRec& session);
  void SelectLevelGrid();
  void ShowLevel();
  void LoadPlanLines(const std::string& item = {});
  void ApplyDisplayColumns();
  void ShowDemandBanner();
  void SetScreenEnabled(bool on);
  void ShowProgress(int position, int minimum, const std::string& message, int maximum);
  void UpdateStatusBar();

  // Handlers.
  void FormCloseQuery(bool& canClose);
  void btnConvertClick();
  void btnSelectAllClick(bool select);
  void btnSortClick();
  void btnRefreshClick() { LoadPlanLines(CurrentItem()); }
  void btnOutputClick();
  void btnLinksClick();
  void btnCloseClick();
  void cbxDisplayChange();
  void edtSuppChange();
  void SupplierChosen(const std::string& supplier);  // from the filter lookup
  void memPlan_AfterScroll();

  // Plan-line editing.
  void SetLevelColumns();
  void RefreshRowState();
  void CalcRowFields();  // the error bits and the PO level's price of the current row, which is in edit
  static std::string PlanLineErrorText(int errorCode);
  void ShowPlanLineErrors();
  void grid_Click();
  void grid_MouseDown(int x, int y);
  void grid_MouseMove(ui::TDBGrid& grid, int x, int y);
  void grid_ChangeColumn();
  void grid_MRPPLAN_CONVERTToggleClick();
  void gridCTO_MRPPLAN_ACTQTYButtonClick();
  void gridND_MRPPLAN_ACTQTYButtonClick();
  void mnuSplitCreateClick();
  void mnuSplitEditClick();
  void mnuSplitCancelClick();
  void gridPO_MRPPLAN_SUPPLIERButtonClick();
  void mnuSuppAddEditClick(bool add);
  void mnuSuppClearClick();
  void SuppPriceButtonClick();
  void gridPO_MRPPLAN_MANUFACTURERButtonClick();
  void mnuMfgAddEditClick(bool add);
  void mnuMfgClearClick();
  void gridPO_MRPPLAN_SUPPPRICE_OVERRIDEToggleClick();
  void ApplySupplierLineCard();
  void ReloadSupplierLineCard();
  void ApplyManufacturerPartNo();  // not saved
  void ManufacturerChosen();       // from the column's lookup
  std::string DefaultLineNotes();
  void ShowLineNotes();
  void SaveLineNotes();
  void edtNotesChange();
  void chkOverrideNotesClick();
  void edtNotesExit();
  void DrawPlanCell(ui::TDBGrid& grid, ui::TCellDrawInfo& info);

  ui::TPopupMenu *pmSplit, *pmSupp, *pmMfg;
  ui::TMenuItem *mnuSplitCreate, *mnuSplitEdit, *mnuSplitCancel, *mnuSuppAdd, *mnuSuppEdit, *mnuSuppClear,
      *mnuMfgAdd, *mnuMfgEdit, *mnuMfgClear;

  const TMRPSessionRec& Session() const { return session_; }
  bool Completed() const { return completed_; }
  bool HasPlannedLines() const { return hasPlanned_; }
  bool JobTypeFlag() const { return jobTypeFlag_; }
  const std::string& SortText() const { return sortText_; }
  void SetSortText(const std::string& text) { sortText_ = text; }
  std::string SupplierFilter() const;  // the PO level's filter, else empty
  std::string CurrentItem();
  ui::TDBGrid* CurrentGrid() const;
  ui::TComboBox* DisplayBox() const;
  TMRPObj& Engine() { return *mrp_; }

  ui::TPanel *pnlTop, *pnlHeader, *pnlToolbar, *pnlBanner, *pnlMain, *pnlNotes;
  ui::TLabel *lblSessionNo, *lblStarted, *lblLevel, *lblFor, *lblBanner, *lblNotes, *lblSupplier;
  ui::TComboBox *cbxDisplayCTO, *cbxDisplayND, *cbxDisplayPO;
  ui::TButtonEdit* edtSupp;
  ui::TButton *btnSelectAll, *btnClearAll, *btnSort, *btnRefresh, *btnOutput, *btnConvert, *btnLinks, *btnClose;
  ui::TPopupMenu* pmLinks;
  ui::TMenuItem *mnuLinksMRPSettings, *mnuLinksStockItems, *mnuLinksBOM, *mnuLinksPOScheduling;
  ui::TCheckBox* chkNotesOverride;
  ui::TMemo* memNotes;
  ui::TStatusBar* sbStatus;
  ui::TDBGrid *gridCTO_, *gridND_, *gridPO_;
  db::TMemData memPlan_;
  db::TDataSource dsPlan_;
  TFrmPopDrpSuppMRPLook* SuppFilterLookup = nullptr;
  TFrmPopDrpSuppMRPLineLook* SuppLineLookup = nullptr;
  TFrmPopDrpMfgMRPLineLook* MfgLineLookup = nullptr;
  TFrmPopDrpJobTypeLook *JobTypeLookupCTO = nullptr, *JobTypeLookupND = nullptr;

 private:
  void BuildLayout();
  void DefineFields();
  void DefineColumns();
  void StartNewSession();
  void ContinueSession();
  void AfterEngine(const TMRPSessionRec& next);
  void SetDisplay(int index);  // acts like the planner's choice only when the entry changes
  void PrepareRow(double levelId);
  void PostPending();
  void SetSuppText(const std::string& text);  // without the reload of a typed change
  void RefreshConvertCaption();
  void BuildEditing();
  void AttachFieldHandlers();
  void EditRow();
  void PostRow();  // saved through the engine
  void ClearAndPost(const char* field);
  void SetManufacturerPartNo();
  template <class F>
  void Quietly(F&& f);  // with the guard set: the screen's own rewrites are not saved
  bool UserMayEdit(const std::string& menuItem);
  void SaveLineCardInTransaction(const std::function<void()>& save, const char* failure);

  std::unique_ptr<TMRPObj> mrp_;
  std::unique_ptr<core::TDMPoUtil> poUtil_;  // formula prices, made when first needed
  coreui::TfrmProgressBar* progress_ = nullptr;
  TMRPSessionRec session_;
  std::string sortText_, homeCurrency_;
  coreui::TProgressThrottle throttle_;
  bool hasPlanned_ = false, jobTypeFlag_ = false, completed_ = false, guard_ = false, suppQuiet_ = false;
  bool notesDirty_ = false, notesQuiet_ = false;
  std::string rememberedSupplier_;
  std::map<double, std::string> formulaErrors_;  // plan id: why its formula price could not be worked out
};

}  // namespace mrp
