#pragma once
// The stock transactions that carry characteristic values, chosen in a three-page wizard (dates, types and
// characteristics; items; the values of one characteristic) and printed grouped by characteristic or by item.
#include <memory>
#include <string>
#include <vector>

#include "areas/jobs/reports/report_groups.h"
#include "core/data/tables/mem_table.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace reports {

class TfrmItemTransCharWizard : public coreui::TVyxForm {
 public:
  enum class TGrouping { ByCharacteristic, ByItem };
  TfrmItemTransCharWizard(ui::TComponent* owner, TGrouping grouping);
  ~TfrmItemTransCharWizard() override;

  ui::TPageControl* pcWizard;
  ui::TTabSheet *tsCriteria, *tsItems, *tsValues;
  std::unique_ptr<jobs::TModeRadios> gbDates, gbTypes, gbChars, gbItems, gbValueDates, gbValues;
  ui::TDateTimePicker *dtAsOf, *dtThru, *dtValueAsOf, *dtValueThru;
  ui::TLabel *lblAsOf, *lblThru, *lblValueAsOf, *lblValueThru, *lblItemFrom, *lblItemThru;
  std::unique_ptr<jobs::TCheckListPart> Types, Chars, Values;
  ui::TComboBox* cbChar;
  ui::TComboBox *cbItemFrom, *cbItemThru;
  ui::TButton *btnBack, *btnNext, *btnCancel;
  db::TQuery qryItem_{"qryItem_"};
  db::TQuery qryCharacteristic_{"qryCharacteristic_"};
  db::TQuery qryCustInv_{"qryCustInv_"};
  core::TMemTable tblReport_{"tblReport_"};
  rpt::TppDBPipeline ppReport{"ppReport", &tblReport_};
  rpt::TppReport Report;

  int Page() const { return pcWizard->ActivePageIndex(); }
  void NextClick();
  void BackClick();
  // The message of the page's first failing check; empty when the page is complete.
  std::string PageProblem(int page) const;
  // The characteristics the run covers, in the order it takes them.
  std::vector<std::string> RunCharacteristics() const;
  // The one characteristic chosen on page 1; empty unless "One".
  std::string OneCharacteristic() const;
  void LoadItems();
  void LoadValues();
  // Fills the report rows; an error on the way stops it as "Print error: " and the cause.
  void BuildRows();
  void RunReport();

 private:
  void BuildPages();
  void BuildReport();
  void UpdatePage();
  std::string CharType(const std::string& charName) const;
  void AddTransactions(const std::string& charName);
  TGrouping grouping_;
  std::vector<std::string> charNames_;  // beside the entries of Chars->List
};

class TfrmItemTransByCharact : public TfrmItemTransCharWizard {
 public:
  explicit TfrmItemTransByCharact(ui::TComponent* owner = nullptr);
};

class TfrmItemTransBySerialNum : public TfrmItemTransCharWizard {
 public:
  explicit TfrmItemTransBySerialNum(ui::TComponent* owner = nullptr);
};

void ShowItemTransByCharact();
void ShowItemTransBySerialNum();

}  // namespace reports
