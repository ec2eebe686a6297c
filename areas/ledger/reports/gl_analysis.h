#pragma once
// "GL Spreadsheet Generator": named ledger analyses, each a list of columns (actual amounts of a year and a
// range of periods, budget amounts, or a formula over the other columns), a selection of accounts, sort keys
// and whether accounts with nothing but zeros are dropped; and the spreadsheet generated from one.
#include <functional>
#include <string>
#include <vector>

#include "core/ui/dataviews/layout_store.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/eval/evaluator.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace ledger {

// The GLSTRUCTURE column of a classification or sort key ("AcctClass" ACCT_CLASS, "AcctGroup" ACCT_GROUP,
// "AcctType" ACCT_TYPE, "Account" and "FullAccount" FULL_ACCOUNT); any other text stands for itself, and is
// taken only when it is a plain name of a GLSTRUCTURE column (else raises).
std::string ClassificationColumn(const std::string& classification);

// The account selection of an analysis as a condition: "(" + a range condition per selection row joined by
// their connectors + ")"; in force only when longer than one character. Codes are single-quoted literals.
std::string BuildSelectionClause(const std::string& analysisId);

// A year code ("C", "P", "N" against the current year) or a literal year.
std::string ResolveYear(const std::string& code, const std::string& currentYear);
// A period code ("C", "P", "N" against the current period, never leaving the current year) or a literal
// number, two digits.
std::string ResolvePeriod(const std::string& code, const std::string& currentPeriod, const std::string& lastPeriod);

// A modal pick list over a query: a search box that filters the rows on their text fields, OK and Cancel.
class TfrmBrowseqry1 : public ui::TForm {
 public:
  explicit TfrmBrowseqry1(ui::TComponent* owner = nullptr);
  void FitToColumns();
  void ApplyFilter();
  ui::TEdit* edtSearch;
  ui::TButton *btnRefresh, *btnOK, *btnCancel;
  ui::TDBGrid* grid;
  db::TDataSource dsQuery;
  db::TDataSet* Query = nullptr;

 private:
  std::string filterText_;
};

// Writes the result field of the row chosen in the pick list over the query into the field (or the edit);
// false when cancelled. The query's open state is kept.
bool PickFromQuery(db::TQuery& query, const std::string& resultField, db::TField* targetField, ui::TCustomEdit* edit,
                   int helpContext, const std::string& caption, const std::string& keyField);

// "Selection Criteria for Ledger Analysis": one viewer; an open one comes to the front with its text.
class TfrmGLSelectionShow : public ui::TForm {
 public:
  explicit TfrmGLSelectionShow(ui::TComponent* owner = nullptr);
  ~TfrmGLSelectionShow() override;
  static TfrmGLSelectionShow* ShowSelection(const std::string& text);
  static TfrmGLSelectionShow* Instance();
  ui::TMemo* memSelection;
  ui::TButton* btnClose;
};

class TfrmGLAnalysis : public ui::TForm {
 public:
  explicit TfrmGLAnalysis(ui::TComponent* owner = nullptr);
  ~TfrmGLAnalysis() override;
  static TfrmGLAnalysis* Instance();

  void CreatePeriods();
  void CreateSelectSQL();
  void GenerateInfo();
  void PrepareDetailQuery(base::TDateTime start, base::TDateTime end);
  void DeleteZeroRows();
  void FillEmptyCells();
  // The spreadsheet of the analysis on the screen, without showing it; false when a column's formula failed.
  void Generate();
  void bbnReportsClick();
  void btnTestClick();
  void BitBtn1Click();
  void btnNewClick();
  void btnCancelClick();
  void btnDeleteClick();
  void FromToButtonClick(bool from);
  void PostPending();
  void pcMainChanging(bool& allow);
  void pcMainChange();

  std::string CurrentPeriodId() const;
  std::string SelectionClause() const { return selectionClause_; }
  bool ClauseInForce() const { return selectionClause_.size() > 1; }

  ui::TPanel *pnlButtons, *pnlColsHead, *pnlSelHead;
  ui::TPageControl* pcMain;
  ui::TTabSheet *tsList, *tsColumns, *tsSelections;
  ui::TDBGrid *dxDBGrid1, *dxDBGrid2, *dxDBGrid3;
  ui::TDBEdit *edtName, *edtDescrip, *edtName2, *edtDescrip2, *edtSort1, *edtSort2, *edtSort3;
  ui::TDBMemo* memFormula;
  ui::TDBCheckBox* chkNonZero;
  ui::TButton *btnNew, *btnCancel, *btnDelete, *bbnReports, *btnClose, *btnTest, *BitBtn1;
  ui::TComboBox* cbxCurrent;
  db::TTable tblAnalysis{"tblAnalysis"}, tblCols{"tblCols"}, tblSel{"tblSel"};
  db::TDataSource dsAnalysis, dsCols, dsSel;
  db::TMemData memYears{"memYears"}, memPeriods{"memPeriods"}, memResults{"memResults"};
  db::TQuery qryDetail{"qryDetail"};
  std::vector<std::string> TypeChoices;
  std::string SortList;
  eval::TEvaluator Evaluator;
  // Runs instead of the modal grid screen (tests look at the spreadsheet there).
  std::function<void(TfrmGLAnalysis&)> OnShowGrid;

 private:
  void FillColumn(db::TTable& column, bool test, base::TDateTime& lastStart, base::TDateTime& lastEnd);
  bool EvaluateColumn(const std::string& formula, const std::string& field, bool test);
  void AppendAccountRows(bool withSort);
  std::string selectionClause_;
};

void ShowGLAnalysis();

// The result of a generation: the rows with their sums, saved layouts, output and the analysis report.
class TfrmGLAnalysisGrid : public ui::TForm {
 public:
  TfrmGLAnalysisGrid(ui::TComponent* owner, TfrmGLAnalysis& analysis);
  ~TfrmGLAnalysisGrid() override;
  void CreatedxDBGridColumns();
  void btnEditReportClick();
  void btnPrintReportClick();
  // The report template: "pp" + the analysis name, a plain file name in the Reports folder; empty (after a
  // message) for a name that would leave it.
  std::string TemplateName() const;
  ui::TDBGrid* dxDBGrid1;
  ui::TButton *btnSaveLayout, *btnLayoutList, *btnCustomize, *btnOutput, *btnEditReport, *btnPrintReport, *btnClose;
  db::TDataSource dsResults;
  std::string AnalysisName;
  ui::TPopupMenu* pmSummary;  // a footer cell's summary kind

 private:
  TfrmGLAnalysis& analysis_;
  coreui::TDVSummaryContext summaryContext_;
  class TAnalysisLayoutHolder;
  ui::TComponent* layout_ = nullptr;
};

}  // namespace ledger
