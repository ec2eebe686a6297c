#pragma once
// Dispatch lists: the stock moved by posted batches of one document (job issues, job receipts, sales-order
// picks, purchase-order receipts), one row per item, location and characteristic values, laid out at run time
// with the columns, sort and orientation the user chose. The opening screen's callback runs once the list went
// to a printer, so it can mark its batches printed.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ui/grid/fra_col_def.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace core {
class TSelectBuilder;
}
namespace rpt {
class TppReport;
}
namespace ui {
class TComponent;
}

namespace inventory {

// One printed column of the list.
struct TRepColDef {
  std::string Name, Caption, DataField;
  bool Stretch = false;
  bool Visible = true;
  double WidthMm = 0;
};
using TRepColDefs = std::vector<TRepColDef>;

struct TDispatchChar {
  std::string Name, Label;
};

class TFrmDispatchReport : public coreui::TVyxForm {
 public:
  explicit TFrmDispatchReport(ui::TComponent* owner = nullptr);

  ui::TLabel *lblHeaderNum, *edtHeaderNum, *lblHeaderName, *edtHeaderName, *lblTradingName, *edtTradingName,
      *lblContactName, *edtContactName;
  coreui::TFraColDef* FraColDef1;
  ui::TRadioGroup* rgpOrientation;
  ui::TButton *btnPrint, *btnClose;
  db::TQuery qryBatchHeader, qryBatchItemTrans, qryBatchChars, qrySerials, qryNotes;
  db::TMemData dxCharsData;

  // Runs after the list was printed on a printer (not after an export or a preview alone).
  std::function<void()> AfterPrint;

  // The header of the batches (a comma list of batch numbers); 0 without showing anything unless it gives
  // exactly one document, else the modal result.
  int Run(const std::string& batchList);

  virtual void InitForm();
  virtual void FitHeight();
  virtual void DefineColumns();
  virtual void AddBatchSource(core::TSelectBuilder& builder) = 0;
  virtual void AddItemSource(core::TSelectBuilder& builder) = 0;
  virtual std::string GetNotesSQL(double transRowId) = 0;
  virtual void AddDescriptionColumn(core::TSelectBuilder& builder);
  virtual void AddDetailColumns(core::TSelectBuilder& builder);
  virtual std::string GetHeaderSQL() = 0;

  void btnPrintClick();

  // The detail statement as Print builds it (with the characteristics loaded).
  std::string GetDetailSQL();
  void LoadChars();
  const std::vector<TDispatchChar>& PlainChars() const { return plainChars_; }
  const std::vector<TDispatchChar>& SerialChars() const { return serialChars_; }
  const TRepColDefs& RepColDefs() const { return repColDefs_; }
  const std::string& BatchList() const { return batchList_; }
  bool NegateQty = false;
  bool PrintNotes = false;
  std::string Title;

  // Called with the report once its preview exists (tests print or export it there).
  static std::function<void(rpt::TppReport&)>& OnPreviewShown();

 protected:
  // The document column of the batch source (DE.JOBNO or PR.PONUM).
  virtual std::string BatchHeadExpr() const = 0;
  void AddGrouped(core::TSelectBuilder& builder, const std::string& expression, const std::string& alias);
  void AddRepColDef(const std::string& name, const std::string& caption, bool stretch = false);
  // The batch table with its batch numbers; the stock ledger rows of its document rows and their items.
  void AddBatchTable(core::TSelectBuilder& builder, const std::string& table, const std::string& alias,
                     const std::string& batchColumn);
  void AddLedgerJoins(core::TSelectBuilder& builder, const std::string& documentRow);
  // The notes of the batches' document lines that hold the item of the detail row.
  std::string LineNotesSql(const std::string& note, const std::string& lineTable, const std::string& lineKey,
                           const std::string& sourceKey, const std::string& itemColumn, double transRowId);
  std::string HeaderNumCaption = "Job No", HeaderNameCaption = "Job Name", TradingNameCaption = "Trading Name",
              ContactNameCaption = "Customer";
  bool ShowContactName = false;

 private:
  void FillMemoRows(double memoWidthMm);
  std::string SerialText(db::TDataSet& row);
  std::string NotesText(double transRowId);
  void PrintReport();
  std::string batchList_;
  TRepColDefs repColDefs_;
  std::vector<TDispatchChar> plainChars_, serialChars_;
  std::map<std::string, int> positions_;  // select-list position of each column alias
  int columnCount_ = 0;
};

// Batches of job transactions (DETLENTR).
class TFrmDispatchJob : public TFrmDispatchReport {
 public:
  using TFrmDispatchReport::TFrmDispatchReport;
  void AddBatchSource(core::TSelectBuilder& builder) override;
  void AddItemSource(core::TSelectBuilder& builder) override;
  std::string GetNotesSQL(double transRowId) override;
  std::string GetHeaderSQL() override;
  virtual void AddHeaderColumns(core::TSelectBuilder& builder);

 protected:
  std::string BatchHeadExpr() const override { return "DE.JOBNO"; }
  void AddJobHeaderColumns(core::TSelectBuilder& builder, const std::string& tradingName);
};

class TFrmDispatchJobIss : public TFrmDispatchJob {
 public:
  using TFrmDispatchJob::TFrmDispatchJob;
  void InitForm() override;
  void DefineColumns() override;
  void AddDescriptionColumn(core::TSelectBuilder& builder) override;
  void AddDetailColumns(core::TSelectBuilder& builder) override;
};

class TFrmDispatchJobRec : public TFrmDispatchJob {
 public:
  using TFrmDispatchJob::TFrmDispatchJob;
  void InitForm() override;
};

class TFrmDispatchSO : public TFrmDispatchJob {
 public:
  using TFrmDispatchJob::TFrmDispatchJob;
  void InitForm() override;
  void AddDescriptionColumn(core::TSelectBuilder& builder) override;
  void AddDetailColumns(core::TSelectBuilder& builder) override;
  void AddHeaderColumns(core::TSelectBuilder& builder) override;
};

// Batches of purchase-order receipt rows (PORECS).
class TFrmDispatchPoReceipt : public TFrmDispatchReport {
 public:
  using TFrmDispatchReport::TFrmDispatchReport;
  void InitForm() override;
  void AddBatchSource(core::TSelectBuilder& builder) override;
  void AddItemSource(core::TSelectBuilder& builder) override;
  std::string GetNotesSQL(double transRowId) override;
  std::string GetHeaderSQL() override;

 protected:
  std::string BatchHeadExpr() const override { return "PR.PONUM"; }
};

// The form of the class named (one of the five above) for the batches; the callback runs after printing on a
// printer. The modal result, or 0 when the batches cannot be shown (also for an unknown class or a list that is
// not numbers).
int ShowDispatchReport(const std::string& formClass, const std::string& batchList,
                       const std::function<void()>& afterPrint, ui::TComponent* owner = nullptr);

}  // namespace inventory
