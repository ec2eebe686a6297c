#pragma once
// The screen base of every CSV import: a four-step wizard (introduction, file, column mapping, import) that
// parses the file, maps its columns to the import's fields, checks every row and writes the rows in one
// transaction through the subclass, with a coloured log of what the checks found.
#include <memory>
#include <string>
#include <vector>

#include "core/data/containers/sortable_array.h"
#include "core/data/imports/csv_parser.h"
#include "core/data/imports/import_fields.h"
#include "core/data/imports/rtf_builder.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace coreui {

// The data rows in the order they are written: file order, after the heading line when there is one.
class TImportIndex : public core::TSortableArray {
 public:
  core::TImportDataset* Dataset = nullptr;
  bool HasHeadingLine = true;

  void Build(core::TImportDataset& dataset, bool hasHeadingLine);
  int RowAt(int position) const { return rows_.at(static_cast<size_t>(position)); }
  int Count() override { return static_cast<int>(rows_.size()); }
  void Swap(int i, int j) override;
  // For diagnosis: every position and its row in an information box.
  void ShowPositions() const;

 private:
  std::vector<int> rows_;
};

class TfrmImportGUI : public ui::TForm {
 public:
  explicit TfrmImportGUI(ui::TComponent* owner = nullptr);
  ~TfrmImportGUI() override;

  // A new import screen with its import defined (DefineImport runs once the object is complete).
  template <class T, class... Args>
  static std::unique_ptr<T> Create(Args&&... args) {
    auto form = std::make_unique<T>(std::forward<Args>(args)...);
    form->FormCreate();
    return form;
  }

  core::TImportErrorList ErrorList;
  std::unique_ptr<core::TCSVParser> Parser;
  std::string ImportInfo;
  std::string ImportName;
  TImportIndex Index;
  std::string SupportingTables;
  int LogPosition = 0;
  std::string Log;
  bool OfferIgnoredListing = false;
  bool ShowingIgnored = false;

  core::TImportDataset& Dataset() { return Parser->Dataset(); }

  // Steps and buttons.
  void UpdateButtons();
  void btnNextClick();
  void btnBackClick();
  void btnCancelClick();
  bool LoadImportFile();
  void FillColumnList();
  void FillFieldGrid();
  // The user's choice in "Your Data" of a grid row: an entry of the column list (0 is the empty one).
  void memFields_DataValidate(int gridRow, int entryIndex);
  void RunImport();
  bool CheckDuplicateMapping();
  void ApplyMapping();
  void TakeShownColumns();
  void FlushLog();
  void LogResult(const core::TImportRuleResultRec& result);
  void ShowLog();
  void UpdateCounters();
  void BuildIntro();
  void BuildIndex();
  void btnOutputErrorsClick();

  // Entries of the column list: the name shown and the CSV column (-1 for the empty entry).
  struct TColumnEntry {
    std::string Name;
    int Column = -1;
  };
  const std::vector<TColumnEntry>& ColumnList() const { return columnList_; }
  int GridColumnOf(int gridRow) const { return gridColumns_.at(static_cast<size_t>(gridRow)); }

  // Controls.
  ui::TPanel* pnlLeft = nullptr;
  ui::TPanel* pnlBottom = nullptr;
  ui::TLabel* lblStep[4] = {};
  ui::TButton* btnNext = nullptr;
  ui::TButton* btnBack = nullptr;
  ui::TButton* btnCancel = nullptr;
  ui::TPageControl* pcMain = nullptr;
  ui::TTabSheet* tsIntro = nullptr;
  ui::TTabSheet* tsSelectFile = nullptr;
  ui::TTabSheet* tsMapFields = nullptr;
  ui::TTabSheet* tsImport = nullptr;
  ui::TRichEdit* reIntro = nullptr;
  ui::TCheckBox* cbHeadingLine = nullptr;
  ui::TButtonEdit* edtFile = nullptr;
  ui::TDBGrid* grdFields = nullptr;
  ui::TGridColumn* colYourData = nullptr;
  ui::TGridColumn* colRequired = nullptr;
  ui::TGridColumn* colVyxField = nullptr;
  ui::TGridColumn* colType = nullptr;
  ui::TGridColumn* colLen = nullptr;
  ui::TGridColumn* colKey = nullptr;
  ui::TGridColumn* colColumn = nullptr;
  ui::TProgressBar* pbProgress = nullptr;
  ui::TLabel* lblProcessed = nullptr;
  ui::TLabel* lblWarnings = nullptr;
  ui::TLabel* lblErrors = nullptr;
  ui::TLabel* lblIgnored = nullptr;
  ui::TButton* btnOutputErrors = nullptr;
  ui::TRichEdit* reLog = nullptr;

  void FormCreate();

 protected:
  virtual void DefineImport() = 0;
  virtual void ImportRecord() = 0;
  virtual void BeforeImport() {}
  virtual void AfterImport() {}
  virtual void BeforePost() {}
  virtual void AfterPost() {}
  virtual void PrepareRecord() {}

 private:
  void BuildControls();
  void ShowStep(int step);
  int DataRowCount();
  void ImportInsideTransaction();
  std::unique_ptr<core::TRTFBuilder> log_;
  std::vector<TColumnEntry> columnList_;
  std::vector<int> gridColumns_;
};

}  // namespace coreui
