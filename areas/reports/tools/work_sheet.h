#pragma once
// "Database Queries" worksheet: the result of a query the user writes in the SQL builder (or of a KPI's drill-down)
// loaded as rows of cells, then edited, formatted, summed, sorted, printed and saved as a workbook.
#include <memory>
#include <string>

#include "areas/reports/tools/sql_builder.h"
#include "core/ui/admin/qry_edit.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/spreadsheet_book.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/form.h"

namespace reports {

// The insert and delete cells dialog: tag 0 deletes, 1 inserts; the mode is the choice 0 to 3.
class TFeatureModifyForm : public ui::TForm {
 public:
  TFeatureModifyForm(ui::TComponent* owner, int tag);
  std::string ClassName() const override { return "TFeatureModifyForm"; }
  ui::TBevel* bvlCaption = nullptr;
  ui::TLabel* lblCaption = nullptr;
  ui::TRadioButton *rbShiftLeft = nullptr, *rbShiftTop = nullptr, *rbEntireRow = nullptr, *rbEntireColumn = nullptr;
  ui::TButton *btnOk = nullptr, *btnCancel = nullptr;
  int ModifyMode() const;
};

class TfrmWorkSht : public ui::TForm {
 public:
  explicit TfrmWorkSht(ui::TComponent* owner = nullptr);
  ~TfrmWorkSht() override;
  std::string ClassName() const override { return "TfrmWorkSht"; }

  static TfrmWorkSht* Instance();

  ui::TcxSpreadSheetBook* cxSpreadBook = nullptr;
  db::TQuery qry_;
  ui::TOpenDialog* dlgOpen = nullptr;
  ui::TSaveDialog* dlgSave = nullptr;
  ui::TPanel *pnlEdit = nullptr, *pnCellRect = nullptr;
  ui::TLabel* lblCellEdit = nullptr;
  ui::TEdit* edtCellEdit = nullptr;
  ui::TComboBox *cbxFontName = nullptr, *cbxFontSize = nullptr;
  ui::TToolBar *tbFormatting = nullptr, *tbStandard = nullptr, *tbHistory = nullptr;
  // Undo and redo, each dropping down the steps it can take back.
  ui::TToolButton *tbnUndo = nullptr, *tbnRedo = nullptr;
  // The sheet's pop-up: Select Col, Select Row, the Queries sub-menu, Delete... and Insert....
  ui::TPopupMenu* pmSheet = nullptr;
  ui::TToolButton *tbnAlignLeft = nullptr, *tbnAlignCenter = nullptr, *tbnAlignRight = nullptr, *tbnBold = nullptr,
                  *tbnItalic = nullptr, *tbnUnderline = nullptr, *tbnStrikeOut = nullptr;
  ui::TMainMenu* mnuMain = nullptr;
  ui::TMenuItem *mnuQueries = nullptr, *bbnQuery = nullptr, *Fo1 = nullptr, *mnuAutoCalc = nullptr,
                *mnuShowGrid = nullptr, *mnuShowHeaders = nullptr, *mnuShowFormulas = nullptr, *mnuR1C1 = nullptr;
  // Created with the worksheet, released when it closes.
  TfrmSqlBuilder* SqlBuilder = nullptr;
  coreui::TfrmQryEdit* QueryList = nullptr;

  // The next row a result's record goes to while it loads.
  int RowCounter = 0;

  void bbnQueryClick();
  void KPIResults();
  void Fo1Click();
  // The cell's number format becomes "0.00", then the text goes in as typed input.
  void SetCellText(int col, int row, const std::string& text);
  // Sum, Average, Count, Max, Min (0 to 4) of the selection into the cell below its right-hand column.
  void SummaryClick(int index);
  // One of the twelve border choices over the selection.
  void BorderClick(int item);
  void AlignClick(sheet::THorzAlign align);
  void FontStyleClick(ui::TToolButton* button, unsigned style);
  void cbxFontNameChange();
  void cbxFontSizeChange();
  void cbxFontSizeKeyPress(char32_t& key);
  // tag 0 delete, 1 insert: the cells dialog; a line insert: 2 or 3 without it.
  void ModifyCellsClick(int tag);
  void InsertLines(sheet::TCellShift mode);
  void edtCellEditChange();
  void edtCellEditExit();
  void OpenClick();
  void SaveClick();
  // The book's print preview through the grid print module, on the spreadsheet link's own paper.
  void PrintClick();
  void SelectionChanged();
  // The undo (redo) steps by name, then the count line.
  std::vector<std::string> HistoryItems(bool redo) const;
  static std::string HistoryCountLine(bool redo, int marked);
  void HistoryClick(bool redo, int index);
  // The drop-down of undo (redo) refilled from the book as it opens, its first step marked.
  void HistoryPopup(bool redo);
  // The pointer on step `index`: it and the steps above it are marked, and the count line counts them.
  void HistoryHover(bool redo, int index);
  // Whole columns from the active cell's to the selection's right one; whole rows likewise to its bottom.
  void SelectColClick();
  void SelectRowClick();
  void FormClose(ui::TCloseAction& action);

 private:
  void LoadQuery();
  void SyncToolBar();
  void ForSelection(const std::function<void(sheet::TCellStyle&)>& change);
  bool syncing_ = false;
};

// Brings the open worksheet to the front, or creates it with its SQL builder and saved-query list and shows it.
void ShowWorksheet();

}  // namespace reports
