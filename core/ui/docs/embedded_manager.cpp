/*
 * Shows the stored documents in a grid, imports new ones and deletes one along with the attachment
 * rows that point to it. Reload is the single path for data: the combo's caption becomes a kind,
 * the kind reopens the query inside List, and the grid shows that query through dsDocs. The
 * filter, Refresh, New and Delete all end there. One table of uses drives both the counts in the
 * delete question and the deletes themselves, so the user is told about the same tables that are
 * then cleared.
 */
#include "core/ui/docs/embedded_manager.h"

#include <span>

#include "core/data/modules/vyx_dm.h"
#include "core/ui/screens/control_makers.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

namespace {

// Table and Column are pasted into the SQL text, since names cannot be bound as parameters, so
// they must stay constants. Word begins with a space because it follows the count directly: 2 and
// " Items" give "2 Items".
struct TUse {
  const char* Table;
  const char* Column;
  const char* Word;
};

// In the order the uses are counted and deleted.
constexpr TUse kUses[] = {{"ITEMDOC", "ITEMDOC_DOCSTOREID", " Items"},
                          {"DESCDOC", "DESCDOC_DOCSTOREID", " Descriptors"},
                          {"CUSTDOC", "CUSTDOC_DOCSTOREID", " Customers"},
                          {"SUPPDOC", "SUPPDOC_DOCSTOREID", " Suppliers"},
                          {"JOBDOC", "JOBDOC_DOCSTOREID", " Jobs"},
                          {"ASETDOC", "ASSETDOC_DOCSTOREID", " Assets"}};

}  // namespace

TfrmManageEmbeddedAttachments::TfrmManageEmbeddedAttachments(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmManageEmbeddedAttachments");
  SetCaption("Embedded Attached Documents");
  SetBounds(0, 0, 720, 420);
  ui::TPanel* top = MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 36);
  MakeLabel(this, top, "lblUsedIn", "Used In:", 8, 10, 60);
  cbxUsedIn = ui::Create<ui::TComboBox>(this);
  cbxUsedIn->SetName("cbxUsedIn");
  cbxUsedIn->SetParent(top);
  cbxUsedIn->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cbxUsedIn->SetBounds(70, 6, 160, 24);
  for (int i = 0; i < List.GetFilterCount(); ++i) cbxUsedIn->Items().Add(List.GetFilter(i).Caption);
  cbxUsedIn->SetText("All");
  cbxUsedIn->OnSelect = [this](ui::TComponent*) { Reload(); };
  ui::TPanel* bottom = MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 40);
  btnRefresh = MakeButton(this, bottom, "btnRefresh", "Refresh", "", 8, 8);
  btnNew = MakeButton(this, bottom, "btnNew", "New", "", 98, 8);
  btnDelete = MakeButton(this, bottom, "btnDelete", "Delete", "", 188, 8);
  btnClose = MakeButton(this, bottom, "btnClose", "Close", "", 610, 8);
  btnRefresh->OnClick = [this](ui::TComponent*) { Reload(); };
  btnNew->OnClick = [this](ui::TComponent*) { btnNewClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnClose->OnClick = [this](ui::TComponent*) {
    if (IsModal())
      SetModalResult(ui::mrCancel);
    else
      Close();
  };
  gridDocs = ui::Create<ui::TDBGrid>(this);
  gridDocs->SetName("gridDocs");
  gridDocs->SetParent(this);
  gridDocs->SetAlign(ui::TAlign::alClient);
  gridDocs->ReadOnly = true;
  dsDocs.SetDataSet(&List.GetQuery());
  gridDocs->SetDataSource(&dsDocs);
  // Must stay last: it reads the combo and lays out the grid, so both have to exist and the query
  // has to be bound.
  Reload();
}

// dsDocs and List are members and are destroyed before the base form, so the grid has to let go of
// the source first.
TfrmManageEmbeddedAttachments::~TfrmManageEmbeddedAttachments() {
  gridDocs->SetDataSource(nullptr);
  List.GetQuery().Close();
}

void TfrmManageEmbeddedAttachments::Execute() {
  auto* screen = ui::Create<TfrmManageEmbeddedAttachments>(&ui::Application());
  screen->ShowModal();
  screen->Free();
}

void TfrmManageEmbeddedAttachments::Reload() {
  List.LoadKind(List.GetFilterKind(cbxUsedIn->Text()));
  List.ApplyToGrid(*gridDocs);
}

// A cancelled import leaves filter and list alone. After a saved one the filter returns to "All",
// because no record uses the new document yet and a filter such as "Job Docs" would hide it.
void TfrmManageEmbeddedAttachments::btnNewClick() {
  double id = -1;
  if (!TfrmDocStoreEntry::Execute(-1, id)) return;
  cbxUsedIn->SetText("All");
  Reload();
}

// Counts attachment rows, not distinct records, and skips tables without any. Two ITEMDOC rows and
// one JOBDOC row give "2 Items" and "1 Jobs" on separate lines; no rows at all give the plain
// question.
std::string TfrmManageEmbeddedAttachments::DeleteQuestion(double docStoreId) {
  std::string lines;
  db::TDatabase* db = core::TDMVyx::GetJobDatabase();
  // -1 is no document: rows of links and web pages carry it, and they do not use a stored document.
  for (const TUse& use : docStoreId == -1 ? std::span<const TUse>() : std::span<const TUse>(kUses)) {
    db::TQuery q;
    q.SetDatabase(db);
    q.SQL.SetText(std::string("SELECT COUNT(*) FROM ") + use.Table + " WHERE " + use.Column + " = :ID");
    q.ParamByName("ID").SetAsFloat(docStoreId);
    q.Open();
    const int count = q.Fields(0).AsInteger();
    if (count > 0) lines += std::to_string(count) + use.Word + "\r\n";
  }
  if (lines.empty()) return "Are you sure you wish to delete this document?";
  return "This document is currently attached to:\r\n\r\n" + lines + "\r\nAre you sure you wish to delete it?";
}

void TfrmManageEmbeddedAttachments::btnDeleteClick() {
  // Read once before the dialog, so the question and the deletes concern the same document.
  const double id = List.GetCurrentDocStoreID();
  // Without a current document there is nothing to delete: links and web rows carry -1 as their store id.
  if (ui::MessageDlg(DeleteQuestion(id), ui::TMsgDlgType::mtWarning, ui::mbYesNo) == ui::mrYes && id != -1) {
    // Each statement stands on its own: what is deleted before a failure stays deleted.
    db::TDatabase* db = core::TDMVyx::GetJobDatabase();
    // Attachment rows go before the store row, so stopping halfway leaves a document with fewer
    // uses, not attachments pointing to a document that is gone.
    for (const TUse& use : kUses)
      db->Execute(std::string("DELETE FROM ") + use.Table + " WHERE " + use.Column + " = ?", {base::Variant(id)});
    db->Execute("DELETE FROM DOCSTORE WHERE DOCSTORE_ID = ?", {base::Variant(id)});
  }
  Reload();
}

}  // namespace coreui
