/*
 * Builds and drives a spreadsheet window whose cells come from a database query, a workbook file
 * or typing. The SQL builder and the form share one query object: the builder opens it, LoadQuery
 * copies its rows into the sheet, and from then on the sheet stands apart from the database.
 * Toolbar, menu and edit line act on the current selection, and SyncToolBar carries the active
 * cell's state back to those controls. While it does so it holds syncing_ true, which the edit and
 * style handlers test so that showing a cell never rewrites it. ShowWorksheet keeps one window
 * open at a time and supplies the builder and query list that FormClose later frees.
 */
#include "areas/reports/tools/work_sheet.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "areas/reports/tools/use_formula.h"
#include "core/ui/reports/report_services.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace reports {

namespace {

// The window that ShowWorksheet brings forward, or null when none is open. The form does not own
// itself through this pointer: the constructor sets it, and FormClose and the destructor clear it.
TfrmWorkSht* openWorksheet = nullptr;

constexpr int kHeaderColour = 14;  // light grey, C0C0C0, of the book's palette

}  // namespace

// ---- the cells dialog ------------------------------------------------------------------------------------------

TFeatureModifyForm::TFeatureModifyForm(ui::TComponent* owner, int tag) : ui::TForm(owner) {
  SetName("FeatureModifyForm");
  // Tag 0 means delete and anything else insert, the same test ModifyCellsClick makes on the
  // result. The word serves as both window caption and heading.
  const std::string word = tag == 0 ? "Delete" : "Insert";
  SetCaption(word);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetBounds(0, 0, 240, 200);
  bvlCaption = coreui::PlaceControl<ui::TBevel>(this, this, "bvlCaption", 8, 8, 224, 2);
  lblCaption = coreui::MakeLabel(this, this, "lblCaption", word, 12, 14, 200);
  auto radio = [this](const std::string& name, const std::string& caption, int top) {
    auto* r = coreui::PlaceControl<ui::TRadioButton>(this, this, name, 20, top, 200, 20);
    r->SetCaption(caption);
    return r;
  };
  rbShiftLeft = radio("rbShiftLeft", "Shift cells left", 36);
  rbShiftTop = radio("rbShiftTop", "Shift cells top", 60);
  rbEntireRow = radio("rbEntireRow", "Entire row", 84);
  rbEntireColumn = radio("rbEntireColumn", "Entire column", 108);
  // One choice is checked from the start, so Ok without a click gives mode 0, which is also what
  // ModifyMode falls back to.
  rbShiftLeft->SetChecked(true);
  btnOk = coreui::MakeButton(this, this, "btnOk", "&Ok", "", 48, 140, 80);
  // The modal result is what ShowModal hands back; ModifyCellsClick goes on only for mrOk, so
  // Cancel leaves the sheet as it was.
  btnOk->SetModalResult(ui::mrOk);
  btnOk->SetDefault(true);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 136, 140, 80);
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetCancel(true);
}

// The number is cast straight to sheet::TCellShift by ModifyCellsClick, so these values and the
// order of that enum have to stay in step. Shift left needs no test of its own because 0 is the
// fallback.
int TFeatureModifyForm::ModifyMode() const {
  if (rbShiftTop->Checked()) return 1;
  if (rbEntireRow->Checked()) return 2;
  if (rbEntireColumn->Checked()) return 3;
  return 0;
}

// ---- the worksheet -------------------------------------------------------------------------------------------

TfrmWorkSht* TfrmWorkSht::Instance() { return openWorksheet; }

TfrmWorkSht::TfrmWorkSht(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmWorkSht");
  SetCaption("Database Queries");
  SetBounds(0, 0, 900, 600);
  SetPosition(ui::TPosition::poScreenCenter);
  // The form gets keys ahead of the focused control, which the Shift+F9 test in OnKeyDown needs
  // while the focus is in the sheet or the edit line.
  KeyPreview = true;

  qry_.DatabaseName = "JOBDATA2";
  // What users write runs read-only: the builder's statements and the drill-downs alike.
  qry_.OwnReadOnlyTransaction = true;

  dlgOpen = new ui::TOpenDialog(this);
  dlgOpen->Filter = "Excel Workbook|*.xlsx|Microsoft Excel 97 and later|*.xls";
  dlgSave = new ui::TSaveDialog(this);
  dlgSave->Filter = "Excel Workbook|*.xlsx";
  dlgSave->DefaultExt = "xlsx";

  // "Standard": print, open, save and the clipboard; "History": undo and redo with their steps.
  tbStandard = coreui::PlaceControl<ui::TToolBar>(this, this, "tbStandard", 0, 0, 900, 26);
  tbStandard->SetAlign(ui::TAlign::alTop);
  tbStandard->ShowCaptions = true;
  tbStandard->ButtonWidth = 48;
  tbStandard->AddButton("Print", [this](ui::TComponent*) { PrintClick(); }, "tbnPrint");
  tbStandard->AddButton("Open", [this](ui::TComponent*) { OpenClick(); }, "tbnOpen");
  tbStandard->AddButton("Save", [this](ui::TComponent*) { SaveClick(); }, "tbnSave");
  tbStandard->AddButton("Cut", [this](ui::TComponent*) { cxSpreadBook->CutToClipboard(); }, "tbnCut");
  tbStandard->AddButton("Copy", [this](ui::TComponent*) { cxSpreadBook->CopyToClipboard(); }, "tbnCopy");
  tbStandard->AddButton("Paste", [this](ui::TComponent*) { cxSpreadBook->PasteFromClipboard(); }, "tbnPaste");
  tbHistory = coreui::PlaceControl<ui::TToolBar>(this, this, "tbHistory", 0, 26, 900, 26);
  tbHistory->SetAlign(ui::TAlign::alTop);
  tbHistory->ShowCaptions = true;
  tbHistory->ButtonWidth = 60;
  // Makes a split button: the button itself takes one step (index 0), while its arrow opens a menu
  // that HistoryPopup refills at that moment, so the list is not kept up to date between openings.
  auto history = [this](const std::string& name, const std::string& caption, bool redo) {
    ui::TToolButton* b = tbHistory->AddButton(caption, [this, redo](ui::TComponent*) { HistoryClick(redo, 0); }, name);
    b->Style = ui::TToolButtonStyle::tbsDropDown;
    b->DropdownMenu = new ui::TPopupMenu(this);
    b->DropdownMenu->OnPopup = [this, redo](ui::TComponent*) { HistoryPopup(redo); };
    return b;
  };
  tbnUndo = history("tbnUndo", "Undo", false);
  tbnRedo = history("tbnRedo", "Redo", true);

  tbFormatting = coreui::PlaceControl<ui::TToolBar>(this, this, "tbFormatting", 0, 52, 900, 26);
  tbFormatting->ShowCaptions = true;
  tbFormatting->ButtonWidth = 58;
  tbFormatting->SetAlign(ui::TAlign::alTop);
  cbxFontName = coreui::PlaceControl<ui::TComboBox>(this, tbFormatting, "cbxFontName", 0, 0, 150, 22);
  cbxFontSize = coreui::PlaceControl<ui::TComboBox>(this, tbFormatting, "cbxFontSize", 152, 0, 50, 22);
  for (const char* size : {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"})
    cbxFontSize->Items().Add(size);
  for (const std::string& font : ui::Screen().Fonts) cbxFontName->Items().Add(font);
  auto button = [this](const std::string& name, const std::string& caption, ui::TNotifyEvent click) {
    ui::TToolButton* b = tbFormatting->AddButton(caption, std::move(click), name);
    b->Style = ui::TToolButtonStyle::tbsCheck;
    return b;
  };
  tbnAlignLeft = button("tbnAlignLeft", "Left", [this](ui::TComponent*) { AlignClick(sheet::THorzAlign::Left); });
  tbnAlignCenter = button("tbnAlignCenter", "Center", [this](ui::TComponent*) { AlignClick(sheet::THorzAlign::Centre); });
  tbnAlignRight = button("tbnAlignRight", "Right", [this](ui::TComponent*) { AlignClick(sheet::THorzAlign::Right); });
  // The lambda captures the form, not the button, so tbnBold is read at the click, when the member
  // has long been assigned. Capturing its value here would keep the null it still holds.
  tbnBold = button("tbnBold", "Bold", [this](ui::TComponent*) { FontStyleClick(tbnBold, sheet::fsBold); });
  tbnItalic = button("tbnItalic", "Italic", [this](ui::TComponent*) { FontStyleClick(tbnItalic, sheet::fsItalic); });
  tbnUnderline =
      button("tbnUnderline", "Underline", [this](ui::TComponent*) { FontStyleClick(tbnUnderline, sheet::fsUnderline); });
  tbnStrikeOut =
      button("tbnStrikeOut", "Strike out", [this](ui::TComponent*) { FontStyleClick(tbnStrikeOut, sheet::fsStrikeOut); });
  // "Sum" drops down the five summaries, "Borders" the twelve border choices.
  auto dropDown = [this](const std::string& name, const std::string& caption) {
    ui::TToolButton* b = tbFormatting->AddButton(caption, {}, name);
    b->Style = ui::TToolButtonStyle::tbsDropDown;
    b->DropdownMenu = new ui::TPopupMenu(this);
    return b;
  };
  ui::TToolButton* sum = dropDown("tbnSummary", "Sum");
  // The position in this list is the index passed to SummaryClick, whose names and steps arrays
  // must keep the same order.
  const char* summaries[] = {"Sum", "Average", "Count", "Max", "Min"};
  for (int i = 0; i < 5; ++i) sum->DropdownMenu->Items()->AddItem(summaries[i], [this, i](ui::TComponent*) { SummaryClick(i); }, {}, this);
  // Clicking the button itself, without opening the list, gives the first summary, a sum.
  sum->OnClick = [this](ui::TComponent*) { SummaryClick(0); };
  ui::TToolButton* borders = dropDown("tbnBorders", "Borders");
  // The loop number is caption, image index and row of BorderClick's table at once, so images and
  // table have to be reordered together.
  for (int i = 0; i < 12; ++i) {
    ui::TMenuItem* item = borders->DropdownMenu->Items()->AddItem(std::to_string(i), [this, i](ui::TComponent*) { BorderClick(i); }, {}, this);
    item->SetImageIndex(i);
  }

  pnlEdit = coreui::MakePanel(this, this, "pnlEdit", ui::TAlign::alTop, 26);
  pnCellRect = coreui::PlaceControl<ui::TPanel>(this, pnlEdit, "pnCellRect", 2, 2, 110, 22);
  pnCellRect->SetCaption("A1");
  lblCellEdit = coreui::MakeLabel(this, pnlEdit, "lblCellEdit", "Cell text = ", 118, 6, 70);
  edtCellEdit = coreui::PlaceControl<ui::TEdit>(this, pnlEdit, "edtCellEdit", 190, 2, 600, 22);

  // Top-aligned controls stack in the order of their tops: Standard, History, Formatting, then the edit line.
  int order = 10000;
  for (ui::TControl* bar : std::initializer_list<ui::TControl*>{tbStandard, tbHistory, tbFormatting, pnlEdit})
    bar->SetTop(order++);

  cxSpreadBook = coreui::PlaceControl<ui::TcxSpreadSheetBook>(this, this, "cxSpreadBook", 0, 0, 900, 500);
  cxSpreadBook->SetAlign(ui::TAlign::alClient);
  cxSpreadBook->Book().SetDefaultFont("MS Sans Serif", 10);
  cxSpreadBook->SetOfficeXPPainter(true);

  mnuMain = new ui::TMainMenu(this);
  mnuMain->SetName("mnuMain");
  SetMenu(mnuMain);
  ui::TMenuItem* file = mnuMain->Items()->AddItem("&File", {}, "mnuFile", this);
  file->AddItem("&Print", [this](ui::TComponent*) { PrintClick(); }, "mnuPrint", this);
  file->AddItem("&Open SpreadSheet", [this](ui::TComponent*) { OpenClick(); }, "mnuOpen", this);
  file->AddItem("&Save SpeadSheet", [this](ui::TComponent*) { SaveClick(); }, "mnuSave", this);
  file->AddItem("E&xit", [this](ui::TComponent*) { Close(); }, "mnuExit", this);
  ui::TMenuItem* edit = mnuMain->Items()->AddItem("&Edit", {}, "mnuEdit", this);
  mnuAutoCalc = edit->AddItem("Automatic calculation", [this](ui::TComponent*) {
    cxSpreadBook->SetAutoCalculate(!cxSpreadBook->AutoCalculate());
    // Formulas may have gone stale while automatic calculation was off, so switching it on
    // recalculates at once instead of waiting for the next edit.
    if (cxSpreadBook->AutoCalculate()) cxSpreadBook->Recalc();
    SyncToolBar();
  }, "mnuAutoCalc", this);
  edit->AddItem("Recalc formulas", [this](ui::TComponent*) { cxSpreadBook->Recalc(); }, "mnuRecalc", this);
  edit->AddItem("Cu&t", [this](ui::TComponent*) { cxSpreadBook->CutToClipboard(); }, "mnuCut", this);
  edit->AddItem("&Copy", [this](ui::TComponent*) { cxSpreadBook->CopyToClipboard(); }, "mnuCopy", this);
  edit->AddItem("&Paste", [this](ui::TComponent*) { cxSpreadBook->PasteFromClipboard(); }, "mnuPaste", this);
  ui::TMenuItem* cells = edit->AddItem("Cells", {}, "mnuEditCells", this);
  cells->AddItem("Delete...", [this](ui::TComponent*) { ModifyCellsClick(0); }, "mnuDeleteCells", this);
  cells->AddItem("Insert...", [this](ui::TComponent*) { ModifyCellsClick(1); }, "mnuEditInsertCells", this);
  edit->AddItem("Sort ascending", [this](ui::TComponent*) { cxSpreadBook->Sort(true); }, "mnuSortAsc", this);
  edit->AddItem("Sort descending", [this](ui::TComponent*) { cxSpreadBook->Sort(false); }, "mnuSortDesc", this);
  edit->AddItem("Merge cells", [this](ui::TComponent*) { cxSpreadBook->Merge(); }, "mnuMerge", this);
  edit->AddItem("Split cells", [this](ui::TComponent*) { cxSpreadBook->Split(); }, "mnuSplit", this);
  ui::TMenuItem* columns = edit->AddItem("Columns", {}, "mnuColumns", this);
  columns->AddItem("Hide", [this](ui::TComponent*) { if (!syncing_) cxSpreadBook->HideColumns(true); }, "mnuHideCols", this);
  columns->AddItem("Show", [this](ui::TComponent*) { if (!syncing_) cxSpreadBook->HideColumns(false); }, "mnuShowCols", this);
  ui::TMenuItem* rows = edit->AddItem("Rows", {}, "mnuRows", this);
  rows->AddItem("Hide", [this](ui::TComponent*) { if (!syncing_) cxSpreadBook->HideRows(true); }, "mnuHideRows", this);
  rows->AddItem("Show", [this](ui::TComponent*) { if (!syncing_) cxSpreadBook->HideRows(false); }, "mnuShowRows", this);
  edit->AddItem("&Undo", [this](ui::TComponent*) { HistoryClick(false, 0); }, "mnuUndo", this);
  edit->AddItem("&Redo", [this](ui::TComponent*) { HistoryClick(true, 0); }, "mnuRedo", this);
  ui::TMenuItem* insert = mnuMain->Items()->AddItem("&Insert", {}, "mnuInsert", this);
  insert->AddItem("Sheet", [this](ui::TComponent*) { cxSpreadBook->AddSheet(); }, "mnuInsertSheet", this);
  insert->AddItem("Row", [this](ui::TComponent*) { InsertLines(sheet::TCellShift::EntireRow); }, "mnuInsertRow", this);
  insert->AddItem("Column", [this](ui::TComponent*) { InsertLines(sheet::TCellShift::EntireColumn); }, "mnuInsertColumn", this);
  insert->AddItem("Cells...", [this](ui::TComponent*) { ModifyCellsClick(1); }, "mnuInsertCells", this);
  ui::TMenuItem* options = mnuMain->Items()->AddItem("&Options", {}, "mnuOptions", this);
  mnuShowGrid = options->AddItem("Show grid", [this](ui::TComponent*) {
    if (!syncing_) cxSpreadBook->SetShowGrid(!cxSpreadBook->ShowGrid());
    SyncToolBar();
  }, "mnuShowGrid", this);
  mnuShowHeaders = options->AddItem("Show headers", [this](ui::TComponent*) {
    if (!syncing_) cxSpreadBook->SetShowHeaders(!cxSpreadBook->ShowHeaders());
    SyncToolBar();
  }, "mnuShowHeaders", this);
  mnuShowFormulas = options->AddItem("Show formulas", [this](ui::TComponent*) {
    if (!syncing_) cxSpreadBook->SetShowFormulas(!cxSpreadBook->ShowFormulas());
    SyncToolBar();
  }, "mnuShowFormulas", this);
  mnuR1C1 = options->AddItem("R1C1 Reference style", [this](ui::TComponent*) {
    if (syncing_) return;
    cxSpreadBook->SetReferenceStyle(cxSpreadBook->ReferenceStyle() == sheet::TReferenceStyle::A1
                                        ? sheet::TReferenceStyle::R1C1
                                        : sheet::TReferenceStyle::A1);
    // SelectionChanged is called here rather than SyncToolBar because the address in pnCellRect is
    // written in the reference style and must be rebuilt; it ends by syncing the bars as well.
    SelectionChanged();
  }, "mnuR1C1", this);
  mnuQueries = mnuMain->Items()->AddItem("Queries", {}, "mnuQueries", this);
  bbnQuery = mnuQueries->AddItem("&Query", [this](ui::TComponent*) { bbnQueryClick(); }, "bbnQuery", this);
  Fo1 = mnuQueries->AddItem("&Formulas", [this](ui::TComponent*) { Fo1Click(); }, "Fo1", this);

  pmSheet = new ui::TPopupMenu(this);
  pmSheet->SetName("pmSheet");
  pmSheet->Items()->AddItem("Select Col", [this](ui::TComponent*) { SelectColClick(); }, "pmiSelectCol", this);
  pmSheet->Items()->AddItem("Select Row", [this](ui::TComponent*) { SelectRowClick(); }, "pmiSelectRow", this);
  ui::TMenuItem* popupQueries = pmSheet->Items()->AddItem("Queries", {}, "pmiQueries", this);
  popupQueries->AddItem("Query", [this](ui::TComponent*) { bbnQueryClick(); }, "pmiQuery", this);
  popupQueries->AddItem("Use Formula", [this](ui::TComponent*) { Fo1Click(); }, "pmiUseFormula", this);
  pmSheet->Items()->AddItem("Delete...", [this](ui::TComponent*) { ModifyCellsClick(0); }, "pmiDeleteCells", this);
  pmSheet->Items()->AddItem("Insert...", [this](ui::TComponent*) { ModifyCellsClick(1); }, "pmiInsertCells", this);
  cxSpreadBook->SetPopupMenu(pmSheet);

  // The handlers are attached after the font lists are filled and the sheet exists, so none of
  // them can run against a half-built form. The SyncToolBar call at the end does meet them, under
  // syncing_.
  cxSpreadBook->OnSelectionChanged = [this](ui::TComponent*) { SelectionChanged(); };
  cbxFontName->OnChange = [this](ui::TComponent*) { cbxFontNameChange(); };
  cbxFontSize->OnChange = [this](ui::TComponent*) { cbxFontSizeChange(); };
  cbxFontSize->OnKeyPress = [this](ui::TComponent*, char32_t& key) { cbxFontSizeKeyPress(key); };
  edtCellEdit->OnChange = [this](ui::TComponent*) { edtCellEditChange(); };
  edtCellEdit->OnExit = [this](ui::TComponent*) { edtCellEditExit(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    // The hook may be empty, so it is tested before the call. Other modifiers held along with
    // Shift do not matter, and setting key to 0 keeps the keystroke from going further.
    if (key == ui::vk::F9 && (shift & ui::ssShift) && coreui::ScreenHooks().ShowPopMenuNow) {
      coreui::ScreenHooks().ShowPopMenuNow(*this);
      key = 0;
    }
  };
  openWorksheet = this;
  SyncToolBar();
}

TfrmWorkSht::~TfrmWorkSht() {
  // FormClose may have cleared the pointer already and a new worksheet may have registered since,
  // so it is reset only if it still names this form.
  if (openWorksheet == this) openWorksheet = nullptr;
}

// Shared by query loading, picked formula values and summaries. The text counts as typed input,
// which is how SummaryClick can pass "=SUM(...)" and get a formula. Columns and rows count from 0.
void TfrmWorkSht::SetCellText(int col, int row, const std::string& text) {
  sheet::TSheet& sheet = cxSpreadBook->ActiveSheet();
  sheet.SetNumberFormat(col, row, sheet::BuiltInNumberFormat(2));
  sheet.SetCellText(col, row, text);
}

// Replaces the whole content of the book with the rows of qry_, which must be open. Labels go to
// row 0 and records start at row 1: three fields and two records fill columns 0 to 2 of rows 0 to
// 2 and leave RowCounter at 3.
void TfrmWorkSht::LoadQuery() {
  cxSpreadBook->BeginUpdate();
  try {
    cxSpreadBook->ClearAll();
    RowCounter = 0;
    ui::TCursorGuard hourGlass;
    sheet::TSheet& sheet = cxSpreadBook->ActiveSheet();
    for (int n = 0; n < qry_.FieldCount(); ++n) {
      SetCellText(n, 0, qry_.Fields(n).Label());
      // The style is copied, changed in its background and written back, so the number format just
      // set by SetCellText and the font survive.
      sheet::TCellStyle style = sheet.Style(n, 0);
      style.Background = kHeaderColour;
      sheet.SetStyle(n, 0, style);
    }
    RowCounter = 1;
    for (qry_.First(); !qry_.Eof(); qry_.Next()) {
      for (int n = 0; n < qry_.FieldCount(); ++n) {
        const std::string text = qry_.Fields(n).AsString();
        // An empty value leaves its cell blank and without the number format. RowCounter still
        // moves on below, so a record with no values at all keeps its own row.
        if (!text.empty()) SetCellText(n, RowCounter, text);
      }
      ++RowCounter;
    }
  } catch (...) {
    // BeginUpdate has to be matched even when reading a record fails, or the book would stay in
    // its update state. The error then goes on to the caller, with the rows loaded so far left in
    // the sheet.
    cxSpreadBook->EndUpdate();
    throw;
  }
  cxSpreadBook->EndUpdate();
  cxSpreadBook->Invalidate();
  coreui::SetFocusIfPossible(cxSpreadBook);
}

void TfrmWorkSht::bbnQueryClick() {
  // The order matters: the builder may be null after closing, and StatementError and Active() say
  // something about the new statement only once ShowModal has returned. If any test fails, the
  // sheet keeps its present content.
  if (SqlBuilder && SqlBuilder->ShowModal() == ui::mrOk && !SqlBuilder->StatementError && qry_.Active()) {
    LoadQuery();
    qry_.Close();  // the rows are the sheet's now; the read-only transaction ends
    return;
  }
  coreui::SetFocusIfPossible(cxSpreadBook);
}

// Here the caller has opened qry_ itself, without the builder. Unlike bbnQueryClick, this leaves
// the query open after loading.
void TfrmWorkSht::KPIResults() { LoadQuery(); }

void TfrmWorkSht::Fo1Click() {
  const std::string value = PickFormulaValue();
  // An empty string writes nothing, so the active cell keeps its content and format.
  if (!value.empty()) SetCellText(cxSpreadBook->ActiveCol(), cxSpreadBook->ActiveRow(), value);
}

// Puts the formula one row below the selection, in its last column, replacing what is there. With
// B2:C5 selected, Right is 2 and Bottom is 4, so the sum of B2:C5 lands in column 2, row 5, which
// is C6. An index outside 0 to 4 is ignored.
void TfrmWorkSht::SummaryClick(int index) {
  static const char* const names[] = {"SUM", "AVERAGE", "COUNT", "MAX", "MIN"};
  static const char* const steps[] = {"Sum", "Average", "Count", "Max", "Min"};
  if (index < 0 || index > 4) return;
  const sheet::TRange sel = cxSpreadBook->Selection();
  // The range is named in the style the book currently shows, because the formula is entered as if
  // the user had typed it.
  const std::string formula =
      std::string("=") + names[index] + "(" + sheet::RangeName(sel, cxSpreadBook->ReferenceStyle()) + ")";
  sheet::TBook& book = cxSpreadBook->Book();
  const int col = sel.Right, row = sel.Bottom + 1;
  // One step of the history, so Undo takes the formula (and the cell's format) back.
  cxSpreadBook->BeginUpdate();
  try {
    // The step names the one cell it will change, on the active sheet, before the lambda changes
    // it. A write beyond that range would need a wider range here.
    book.Step(steps[index], {{cxSpreadBook->ActiveSheet().Index(), false, sheet::TRange::Cell(col, row)}},
              [&] { SetCellText(col, row, formula); });
  } catch (...) {
    cxSpreadBook->EndUpdate();
    throw;
  }
  cxSpreadBook->EndUpdate();
}

void TfrmWorkSht::BorderClick(int item) {
  using sheet::TLineStyle;
  // keep: no change; the others set the line (None resets it to the book's default).
  struct TBorders {
    const TLineStyle *left, *top, *right, *bottom, *inner;
  };
  static const TLineStyle none = TLineStyle::None, thin = TLineStyle::Thin, thick = TLineStyle::Thick,
                          dbl = TLineStyle::Double;
  // The table holds pointers so that null can mean "leave this side alone", distinct from None;
  // the line styles are static so the pointers stay valid. Item 2, for example, draws a thin top
  // and a thick bottom, keeps left and right, and clears the inner lines. Item 5 is the one choice
  // that draws inner lines.
  static const TBorders table[] = {
      {&none, &none, &none, &none, &none},    {nullptr, nullptr, nullptr, &dbl, &none},
      {nullptr, &thin, nullptr, &thick, &none}, {nullptr, nullptr, nullptr, &thin, &none},
      {nullptr, nullptr, nullptr, &thick, &none}, {&thin, &thin, &thin, &thin, &thin},
      {&thin, nullptr, nullptr, nullptr, &none}, {nullptr, &thin, nullptr, &thin, &none},
      {&thin, &thin, &thin, &thin, &none},    {nullptr, nullptr, &thin, nullptr, &none},
      {nullptr, &thin, nullptr, &dbl, &none},  {&thick, &thick, &thick, &thick, &none},
  };
  if (item < 0 || item > 11) return;
  const TBorders& b = table[item];
  cxSpreadBook->BeginUpdate();
  cxSpreadBook->ActiveSheet().SetBorders(cxSpreadBook->Selection(), b.left, b.top, b.right, b.bottom, b.inner);
  cxSpreadBook->EndUpdate();
}

// Common path for alignment and font changes: the callback edits the style of the selected cells
// in one update. It does nothing during SyncToolBar; otherwise showing the active cell's font in
// the combo boxes would stamp that font on the whole selection.
void TfrmWorkSht::ForSelection(const std::function<void(sheet::TCellStyle&)>& change) {
  if (syncing_) return;
  cxSpreadBook->BeginUpdate();
  cxSpreadBook->ActiveSheet().ModifyStyles(cxSpreadBook->Selection(), change);
  cxSpreadBook->EndUpdate();
}

void TfrmWorkSht::AlignClick(sheet::THorzAlign align) {
  ForSelection([align](sheet::TCellStyle& s) { s.Align = align; });
  // The three alignment buttons are separate check buttons, so a click does not release the
  // others. Syncing from the active cell leaves the right one down.
  SyncToolBar();
}

// Takes the wanted state from the button, which has already toggled, and applies it to the whole
// selection. Only the given bit is set or cleared, so making italic text bold keeps it italic.
void TfrmWorkSht::FontStyleClick(ui::TToolButton* button, unsigned style) {
  const bool down = button->Down();
  ForSelection([down, style](sheet::TCellStyle& s) {
    if (down)
      s.FontStyle |= style;
    else
      s.FontStyle &= ~style;
  });
}

void TfrmWorkSht::cbxFontNameChange() {
  const std::string name = cbxFontName->Text();
  if (name.empty()) return;
  ForSelection([name](sheet::TCellStyle& s) { s.FontName = name; });
}

void TfrmWorkSht::cbxFontSizeChange() {
  const std::string text = cbxFontSize->Text();
  // At most four digits are accepted, so the number cannot exceed 9999 and std::stoi cannot
  // overflow. Empty or partly non-numeric text is ignored, as the handler also runs while the user
  // is still typing.
  if (text.empty() || text.size() > 4) return;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return;
  const int size = std::stoi(text);
  ForSelection([size](sheet::TCellStyle& s) { s.FontSize = size; });
}

void TfrmWorkSht::cbxFontSizeKeyPress(char32_t& key) {
  // Setting the key to 0 discards the character. Text can also reach the box without a key press,
  // so cbxFontSizeChange checks the digits again.
  if (key < U'0' || key > U'9') key = 0;
}

void TfrmWorkSht::ModifyCellsClick(int tag) {
  if (syncing_) return;
  // The owning wrapper releases the dialog on every way out of this method, Cancel included.
  ui::TOwned<TFeatureModifyForm> dialog(ui::Create<TFeatureModifyForm>(this, tag));
  dialog->SetLeft((Left() + Width()) / 2);
  dialog->SetTop((Top() + Height()) / 2);
  if (dialog->ShowModal() != ui::mrOk) return;
  const auto mode = static_cast<sheet::TCellShift>(dialog->ModifyMode());
  if (tag == 0)
    cxSpreadBook->DeleteCells(mode);
  else
    cxSpreadBook->InsertCells(mode);
}

void TfrmWorkSht::InsertLines(sheet::TCellShift mode) {
  if (!syncing_) cxSpreadBook->InsertCells(mode);
}

// Runs at each change of the edit line and stores the text as a plain string, so a half-typed
// formula such as "=SUM(" is not parsed yet; edtCellEditExit does that. Without the syncing_ test,
// merely selecting a cell with a number or formula would turn it into a string.
void TfrmWorkSht::edtCellEditChange() {
  if (syncing_) return;
  cxSpreadBook->ActiveSheet().SetValue(cxSpreadBook->ActiveCol(), cxSpreadBook->ActiveRow(),
                                       sheet::TValue::Str(edtCellEdit->Text()));
}

void TfrmWorkSht::edtCellEditExit() {
  if (syncing_) return;
  // Now the finished text is interpreted as input. This is the sheet's own SetCellText, not the
  // form's, so the cell is not given the two-decimal format.
  cxSpreadBook->ActiveSheet().SetCellText(cxSpreadBook->ActiveCol(), cxSpreadBook->ActiveRow(), edtCellEdit->Text());
  cxSpreadBook->Invalidate();
  coreui::SetFocusIfPossible(cxSpreadBook);
}

void TfrmWorkSht::OpenClick() {
  dlgOpen->FileName.clear();
  if (dlgOpen->Execute()) {
    try {
      cxSpreadBook->LoadFromFile(dlgOpen->FileName);
    } catch (...) {
      // A failed load may have left the book changed, so the controls are matched to it before the
      // error travels on.
      SyncToolBar();
      throw;
    }
  }
  SyncToolBar();
}

void TfrmWorkSht::SaveClick() {
  if (!dlgSave->Execute()) return;
  // The book writes .xlsx, so the file is named for it.
  const std::string file = std::filesystem::path(dlgSave->FileName).replace_extension(".xlsx").string();
  cxSpreadBook->SaveToFile(file);
}


void TfrmWorkSht::PrintClick() {
  // The print module lives for this call alone. The current link points into that same module and
  // borrows the form's book, so neither needs separate release.
  ui::TOwned<coreui::TVCLPrintDm> print(ui::Create<coreui::TVCLPrintDm>(nullptr));
  print->PrintListControlLink2.Book = cxSpreadBook;
  print->PrintListControl.CurrentLink = &print->PrintListControlLink2;
  print->PrintListControl.Preview();
}

// Writes the selection's address, then syncs the bars. A single cell shows as "B2", a block by its
// two corners, as "B2 x C5".
void TfrmWorkSht::SelectionChanged() {
  const sheet::TRange sel = cxSpreadBook->Selection();
  const sheet::TReferenceStyle style = cxSpreadBook->ReferenceStyle();
  std::string text = sheet::RangeName(sheet::TRange::Cell(sel.Left, sel.Top), style);
  if (!sel.IsCell()) text += " x " + sheet::RangeName(sheet::TRange::Cell(sel.Right, sel.Bottom), style);
  pnCellRect->SetCaption(text);
  SyncToolBar();
}

// Copies the active cell's format and text and the book's switches into the controls. Setting a
// control can fire its change handler, so syncing_ stays true from the first to the last
// assignment. For a larger selection the active cell alone decides what is shown.
void TfrmWorkSht::SyncToolBar() {
  syncing_ = true;
  const sheet::TSheet& sheet = cxSpreadBook->ActiveSheet();
  const int col = cxSpreadBook->ActiveCol(), row = cxSpreadBook->ActiveRow();
  const sheet::THorzAlign align = sheet.EffectiveAlign(col, row);
  // General, the alignment of a cell with none chosen, is shown as Left.
  tbnAlignLeft->SetDown(align == sheet::THorzAlign::Left || align == sheet::THorzAlign::General);
  tbnAlignCenter->SetDown(align == sheet::THorzAlign::Centre);
  tbnAlignRight->SetDown(align == sheet::THorzAlign::Right);
  const sheet::TCellStyle& style = sheet.Style(col, row);
  tbnBold->SetDown(style.FontStyle & sheet::fsBold);
  tbnItalic->SetDown(style.FontStyle & sheet::fsItalic);
  tbnUnderline->SetDown(style.FontStyle & sheet::fsUnderline);
  tbnStrikeOut->SetDown(style.FontStyle & sheet::fsStrikeOut);
  cbxFontName->SetText(style.FontName);
  cbxFontSize->SetText(std::to_string(style.FontSize));
  edtCellEdit->SetText(sheet.CellText(col, row));
  mnuAutoCalc->SetChecked(cxSpreadBook->AutoCalculate());
  mnuShowGrid->SetChecked(cxSpreadBook->ShowGrid());
  mnuShowHeaders->SetChecked(cxSpreadBook->ShowHeaders());
  mnuShowFormulas->SetChecked(cxSpreadBook->ShowFormulas());
  mnuR1C1->SetChecked(cxSpreadBook->ReferenceStyle() == sheet::TReferenceStyle::R1C1);
  syncing_ = false;
}

std::vector<std::string> TfrmWorkSht::HistoryItems(bool redo) const {
  const sheet::TBook& book = cxSpreadBook->Book();
  std::vector<std::string> items;
  const int count = redo ? book.RedoCount() : book.UndoCount();
  for (int i = 0; i < count; ++i) items.push_back(redo ? book.RedoName(i) : book.UndoName(i));
  // The count line is added even with an empty history, so the result is never empty and
  // HistoryPopup can use back(). Three undo steps give four lines, the last "Undo 1 Actions",
  // since the first step starts out marked; no steps give "Undo 0 Actions".
  items.push_back(HistoryCountLine(redo, std::min(count, 1)));
  return items;
}

std::string TfrmWorkSht::HistoryCountLine(bool redo, int marked) {
  return std::string(redo ? "Redo " : "Undo ") + std::to_string(marked) + " Actions";
}

void TfrmWorkSht::HistoryPopup(bool redo) {
  ui::TMenuItem* items = (redo ? tbnRedo : tbnUndo)->DropdownMenu->Items();
  items->Clear();
  const std::vector<std::string> lines = HistoryItems(redo);
  // Stops before the last line, which is the count and not a step. The index is copied into both
  // lambdas, so each item keeps its own position.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const int index = static_cast<int>(i);
    ui::TMenuItem* step =
        items->AddItem(lines[i], [this, redo, index](ui::TComponent*) { HistoryClick(redo, index); }, {}, this);
    step->OnHover = [this, redo, index](ui::TComponent*) { HistoryHover(redo, index); };
  }
  // The count line has to stay last, as HistoryHover finds it there by position. It is disabled
  // because it does nothing when chosen.
  items->AddItem(lines.back(), {}, redo ? "pmiRedoCount" : "pmiUndoCount", this)->SetEnabled(false);
  if (lines.size() > 1) HistoryHover(redo, 0);
}

void TfrmWorkSht::HistoryHover(bool redo, int index) {
  ui::TMenuItem* items = (redo ? tbnRedo : tbnUndo)->DropdownMenu->Items();
  // The last item is the count line, so it is left out of the marking. Hovering over index 2 marks
  // items 0, 1 and 2 and changes the caption to "Undo 3 Actions", the number of steps a click
  // there would take.
  const int steps = items->Count() - 1;
  for (int i = 0; i < steps; ++i) items->Items(i)->SetHighlighted(i <= index);
  items->Items(steps)->SetCaption(HistoryCountLine(redo, index + 1));
}

void TfrmWorkSht::SelectColClick() {
  cxSpreadBook->SelectColumns(cxSpreadBook->ActiveCol(), cxSpreadBook->Selection().Right);
}

void TfrmWorkSht::SelectRowClick() {
  cxSpreadBook->SelectRows(cxSpreadBook->ActiveRow(), cxSpreadBook->Selection().Bottom);
}

// Position in the list becomes a number of steps: index 0, also used by the buttons and the Edit
// menu, takes one step, and index 2 takes three. The bars are synced since the active cell may
// have changed underneath them.
void TfrmWorkSht::HistoryClick(bool redo, int index) {
  if (redo)
    cxSpreadBook->Redo(index + 1);
  else
    cxSpreadBook->Undo(index + 1);
  SyncToolBar();
}

void TfrmWorkSht::FormClose(ui::TCloseAction& action) {
  bool used = false;
  const sheet::TBook& book = cxSpreadBook->Book();
  // A sheet with at least one column counts as used, and the loop stops at the first such sheet.
  // An empty book closes without the question.
  for (int i = 0; i < book.SheetCount() && !used; ++i) used = book.Sheet(i).ColumnCount() > 0;
  if (used && ui::MessageDlg("Do you wish to save this spreadsheet?", ui::TMsgDlgType::mtInformation, ui::mbYesNo) ==
                  ui::mrYes)
    SaveClick();
  // Builder and query list belong to the application, not to this form, so they would outlive it
  // if not freed here. The builder was also given qry_, a member that goes away with the form. The
  // null assignments let later tests see that they are gone.
  if (SqlBuilder) SqlBuilder->Free();
  SqlBuilder = nullptr;
  if (QueryList) QueryList->Free();
  QueryList = nullptr;
  action = ui::TCloseAction::caFree;
  // Cleared at once and not left to the destructor, so that ShowWorksheet makes a new window
  // instead of bringing back one that is closing.
  if (openWorksheet == this) openWorksheet = nullptr;
}

void ShowWorksheet() {
  if (coreui::RestoreAndBringToFront(TfrmWorkSht::Instance())) return;
  auto* sheet = ui::Create<TfrmWorkSht>(&ui::Application());
  // The order is fixed: the builder is given the new form's query, and the query list in turn
  // needs the builder's tblQueries. Both are in place before Show lets the user reach the Queries
  // menu.
  sheet->SqlBuilder = ui::Create<TfrmSqlBuilder>(&ui::Application(), sheet->qry_);
  sheet->QueryList = ui::Create<coreui::TfrmQryEdit>(&ui::Application(), sheet->SqlBuilder->tblQueries);
  sheet->Show();
}

}  // namespace reports
