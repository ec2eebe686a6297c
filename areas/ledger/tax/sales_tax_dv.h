#pragma once
// The selection screens of the four sales-tax data views: an invoice date range, the tax codes (all, one,
// taxable or not) and, for the two authority views, one authority or all; "&View" opens the data view over
// the printed invoices chosen.
#include <string>

#include "core/ui/dataviews/dv_sql.h"
#include "core/ui/lookups/tax_lookups.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace ledger {

class TfrmSalesTaxDVBase : public coreui::TVyxForm {
 public:
  TfrmSalesTaxDVBase(ui::TComponent* owner, const std::string& caption, bool withAuthority);

  void ResetCriteria();
  void UpdateVisibility();
  void btnViewClick();
  // The view's statement: the part the four share, then the view's own columns, joins and order.
  void BuildQuery(coreui::TDVSQL& sql);

  ui::TGroupBox *gbDate, *gbTaxCode, *gbAuth;
  ui::TRadioButton *rbDateAll, *rbDateRanges, *rbTaxCodeAll, *rbTaxCodeOne, *rbTaxCodeTaxable, *rbTaxCodeNonTaxable,
      *rbAuthAll = nullptr, *rbAuthOne = nullptr;
  ui::TLabel *lblFrom, *lblTo;
  ui::TDateTimePicker *edtDateFrom, *edtDateTo;
  ui::TButtonEdit* edtTaxCode;
  ui::TButtonEdit* edtTaxAuth = nullptr;
  ui::TButton *btnView, *btnReset, *btnClose;
  coreui::TFrmPopDrpTaxCodeLook* TaxCodeLookup;
  coreui::TFrmPopDrpTaxAuthLook* TaxAuthLookup = nullptr;

 protected:
  enum class TView { Detail, Summary, AuthInv, AuthSum };
  virtual TView View() const = 0;
  virtual void OpenView() = 0;

 private:
  void AddViewColumns(coreui::TDVSQL& sql);
};

class TfrmSalesTaxDetailDataView : public TfrmSalesTaxDVBase {
 public:
  explicit TfrmSalesTaxDetailDataView(ui::TComponent* owner = nullptr);

 protected:
  TView View() const override { return TView::Detail; }
  void OpenView() override;
};

class TfrmSalesTaxSummaryDataView : public TfrmSalesTaxDVBase {
 public:
  explicit TfrmSalesTaxSummaryDataView(ui::TComponent* owner = nullptr);

 protected:
  TView View() const override { return TView::Summary; }
  void OpenView() override;
};

class TfrmSalesTaxAuthInvDV : public TfrmSalesTaxDVBase {
 public:
  explicit TfrmSalesTaxAuthInvDV(ui::TComponent* owner = nullptr);

 protected:
  TView View() const override { return TView::AuthInv; }
  void OpenView() override;
};

class TfrmSalesTaxAuthSumDV : public TfrmSalesTaxDVBase {
 public:
  explicit TfrmSalesTaxAuthSumDV(ui::TComponent* owner = nullptr);

 protected:
  TView View() const override { return TView::AuthSum; }
  void OpenView() override;
};

// The menu commands.
void ShowSalesTaxDetailDataView();
void ShowSalesTaxSummaryDataView();
void ShowSalesTaxAuthInvDataView();
void ShowSalesTaxAuthSumDataView();

}  // namespace ledger
