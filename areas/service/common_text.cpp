/*
 * Keeps two datasets over COMMONTEXT: qryList feeds the searchable, read-only list, and tblText
 * holds the rows that are edited. Their cursors are separate and are matched by COMTEXTID:
 * PositionText moves tblText to the list's row, while ListShown and AfterPost look up tblText's
 * row in the refreshed list. Changing pages drives the flow, as leaving the list needs a row in it
 * and leaving the detail page needs its pending edit to post. A post passes BeforePost, which
 * aborts on incomplete or duplicate rows, and then AfterPost, which refreshes the list unless
 * closing_ is set.
 */
#include "areas/service/common_text.h"

#include "areas/service/service_search.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/modules/vyx_dm.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/post_showing_error.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "core/data/sql/routine_sql.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace service {

TfrmCommonText::TfrmCommonText(ui::TComponent* owner)
    : coreui::TVyxForm(owner), qryList("qryList"), tblText("tblText") {
  SetName("frmCommonText");
  SetCaption("Common Text Screen");
  SetBounds(0, 0, 820, 520);
  // The form must see keys before the focused control does, or the help key handled in OnKeyDown
  // would go to the edit or grid.
  KeyPreview = true;

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 104);
  coreui::TButtonColumn buttons(this, pnlButtons, 8);
  bbnNew = buttons.Add("bbnNew", "&New", "", [this] { bbnNewClick(); });
  bbnCancel = buttons.Add("bbnCancel", "&Cancel", "", [this] { bbnCancelClick(); });
  bbnDelete = buttons.Add("bbnDelete", "&Delete", "", [this] { bbnDeleteClick(); });
  bbnClipboard = buttons.Add("bbnClipboard", "Clip&board", "", [this] { bbnClipboardClick(); });
  bbnClose = buttons.Add("bbnClose", "Cl&ose", "", [this] { Close(); });
  // There is nothing to cancel until tblText goes into edit or insert; its AfterEdit and
  // AfterInsert handlers enable the button.
  bbnCancel->SetEnabled(false);

  pcMain = coreui::MakePageControl(this, this, "pcMain");
  tsList = pcMain->AddPage("List", "tsList");
  tsDetail = pcMain->AddPage("Detail", "tsDetail");
  pcMain->OnChanging = [this](ui::TComponent*, bool& allow) {
    // An empty list gives the detail page no row to show, so the change is refused. On the way
    // back a failed post refuses it too, which keeps the user beside the row that needs
    // correcting.
    if (pcMain->ActivePage() == tsList) allow = qryList.Active() && !qryList.IsEmpty();
    else if (pcMain->ActivePage() == tsDetail) allow = coreui::PostShowingError(tblText);
  };
  pcMain->OnChange = [this](ui::TComponent*) {
    if (pcMain->ActivePage() == tsList) ListShown();
    else DetailShown();
  };

  // RefreshTextList reads edtSearch, so the panel must exist before the first refresh at the end
  // of the constructor.
  pnlSearch = BuildSearchPanel(this, tsList, edtSearch, btnRefresh, [this] { RefreshTextList(); });
  grdList = ui::Create<ui::TDBGrid>(this);
  grdList->SetName("grdList");
  grdList->SetParent(tsList);
  grdList->SetAlign(ui::TAlign::alClient);
  grdList->ReadOnly = true;
  grdList->SetDataSource(&dsList);
  grdList->CreateColumn("COMTEXTID", "Text ID", "grdListCOMTEXTID")->SetWidth(160);
  grdList->CreateColumn("DESCRIPT", "Description", "grdListDESCRIPT")->SetWidth(360);
  grdList->CreateColumn("COMTEXT", "Body", "grdListCOMTEXT")->SetVisible(false);
  // Clicking a row moves tblText as well, because the Clipboard button copies from tblText and not
  // from the list.
  grdList->OnClick = [this](ui::TComponent*) {
    if (qryList.Active() && !qryList.IsEmpty()) PositionText(qryList.FieldByName("COMTEXTID").AsString());
  };
  grdList->OnDblClick = [this](ui::TComponent*) { pcMain->UserSelectPage(tsDetail); };

  ui::TPanel* detailTop = coreui::MakePanel(this, tsDetail, "pnlDetailTop", ui::TAlign::alTop, 118);
  gbIdentification = ui::Create<ui::TGroupBox>(this);
  gbIdentification->SetName("gbIdentification");
  gbIdentification->SetCaption("Text Identification");
  gbIdentification->SetParent(detailTop);
  gbIdentification->SetBounds(8, 4, 600, 84);
  auto edit = [this](const std::string& name, const std::string& field, const std::string& caption, int top,
                     int width) {
    // The label sits 3 lower than its edit so that the texts line up: for the ID, top 22 puts the
    // label at 25.
    coreui::MakeLabel(this, gbIdentification, "lbl" + field, caption, 10, top + 3, 80);
    auto* e = ui::Create<ui::TDBEdit>(this);
    e->SetName(name);
    e->SetParent(gbIdentification);
    e->SetBounds(96, top, width, 22);
    e->SetDataSource(&dsText);
    e->SetDataField(field);
    return e;
  };
  edtID = edit("edtID", "COMTEXTID", "ID", 22, 160);
  edtDescription = edit("edtDescription", "DESCRIPT", "Description", 50, 400);
  coreui::MakeLabel(this, detailTop, "lblBody", "Text Body", 8, 96, 100);
  memBody = ui::Create<ui::TDBMemo>(this);
  memBody->SetName("memBody");
  memBody->SetParent(tsDetail);
  memBody->SetAlign(ui::TAlign::alClient);
  memBody->SetDataSource(&dsText);
  memBody->SetDataField("COMTEXT");

  qryList.SetDatabase(core::TDMVyx::GetJobDatabase());
  dsList.SetDataSet(&qryList);
  tblText.SetDatabase(core::TDMVyx::GetJobDatabase());
  tblText.SQL = "select * from COMMONTEXT order by COMTEXTID";
  tblText.RequestLive = true;
  tblText.UpdateTable = "COMMONTEXT";
  dsText.SetDataSet(&tblText);
  // The unique number is given as soon as the row is started, so BeforePost can already tell this
  // row from the others when it looks for duplicates.
  tblText.OnNewRecord = [](db::TDataSet& row) { row.FieldByName("COMUNINO").SetAsFloat(shell::GetNextUniqueNo()); };
  tblText.AfterEdit = tblText.AfterInsert = [this](db::TDataSet&) { bbnCancel->SetEnabled(true); };
  tblText.BeforePost = [this](db::TDataSet&) { BeforePost(); };
  tblText.AfterPost = [this](db::TDataSet&) { AfterPost(); };

  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (coreui::HandleScreenHelpKey(*this, key, shift)) key = 0;
  };
  OnShow = [this](ui::TComponent*) { coreui::SetFocusIfPossible(grdList); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    // A row that can't be posted keeps the form open. closing_ is raised only after that post has
    // succeeded; from then on AfterPost no longer reopens qryList while the form is being taken
    // down.
    if (!coreui::PostShowingError(tblText)) {
      action = ui::TCloseAction::caNone;
      return;
    }
    closing_ = true;
    qryList.Close();
    tblText.Close();
    action = ui::TCloseAction::caFree;
  };

  RefreshTextList();
  tblText.Open();
  pcMain->SetActivePage(tsList);
}

TfrmCommonText::~TfrmCommonText() {
  // The datasets and data sources are members and are destroyed before the base form, which owns
  // the controls. Detaching the controls first keeps them from pointing at data sources that are
  // gone.
  grdList->SetDataSource(nullptr);
  for (ui::TDataAware* control : std::initializer_list<ui::TDataAware*>{edtID, edtDescription, memBody})
    control->SetDataSource(nullptr);
}

// Reruns the list with the trimmed search text; blank text lists every row. The reopened query
// loses its old position, so callers that want to stay on a row must find it again by ID. Controls
// are disabled meanwhile so that the grid doesn't follow the closing and reopening.
void TfrmCommonText::RefreshTextList() {
  const std::string text = base::Trim(edtSearch->Text());
  std::string sql = "select * from COMMONTEXT";
  if (!text.empty()) sql += " where " + SearchCondition({"COMTEXTID", "DESCRIPT", "COMTEXT"});
  qryList.DisableControls();
  qryList.Close();
  qryList.SQL = sql + " order by COMTEXTID";
  // The TEXT parameter belongs to the search condition, so it is bound only when that condition
  // was added, and only after the SQL is set.
  if (!text.empty()) qryList.ParamByName("TEXT").Value = base::Variant(SearchPattern(text));
  qryList.Open();
  qryList.EnableControls();
}

// Walks tblText from the top until the ID matches. It leaves the cursor alone during an edit,
// since moving would disturb the pending row. Without a match it stops at Eof, which
// bbnDeleteClick checks.
void TfrmCommonText::PositionText(const std::string& id) {
  if (!tblText.Active() || tblText.IsEditing()) return;
  for (tblText.First(); !tblText.Eof(); tblText.Next())
    if (tblText.FieldByName("COMTEXTID").AsString() == id) return;
}

void TfrmCommonText::ListShown() {
  bbnNew->SetEnabled(true);
  bbnDelete->SetEnabled(true);
  bbnCancel->SetEnabled(false);
  if (!coreui::PostShowingError(tblText)) return;
  // The ID is taken after the post, so that a changed or new row is the one looked up in the
  // refreshed list.
  const std::string id = tblText.Active() && !tblText.IsEmpty() ? tblText.FieldByName("COMTEXTID").AsString() : "";
  RefreshTextList();
  for (qryList.First(); !qryList.Eof(); qryList.Next())
    if (qryList.FieldByName("COMTEXTID").AsString() == id) break;
  // The row may not match the current search, for instance after its description was changed; the
  // list then falls back to its first row.
  if (qryList.Eof() && !qryList.IsEmpty()) qryList.First();
}

void TfrmCommonText::DetailShown() {
  bbnNew->SetEnabled(false);
  bbnDelete->SetEnabled(false);
  if (qryList.Active() && !qryList.IsEmpty()) PositionText(qryList.FieldByName("COMTEXTID").AsString());
  coreui::SetFocusIfPossible(edtDescription);
  // The ID of a stored text is locked here; bbnNewClick unlocks it for a new one.
  edtID->SetEnabled(false);
}

void TfrmCommonText::BeforePost() {
  db::TQuery& t = tblText;
  // Abort raises an exception, so refuse doesn't return: the first failed check stops the post and
  // the later ones don't run.
  auto refuse = [](const std::string& text) {
    ui::MessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK);
    base::Abort();
  };
  const std::string id = t.FieldByName("COMTEXTID").AsString();
  if (base::Trim(id).empty()) refuse("Sorry - The ID is a required field");
  if (base::Trim(t.FieldByName("DESCRIPT").AsString()).empty()) refuse("Sorry - The Description is a required field");
  if (base::Trim(t.FieldByName("COMTEXT").AsString()).empty()) refuse("Sorry - A body of text is required");
  // The row's own COMUNINO is left out of the search, so saving row 7 again under its unchanged ID
  // is no duplicate, while another row with that ID is.
  if (core::RoutineHasRow("select first 1 1 from COMMONTEXT where COMTEXTID = :ID and COMUNINO <> :NO",
                          {{"ID", base::Variant(id)}, {"NO", t.FieldByName("COMUNINO").Value()}}))
    refuse("Sorry - Duplicates are not allowed");
}

void TfrmCommonText::AfterPost() {
  bbnCancel->SetEnabled(false);
  if (closing_) return;
  const std::string id = tblText.FieldByName("COMTEXTID").AsString();
  RefreshTextList();
  for (qryList.First(); !qryList.Eof(); qryList.Next())
    if (qryList.FieldByName("COMTEXTID").AsString() == id) break;
}

void TfrmCommonText::bbnNewClick() {
  if (!coreui::PostShowingError(tblText)) return;
  pcMain->SetActivePage(tsDetail);
  // This must follow the page switch, because DetailShown disables the ID field.
  edtID->SetEnabled(true);
  coreui::SetFocusIfPossible(edtID);
  tblText.Append();
  bbnNew->SetEnabled(false);
  bbnDelete->SetEnabled(false);
}

void TfrmCommonText::bbnCancelClick() {
  // Cancelling a new row leaves nothing to show, so the user goes back to the list. Cancelling a
  // change to a stored row, handled below, stays on the current page.
  if (tblText.State() == db::TDataSetState::dsInsert) {
    tblText.Cancel();
    pcMain->SetActivePage(tsList);
    bbnNew->SetEnabled(true);
    bbnDelete->SetEnabled(true);
    bbnCancel->SetEnabled(false);
    RefreshTextList();
    return;
  }
  if (tblText.IsEditing()) tblText.Cancel();
  bbnCancel->SetEnabled(false);
}

void TfrmCommonText::bbnDeleteClick() {
  if (pcMain->ActivePage() != tsList || !qryList.Active() || qryList.IsEmpty()) return;
  if (ui::MessageDlg("Are you sure you want to delete this record?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) !=
      ui::mrYes)
    return;
  const std::string id = qryList.FieldByName("COMTEXTID").AsString();
  PositionText(id);
  // PositionText may have stopped at the end or not moved at all, so the ID is compared again
  // before deleting; otherwise a different row could go.
  if (!tblText.Eof() && tblText.FieldByName("COMTEXTID").AsString() == id) tblText.Delete();
  RefreshTextList();
}

void TfrmCommonText::bbnClipboardClick() {
  // A first text still being typed counts, even though the table has no stored row yet. Close then
  // posts it through OnClose.
  if (!tblText.Active() || (tblText.IsEmpty() && !tblText.IsEditing())) return;
  ui::Clipboard().SetAsText(tblText.FieldByName("COMTEXT").AsString());
  Close();
}

void ShowCommonTexts() {
  if (coreui::TVyxForm::ActivateInstance<TfrmCommonText>()) return;
  coreui::TVyxForm::CreateSingleInstance<TfrmCommonText>()->Show();
}

}  // namespace service
