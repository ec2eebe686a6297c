#pragma once
// "Account Balances Inquiry": for every bank account and credit card, the last posted statement balance, the
// movement not yet reconciled and their sum.
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace ledger {

class TfrmBankInquiry : public ui::TForm {
 public:
  explicit TfrmBankInquiry(ui::TComponent* owner = nullptr);
  ~TfrmBankInquiry() override;
  std::string ClassName() const override { return "TfrmBankInquiry"; }
  static TfrmBankInquiry* Instance();

  void LoadBalances();

  db::TMemData memCash, memLiabs;
  db::TDataSource dsCash, dsLiabs;
  ui::TDBGrid *dbgBankCodes, *dbgCreditCards;
  ui::TCheckBox* chkInactive;
  ui::TButton *bbnPrintList, *btnPrintLiabs, *btnCancel;
};

void ShowAccountBalancesInquiry();

}  // namespace ledger
