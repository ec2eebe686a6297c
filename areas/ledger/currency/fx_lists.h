#pragma once
// The two lists the currency table opens: the exchange-rate history of a currency and the customers or
// suppliers that use it. Both page through their rows (5000 a page at first) and can be output.
#include <memory>
#include <string>

#include "areas/inventory/views/list_helpers.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace ledger {

class TfrmFXList : public coreui::TVyxForm {
 public:
  explicit TfrmFXList(ui::TComponent* owner = nullptr);
  ~TfrmFXList() override;

  // Reads the page of the list again.
  void LoadList();
  void btnPrevClick();
  void btnNextClick();
  void miPaginateClick();
  void miEditPageSizeClick();
  void btnOutputClick();

  inventory::TPageState Paging{true, false, 1, 5000};
  ui::TPanel *pnlBottom, *pnlPage;
  ui::TButton *btnPrev, *btnNext, *btnOutput, *btnClose;
  ui::TLabel* lblPage;
  ui::TPopupMenu* popPage;
  ui::TMenuItem *miPaginate, *miEditPageSize;
  ui::TDBGrid* gridList;
  ui::TGridColumn* colCurrency;  // hidden on screen, shown in the output
  db::TQuery qryList{"qryList"};
  db::TDataSource dsList;
  int RowsLoaded = 0;

 protected:
  // The columns after "select" (and its first/skip), from FROM on; the wait window's caption.
  virtual std::string Columns() const = 0;
  virtual std::string FromOn() const = 0;
  virtual std::string WaitCaption() const = 0;
  void Place(int top, int left);
  std::string Code;

 private:
  void ShowPaging();
};

class TfrmFXRateHist : public TfrmFXList {
 public:
  explicit TfrmFXRateHist(ui::TComponent* owner = nullptr);
  static TfrmFXRateHist* ShowHistory(int top, int left, const std::string& code);

 protected:
  std::string Columns() const override;
  std::string FromOn() const override;
  std::string WaitCaption() const override { return "Exchange rate History"; }
};

class TfrmFXUsedBy : public TfrmFXList {
 public:
  explicit TfrmFXUsedBy(ui::TComponent* owner = nullptr);
  // kind "CUST" or "SUPP".
  static TfrmFXUsedBy* ShowUsage(const std::string& code, const std::string& kind, int top, int left);
  const std::string& Kind() const { return kind_; }

 protected:
  std::string Columns() const override;
  std::string FromOn() const override;
  std::string WaitCaption() const override { return "Currency Usage"; }

 private:
  void SetKind(const std::string& kind);
  std::string kind_ = "CUST";
};

}  // namespace ledger
