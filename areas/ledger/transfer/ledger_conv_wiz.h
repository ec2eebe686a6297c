/*
 * Declares the manager and the pages of a step-by-step change of accounting configuration. The
 * manager holds a pointer to the chosen conversion, and the pages reach it through ConvManager.
 * The document pages share one abstract base that asks virtual functions for wording and SQL; the
 * four concrete classes answer with the conditions and queries of ledger_conversion, so a page
 * describes documents by the same rules that the conversion applies. The host reads CanGoNext and
 * IsDone to set its buttons, and the last page ends the run by reporting itself done.
 */
#pragma once
// The "Accounting Configuration" wizard: the choice of configuration, the pages that count or list the
// documents a conversion changes (marked transferred, or paid off), and the page that converts.
#include <functional>
#include <string>
#include <vector>

#include "areas/ledger/transfer/ledger_conversion.h"
#include "areas/ledger/transfer/wizard.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace rpt {
class TppReport;
}

namespace ledger {

class TLedgerConvWizMgr : public TWizardMgr {
 public:
  using TWizardMgr::TWizardMgr;
  std::string GetCaption() override { return "Accounting Configuration"; }
  void GetSize(int& width, int& height) override {
    width = 500;
    height = 375;
  }
  // NextPage calls this before it asks for the following class, and also with a null page before
  // the first one, so both overrides must accept null.
  void BeforeNext(TFrmWizSub* page) override;
  // The host calls this each time it refreshes its buttons, not only on Next, so it must answer
  // without side effects.
  TWizPageClass GetPageClassAfter(TFrmWizSub* page) override;

  const TLedgerConversion* Conversion() const { return conversion_; }
  std::string ConversionTitle() const { return conversion_ ? conversion_->Title : std::string(); }

 private:
  // Borrowed, not owned. It is null until a conversion is set, and ConversionTitle then gives an
  // empty string.
  const TLedgerConversion* conversion_ = nullptr;
};

// The page every step of this wizard builds on: a title, an explanation and the pages' fill of the host.
class TfrmLedgerWizPage : public TFrmWizSub {
 public:
  explicit TfrmLedgerWizPage(ui::TComponent* owner = nullptr);
  ui::TAlign GetAlign() override { return ui::TAlign::alClient; }
  // Null when the manager is of another class or not yet set. CreatePage sets Manager after
  // construction, so page constructors can't use this; InitPage can.
  TLedgerConvWizMgr* ConvManager() const { return dynamic_cast<TLedgerConvWizMgr*>(Manager); }

  ui::TLabel* lblTitle;
  ui::TMemo* mmoInfo;
};

class TfrmLedgerConversionWiz : public TfrmLedgerWizPage {
 public:
  explicit TfrmLedgerConversionWiz(ui::TComponent* owner = nullptr);
  void InitPage(TFrmWizSub* previous) override;
  // Next stays disabled while the choice equals the current configuration, because no conversion
  // leads from a configuration to itself. With current_ 0, choosing 2 enables it and going back to
  // 0 disables it again.
  bool CanGoNext() override { return chosen_ != current_; }
  void rgpOptionsClick();

  int CurrentConfig() const { return current_; }
  int ChosenConfig() const { return chosen_; }
  // The configuration of each item of rgpOptions.
  const std::vector<int>& OptionConfigs() const { return configs_; }
  // Selects the item of the configuration as a user would.
  void Choose(int config);

  ui::TRadioGroup* rgpOptions;

 private:
  std::vector<int> configs_;
  int current_ = 0, chosen_ = 0;
  bool settingUp_ = false;
};

// The options of the document pages: print the list first, or go on.
class TfrmConvListPage : public TfrmLedgerWizPage {
 public:
  explicit TfrmConvListPage(ui::TComponent* owner, const std::string& continueCaption);
  // Runs at each showing, also after Back, while InitPage runs once when the page is made. State
  // that must be fresh on each visit belongs here.
  void PageShown(int direction) override;
  bool CanGoNext() override { return rbtPrintInvoices->Checked() || rbtDoNothing->Checked(); }

  // These are pure virtual until the concrete classes, so the constructors of this class and of
  // the two middle classes must not call them. InitPage is the earliest place that can.
  virtual std::string LedgerCode() const = 0;
  virtual std::string PartyWord() const = 0;
  virtual std::string PageTitle() const = 0;
  virtual std::string ReportSQL() const = 0;
  virtual std::string SelectionSQL() const = 0;
  virtual std::string SummarySQL() const = 0;
  virtual std::string ReportTitle() const = 0;
  // The report of the list, previewed on the screen.
  void PrintList();

  ui::TGroupBox* grpOptions;
  ui::TRadioButton *rbtPrintInvoices, *rbtDoNothing;

 protected:
  void ShowOptions(bool show);
  std::string PartyCaption() const;  // the party word with a capital first letter

 private:
  bool clearing_ = false;
};

// Base of the pages for documents that will be marked transferred. It keeps two totals, which the
// concrete class obtains through CountDocuments.
class TfrmTrfPaidInvWiz : public TfrmConvListPage {
 public:
  explicit TfrmTrfPaidInvWiz(ui::TComponent* owner = nullptr);
  void InitPage(TFrmWizSub* previous) override;
  std::string ReportTitle() const override { return "Fully or Partially Paid Untransferred Invoices"; }
  virtual void CountDocuments(int& fully, int& partially) const = 0;
  int FullyPaid() const { return fully_; }
  int PartiallyPaid() const { return partially_; }

 private:
  int fully_ = 0, partially_ = 0;
};

class TfrmTrfPaidInvAR : public TfrmTrfPaidInvWiz {
 public:
  using TfrmTrfPaidInvWiz::TfrmTrfPaidInvWiz;
  std::string LedgerCode() const override { return "AR"; }
  std::string PartyWord() const override { return "customer"; }
  std::string PageTitle() const override { return "Convert Customer Invoices"; }
  std::string ReportSQL() const override { return ReceivablesToMarkReportSql(); }
  std::string SelectionSQL() const override { return ReceivablesToMarkWhere(); }
  std::string SummarySQL() const override { return {}; }
  void CountDocuments(int& fully, int& partially) const override { CountReceivablesToMark(fully, partially); }
};

// The counts are per expense head but the printed list has one line per supplier invoice. An
// invoice with two qualifying heads adds 2 to the counts and one line to the list.
class TfrmTrfPaidInvAP : public TfrmTrfPaidInvWiz {
 public:
  using TfrmTrfPaidInvWiz::TfrmTrfPaidInvWiz;
  std::string LedgerCode() const override { return "AP"; }
  std::string PartyWord() const override { return "supplier"; }
  std::string PageTitle() const override { return "Convert Supplier Invoices"; }
  std::string ReportSQL() const override { return PayablesToMarkReportSql(); }
  std::string SelectionSQL() const override { return PayablesToMarkWhere(); }
  std::string SummarySQL() const override { return {}; }
  void CountDocuments(int& fully, int& partially) const override { CountPayablesToMark(fully, partially); }
};

class TfrmPayTrfInvWiz : public TfrmConvListPage {
 public:
  explicit TfrmPayTrfInvWiz(ui::TComponent* owner = nullptr);
  ~TfrmPayTrfInvWiz() override;
  void InitPage(TFrmWizSub* previous) override;
  std::string ReportTitle() const override { return "Transferred Invoices with Open Balance"; }

  // The query is declared before the data source, so it is destroyed after it. Both go before the
  // base form is destroyed, so nothing that the base still holds may use them by then.
  db::TQuery qryOpenNames;
  db::TDataSource dsOpenNames;
  ui::TLabel* lblListMsg;
  ui::TDBGrid* grdOpenNames;
};

class TfrmPayTrfInvAR : public TfrmPayTrfInvWiz {
 public:
  using TfrmPayTrfInvWiz::TfrmPayTrfInvWiz;
  std::string LedgerCode() const override { return "AR"; }
  std::string PartyWord() const override { return "customer"; }
  std::string PageTitle() const override { return "Convert Customer Invoices"; }
  std::string ReportSQL() const override { return ReceivablesToPayReportSql(); }
  std::string SelectionSQL() const override { return ReceivablesToPayWhere(); }
  std::string SummarySQL() const override { return ReceivablesToPaySummarySql(); }
};

// The unit here is the expense head, in the summary as in the printed list, so a supplier invoice
// with two open heads counts twice.
class TfrmPayTrfInvAP : public TfrmPayTrfInvWiz {
 public:
  using TfrmPayTrfInvWiz::TfrmPayTrfInvWiz;
  std::string LedgerCode() const override { return "AP"; }
  std::string PartyWord() const override { return "supplier"; }
  std::string PageTitle() const override { return "Convert Supplier Invoices"; }
  std::string ReportSQL() const override { return PayablesToPayReportSql(); }
  std::string SelectionSQL() const override { return PayablesToPayWhere(); }
  std::string SummarySQL() const override { return PayablesToPaySummarySql(); }
};

// Once converted_ is true the page counts as finished: the host disables Back, turns Cancel into
// Close and closes without asking. The host sees the change only when it refreshes its buttons,
// for example through NotifyWizard.
class TfrmConvFinalWiz : public TfrmLedgerWizPage {
 public:
  explicit TfrmConvFinalWiz(ui::TComponent* owner = nullptr);
  void InitPage(TFrmWizSub* previous) override;
  bool CanGoNext() override { return false; }
  bool IsDone() override { return converted_; }
  void btnConvertClick();

  ui::TLabel* lblConversion;
  ui::TButton* btnConvert;

 private:
  bool converted_ = false;
};

// Called with the report of a printed list just before it prints (tests send it to a file).
std::function<void(rpt::TppReport&)>& OnConversionListPrinting();

// The menu command.
void ShowAccountingConfiguration();

}  // namespace ledger
