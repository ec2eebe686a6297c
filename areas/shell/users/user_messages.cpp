/*
 * Lets logged-in users send one another text lines over TCP and lets a session be ended from
 * another computer. CURUSERS is the shared directory: StartListener writes the session's port
 * there, and sending, purging and logging off read address and port from it. An incoming line goes
 * from the connection thread through ReceiveLine to a queued TakeLine, which checks it against
 * CURUSERS and then shows it, stores it or sets a flag. Logging off must delete the row before its
 * notice goes out, as the receiver ignores a notice while its row exists.
 */
#include "areas/shell/users/user_messages.h"

#include "areas/shell/startup/login_utils.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/mainwin/place_control.h"
#include "areas/shell/startup/shell_globals.h"
#include "areas/shell/users/user_message_flags.h"
#include "areas/shell/users/user_session.h"
#include "core/data/modules/data_spc.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace shell {

namespace {

// Null until CreateMessageWindow runs. The destructor clears it too, so a window freed by its
// owner leaves no dangling pointer.
TfrmMessage* messageWindow = nullptr;

constexpr const char* kCannotSend = "Sorry - You are not able to send a message to this user";

db::TDatabase& CompanyDb() { return db::Session().DatabaseByName("JOBDATA2"); }

// The address a session is reached through.
std::string SessionAddress(db::TDataSet& row) {
  // A row with ISTERMI "Y" is reached through SERVERIP, any other through LOCALIP. TakeLine's
  // sender query repeats this choice in SQL, so the two must change together.
  return base::Trim(row.FieldByName(row.FieldByName("ISTERMI").AsString() == "Y" ? "SERVERIP" : "LOCALIP").AsString());
}

// Expects a query that yields a row, as a count(*) without grouping does, since the first field is
// read without an end check.
int CountOf(const std::string& sql, const std::vector<std::pair<std::string, base::Variant>>& values) {
  db::TQuery q;
  q.SetDatabase(&CompanyDb());
  q.SQL.SetText(sql);
  for (const auto& [name, value] : values) q.ParamByName(name).Value = value;
  q.Open();
  const int n = q.Fields(0).AsInteger();
  q.Close();
  return n;
}

}  // namespace

TfrmMessage::TfrmMessage(ui::TComponent* owner)
    : ui::TForm(owner), server_([this](const std::string& line, const std::string& peer) { ReceiveLine(line, peer); }) {
  SetName("frmMessage");
  SetCaption("Message");
  SetClientWidth(420);
  SetClientHeight(300);
  lstMessages = PlaceControl<ui::TListBox>(this, this, "lstMessages", 8, 8, 404, 220);
  lstMessages->SetHint("Current Messages since you logged in.");
  lstMessages->SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
  auto* lblTo = PlaceControl<ui::TLabel>(this, this, "lblTo", 8, 240, 24, 17);
  lblTo->SetCaption("To:");
  cbxTo = PlaceControl<ui::TComboBox>(this, this, "cbxTo", 36, 236, 376, 23);
  cbxTo->SetStyle(ui::TComboBoxStyle::csDropDownList);
  edtMessage = PlaceControl<ui::TEdit>(this, this, "edtMessage", 8, 268, 320, 23);
  edtMessage->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if (key == ui::vk::Return) {
      key = 0;
      btnSendClick();
    }
  };
  btnSend = PlaceControl<ui::TButton>(this, this, "btnSend", 336, 267, 75, 25);
  btnSend->SetCaption("&Send");
  btnSend->OnClick = [this](ui::TComponent*) { btnSendClick(); };
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{lblTo, cbxTo, edtMessage, btnSend})
    c->SetAnchors(ui::akLeft | ui::akBottom);
  OnShow = [this](ui::TComponent*) { FormShow(); };
  OnHide = [this](ui::TComponent*) { FormHide(); };
  // Closing only hides the window, so the listener and the history outlive it.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caHide; };
  // An administrator's notice to the previous session in this process no longer counts.
  ResetUserMessageFlags();
}

TfrmMessage::~TfrmMessage() {
  // The server is stopped before the members are destroyed, as its callback holds this object.
  server_.Stop();
  if (messageWindow == this) messageWindow = nullptr;
}

TfrmMessage* TfrmMessage::Instance() { return messageWindow; }

std::string TfrmMessage::OwnSender() const { return ProgramHostName() + ":" + TLoginUtils::GetCurrentUserName(); }

// Tries the ports upward until one both opens and is recorded in CURUSERS. If 9558 is taken and
// 9559 opens, SERVERPORT becomes 9559. A call while already listening does nothing.
void TfrmMessage::StartListener() {
  if (server_.Active()) return;
  for (int port = FirstPort; port <= LastPort; ++port) {
    if (!server_.Start(static_cast<uint16_t>(port), ListenAddress)) continue;
    try {
      // Only this session's row: other sessions of the same user keep their own ports.
      CompanyDb().Execute(
          "Update curusers set SERVERPORT = ? where USID = ? and coalesce(HOSTNAMES, '') = ?",
          {base::Variant(port), base::Variant(TLoginUtils::GetCurrentUserNum()), base::Variant(ProgramHostName())});
      return;
    } catch (const std::exception&) {
      // Other sessions find the port only through the row, so one that could not be recorded is
      // closed and the next is tried.
      server_.Stop();
    }
  }
  // Reached when every port failed, by opening or by recording; the flag keeps a repeated call
  // from showing the box again.
  if (!noPortSaid_) {
    noPortSaid_ = true;
    ui::MessageDlg("No port from " + std::to_string(FirstPort) + " to " + std::to_string(LastPort) +
                       " could be opened for user messages. This program runs without receiving messages.",
                   ui::TMsgDlgType::mtInformation, ui::mbOK);
  }
}

void TfrmMessage::PurgeStaleSessions() {
  db::TQuery q;
  q.SetDatabase(&CompanyDb());
  q.SQL.SetText("select CURUSERS_ID, LOCALIP, SERVERIP, ISTERMI, SERVERPORT from CURUSERS");
  q.Open();
  // Ids are collected first and deleted after the query is closed, so the rows being walked do not
  // change underneath it.
  std::vector<double> stale;
  for (; !q.Eof(); q.Next()) {
    const std::string address = SessionAddress(q);
    const int port = q.FieldByName("SERVERPORT").AsInteger();
    // The tests run left to right, so a row with a blank address or with port 0 counts as stale
    // without a connection attempt.
    if (address.empty() || port <= 0 || port > 65535 || !net::CanConnectTcp(address, static_cast<uint16_t>(port)))
      stale.push_back(q.FieldByName("CURUSERS_ID").AsFloat());
  }
  q.Close();
  for (double id : stale) CompanyDb().Execute("delete from CURUSERS where CURUSERS_ID = ?", {id});
}

// Returns true only when the line was sent; each failure shows a box first.
bool TfrmMessage::SendTerminateNotice(const std::string& address, int port) {
  if (base::Trim(address).empty()) {
    ui::MessageDlg("The Receiver can not be left blank", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  const std::string line = std::string(TerminatePrefix) + "Sorry - Your user connection has been terminated by " +
                           OwnSender() + ", the application will closed down";
  // The range test comes before the cast, because 65537 would otherwise wrap to port 1.
  if (port <= 0 || port > 65535 || !net::SendTcpLine(address, static_cast<uint16_t>(port), line)) {
    ui::MessageDlg(kCannotSend, ui::TMsgDlgType::mtInformation, ui::mbOK);
    return false;
  }
  return true;
}

// Runs on a connection thread, so it touches no control: lines without a known prefix are dropped
// here and the rest are queued.
void TfrmMessage::ReceiveLine(const std::string& line, const std::string& peerAddress) {
  // Both prefixes are nine characters long, so a shorter line cannot carry one. A bare prefix
  // passes, with empty text.
  if (line.size() <= 8) return;
  const std::string prefix = line.substr(0, 9);
  if (prefix != MessagePrefix && prefix != TerminatePrefix) return;
  // The lambda copies both strings and looks the window up when it runs, because the window may
  // have been freed while the call was queued.
  ui::Application().Queue([line, peerAddress] {
    if (TfrmMessage* window = TfrmMessage::Instance()) window->TakeLine(line, peerAddress);
  });
}

// Repeats the length and prefix checks, since it is public and can be called without ReceiveLine.
void TfrmMessage::TakeLine(const std::string& line, const std::string& peerAddress) {
  if (line.size() <= 8) return;
  const std::string prefix = line.substr(0, 9);
  try {
    if (prefix == TerminatePrefix) {
      // Only a session that was really logged off ends: "&Log Off" deletes the row before it sends.
      if (CountOf("select count(*) from CURUSERS where USID = :USID and SERVERPORT = :PORT",
                  {{"USID", TLoginUtils::GetCurrentUserNum()}, {"PORT", ListenPort()}}) == 0)
        SetTerminateRequested();
      // A terminate line ends here whether or not it was accepted, so it never reaches the message
      // list.
      return;
    }
    if (prefix != MessagePrefix) return;
    // Messages come only from the computers of registered sessions.
    if (CountOf("select count(*) from CURUSERS where (coalesce(ISTERMI, 'N') <> 'Y' and LOCALIP = :LOCALIP) or "
                "(ISTERMI = 'Y' and SERVERIP = :SERVERIP)",
                {{"LOCALIP", peerAddress}, {"SERVERIP", peerAddress}}) == 0)
      return;
  } catch (const std::exception&) {
    // When CURUSERS cannot be queried, neither kind of line can be verified, so it is dropped.
    return;
  }
  const std::string text = line.substr(9);
  // A visible window shows the text at once, and FormHide later copies it to the history. A hidden
  // one keeps it in the history for the next FormShow and raises the waiting flag.
  if (Visible()) {
    lstMessages->Items().Add(text);
  } else {
    history_.push_back(text);
    SetMessageWaiting();
  }
}

void TfrmMessage::AddLine(const std::string& text) { lstMessages->Items().Add(text); }

// Rebuilds the list from the history and the recipients from CURUSERS. Sessions that start while
// the window is open appear only when it is shown again.
void TfrmMessage::FormShow() {
  lstMessages->Items().Clear();
  for (const std::string& line : history_) lstMessages->Items().Add(line);
  cbxTo->Items().Clear();
  recipients_.clear();
  cbxTo->Items().Add("All");
  // The empty entry stands for "All" and keeps recipients_ in step with the combo box: item 2
  // belongs to recipients_[2], the second row read.
  recipients_.push_back({});
  db::TQuery q;
  q.SetDatabase(&CompanyDb());
  // Leaves out every session of the current user, not just this one.
  q.SQL.SetText("select * from CURUSERS where USID <> :USID");
  q.ParamByName("USID").SetAsFloat(TLoginUtils::GetCurrentUserNum());
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const std::string address = SessionAddress(q);
    const int port = q.FieldByName("SERVERPORT").AsInteger();
    cbxTo->Items().Add(base::Trim(q.FieldByName("HOSTNAMES").AsString()) + ":" +
                       base::Trim(q.FieldByName("USNAME").AsString()) + "=" + address + "(" + std::to_string(port) + ")");
    recipients_.push_back({address, port});
  }
  q.Close();
  cbxTo->SetItemIndex(0);
  if (edtMessage->CanFocus()) edtMessage->SetFocus();
}

// Clearing first keeps the lines that FormShow loaded from being stored twice. The copy also
// brings in sent lines, which AddLine puts only in the list.
void TfrmMessage::FormHide() {
  history_.clear();
  for (int i = 0; i < lstMessages->Items().Count(); ++i) history_.push_back(lstMessages->Items().Strings(i));
}

void TfrmMessage::btnSendClick() {
  const std::string text = base::Trim(edtMessage->Text());
  if (text.empty()) return;
  // For "hello" from user ANNA on PC7, own is "PC7:ANNA> hello" and the line sent is
  // "1brulvan:PC7:ANNA> hello"; the receiver cuts the nine prefix characters and shows own.
  const std::string own = OwnSender() + "> " + text;
  const std::string line = std::string(MessagePrefix) + own;
  const int chosen = cbxTo->ItemIndex();
  // Index 0 ("All") and -1 (nothing selected) fall through to the loop that sends to everyone
  // listed.
  if (chosen > 0 && chosen < static_cast<int>(recipients_.size())) {
    const TRecipient& r = recipients_[static_cast<size_t>(chosen)];
    if (r.port <= 0 || r.port > 65535 || !net::SendTcpLine(r.address, static_cast<uint16_t>(r.port), line)) {
      ui::MessageDlg(kCannotSend, ui::TMsgDlgType::mtInformation, ui::mbOK);
      // The typed text stays in the edit, so it can be sent again.
      return;
    }
    AddLine(own);
    edtMessage->Clear();
    return;
  }
  // Starts at 1 to skip the "All" entry. Recipients that cannot be reached are passed over without
  // a box, and if none is reached the text stays in the edit.
  for (size_t i = 1; i < recipients_.size(); ++i) {
    const TRecipient& r = recipients_[i];
    if (r.port > 0 && r.port <= 65535 && net::SendTcpLine(r.address, static_cast<uint16_t>(r.port), line)) {
      AddLine(own);
      edtMessage->Clear();
    }
  }
}

// Makes the window on first use and returns the same one afterwards, so the hooks can call it in
// any order.
TfrmMessage* CreateMessageWindow() {
  if (!messageWindow) messageWindow = ui::Create<TfrmMessage>(&ui::Application());
  return messageWindow;
}

void FreeMessageWindow() {
  if (messageWindow) messageWindow->Free();
  messageWindow = nullptr;
}

void ShowMessageWindow() {
  TfrmMessage* window = CreateMessageWindow();
  window->Show();
  window->Activate();
}

TfrmCurrentUsers::TfrmCurrentUsers(ui::TComponent* owner) : coreui::TVyxForm(owner), qryUsers("qryUsers") {
  SetName("frmCurrentUsers");
  SetCaption("Current Online Users");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(520);
  SetClientHeight(320);
  qryUsers.SetDatabase(&CompanyDb());
  qryUsers.SQL.SetText("select * from curusers");
  // Moving to another row calls UpdateLogOff, so the button follows the current session.
  qryUsers.AfterScroll = [this](db::TDataSet&) { UpdateLogOff(); };
  dsUsers.SetDataSet(&qryUsers);
  grdUsers = PlaceControl<ui::TDBGrid>(this, this, "grdUsers", 8, 8, 504, 266);
  grdUsers->SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
  grdUsers->SetDataSource(&dsUsers);
  grdUsers->ReadOnly = true;
  grdUsers->IncSearch = true;
  grdUsers->CreateColumn("HOSTNAMES", "Computer Name")->SetWidth(150);
  grdUsers->CreateColumn("USNAME", "User ID")->SetWidth(110);
  grdUsers->CreateColumn("LOGINTIME", "Login Time")->SetWidth(140);
  grdUsers->CreateColumn("USID", "Unique ID")->SetWidth(80);
  btnLogOff = PlaceControl<ui::TButton>(this, this, "btnLogOff", 356, 284, 75, 27);
  btnLogOff->SetCaption("&Log Off");
  btnLogOff->OnClick = [this](ui::TComponent*) { btnLogOffClick(); };
  btnOK = PlaceControl<ui::TButton>(this, this, "btnOK", 437, 284, 75, 27);
  btnOK->SetCaption("&OK");
  btnOK->SetModalResult(ui::mrOk);
  for (ui::TButton* b : {btnLogOff, btnOK}) b->SetAnchors(ui::akRight | ui::akBottom);
  OnShow = [this](ui::TComponent*) { FormShow(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
}

void TfrmCurrentUsers::FormShow() {
  if (!qryUsers.Active()) qryUsers.Open();
  UpdateLogOff();
}

// An administrator may log off any row, others only rows with their own user name. With no row,
// the test stops before a field is read.
void TfrmCurrentUsers::UpdateLogOff() {
  const bool row = qryUsers.Active() && !qryUsers.IsEmpty();
  btnLogOff->SetEnabled(row && (base::Trim(qryUsers.FieldByName("USNAME").AsString()) == TLoginUtils::GetCurrentUserName() ||
                                TLoginUtils::IsAdmin()));
}

void TfrmCurrentUsers::btnLogOffClick() {
  if (!qryUsers.Active() || qryUsers.IsEmpty()) return;
  // The right is tested again, so the rule does not rest on the button's state alone.
  if (!TLoginUtils::IsAdmin() &&
      base::Trim(qryUsers.FieldByName("USNAME").AsString()) != TLoginUtils::GetCurrentUserName()) {
    ui::MessageDlg("Sorry - Only Admin users may log out other users.", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  if (ui::MessageDlg("Are you sure you want to log off this current user?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  // Copied out before the delete, as the notice needs them after the row has left the table.
  const std::string address = SessionAddress(qryUsers);
  const int port = qryUsers.FieldByName("SERVERPORT").AsInteger();
  CompanyDb().Execute("Delete from CurUsers where USID = ?", {qryUsers.FieldByName("USID").AsFloat()});
  if (!address.empty()) {
    if (TfrmMessage* window = TfrmMessage::Instance()) window->SendTerminateNotice(address, port);
  }
  // Reopening reads the table afresh, so the removed session leaves the grid.
  qryUsers.Close();
  qryUsers.Open();
  UpdateLogOff();
}

void TfrmCurrentUsers::FormClose(ui::TCloseAction& action) {
  if (SessionRefused) {
    // The refused second start of this user ends the session it registered.
    core::TDataSpc& spc = core::DataSpc();
    core::TDataSpc::SetParamsByPosition(spc.spcLogout, {TLoginUtils::GetCurrentUserNum()});
    spc.spcLogout.ExecProc();
    spc.spcLogout.Unprepare();
  }
  qryUsers.Close();
  // The form is freed by its close, so callers must not use it after ShowModal returns.
  action = ui::TCloseAction::caFree;
}

// An empty caption falls back to the default text. A window that is already open keeps its
// caption.
void ShowCurrentUsers(const std::string& caption) {
  if (auto* open = coreui::TVyxForm::FindInstance<TfrmCurrentUsers>()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmCurrentUsers>();
  form->SetCaption(caption.empty() ? std::string("Current Online Users") : caption);
  form->ShowModal();  // its close frees it
}

// The purge and listener hooks create the window themselves if needed, so neither depends on the
// CreateMessageWindow hook having run.
void InstallUserMessages() {
  TShellHooks& hooks = ShellHooks();
  hooks.CreateMessageWindow = [] { CreateMessageWindow(); };
  hooks.PurgeUnreachableSessions = [] { CreateMessageWindow()->PurgeStaleSessions(); };
  hooks.StartMessageListener = [] { CreateMessageWindow()->StartListener(); };
  hooks.ShowMessageWindow = [] { ShowMessageWindow(); };
  hooks.ShowCurrentUsers = [](const std::string& caption) { ShowCurrentUsers(caption); };
  RegisterMenuCommand("CurrentOnlineUsers1", std::function<void()>([] { ShowCurrentUsers("Current Online Users"); }));
}

// The hooks are cleared before the window is freed, so none of them can make a new one afterwards.
void UninstallUserMessages() {
  TShellHooks& hooks = ShellHooks();
  hooks.CreateMessageWindow = nullptr;
  hooks.PurgeUnreachableSessions = nullptr;
  hooks.StartMessageListener = nullptr;
  hooks.ShowMessageWindow = nullptr;
  hooks.ShowCurrentUsers = nullptr;
  FreeMessageWindow();
}

}  // namespace shell
