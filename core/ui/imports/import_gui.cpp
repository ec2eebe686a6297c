/*
 * Runs a four-page wizard that reads a CSV file, links its columns to import fields and writes the
 * rows in one transaction. A derived screen supplies the fields and the record hooks; FormCreate
 * calls DefineImport before it uses them. Next loads the file into the dataset and fills the
 * mapping grid, and on the mapping page it starts RunImport. There the rows are prepared and
 * checked as a whole, then ImportInsideTransaction checks and writes them one by one in the order
 * of Index. ErrorList is shared by the checks, the counters and the log, and its counts decide
 * between commit and rollback.
 */
#include "core/ui/imports/import_gui.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <sys/stat.h>

#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

using core::TImportField;
using core::TImportRuleResultRec;

// ---- TImportIndex

void TImportIndex::Build(core::TImportDataset& dataset, bool hasHeadingLine) {
  Dataset = &dataset;
  HasHeadingLine = hasHeadingLine;
  rows_.clear();
  // Index positions stand for dataset row numbers. With a heading line and 5 rows, the list starts
  // as 1, 2, 3, 4, so the heading is never handed out as a record.
  for (int row = hasHeadingLine ? 1 : 0; row < dataset.RowCount(); ++row) rows_.push_back(row);
  Sort();
}

void TImportIndex::Swap(int i, int j) { std::swap(rows_.at(static_cast<size_t>(i)), rows_.at(static_cast<size_t>(j))); }

void TImportIndex::ShowPositions() const {
  std::string text;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += std::to_string(i) + "= " + std::to_string(rows_[i]);
  }
  ui::MessageDlg(text, ui::TMsgDlgType::mtInformation, ui::mbOK);
}

// ---- TfrmImportGUI

namespace {
const char* const kStepCaptions[4] = {"Introduction", "Select Import File", "Map Fields", "Import Data"};

bool FileExists(const std::string& path) {
  struct stat st {};
  // Only a regular file counts, so a folder's name typed into the box is refused like a missing
  // file.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

ui::TLabel* NewLabel(ui::TForm* form, ui::TWinControl* parent, const std::string& name, const std::string& caption,
                     int left, int top, int width = 300) {
  auto* l = new ui::TLabel(form);
  l->SetName(name);
  l->SetParent(parent);
  l->SetCaption(caption);
  l->SetBounds(left, top, width, 16);
  return l;
}
}  // namespace

TfrmImportGUI::TfrmImportGUI(ui::TComponent* owner) : ui::TForm(owner) {
  // The parser is given the address of the same ErrorList that the rule checks fill and the log
  // reads.
  Parser = std::make_unique<core::TCSVParser>(&ErrorList);
  BuildControls();
}

TfrmImportGUI::~TfrmImportGUI() {
  // The pages are freed after the derived screen and its dataset are gone; a resize then must not rebuild
  // the introduction from them.
  if (tsIntro) tsIntro->OnResize = nullptr;
}

// Called from the constructor, before DefineImport has run, so nothing here may depend on the
// import's fields or name. Those are filled in by FormCreate and LoadImportFile.
void TfrmImportGUI::BuildControls() {
  SetBounds(0, 0, 760, 520);
  SetPosition(ui::TPosition::poScreenCenter);
  pnlLeft = new ui::TPanel(this);
  pnlLeft->SetName("pnlLeft");
  pnlLeft->SetParent(this);
  pnlLeft->SetBounds(0, 0, 150, Height());
  pnlLeft->SetAlign(ui::TAlign::alLeft);
  pnlLeft->SetColor(ui::clWhite);
  for (int i = 0; i < 4; ++i) {
    lblStep[i] = NewLabel(this, pnlLeft, "lblStep" + std::to_string(i + 1), kStepCaptions[i], 12, 20 + i * 28, 130);
    lblStep[i]->SetFontStyle(ui::fsBold);
  }
  pnlBottom = new ui::TPanel(this);
  pnlBottom->SetName("pnlBottom");
  pnlBottom->SetParent(this);
  pnlBottom->SetBounds(0, 0, Width(), 40);
  pnlBottom->SetAlign(ui::TAlign::alBottom);
  pnlBottom->SetColor(ui::clBtnFace);
  auto button = [this](const std::string& name, const std::string& caption, int left) {
    auto* b = new ui::TButton(this);
    b->SetName(name);
    b->SetParent(pnlBottom);
    b->SetCaption(caption);
    b->SetBounds(left, 8, 80, 25);
    return b;
  };
  btnBack = button("btnBack", "Back", 420);
  btnNext = button("btnNext", "Next", 506);
  btnCancel = button("btnCancel", "Cancel", 600);
  btnNext->OnClick = [this](ui::TComponent*) { btnNextClick(); };
  btnBack->OnClick = [this](ui::TComponent*) { btnBackClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };

  pcMain = new ui::TPageControl(this);
  pcMain->SetName("pcMain");
  pcMain->SetParent(this);
  pcMain->SetAlign(ui::TAlign::alClient);
  tsIntro = pcMain->AddPage("Introduction", "tsIntro");
  tsSelectFile = pcMain->AddPage("Select Import File", "tsSelectFile");
  tsMapFields = pcMain->AddPage("Map Fields", "tsMapFields");
  tsImport = pcMain->AddPage("Import Data", "tsImport");

  reIntro = new ui::TRichEdit(this);
  reIntro->SetName("reIntro");
  reIntro->SetParent(tsIntro);
  reIntro->SetAlign(ui::TAlign::alClient);
  reIntro->SetReadOnly(true);
  reIntro->SetColor(ui::clBtnFace);
  tsIntro->OnResize = [this](ui::TComponent*) { BuildIntro(); };

  NewLabel(this, tsSelectFile, "lblHeadings", "1. Column headings:", 16, 16);
  cbHeadingLine = new ui::TCheckBox(this);
  cbHeadingLine->SetName("cbHeadingLine");
  cbHeadingLine->SetParent(tsSelectFile);
  cbHeadingLine->SetCaption("Start import at line 2 of the import file (ignore line 1, which contains column headings)");
  cbHeadingLine->SetBounds(32, 38, 540, 20);
  cbHeadingLine->SetChecked(true);
  NewLabel(this, tsSelectFile, "lblChooseFile", "2. Choose the import file:", 16, 76);
  edtFile = new ui::TButtonEdit(this);
  edtFile->SetName("edtFile");
  edtFile->SetParent(tsSelectFile);
  edtFile->SetBounds(32, 98, 480, 22);
  edtFile->OnButtonClick = [this](ui::TComponent*, int) {
    ui::TFileDialogRequest request;
    request.Filter = "csv Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
    request.DefaultExt = ".txt";
    request.FileMustExist = true;
    request.FileName = edtFile->Text();
    // The box keeps its text when the dialog is cancelled or returns no file.
    if (ui::Dialogs().FileDialog(request) && !request.Files.empty()) edtFile->SetText(request.Files.front());
  };
  NewLabel(this, tsSelectFile, "lblFileHint", "(.CSV file created from a spreadsheet)", 32, 124);

  NewLabel(this, tsMapFields, "lblMap", "3. Map the import file columns", 16, 12);
  NewLabel(this, tsMapFields, "lblMapHint",
           "(use the 'Your Data' column selector to link your columns to Vyx fields)", 16, 30, 500);
  grdFields = new ui::TDBGrid(this);
  grdFields->SetName("grdFields");
  grdFields->SetParent(tsMapFields);
  grdFields->SetBounds(16, 52, 580, 360);
  grdFields->AllowSort = false;
  colYourData = grdFields->CreateColumn("YourData", "Your Data", "colYourData");
  colYourData->Kind = ui::TColumnKind::ckPickList;
  colYourData->SetWidth(180);
  colYourData->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) { info.Color = ui::clInfoBk; };
  colRequired = grdFields->CreateColumn("Required", "Required", "colRequired");
  colRequired->Kind = ui::TColumnKind::ckCheck;
  colRequired->ReadOnly = true;
  colVyxField = grdFields->CreateColumn("VyxField", "VyxField", "colVyxField");
  colVyxField->ReadOnly = true;
  colVyxField->SetWidth(180);
  colType = grdFields->CreateColumn("Type", "Type", "colType");
  colType->ReadOnly = true;
  colType->SetWidth(60);
  colLen = grdFields->CreateColumn("Len", "Len", "colLen");
  colLen->ReadOnly = true;
  colLen->SetWidth(44);
  colLen->Alignment = ui::TAlignment::taRightJustify;
  // The two hidden columns carry the field's number and the chosen file column beside the visible
  // cells; -1 in ColIndex means not mapped.
  colKey = grdFields->CreateColumn("RowKey", "", "colKey");
  colKey->SetVisible(false);
  colColumn = grdFields->CreateColumn("ColIndex", "", "colColumn");
  colColumn->SetVisible(false);
  // Turns the text in the editor into an entry of columnList_, the first one with that name. Text
  // that matches no entry leaves the row's mapping as it was. A pick from the cell's drop-down
  // does not come this way; TakeShownColumns catches it later.
  colYourData->OnEditorChange = [this](ui::TGridColumn&, ui::TCustomEdit& editor) {
    const int row = grdFields->FocusedDataRow();
    for (size_t i = 0; i < columnList_.size(); ++i)
      if (columnList_[i].Name == editor.Text()) {
        memFields_DataValidate(row, static_cast<int>(i));
        return;
      }
  };

  auto* progress = NewLabel(this, tsImport, "lblProgress", "Progress", 16, 12);
  progress->SetFontStyle(ui::fsBold);
  pbProgress = new ui::TProgressBar(this);
  pbProgress->SetName("pbProgress");
  pbProgress->SetParent(tsImport);
  pbProgress->SetBounds(16, 32, 560, 18);
  pbProgress->SetShowText(true);
  pbProgress->SetColor(ui::clNavy);
  lblProcessed = NewLabel(this, tsImport, "lblProcessed", "0 processed", 16, 56, 120);
  lblProcessed->SetFontColor(ui::clGreen);
  lblWarnings = NewLabel(this, tsImport, "lblWarnings", "0 warnings", 146, 56, 120);
  lblWarnings->SetFontColor(ui::clOlive);
  lblErrors = NewLabel(this, tsImport, "lblErrors", "0 errors", 276, 56, 120);
  lblErrors->SetFontColor(ui::clMaroon);
  lblIgnored = NewLabel(this, tsImport, "lblIgnored", "0 ignored", 406, 56, 120);
  lblIgnored->SetFontColor(ui::clNavy);
  btnOutputErrors = new ui::TButton(this);
  btnOutputErrors->SetName("btnOutputErrors");
  btnOutputErrors->SetParent(tsImport);
  btnOutputErrors->SetCaption("Save Log");
  btnOutputErrors->SetBounds(496, 78, 80, 25);
  btnOutputErrors->OnClick = [this](ui::TComponent*) { btnOutputErrorsClick(); };
  reLog = new ui::TRichEdit(this);
  reLog->SetName("reLog");
  reLog->SetParent(tsImport);
  reLog->SetBounds(16, 110, 560, 300);
  reLog->SetReadOnly(true);
  reLog->WordWrap = false;  // both scroll bars
}

void TfrmImportGUI::FormCreate() {
  reLog->SetVisible(false);
  // Must come before the name check, the introduction and the caption, which all read what it
  // sets.
  DefineImport();
  if (ImportName.empty()) throw core::EVyxError("ImportName not assigned");
  BuildIntro();
  // Without tabs the user moves by Back and Next, so the file page cannot be left forwards until
  // LoadImportFile has succeeded.
  for (int i = 0; i < pcMain->PageCount(); ++i) pcMain->Pages(i)->SetTabVisible(false);
  pcMain->SetActivePage(tsIntro);
  SetCaption("Import " + ImportName);
  UpdateButtons();
}

void TfrmImportGUI::ShowStep(int step) {
  pcMain->SetActivePageIndex(step);
  UpdateButtons();
}

// Sets the buttons and step labels from the active page, so it has to run after each change of
// page or of ShowingIgnored. While the ignored records are listed both buttons stay off: the rows
// are already committed, and going back would allow importing them again.
void TfrmImportGUI::UpdateButtons() {
  const int page = pcMain->ActivePageIndex();
  if (ShowingIgnored) {
    btnNext->SetEnabled(false);
    btnBack->SetEnabled(false);
  } else {
    btnNext->SetEnabled(page != 3);
    btnBack->SetEnabled(page != 0);
    // Pages 0 and 1 show Next; page 2 shows Import, as the click there starts the run. Page 3
    // keeps that caption on a disabled button.
    btnNext->SetCaption(page < 2 ? "Next" : "Import");
  }
  for (int i = 0; i < 4; ++i) lblStep[i]->SetFontColor(i == page ? ui::clBlue : ui::clBlack);
}

void TfrmImportGUI::btnNextClick() {
  switch (pcMain->ActivePageIndex()) {
    case 0: ShowStep(1); break;
    case 1:
      // A failed load has already shown its message, and the wizard stays on the file page.
      if (LoadImportFile()) ShowStep(2);
      break;
    case 2: RunImport(); break;
    default: break;
  }
}

void TfrmImportGUI::btnBackClick() {
  const int page = pcMain->ActivePageIndex();
  if (page > 0) ShowStep(page - 1);
}

void TfrmImportGUI::btnCancelClick() { Close(); }

// Checks the name, then the file, then parses. Each failure shows one message and returns false
// before the column list and grid are touched, so these still describe the last file that was
// loaded.
bool TfrmImportGUI::LoadImportFile() {
  const std::string file = base::Trim(edtFile->Text());
  if (file.empty()) {
    core::ShowErrorBox("Please choose a CSV file to import.");
    return false;
  }
  if (!FileExists(file)) {
    core::ShowErrorBox("Selected file does not exist.");
    return false;
  }
  // Set before parsing, so that the parser and the column list below work from the same state of
  // the check box.
  Parser->UseHeadingLine = cbHeadingLine->Checked();
  if (!Parser->ParseFile(file)) {
    core::ShowErrorBox("Unable to parse CSV file, " + Parser->Message);
    return false;
  }
  // The column list goes first, because FillFieldGrid looks up its entries by position.
  FillColumnList();
  FillFieldGrid();
  return true;
}

void TfrmImportGUI::FillColumnList() {
  columnList_.clear();
  // Entry 0 is the blank choice, column -1, for a field that is not mapped. File column n is
  // therefore entry n + 1: without headings, a file of two columns gives "", "Column 1" and
  // "Column 2" with columns -1, 0 and 1.
  columnList_.push_back({"", -1});
  if (Dataset().RowCount() == 0) return;
  const core::TStringArray& first = Dataset().GetRow(0);
  for (size_t i = 0; i < first.size(); ++i)
    columnList_.push_back(
        {cbHeadingLine->Checked() ? first[i] : "Column " + std::to_string(i + 1), static_cast<int>(i)});
  colYourData->PickList.clear();
  for (const TColumnEntry& e : columnList_) colYourData->PickList.push_back(e.Name);
  colYourData->PropertiesChanged();
}

void TfrmImportGUI::FillFieldGrid() {
  const int n = Dataset().FieldCount();
  // Grid row i stands for dataset field i in all the mapping code. gridColumns_ holds the chosen
  // file column of each row until ApplyMapping copies it to the fields.
  gridColumns_.assign(static_cast<size_t>(n), -1);
  grdFields->SetRowCount(n);
  for (int i = 0; i < n; ++i) {
    const TImportField& f = Dataset().Field(i);
    grdFields->SetValue(i, colRequired, f.Required ? "T" : "F");
    grdFields->SetValue(i, colVyxField, f.Caption);
    grdFields->SetValue(i, colType, f.GetTypeName());
    grdFields->SetValue(i, colLen, f.GetLengthText());
    grdFields->SetValue(i, colKey, i);
    // Starts from the column the field already has. If the file has no such column, entry 0 stays
    // and the field shows as not mapped.
    int entry = 0;
    for (size_t k = 0; k < columnList_.size(); ++k)
      if (columnList_[k].Column == f.Column) entry = static_cast<int>(k);
    memFields_DataValidate(i, entry);
  }
}

// Keeps gridColumns_, the hidden column number and the shown name in step, so mapping changes
// should pass through here. A row or entry out of range changes nothing.
void TfrmImportGUI::memFields_DataValidate(int gridRow, int entryIndex) {
  if (gridRow < 0 || gridRow >= static_cast<int>(gridColumns_.size())) return;
  if (entryIndex < 0 || entryIndex >= static_cast<int>(columnList_.size())) return;
  const TColumnEntry& e = columnList_[static_cast<size_t>(entryIndex)];
  gridColumns_[static_cast<size_t>(gridRow)] = e.Column;
  grdFields->SetValue(gridRow, colColumn, e.Column);
  grdFields->SetValue(gridRow, colYourData, e.Name);
}

void TfrmImportGUI::ApplyMapping() {
  // Bounded by both counts, since gridColumns_ is empty until a file has been loaded.
  for (int i = 0; i < Dataset().FieldCount() && i < static_cast<int>(gridColumns_.size()); ++i)
    Dataset().Field(i).Column = gridColumns_[static_cast<size_t>(i)];
}

// Returns true when no file column is used twice or when the user accepts it. With gridColumns_ of
// 2, -1, 2, 0 the counts are one for column 0 and two for column 2, so only column 2 is listed.
// Rows that are not mapped are left out, or several blanks would count as a duplicate.
bool TfrmImportGUI::CheckDuplicateMapping() {
  std::map<int, int> uses;
  for (int column : gridColumns_)
    if (column >= 0) ++uses[column];
  std::string names;
  for (const auto& [column, count] : uses) {
    if (count < 2) continue;
    for (const TColumnEntry& e : columnList_)
      if (e.Column == column) {
        const std::string name =
            cbHeadingLine->Checked() ? e.Name : "Column " + std::to_string(column + 1);
        names += name + "\r\n";
        break;
      }
  }
  if (names.empty()) return true;
  return ui::MessageDlg(
             "Some fields from the import source file have been mappped to more than one import field.  Are you sure "
             "you would like to continue?\r\n\r\nDuplicated fields:\r\n\r\n" + names,
             ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

int TfrmImportGUI::DataRowCount() {
  const int rows = Dataset().RowCount();
  // The lower bound keeps an empty file with the heading box ticked at 0 instead of -1.
  return cbHeadingLine->Checked() ? std::max(0, rows - 1) : rows;
}

// A column picked from the cell's own drop-down writes only the cell's text, without the editor's change event,
// so the row's column is read back from the text the cell shows.
void TfrmImportGUI::TakeShownColumns() {
  for (int row = 0; row < static_cast<int>(gridColumns_.size()); ++row) {
    const base::Variant shown = grdFields->CellValue(row, colYourData);
    const std::string name = shown.IsNull() ? std::string() : shown.AsString();
    const int held = gridColumns_[static_cast<size_t>(row)];
    auto same = [&](const TColumnEntry& e) { return e.Column == held && e.Name == name; };
    // If columns 1 and 3 are both headed "Name" and the row holds 3, a search by name alone would
    // move it to 1. A held column that still fits the shown text is therefore kept.
    if (std::any_of(columnList_.begin(), columnList_.end(), same)) continue;  // two headings may read alike
    for (size_t k = 0; k < columnList_.size(); ++k)
      if (columnList_[k].Name == name) {
        memFields_DataValidate(row, static_cast<int>(k));
        break;
      }
  }
}

// Starts a run from the mapping page. Everything that can turn the run down comes first, so a
// refusal leaves the page, the last log and the fields as they were. After that the state of an
// earlier run is cleared, because the user may come back and import again.
void TfrmImportGUI::RunImport() {
  TakeShownColumns();
  for (int i = 0; i < Dataset().FieldCount() && i < static_cast<int>(gridColumns_.size()); ++i) {
    const TImportField& f = Dataset().Field(i);
    // A required field needs a column; whether its values are filled in is left to the rule
    // checks.
    if (f.Required && gridColumns_[static_cast<size_t>(i)] < 0) {
      core::ShowErrorBox(f.Caption + " is a required field and must be mapped to a column in the CSV file.");
      return;
    }
  }
  if (!CheckDuplicateMapping()) return;
  pbProgress->SetColor(ui::clNavy);
  log_ = std::make_unique<core::TRTFBuilder>();
  reLog->SetRichText({});
  reLog->SetVisible(false);
  ErrorList.Clear();
  // Goes with clearing ErrorList: it counts into that list, and a position left from the last run
  // would make FlushLog skip the first new results.
  LogPosition = 0;
  ShowingIgnored = false;
  pbProgress->SetMin(0);
  pbProgress->SetMax(DataRowCount());
  pbProgress->SetPosition(0);
  // No current row, which UpdateCounters shows as 0 processed.
  Dataset().SetRecNo(-1);
  UpdateCounters();
  // The fields take over the grid's choices here, before the mapping is saved and before the
  // checks ask which fields are mapped.
  ApplyMapping();
  Parser->SaveMapping();
  ShowStep(3);
  BeforeImport();
  const bool heading = cbHeadingLine->Checked();
  try {
    // All rows are prepared before the first whole-file check, so such a check sees finished
    // values in later rows too. Row 0 is included, even when it is the heading line.
    for (int row = 0; row < Dataset().RowCount(); ++row) {
      Dataset().SetRecNo(row);
      PrepareRecord();
    }
    for (int i = 0; i < Dataset().FieldCount(); ++i) {
      TImportField& f = Dataset().Field(i);
      if (f.IsMapped()) f.CheckGlobal(Dataset(), ErrorList, heading);
    }
    FlushLog();
    // The whole-file results show in the counters too, before any row is processed.
    Dataset().SetRecNo(-1);
    UpdateCounters();
    // Built before the transaction starts, since the posting loop takes its rows and their order
    // from it.
    BuildIndex();
  } catch (const std::exception& e) {
    // Nothing is written yet; the run ends as a failed write would.
    core::ShowErrorBox(std::string("An unexpected error caused the import to fail.\r\n") + e.what());
    ShowLog();
    // AfterImport runs on this way out as well, so it pairs with BeforeImport whether or not the
    // rows were reached.
    AfterImport();
    return;
  }
  ImportInsideTransaction();
  AfterImport();
}

// Checks and writes the rows, then ends the transaction by what ErrorList holds: errors roll it
// back, warnings ask the user, anything else commits. Errors found by the whole-file checks skip
// the rows altogether, and the run goes straight to the rollback and the log.
void TfrmImportGUI::ImportInsideTransaction() {
  const bool errorsBefore = ErrorList.ErrorCount() > 0;
  // True only while a transaction begun here is open. It is set after the begin call returns and
  // cleared after each commit or rollback, so the handler below does not undo finished work when,
  // say, a later message box throws.
  bool started = false;
  try {
    core::BeginQueryTransaction();
    started = true;
    if (!errorsBefore) {
      BeforePost();
      for (int pos = 0; pos < Index.Count(); ++pos) {
        const int row = Index.RowAt(pos);
        Dataset().SetRecNo(row);
        pbProgress->StepBy(1);
        // A loop of its own, so the flags are clear for all fields before the first check; one
        // that is set during a field's check then still holds when a later field's turn comes.
        for (int i = 0; i < Dataset().FieldCount(); ++i) Dataset().Field(i).SkipRules = false;
        for (int i = 0; i < Dataset().FieldCount(); ++i) {
          TImportField& f = Dataset().Field(i);
          if (f.IsMapped()) f.CheckRecord(Dataset(), ErrorList);
        }
        // Logged before the record is written, so the reasons are in the log even if ImportRecord
        // throws.
        FlushLog();
        UpdateCounters();
        // A row with an error or an ignore result is not written, but the loop goes on, so one run
        // reports the problems of all rows. Rows written before an error are undone by the
        // rollback below. Warnings do not hold a row back.
        if (ErrorList.ErrorCountForRecord(row) == 0 && ErrorList.IgnoredCountForRecord(row) == 0) ImportRecord();
      }
      // Runs inside the transaction and before the error count is read, so an error it adds to
      // ErrorList still rolls everything back.
      AfterPost();
    }
    if (ErrorList.ErrorCount() > 0) {
      core::RollbackQueryTransaction();
      started = false;
      ShowLog();
      return;
    }
    // Asked while the transaction is still open, so that No can undo the written rows. Answering
    // Yes goes on to the commit.
    if (ErrorList.WarningCount() > 0 &&
        ui::MessageDlg("There are warnings that you may want to review before continuing with the import.  After "
                       "reviewing these warning messages you may hit the back button and then resume the import.  "
                       "Are you sure you would like complete the import at this time?",
                       ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) {
      core::RollbackQueryTransaction();
      started = false;
      ShowLog();
      return;
    }
    core::CommitQueryTransaction();
    started = false;
    ui::MessageDlg("Records successfully imported.", ui::TMsgDlgType::mtInformation, ui::mbOK);
    const int ignored = ErrorList.IgnoredCount();
    if (OfferIgnoredListing && ignored > 0 &&
        ui::MessageDlg(std::to_string(ignored) +
                           " records were ignored by the import process. Would you like to see a listing of those "
                           "ignored records?",
                       ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
      // Set before the two calls below, which both read it: one to lock the buttons, the other to
      // choose the closing text.
      ShowingIgnored = true;
      UpdateButtons();
      ShowLog();
      return;
    }
    // Reached only after a commit with no listing to show; the other ways out leave the form open
    // with the log.
    Close();
  } catch (const std::exception& e) {
    // Only a transaction this run began is rolled back; one that was already pending belongs to someone else.
    if (started) {
      try {
        core::RollbackQueryTransaction();
      } catch (const std::exception&) {
      }
    }
    core::ShowErrorBox(std::string("An unexpected error caused the import to fail.\r\n") + e.what());
    ShowLog();
  }
}

void TfrmImportGUI::BuildIndex() { Index.Build(Dataset(), cbHeadingLine->Checked()); }

void TfrmImportGUI::UpdateCounters() {
  const int row = Dataset().RecNo();
  // Worked out from the current row number. With a heading line row 3 gives 3, because row 0 is no
  // record; without one it gives 4. A row of -1 gives 0.
  const int processed = row < 0 ? 0 : (cbHeadingLine->Checked() ? row : row + 1);
  lblProcessed->SetCaption(std::to_string(processed) + " processed");
  lblWarnings->SetCaption(std::to_string(ErrorList.WarningCount()) + " warnings");
  lblErrors->SetCaption(std::to_string(ErrorList.ErrorCount()) + " errors");
  lblIgnored->SetCaption(std::to_string(ErrorList.IgnoredCount()) + " ignored");
  // Stays red for the rest of the run; RunImport sets it back to navy.
  if (ErrorList.ErrorCount() > 0) pbProgress->SetColor(ui::clRed);
}

void TfrmImportGUI::LogResult(const TImportRuleResultRec& result) {
  const int record = cbHeadingLine->Checked() ? result.RecordNo + 1 : result.RecordNo;
  // The result before this one left its own colour set, so the place of the finding would
  // otherwise appear in it.
  log_->SetDefaultColor();
  log_->AddParagraph("(Record " + std::to_string(record) + ", Field \"" + result.FieldName + "\") ");
  switch (result.Kind) {
    case core::irError:
      log_->SetColorRGB(255, 0, 0);
      log_->AddParagraph("Error: ");
      break;
    case core::irWarning:
      log_->SetColorRGB(128, 128, 0);
      log_->AddParagraph("Warning: ");
      break;
    case core::irIgnore:
      log_->SetColorRGB(0, 0, 128);
      log_->AddParagraph("Ignore: ");
      break;
    // Another kind gets no label, and its message follows in the default colour.
    default: break;
  }
  log_->AddParagraph(result.Message);
  log_->AddLineBreak();
}

void TfrmImportGUI::FlushLog() {
  if (!log_) log_ = std::make_unique<core::TRTFBuilder>();
  // LogPosition is the first result not yet logged, so each one is written once however often this
  // is called. After 3 results it stands at 3; with 2 more, the next call writes items 3 and 4.
  for (; LogPosition < ErrorList.Count(); ++LogPosition) LogResult(ErrorList.GetItem(LogPosition));
}

// Closes the log with a final line and shows it. The line is added to log_ itself, so this is
// meant to be called once, at the end of a run; RunImport starts a new builder for the next.
void TfrmImportGUI::ShowLog() {
  if (!log_) log_ = std::make_unique<core::TRTFBuilder>();
  reLog->SetVisible(true);
  reLog->SetRichText({});
  log_->SetDefaultColor();
  log_->AddLineBreak();
  log_->AddParagraph(ShowingIgnored
                         ? "The import was successfully posted.  However, the records listed above were ignored and "
                           "not imported."
                         : "Errors encountered during import.  Import aborted.");
  // Kept because Save Log writes this text, not the contents of the control.
  Log = log_->GetRTF();
  reLog->SetRichText(Log);
}

// Rebuilds the whole introduction from the import's name, texts and fields, both from FormCreate
// and on each resize of the page. It starts a new builder every time, so repeated calls do not
// pile up text.
void TfrmImportGUI::BuildIntro() {
  core::TRTFBuilder b;
  b.SetFont(core::TRTFFont::GetDefaultRTFFontName());
  // Sets size, underline and colour for the heading and again for the text, because the builder
  // keeps them from one part to the next.
  auto part = [&b](const std::string& heading, const std::string& text) {
    b.SetFontSize(28);
    b.SetUnderline(true);
    b.SetColorRGB(0, 0, 255);
    b.AddParagraph(heading);
    b.AddLineBreak();
    b.SetFontSize(20);
    b.SetColorRGB(0, 0, 0);
    b.SetUnderline(false);
    b.AddParagraph(text);
    b.AddLineBreak();
    b.AddLineBreak();
  };
  part("Import", ImportName);
  // These two parts are left out when empty, while the list of required fields has its heading
  // even when no field is required.
  if (!ImportInfo.empty()) part("Import Info", ImportInfo);
  if (!SupportingTables.empty()) part("Supporting Tables", SupportingTables);
  std::string required;
  for (int i = 0; i < Dataset().FieldCount(); ++i)
    if (Dataset().Field(i).Required) required += (required.empty() ? "" : ", ") + Dataset().Field(i).Caption;
  part("Required Fields", required);
  reIntro->SetRichText(b.GetRTF());
}

void TfrmImportGUI::btnOutputErrorsClick() {
  ui::TFileDialogRequest request;
  request.Save = true;
  request.Filter = "RTF File|*.rtf";
  request.DefaultExt = "rtf";
  if (!ui::Dialogs().FileDialog(request) || request.Files.empty()) return;
  const std::string& file = request.Files.front();
  // The result is not looked at, since there may be no old file to remove.
  std::remove(file.c_str());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  // A file that could not be opened makes the stream test false, so nothing is written and the
  // message below appears.
  if (out) out << Log;
  if (!out) core::ShowErrorBox("Unable to save RTF file:\r\n" + std::string("Cannot create file \"") + file + "\"");
}

}  // namespace coreui
