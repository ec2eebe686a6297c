#pragma once
// The stock history of one item (its ITEMH rows, newest first, with a search over type and reference) and
// the characteristics of one of its stock transactions.
#include <memory>
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace items {

class TfrmItemHisShow : public coreui::TVyxForm {
 public:
  explicit TfrmItemHisShow(ui::TComponent* owner = nullptr);
  ~TfrmItemHisShow() override;

  ui::TPanel *pnlTop, *pnlBottom, *pnlShowChars;
  ui::TEdit* EditTransSearch;
  ui::TButton *BitBtnRefreshTrans, *nfbtnCustomise, *bbnPrintList, *BitBtnOK1, *btnShowChars;
  ui::TDBGrid* Grid;
  std::unique_ptr<db::TQuery> qryItemHistry;
  std::unique_ptr<db::TDataSource> dsItemHistry;

  void Prepare(const std::string& itemCode);
  void LoadList();
  const std::string& ItemCode() const { return itemCode_; }

  void FormClose(ui::TCloseAction& action);
  void BitBtnRefreshTransClick() { LoadList(); }
  void EditTransSearchKeyPress(char32_t& key);
  void nfbtnCustomiseClick();
  void bbnPrintListClick();
  void BitBtnOK1Click() { Close(); }
  void btnShowCharsClick();

 private:
  std::string itemCode_;
};

// The Item History window for the item: modal (freed when it closes) or not (it frees itself).
void ShowItemHistory(const std::string& itemCode, bool modal);

// "Characteristics for Item Transaction": the location, quantities and characteristic values of one stock
// ledger row; one window program-wide.
class TfrmTransCharDetails : public coreui::TVyxForm {
 public:
  explicit TfrmTransCharDetails(ui::TComponent* owner = nullptr);
  ~TfrmTransCharDetails() override;

  ui::TPanel* pnlBottom;
  ui::TButton* bbnOk;
  ui::TDBGrid* Grid;
  std::unique_ptr<db::TQuery> qryGetItemChar, qryItemHis, qryProductbyChar;
  std::unique_ptr<db::TMemData> memChars;
  std::unique_ptr<db::TDataSource> dsChars;

  // An open window only comes to the front; the new arguments are not shown.
  static void Run(const std::string& itemCode, const std::string& description, double itemHUno);
  void LoadSummary();
  // The statement LoadSummary runs, from the item's characteristics and the ledger's columns.
  std::string SummarySql();

  void bbnOkClick() { Close(); }
  void FormClose(ui::TCloseAction& action);

 private:
  std::string itemCode_, description_;
  double itemHUno_ = 0;
};

}  // namespace items
