/*
 * Provides the screens for attaching documents to a record, where an attachment is a linked file,
 * a web link or a document kept in the DOCSTORE table. TfrmAttachedDocBase lists the attachments
 * of one key and edits a row in a top panel; its Select button runs TfrmAttachmentDlg, which picks
 * the kind on one page and the document on the next. The choice travels in a TAttachmentDlgRec and
 * reaches the table when the row is saved. The kind codes 1, 2 and 3 (0 for undefined) are shared
 * by the radio buttons, the validation, the SQL and the stored type column. A key must be set
 * before the list form has columns or rows, and the picker must be initialised before a record is
 * loaded into it.
 */
#include "core/ui/docs/attached_docs.h"

#include <exception>

#include "core/data/modules/db_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_utils.h"
#include "core/ui/docs/embedded_manager.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/os/launch.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

namespace {

// TColor holds its bytes as blue, green, red from high to low, so 0xFF0000 is blue and 0x0000FF is
// red, the reverse of the usual web order.
constexpr ui::TColor kTeal = 0x808000, kGreen = 0x008000, kBlue = 0xFF0000, kRed = 0x0000FF, kWhite = 0xFFFFFF;

// These texts must stay identical to the ones in SourceColor and in the CASE expression of
// ListSql, because the colour is looked up by text and not by kind.
std::string SourceText(int kind) {
  switch (kind) {
    case 1: return "Doc Link";
    case 2: return "Web Link";
    case 3: return "Embedded Doc";
    default: return "Undefined";
  }
}

// Takes the text because the grid's draw handler has just the cell text to go on. An unmatched
// string, "Undefined" included, comes out red.
ui::TColor SourceColor(const std::string& text) {
  if (text == "Doc Link") return kTeal;
  if (text == "Web Link") return kGreen;
  if (text == "Embedded Doc") return kBlue;
  return kRed;
}

std::string Capitalised(std::string noun) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 can be.
  if (!noun.empty()) noun[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(noun[0])));
  return noun;
}

// The owner is the form, which frees the edit and lets FindComponent reach it by name, while the
// parent is the panel or page it is drawn on.
ui::TEdit* MakeEdit(ui::TForm* owner, ui::TWinControl* parent, const std::string& name, int left, int top, int width) {
  auto* e = ui::Create<ui::TEdit>(owner);
  e->SetName(name);
  e->SetParent(parent);
  e->SetBounds(left, top, width, 24);
  return e;
}

}  // namespace

// ---- TEmbeddedAttachmentsList

TEmbeddedAttachmentsList::TEmbeddedAttachmentsList() : query_("qryEmbedded") {
  // The order here is the order in the drop-down and differs from the numeric order of the kinds.
  // A list position is therefore not a kind: position 2 is "Descriptor Docs", kind 4. Convert with
  // GetFilterKind and GetFilterCaption.
  filters_ = {{0, "All"},           {1, "Item Docs"},     {4, "Descriptor Docs"}, {5, "Customer Docs"},
              {6, "Supplier Docs"}, {2, "Job Docs"},      {3, "Asset Docs"}};
}

// Reopens the query for one kind of use. Kinds 1 to 6 join DOCSTORE to the matching link table, so
// documents with no link row there drop out; 0 or a number above 6 lists the whole store.
void TEmbeddedAttachmentsList::LoadKind(uint8_t kind) {
  // Indexed directly by kind, so the row order must follow the kind codes in filters_. Row 0 is a
  // filler that is not read, since kind 0 skips the join.
  static const char* const kTables[][2] = {{"", ""},
                                           {"ITEMDOC", "ITEMDOC_DOCSTOREID"},
                                           {"JOBDOC", "JOBDOC_DOCSTOREID"},
                                           {"ASETDOC", "ASSETDOC_DOCSTOREID"},
                                           {"DESCDOC", "DESCDOC_DOCSTOREID"},
                                           {"CUSTDOC", "CUSTDOC_DOCSTOREID"},
                                           {"SUPPDOC", "SUPPDOC_DOCSTOREID"}};
  query_.Close();
  query_.SetDatabase(core::TDMVyx::GetJobDatabase());
  // DISTINCT is needed with the join because a document attached to three items would otherwise
  // appear three times.
  std::string sql = kind >= 1 && kind <= 6 ? "SELECT DISTINCT" : "SELECT";
  sql += " DOCSTORE_ID, DOCSTORE_DESC, DOCSTORE_FILENAME, DOCSTORE_CREATED, DOCSTORE_UPDATED,"
         " DOCSTORE_SIZE / 1000 DOCSTORE_SIZE FROM DOCSTORE";
  // The range test guards the index into kTables as well as choosing the join, so a new kind needs
  // both a table row and a wider limit here and above.
  if (kind >= 1 && kind <= 6)
    sql += std::string(" JOIN ") + kTables[kind][0] + " ON " + kTables[kind][1] + " = DOCSTORE_ID";
  query_.SQL.SetText(sql);
  query_.Open();
}

void TEmbeddedAttachmentsList::ApplyToGrid(ui::TDBGrid& grid) {
  grid.ClearColumns();
  // The id column is hidden from the user; the current id is read from the query and not from the
  // grid.
  grid.CreateColumn("DOCSTORE_ID", "ID")->SetVisible(false);
  grid.CreateColumn("DOCSTORE_DESC", "File Description");
  grid.CreateColumn("DOCSTORE_FILENAME", "Filename");
  grid.CreateColumn("DOCSTORE_SIZE", "File Size (kB)");
  grid.CreateColumn("DOCSTORE_CREATED", "Date Created");
  grid.CreateColumn("DOCSTORE_UPDATED", "Last Updated");
}

// An unknown or empty caption falls back to 0, which LoadKind treats as no filter.
uint8_t TEmbeddedAttachmentsList::GetFilterKind(const std::string& caption) const {
  for (const auto& f : filters_)
    if (f.Caption == caption) return f.Kind;
  return 0;
}

std::string TEmbeddedAttachmentsList::GetFilterCaption(uint8_t kind) const {
  for (const auto& f : filters_)
    if (f.Kind == kind) return f.Caption;
  return "All";
}

// Returns -1 when the query is closed or has no rows, the same marker for "no document" that the
// dialogs use.
double TEmbeddedAttachmentsList::GetCurrentDocStoreID() {
  return query_.Active() && !query_.IsEmpty() ? query_.FieldByName("DOCSTORE_ID").AsFloat() : -1;
}

// An empty result means there is no current row, which ValidateEmbeddedDoc then reports as nothing
// selected.
std::string TEmbeddedAttachmentsList::GetCurrentFileName() {
  return query_.Active() && !query_.IsEmpty() ? query_.FieldByName("DOCSTORE_FILENAME").AsString() : std::string();
}

// Falls back to the first row when the id is -1 or is not in the filtered list, so a non-empty
// list has a current row afterwards.
void TEmbeddedAttachmentsList::LocateDocStoreID(double id) {
  if (!query_.Active() || query_.IsEmpty()) return;
  if (id == -1 || !query_.Locate("DOCSTORE_ID", base::Variant(id))) query_.First();
}

// ---- TfrmDocStoreEntry

TfrmDocStoreEntry::TfrmDocStoreEntry(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmDocStoreEntry");
  SetCaption("Document Store Entry");
  SetBounds(0, 0, 420, 150);
  MakeLabel(this, this, "lblDescription", "File Description:", 8, 12, 100);
  edtDescription = MakeEdit(this, this, "edtDescription", 110, 8, 290);
  edtDescription->SetMaxLength(30);
  // The description is copied to the record when the edit loses focus, and again in ChooseFile and
  // btnSaveClick, so a save that starts while the cursor is still in the edit also picks up the
  // latest text.
  edtDescription->OnExit = [this](ui::TComponent*) { Record.SetDescription(edtDescription->Text()); };
  MakeLabel(this, this, "lblFilename", "Filename", 8, 44, 100);
  edtFilename = ui::Create<ui::TButtonEdit>(this);
  edtFilename->SetName("edtFilename");
  edtFilename->SetParent(this);
  edtFilename->SetBounds(110, 40, 290, 24);
  // The name cannot be typed. It comes from the record after ChooseFile has given it a source
  // file, which keeps the displayed name and the record in step.
  edtFilename->SetReadOnly(true);
  edtFilename->OnButtonClick = [this](ui::TComponent*, int) { ChooseFile(); };
  edtFilename->OnDblClick = [this](ui::TComponent*) { ChooseFile(); };
  btnSave = MakeButton(this, this, "btnSave", "&Save", "", 226, 84);
  btnCancel = MakeButton(this, this, "btnCancel", "&Cancel", "", 316, 84);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) {
    Saved = false;
    DocumentId = -1;
    SetModalResult(ui::mrCancel);
  };
}

// Leaves the record alone if the file dialog is cancelled or returns no file; otherwise the first
// file is used and the edit shows the name as the record reports it.
void TfrmDocStoreEntry::ChooseFile() {
  ui::TFileDialogRequest request;
  request.Filter = "All Files (*.*)|*.*";
  if (!ui::Dialogs().FileDialog(request) || request.Files.empty()) return;
  Record.SetDescription(edtDescription->Text());
  Record.SetSourceFile(request.Files.front());
  edtFilename->SetText(Record.FileName());
}

void TfrmDocStoreEntry::btnSaveClick() {
  Record.SetDescription(edtDescription->Text());
  std::string message;
  // On failure the dialog stays open with its values, so the user can correct them and save again.
  if (!Record.Validate(message)) {
    core::ShowErrorBox(message);
    return;
  }
  // The id is read after Save so that the caller receives the id of the stored record. Setting the
  // modal result last ends ShowModal in Execute once both result fields are in place.
  Record.Save();
  Saved = true;
  DocumentId = Record.Id();
  SetModalResult(ui::mrOk);
}

// An id of -1 asks for a new entry. If Load returns false for another id, the dialog opens with
// blank edits instead. savedId is written on both outcomes, so callers should go by the return
// value before using it.
bool TfrmDocStoreEntry::Execute(double id, double& savedId) {
  auto* dialog = ui::Create<TfrmDocStoreEntry>(&ui::Application());
  if (id != -1 && dialog->Record.Load(id)) {
    dialog->edtDescription->SetText(dialog->Record.Description());
    dialog->edtFilename->SetText(dialog->Record.FileName());
  }
  dialog->ShowModal();
  // Both results are copied out before Free, since the dialog's fields are gone after it.
  const bool saved = dialog->Saved;
  savedId = dialog->DocumentId;
  dialog->Free();
  return saved;
}

// ---- TfrmAttachmentDlgLogic

std::string TfrmAttachmentDlgLogic::MakeSharedPath(const std::string& path) { return core::TVyxUtils::GetUncPath(path); }

// Checks the trimmed path, then replaces path with its network form. path changes only on success,
// so the caller can pass a working copy and show the message on failure.
bool TfrmAttachmentDlgLogic::ValidateLinkedDoc(std::string& path, std::string& message) {
  const std::string trimmed = base::Trim(path);
  if (!fs_.FileExists(trimmed)) {
    message = "File not found.";
    return false;
  }
  // An empty result is taken to mean that no Windows share covers the file. Storing the shared
  // form rather than a local drive path lets other machines open the link.
  const std::string shared = MakeSharedPath(trimmed);
  if (shared.empty()) {
    message = "You may only attach linked documents that are contained within folders which are setup for Windows "
              "file sharing.";
    return false;
  }
  path = shared;
  return true;
}

// Writes the trimmed address back into url on success, so surrounding blanks are not stored.
bool TfrmAttachmentDlgLogic::ValidateWebLink(std::string& url, std::string& message) {
  const std::string trimmed = base::Trim(url);
  if (trimmed.empty() || !core::TVyxUtils::IsUrl(trimmed)) {
    message = "Please specifiy a URL.";
    return false;
  }
  url = trimmed;
  return true;
}

// value is the file name of the current grid row. It serves here just as proof that a row is
// selected; the document is identified by its id, which btnNextClick reads separately.
bool TfrmAttachmentDlgLogic::ValidateEmbeddedDoc(const std::string& value, std::string& message) {
  if (!value.empty()) return true;
  message = "An embedded document must be selected";
  return false;
}

// value goes in as entered and comes out in the form to be stored, except for embedded documents,
// where it is left as it is.
bool TfrmAttachmentDlgLogic::Validate(uint8_t kind, std::string& value, std::string& message) {
  switch (kind) {
    case 1: return ValidateLinkedDoc(value, message);
    case 2: return ValidateWebLink(value, message);
    case 3: return ValidateEmbeddedDoc(value, message);
    default: return false;
  }
}

// ---- TfrmAttachmentDlg

TfrmAttachmentDlg::TfrmAttachmentDlg(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmAttachmentDlg");
  SetBounds(0, 0, 640, 420);
  ui::TPanel* steps = MakePanel(this, this, "pnlSteps", ui::TAlign::alLeft, 150);
  lblStep1 = MakeLabel(this, steps, "lblStep1", "", 8, 16, 140);
  lblStep2 = MakeLabel(this, steps, "lblStep2", "", 8, 40, 140);
  lblStep3 = MakeLabel(this, steps, "lblStep3", "", 8, 64, 140);
  ui::TPanel* bottom = MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 40);
  btnBack = MakeButton(this, bottom, "btnBack", "< Back", "", 240, 8);
  btnNext = MakeButton(this, bottom, "btnNext", "Next >", "", 330, 8);
  btnCancel = MakeButton(this, bottom, "btnCancel", "Cancel", "", 420, 8);
  btnBack->OnClick = [this](ui::TComponent*) { btnBackClick(); };
  btnNext->OnClick = [this](ui::TComponent*) { btnNextClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
  ui::TPanel* title = MakePanel(this, this, "pnlTitle", ui::TAlign::alTop, 28);
  title->SetColor(kBlue);
  lblTitle = MakeLabel(this, title, "lblTitle", "", 8, 6, 400);
  lblTitle->SetFontColor(kWhite);
  pgPages = coreui::MakePageControl(this, this, "pgPages");
  tsKind = pgPages->AddPage("Kind", "tsKind");
  tsLinked = pgPages->AddPage("Linked", "tsLinked");
  tsWeb = pgPages->AddPage("Web", "tsWeb");
  tsEmbedded = pgPages->AddPage("Embedded", "tsEmbedded");
  tsReview = pgPages->AddPage("Review", "tsReview");
  // With the tabs hidden, the user changes page through Back and Next, whose handlers also reload
  // data and refresh the captions.
  for (ui::TTabSheet* t : {tsKind, tsLinked, tsWeb, tsEmbedded, tsReview}) t->SetTabVisible(false);
  auto radio = [this](const std::string& name, int top) {
    auto* r = ui::Create<ui::TRadioButton>(this);
    r->SetName(name);
    r->SetParent(tsKind);
    r->SetBounds(8, top, 300, 20);
    return r;
  };
  rbLinked = radio("rbLinked", 8);
  rbWeb = radio("rbWeb", 80);
  rbEmbedded = radio("rbEmbedded", 152);
  MakeLabel(this, tsLinked, "lblLinked", "", 8, 8, 200);
  edtPath = MakeEdit(this, tsLinked, "edtPath", 8, 48, 360);
  btnFindDoc = MakeButton(this, tsLinked, "btnFindDoc", ". . .", "Find file", 376, 48, 40);
  btnFindDoc->OnClick = [this](ui::TComponent*) {
    ui::TFileDialogRequest request;
    // FileFilter is read at click time, so a value assigned after construction, as the image
    // dialog does, still takes effect.
    request.Filter = FileFilter;
    if (ui::Dialogs().FileDialog(request) && !request.Files.empty()) edtPath->SetText(request.Files.front());
  };
  MakeLabel(this, tsWeb, "lblWeb", "Linked Web Content:", 8, 8, 200);
  edtUrl = MakeEdit(this, tsWeb, "edtUrl", 8, 48, 360);
  btnTest = MakeButton(this, tsWeb, "btnTest", "Test", "Test URL in a browser", 376, 48, 60);
  btnTest->OnClick = [this](ui::TComponent*) {
    if (!base::Trim(edtUrl->Text()).empty()) os::OpenDocument(base::Trim(edtUrl->Text()));
  };
  ui::TPanel* filter = MakePanel(this, tsEmbedded, "pnlFilter", ui::TAlign::alTop, 34);
  MakeLabel(this, filter, "lblFilter", "Filter:", 8, 8, 40);
  cbxEmbeddedDocFilter = ui::Create<ui::TComboBox>(this);
  cbxEmbeddedDocFilter->SetName("cbxEmbeddedDocFilter");
  cbxEmbeddedDocFilter->SetParent(filter);
  cbxEmbeddedDocFilter->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cbxEmbeddedDocFilter->SetBounds(52, 4, 150, 24);
  cbxEmbeddedDocFilter->OnSelect = [this](ui::TComponent*) { ReloadEmbedded(); };
  btnManage = MakeButton(this, filter, "btnManage", "Manage", "Manage embedded files", 220, 4);
  btnImport = MakeButton(this, filter, "btnImport", "Import", "Import new file", 310, 4);
  btnManage->OnClick = [](ui::TComponent*) { TfrmManageEmbeddedAttachments::Execute(); };
  btnImport->OnClick = [this](ui::TComponent*) { btnImportClick(); };
  gridEmbeddedDocs = ui::Create<ui::TDBGrid>(this);
  gridEmbeddedDocs->SetName("gridEmbeddedDocs");
  gridEmbeddedDocs->SetParent(tsEmbedded);
  gridEmbeddedDocs->SetAlign(ui::TAlign::alClient);
  gridEmbeddedDocs->ReadOnly = true;
  // A double click counts as Next, which on this page means validate and attach the current row.
  gridEmbeddedDocs->OnDblClick = [this](ui::TComponent*) { btnNextClick(); };
  // Closing the window by other means than Attach marks the dialog as cancelled; Run tests this
  // flag together with the modal result.
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) {
    if (ModalResult() != ui::mrOk) Cancelled = true;
  };
}

// The grid is owned by the form and outlives this class's own members. It is detached first, while
// the query is still alive, so it does not follow a pointer to a destroyed data source.
TfrmAttachmentDlg::~TfrmAttachmentDlg() {
  gridEmbeddedDocs->SetDataSource(nullptr);
  if (logic_) logic_->Embedded.GetQuery().Close();
}

// Runs once per dialog and has to come before LoadAttachment, because it creates logic_, which
// ReloadEmbedded uses.
void TfrmAttachmentDlg::InitDialog() {
  if (initialised_) return;
  initialised_ = true;
  // With the noun "document" these become "document", "Document", "documents" and "Documents".
  // Plurals are formed by adding "s", so a noun has to suit that.
  const std::string c = GetNoun(), cc = Capitalised(c), cp = c + "s", cpc = Capitalised(cp);
  SetCaption("Select a " + cc + " or Web Page");
  rbLinked->SetCaption("Linked " + cc);
  rbWeb->SetCaption("Linked Web " + cc);
  rbEmbedded->SetCaption("Embedded " + cc);
  lblStep1->SetCaption("1) Select " + cc + " Type");
  lblStep2->SetCaption("2) Select " + cc);
  lblStep3->SetCaption("3) Review Changes");
  if (auto* l = dynamic_cast<ui::TLabel*>(FindComponent("lblLinked"))) l->SetCaption("Linked " + cc);
  MakeLabel(this, tsKind, "lblLinkedText",
            "These are " + cp + " stored in folders on your local Windows network. NOTE: Folders must be marked as "
                "shared to enable access by other Vyx users.",
            28, 30, 400);
  MakeLabel(this, tsKind, "lblWebText",
            "These are links to web URLs, which enable you to link to web pages, videos, or any other content that "
            "can be accessed through a browser.  Web content is displayed using the default browser specified in "
            "Windows.",
            28, 102, 400);
  std::string embedded =
      "These %CP% are stored in the Vyx database and are included in database backups.  When you open an embedded "
      "%C%, a temporary read-only copy is sent to your computer for viewing.  Changes are made by importing a newer "
      "version that overwrites the existing version.  NOTE: Large files such as videos can occupy a great deal of "
      "database storage space and are best stored as web links.";
  embedded = base::StringReplace(embedded, "%CP%", cp, base::rfReplaceAll);
  embedded = base::StringReplace(embedded, "%C%", c, base::rfReplaceAll);
  embedded = base::StringReplace(embedded, "%CPC%", cpc, base::rfReplaceAll);
  MakeLabel(this, tsKind, "lblEmbeddedText", embedded, 28, 174, 400);
  // The explanations run over several lines under their choices.
  for (const char* name : {"lblLinkedText", "lblWebText", "lblEmbeddedText"})
    if (auto* l = dynamic_cast<ui::TLabel*>(FindComponent(name))) {
      // AutoSize goes off before the bounds are set, since a label that sizes itself would
      // override the fixed width and height needed for wrapping. The embedded text is longest and
      // gets 100 pixels instead of 50.
      l->AutoSize = false;
      l->WordWrap = true;
      l->SetBounds(28, l->Top(), 440, name == std::string("lblEmbeddedText") ? 100 : 50);
    }
  logic_ = std::make_unique<TfrmAttachmentDlgLogic>(fs_);
  // The grid shows the query inside logic_, so logic_ must not be replaced while the grid is
  // connected.
  dsEmbedded.SetDataSet(&logic_->Embedded.GetQuery());
  gridEmbeddedDocs->SetDataSource(&dsEmbedded);
  cbxEmbeddedDocFilter->Items().Clear();
  for (int i = 0; i < logic_->Embedded.GetFilterCount(); ++i)
    cbxEmbeddedDocFilter->Items().Add(logic_->Embedded.GetFilter(i).Caption);
  Cancelled = false;
  ResultLocation.clear();
  SelectedDocStoreId = -1;
  pgPages->SetActivePage(tsKind);
  UpdatePage();
}

// Returns the codes stored in SourceKind. The radio buttons share one parent, so at most one is
// checked; 0 means none is.
uint8_t TfrmAttachmentDlg::CheckedKind() const {
  if (rbLinked->Checked()) return 1;
  if (rbWeb->Checked()) return 2;
  if (rbEmbedded->Checked()) return 3;
  return 0;
}

// For an undefined record (kind 0) the likely kind is guessed from the location: empty or a
// network path selects the linked choice, anything else the web choice.
void TfrmAttachmentDlg::LoadAttachment(const TAttachmentDlgRec& rec) {
  const bool unc = rec.Location.empty() || TfrmAttachmentDlgLogic::IsUncPath(rec.Location);
  if (rec.SourceKind == 1 || (rec.SourceKind == 0 && unc))
    rbLinked->SetChecked(true);
  else if (rec.SourceKind == 2 || rec.SourceKind == 0)
    rbWeb->SetChecked(true);
  else if (rec.SourceKind == 3)
    rbEmbedded->SetChecked(true);
  if (rbLinked->Checked()) edtPath->SetText(rec.Location);
  if (rbWeb->Checked()) edtUrl->SetText(rec.Location);
  // A record with a known kind opens directly on its own page. Kind 0 starts at the kind page,
  // with the guess already checked for the user to confirm.
  pgPages->SetActivePage(rec.SourceKind == 0 ? tsKind : rbLinked->Checked() ? tsLinked : rbWeb->Checked() ? tsWeb : tsEmbedded);
  // Must be set before ReloadEmbedded, which moves the grid to this id.
  SelectedDocStoreId = rec.DocStoreId;
  ReloadEmbedded();
  UpdatePage();
}

// Loads by the caption in the filter box, so set that text first. Reopening the query loses the
// row position; the cursor then returns to SelectedDocStoreId, or to the first row if the filter
// excludes it. Moving through the grid does not change SelectedDocStoreId, so a filter change goes
// back to the stored document and not to the row last highlighted.
void TfrmAttachmentDlg::ReloadEmbedded() {
  TEmbeddedAttachmentsList& list = logic_->Embedded;
  list.LoadKind(list.GetFilterKind(cbxEmbeddedDocFilter->Text()));
  list.ApplyToGrid(*gridEmbeddedDocs);
  list.LocateDocStoreID(SelectedDocStoreId);
}

// Derives buttons, step colours and title from the active page alone. Call it after each page
// change, since SetActivePage is not tied to it here.
void TfrmAttachmentDlg::UpdatePage() {
  ui::TTabSheet* page = pgPages->ActivePage();
  const bool onKind = page == tsKind;
  btnBack->SetEnabled(!onKind);
  btnNext->SetCaption(onKind ? "Next >" : "Attach");
  lblStep1->SetFontColor(onKind ? kBlue : ui::clBlack);
  lblStep2->SetFontColor(page == tsLinked || page == tsWeb || page == tsEmbedded ? kBlue : ui::clBlack);
  const std::string cc = Capitalised(GetNoun());
  lblTitle->SetCaption(onKind              ? "Select " + cc + " Type"
                       : page == tsLinked   ? "Select Linked " + cc
                       : page == tsWeb      ? std::string("Select Linked Web Content")
                       : page == tsEmbedded ? "Select Embedded " + cc
                                            : std::string("Review Changes"));
}

// Has two roles: on the kind page it opens the page for the checked choice, and on the others it
// validates and closes the dialog with mrOk.
void TfrmAttachmentDlg::btnNextClick() {
  if (pgPages->ActivePage() == tsKind) {
    if (rbLinked->Checked()) {
      pgPages->SetActivePage(tsLinked);
    } else if (rbWeb->Checked()) {
      pgPages->SetActivePage(tsWeb);
    } else {
      // The list is reloaded on entry so that it reflects changes made in the store since the last
      // load.
      ReloadEmbedded();
      pgPages->SetActivePage(tsEmbedded);
    }
    UpdatePage();
    return;
  }
  const uint8_t kind = CheckedKind();
  std::string value = kind == 1 ? edtPath->Text() : kind == 2 ? edtUrl->Text() : logic_->Embedded.GetCurrentFileName();
  std::string message;
  if (!logic_->Validate(kind, value, message)) {
    core::ShowErrorBox(message);
    return;
  }
  // Takes the validated value, which may differ from what was typed: a network path for a linked
  // file, a trimmed address for a web link.
  ResultLocation = value;
  if (kind == 3) SelectedDocStoreId = logic_->Embedded.GetCurrentDocStoreID();
  SetModalResult(ui::mrOk);
}

void TfrmAttachmentDlg::btnBackClick() {
  pgPages->SetActivePage(tsKind);
  UpdatePage();
}

void TfrmAttachmentDlg::btnImportClick() {
  // After an import the new document becomes the selected one. The filter must go back to "All"
  // because a document just stored has no link rows yet, and a joined filter such as "Item Docs"
  // would leave it out.
  double id = -1;
  if (!TfrmDocStoreEntry::Execute(-1, id)) return;
  SelectedDocStoreId = id;
  cbxEmbeddedDocFilter->SetText("All");
  ReloadEmbedded();
}

bool TfrmAttachmentDlg::Execute(TAttachmentDlgRec& rec, uint8_t embeddedFilter) {
  return Run(ui::Create<TfrmAttachmentDlg>(&ui::Application()), rec, embeddedFilter);
}

bool TfrmImgAttachmentDlg::Execute(TAttachmentDlgRec& rec, uint8_t embeddedFilter) {
  return Run(ui::Create<TfrmImgAttachmentDlg>(&ui::Application()), rec, embeddedFilter);
}

// The base version runs first because it creates the explanatory labels looked up below.
void TfrmImgAttachmentDlg::InitDialog() {
  TfrmAttachmentDlg::InitDialog();
  auto* webText = dynamic_cast<ui::TControl*>(FindComponent("lblWebText"));
  auto* embeddedText = dynamic_cast<ui::TControl*>(FindComponent("lblEmbeddedText"));
  rbWeb->SetVisible(false);
  if (webText) webText->SetVisible(false);
  // Closes the gap left by the hidden web choice: the embedded button moves from 152 to 80 and its
  // text from 174 to 102.
  rbEmbedded->SetTop(rbWeb->Top());
  if (webText && embeddedText) embeddedText->SetTop(webText->Top());
  FileFilter = "All Images|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|All Files (*.*)|*.*";
}

// Takes over the dialog and frees it before returning, so callers must not use the pointer again.
// rec is changed only when something was attached; after a cancel it still holds the caller's
// values.
bool TfrmAttachmentDlg::Run(TfrmAttachmentDlg* dialog, TAttachmentDlgRec& rec, uint8_t embeddedFilter) {
  dialog->InitDialog();
  dialog->EmbeddedFilter = embeddedFilter;
  // The filter text is set between InitDialog, which fills the list, and LoadAttachment, which
  // loads the grid by that text. An unknown filter kind becomes "All".
  dialog->cbxEmbeddedDocFilter->SetText(dialog->logic_->Embedded.GetFilterCaption(embeddedFilter));
  dialog->LoadAttachment(rec);
  const bool attached = dialog->ShowModal() == ui::mrOk && !dialog->Cancelled;
  if (attached) {
    rec.SourceKind = dialog->CheckedKind();
    rec.Location = dialog->ResultLocation;
    rec.DocStoreId = dialog->SelectedDocStoreId;
  }
  dialog->Free();
  return attached;
}

// ---- TfrmAttachedDocBase

TfrmAttachedDocBase::TfrmAttachedDocBase(ui::TComponent* owner) : ui::TForm(owner), qryList("qryList") {
  SetBounds(0, 0, 700, 440);
  dsList.SetDataSet(&qryList);
  BuildLayout();
}

// Covers a form that was never shown, such as one used just through ShowListOn, for which OnClose
// does not run.
TfrmAttachedDocBase::~TfrmAttachedDocBase() { qryList.Close(); }

// Uses none of the table and field names. The grid columns depend on them and are added by the
// first SetRecordKey.
void TfrmAttachedDocBase::BuildLayout() {
  pnlButtons = MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 100);
  TButtonColumn column(this, pnlButtons);
  btnView = column.Add("btnView", "&View", "");
  btnOK = column.Add("btnOK", "&OK", "");
  btnNew = column.Add("btnNew", "&New", "");
  btnDelete = column.Add("btnDelete", "&Delete", "");
  btnEdit = column.Add("btnEdit", "&Edit", "");
  btnView->SetEnabled(false);
  btnView->OnClick = [this](ui::TComponent*) { ViewDocument(); };
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  btnNew->OnClick = [this](ui::TComponent*) { btnNewClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnEdit->OnClick = [this](ui::TComponent*) { btnEditClick(); };
  // The panel starts with no height; UpdateControls opens it to 130 for editing and folds it away
  // again for browsing.
  pnlEdit = MakePanel(this, this, "pnlEdit", ui::TAlign::alTop, 0);
  MakeLabel(this, pnlEdit, "lblDescription", "Description:", 8, 10, 100);
  edtDescription = MakeEdit(this, pnlEdit, "edtDescription", 110, 6, 300);
  // Matches the 50 character limit tested in btnSaveClick; change the two together.
  edtDescription->SetMaxLength(50);
  MakeLabel(this, pnlEdit, "lblFileLocation", "File Location:", 8, 40, 100);
  edtFileLocation = MakeEdit(this, pnlEdit, "edtFileLocation", 110, 36, 300);
  edtFileLocation->SetReadOnly(true);
  edtFileLocation->SetMaxLength(254);
  btnSelect = MakeButton(this, pnlEdit, "btnSelect", "Select", "", 420, 36);
  MakeLabel(this, pnlEdit, "lblSource", "Document Source:", 8, 70, 100);
  lblDocSource = MakeLabel(this, pnlEdit, "lblDocSource", "", 110, 70, 150);
  lblDocSource->SetFontStyle(ui::fsBold);
  chkCopyToJob = ui::Create<ui::TCheckBox>(this);
  chkCopyToJob->SetName("chkCopyToJob");
  chkCopyToJob->SetCaption("Copy To Job/SO");
  chkCopyToJob->SetParent(pnlEdit);
  chkCopyToJob->SetBounds(280, 70, 130, 20);
  btnSave = MakeButton(this, pnlEdit, "btnSave", "Save", "", 420, 96);
  btnCancel = MakeButton(this, pnlEdit, "btnCancel", "&Cancel", "", 510, 96);
  btnSelect->OnClick = [this](ui::TComponent*) { btnSelectClick(); };
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  gridDoc = ui::Create<ui::TDBGrid>(this);
  gridDoc->SetName("gridDoc");
  gridDoc->SetParent(this);
  gridDoc->SetAlign(ui::TAlign::alClient);
  gridDoc->SetDataSource(&dsList);
  gridDoc->ReadOnly = true;
  gridDoc->OnDblClick = [this](ui::TComponent*) {
    // Follows the Edit button's state, so a double click does nothing while a row is being edited
    // or the list is empty.
    if (btnEdit->Enabled()) btnEditClick();
  };
  gridDoc->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (!info.Column || info.Column->FieldName() != "DOCSOURCE") return;
    // A selected cell uses white, as the source colours would be hard to read on the highlight.
    info.FontColor = info.Selected ? kWhite : SourceColor(info.Text);
  };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { qryList.Close(); };
}

// Builds the list query from the table and field names of the concrete screen; an empty
// copy-to-job or doc-from name leaves that column out. The key is bound later as REFKEY. A null
// type matches no WHEN branch and so shows as "Undefined".
std::string TfrmAttachedDocBase::ListSql() const {
  const std::string type = "D." + GetDocTypeField();
  std::string sql = "SELECT D.DESCRIPT";
  if (!GetCopyToJobField().empty()) sql += ", D." + GetCopyToJobField();
  // FILE_PATH takes the stored file name for embedded documents and DIREC for the others, so grid,
  // edit panel and viewer read one column for every kind. The LEFT JOIN keeps rows that have no
  // stored document.
  sql += ", " + type + ", CASE " + type +
         " WHEN 1 THEN 'Doc Link' WHEN 2 THEN 'Web Link' WHEN 3 THEN 'Embedded Doc' ELSE 'Undefined' END DOCSOURCE"
         ", CASE WHEN " + type + " = 3 THEN DS.DOCSTORE_FILENAME ELSE D.DIREC END FILE_PATH" +
         ", D." + GetDocStoreIDField() + ", D." + GetIDField();
  if (!GetDocFromField().empty()) sql += ", D." + GetDocFromField();
  sql += " FROM " + GetTableName() + " D LEFT JOIN DOCSTORE DS ON D." + GetDocStoreIDField() +
         " IS NOT NULL AND DS.DOCSTORE_ID = D." + GetDocStoreIDField() + " WHERE D." + GetRefField() +
         " = :REFKEY ORDER BY UPPER(D.DESCRIPT) ASC";
  return sql;
}

// Reopens the list and tries to keep a row current: the given id or, for -1, the row that was
// current before.
void TfrmAttachedDocBase::RefreshList(double documentId) {
  // The id has to be read before Close. After a delete it belongs to a row that is gone, and the
  // unsuccessful Locate below is simply ignored.
  if (documentId == -1 && qryList.Active() && !qryList.IsEmpty() && !qryList.Eof())
    documentId = qryList.FieldByName(GetIDField()).AsFloat();
  qryList.Close();
  qryList.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryList.SQL.SetText(ListSql());
  qryList.ParamByName("REFKEY").SetAsString(key_);
  qryList.Open();
  gridDoc->BestFitAll();
  if (documentId != -1) qryList.Locate(GetIDField(), base::Variant(documentId));
  // Comes last because the Edit, Delete and View buttons depend on whether the reopened query has
  // rows.
  UpdateControls();
}

// Lets another screen's grid show this list. The source points at this form's own query, so both
// grids share one cursor and the other grid must not be used after this form is gone. The columns
// are cleared while detached and can then be supplied by ApplySummaryColumns.
void TfrmAttachedDocBase::ShowListOn(const std::string& key, db::TDataSource& source, ui::TDBGrid& grid) {
  SetRecordKey(key);
  source.SetDataSet(&qryList);
  grid.SetDataSource(nullptr);
  grid.ClearColumns();
  grid.SetDataSource(&source);
}

// The entry point for a new record: it sets the key and caption and reloads. The columns depend on
// the screen and not on the key, so built_ lets them be created just the first time.
void TfrmAttachedDocBase::SetRecordKey(const std::string& key) {
  key_ = key;
  SetCaption(GetScreenTitle() + " (\"" + key + "\")");
  if (!built_) {
    built_ = true;
    gridDoc->ClearColumns();
    gridDoc->CreateColumn("DESCRIPT", "Description");
    gridDoc->CreateColumn("DOCSOURCE", "Doc Source");
    gridDoc->CreateColumn("FILE_PATH", "File Location");
    if (!GetCopyToJobField().empty()) {
      ui::TGridColumn* c = gridDoc->CreateColumn(GetCopyToJobField(), "Link To Job / SO");
      c->Kind = ui::TColumnKind::ckCheck;
    }
    gridDoc->CreateColumn(GetDocTypeField(), "Doc Type")->SetVisible(false);
    gridDoc->CreateColumn(GetDocStoreIDField(), "DocStoreID")->SetVisible(false);
    gridDoc->CreateColumn(GetIDField(), "ID")->SetVisible(false);
    if (!GetDocFromField().empty()) gridDoc->CreateColumn(GetDocFromField(), "Doc From");
  }
  RefreshList(-1);
}

// Copies the columns of gridDoc, hidden state and check box kind included. gridDoc has none until
// SetRecordKey has run, so calling this earlier leaves the target grid empty.
void TfrmAttachedDocBase::ApplySummaryColumns(ui::TDBGrid& grid) const {
  grid.ClearColumns();
  for (int i = 0; i < gridDoc->ColumnCount(); ++i) {
    const ui::TGridColumn& from = *gridDoc->Columns(i);
    ui::TGridColumn* to = grid.CreateColumn(from.FieldName(), from.Caption());
    to->Kind = from.Kind;
    to->SetVisible(from.Visible());
  }
}

void TfrmAttachedDocBase::SetDocSource(uint8_t kind) {
  current_.SourceKind = kind;
  UpdateControls();
}

void TfrmAttachedDocBase::SetAttachment(const TAttachmentDlgRec& rec) {
  current_ = rec;
  edtFileLocation->SetText(rec.Location);
  UpdateControls();
}

// Brings the controls into line with mode_, the query and current_. mode_ is 0 for browsing, 1 for
// editing a row and 2 for a new one, and code that changes it must call this afterwards. Blocking
// the grid during an edit keeps the cursor on the row being edited.
void TfrmAttachedDocBase::UpdateControls() {
  chkCopyToJob->SetVisible(!GetCopyToJobField().empty());
  const bool browsing = mode_ == 0;
  const bool rows = qryList.Active() && !qryList.IsEmpty();
  btnNew->SetEnabled(browsing);
  for (ui::TButton* b : {btnEdit, btnDelete, btnView}) b->SetEnabled(browsing && rows);
  gridDoc->SetEnabled(browsing);
  pnlEdit->SetHeight(browsing ? 0 : 130);
  pnlEdit->SetVisible(!browsing);
  const std::string text = SourceText(current_.SourceKind);
  lblDocSource->SetCaption(text);
  lblDocSource->SetFontColor(SourceColor(text));
}

void TfrmAttachedDocBase::btnNewClick() {
  // The mode is set before SetAttachment because that call updates the controls and opens the
  // panel; an edit on a hidden panel could not take the focus below.
  mode_ = 2;
  edtDescription->SetText("");
  chkCopyToJob->SetChecked(true);
  SetAttachment({});
  // No number is taken yet, so a cancelled entry uses none up; SaveRow assigns one.
  documentId_ = -1;
  if (edtDescription->CanFocus()) edtDescription->SetFocus();
  UpdateControls();
}

void TfrmAttachedDocBase::btnEditClick() {
  if (!qryList.Active() || qryList.IsEmpty()) return;
  mode_ = 1;
  edtDescription->SetText(qryList.FieldByName("DESCRIPT").AsString());
  // The flag is stored as "T" or "F". The field name is tested first because screens without this
  // column do not select it.
  chkCopyToJob->SetChecked(!GetCopyToJobField().empty() && qryList.FieldByName(GetCopyToJobField()).AsString() == "T");
  const int type = qryList.FieldByName(GetDocTypeField()).IsNull() ? 0 : qryList.FieldByName(GetDocTypeField()).AsInteger();
  TAttachmentDlgRec rec;
  // The range is checked before narrowing to eight bits, since a stored 257 would otherwise wrap
  // round to 1 and pass for a linked file. Values outside 0 to 3 become undefined.
  rec.SourceKind = static_cast<uint8_t>(type >= 0 && type <= 3 ? type : 0);
  rec.Location = qryList.FieldByName("FILE_PATH").AsString();
  rec.DocStoreId =
      qryList.FieldByName(GetDocStoreIDField()).IsNull() ? -1 : qryList.FieldByName(GetDocStoreIDField()).AsFloat();
  SetAttachment(rec);
  // Remembers the row's id for the UPDATE and for leaving the row itself out of the duplicate
  // checks.
  documentId_ = qryList.FieldByName(GetIDField()).AsFloat();
  if (edtDescription->CanFocus()) edtDescription->SetFocus();
  UpdateControls();
}

void TfrmAttachedDocBase::btnSelectClick() {
  // Works on a local record that is applied only after Attach, so cancelling the picker leaves the
  // form's attachment as it was.
  TAttachmentDlgRec rec = GetAttachmentRec();
  if (TfrmAttachmentDlg::Execute(rec, GetEmbeddedDocKind())) SetAttachment(rec);
}

// Tells whether another attachment of the same key meets the condition. The condition names its
// parameters V0, V1 and so on, bound from values by position; the alias D stands for the
// attachment table.
bool TfrmAttachedDocBase::SameValueExists(const std::string& condition, const std::vector<base::Variant>& values) {
  db::TQuery q;
  q.SetDatabase(core::TDMVyx::GetJobDatabase());
  std::string sql = "SELECT FIRST 1 D." + GetIDField() + " FROM " + GetTableName() + " D WHERE D." + GetRefField() +
                    " = :REFKEY AND " + condition;
  // Without this, saving row 12 with its description unchanged would find row 12 itself and report
  // a duplicate.
  if (mode_ == 1) sql += " AND D." + GetIDField() + " <> :THISID";
  q.SQL.SetText(sql);
  q.ParamByName("REFKEY").SetAsString(key_);
  for (size_t i = 0; i < values.size(); ++i) q.ParamByName("V" + std::to_string(i)).Value = values[i];
  if (mode_ == 1) q.ParamByName("THISID").SetAsFloat(documentId_);
  q.Open();
  return !q.Eof();
}

// Checks run in order and the first failure supplies the message; the description's emptiness and
// length are tested before any query. The form stays in edit mode on failure.
bool TfrmAttachedDocBase::btnSaveClick() {
  const std::string description = base::Trim(edtDescription->Text());
  edtDescription->SetText(description);
  std::string message;
  if (description.empty()) {
    message = "A Description must be given.";
  } else if (description.size() > 50) {
    message = "Description must be no more than 50 characters";
  } else if (SameValueExists("D.DESCRIPT = :V0", {base::Variant(description)})) {
    message = "There is already an document attachment for this " + GetRecordKindName() + " " + "with the same Description";
  } else if (current_.SourceKind == 3
                 ? SameValueExists("D." + GetDocTypeField() + " = 3 AND D." + GetDocStoreIDField() + " = :V0",
                                   {base::Variant(current_.DocStoreId)})
                 : SameValueExists("D." + GetDocTypeField() + " = :V0 AND UPPER(D.DIREC) = UPPER(:V1)",
                                   {base::Variant(static_cast<int>(current_.SourceKind)), base::Variant(current_.Location)})) {
    // Embedded documents are compared by store id because their DIREC is written as null. The
    // other kinds are compared by kind and location, ignoring case, so the same path typed in
    // capitals still counts as a duplicate.
    message = "This file is already attached to this " + GetRecordKindName();
  } else if (base::Trim(edtFileLocation->Text()).empty()) {
    message = "File Location must be specified";
  } else if (!ValidateSource(message)) {
  } else {
    // The mode is reset only after the save, because SaveRow reads it to choose between insert and
    // update. The refresh then puts the cursor on the saved row.
    SaveRecord();
    mode_ = 0;
    RefreshList(documentId_);
    return true;
  }
  core::ShowErrorBox(message);
  return false;
}

// Writes the row from the edit controls and current_, using documentId_ as the row's id. Both
// statements come from one list of columns, so a new field is added in one place.
void TfrmAttachedDocBase::WriteRow(bool insert) {
  std::vector<std::pair<std::string, base::Variant>> columns = {
      {GetRefField(), base::Variant(key_)},
      {"DESCRIPT", base::Variant(base::Trim(edtDescription->Text()))},
      {"DIREC", current_.SourceKind == 3 ? base::Variant::Null() : base::Variant(current_.Location)},
      {GetDocTypeField(), base::Variant(static_cast<int>(current_.SourceKind))},
      {GetDocStoreIDField(), base::Variant(current_.DocStoreId)}};
  if (!GetCopyToJobField().empty())
    columns.push_back({GetCopyToJobField(), base::Variant(chkCopyToJob->Checked() ? "T" : "F")});
  std::vector<base::Variant> values;
  std::string sql;
  // The values must follow the order of the question marks. An insert puts the id first: five
  // fixed columns plus the id make six marks, or seven with the copy-to-job flag. An update binds
  // the id last, for its WHERE clause.
  if (insert) {
    std::string names = GetIDField(), marks = "?";
    values.push_back(base::Variant(documentId_));
    for (const auto& [name, value] : columns) {
      names += ", " + name;
      marks += ", ?";
      values.push_back(value);
    }
    sql = "INSERT INTO " + GetTableName() + " (" + names + ") VALUES (" + marks + ")";
  } else {
    std::string sets;
    for (const auto& [name, value] : columns) {
      sets += (sets.empty() ? "" : ", ") + name + " = ?";
      values.push_back(value);
    }
    values.push_back(base::Variant(documentId_));
    sql = "UPDATE " + GetTableName() + " SET " + sets + " WHERE " + GetIDField() + " = ?";
  }
  core::TDMVyx::GetJobDatabase()->Execute(sql, values);
}

void TfrmAttachedDocBase::SaveRow() {
  const bool insert = mode_ == 2;
  // A new row needs its number before WriteRow, which binds it as the id; an edited row keeps the
  // one set in btnEditClick.
  if (insert) SetDocumentID(core::TDBUtils::GetNextRefNo());
  WriteRow(insert);
}

void TfrmAttachedDocBase::btnDeleteClick() {
  if (!qryList.Active() || qryList.IsEmpty()) return;
  if (ui::MessageDlg("Please confirm to delete", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  // Only the attachment row is named in the statement; the DOCSTORE record stays available for
  // other attachments to use.
  core::TDMVyx::GetJobDatabase()->Execute("DELETE FROM " + GetTableName() + " WHERE " + GetIDField() + " = ?",
                                          {base::Variant(qryList.FieldByName(GetIDField()).AsFloat())});
  RefreshList(-1);
}

// Runs without a confirmation prompt and applies to the key currently set on the form.
void TfrmAttachedDocBase::DeleteAllDocuments() {
  core::TDMVyx::GetJobDatabase()->Execute("DELETE FROM " + GetTableName() + " WHERE " + GetRefField() + " = ?",
                                          {base::Variant(key_)});
  RefreshList(-1);
}

// Embedded documents are opened through the store cache by id, while files and web links are
// handed to the operating system, which picks the program. A null or unknown type leads to the
// warning, as there is nothing definite to open.
void TfrmAttachedDocBase::ViewDocument() {
  if (!qryList.Active() || qryList.IsEmpty()) return;
  const int type = qryList.FieldByName(GetDocTypeField()).IsNull() ? 0 : qryList.FieldByName(GetDocTypeField()).AsInteger();
  if (type == 3) {
    core::TDocStoreCache::GetInstance().OpenDocument(qryList.FieldByName(GetDocStoreIDField()).AsFloat());
  } else if (type == 1 || type == 2) {
    os::OpenDocument(qryList.FieldByName("FILE_PATH").AsString());
  } else {
    ui::MessageDlg("Unable to browse an undefined attachment.  Please edit this record and confirm the files location "
                   "first.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
  }
}

// The edit controls keep their discarded text, which does no harm as New and Edit fill them again
// before the panel is next used.
void TfrmAttachedDocBase::btnCancelClick() {
  mode_ = 0;
  UpdateControls();
}

void TfrmAttachedDocBase::btnOKClick() {
  if (mode_ != 0) {
    ui::MessageDlg("Changes must be either saved or canceled before leaving this screen.", ui::TMsgDlgType::mtWarning,
                   ui::mbOK);
    return;
  }
  // SetModalResult ends a ShowModal call, whereas a form shown without it has to be closed
  // explicitly; OnClose then closes the list query.
  if (IsModal())
    SetModalResult(ui::mrOk);
  else
    Close();
}

}  // namespace coreui
