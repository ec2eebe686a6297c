#pragma once
// The pick list of a make job ("Job Issue List") or a sales order ("Sales Order Pick List"): the open stock
// lines still to issue, optionally with the stock per location, characteristics and line notes, so that the
// store can gather the material. The user chooses the lines, the printed columns and their sort order.
#include <functional>
#include <string>

#include "core/ui/grid/fra_col_def.h"
#include "core/ui/screens/no_key_combo_box.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace rpt {
class TppReport;
}

namespace jobs {

class TFrmJobLnPickList : public coreui::TVyxForm {
 public:
  TFrmJobLnPickList(ui::TComponent* owner, bool orderVariant);

  ui::TLabel *edtJobNo, *edtJobName;
  ui::TCheckBox* chxChooseLines;
  ui::TDBGrid* grdLines;
  db::TMemData dxInludeLines;
  db::TDataSource dsInludeLines;
  coreui::TFraColDef* FraColDef1;
  ui::TRadioGroup* rgOrientation;
  ui::TButton *btnPrint, *btnClose;
  db::TQuery qryJob, qryLines;

  // Opens the header; 0 (nothing shown) for a number that is no document of the variant, else the modal result.
  int LoadAndShow(const std::string& number);
  // The part before the dialog shows: false for a number that is no document of the variant.
  bool Load(const std::string& number);

  virtual std::string GetLinesSql(const std::string& number, const std::string& lineList);
  virtual void ShowLineSelection();
  void SetChooseLines(bool choose);  // as the check box's click does
  // The comma-separated JOBDETNO of the ticked rows; empty when all are ticked. False when none is ticked.
  bool GetLineList(std::string& list);
  void PrintList();
  std::string GetItemStockSql(const std::string& itemCode, bool withChars);
  // Applies the dependencies of the options after one of them changed.
  void ApplyOptionRules();

  // Called with the report just before it prints (tests send it to a file).
  static std::function<void(rpt::TppReport&)>& OnReportPrinting();

  bool HasChars = false, HasSerialChars = false;

 protected:
  bool order_;
  std::string number_;
  bool stockWasPrinted_ = false;
  virtual std::string Title() const = 0;
  std::string LinesFromWhere(const std::string& number) const;
  std::string StockText(const std::string& itemCode, bool withChars, bool serial);
};

class TFrmJobPickList : public TFrmJobLnPickList {
 public:
  explicit TFrmJobPickList(ui::TComponent* owner);
  coreui::TNoKeyComboBox* cbxWorkCenter;
  ui::TLabel* lblWorkCenter;
  std::string PresetWorkCenter;
  static int ShowForJob(const std::string& number, const std::string& workCenter);
  std::string GetLinesSql(const std::string& number, const std::string& lineList) override;
  void ShowLineSelection() override;

 protected:
  std::string Title() const override { return "Job Issue List"; }
};

class TFrmSOPickList : public TFrmJobLnPickList {
 public:
  explicit TFrmSOPickList(ui::TComponent* owner);
  static int ShowForOrder(const std::string& number);
  std::string GetLinesSql(const std::string& number, const std::string& lineList) override;

 protected:
  std::string Title() const override { return "Sales Order Pick List"; }
};

}  // namespace jobs
