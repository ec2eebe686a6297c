/*
 * Builds an SQL statement in a memo from table names, field names and menu pieces, and stores or
 * reloads it through the QUERIES table. Choosing from a list or menu can take the focus from the
 * memo, so the caret is remembered in InsertPos, and InsertAtCursor puts each piece there and
 * moves it on. That position counts characters while the strings are UTF-8 bytes, hence the two
 * helpers. Saving and loading share the cursor of tblQueries: the dialogs move it, and the code
 * then reads or writes the current row.
 */
#include "core/ui/admin/sql_builder.h"

#include <algorithm>
#include <utility>

#include "core/ui/admin/pick_list.h"
#include "core/ui/admin/qry_edit.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

namespace {

// Byte offset of a character position of UTF-8 text (the memo counts characters); the end when past it.
size_t MemoByteOffset(const std::string& text, int chars) {
  // Each step passes one lead byte and the continuation bytes (10xxxxxx) after it, so a character
  // is never split. In "aéb", four bytes long, position 2 is byte 3.
  size_t at = 0;
  for (int n = 0; n < chars && at < text.size(); ++n) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return at;
}

// Counts the bytes that are not continuation bytes, so "aéb" gives 3. It must count the way
// MemoByteOffset steps.
int MemoCharCount(const std::string& text) {
  int n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

TSqlBuilderBase::TSqlBuilderBase(ui::TComponent* owner, std::vector<std::string> hiddenTables)
    : ui::TForm(owner), hidden_(std::move(hiddenTables)) {
  SetCaption("SQL Builder");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 760, 480);
  KeyPreview = true;

  mnuMain = new ui::TMainMenu(this);
  mnuMain->SetName("mnuMain");
  SetMenu(mnuMain);
  mnuSQL = mnuMain->Items()->AddItem("SQL", {}, "mnuSQL", this);
  mnuAddParameter = mnuSQL->AddItem("Add Parameter", [this](ui::TComponent*) { mnuAddParameterClick(); },
                                    "mnuAddParameter", this);
  mnuAddKeyword = mnuSQL->AddItem("Add Keyword", {}, "mnuAddKeyword", this);
  for (const char* keyword : {"select", "*", "sum()", "count()", "from", "where"}) {
    // Each handler keeps its own copy of the text, as it runs long after the loop variable is
    // gone.
    const std::string piece = keyword;
    mnuAddKeyword->AddItem(piece, [this, piece](ui::TComponent*) { InsertAtCursor(piece); }, {}, this);
  }
  mnuAddOperator = mnuSQL->AddItem("Add Operator", {}, "mnuAddOperator", this);
  const std::pair<const char*, const char*> operators[] = {
      {"> (Greater than)", ">"}, {"< (Less than)", "<"}, {"= (Equal to)", "="}, {"<> (Not equal to)", "<>"},
      {"+ (Add)", "+"},          {" - (Subtract)", "-"}, {"/ (Divide)", "/"}};
  for (const auto& [caption, symbol] : operators) {
    const std::string piece = symbol;
    mnuAddOperator->AddItem(caption, [this, piece](ui::TComponent*) { InsertAtCursor(piece); }, {}, this);
  }

  pnlLeft = MakePanel(this, this, "pnlLeft", ui::TAlign::alLeft, 200);
  lblTables = MakeLabel(this, pnlLeft, "lblTables", "Tables", 8, 6, 180);
  ListTables = PlaceControl<ui::TListBox>(this, pnlLeft, "ListTables", 8, 24, 184, 160);
  ListTables->SetSorted(true);
  btnAddTable = MakeButton(this, pnlLeft, "btnAddTable", "Add T&able to SQL", "", 8, 190, 184);
  lblFields = MakeLabel(this, pnlLeft, "lblFields", "Fields", 8, 222, 180);
  ListFields = PlaceControl<ui::TListBox>(this, pnlLeft, "ListFields", 8, 240, 184, 160);
  btnAddField = MakeButton(this, pnlLeft, "btnAddField", "Add F&ield to SQL", "", 8, 406, 184);

  pnlRight = MakePanel(this, this, "pnlRight", ui::TAlign::alRight, 104);
  btnSaveQuery = MakeButton(this, pnlRight, "btnSaveQuery", "&Save Query", "", 10, 24, 84);
  btnQueryList = MakeButton(this, pnlRight, "btnQueryList", "&Query List", "", 10, 56, 84);
  btnCancel = MakeButton(this, pnlRight, "btnCancel", "&Cancel", "", 10, 360, 84);
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetCancel(true);
  // Has no modal result, unlike "&Cancel": the derived btnOKClick decides whether the form closes.
  btnOK = MakeButton(this, pnlRight, "btnOK", "&OK", "", 10, 392, 84);

  memSQL = new ui::TMemo(this);
  memSQL->SetName("memSQL");
  memSQL->SetParent(this);
  memSQL->SetAlign(ui::TAlign::alClient);

  ListTables->OnClick = [this](ui::TComponent*) { ListTablesClick(); };
  ListTables->OnDblClick = [this](ui::TComponent*) { btnAddTableClick(); };
  ListFields->OnDblClick = [this](ui::TComponent*) { btnAddFieldClick(); };
  btnAddTable->OnClick = [this](ui::TComponent*) { btnAddTableClick(); };
  btnAddField->OnClick = [this](ui::TComponent*) { btnAddFieldClick(); };
  btnSaveQuery->OnClick = [this](ui::TComponent*) { btnSaveQueryClick(); };
  btnQueryList->OnClick = [this](ui::TComponent*) { btnQueryListClick(); };
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  memSQL->OnEnter = [this](ui::TComponent*) { memSQLEnter(); };
  memSQL->OnClick = [this](ui::TComponent*) { memSQLCaretMoved(); };
  memSQL->OnKeyUp = [this](ui::TComponent*, int&, ui::TShiftState) { memSQLCaretMoved(); };
  memSQL->OnMouseUp = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) { memSQLCaretMoved(); };
  memSQL->OnChange = [this](ui::TComponent*) { memSQLCaretMoved(); };
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { FormKeyDown(key, shift); };
  OnShow = [this](ui::TComponent*) { FormShow(); };

  tblQueries.DatabaseName = "JOBDATA2";
  tblQueries.TableName = "QUERIES";
  tblQueries.SetIndexName("QUERYIDX");
  tblQueries.Open();
  FillTables();
  // A virtual call in a constructor reaches this class's own InsertPos, so storage used by a
  // derived override is not reset here.
  InsertPos() = 0;
}

TSqlBuilderBase::~TSqlBuilderBase() = default;

void TSqlBuilderBase::FillTables() {
  db::TQuery q;
  q.DatabaseName = "JOBDATA2";
  // The system tables pad names with blanks, hence the TRIM. A null system flag counts as a user
  // relation, and views are listed too, as they are relations.
  q.SQL = "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
          "ORDER BY RDB$RELATION_NAME";
  ListTables->Items().Clear();
  for (q.Open(); !q.Eof(); q.Next()) ListTables->Items().Add(q.Fields(0).AsString());
  for (const std::string& hidden : hidden_) {
    const int at = ListTables->Items().IndexOf(hidden);
    // A hidden name that the database does not have is passed over.
    if (at >= 0) ListTables->Items().Delete(at);
  }
}

void TSqlBuilderBase::SetMemoText(const std::string& text) {
  // SetText can fire OnChange, and memSQLCaretMoved would then take the control's caret for the
  // user's. The flag mutes it meanwhile.
  settingText_ = true;
  memSQL->SetText(text);
  settingText_ = false;
}

void TSqlBuilderBase::InsertAtCursor(const std::string& piece) {
  const std::string text = memSQL->Text();
  int& pos = InsertPos();
  // The text may have become shorter since the position was stored, for instance after loading
  // another query: 40 in a text of 25 characters becomes 25.
  pos = std::clamp(pos, 0, MemoCharCount(text));
  const size_t at = MemoByteOffset(text, pos);
  SetMemoText(text.substr(0, at) + piece + text.substr(at));
  // Inserting "* " at 7 in "select from" gives "select * from" and moves the position to 9. It
  // must move before the memo gets the focus, because memSQLEnter puts the caret at InsertPos.
  pos += MemoCharCount(piece);
  SetFocusIfPossible(memSQL);
  memSQL->SetSelLength(0);
  memSQL->SetSelStart(pos);
}

void TSqlBuilderBase::ListTablesClick() {
  // Cleared before the check, so that with no table selected no old fields stay listed.
  ListFields->Items().Clear();
  const int at = ListTables->ItemIndex();
  if (at < 0) return;
  db::TQuery q;
  q.DatabaseName = "JOBDATA2";
  q.SQL = "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :TABLE_NAME "
          "ORDER BY RDB$FIELD_POSITION";
  // The list holds trimmed names; SQL compares fixed-length text without regard to trailing
  // blanks, so they still match.
  q.ParamByName("TABLE_NAME").SetAsString(ListTables->Items()[at]);
  for (q.Open(); !q.Eof(); q.Next()) ListFields->Items().Add(q.Fields(0).AsString());
}

void TSqlBuilderBase::btnAddTableClick() {
  const int at = ListTables->ItemIndex();
  if (at < 0) return;
  const std::string table = ListTables->Items()[at];
  if (!memSQL->Text().empty()) {
    InsertAtCursor(table);
    return;
  }
  // An empty memo gets a whole statement. "Select " is 7 characters long, so a field NAME added
  // next turns "Select  from JOBS" into "Select NAME from JOBS". InsertAtCursor leaves the
  // position at the end, which is why it is set again after the call.
  InsertPos() = 0;
  InsertAtCursor("Select  from " + table);
  // Between the two blanks, where the fields go.
  InsertPos() = 7;
  memSQL->SetSelStart(7);
}

void TSqlBuilderBase::btnAddFieldClick() {
  const int at = ListFields->ItemIndex();
  if (at >= 0) InsertAtCursor(ListFields->Items()[at]);
}

void TSqlBuilderBase::mnuAddParameterClick() {
  std::string name;
  if (ui::InputQuery("Parameter name", "Please enter Parameter name", name)) InsertAtCursor(":" + name);
}

// Puts the caret back where the next piece goes and drops any selection, so typing replaces
// nothing.
void TSqlBuilderBase::memSQLEnter() {
  memSQL->SetSelLength(0);
  memSQL->SetSelStart(InsertPos());
}

void TSqlBuilderBase::memSQLCaretMoved() {
  if (settingText_) return;
  // A caret at 0 is not taken over: with 7 remembered, moving to the very start of the text keeps
  // 7 for the next piece.
  if (memSQL->SelStart() != 0) InsertPos() = memSQL->SelStart();
}

void TSqlBuilderBase::btnSaveQueryClick() {
  {
    // The inner block destroys the list, and with it the grid's link to tblQueries, before the row
    // is edited. After "&OK" the table stands on the chosen or newly added row, which gets the
    // text; any other close leaves without saving.
    ui::TOwned<TfrmQryEdit> list(ui::Create<TfrmQryEdit>(this, tblQueries));
    if (list->ShowModal() != ui::mrOk) return;
  }
  tblQueries.Edit();
  tblQueries.FieldByName("QUERYTEXT").SetAsString(memSQL->Text());
  tblQueries.Post();
  ui::ShowMessage("Query saved.");
}

void TSqlBuilderBase::btnQueryListClick() {
  // Drops pending changes first, so the pick list does not start on a half-made row.
  tblQueries.CancelUpdates();
  db::TField& name = tblQueries.FieldByName("QUERYNAME");
  // The name is both search field and key. An empty result means a cancel, or a row without a
  // name, and leaves the memo alone.
  if (PickFromLookupTable("", "", "queryidx", 0, &name, name, "Select Query").empty()) return;
  // The table is still on the chosen row. The name reference must not be used any more, since the
  // list changed the index; the field is fetched afresh.
  SetMemoText(tblQueries.FieldByName("QUERYTEXT").AsString());
}

bool TSqlBuilderBase::RefuseDataChangingWords() {
  // The words are sought as plain substrings, so a column LAST_UPDATE is enough to refuse a
  // select. They are tried in the array's order: a text holding both DELETE and INSERT reports
  // Insert.
  const std::string upper = base::UpperCase(memSQL->Text());
  const std::pair<const char*, const char*> words[] = {
      {"UPDATE", "Update is not permitted"}, {"INSERT", "Insert is not permitted"}, {"DELETE", "Delete is not permitted"}};
  for (const auto& [word, message] : words) {
    if (upper.find(word) == std::string::npos) continue;
    ui::ErrorBox(message);
    SetFocusIfPossible(memSQL);
    return true;
  }
  return false;
}

void TSqlBuilderBase::FormShow() { FitFormHeightToCaption(this); }

void TSqlBuilderBase::FormKeyDown(int& key, ui::TShiftState shift) {
  // The builders have no spell check.
  if (key == ui::vk::F6) {
    key = 0;
    return;
  }
  // A key that the screen help has handled is set to 0, so the focused control does not act on it
  // as well.
  if (HandleScreenHelpKey(*this, key, shift)) key = 0;
}

}  // namespace coreui
