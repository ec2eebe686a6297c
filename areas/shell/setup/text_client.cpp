/*
 * Lets the user write a short text, choose a recipient and hand the message to a server through
 * TextMsgClient. ShowTextClient puts the caller's values into shared variables before it creates
 * the form, because FormCreate, LoadResources and the insert handlers read them from there.
 * Choosing a resource looks up its number and keeps it in TextClientMobile, which btnSendClick
 * checks and sends. The outcome comes back through the client's callbacks: success closes the
 * window, while a failed connection or unknown host leaves it open with the text intact.
 */
#include "areas/shell/setup/text_client.h"

#include <fstream>

#include "areas/shell/startup/login_utils.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/error_box.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace shell {

namespace {

const char* const WindowCaption = "Send Text Message";
// Also the measure by which cbxResourceChange cuts the number back out of the label text.
const std::string MobilePrefix = "Mobile No. ";

}  // namespace

TfrmTextClient::TfrmTextClient(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmTextClient");
  SetCaption(WindowCaption);
  SetClientWidth(420);
  SetClientHeight(300);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  auto* grpRecipient = PlaceControl<ui::TGroupBox>(this, this, "grpRecipient", 8, 6, 404, 76);
  grpRecipient->SetCaption("Recipient");
  coreui::MakeLabel(this, grpRecipient, "lblResource", "Resource", 10, 22, 70);
  cbxResource = PlaceControl<ui::TComboBox>(this, grpRecipient, "cbxResource", 80, 18, 200, 23);
  cbxResource->OnChange = [this](ui::TComponent*) { cbxResourceChange(); };
  lblMobile = coreui::MakeLabel(this, grpRecipient, "lblMobile", MobilePrefix, 80, 48, 300);
  auto* grpMessage = PlaceControl<ui::TGroupBox>(this, this, "grpMessage", 8, 88, 404, 170);
  grpMessage->SetCaption("Message");
  memMessage = PlaceControl<ui::TMemo>(this, grpMessage, "memMessage", 10, 18, 384, 122);
  // The same constant feeds the counter text in memMessageChange, so limit and display change
  // together. The label's first text below is written out by hand.
  memMessage->SetMaxLength(MaxMessageLength);
  memMessage->OnChange = [this](ui::TComponent*) { memMessageChange(); };
  lblCounter = coreui::MakeLabel(this, grpMessage, "lblCounter", "Character : 0 of 160", 10, 146, 200);
  pmInsert = new ui::TPopupMenu(this);
  pmInsert->SetName("pmInsert");
  mnuInsertFromJob = pmInsert->Items()->AddItem("Insert from Job", {}, "mnuInsertFromJob", this);
  CurrentJobNumber1 = mnuInsertFromJob->AddItem(
      "Job Number", [this](ui::TComponent*) { CurrentJobNumber1Click(); }, "CurrentJobNumber1", this);
  JoDescription1 =
      mnuInsertFromJob->AddItem("Job Name", [this](ui::TComponent*) { JoDescription1Click(); }, "JoDescription1", this);
  CustomerName1 = mnuInsertFromJob->AddItem(
      "Customer Details", [this](ui::TComponent*) { CustomerName1Click(); }, "CustomerName1", this);
  memMessage->SetPopupMenu(pmInsert);
  btnSend = coreui::MakeButton(this, this, "btnSend", "&Send", "Send the message", 236, 266, 84);
  btnSend->OnClick = [this](ui::TComponent*) { btnSendClick(); };
  btnClose = coreui::MakeButton(this, this, "btnClose", "&Close", "Close the window", 328, 266, 84);
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };

  // The callbacks capture the form, which holds the client as a member. They are in place before a
  // send can start.
  TextMsgClient.OnStatus = [this](const std::string& status) { SetCaption(std::string(WindowCaption) + " - " + status); };
  TextMsgClient.OnConnectionFailed = [this] { ResetCaption(); };
  TextMsgClient.OnInvalidHost = [this] {
    ui::MessageDlg("Server " + TextMsgClient.Host + " was not found", ui::TMsgDlgType::mtWarning, ui::mbOK);
    ResetCaption();
  };
  // Closing comes last, after the user has confirmed the message and caption and cursor are
  // restored.
  TextMsgClient.OnMessageSent = [this] {
    ui::MessageDlg("Message queued to server for sending", ui::TMsgDlgType::mtInformation, ui::mbOK);
    ResetCaption();
    Close();
  };
  OnCreate = [this](ui::TComponent*) { FormCreate(); };
}

void TfrmTextClient::FormCreate() {
  // The insert menu needs a job to read from, so it shows just when the caller came from a job and
  // gave a number that is not blank.
  mnuInsertFromJob->SetVisible(TextClientFromJob && !base::Trim(TextClientJobNo).empty());
}

void TfrmTextClient::ResetCaption() {
  // Ends the sending display: removes the status that OnStatus appended and puts the normal cursor
  // back.
  SetCaption(WindowCaption);
  ui::Screen().SetCursor(ui::crDefault);
}

void TfrmTextClient::LoadResources() {
  cbxResource->Items().Clear();
  // Resources without a number are left out here, so an empty list tells ShowTextClient that
  // nobody can be reached.
  auto q = core::OpenRoutineQuery("select RESPONSID from RESPONS where MOBILE is not null and MOBILE <> ''");
  for (; !q->Eof(); q->Next()) cbxResource->Items().Add(q->FieldByName("RESPONSID").AsString());
  for (int i = 0; i < cbxResource->Items().Count(); ++i)
    if (cbxResource->Items()[i] == TextClientResource) cbxResource->SetItemIndex(i);
  // Called directly so that label and number are set even when the caller's resource is not in the
  // list.
  cbxResourceChange();
}

std::string TfrmTextClient::GetMessageServer() {
  std::ifstream in(core::GetSysDBObj().GetBaseFolder() + "DBPath.txt");
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  // For a first line "srv1:/data/main.fdb" the result is "srv1". A line without a colon gives an
  // empty name, just as a missing or empty file does.
  const size_t colon = line.find(':');
  return colon == std::string::npos ? std::string() : base::Trim(line.substr(0, colon));
}

void TfrmTextClient::cbxResourceChange() {
  // Starting from the bare prefix covers the failure case: if the query throws, nothing is
  // appended, the cut below yields an empty number and btnSendClick refuses to send. With "Mobile
  // No. 555", removing the 11 characters of the prefix leaves "555".
  std::string caption = MobilePrefix;
  try {
    caption += core::RoutineFirstText("select MOBILE from RESPONS where RESPONSID = :RESPONSID",
                                      {{"RESPONSID", cbxResource->Text()}});
  } catch (const std::exception&) {
    // An unreadable row shows no number.
  }
  lblMobile->SetCaption(caption);
  TextClientMobile = base::Trim(caption.substr(MobilePrefix.size()));
}

void TfrmTextClient::memMessageChange() {
  // Counts characters, not bytes, so an accented letter adds one although UTF-8 stores it in two
  // bytes.
  lblCounter->SetCaption("Character : " + std::to_string(ui::Utf8Length(memMessage->Text())) + " of " +
                         std::to_string(MaxMessageLength));
}

void TfrmTextClient::btnSendClick() {
  ui::TCursorGuard hourglass;
  if (memMessage->Text().empty()) {
    ui::MessageDlg("You have not typed a message", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  if (TextClientMobile.empty()) {
    ui::MessageDlg("The selected resource has no mobile number", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  // Read anew for each send, so a changed DBPath.txt takes effect without reopening the window.
  TextMsgClient.Host = GetMessageServer();
  TextMsgClient.Port = MessagePort;
  // Sender and recipient travel in one field, each ended by a semicolon: user ANN and number 555
  // give "ANN;555;".
  TextMsgClient.FromName = TLoginUtils::GetCurrentUserName() + ";" + TextClientMobile + ";";
  TextMsgClient.PostIt(memMessage->Text());
}

void TfrmTextClient::AppendLine(const std::string& line) {
  memMessage->SetLines([&] {
    // An empty memo starts from an empty list, so the first inserted line is not preceded by a
    // blank one.
    std::vector<std::string> lines = memMessage->Text().empty() ? std::vector<std::string>{} : memMessage->Lines();
    lines.push_back(line);
    return lines;
  }());
}

void TfrmTextClient::CurrentJobNumber1Click() {
  // The number is read back from JOBS rather than taken from the variable, so a job that does not
  // exist inserts nothing.
  auto job = core::OpenRoutineQuery("select JOBNO from JOBS where JOBNO = :JOBNO", {{"JOBNO", TextClientJobNo}});
  if (!job->Eof()) AppendLine(job->FieldByName("JOBNO").AsString());
}

void TfrmTextClient::JoDescription1Click() {
  auto job = core::OpenRoutineQuery("select JOBNAME from JOBS where JOBNO = :JOBNO", {{"JOBNO", TextClientJobNo}});
  if (!job->Eof()) AppendLine(job->FieldByName("JOBNAME").AsString());
}

void TfrmTextClient::CustomerName1Click() {
  auto job = core::OpenRoutineQuery(
      "select CUSTDELNAME, DELADD1, DELADD2, DELADD3, CONTACT, CUSTPHO, CUSTFAX from JOBS where JOBNO = :JOBNO",
      {{"JOBNO", TextClientJobNo}});
  if (job->Eof()) return;
  const std::pair<const char*, const char*> parts[] = {{"CUSTDELNAME", ""}, {"DELADD1", ""},   {"DELADD2", ""},
                                                       {"DELADD3", ""},     {"CONTACT", "CON:"}, {"CUSTPHO", "PH:"},
                                                       {"CUSTFAX", "FAX:"}};
  for (const auto& [column, prefix] : parts)
    if (!job->FieldByName(column).IsNull()) AppendLine(prefix + job->FieldByName(column).AsString());
}

void ShowTextClient(const std::string& resource, bool fromJob, const std::string& jobNo) {
  // Must come before the form is created, since its handlers take these values from the shared
  // variables.
  TextClientResource = resource;
  TextClientFromJob = fromJob;
  TextClientJobNo = jobNo;
  ui::TOwned<TfrmTextClient> form(ui::Create<TfrmTextClient>(&ui::Application()));
  form->LoadResources();
  // Both checks come after creation, because the second needs the filled list. An early return
  // destroys the form without it having been shown.
  if (TfrmTextClient::GetMessageServer().empty()) {
    core::ShowErrorBox("Unable to get server name, you maybe missing file DBPath.txt");
    return;
  }
  if (form->cbxResource->Items().Count() == 0) {
    core::ShowErrorBox("No resources were found with mobile numbers");
    return;
  }
  form->ShowModal();
}

}  // namespace shell
