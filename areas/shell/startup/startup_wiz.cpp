/*
 * Leads a company through its implementation phases and tasks, and tells the rest of the program
 * how far it has come. TStartupWiz reads and writes the database; TfrmStartupWiz shows the phases
 * on the left and the chosen phase's tasks on the right, from copies held in memory. A click on a
 * task cell goes to TaskAction, and after a change Reload reads both lists again instead of
 * patching them. Moving a dataset's cursor fires the grids' row events, so loading_ is raised
 * around moves made in code. InstallStartupWizard ties the mode check and the wizard to the
 * program's hooks.
 */
#include "areas/shell/startup/startup_wiz.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "areas/shell/startup/app_version.h"
#include "areas/shell/startup/login_utils.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/mainwin/place_control.h"
#include "areas/shell/startup/shell_globals.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/icons/glyph_raster.h"
#include "core/ui/screens/text_extent.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/os/launch.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace shell {

namespace {

constexpr const char* kStartupDayWarning =
    "Once Startup Day mode has been activated, you will no longer be able to reopen any of the Tasks that precede "
    "Startup Day.\r\rOK to activate Startup Day mode?";
constexpr const char* kActivationConfirm =
    "Activating your system is the last step of the implementation process.  Once you have activated the system, "
    "you will be running Vyx 'for real' and will no longer be able to use the Startup Wizard.\r\rOK to activate the "
    "system?";

// Copies the query's rows into the memory dataset and closes the query again, so the grids browse
// a copy and keep no cursor open on the database. The dataset is closed first to make way for the
// new rows and is left on its first row; the form's load methods move it from there.
void LoadInto(db::TQuery& q, db::TMemData& data) {
  q.Open();
  data.Close();
  data.CopyFrom(q, true);
  q.Close();
  data.First();
}

// Reads null as 0, which the callers take as "no": a null STATUSACTION offers no action, and a
// null HASNOTE counts as a task without a note.
int IntOf(db::TDataSet& data, const std::string& field) {
  db::TField& f = data.FieldByName(field);
  return f.IsNull() ? 0 : f.AsInteger();
}

using coreui::Rgb;
using coreui::TGlyphRaster;

// The wizard's pictures, by index: the phase and task states (0 open, 1 current, 2 completed), then the
// task actions (3 close, 4 reopen), the note and the launch.
TGlyphRaster WizardGlyph(int index) {
  TGlyphRaster r;
  const auto ink = Rgb(0x303030), white = Rgb(0xFFFFFF);
  switch (index) {
    // A white disc of radius 3 on a grey one of radius 5 leaves a ring.
    case kImgOpen: r.Disc(7, 7, 5, Rgb(0x9E9E9E)), r.Disc(7, 7, 3, white); break;
    case kImgCurrent:  // an arrow pointing at the current one
      for (int x = 0; x < 7; ++x) r.Line(4 + x, 2 + x, 4 + x, 12 - x, Rgb(0x1C6ED8));
      break;
    case kImgCompleted:
    case kImgClose: {  // a tick; as an action, in a box to be pressed
      const auto green = Rgb(0x2E9445);
      if (index == kImgClose) r.Box(0, 0, 15, 15, Rgb(0xE8F5E9), green);
      r.Line(3, 8, 6, 11, green), r.Line(6, 11, 12, 4, green);
      // The same two strokes one pixel lower make the tick thicker.
      r.Line(3, 9, 6, 12, green), r.Line(6, 12, 12, 5, green);
      break;
    }
    case kImgReopen: {  // an arrow turning back
      const auto orange = Rgb(0xD9822B);
      r.Box(0, 0, 15, 15, Rgb(0xFFF3E0), orange);
      r.Line(4, 5, 11, 5, orange), r.Line(11, 5, 11, 11, orange), r.Line(4, 11, 11, 11, orange);
      r.Line(4, 5, 6, 3, orange), r.Line(4, 5, 6, 7, orange);
      r.Line(4, 6, 11, 6, orange);
      break;
    }
    case kImgNote:  // a sheet with lines of writing
      r.Box(3, 1, 12, 14, Rgb(0xFFF59D), ink);
      for (int y : {4, 7, 10}) r.Line(5, y, 10, y, ink);
      break;
    case kImgLaunch:  // a window with an arrow going into it
      r.Box(1, 3, 14, 13, white, ink);
      // Painted after the box, as a filled strip along its top edge, so it reads as the window's
      // title bar.
      r.Fill(1, 3, 14, 5, Rgb(0x1C6ED8));
      r.Line(5, 11, 10, 7, ink), r.Line(10, 7, 7, 7, ink), r.Line(10, 7, 10, 10, ink);
      break;
    default: break;
  }
  return r;
}

}  // namespace

// Built on first use and kept for the rest of the process, because the grid columns hold plain
// pointers to it. It is filled under a local name and moved into place last, so if drawing a
// picture throws, the next call starts afresh instead of finding half a list.
ui::TImageList& WizardImages() {
  static std::unique_ptr<ui::TImageList> list;
  if (!list) {
    auto made = std::make_unique<ui::TImageList>();
    made->Width = made->Height = TGlyphRaster::kSize;
    // Added in index order, so that a picture's place in the list equals its kImg constant, which
    // the draw handlers put into ImageIndex.
    for (int i = 0; i < kWizardImageCount; ++i) WizardGlyph(i).AddTo(*made);
    list = std::move(made);
  }
  return *list;
}

namespace {

// Makes a button in the wizard's standard size of 72 by 25. The click function is captured by
// value, so callers can pass a lambda written in place.
ui::TButton* NavButton(ui::TForm* form, const std::string& name, const std::string& caption, const std::string& hint,
                       int left, int top, std::function<void()> click) {
  auto* b = PlaceControl<ui::TButton>(form, form, name, left, top, 72, 25);
  b->SetCaption(caption);
  b->SetHint(hint);
  b->OnClick = [click](ui::TComponent*) { click(); };
  return b;
}

}  // namespace

TStartupWiz& TStartupWiz::Instance() {
  static TStartupWiz wiz;
  return wiz;
}

// Leaves phase as the caller passed it when the procedure gives no row, so pass a fresh record, as
// LoadTaskList does. GetCurrentTask behaves the same way.
void TStartupWiz::GetCurrentPhase(TStartupWizCurrPhase& phase) {
  db::TQuery& q = Instance().PreparedQuery("CurrentPhase", "select IMPPHASE_ID, IMPPHASE_NAME from SP_IMPPHASE_CURRENT");
  q.Open();
  if (!q.IsEmpty()) phase = {q.Fields(0).AsInteger(), q.Fields(1).AsString()};
  q.Close();
}

void TStartupWiz::GetCurrentTask(TStartupWizCurrTask& task) {
  db::TQuery& q = Instance().PreparedQuery("CurrentTask", "select IMPTASK_ID, IMPTASK_NAME from SP_IMPTASK_CURRENT");
  q.Open();
  if (!q.IsEmpty()) task = {q.Fields(0).AsInteger(), q.Fields(1).AsString()};
  q.Close();
}

void TStartupWiz::LoadPhases(db::TMemData& data) {
  LoadInto(Instance().PreparedQuery("Phases", "select * from SP_IMPPHASE_GET"), data);
}

void TStartupWiz::LoadTasks(int phaseId, db::TMemData& data) {
  db::TQuery& q = Instance().PreparedQuery("Tasks", "select * from SP_IMPTASK_GET_BY_PHASE(:PHASEID)");
  // Must be set before LoadInto, which opens the query.
  q.ParamByName("PHASEID").SetAsInteger(phaseId);
  LoadInto(q, data);
}

// Clears note before filling it, so an unknown task id gives an empty name and text instead of
// what the caller had there. A null note also comes back as an empty string, which leaves the
// window one case of "no note" to deal with.
void TStartupWiz::GetTaskNote(int taskId, TStartupWizNote& note) {
  db::TQuery& q =
      Instance().PreparedQuery("TaskNote", "select IMPTASK_NAME, IMPTASK_NOTE from IMPTASK where IMPTASK_ID = :ID");
  q.ParamByName("ID").SetAsInteger(taskId);
  q.Open();
  note = {};
  if (!q.IsEmpty()) note = {q.Fields(0).AsString(), q.Fields(1).IsNull() ? std::string() : q.Fields(1).AsString()};
  q.Close();
}

// Writes the note in its own transaction. A failure is rolled back and then passed on, so the
// caller must not treat the note as saved until this returns.
void TStartupWiz::SaveTaskNote(int taskId, const std::string& text) {
  db::TQuery& q =
      Instance().PreparedQuery("SaveTaskNote", "update IMPTASK set IMPTASK_NOTE = :NOTE where IMPTASK_ID = :ID");
  try {
    core::BeginQueryTransaction(&q);
    // Text of nothing but blanks is stored as null, so saving a cleared note leaves the task
    // without one; GetTaskNote turns the null back into an empty string.
    if (base::Trim(text).empty()) q.ParamByName("NOTE").Clear();
    else q.ParamByName("NOTE").SetAsString(text);
    q.ParamByName("ID").SetAsInteger(taskId);
    q.ExecSQL();
    core::CommitQueryTransaction(&q);
  } catch (...) {
    core::RollbackQueryTransaction(&q);
    throw;
  }
}

// Sets a task's status, 1 to close it and 0 to reopen it, through a procedure that reports its
// outcome as a row. A refusal is therefore not an exception: result.Updated is false and
// ErrorMessage carries the procedure's text, so the caller has to look at the result. The
// transaction is committed in that case too. A database failure does throw, after the rollback.
void TStartupWiz::UpdateTask(int taskId, int status, TStartupWizUpdate& result, double userNumber) {
  db::TQuery& q = Instance().PreparedQuery(
      "UpdateTask", "select UPDATED, ERRORRESULT, ERRORMESSAGE from SP_IMPTASK_UPDATE(:ID, :STATUS, :USERID)");
  try {
    core::BeginQueryTransaction(&q);
    q.ParamByName("ID").SetAsInteger(taskId);
    q.ParamByName("STATUS").SetAsInteger(status);
    q.ParamByName("USERID").SetAsFloat(userNumber);
    q.Open();
    result = {};
    if (!q.IsEmpty())
      result = {q.Fields(0).AsInteger() == 1, q.Fields(1).AsInteger(), q.Fields(2).AsString()};
    q.Close();
    core::CommitQueryTransaction(&q);
  } catch (...) {
    // The query may still be open if reading its row failed, so it is closed before its
    // transaction is rolled back.
    q.Close();
    core::RollbackQueryTransaction(&q);
    throw;
  }
}

namespace {
// Reads one task id from the setup row, or gives -1 when the table is empty. A column name cannot
// be a query parameter, so it is joined into the SQL text; both callers pass fixed names. Each
// caller also gives its query a name of its own, because the two SQL texts differ.
int SetupTaskId(const std::string& name, const std::string& column) {
  db::TQuery& q = TStartupWiz::Instance().PreparedQuery(name, "select first 1 " + column + " from IMPSETUP");
  q.Open();
  const int id = q.IsEmpty() ? -1 : q.Fields(0).AsInteger();
  q.Close();
  return id;
}
}  // namespace

int TStartupWiz::GetActivationTaskId() { return SetupTaskId("ActivationId", "IMPSETUP_ACTIVATIONID"); }

int TStartupWiz::GetStartupDayTaskId() { return SetupTaskId("StartupDayId", "IMPSETUP_STARTUPDAYID"); }

// Gives 2 once the system is activated, 1 when the Startup Day task is closed but the system is
// not yet activated, and 0 before that. For example, IMPSETUP_ACTIVATED 0 with IMPTASK_STATUS 1
// gives 1, while IMPSETUP_ACTIVATED 1 gives 2 whatever the task's status. Without a row, which
// includes a setup row whose Startup Day task does not exist, the answer is 2, so such a database
// counts as activated.
int GetStartupMode() {
  db::TQuery& q = TStartupWiz::Instance().PreparedQuery(
      "StartupMode",
      "select first 1 S.IMPSETUP_ACTIVATED, T.IMPTASK_STATUS from IMPSETUP S "
      "join IMPTASK T on T.IMPTASK_ID = S.IMPSETUP_STARTUPDAYID");
  q.Open();
  int mode = 2;
  if (!q.IsEmpty()) mode = q.Fields(0).AsInteger() == 1 ? 2 : q.Fields(1).AsInteger() == 1 ? 1 : 0;
  q.Close();
  return mode;
}

TfrmStartupWizDenialMsg::TfrmStartupWizDenialMsg(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmStartupWizDenialMsg");
  SetCaption("Screen Not Available");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  SetClientWidth(380);
  SetClientHeight(100);
  imgInfo = PlaceControl<ui::TImage>(this, this, "imgInfo", 14, 18, 32, 32);
  imgInfo->SetPicture(ui::TPicture::ThemeIcon("dialog-information", 32));
  lblMessage = PlaceControl<ui::TLabel>(this, this, "lblMessage", 60, 20, 310, 34);
  lblMessage->WordWrap = true;
  // With AutoSize off the label keeps its box of 310 by 34, and the text wraps inside it instead
  // of running past the window's edge.
  lblMessage->AutoSize = false;
  lblMessage->SetCaption("This screen is not available during this phase of system startup.");
  btnOK = PlaceControl<ui::TButton>(this, this, "btnOK", 152, 64, 75, 25);
  btnOK->SetCaption("&OK");
  btnOK->SetModalResult(ui::mrOk);
}

// The form has no owner, so the TOwned holder is what frees it once the modal loop ends, also when
// ShowModal throws.
void ShowScreenNotAvailable() {
  ui::TOwned<TfrmStartupWizDenialMsg> form(new TfrmStartupWizDenialMsg(nullptr));
  form->ShowModal();
}

// Builds the editor and its toolbar but does not read the note; FormActivate does that. The taskId
// is kept for both the load and the save.
TfrmStartupWizNote::TfrmStartupWizNote(ui::TComponent* owner, int taskId) : ui::TForm(owner), taskId_(taskId) {
  SetName("frmStartupWizNote");
  SetCaption("Startup Wizard Note");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(520);
  SetClientHeight(372);
  pnlToolbar = PlaceControl<ui::TPanel>(this, this, "pnlToolbar", 0, 0, 520, 32);
  pnlToolbar->SetAlign(ui::TAlign::alTop);
  pnlToolbar->SetCaption("");
  int left = 8, group = 1;
  // Places one style button and moves left on by 26, a 24-pixel button and a gap of 2. The three
  // buttons land at 8, 34 and 60, and left ends at 86, from where the font lists are placed at 94
  // and 282.
  auto styleButton = [&](const std::string& name, const std::string& caption, const std::string& hint,
                         ui::TFontStyles style, void (*toggle)(ui::TRichEdit&)) {
    auto* b = PlaceControl<ui::TSpeedButton>(this, pnlToolbar, name, left, 4, 24, 24);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->ShowHint = true;
    // A group number of its own, together with AllowAllUp, lets each style go down and up without
    // releasing the others; in a shared group, Bold would push Italic up.
    b->GroupIndex = group++;
    b->AllowAllUp = true;
    ui::TFont font = b->Font();
    font.Style = style;
    b->SetFont(font);
    // A plain function, not a member pointer: GCC 12's checks take a member pointer call's own parts for the
    // object.
    b->OnClick = [this, toggle](ui::TComponent*) {
      toggle(*edtNote);
      // The buttons show the state of the selection, not of the click, so they are read back from
      // the editor after the toggle.
      edtNoteSelectionChange();
    };
    left += 26;
    return b;
  };
  btnBold = styleButton("btnBold", "B", "Bold", ui::fsBold, [](ui::TRichEdit& e) { e.ToggleBold(); });
  btnItalic = styleButton("btnItalic", "I", "Italic", ui::fsItalic, [](ui::TRichEdit& e) { e.ToggleItalic(); });
  btnUnderline = styleButton("btnUnderline", "U", "Underline", ui::fsUnderline,
                             [](ui::TRichEdit& e) { e.ToggleUnderline(); });
  cbxFont = PlaceControl<ui::TComboBox>(this, pnlToolbar, "cbxFont", left + 8, 5, 180, 22);
  cbxFont->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cbxFont->SetHint("Font");
  cbxFont->ShowHint = true;
  cbxFont->DropDownCount = 16;
  cbxFont->ItemsInTheirFonts = true;
  cbxFont->OnChange = [this](ui::TComponent*) {
    // An index of -1 means that no font is chosen, as when the selection mixes fonts, and there is
    // no name to apply.
    if (cbxFont->ItemIndex() >= 0) edtNote->SetSelFontName(cbxFont->Items()[cbxFont->ItemIndex()]);
    edtNoteSelectionChange();
  };
  cbxFontSize = PlaceControl<ui::TComboBox>(this, pnlToolbar, "cbxFontSize", left + 196, 5, 56, 22);
  cbxFontSize->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cbxFontSize->SetHint("Font Size");
  cbxFontSize->ShowHint = true;
  // A size outside this list, such as 13, stays as it is in the text, but the box then shows
  // nothing for it.
  for (int size : {8, 9, 10, 11, 12, 14, 15, 18, 20, 24, 26, 28, 36, 48, 72}) cbxFontSize->Items().Add(std::to_string(size));
  cbxFontSize->OnChange = [this](ui::TComponent*) {
    if (cbxFontSize->ItemIndex() >= 0) edtNote->SetSelFontSize(std::stoi(cbxFontSize->Items()[cbxFontSize->ItemIndex()]));
    edtNoteSelectionChange();
  };

  edtNote = PlaceControl<ui::TRichEdit>(this, this, "edtNote", 8, 40, 504, 284);
  edtNote->SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
  edtNote->OnSelectionChange = [this](ui::TComponent*) { edtNoteSelectionChange(); };
  btnSave = PlaceControl<ui::TButton>(this, this, "btnSave", 270, 336, 75, 25);
  btnSave->SetCaption("&Save");
  // If the save throws, SetModalResult is not reached, so the window stays open with the text
  // still in the editor.
  btnSave->OnClick = [this](ui::TComponent*) {
    SaveNote();
    SetModalResult(ui::mrOk);
  };
  btnCancel = PlaceControl<ui::TButton>(this, this, "btnCancel", 352, 336, 75, 25);
  btnCancel->SetCaption("&Cancel");
  btnCancel->SetModalResult(ui::mrCancel);
  btnClear = PlaceControl<ui::TButton>(this, this, "btnClear", 434, 336, 75, 25);
  btnClear->SetCaption("C&lear");
  // Empties the editor alone; the stored note is untouched until Save, and Cancel still keeps it.
  btnClear->OnClick = [this](ui::TComponent*) { edtNote->Clear(); };
  for (ui::TButton* b : {btnSave, btnCancel, btnClear}) b->SetAnchors(ui::akRight | ui::akBottom);
  // Has to come before edtNoteSelectionChange, which looks the selection's font up in this list.
  FillFontList();
  edtNoteSelectionChange();
  OnActivate = [this](ui::TComponent*) { FormActivate(); };
}

// Offers each font name once, in sorted order. Names that start with "@" are left out; on Windows
// these are the versions of East Asian fonts turned for vertical writing. The sort must come
// before std::unique, which drops only neighbouring duplicates.
void TfrmStartupWizNote::FillFontList() {
  std::vector<std::string> fonts;
  for (const std::string& name : ui::Screen().Fonts)
    if (!name.empty() && name[0] != '@') fonts.push_back(name);
  std::sort(fonts.begin(), fonts.end());
  fonts.erase(std::unique(fonts.begin(), fonts.end()), fonts.end());
  cbxFont->Items().Clear();
  for (const std::string& name : fonts) cbxFont->Items().Add(name);
}

// The style buttons are down and flat while the selection has the style, raised while it has not, and
// mixed where part of it has; the lists show the selection's font and size, nothing where it mixes them.
void TfrmStartupWizNote::edtNoteSelectionChange() {
  auto show = [](ui::TSpeedButton* b, ui::THtmlFormatState state) {
    b->SetDown(state == ui::THtmlFormatState::hsOn);
    b->Flat = state == ui::THtmlFormatState::hsOn;
    b->SetMixed(state == ui::THtmlFormatState::hsMixed);
    b->Invalidate();
  };
  show(btnBold, edtNote->BoldState());
  show(btnItalic, edtNote->ItalicState());
  show(btnUnderline, edtNote->UnderlineState());
  // A font that is not in the list gives index -1, so the box goes blank instead of naming a wrong
  // font.
  cbxFont->SetItemIndex(cbxFont->Items().IndexOf(edtNote->SelFontName()));
  const int size = edtNote->SelFontSize();
  cbxFontSize->SetItemIndex(size > 0 ? cbxFontSize->Items().IndexOf(std::to_string(size)) : -1);
}

// Loads the note once. ShowTaskNote calls this before the window shows and the activation event
// calls it again later; without the loaded_ check, coming back to the window from another one
// would overwrite what the user has typed.
void TfrmStartupWizNote::FormActivate() {
  if (loaded_) return;
  loaded_ = true;
  TStartupWizNote note;
  TStartupWiz::GetTaskNote(taskId_, note);
  SetCaption("Startup Wizard Note - " + note.TaskName);
  edtNote->SetRichText(note.Note);
  HasNote = !note.Note.empty();
}

std::string TfrmStartupWizNote::GetNoteRtf() const { return base::Trim(edtNote->RichText()); }

void TfrmStartupWizNote::SaveNote() {
  // Whether the note is empty is judged by the plain text, because the rich text of an empty
  // editor can still hold formatting codes and would pass for a note.
  const std::string note = base::Trim(edtNote->Text()).empty() ? std::string() : GetNoteRtf();
  HasNote = !note.empty();
  TStartupWiz::SaveTaskNote(taskId_, note);
}

// Shows the note window for a task and returns whether the task has a note afterwards. After
// Cancel that is the state as loaded, after Save the state as written, so the caller can compare
// it with its HASNOTE value.
bool ShowTaskNote(int taskId) {
  ui::TOwned<TfrmStartupWizNote> form(new TfrmStartupWizNote(nullptr, taskId));
  form->FormActivate();  // loads before the window shows, so a closed window still knows the note
  form->ShowModal();
  return form->HasNote;
}

// Builds the screen and wires its events, but loads no rows; FormCreate and FormShow do that. Both
// grids are read-only, and a task changes through clicks that end in TaskAction. The draw handlers
// turn numeric or text fields into pictures, so the field names used here must match the columns
// the stored procedures return.
TfrmStartupWiz::TfrmStartupWiz(ui::TComponent* owner)
    : coreui::TVyxForm(owner), mdPhases("mdPhases"), mdTasks("mdTasks") {
  SetName("frmStartupWiz");
  SetCaption("Startup Wizard");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(860);
  SetClientHeight(480);
  dsPhases.SetDataSet(&mdPhases);
  dsTasks.SetDataSet(&mdTasks);

  auto* lblCurrent = PlaceControl<ui::TLabel>(this, this, "lblCurrent", 8, 14, 120, 17);
  lblCurrent->SetCaption("Current Phase/Task:");
  edtCurrent = PlaceControl<ui::TEdit>(this, this, "edtCurrent", 130, 10, 520, 23);
  edtCurrent->SetReadOnly(true);
  edtCurrent->SetTabStop(false);
  btnIntroVideo = NavButton(this, "btnIntroVideo", "Using the Startup &Wizard", "View video", 660, 9,
                            [] { os::OpenDocument(VendorWebSite() + "/jump.php?jumpid=app_startwizintro"); });
  btnIntroVideo->SetWidth(190);

  auto* lblPhases = PlaceControl<ui::TLabel>(this, this, "lblPhases", 8, 44, 100, 17);
  lblPhases->SetCaption("Phase");
  gridMaster = PlaceControl<ui::TDBGrid>(this, this, "gridMaster", 8, 62, 240, 340);
  gridMaster->SetDataSource(&dsPhases);
  gridMaster->ReadOnly = true;
  gridMaster->ShowHeader = false;
  ui::TGridColumn* phaseStatus = gridMaster->CreateColumn("STATUS_IMG_IDX", " ");
  phaseStatus->SetWidth(24);
  phaseStatus->Kind = ui::TColumnKind::ckImage;
  phaseStatus->Images = &WizardImages();
  phaseStatus->PropertiesChanged();
  gridMaster->CreateColumn("PHASENO_TEXT", " ")->SetWidth(30);
  gridMaster->CreateColumn("IMPPHASE_NAME", "Phases")->SetWidth(182);
  gridMaster->OnFocusedRowChanged = [this](ui::TComponent*) { gridMasterChangeNode(); };
  gridMaster->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (info.ValueOf("ISCOMPLETE").AsInteger() == 1) {
      info.FontColor = ui::clGray;
      info.FontStyle |= ui::fsItalic;
    }
  };
  btnNavMasterPrev = NavButton(this, "btnNavMasterPrev", "Pre&v", "Previous Phase", 8, 410, [this] { btnNavMasterPrevClick(); });
  btnNavMasterNext = NavButton(this, "btnNavMasterNext", "N&ext", "Next Phase", 88, 410, [this] { btnNavMasterNextClick(); });
  btnNavMasterCurrent =
      NavButton(this, "btnNavMasterCurrent", "Cu&rrent", "Go to current Phase", 168, 410, [this] { btnNavMasterCurrentClick(); });

  auto* lblTasks = PlaceControl<ui::TLabel>(this, this, "lblTasks", 258, 44, 100, 17);
  lblTasks->SetCaption("Tasks");
  gridDetail = PlaceControl<ui::TDBGrid>(this, this, "gridDetail", 258, 62, 594, 340);
  gridDetail->SetDataSource(&dsTasks);
  gridDetail->ReadOnly = true;
  colAction = gridDetail->CreateColumn("STATUSACTION", "Action");
  colAction->SetWidth(46);
  colAction->Images = &WizardImages();
  // The cell holds a number that is replaced by a picture: 1 shows the close box, 2 the reopen
  // arrow, and anything else, null included, an empty cell. TaskAction reads the same numbers.
  colAction->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    const int action = info.Value.IsNumeric() ? static_cast<int>(info.Value.AsInteger()) : 0;
    info.ImageIndex = action == 1 ? kImgClose : action == 2 ? kImgReopen : -1;
    info.Text.clear();
  };
  colTaskNo = gridDetail->CreateColumn("TASKNO_TEXT", "No.");
  colTaskNo->SetWidth(40);
  colTask = gridDetail->CreateColumn("IMPTASK_NAME", "Task");
  colTask->SetWidth(250);
  colStatus = gridDetail->CreateColumn("STATUSTEXT", "Status");
  colStatus->SetWidth(96);
  colStatus->Images = &WizardImages();
  colStatus->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    // Trimmed so that padding from the database does not spoil the comparison. A status other than
    // Current or Completed gets no picture and has its text cleared, so an open task shows an
    // empty cell.
    const std::string status = base::Trim(info.Text);
    info.ImageIndex = status == "Current" ? kImgCurrent : status == "Completed" ? kImgCompleted : -1;
    if (info.ImageIndex < 0) info.Text.clear();
  };
  colCompleted = gridDetail->CreateColumn("IMPTASK_COMPLETED", "Completed");
  colCompleted->SetWidth(90);
  colNote = gridDetail->CreateColumn("HASNOTE", "Note");
  colNote->SetWidth(40);
  colNote->Images = &WizardImages();
  colNote->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    info.ImageIndex = info.Value.IsNumeric() && info.Value.AsInteger() == 1 ? kImgNote : -1;
    info.Text.clear();
  };
  colLaunch = gridDetail->CreateColumn("LAUNCHACTION", " ");
  colLaunch->SetWidth(40);
  colLaunch->Images = &WizardImages();
  colLaunch->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    info.ImageIndex = info.Value.IsNumeric() && info.Value.AsInteger() == 1 ? kImgLaunch : -1;
    info.Text.clear();
  };
  gridDetail->OnFocusedRowChanged = [this](ui::TComponent*) { UpdateNavButtons(); };
  // OnClick brings no coordinates, so the press records which column it fell on and the click acts
  // on that.
  gridDetail->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int x, int y) {
    int row = -1;
    // Cleared first, so that a press which hits no cell does not repeat the action of the column
    // pressed before.
    pressedColumn_ = nullptr;
    gridDetail->CellAt(x, y, row, pressedColumn_);
  };
  gridDetail->OnClick = [this](ui::TComponent*) {
    if (pressedColumn_) TaskAction(pressedColumn_);
  };
  // Follows the mouse with a hand cursor over cells that act and with a yellow hint panel that
  // moves along. For a grid at 258, 62 and the mouse at 100, 50 inside it, the panel's corner is
  // at 363, 130, just below and to the right of the pointer so as not to cover the cell. The panel
  // is as wide as its text plus 15.
  gridDetail->OnMouseMove = [this](ui::TComponent*, ui::TShiftState, int x, int y) {
    int row = -1;
    ui::TGridColumn* column = nullptr;
    gridDetail->CellAt(x, y, row, column);
    gridDetail->SetCursor(column && TaskCellClickable(column, row) ? ui::crHandPoint : ui::crDefault);
    const std::string hint = column ? TaskHintText(column, row) : std::string();
    pnlHint->SetVisible(!hint.empty());
    if (hint.empty()) return;
    lblHint->SetCaption(hint);
    pnlHint->SetBounds(gridDetail->Left() + x + 5, gridDetail->Top() + y + 18,
                       coreui::TextWidthPx(lblHint->Font(), hint) + 15, 20);
  };
  // Lets the arrow keys run on from one phase into the next at the ends of the task list. In a
  // phase without tasks the current, first and last sort values are all -1, so the keys still lead
  // out of it.
  gridDetail->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if (key == ui::vk::Up && CurrentTaskSort() == firstTaskSort_ && CurrentPhaseSort() != firstPhaseSort_) {
      btnNavDetailPrevClick();
      // Zero marks the key as handled; otherwise the grid would also move within the newly loaded
      // list.
      key = 0;
    } else if (key == ui::vk::Down && CurrentTaskSort() == lastTaskSort_ && CurrentPhaseSort() != lastPhaseSort_) {
      btnNavDetailNextClick();
      key = 0;
    }
  };
  // Colours the text cells: grey italics for a closed task, blue for the name of an open one,
  // which marks it as a link to its help topic.
  gridDetail->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    const bool closed = info.ValueOf("IMPTASK_STATUS").AsInteger() == 1;
    if (info.Column == colTask || info.Column == colStatus || info.Column == colCompleted) {
      if (closed) {
        info.FontColor = ui::clGray;
        info.FontStyle |= ui::fsItalic;
      } else if (info.Column == colTask) {
        info.FontColor = ui::clBlue;
      }
    }
  };
  btnNavDetailPrev = NavButton(this, "btnNavDetailPrev", "&Prev", "Previous Task", 258, 410, [this] { btnNavDetailPrevClick(); });
  btnNavDetailNext = NavButton(this, "btnNavDetailNext", "&Next", "Next Task", 338, 410, [this] { btnNavDetailNextClick(); });
  btnNavDetailCurrent =
      NavButton(this, "btnNavDetailCurrent", "C&urrent", "Go to current Task", 418, 410, [this] { btnNavDetailCurrentClick(); });
  btnExit = NavButton(this, "btnExit", "&Close", "Exit this screen", 776, 446, [this] { Close(); });

  pnlHint = PlaceControl<ui::TPanel>(this, this, "pnlHint", 0, 0, 100, 20);
  pnlHint->SetColor(ui::clYellow);
  pnlHint->SetVisible(false);
  lblHint = PlaceControl<ui::TLabel>(this, pnlHint, "lblHint", 4, 2, 92, 16);

  OnCreate = [this](ui::TComponent*) { FormCreate(); };
  OnShow = [this](ui::TComponent*) { FormShow(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
}

// An id of -1 matches no particular phase, so the list opens on the current phase, and mode 2 then
// picks the current task in it.
void TfrmStartupWiz::FormCreate() {
  LoadPhaseList(-1);
  if (!mdPhases.IsEmpty()) LoadTaskList(IntOf(mdPhases, "IMPPHASE_ID"), 2);
}

// Reads the ids of the two tasks that need a confirmation, once per window. TaskHintText and
// TaskAction compare task ids with them.
void TfrmStartupWiz::FormShow() {
  if (shown_) return;
  shown_ = true;
  startupDayId_ = TStartupWiz::GetStartupDayTaskId();
  activationId_ = TStartupWiz::GetActivationTaskId();
  if (gridDetail->CanFocus()) gridDetail->SetFocus();
}

// Once the mode is 2 the wizard has done its work, so its menu item is removed along with the
// window. The pointer is cleared because the item no longer exists. caFree has the form destroyed
// after closing, not just hidden.
void TfrmStartupWiz::FormClose(ui::TCloseAction& action) {
  mdPhases.Close();
  mdTasks.Close();
  if (GetStartupMode() == 2 && StartupMenuItem) {
    StartupMenuItem->Free();
    StartupMenuItem = nullptr;
  }
  action = ui::TCloseAction::caFree;
}

// Gives the sort value of the selected phase, or -1 when the list is closed or empty, the same
// value LoadPhaseList gives the edges of an empty list. The const_cast is there because IntOf
// needs a non-const dataset; nothing is changed through it.
int TfrmStartupWiz::CurrentPhaseSort() const {
  auto& data = const_cast<db::TMemData&>(mdPhases);
  return data.Active() && !data.IsEmpty() ? IntOf(data, "IMPPHASE_SORT") : -1;
}

int TfrmStartupWiz::CurrentTaskSort() const {
  auto& data = const_cast<db::TMemData&>(mdTasks);
  return data.Active() && !data.IsEmpty() ? IntOf(data, "IMPTASK_SORT") : -1;
}

// Reads the phases again and selects one: the given id if it is in the list, else the current
// phase, else the first. The first and last rows supply the edge values for navigation, so the
// procedure has to return the phases in sort order. The cursor runs to both ends on the way, and
// loading_ keeps gridMasterChangeNode from starting a reload for each of those moves.
void TfrmStartupWiz::LoadPhaseList(int phaseId) {
  loading_ = true;
  TStartupWiz::LoadPhases(mdPhases);
  firstPhaseSort_ = lastPhaseSort_ = -1;
  if (!mdPhases.IsEmpty()) {
    mdPhases.Last();
    lastPhaseSort_ = IntOf(mdPhases, "IMPPHASE_SORT");
    mdPhases.First();
    firstPhaseSort_ = IntOf(mdPhases, "IMPPHASE_SORT");
    if (phaseId < 0 || !mdPhases.Locate("IMPPHASE_ID", base::Variant(phaseId)))
      if (!mdPhases.Locate("ISCURRENT", base::Variant(1))) mdPhases.First();
  }
  loading_ = false;
}

// Reads one phase's tasks and selects a row by mode: 1 takes taskId, falling back to the current
// task and then the first; 3 takes the first task, 4 the last; any other value takes the current
// task or else the first. Like the phases, the rows must arrive in sort order for the edge values
// to be right.
void TfrmStartupWiz::LoadTaskList(int phaseId, int mode, int taskId) {
  loading_ = true;
  TStartupWiz::LoadTasks(phaseId, mdTasks);
  firstTaskSort_ = lastTaskSort_ = -1;
  if (!mdTasks.IsEmpty()) {
    mdTasks.Last();
    lastTaskSort_ = IntOf(mdTasks, "IMPTASK_SORT");
    mdTasks.First();
    firstTaskSort_ = IntOf(mdTasks, "IMPTASK_SORT");
    switch (mode) {
      case 1:
        if (!mdTasks.Locate("IMPTASK_ID", base::Variant(taskId)) && !mdTasks.Locate("ISCURRENT", base::Variant(1)))
          mdTasks.First();
        break;
      case 3: mdTasks.First(); break;
      case 4: mdTasks.Last(); break;
      default:
        if (!mdTasks.Locate("ISCURRENT", base::Variant(1))) mdTasks.First();
        break;
    }
  }
  loading_ = false;
  // The line at the top names the company's current phase and task as the database has them, which
  // need not be the ones selected in the grids.
  TStartupWizCurrPhase phase;
  TStartupWizCurrTask task;
  TStartupWiz::GetCurrentPhase(phase);
  TStartupWiz::GetCurrentTask(task);
  edtCurrent->SetText(phase.Name + " - " + task.Name);
  UpdateNavButtons();
}

void TfrmStartupWiz::Reload(int phaseId, int mode, int taskId) {
  LoadPhaseList(phaseId);
  if (!mdPhases.IsEmpty()) LoadTaskList(IntOf(mdPhases, "IMPPHASE_ID"), mode, taskId);
}

// Works from the sort values of the selected rows and the edges set by the last load. The task
// buttons stop at the ends of the whole plan, not of a phase: on the first task of the second
// phase Previous Task stays enabled, as it leads back into the first phase, and on the first task
// of the first phase it is disabled.
void TfrmStartupWiz::UpdateNavButtons() {
  const bool phases = mdPhases.Active() && !mdPhases.IsEmpty();
  const bool tasks = mdTasks.Active() && !mdTasks.IsEmpty();
  const int p = CurrentPhaseSort(), t = CurrentTaskSort();
  btnNavMasterPrev->SetEnabled(phases && p != firstPhaseSort_);
  btnNavMasterNext->SetEnabled(phases && p != lastPhaseSort_);
  btnNavDetailPrev->SetEnabled(tasks && !(t == firstTaskSort_ && p == firstPhaseSort_));
  btnNavDetailNext->SetEnabled(tasks && !(t == lastTaskSort_ && p == lastPhaseSort_));
}

void TfrmStartupWiz::gridMasterChangeNode() {
  // Moves made while loading are ignored, since Reload itself moves the cursor and would otherwise
  // call itself again through this event.
  if (loading_ || mdPhases.IsEmpty()) return;
  Reload(IntOf(mdPhases, "IMPPHASE_ID"), 2, -1);
}

// Moves to the neighbouring phase and loads its tasks. loading_ covers the move, so the row event
// does not load the same phase a second time. The phase id is read after the move and passed to
// Reload, which looks for it in the fresh list.
void TfrmStartupWiz::MovePhase(bool forward) {
  if (mdPhases.IsEmpty()) return;
  loading_ = true;
  if (forward) mdPhases.Next();
  else mdPhases.Prior();
  loading_ = false;
  Reload(IntOf(mdPhases, "IMPPHASE_ID"), 2, -1);
}

void TfrmStartupWiz::btnNavMasterPrevClick() { MovePhase(false); }

void TfrmStartupWiz::btnNavMasterNextClick() { MovePhase(true); }

void TfrmStartupWiz::btnNavMasterCurrentClick() {
  Reload(-1, 2, -1);
  if (gridMaster->CanFocus()) gridMaster->SetFocus();
}

void TfrmStartupWiz::btnNavDetailCurrentClick() {
  Reload(-1, 2, -1);
  if (gridDetail->CanFocus()) gridDetail->SetFocus();
}

// At the end of the phase's tasks the neighbouring phase is shown, on its task nearest to this one.
void TfrmStartupWiz::MoveTask(bool forward) {
  // The edges are picked by direction, so one body serves both buttons and both arrow keys.
  const int edgeTask = forward ? lastTaskSort_ : firstTaskSort_, edgePhase = forward ? lastPhaseSort_ : firstPhaseSort_;
  if (mdTasks.IsEmpty() || CurrentTaskSort() == edgeTask) {
    if (CurrentPhaseSort() == edgePhase) return;
    loading_ = true;
    if (forward) mdPhases.Next();
    else mdPhases.Prior();
    loading_ = false;
    // Going forward lands on the new phase's first task (mode 3), going back on its last (mode 4).
    // From the last task of phase 2, Next Task shows the first task of phase 3, and Previous Task
    // from there returns to where it started.
    LoadPhaseList(IntOf(mdPhases, "IMPPHASE_ID"));
    LoadTaskList(IntOf(mdPhases, "IMPPHASE_ID"), forward ? 3 : 4);
    return;
  }
  if (forward) mdTasks.Next();
  else mdTasks.Prior();
  UpdateNavButtons();
}

void TfrmStartupWiz::btnNavDetailPrevClick() { MoveTask(false); }

void TfrmStartupWiz::btnNavDetailNextClick() { MoveTask(true); }

namespace {

// A value of the task grid's row as shown, which need not be the focused one.
base::Variant TaskValue(ui::TDBGrid& grid, ui::TGridColumn* column, int row, const std::string& field) {
  // A negative row stands for the focused one. The value comes from the row's draw information, so
  // the dataset's cursor stays put while the mouse passes over other rows.
  return grid.DrawCell(row < 0 ? grid.FocusedRow() : row, column).ValueOf(field);
}

// Gives 0 for a value that is null or not a number, matching IntOf.
int TaskInt(ui::TDBGrid& grid, ui::TGridColumn* column, int row, const std::string& field) {
  const base::Variant v = TaskValue(grid, column, row, field);
  return v.IsNumeric() ? static_cast<int>(v.AsInteger()) : 0;
}

}  // namespace

std::string TfrmStartupWiz::TaskHintText(ui::TGridColumn* column, int row) const {
  auto& tasks = const_cast<db::TMemData&>(mdTasks);
  if (!tasks.Active() || tasks.IsEmpty() || !column) return {};
  ui::TDBGrid& grid = *gridDetail;
  if (column == colAction) {
    const int action = TaskInt(grid, column, row, "STATUSACTION");
    if (action == 2) return "Make this task the Current task";
    if (action == 1) {
      const int id = TaskInt(grid, column, row, "IMPTASK_ID");
      // The Startup Day and activation tasks show their own name as the hint, since closing either
      // does more than make the next task current.
      return id == startupDayId_ || id == activationId_ ? TaskValue(grid, column, row, "IMPTASK_NAME").AsString()
                                                        : "Close this task and make the next task Current";
    }
  }
  if (column == colLaunch && TaskInt(grid, column, row, "LAUNCHACTION") != 0)
    return TaskValue(grid, column, row, "IMPTASK_LAUNCHDESC").AsString();
  return {};
}

bool TfrmStartupWiz::TaskCellClickable(ui::TGridColumn* column, int row) const {
  auto& tasks = const_cast<db::TMemData&>(mdTasks);
  // A row below 0 means that the mouse is not on a task row. TaskValue would read that as the
  // focused row, so it has to be turned away here.
  if (!tasks.Active() || tasks.IsEmpty() || !column || row < 0) return false;
  ui::TDBGrid& grid = *gridDetail;
  // The note cell opens the note, written or not.
  if (column == colTask || column == colNote) return !TaskValue(grid, column, row, "IMPTASK_ID").IsNull();
  if (column == colLaunch) return TaskInt(grid, column, row, "LAUNCHACTION") == 1;
  if (column == colAction) return TaskInt(grid, column, row, "STATUSACTION") != 0;
  return false;
}

// Carries out a click on a task cell. It works on the dataset's current row, so the clicked row
// must already be focused when this runs. Depending on the column it opens the note, shows help,
// closes or reopens the task, or launches a screen; columns without an action fall through.
void TfrmStartupWiz::TaskAction(ui::TGridColumn* column) {
  if (!mdTasks.Active() || mdTasks.IsEmpty()) return;
  const int taskId = IntOf(mdTasks, "IMPTASK_ID");
  const int phaseId = IntOf(mdPhases, "IMPPHASE_ID");
  if (column == colNote) {
    // The grid shows just whether a note exists, so a reload is needed only when that changed. A
    // first note on a task with HASNOTE 0 compares true with false and reloads, and mode 1 keeps
    // the same task selected; editing an existing note does not reload.
    if (ShowTaskNote(taskId) != (IntOf(mdTasks, "HASNOTE") == 1)) Reload(phaseId, 1, taskId);
    return;
  }
  if (column == colTask) {
    // The topic name ends in the task id, so task 12 opens "tfrmstartupwiztask12".
    ShowHelpTopic("tfrmstartupwiztask" + std::to_string(taskId));
    return;
  }
  if (column == colAction) {
    const int action = IntOf(mdTasks, "STATUSACTION");
    if (action == 0) return;
    TStartupWizUpdate result;
    if (action == 1) {
      // Both questions come before anything is written, so a No leaves the task as it was.
      if (taskId == startupDayId_ &&
          ui::MessageDlg(kStartupDayWarning, ui::TMsgDlgType::mtWarning, ui::mbYes | ui::mbNo) != ui::mrYes)
        return;
      if (taskId == activationId_ &&
          ui::MessageDlg(kActivationConfirm, ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
        return;
      TStartupWiz::UpdateTask(taskId, 1, result, TLoginUtils::GetCurrentUserNum());
      if (result.Updated && taskId == activationId_) {
        ui::MessageDlg("Your system has successfully been activated.\r\rCongratulations, and welcome from the Vyx team!",
                       ui::TMsgDlgType::mtInformation, ui::mbOK);
        Close();
        // Returns without a reload, because closing the form has closed its datasets.
        return;
      }
    } else {
      TStartupWiz::UpdateTask(taskId, 0, result, TLoginUtils::GetCurrentUserNum());
    }
    // A refused change is reported, and the lists are still read again below, so the grid shows
    // what the database holds.
    if (!result.Updated) core::ShowErrorBox("Your change could not be posted:\r\r" + result.ErrorMessage);
    // Closing or reopening a task can move the current task into another phase, so the screen goes
    // to the current one instead of staying on the clicked row.
    Reload(-1, 2, -1);
    return;
  }
  if (column == colLaunch && IntOf(mdTasks, "LAUNCHACTION") == 1) {
    const int launchType = IntOf(mdTasks, "IMPTASK_LAUNCHTYPE");
    // The quantity import has a notice of its own for the sample company, so it is checked here;
    // Launch checks the beginning balances itself.
    if (launchType == 1 && TLoginUtils::IsSampleCompany()) {
      if (ShellHooks().ShowImportUnavailableNotice) ShellHooks().ShowImportUnavailableNotice();
      return;
    }
    Launch(launchType);
    // The launched screen may have changed the tasks' state, so both lists are read again and the
    // current task is selected.
    Reload(-1, 2, -1);
  }
}

namespace {
// Tells the user as well as the caller: the message is already shown when this returns true, so
// the caller simply leaves.
bool RefusedInSampleCompany() {
  if (!TLoginUtils::IsSampleCompany()) return false;
  ui::MessageDlg("This selection is not available for the Sample Company.", ui::TMsgDlgType::mtInformation, ui::mbOK);
  return true;
}
}  // namespace

// Opens the screen for a launch type: 1 item quantities, 2 customer balances, 3 supplier balances.
// The screens are reached through ShellHooks, which keeps this code free of any direct tie to
// them; where a hook is not set, a notice naming the screen appears instead.
void TfrmStartupWiz::Launch(int launchType) {
  switch (launchType) {
    case 1:
      if (ShellHooks().ShowImportItemQtys)
        ShellHooks().ShowImportItemQtys();
      else
        ShowScreenNotice("Import Item Quantities", "TfrmImportItemQtys");
      return;
    case 2: {
      if (RefusedInSampleCompany()) return;
      // The beginning balances need a home currency that passes its checks, so these tests run
      // before the screen opens, and any failure ends the launch.
      if (!core::TFXUtils::HasHomeCurrency(true)) return;
      const std::string code = core::TFXUtils::GetDefaultCurrencyCode();
      core::TCurrencyRec rec = core::TFXUtils::GetCurrencyRecByCode(code);
      // A currency that was not found still gets its code, so that CheckCurrency has one to work
      // with instead of an empty record.
      if (!rec.Found) rec.Code = code;
      const std::string failure = core::TFXUtils::CheckCurrency(rec, false, true, true, true);
      if (!failure.empty()) {
        core::ShowErrorBox(failure);
        return;
      }
      if (ShellHooks().ShowARBeginningBalances)
        ShellHooks().ShowARBeginningBalances();
      else
        ShowScreenNotice("AR Beginning Balances", "TfrmNewMisc");
      return;
    }
    case 3:
      if (RefusedInSampleCompany()) return;
      if (ShellHooks().ShowAPBeginningBalances)
        ShellHooks().ShowAPBeginningBalances();
      else
        ShowScreenNotice("Supplier Expense Beginning Balances", "TfrmSuppExpBegBal");
      return;
    default:
      ui::Beep();  // a launch of a kind this program does not know
      return;
  }
}

// Keeps to one wizard at a time: an open one is brought forward and startupItem is then ignored. A
// new one remembers the menu item, so that FormClose can remove it once the system is activated.
void ShowStartupWizard(ui::TMenuItem* startupItem) {
  if (coreui::TVyxForm::ActivateInstance<TfrmStartupWiz>()) return;
  TfrmStartupWiz* form = coreui::TVyxForm::CreateSingleInstance<TfrmStartupWiz>();
  form->StartupMenuItem = startupItem;
  try {
    form->Show();
  } catch (const std::exception& e) {
    // A form that failed to show is freed, so it does not remain as the single instance that the
    // next call would try to activate. The error goes on as a base::Exception with the same
    // message, whatever its type was.
    form->Free();
    throw base::Exception(e.what());
  }
}

// Connects the wizard to the two places that ask for it: the shared gate, through which core code
// learns the start-up mode and shows the refusal, and the shell's menu hooks. The beta flag is
// copied at this moment, so IsBetaBuild must be set before the call; a later change does not reach
// the gate.
void InstallStartupWizard() {
  core::TShellGate& gate = core::ShellGate();
  gate.isBetaBuild = IsBetaBuild;
  gate.getStartupMode = [] { return GetStartupMode(); };
  gate.showScreenNotAvailable = [] { ShowScreenNotAvailable(); };
  ShellHooks().GetStartupMode = [] { return GetStartupMode(); };
  ShellHooks().ShowStartupWizard = [](ui::TMenuItem* item) { ShowStartupWizard(item); };
}

// Undoes InstallStartupWizard hook by hook. A hook added there needs its line here too, or it
// would stay set after the run has ended.
void UninstallStartupWizard() {
  core::TShellGate& gate = core::ShellGate();
  gate.isBetaBuild = false;
  gate.getStartupMode = nullptr;
  gate.showScreenNotAvailable = nullptr;
  ShellHooks().GetStartupMode = nullptr;
  ShellHooks().ShowStartupWizard = nullptr;
}

}  // namespace shell
