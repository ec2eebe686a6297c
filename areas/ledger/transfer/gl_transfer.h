#pragma once
// "GL Summary Transfer": how many GL rows each period, month, week or day holds and how many of them went to
// the outside accounting system (Status), the totals per account of the rows of a range still to transfer,
// exported and recorded as one transfer (Transfer), and the recorded transfers with their reversal
// (History); and the "GL Detail List" of the rows behind a count.
#include <memory>
#include <string>
#include <vector>

#include "areas/ledger/transfer/gl_transfer_data.h"
#include "areas/ledger/transfer/gl_trf_settings.h"
#include "core/ui/screens/background_read.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/application.h"

namespace ledger {

class TfrmGLDetailList : public ui::TForm {
 public:
  explicit TfrmGLDetailList(ui::TComponent* owner = nullptr);
  ~TfrmGLDetailList() override;

  // The GL rows (alias G) under the condition, shown modally; a blank title keeps the default texts.
  void ShowList(const std::string& condition, const std::string& title);
  // The statement and texts without showing the list (ShowList runs this first).
  void LoadList(const std::string& condition, const std::string& title);
  void btnOutputClick();

  db::TQuery qryList;
  db::TDataSource dsList;
  ui::TPanel *pnlTop, *pnlBottom;
  ui::TLabel *lblDescr, *txtRows;
  ui::TDBGrid* grdList;
  ui::TButton *btnOutput, *btnClose;
};

class TfrmGLTransfer : public coreui::TVyxForm {
 public:
  explicit TfrmGLTransfer(ui::TComponent* owner = nullptr);
  ~TfrmGLTransfer() override;

  // One screen at a time: made when none is open, initialised when not showing, shown.
  template <class T = TfrmGLTransfer>
  static T* ShowTransfer() {
    if (Instance && !dynamic_cast<T*>(Instance)) {
      Instance->Free();
      Instance = nullptr;
    }
    if (!Instance) Instance = ui::Create<T>(&ui::Application());
    if (!Instance->Visible())
      Instance->Initialise();
    else
      Instance->RefreshPage(Instance->pcPages->ActivePage());
    Instance->Show();
    return static_cast<T*>(Instance);
  }
  static inline TfrmGLTransfer* Instance = nullptr;

  virtual std::string GetTitlePrefix() const { return "GL"; }
  void Initialise();
  void FormClose(ui::TCloseAction& action);

  // Pages: a page not shown is only marked stale; it is refreshed when it is shown.
  void ActivatePage(ui::TTabSheet* page);
  void pcPagesChange();
  void RefreshPage(ui::TTabSheet* page);
  void RefreshPages();

  // Status.
  int ListType() const { return listType_; }
  void SetListType(int listType);
  // The units are listed at once; the counts of the list the screen opens with follow its first paint (OnPaint
  // runs after it), so the page shows before the GL rows of the range are visited, and later lists count at
  // once. Whatever reads the counts before they come fills them.
  void LoadStatusList();
  bool StatusCountsPending() const { return statusCountsPending_; }
  // The counts at once: those being read are waited for, else they are read now.
  void ResolveStatusCounts();
  base::TDateTime SelectedStart() const;
  // The range of the selected status row (both zero without one).
  void SelectedRange(base::TDateTime& from, base::TDateTime& thru) const;
  void grdTransListClick();
  void grdTransListMouseMove(int x, int y);
  void dtListFromChange();
  void btnGenTransferClick();

  // Transfer.
  void SetupTransferPage();
  void LoadPreview();
  void btnApplyClick() { LoadPreview(); }
  void NoteOrJournalChange();
  void btnOutputClick();

  // History.
  void LoadHistory();
  void RefreshHistoryTotals();
  void btnReverseClick();

  db::TMemData mdListTypes, mdStatus;
  db::TDataSource dsListTypes, dsStatus;
  db::TQuery qryPeriods, qryPreview, qryGlTrfHdr, qryTrfHistSum;
  db::TDataSource dsPreview, dsGlTrfHdr, dsTrfHistSum;

  ui::TPageControl* pcPages;
  ui::TTabSheet *tsStatus, *tsTransfer, *tsHistory;

  ui::TPanel* pnlStatusTop;
  ui::TLabel *lblListType, *lblStartFrom, *lblUnitsBack, *lblUnitName;
  ui::TDBLookupComboBox* cbxListType;
  ui::TComboBox* cbxPeriods;
  ui::TPanel* pnlMonthEdit;
  ui::TComboBox* cbxMonthList;
  ui::TSpinEdit* spnYear;
  ui::TDateEdit* dtListFrom;
  ui::TSpinEdit* spnUnitsBack;
  ui::TButton *btnGenTransfer, *btnCloseOnStatus;
  ui::TDBGrid* grdTransList;

  ui::TPanel* pnlTransferTop;
  ui::TEdit *edtTrfDate, *edtJournalID, *edtTrfNote, *edtTotDebits, *edtTotCredits, *edtTotNet;
  ui::TDateEdit *dtTrfFrom, *dtTrfThru, *dtPosting;
  ui::TButton *btnApplyJournal, *btnApplyNote, *btnOutput, *btnCloseOnTransfer;
  ui::TCheckBox* chkSumByXRef;
  ui::TRadioButton *rbtNetOutput, *rbtDebCredOutput;
  ui::TDBGrid* grdPreview;

  ui::TPanel* pnlHistoryTop;
  ui::TCheckBox* chxInclReversed;
  ui::TRadioButton *rbtNetHistory, *rbtDebCredHistory;
  ui::TButton *btnReverse, *btnCloseOnHistory;
  ui::TDBGrid *grdTrfHdr, *grdTrfHistSum;

  TfrmGLDetailList* DetailList() const { return detailList_; }

 private:
  struct TPeriodChoice {
    std::string ID;
    base::TDateTime Start, End;
  };
  void BuildStatusPage();
  void BuildTransferPage();
  void BuildHistoryPage();
  void LoadPeriodChoices(base::TDateTime today);
  void StartStatusCounts();
  void ShowDetail(const std::string& condition, const std::string& title);
  bool IsCountColumn(const ui::TGridColumn* column) const;
  void SaveAmountMethod();

  std::unique_ptr<TGLTrfSettingsObj> settings_;
  std::vector<TPeriodChoice> periods_;
  TfrmGLDetailList* detailList_ = nullptr;
  ui::TTabSheet* shownPage_ = nullptr;
  int listType_ = TGLTrfSettingsObj::ltPeriod;
  bool statusRefreshOn_ = false, previewRefreshOn_ = false, movingWeek_ = false, statusCountsPending_ = false;
  bool painted_ = false;  // since it was last initialised
  bool countsQueued_ = false;
  coreui::TBackgroundRead counting_;  // the listed units' counts, after the paint that shows the units
  double historyId_ = -1;
  int historyChoice_ = -1;
};

// The menu command.
void ShowGLSummaryTransfer();

}  // namespace ledger
