#pragma once
// The label report forms: a stock item with one of its stock rows, and the
// stock transaction of a purchase-order receipt or of a job receipt. Each
// offers the item's characteristics with a tick each; the ticked ones with
// their values reach the label through "ItemCharacteristics", the rest through
// the named pipelines templates use.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "areas/reports/templates/rpt_form.h"
#include "core/data/tables/mem_table.h"
#include "core/ui/lookups/item_lookups.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace reports {

// One pipeline of a label over its own query, read again with its key before
// each print.
struct TLabelSource {
  TLabelSource(const std::string& userName, const std::string& sql);
  db::TQuery Query;
  rpt::TppDBPipeline Pipeline;
  std::function<base::Variant()> Key;         // the :KEY parameter; none for a query without one
  std::function<void(db::TQuery&)> BindMore;  // parameters besides the key
};

// A field of a label pipeline: the select expression (empty: the table's column
// of that name), the field's name and the alias the designer shows.
struct TLabelField {
  const char* Expression;
  const char* Name;
  const char* Alias;
};

class TRptLabelForm : public TRptForm {
 public:
  explicit TRptLabelForm(ui::TComponent* owner = nullptr);
  ~TRptLabelForm() override;

  ui::TPanel* pnlChars;
  ui::TLabel* lblSelectChars;
  ui::TDBGrid* gridSelectChars;
  core::TMemTable memSelectChars_;
  core::TMemTable memItemChar_;
  db::TDataSource dsSelectChars;
  rpt::TppDBPipeline ppItemChar;

  void PrepareDesignData() override {}

  // The item's characteristics as choice rows, each ticked; the panel shows
  // only when there are some.
  void LoadCharChoice(const std::string& itemCode);
  // The ticked characteristics with their values in the current stock row (a
  // date in the short date format); nothing without stock rows.
  void FillCharValues(db::TDataSet& stockRows);
  // Ticks or unticks the choice row of a characteristic (by its name).
  void SetCharTicked(const std::string& charName, bool ticked);

  TLabelSource* Source(const std::string& userName) const;
  const std::vector<std::unique_ptr<TLabelSource>>& Sources() const { return sources_; }

 protected:
  TLabelSource& AddSource(const std::string& userName, const std::string& sql, std::function<base::Variant()> key);
  // A pipeline over "select <fields> from <table> where <keyColumn> = :KEY".
  TLabelSource& AddTableSource(const std::string& userName, const std::string& table, const std::string& keyColumn,
                               const std::vector<TLabelField>& fields, std::function<base::Variant()> key);
  // ADFIELD1..6 and ADDATE1..6 of a table's row, aliased after the prefix.
  TLabelSource& AddUserFieldsSource(const std::string& userName, const std::string& prefix, const std::string& table,
                                    const std::string& keyColumn, std::function<base::Variant()> key);
  void ReopenSources();

 private:
  std::vector<std::unique_ptr<TLabelSource>> sources_;
};

class TRptItemLabel : public TRptLabelForm {
 public:
  explicit TRptItemLabel(ui::TComponent* owner = nullptr);
  ~TRptItemLabel() override;
  std::string GetReportTitle() const override { return "Stock Item Label"; }

  ui::TPanel *pnlItem, *pnlStock;
  ui::TLabel *lblItemID, *lblSelectStock;
  ui::TButtonEdit* edtItemID;
  coreui::TFrmPopDrpItemLookup* ItemLookup = nullptr;
  ui::TDBGrid* gridStock;
  db::TQuery qryStock;
  db::TDataSource dsStock;
  core::TMemTable memImage;
  rpt::TppDBPipeline ppBDEImage;

  // The single instance with the item preset (the item panel hidden), shown
  // modally and freed; an empty code leaves the item to choose.
  static void ShowForItem(const std::string& itemCode);

  const std::string& ItemCode() const { return itemCode_; }
  void LoadItem(const std::string& itemCode);
  void PresetItem(const std::string& itemCode);
  bool ValidateInput() override;
  void PrepareData() override;
  // The picture file of the item: the local copy of its stored document, else
  // the path in PICTURE.
  std::string PictureFile();

 protected:
  void DoCreate() override;

 private:
  void BuildStockGrid();
  void LoadPicture();
  std::string itemCode_;
};

// The receipt labels, for one stock transaction (ITEMHUNO).
class TRptReceiptLabel : public TRptLabelForm {
 public:
  explicit TRptReceiptLabel(ui::TComponent* owner = nullptr);
  ~TRptReceiptLabel() override;

  db::TQuery qryStock;
  double ItemHUno = 0;
  std::string ItemCode;
  double UniqForRec = 0;

  // Resolves the transaction's item and receipt row, then the kind's own keys,
  // and loads the choice.
  void SetReceipt(double itemHUno);
  void PrepareData() override;

 protected:
  virtual void ResolveKeys() = 0;
};

class TRptPORecLabel : public TRptReceiptLabel {
 public:
  explicit TRptPORecLabel(ui::TComponent* owner = nullptr);
  std::string GetReportTitle() const override { return "PO Receipts Label"; }
  static void ShowForReceipt(double itemHUno);

  double PODetlID = 0;
  std::string PONumber, Supplier;

 protected:
  void ResolveKeys() override;
};

class TRptJobRecLabel : public TRptReceiptLabel {
 public:
  explicit TRptJobRecLabel(ui::TComponent* owner = nullptr);
  std::string GetReportTitle() const override { return "Job Receipts Label"; }
  static void ShowForReceipt(double itemHUno);

  std::string JobNo, LinkedOrder, LinkedLine, LinkedCustomer;
  double JobDetNo = 0;

 protected:
  void ResolveKeys() override;
};

}  // namespace reports
