/*
 * Drives a spreadsheet import of BOM components or routings from one window. The user opens a CSV
 * file, whose first line supplies the numbered column choices, links those columns to the fields
 * in a grid, and then starts the import. A check pass runs first, and after a confirmation an
 * import pass runs inside a database transaction. In component mode that transaction also switches
 * two MRPSETUP flags off, runs a circular reference check and switches them on again before the
 * commit. Problems from a pass go into one error list with counters, and those counters decide
 * what the closing summary says.
 */
#include "apps/brulrpt/bom_import_window.h"

#include <algorithm>
#include <exception>

#include "apps/brulrpt/bom_import_file.h"
#include "apps/brulrpt/rpt_controls.h"
#include "apps/brulrpt/rpt_program.h"
#include "apps/brulrpt/rpt_utils.h"
#include "core/data/reports/bom_circular_check.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace brulrpt {

using controls::Make;
using controls::MakeCaptioned;

namespace {

// Always the first pick list item. It can't be mistaken for a column choice, because those begin
// with a digit, as in "3 - Qty".
constexpr const char* kClearEntry = "<clear current entry>";

// The first `width` characters of a UTF-8 text.
std::string Cut(const std::string& s, size_t width) {
  // Bytes of the form 10xxxxxx continue a character, so just the lead bytes are counted. The loop
  // stops at the lead byte of the first character beyond the width, which means a character is
  // never split. With width 1, a two-byte letter followed by "x" gives back the two bytes of that
  // letter. A text shorter than the width comes back whole.
  size_t chars = 0, i = 0;
  for (; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && chars++ == width) break;
  return s.substr(0, i);
}

// Reads one field of the first row, trimmed. An empty result can mean no row or a blank field, and
// `found` tells the two apart.
std::string ReadText(db::TDatabase& database, const std::string& sql, bool& found, const char* field) {
  db::TQuery q;
  q.SetDatabase(&database);
  q.SQL.SetText(sql);
  q.Open();
  found = !q.Eof();
  return found ? base::Trim(q.FieldByName(field).AsString()) : std::string();
}

}  // namespace

TfrmMainBOMIMP::TfrmMainBOMIMP(ui::TComponent* owner, const std::string& code)
    : TfrmReportWindow("TfrmMainBOMIMP", "Import Bills of Material", owner) {
  // The import's writes fail at once on a record another user holds instead of
  // waiting.
  Database.Params["LOCK TIMEOUT"] = "0";
  SetClientWidth(760);
  SetClientHeight(600);
  // The hidden label is where the mode code is kept. Mode() reads it back from the caption, so
  // changing this caption changes what the window imports.
  lblMode = MakeCaptioned<ui::TLabel>(this, this, "lblMode", code, 700, 4, 50);
  lblMode->SetVisible(false);
  lblStep1 = MakeCaptioned<ui::TLabel>(this, this, "lblStep1", "1. Column headings:", 12, 10, 200);
  chkHeading = controls::Check(this, this, "chkHeading",
                               "Start import at line 2 of the import file "
                               "(ignore line 1, which contains column "
                               "headings)",
                               28, 30, true, 600);
  lblStep2 = MakeCaptioned<ui::TLabel>(this, this, "lblStep2", "2. Choose the import file:", 12, 58, 200);
  lblStep2Hint =
      MakeCaptioned<ui::TLabel>(this, this, "lblStep2Hint", "(.CSV file created from a spreadsheet)", 220, 58, 300);
  edtFile = Make<ui::TButtonEdit>(this, this, "edtFile", 28, 78, 600, 22);
  edtFile->SetReadOnly(true);
  edtFile->OnButtonClick = [this](ui::TComponent*, int) { ChooseFile(); };
  lblStep3 = MakeCaptioned<ui::TLabel>(this, this, "lblStep3", "3. Map the import file columns", 12, 110, 220);
  lblStep3Hint = MakeCaptioned<ui::TLabel>(this, this, "lblStep3Hint",
                                           "(use the 'Your Data' column selector to link "
                                           "your columns to Vyx fields)",
                                           240, 110, 460);
  grdFields = Make<ui::TDBGrid>(this, this, "grdFields", 28, 130, 720, 330);
  // Grid row numbers are used directly as indexes into fields_, so the rows must stay in the order
  // FillFieldGrid wrote them.
  grdFields->AllowSort = false;
  colYourData = grdFields->CreateColumn("YourData", "Your Data", "colYourData");
  colYourData->Kind = ui::TColumnKind::ckPickList;
  colYourData->SetWidth(190);
  colRequired = grdFields->CreateColumn("Required", "Required", "colRequired");
  colRequired->Kind = ui::TColumnKind::ckCheck;
  colRequired->CheckedValue = "True";
  colRequired->UncheckedValue = "False";
  colRequired->ReadOnly = true;
  colCaption = grdFields->CreateColumn("VyxField", "Vyx Field", "colCaption");
  colCaption->ReadOnly = true;
  colCaption->SetWidth(170);
  colType = grdFields->CreateColumn("Type", "Type", "colType");
  colType->ReadOnly = true;
  colType->SetWidth(40);
  colLen = grdFields->CreateColumn("Len", "Len", "colLen");
  colLen->ReadOnly = true;
  colLen->SetWidth(40);
  colLen->Alignment = ui::TAlignment::taRightJustify;
  colInfo = grdFields->CreateColumn("Info", "Info", "colInfo");
  colInfo->Kind = ui::TColumnKind::ckButton;
  colInfo->Buttons.push_back({});
  colInfo->SetWidth(40);
  colInfo->OnButtonClick = [this](ui::TGridColumn&, int) { ShowFieldInfo(grdFields->FocusedDataRow()); };
  colFieldName = grdFields->CreateColumn("FieldName", "Vyx Field Name", "colFieldName");
  colFieldName->ReadOnly = true;
  colFieldName->SetWidth(130);
  colInfoText = grdFields->CreateColumn("InfoText", "", "colInfoText");
  colInfoText->SetVisible(false);
  // Turns the picked text back into an entry number: 0 clears the row, and a column is its index
  // in entries_ plus one. The column number at the start of each entry keeps them distinct even if
  // two headings have the same name. Text that matches nothing leaves the mapping as it was.
  colYourData->OnEditorChange = [this](ui::TGridColumn&, ui::TCustomEdit& editor) {
    const int row = grdFields->FocusedDataRow();
    if (editor.Text() == kClearEntry) {
      ChooseYourData(row, 0);
      return;
    }
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i] == editor.Text()) ChooseYourData(row, static_cast<int>(i) + 1);
  };
  lblStep4 = MakeCaptioned<ui::TLabel>(this, this, "lblStep4", "4. Import", 12, 470, 100);
  btnImport = MakeCaptioned<ui::TButton>(this, this, "btnImport", "Import", 28, 490, 90, 25);
  // Stays disabled until OpenImportFile has accepted a file, so an import can't start without a
  // file name and column list.
  btnImport->SetEnabled(false);
  btnImport->OnClick = [this](ui::TComponent*) { btnImportClick(); };
  lblProgress = MakeCaptioned<ui::TLabel>(this, this, "lblProgress", "Progress", 130, 486, 400);
  pbProgress = Make<ui::TProgressBar>(this, this, "pbProgress", 130, 504, 610, 16);
  lblProcessed = MakeCaptioned<ui::TLabel>(this, this, "lblProcessed", "0 processed", 130, 526, 150);
  lblWarnings = MakeCaptioned<ui::TLabel>(this, this, "lblWarnings", "0 warnings", 300, 526, 150);
  lblErrors = MakeCaptioned<ui::TLabel>(this, this, "lblErrors", "0 errors", 470, 526, 150);
  // The foot has the overview in place of the print button.
  btnPrint->SetVisible(false);
  btnInfo = MakeCaptioned<ui::TButton>(this, pnlFoot, "btnInfo", "Info", 580, 8, 75, 25);
  btnInfo->OnClick = [this](ui::TComponent*) { btnInfoClick(); };
  // The Info button covers 580 to 655 in the foot, so the exit button starts to the right of it.
  btnExit->SetLeft(670);
}

TfrmMainBOMIMP::~TfrmMainBOMIMP() = default;

std::string TfrmMainBOMIMP::Mode() const { return base::Trim(lblMode->Caption()); }

// Loads the company defaults and fills the field grid, once per window. Each missing default shows
// a message and ends the run before the grid is filled, so fields_ holds rows only when the
// defaults needed by the mode are there.
void TfrmMainBOMIMP::SetUpWindow() {
  if (setUp_) {
    coreui::SetFocusIfPossible(edtFile);
    return;
  }
  // Set before the checks, so a later call only moves the focus, even if this first run stops at a
  // missing default.
  setUp_ = true;
  const std::string mode = Mode();
  UnitCostDecimals = GetUnitCostDecimals(Database);
  auto stop = [this](const std::string& text) {
    ui::ErrorBox(text);
    EndRun();
  };
  db::TQuery defaults;
  defaults.SetDatabase(&Database);
  defaults.SQL.SetText("select METHOD, DEFAULT_PROCESS from BOMDEFAULT");
  defaults.Open();
  if (defaults.Eof())
    return stop(
        "BOM Setup Defaults have not yet been established for this "
        "company.\r\rPlease use the BOM | BOM Setup | BOM "
        "Defaults menu selection \rto specify these defaults before "
        "importing.");
  DefaultRevision = base::Trim(defaults.FieldByName("METHOD").AsString());
  DefaultProcess = base::Trim(defaults.FieldByName("DEFAULT_PROCESS").AsString());
  defaults.Close();
  if (DefaultRevision.empty())
    return stop(
        "The Default Revision has not yet been specified for this "
        "company.\r\rPlease use the BOM | BOM Setup | BOM "
        "Defaults menu selection\rto specify this default before importing.");
  // The default process is demanded for routings only; the other modes go on with it empty.
  if (mode == "IMPROUT" && DefaultProcess.empty())
    return stop(
        "The Default Process has not yet been specified for this "
        "company.\r\rPlease use the BOM | BOM Setup | BOM "
        "Defaults menu selection\rto specify this default before importing.");
  bool found = false;
  DefaultOperation = ReadText(Database, "select DEFOPERATION from SETUP", found, "DEFOPERATION");
  // A missing SETUP row and a blank field both fall back to operation 10. The work center below
  // has no such fallback and stops the import instead.
  if (DefaultOperation.empty()) DefaultOperation = "10";
  DefaultWorkCenter = ReadText(Database, "select DEFAULTWKC from SETUP", found, "DEFAULTWKC");
  if (DefaultWorkCenter.empty())
    return stop(
        "The default Work Center has not yet been specified for this "
        "company.\r\rUnable to perform this import.");
  if (mode == "BOMIMP") SetCaption("Import BOM Components");
  if (mode == "IMPROUT") SetCaption("Import Routings");
  fields_ = BomImportFieldRows(mode);
  FillFieldGrid();
  coreui::SetFocusIfPossible(edtFile);
}

// Writes fields_ into the grid, one row per field with the same index. A length is shown just for
// type "C"; other types get a blank cell.
void TfrmMainBOMIMP::FillFieldGrid() {
  grdFields->SetRowCount(static_cast<int>(fields_.size()));
  for (size_t i = 0; i < fields_.size(); ++i) {
    const TBomImportFieldRow& f = fields_[i];
    const int row = static_cast<int>(i);
    grdFields->SetValue(row, colYourData, f.YourData);
    grdFields->SetValue(row, colRequired, f.Required ? "True" : "False");
    grdFields->SetValue(row, colCaption, f.Caption);
    grdFields->SetValue(row, colType, f.Type);
    grdFields->SetValue(row, colLen, f.Type == "C" ? std::to_string(f.Length) : std::string());
    grdFields->SetValue(row, colInfo, "...");
    grdFields->SetValue(row, colFieldName, f.FieldName);
    grdFields->SetValue(row, colInfoText, f.Info);
  }
}

// Returns the index of the first field with this name, which is also its grid row, or -1 when
// there is none. Check for -1 before using the result as an index.
int TfrmMainBOMIMP::FieldRow(const std::string& fieldName) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].FieldName == fieldName) return static_cast<int>(i);
  return -1;
}

// Stores a column choice for one field in both fields_ and the grid, which must agree. Entry 0
// clears the choice, and entry n takes entries_[n - 1], so entry 3 stores the text beginning "3 -
// ". A row or entry out of range is ignored.
void TfrmMainBOMIMP::ChooseYourData(int row, int entry) {
  if (row < 0 || row >= static_cast<int>(fields_.size()) || entry < 0 || entry > static_cast<int>(entries_.size()))
    return;
  fields_[static_cast<size_t>(row)].YourData = entry == 0 ? std::string() : entries_[static_cast<size_t>(entry - 1)];
  grdFields->SetValue(row, colYourData, fields_[static_cast<size_t>(row)].YourData);
  if (entry == 0) {
    const int last = static_cast<int>(fields_.size()) - 1;
    // After a clear the focus moves to the next row, or to the previous one from the last row.
    // With 5 rows, clearing row 1 goes to row 2 and clearing row 4 goes to row 3. With a single
    // row, max keeps the focus at 0.
    grdFields->SetFocusedRow(row < last ? row + 1 : std::max(0, row - 1));
  }
}

void TfrmMainBOMIMP::ShowFieldInfo(int row) {
  if (row < 0 || row >= static_cast<int>(fields_.size())) return;
  const std::string info = base::Trim(fields_[static_cast<size_t>(row)].Info);
  ui::InformationBox(info.empty() ? "No information available for this field." : info);
}

void TfrmMainBOMIMP::btnInfoClick() {
  TfrmDispRTF overview(fields_, this);
  overview.ShowModal();
}

void TfrmMainBOMIMP::ChooseFile() {
  ui::TFileDialogRequest request;
  request.DefaultExt = ".csv";
  request.Filter = "csv Files (*.csv)|*.csv|txt Files (*.txt)|*.txt|All Files (*.*)|*.*";
  request.FileMustExist = true;
  request.FileName = edtFile->Text();
  // Cancelling the dialog leaves the current file and mapping untouched.
  if (!ui::Dialogs().FileDialog(request) || request.Files.empty()) return;
  OpenImportFile(request.Files.front());
}

// Test-opens the file and builds the column choices from its first line, whether or not the
// heading box is ticked. Returns false after a message if the file can't be used. The edit box
// shows the name even then, but the stored name, headings and entries change only once every check
// has passed.
bool TfrmMainBOMIMP::OpenImportFile(const std::string& fileName) {
  edtFile->SetText(fileName);
  if (base::Trim(fileName).empty()) {
    ui::WarningBox("Please specify the import file.");
    return false;
  }
  std::vector<std::string> heading;
  try {
    TBomImportFile file = TBomImportFile::Load(fileName);
    file.Next(heading);
  } catch (const std::exception&) {
    ui::ErrorBox("Unable to open the import file.");
    return false;
  }
  if (heading.empty()) {
    ui::WarningBox("The import file has no data columns so cannot be used.");
    return false;
  }
  // A file with exactly kMaxImportColumns columns is still accepted.
  if (static_cast<int>(heading.size()) > kMaxImportColumns) {
    ui::WarningBox("The import file has more than 100 data columns so cannot be used.");
    return false;
  }
  fileName_ = fileName;
  heading_ = heading;
  entries_.clear();
  // The pick list is rebuilt with the clear item at position 0, so a column's position in it
  // equals its entry number and its 1-based column number in the file.
  colYourData->PickList = {kClearEntry};
  for (size_t i = 0; i < heading_.size(); ++i) {
    entries_.push_back(std::to_string(i + 1) + " - " + heading_[i]);
    colYourData->PickList.push_back(entries_.back());
  }
  colYourData->PropertiesChanged();
  // Once a file is accepted, the file box and heading option are locked, so the mapping can't end
  // up pointing at the columns of another file.
  edtFile->SetEnabled(false);
  chkHeading->SetEnabled(false);
  btnImport->SetEnabled(true);
  ui::InformationBox("Successfully test-opened the import file.\r" + std::to_string(heading_.size()) +
                     " data columns were detected in this file.");
  return true;
}

// ---- Error list

void TfrmMainBOMIMP::AddError(const TBomImportError& error) {
  TBomImportError e = error;
  e.Parent = Cut(e.Parent, 30);
  e.Revision = Cut(e.Revision, 20);
  e.Component = Cut(e.Component, 30);
  e.Stage = Cut(e.Stage, 20);
  // Cut before the type is tested below, so "Warning" becomes "W" and counts as a warning.
  // Anything that doesn't start with "W" counts as an error.
  e.EType = Cut(e.EType, 1);
  e.BadVal = Cut(e.BadVal, 30);
  e.BadFieldDesc = Cut(e.BadFieldDesc, 15);
  // errors_ must already be sorted by RecNo. upper_bound finds the place after equal numbers, so
  // errors of one record keep the order they were added in: with records 2, 5, 5, 9, a new error
  // for 5 goes in just before 9.
  auto at = std::upper_bound(errors_.begin(), errors_.end(), e.RecNo,
                             [](int recNo, const TBomImportError& x) { return recNo < x.RecNo; });
  errors_.insert(at, e);
  if (e.EType == "W") {
    ++WarningCount;
    lblWarnings->SetCaption(std::to_string(WarningCount) + " warnings");
  } else {
    ++ErrorCount;
    lblErrors->SetCaption(std::to_string(ErrorCount) + " errors");
  }
}

void TfrmMainBOMIMP::ClearErrors() { errors_.clear(); }

// Records a failure of the import as a whole rather than of one field. It starts from a copy of
// lastRecord_, so the entry carries that record's number and keys, and clears the details that
// belong to a single field. After ResetCounters and before any record is stored, those keys are
// blank.
void TfrmMainBOMIMP::AddWindowError(int number, const std::string& badValue) {
  TBomImportError e = lastRecord_;
  e.EType = "E";
  e.ENum = number;
  e.BadVal = badValue;
  e.BadFieldDesc.clear();
  e.MaxLength = 0;
  AddError(e);
}

void TfrmMainBOMIMP::ShowProcessed(int count) { lblProcessed->SetCaption(std::to_string(count) + " processed"); }

// ---- The import flow

void TfrmMainBOMIMP::ResetCounters(const std::string& step) {
  pbProgress->SetPosition(0);
  RecordsProcessed = ErrorCount = WarningCount = 0;
  lblProcessed->SetCaption("0 processed");
  lblWarnings->SetCaption("0 warnings");
  lblErrors->SetCaption("0 errors");
  lblProgress->SetCaption(step);
  ClearErrors();
  lastRecord_ = {};
}

// Restores the cursor and progress display but leaves the counters and error list, which can still
// be read and printed.
void TfrmMainBOMIMP::EndPassDisplay() {
  pbProgress->SetPosition(0);
  ui::Screen().SetCursor(ui::crDefault);
  lblProgress->SetCaption("Progress");
}

// Returns true only if the transaction was really rolled back. `afterStart` adds the "No data will
// be imported" ending to the failure message, and `recordError` also puts error 49 in the list,
// which raises the error count used by the summary.
bool TfrmMainBOMIMP::RollBack(bool afterStart, bool recordError) {
  const char* tail = afterStart ? ".  No data will be imported." : "";
  if (!Database.InTransaction()) {
    ui::ErrorBox(std::string("ERROR: Unable to roll back the import "
                             "(transaction not assigned)") +
                 tail);
    if (recordError) AddWindowError(49, {});
    return false;
  }
  try {
    Database.Rollback();
    return true;
  } catch (const std::exception&) {
    ui::ErrorBox(std::string("ERROR: Unable to roll back the import "
                             "(transaction assigned but cannot roll back)") +
                 tail);
    if (recordError) AddWindowError(49, {});
    return false;
  }
}

bool TfrmMainBOMIMP::StartImportTransaction() {
  // An already open transaction is used as it is rather than treated as a failure.
  if (Database.InTransaction()) return true;
  try {
    Database.StartTransaction();
    return true;
  } catch (const std::exception&) {
    ui::ErrorBox(
        "ERROR: Unable to start the import transaction.  No data will "
        "be imported.");
    return false;
  }
}

// Turns both MRPSETUP flags off for the circular check, and refuses if either is off already.
// AfterImportPass later sets both to 'T' without looking at earlier values, so this refusal is
// what makes that step a true restore. Call it after the transaction has started, so that a
// rollback also undoes the update.
bool TfrmMainBOMIMP::SwitchFlagsOff() {
  std::string leadDays, maxLevel;
  try {
    db::TQuery q;
    q.SetDatabase(&Database);
    q.SQL.SetText(
        "select MRPSETUP_AUTOCALCLEADDAYS_ON, "
        "MRPSETUP_MAXBOMLEVEL_ON from MRPSETUP");
    q.Open();
    // Eof is tested first, so no field is read when the table is empty. No row and a null both
    // count as "F": with flags 'T' and null, the import is refused.
    leadDays = q.Eof() || q.Fields(0).IsNull() ? "F" : q.Fields(0).AsString();
    maxLevel = q.Eof() || q.Fields(1).IsNull() ? "F" : q.Fields(1).AsString();
  } catch (const std::exception&) {
    ui::ErrorBox(
        "ERROR: Unable to perform circular BOM check.  No data will "
        "be imported.");
    return false;
  }
  if (leadDays == "F" || maxLevel == "F") {
    ui::ErrorBox(
        "ERROR: Cannot check for circular BOM references.  Auto lead "
        "days calculation is already turned OFF.  No "
        "data will be imported.");
    return false;
  }
  try {
    Database.Execute(
        "update MRPSETUP set MRPSETUP_AUTOCALCLEADDAYS_ON = 'F', "
        "MRPSETUP_MAXBOMLEVEL_ON = 'F'");
  } catch (const std::exception&) {
    ui::ErrorBox(
        "ERROR: Unable to turn off auto lead days calculation for "
        "circular BOM check.  No data will be imported.");
    return false;
  }
  return true;
}

// Decides whether a passed import is committed or rolled back. It returns nothing, so failures
// reach the caller through AddWindowError, which raises ErrorCount. The circular check has to come
// before the commit, while the imported rows can still be undone.
void TfrmMainBOMIMP::AfterImportPass() {
  bool rolledBack = false;
  if (ComponentMode()) {
    lblProgress->SetCaption("Check for circular BOM references....");
    bool loop = false;
    try {
      core::TBOMCircularCheckIB check(Database);
      // Execute only reports that a loop exists. This handler keeps the two BOM names for the
      // message and the error entry, so it must be set before Execute is called.
      check.OnCircularFound = [this](const std::string& parent, const std::string& problem) {
        CircularParent = parent;
        CircularProblem = problem;
      };
      loop = !check.Execute();
    } catch (const std::exception& e) {
      // A check that could not finish proves nothing: the import must not be
      // committed.
      ui::ErrorBox(std::string("Error occured during import posting:\r\r") + e.what() +
                   "\r\rNo data will be imported.");
      AddWindowError(48, {});
      RollBack(true, true);
      return;
    }
    if (loop) {
      ui::ErrorBox("ERROR: Circular BOM reference was found\r\rParent BOM: " + CircularParent +
                   "\rProblem BOM: " + CircularProblem + "\r\rNo data will be imported.");
      AddWindowError(71, CircularParent);
      RollBack(true, true);
      // Set whatever RollBack returned, so a loop never goes on to the commit. The flags aren't
      // switched on here, since the rollback itself brings back their old values.
      rolledBack = true;
    } else {
      try {
        // Done inside the same transaction, so the imported rows and the restored flags are
        // committed together or not at all.
        Database.Execute(
            "update MRPSETUP set MRPSETUP_AUTOCALCLEADDAYS_ON = "
            "'T', MRPSETUP_MAXBOMLEVEL_ON = 'T'");
      } catch (const std::exception&) {
        ui::ErrorBox(
            "ERROR: Unable to turn on auto lead days calculation "
            "after circular BOM check.  No data will be "
            "imported.");
        AddWindowError(72, {});
        RollBack(true, true);
        rolledBack = true;
      }
    }
  }
  if (rolledBack) return;
  if (!Database.InTransaction()) {
    ui::ErrorBox("ERROR: Unable to commit the import (transaction not assigned)");
    AddWindowError(48, {});
    return;
  }
  try {
    Database.Commit();
  } catch (const std::exception&) {
    ui::ErrorBox(
        "ERROR: Unable to commit the import (transaction assigned but "
        "cannot commit)");
    AddWindowError(48, {});
    // A failed commit can leave the transaction open, so it is rolled back here. A second failure
    // is swallowed because error 48 is already on record.
    try {
      if (Database.InTransaction()) Database.Rollback();
    } catch (const std::exception&) {
    }
  }
}

// Runs the whole import: check pass, confirmation, transaction, import pass, commit or rollback,
// then the summary. No transaction is started here for the check pass, so leaving before the
// confirmation needs no rollback.
void TfrmMainBOMIMP::btnImportClick() {
  ui::Screen().SetCursor(ui::crHourGlass);
  ResetCounters("Step 1 of 3: Checking data lengths...");
  bool checked = false;
  try {
    checked = RunImport(TBomImportMode::Check);
  } catch (const std::exception& e) {
    EndPassDisplay();
    ui::ErrorBox(e.what());
    return;
  }
  EndPassDisplay();
  if (!checked) return;
  if (ui::MessageDlg("Would you like to import the data now?", ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) !=
      ui::mrYes)
    return;
  ui::Screen().SetCursor(ui::crHourGlass);
  ResetCounters("Step 3 of 3: Importing the data...");
  if (!StartImportTransaction()) return EndPassDisplay();
  if (ComponentMode() && !SwitchFlagsOff()) {
    // Nothing has been imported yet and SwitchFlagsOff has shown its own message, so the rollback
    // adds no entry to the error list.
    RollBack(true, false);
    return EndPassDisplay();
  }
  bool passed = false;
  try {
    passed = RunImport(TBomImportMode::Import);
  } catch (const std::exception& e) {
    ui::ErrorBox(std::string("Error occured during import posting:\r\r") + e.what() + "\r\rNo data will be imported.");
    // An exception is handled like a pass that returned false, so both end in the rollback below.
    passed = false;
  }
  if (passed)
    AfterImportPass();
  else
    RollBack(false, true);
  // Built after the commit or rollback so that errors added there are counted. If 200 records pass
  // without errors and a loop is then found, ErrorCount is 1 and the summary becomes the warning
  // that nothing was imported.
  std::string summary = "Import is complete:\r\r" + std::to_string(RecordsProcessed) + " records processed\r" +
                        std::to_string(WarningCount) + " warnings\r" + std::to_string(ErrorCount) + " errors";
  if (ErrorCount > 0) {
    summary +=
        "\r\rERRORS WERE DETECTED.\r\rNone of the data from the import "
        "file has been imported.\r\rPlease check the "
        "error report, correct any errors,\rand then retry the import.";
    ui::WarningBox(summary);
  } else {
    ui::InformationBox(summary);
  }
  // Warnings alone don't block the import, but they still bring up the offer to print.
  if ((ErrorCount > 0 || WarningCount > 0) &&
      ui::MessageDlg("There were errors or warnings.\rWould you like to print "
                     "the error/warnings report now?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) == ui::mrYes)
    PrintErrorReport();
  EndPassDisplay();
  // A failed import pass leaves the window open.
  if (passed) Close();
}

// Ends any transaction that is still open when the window's data is released. Errors are
// swallowed, because this is cleanup and there is nothing left to undo by other means.
void TfrmMainBOMIMP::FreeWindowData() {
  // The error list and its report stay with the window object, for a report
  // still in its preview.
  try {
    if (Database.InTransaction()) Database.Rollback();
  } catch (const std::exception&) {
  }
}

// Makes the window available under its class name. The factory passes the code on to the
// constructor, where it becomes the mode, so one window class serves both "BOMIMP" and "IMPROUT".
void RegisterBomImportWindow() {
  RegisterReportWindow("TfrmMainBOMIMP", [](ui::TComponent* owner, const std::string& code) -> TfrmReportWindow* {
    return ui::Create<TfrmMainBOMIMP>(owner, code);
  });
}

}  // namespace brulrpt
