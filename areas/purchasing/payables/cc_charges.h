#pragma once
// "Misc Credit Card Charges": batches of charges on a company credit card without a supplier invoice, each
// line on an expense account; posting writes the batch and, through the database, its ledger transactions,
// and a posted batch can be reversed as a whole.
#include <string>

#include "core/ui/lookups/account_lookups.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace purchasing {

class TfrmCreditCardCharges : public coreui::TVyxForm {
 public:
  enum TEntryMode { emBrowse = 0, emEditHeader = 1, emNew = 2 };

  explicit TfrmCreditCardCharges(ui::TComponent* owner = nullptr);
  ~TfrmCreditCardCharges() override;

  static void ShowCreditCardCharges();

  ui::TPageControl* PageControl1;
  ui::TTabSheet *tsList, *tsDetail;
  ui::TDBGrid *dxDBGrid1, *grdCharges;
  ui::TButtonEdit* edtCCEH_BANKCODE;  // drops the credit-card accounts down from its button
  ui::TEdit *edtCCEH_REFERENCE, *edtStatus, *edtCharges, *edtReversalDate, *edtBalance,
      *edtNewBalance;
  ui::TLabel *lblCharges, *lblReversalDate, *lblBalance, *lblNewBalance;
  ui::TButton *btnAddLine, *btnDeleteLine, *btnCancelLine;
  ui::TButton *bbnNew, *btnUpdate, *bbnCancel, *btnReverse, *bbnClose;
  coreui::TFrmPopDrpBankAcctLook* lkpCardAcct;
  coreui::TFrmPopDrpGLCodeLook* lkpGLAccount;
  db::TQuery qryList;
  db::TMemData memCharges;
  db::TDataSource dsList, dsCharges;

  int EntryMode() const { return mode_; }
  double NewCharges() const { return charges_; }
  double Balance() const { return balance_; }

  void RefreshList();
  void bbnNewClick();
  // The batch of the list's current row on the "Detail" page; false when it is gone.
  bool OpenBatch();
  void CardAccountChosen();
  void btnAddLineClick();
  void btnDeleteLineClick();
  void btnCancelLineClick();
  // False when a check stopped the posting or it failed.
  bool btnUpdateClick();
  bool btnReverseClick();
  void bbnCancelClick();
  void PageControl1Changing(bool& allowChange);
  void FormCloseQuery(bool& canClose);
  void SetEntryMode(int mode);
  void UpdateControls();
  // The line rules; the message of the first that fails, empty when the line passes.
  static std::string CheckLine(const base::TDateTime& postDate, bool hasDate, const std::string& account,
                               const std::string& payee, double amount);

 private:
  void LineBeforePost(db::TDataSet& d);
  void LineAfterPost(db::TDataSet& d);
  void ShowTotals();
  bool LineIsBlank();
  void DropBlankLine();
  void PostBatch();
  void ReverseBatch(double tranNo);
  int mode_ = emBrowse;
  double charges_ = 0, balance_ = 0;
  base::TDateTime lastPostDate_;
  bool loading_ = false;
};

}  // namespace purchasing
