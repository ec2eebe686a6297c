#pragma once
// "Journal Entry": general and payroll journals entered by hand in BATCHTTL and BATCHDET, with running totals,
// printing, posting to GLFILE and BANKTRANSFER, recurring journals (save and recall) and the reversal of a
// posted journal.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/table.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {
class TFrmPopDrpGLCodeLook;
}

namespace ledger {

// Posts journal `batch` in one transaction: a GLFILE row per line and a BANKTRANSFER row per line with a
// bank code, then the status "Posted". The status is read again inside the transaction, so a journal
// posted meanwhile by another user is refused rather than posted twice; any failure leaves nothing.
// Raises EVyxError (the refusal) or the database's error.
void PostJournalEntry(const std::string& batch);

class TfrmGLJournal : public coreui::TVyxForm {
 public:
  explicit TfrmGLJournal(ui::TComponent* owner = nullptr);
  ~TfrmGLJournal() override;

  db::TTable qryBatch_{"qryBatch_"};
  db::TTable tblBatchDet_{"tblBatchDet_"};
  db::TDataSource dsBatch, dsBatchDet;

  ui::TPageControl* pgJournal;
  ui::TTabSheet *tabList, *tabBatch;
  // List page.
  ui::TDBGrid* dxDBGrid1;
  ui::TCheckBox *ckOpen, *ckPrinted, *ckPosted, *ckBalanced;
  ui::TButton *btnPost, *nfBtn3, *bbnPrintList, *bbnReverse, *bbnNew, *btnDelete, *BitBtn1;
  ui::TPopupMenu* popNewJEType;
  ui::TMenuItem *mnuGeneral, *mnuPayroll;
  ui::TStatusBar* StatusBar1;
  // Details page.
  ui::TDBEdit *dxDBEdit1, *dxDBEdit2;
  ui::TDBDateEdit* dbeBatchTTLDate;
  ui::TEdit *edtJournalType, *edtTotalDebits, *edtTotalCredits, *edtDifference;
  ui::TPageControl* pgLines;
  ui::TTabSheet *tabLines, *tabNotes;
  ui::TDBMemo* dxDBMemo1;
  ui::TDBGrid* Batchgrid;
  ui::TButton *bbnOK, *bbnDelete, *btnAdd, *btnCancel, *nfBtn4, *bbnSave, *bbnRecall;
  ui::TGroupBox* grpRecurring;
  coreui::TFrmPopDrpGLCodeLook* GLLookup = nullptr;

  // The printed journal: GLJournallPrintout from the Reports folder, else its built-in layout.
  rpt::TppReport GLJournallPrintout;
  rpt::TppDBPipeline ppBatch{"ppBatch", &qryBatch_}, ppLines{"ppLines", &tblBatchDet_};

  double TotalDebits() const { return totalDebits_; }
  double TotalCredits() const { return totalCredits_; }

  // Handlers.
  void mnuGeneralClick() { NewJournal("GJ"); }
  void mnuPayrollClick() { NewJournal("PR"); }
  void bbnNewClick();
  void btnAddClick();
  void bbnDeleteClick();
  void btnCancelClick();
  void bbnOKClick();
  void btnDeleteClick();
  void btnPostClick();
  void nfBtn3Click();
  void bbnPrintListClick();
  void nfBtn4Click();
  void bbnSaveClick();
  void bbnRecallClick();
  void bbnReverseClick();
  void StatusBoxClick() { ApplyStatusFilter(); }
  void dxDBGrid1DblClick();
  // Leaving a page (or closing): false, after its warning, when the journal could not be saved.
  bool pgJournalChanging();
  void pgJournalChange();
  void FormClose(ui::TCloseAction& action);
  void FormCloseQuery(bool& canClose);

  // Where the focus was when Cancel was pressed: the lines grid, or a header editor.
  enum class TCancelFocus { Lines, Header, Other };
  TCancelFocus CancelFocus() const;

  // The reverse mode the picker set (its "&Reverse" button).
  bool PickerReverseMode = false;

 private:
  void NewJournal(const std::string& type);
  void ShowJournalType();
  void EnableListButtons();
  void ApplyStatusFilter();
  void ReadControlAccounts();
  void WarnUnassignedBankAccounts();
  void ShowTotals();
  void ReadTotalsFromDatabase();
  bool JournalPosted() const;
  void PutHeaderInEdit();
  bool SaveLineInEdit();
  bool SaveHeaderInEdit();
  void BuildPrintout();

  // Dataset events.
  void BatchNewRecord(db::TDataSet& d);
  void BatchBeforePost(db::TDataSet& d);
  void BatchBeforeEdit(db::TDataSet& d);
  void BatchAfterScroll();
  void DetNewRecord(db::TDataSet& d);
  void DetBeforeInsertOrEdit(db::TDataSet& d);
  void DetBeforePost(db::TDataSet& d);
  void DetBeforeCancel(db::TDataSet& d);
  void DetBeforeDelete(db::TDataSet& d);
  void DetAfterScroll();
  void AcctValidate(db::TField& f);
  void AcctChange(db::TField& f);
  // The account cell's editor is open: the lookup is finding the account key by key.
  bool AccountBeingTyped() const;
  // The warning for a control account; false when the person answers No.
  bool ConfirmControlAccount(const std::string& account);
  void FocusAmountOf(const std::string& account);
  // The typing in the account cell ended: the account there is questioned and the cursor moves to its amount.
  void AccountTyped();
  void AmountChange(db::TField& f, bool debit);
  void BankCodeValidate(db::TField& f);
  void DateValidate(db::TField& f);
  void SettleBankCode();

  // Copying lines (recall and reversal).
  void CopyRecurringLines(const std::string& recurringBatch, bool reverse);

  std::string newType_ = "GJ";
  bool newJournalStarted_ = false;
  bool reversalInProgress_ = false, recallInProgress_ = false, copying_ = false;
  bool accountTyped_ = false, restoringAccount_ = false;
  std::string accountBeforeTyping_;
  // The control of the Details page the focus was last in before Cancel took it (null for one that is not a
  // lines or header control).
  const ui::TControl* focusBeforeCancel_ = nullptr;
  double totalDebits_ = 0, totalCredits_ = 0;
  double lineDebit_ = 0, lineCredit_ = 0;      // the current line as the totals hold it
  double storedDebit_ = 0, storedCredit_ = 0;  // the current line as stored
  std::string inventoryAcct_, wipAcct_, arAcct_, apAcct_, rniAcct_, ceAccount_;
};

// The main window's "Journal Entry": refused until the chart of accounts exists; an open screen comes to the
// front, otherwise the screen is shown modally and released.
void ShowJournalEntry();

}  // namespace ledger
