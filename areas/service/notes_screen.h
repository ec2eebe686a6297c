#pragma once
// The "Activity Notes" screen: notes about jobs, customers, suppliers, assets, items, descriptors or nothing in
// particular, listed by status and search text and edited in the grid; and the "Action Report" window that
// prints a selection of them.
#include <functional>
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace rpt {
class TppReport;
}

namespace service {

class TfrmNotesGaneral : public coreui::TVyxForm {
 public:
  explicit TfrmNotesGaneral(ui::TComponent* owner = nullptr);
  ~TfrmNotesGaneral() override;

  ui::TPanel *pnlTop, *pnlButtons;
  ui::TEdit* edtSearch;
  ui::TButton *btnRefresh, *btnLookUp, *btnOutput, *btnCustomise, *btnNew, *btnCancel, *btnDelete, *btnReport,
      *btnClose;
  ui::TCheckBox *chkOpen, *chkClosed, *chkOther;
  ui::TDBGrid* grdNotes;
  ui::TGridColumn* colSource;
  ui::TGridColumn* colReference;
  ui::TDBMemo* memNotes;

  db::TQuery qryNotes, qryActiveUsers, qryUsers, qryNoteTypes, qryNoteCodes, qryRespons;
  db::TDataSource dsNotes, dsActiveUsers, dsUsers, dsNoteTypes, dsNoteCodes, dsRespons;

  bool NewNotePending = false;

  // The notes not closed, narrowed to the record of the notes context when one is set.
  void LoadOpenNotes();
  // Saves a pending note, then lists the notes that hold the search text and have a ticked status.
  void RefreshNotes();
  void btnNewClick();
  void btnCancelClick();
  void btnDeleteClick();
  void btnReportClick();
  void btnCloseClick();
  void btnOutputClick();
  // The lookup of the note's record by its source, while the reference column is focused.
  void LookUpReference();

 private:
  void BuildGrid();
  void OpenNotes(const std::string& sql, bool withContext, const std::string& text);
  void BeforePost();
  void AfterPost();
  void UpdateLookUpButton();
  std::string lastSql_, lastText_;
  bool lastWithContext_ = false;
  bool closing_ = false;
};

class TfrmNotesRptSelect : public ui::TForm {
 public:
  explicit TfrmNotesRptSelect(ui::TComponent* owner = nullptr);

  // "Job", "General", "Customer", "Supplier", "Item", "Service", "Descriptor", as the window shows them.
  std::vector<ui::TCheckBox*> SourceBoxes;
  ui::TGroupBox *gbSource, *gbRange;
  ui::TRadioGroup* rgStatus;  // "All", "Open", "Closed"
  ui::TDateTimePicker *dtpFrom, *dtpTo;
  ui::TButton *btnOk, *btnCancel;
  db::TQuery qryReport;

  // The notes chosen, as the report lists them; the report is printed by btnOkClick.
  void OpenReportData();
  void btnOkClick();
  // Builds the report (Reports/ppReportNoteRpt.rtm replaces the built-in layout) and prints it.
  void PrintNotes();
  // Called with the report just before it prints (tests read its pages).
  std::function<void(rpt::TppReport&)> OnPrinting;
};

// One calendar month before the day: the same day of the month, or the month's last day when it is shorter.
base::TDateTime ActionReportDefaultFrom(base::TDateTime today);

// The menu commands. The notes screen does nothing while the main window hides its menu item.
void ShowNotesScreen();
void ShowActionReport();

}  // namespace service
