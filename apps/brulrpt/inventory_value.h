#pragma once
// The inventory value report (code IVAL): each stock item's quantity and book value as of a date, or their
// change between two dates, from the stock history through SP_ITEM_UOH_VALUE; chosen by item, category,
// status and source, sorted or subtotalled by category, optionally with each item's transactions.
#include <memory>
#include <string>
#include <vector>

#include "apps/brulrpt/pick_dialog.h"
#include "apps/brulrpt/rpt_frame.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace rpt {
class TppReport;
}

namespace brulrpt {

struct TDataSetListing;

class TfrmSelItem : public TPickDialog {
 public:
  TfrmSelItem(db::TDatabase& database, ui::TComponent* owner = nullptr);
  // The chosen item's code, trimmed; empty when cancelled.
  static std::string Execute(db::TDatabase& database);
  void FormPaint();
  std::string ItemCode, Description;

 protected:
  void TakeRow() override;

 private:
  bool opened_ = false;
};

// "All" or "Some" of a check list, with "Include" or "Exclude".
struct TCheckFilter {
  ui::TGroupBox* Group = nullptr;
  ui::TRadioButton *All = nullptr, *Some = nullptr, *Include = nullptr, *Exclude = nullptr;
  ui::TPanel* Panel = nullptr;
  ui::TCheckListBox* List = nullptr;
  std::vector<std::string> CheckedItems() const;
};

class TfrmMainIVAL : public TfrmReportWindow {
 public:
  explicit TfrmMainIVAL(ui::TComponent* owner = nullptr);
  ~TfrmMainIVAL() override;
  void PrintReport() override;
  rpt::TppReport* Report() const;
  void ShowValuationInfo();

  ui::TGroupBox *gbDates, *gbItems;
  ui::TRadioButton *rbAsOf, *rbChange, *rbItemOne, *rbItemSome, *rbItemAll;
  ui::TLabel *lblDateFrom, *lblDateThru, *lblItemFrom, *lblItemThru;
  ui::TDateTimePicker *dtFrom, *dtThru;
  ui::TEdit *edtItemFrom, *edtItemThru;
  ui::TSpeedButton *btnItemFrom, *btnItemThru;
  TCheckFilter Categories, Statuses, Sources;
  ui::TRadioButton *rbSortItem, *rbSortDescription, *rbSortCategory;
  ui::TCheckBox *chkSubtotalsOnly, *chkDetail, *chkZeroItems;
  ui::TSpinEdit* seQtyDecimals;
  ui::TButton* btnValuationInfo;

  std::string CompanyCurrencySymbol;
  int UnitCostDecimals = 0;

 protected:
  void SetUpWindow() override;
  void FreeWindowData() override;

 private:
  void ShowChoices();
  bool ReadFilter(TCheckFilter& filter, int limit, const std::string& limitName, const std::string& noneText,
                  std::vector<std::string>& values);
  std::unique_ptr<db::TQuery> items_, detail_;
  std::unique_ptr<TDataSetListing> printed_;
};

void RegisterInventoryValueWindow();

}  // namespace brulrpt
