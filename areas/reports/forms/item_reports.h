#pragma once
// The stock item listing with the quantity on hand, and the stock transactions of a date range grouped by item.
#include <map>
#include <string>
#include <vector>

#include "areas/inventory/posting/item_trans_obj.h"

#include "core/ui/screens/vyx_form.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"

namespace reports {

class Tfrmparts : public coreui::TVyxForm {
 public:
  explicit Tfrmparts(ui::TComponent* owner = nullptr);
  ~Tfrmparts() override;

  ui::TRadioGroup* RadioGroup1;  // "Item No", "Item Category"
  ui::TComboBox *ComboBox1, *ComboBox2;
  ui::TButton *btnOK, *btnCancel;
  db::TQuery QryPartsHistory{"QryPartsHistory"};
  rpt::TppDBPipeline ppParts{"ppParts", &QryPartsHistory};
  rpt::TppReport ppReportParts;

  bool ByCategory() const { return RadioGroup1->ItemIndex() == 1; }
  void FillRangeLists();
  void OpenReport();
  void OKClick();

 private:
  void BuildLayout();
};

class TfrmPartHistory : public coreui::TVyxForm {
 public:
  explicit TfrmPartHistory(ui::TComponent* owner = nullptr);
  ~TfrmPartHistory() override;

  ui::TDBLookupComboBox *edtItemFrom, *edtItemTo, *edtCategFrom, *edtCategTo, *edtLocFrom, *edtLocTo;
  ui::TDateTimePicker *dtFrom, *dtTo;
  ui::TRadioButton *rbSome, *rbAll, *rbInclude, *rbExclude;
  ui::TCheckListBox* clbTypes;
  ui::TButton *btnOK, *btnCancel;
  db::TQuery qryPart{"qryPart"};
  rpt::TppDBPipeline ppPart{"ppPart", &qryPart};
  rpt::TppReport ppReportItemHistory;

  void UpdateTypeList();
  void OpenReport();
  void OKClick();
  // The sum of the quantities of the item's rows the report lists.
  double StockQty(const std::string& itemCode) const;

 private:
  void BuildLayout();
  std::map<std::string, double> stockQty_;
};

// The stock valued as at a day from the ledger's last transaction of each item up to it, by category.
class TfrmItemValueRpt : public coreui::TVyxForm {
 public:
  explicit TfrmItemValueRpt(ui::TComponent* owner = nullptr);
  ~TfrmItemValueRpt() override;

  ui::TDateTimePicker* AsatDate;
  ui::TCheckBox* ckDetail;
  ui::TButton *btnOK, *btnCancel;
  db::TQuery qryItemValue_{"qryItemValue_"};
  rpt::TppDBPipeline ppItemValue{"ppItemValue", &qryItemValue_};
  rpt::TppReport ppInventoryValuation;

  void OpenReport();
  void OKClick();

 private:
  void BuildLayout();
};

// The stock transaction types the reports offer, in the order of their check lists.
const std::vector<inventory::TItemHistTransType>& StockHistoryTypes();

void ShowItemListing();
void ShowItemTransactionsReport();
void ShowItemValueRpt();

}  // namespace reports
