#pragma once
// The bill-of-material and routing import (codes BOMIMP and IMPROUT): the
// window of the four steps with its field grid, the check pass that writes
// nothing and the import pass inside the window's transaction, the error list
// with its report, and the overview window of the "Info" button.
#include <memory>
#include <string>
#include <vector>

#include "apps/brulrpt/rpt_frame.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace rpt {
class TppReport;
}

namespace brulrpt {

// The fields of both imports by field name; the order of the names in
// kBomImportFieldNames.
enum class TBomImpField {
  PITEMCODE,
  BOM_TYPE,
  REVISION,
  CITEMCODE,
  LINNO,
  STAGEID,
  INVTYPE,
  USAGE,
  FIXORVAR,
  SCRPERCE,
  NOTES,
  PROCESS_ID,
  DESCRIPT_2,
  WORKCENTERNAME,
  MACHINESID,
  SETUPHOURS,
  UTILIZATION,
  PARTSHOUR,
  BACKFLUSH,
  QTYDAYS,
  NOTES_2,
  SUPPPRICE,
  SUPPUOM,
  SUPPMULTIPLIER,
  LEADTIME,
  PONOTES,
  Count
};
constexpr int kBomImpFieldCount = static_cast<int>(TBomImpField::Count);

struct TBomImportFieldRow {
  std::string YourData;  // "3 - Parent", or empty while not mapped
  bool Required = false;
  std::string Caption, Type;  // "C" text, "N" number, "M" memo
  int Length = 0;             // text fields only
  std::string FieldName, Info;
};
// The rows of a mode ("BOMIMP" components, "IMPROUT" routings; none for any
// other).
std::vector<TBomImportFieldRow> BomImportFieldRows(const std::string& mode);

struct TBomImportError {
  int RecNo = 0;
  std::string Parent{}, Revision{}, Component{}, Stage{};
  std::string EType{};  // "E" error, "W" warning
  int ENum = 0;
  std::string BadVal{}, BadFieldDesc{};
  int MaxLength = 0;
};
// The description the error report prints for an entry.
std::string BomImportMessage(const TBomImportError& error);

enum class TBomImportMode { Check, Import };

// The import's overview: the fixed text, then each field's Info text.
class TfrmDispRTF : public ui::TForm {
 public:
  TfrmDispRTF(const std::vector<TBomImportFieldRow>& fields, ui::TComponent* owner = nullptr);
  static std::string OverviewText(const std::vector<TBomImportFieldRow>& fields);
  // Asks for the printer, then prints the text as the job "Overview"; false
  // when the dialog was cancelled.
  bool PrintOverview();

  ui::TRichEdit* reOverview;
  ui::TPanel* pnlButtons;
  ui::TButton *btnExit, *btnPrintOverview;
};

class TBomImportRun;
struct TBomImportErrorReport;

class TfrmMainBOMIMP : public TfrmReportWindow {
 public:
  explicit TfrmMainBOMIMP(ui::TComponent* owner = nullptr, const std::string& code = "BOMIMP");
  ~TfrmMainBOMIMP() override;

  std::string Mode() const;
  bool ComponentMode() const { return Mode() == "BOMIMP"; }

  // The file box's button: the file dialog, then the file is test-opened.
  void ChooseFile();
  // Test-opens a chosen file and reads its heading; true when the file can be
  // used.
  bool OpenImportFile(const std::string& fileName);
  // "Your Data" of a row: entry 0 is "<clear current entry>", then the file's
  // columns from 1.
  void ChooseYourData(int row, int entry);
  int FieldRow(const std::string& fieldName) const;  // -1 when the mode has no such field
  void ShowFieldInfo(int row);
  void btnInfoClick();
  void btnImportClick();
  // One pass over the file; true when the mapping was taken and no error was
  // recorded.
  bool RunImport(TBomImportMode mode);
  void PrintErrorReport();

  // The error list, kept in record-number order; the counters of the current
  // pass.
  const std::vector<TBomImportError>& Errors() const { return errors_; }
  void AddError(const TBomImportError& error);
  void ClearErrors();
  int RecordsProcessed = 0, ErrorCount = 0, WarningCount = 0;
  void ShowProcessed(int count);

  std::vector<TBomImportFieldRow>& Fields() { return fields_; }
  const std::vector<std::string>& Heading() const { return heading_; }
  const std::vector<std::string>& ColumnEntries() const { return entries_; }
  const std::string& FileName() const { return fileName_; }
  bool HeadingLine() const { return chkHeading->Checked(); }

  // Company defaults read when the window is set up.
  std::string DefaultRevision, DefaultProcess, DefaultOperation, DefaultWorkCenter;
  int UnitCostDecimals = 0;
  std::string CircularParent,
      CircularProblem;  // the last loop the recursion check reported
  rpt::TppReport* ErrorReport() const;

  ui::TLabel* lblMode;
  ui::TLabel *lblStep1, *lblStep2, *lblStep2Hint, *lblStep3, *lblStep3Hint, *lblStep4;
  ui::TCheckBox* chkHeading;
  ui::TButtonEdit* edtFile;
  ui::TDBGrid* grdFields;
  ui::TGridColumn *colYourData, *colRequired, *colCaption, *colType, *colLen, *colInfo, *colFieldName, *colInfoText;
  ui::TButton *btnImport, *btnInfo;
  ui::TProgressBar* pbProgress;
  ui::TLabel *lblProgress, *lblProcessed, *lblWarnings, *lblErrors;

 protected:
  void SetUpWindow() override;
  void FreeWindowData() override;

 private:
  friend class TBomImportRun;
  void FillFieldGrid();
  void ResetCounters(const std::string& step);
  void EndPassDisplay();
  bool StartImportTransaction();
  bool SwitchFlagsOff();
  bool RollBack(bool afterStart, bool recordError);
  void AfterImportPass();
  void AddWindowError(int number, const std::string& badValue);

  std::vector<TBomImportFieldRow> fields_;
  std::vector<std::string> heading_, entries_;
  std::string fileName_;
  std::vector<TBomImportError> errors_;
  TBomImportError lastRecord_;  // the last data record the run read, for the
                                // window's own errors
  std::unique_ptr<TBomImportErrorReport> errorReport_;
  bool setUp_ = false;
};

void RegisterBomImportWindow();

}  // namespace brulrpt
