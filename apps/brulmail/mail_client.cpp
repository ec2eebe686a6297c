/*
 * Runs the compose window for an e-mail, with its contact picker and a notice about a component
 * that some Windows installations need. ShowEmailClient shows the notice if it is due, loads the
 * user's settings and passes them to ShowEmailClientWindow, which fills the form and shows it
 * modally. Sending gathers the fields into a TVyxEmail object, which does the delivery and the
 * recording. Name and LinkType say whose contacts the picker offers, and they must be set before
 * the window is shown. Each attachment's full path lives in an object hung on its list entry,
 * which this code has to free itself.
 */
#include "apps/brulmail/mail_client.h"

#include <filesystem>
#include <memory>

#include "areas/purchasing/purch_utils.h"
#include "areas/shell/startup/app_version.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/sql/routine_sql.h"
#include "platform/base/strings.h"
#include "platform/os/launch.h"
#include "platform/os/program.h"
#include "platform/ui/model/application.h"

namespace brulmail {

namespace fs = std::filesystem;

namespace {

// TColor has blue in the high byte, so this is a dark blue and not a dark red.
constexpr ui::TColor kNavy = 0x800000;

// The form owns the label while the parent decides where it appears; here both are usually the
// same window. The size is fixed, so a longer caption needs SetBounds afterwards, as
// lblFromAddress gets.
ui::TLabel* NewLabel(ui::TForm* form, ui::TWinControl* parent, const std::string& name, const std::string& caption,
                     int left, int top) {
  auto* l = new ui::TLabel(form);
  l->SetName(name);
  l->SetParent(parent);
  l->SetCaption(caption);
  l->SetBounds(left, top, 80, 16);
  return l;
}

ui::TEdit* NewEdit(ui::TForm* form, const std::string& name, int top) {
  auto* e = new ui::TEdit(form);
  e->SetName(name);
  e->SetParent(form);
  e->SetText("");
  e->SetBounds(88, top, 520, 21);
  // Anchored on the right as well, so the field widens with the window.
  e->SetAnchors(ui::akLeft | ui::akTop | ui::akRight);
  return e;
}

// Stands in for the label of an address field: given the same top as the edit beside it, and it
// opens the picker for that field.
ui::TSpeedButton* NewFlatButton(ui::TForm* form, const std::string& name, const std::string& caption, int top) {
  auto* b = new ui::TSpeedButton(form);
  b->SetName(name);
  b->SetParent(form);
  b->SetCaption(caption);
  b->Flat = true;
  b->SetBounds(8, top, 72, 21);
  return b;
}

}  // namespace

// Builds the whole window in code. FormCreate comes at the very end because the HTML editor is
// placed in pnlBody, which must exist by then.
TfrmVyxEmailClient::TfrmVyxEmailClient(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmVyxEmailClient");
  SetCaption("Vyx Email Client");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(620);
  SetClientHeight(520);
  pnlTools = new ui::TPanel(this);
  pnlTools->SetName("pnlTools");
  pnlTools->SetParent(this);
  pnlTools->SetCaption("");
  pnlTools->SetAlign(ui::TAlign::alTop);
  pnlTools->SetHeight(36);
  pnlTools->SetColor(kNavy);
  btnSend = new ui::TButton(this);
  btnSend->SetName("btnSend");
  btnSend->SetParent(pnlTools);
  btnSend->SetCaption("Send");
  btnSend->SetBounds(8, 6, 75, 25);
  btnSend->OnClick = [this](ui::TComponent*) { btnSendClick(); };

  lblFrom = NewLabel(this, this, "lblFrom", "From:", 16, 46);
  lblFromAddress = NewLabel(this, this, "lblFromAddress", "", 88, 46);
  lblFromAddress->SetBounds(88, 46, 520, 16);
  lblFromAddress->SetFontStyle(ui::fsBold);
  btnTo = NewFlatButton(this, "btnTo", "      To:", 68);
  edtTo = NewEdit(this, "edtTo", 68);
  btnCC = NewFlatButton(this, "btnCC", "      CC:", 94);
  edtCC = NewEdit(this, "edtCC", 94);
  btnBCC = NewFlatButton(this, "btnBCC", "   BCC:", 120);
  edtBCC = NewEdit(this, "edtBCC", 120);
  lblSubject = NewLabel(this, this, "lblSubject", "Subject:", 16, 150);
  edtSubject = NewEdit(this, "edtSubject", 146);
  btnTo->OnClick = [this](ui::TComponent*) { btnToClick(); };
  btnCC->OnClick = [this](ui::TComponent*) { btnCCClick(); };
  btnBCC->OnClick = [this](ui::TComponent*) { btnBCCClick(); };

  lblAttachments = NewLabel(this, this, "lblAttachments", "Attachments:", 8, 176);
  btnAttach = new ui::TSpeedButton(this);
  btnAttach->SetName("btnAttach");
  btnAttach->SetParent(this);
  btnAttach->SetCaption("+");
  btnAttach->SetHint("Add Attachment");
  btnAttach->SetBounds(60, 194, 21, 21);
  // The button and the menu's add entry share one handler, so both go through the same duplicate
  // check.
  btnAttach->OnClick = [this](ui::TComponent*) { mnuAddAttachClick(); };
  lbxAttachments = new ui::TListBox(this);
  lbxAttachments->SetName("lbxAttachments");
  lbxAttachments->SetParent(this);
  lbxAttachments->SetBounds(88, 174, 520, 56);
  lbxAttachments->SetAnchors(ui::akLeft | ui::akTop | ui::akRight);
  lbxAttachments->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton button, ui::TShiftState, int x, int y) {
    lbxAttachmentsMouseDown(button, x, y);
  };
  chkReceipt = new ui::TCheckBox(this);
  chkReceipt->SetName("chkReceipt");
  chkReceipt->SetParent(this);
  chkReceipt->SetCaption("Request Receipt (This is invisible not used)");
  // Never shown, yet MakeEmail still reads it, so the receipt flag is whatever the box holds
  // without the user touching it.
  chkReceipt->SetVisible(false);

  pnlBody = new ui::TPanel(this);
  pnlBody->SetName("pnlBody");
  pnlBody->SetParent(this);
  pnlBody->SetCaption("");
  // 238 + 282 = 520, the client height, so the panel reaches the bottom edge. Anchored on all four
  // sides, it takes up the growth when the window is enlarged.
  pnlBody->SetBounds(0, 238, 620, 282);
  pnlBody->SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);

  mnuAttachments = new ui::TPopupMenu(this);
  mnuAttachments->SetName("mnuAttachments");
  mnuAddAttach = mnuAttachments->Items()->AddItem("Add Attachment", [this](ui::TComponent*) { mnuAddAttachClick(); },
                                                  "mnuAddAttach");
  mnuRemoveAttach = mnuAttachments->Items()->AddItem(
      "Remove Attachment", [this](ui::TComponent*) { mnuRemoveAttachClick(); }, "mnuRemoveAttach");
  mnuSeparator = mnuAttachments->Items()->AddItem("-", {}, "mnuSeparator");
  mnuOpenAttach = mnuAttachments->Items()->AddItem(
      "Open Attachment", [this](ui::TComponent*) { mnuOpenAttachClick(); }, "mnuOpenAttach");
  dlgOpen = new ui::TOpenDialog(this);
  dlgOpen->Filter =
      "All Files (*.*)|*.*|PDF Files (*.pdf)|*.pdf|Text Files (*.txt)|*.txt|Word Document (*.doc)|*.doc";
  FormCreate();
}

// The list keeps its objects as plain pointers without knowing their type, so they are deleted
// here, while the list box still exists. Entries removed earlier were freed by FreeEntry and are
// no longer in the list.
TfrmVyxEmailClient::~TfrmVyxEmailClient() {
  for (int i = 0; i < lbxAttachments->Items().Count(); ++i)
    delete static_cast<TVyxEmailAttachment*>(lbxAttachments->Items().Objects(i));
}

void TfrmVyxEmailClient::FormCreate() { HtmlEditor = CreateHtmlEditor(this, pnlBody); }

// An entry without an object gives an empty path.
std::string TfrmVyxEmailClient::AttachmentPath(int index) const {
  auto* a = static_cast<TVyxEmailAttachment*>(lbxAttachments->Items().Objects(index));
  return a ? a->FilePath : std::string();
}

// Adds a file unless its path is already in the list, in which case it warns and returns false.
// Both the file dialog and the attachment folder come through here.
bool TfrmVyxEmailClient::AddAttachment(const std::string& path) {
  const std::string upper = base::UpperCase(path);
  // Paths are compared without regard to case, so "Docs/A.pdf" and "docs/a.pdf" count as one file.
  // Nothing else is evened out: the same file reached by two different paths is listed twice.
  for (int i = 0; i < lbxAttachments->Items().Count(); ++i)
    if (base::UpperCase(AttachmentPath(i)) == upper) {
      ui::MessageDlg("This file is already attached", ui::TMsgDlgType::mtWarning, ui::mbOK);
      return false;
    }
  // The list shows the bare file name and the object keeps the path, so two files of the same name
  // from different folders look alike but stay apart.
  const int index = lbxAttachments->Items().Add(fs::path(path).filename().string(), new TVyxEmailAttachment{path});
  // Selecting the new entry makes it the one that the remove and open commands act on.
  lbxAttachments->SetItemIndex(index);
  return true;
}

// The object is deleted first, because it can be reached only through the entry that Delete then
// removes. The index must be valid; the caller checks for -1.
void TfrmVyxEmailClient::FreeEntry(int index) {
  delete static_cast<TVyxEmailAttachment*>(lbxAttachments->Items().Objects(index));
  lbxAttachments->Items().Delete(index);
}

void TfrmVyxEmailClient::PickInto(ui::TEdit* field) {
  // Zero means that the message is tied to no customer or supplier, so there are no contacts to
  // offer.
  if (LinkType == 0) return;
  const std::string address = ShowEmailContacts(Name, LinkType);
  // Cancelling the picker gives an empty text, and the field must then stay as typed.
  if (base::Trim(address).empty()) return;
  // A field in use is added to and not replaced, so several picks build up a list separated by
  // commas.
  if (!base::Trim(field->Text()).empty())
    field->SetText(field->Text() + ", " + address);
  else
    field->SetText(address);
}

void TfrmVyxEmailClient::mnuAddAttachClick() {
  if (!dlgOpen->Execute()) return;
  AddAttachment(dlgOpen->FileName);
}

void TfrmVyxEmailClient::mnuRemoveAttachClick() {
  const int index = lbxAttachments->ItemIndex();
  // The index is -1 when nothing is selected.
  if (index >= 0) FreeEntry(index);
}

void TfrmVyxEmailClient::mnuOpenAttachClick() {
  const int index = lbxAttachments->ItemIndex();
  if (index >= 0) os::OpenDocument(AttachmentPath(index));
}

// The menu follows the list's current selection; the mouse position serves only to place it. With
// nothing selected, only adding makes sense, so the remove and open entries are hidden.
void TfrmVyxEmailClient::lbxAttachmentsMouseDown(ui::TMouseButton button, int x, int y) {
  if (button != ui::TMouseButton::mbRight) return;
  const int index = lbxAttachments->ItemIndex();
  const bool selected = index >= 0;
  mnuRemoveAttach->SetVisible(selected);
  mnuOpenAttach->SetVisible(selected);
  // Naming the file in the caption shows which one would go before the user clicks.
  if (selected) mnuRemoveAttach->SetCaption("Remove Attachment: " + lbxAttachments->Items()[index]);
  // The event gives coordinates within the list box, while the menu is placed on the screen.
  const ui::TPoint at = lbxAttachments->ClientToScreen({x, y});
  mnuAttachments->Popup(at.X, at.Y);
}

// Copies the form's state into a new message object that the caller must delete; btnSendClick puts
// it in a unique_ptr at once. The form itself is left as it is, so a failed message can be built
// again from the same fields.
TVyxEmail* TfrmVyxEmailClient::MakeEmail() const {
  // The user's setting picks the class. The cast gives both branches of the conditional one common
  // type, without which it would not compile.
  TVyxEmail* email = Info.UseDesktopClient ? static_cast<TVyxEmail*>(new TVyxEmailOutlook) : new TVyxEmailCSharp;
  email->Info = Info;
  email->SetTo(edtTo->Text());
  email->SetCc(edtCC->Text());
  email->SetBcc(edtBCC->Text());
  email->Subject = edtSubject->Text();
  // Both versions of the body come from the same editor, so the plain text and the HTML say the
  // same thing.
  email->PlainBody = HtmlEditor->GetPlainText();
  email->HtmlBody = HtmlEditor->GetHtml();
  email->ReceiptRequested = chkReceipt->Checked();
  email->Name = Name;
  email->LinkType = LinkType;
  email->AttachmentFolder = AttachmentFolder;
  for (int i = 0; i < lbxAttachments->Items().Count(); ++i) email->Attachments.Add(AttachmentPath(i));
  return email;
}

void TfrmVyxEmailClient::btnSendClick() {
  // A disabled form takes no clicks, so Send cannot be pressed again while the first send is still
  // running.
  SetEnabled(false);
  bool sent = false;
  try {
    // The message lives only inside the try block, so it is freed before the form is enabled
    // again, whether sending returned or threw.
    std::unique_ptr<TVyxEmail> email(MakeEmail());
    sent = email->SendAndRecord();
  } catch (...) {
    SetEnabled(true);  // back in use, so the message can be sent again once the cause is mended
    throw;
  }
  // A message that did not go stays as typed, to be sent again once the cause is mended.
  SetEnabled(true);
  if (sent) Close();
}

// Sets up a table filled by code and a grid to show it. The field definitions must be complete
// before CreateDataSet, and the data set must exist before the grid is tied to it and its columns
// are named.
TfrmEmailContacts::TfrmEmailContacts(ui::TComponent* owner) : coreui::TVyxForm(owner), tblContacts("tblContacts") {
  SetName("frmEmailContacts");
  SetCaption("Email Contacts");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(520);
  SetClientHeight(300);
  tblContacts.FieldDefs.Add("CONTACTNAME", db::TFieldType::ftString, 50);
  tblContacts.FieldDefs.Add("CONTACTEMAIL", db::TFieldType::ftString, 100);
  tblContacts.FieldDefs.Add("CONTACTTYPE", db::TFieldType::ftString, 20);
  tblContacts.CreateDataSet();
  dsContacts.SetDataSet(&tblContacts);
  gridContacts = ui::Create<ui::TDBGrid>(this);
  gridContacts->SetName("gridContacts");
  gridContacts->SetParent(this);
  gridContacts->SetBounds(8, 8, 504, 248);
  gridContacts->SetDataSource(&dsContacts);
  gridContacts->CreateColumn("CONTACTNAME", "Contact", "colContact")->SetWidth(160);
  gridContacts->CreateColumn("CONTACTEMAIL", "Email", "colEmail")->SetWidth(200);
  gridContacts->CreateColumn("CONTACTTYPE", "Contact Type", "colType")->SetWidth(110);
  gridContacts->OnDblClick = [this](ui::TComponent*) { gridContactsDblClick(); };
  btnOk = new ui::TButton(this);
  btnOk->SetName("btnOk");
  btnOk->SetParent(this);
  btnOk->SetCaption("Ok");
  btnOk->SetBounds(356, 266, 75, 25);
  btnOk->OnClick = [this](ui::TComponent*) { btnOkClick(); };
  btnCancel = new ui::TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetCaption("Cancel");
  btnCancel->SetBounds(437, 266, 75, 25);
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
}

// Leaves the table on the row just added, which is why Fill goes back to the first one at its end.
void TfrmEmailContacts::AddRow(const std::string& name, const std::string& email, const std::string& type) {
  tblContacts.Append();
  tblContacts.FieldByName("CONTACTNAME").SetAsString(name);
  tblContacts.FieldByName("CONTACTEMAIL").SetAsString(email);
  tblContacts.FieldByName("CONTACTTYPE").SetAsString(type);
  tblContacts.Post();
}

// The table and column names become part of the SQL text, so they must be fixed names such as
// those Fill passes; the customer or supplier name goes in as a parameter. Contacts without an
// address are left out, including those where EMAIL is null, as a comparison with null is not
// true.
void TfrmEmailContacts::AddContacts(const std::string& table, const std::string& nameColumn, const std::string& name,
                                    const std::string& type) {
  auto q = core::OpenRoutineQuery(
      "select CONTNAME, EMAIL from " + table + " where " + nameColumn + " = :NAME and EMAIL <> ''", {{"NAME", name}});
  for (; !q->Eof(); q->Next()) AddRow(q->FieldByName("CONTNAME").AsString(), q->FieldByName("EMAIL").AsString(), type);
}

// Link type 1 lists the customer's own address, its contacts, and then the same for its billing
// customer; type 2 lists a supplier and its contacts. Any other type leaves the table empty.
void TfrmEmailContacts::Fill(const std::string& name, int linkType) {
  tblContacts.EmptyTable();
  if (linkType == 1) {
    const std::string own = core::TCustUtils::GetEmail(name);
    if (!own.empty()) AddRow(name, own, "Customer");
    AddContacts("CCONTACTS", "CUSTNAME", name, "Customer Contact");
    const std::string billing = base::Trim(core::TCustUtils::GetBillingCust(name));
    // Without a billing customer the list ends with the customer's own contacts.
    if (!billing.empty()) {
      const std::string billingEmail = core::TCustUtils::GetEmail(billing);
      if (!billingEmail.empty()) AddRow(billing, billingEmail, "Billing Customer");
      AddContacts("CCONTACTS", "CUSTNAME", billing, "Billing Contact");
    }
  } else if (linkType == 2) {
    const std::string own = purchasing::TSuppUtils::GetEmail(name);
    if (!own.empty()) AddRow(name, own, "Supplier");
    AddContacts("SCONTACTS", "SUPPNAME", name, "Supplier Contact");
  }
  // Makes the first row current, so Ok pressed without choosing takes the first address, which is
  // the customer's or supplier's own where there is one.
  tblContacts.First();
}

void TfrmEmailContacts::btnOkClick() {
  // Reads the grid's current row. With no rows Result is left alone, though the window still
  // closes.
  if (!tblContacts.IsEmpty()) Result = tblContacts.FieldByName("CONTACTEMAIL").AsString();
  SetModalResult(ui::mrOk);
}

void TfrmEmailContacts::btnCancelClick() {
  Result.clear();
  SetModalResult(ui::mrCancel);
}

// Unlike Ok, a double click on an empty grid does not close the window.
void TfrmEmailContacts::gridContactsDblClick() {
  if (!tblContacts.IsEmpty()) btnOkClick();
}

// Returns the chosen address, or an empty text without opening a window when the link type is
// neither customer nor supplier. The result is copied out before the picker is released.
std::string ShowEmailContacts(const std::string& name, int linkType) {
  if (linkType != 1 && linkType != 2) return {};
  ui::TOwned<TfrmEmailContacts> picker(coreui::TVyxForm::CreateSingleInstance<TfrmEmailContacts>());
  picker->Fill(name, linkType);
  picker->ShowModal();
  return picker->Result;
}

TVyxConfig::TVyxConfig() : ini_(FileName()) {}

std::string TVyxConfig::FileName() { return os::ProgramFolderFile("VyxConfig.ini"); }

// Entries are kept per computer name, so computers that use one program folder each have their own
// answer. An empty text means that this computer has none yet.
std::string TVyxConfig::ReadVistaWarning() {
  return ini_.ReadString("Vista Warning", core::TVyxUtils::GetComputerName(), "");
}

void TVyxConfig::WriteVistaWarning(const std::string& value) {
  ini_.WriteString("Vista Warning", core::TVyxUtils::GetComputerName(), value);
  // Writes the change to disk now; until then it is only in the ini object's memory.
  ini_.UpdateFile();
}

TfrmVistaEmailWarning::TfrmVistaEmailWarning(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmVistaEmailWarning");
  SetCaption("Vyx Manufacturing Windows email notice");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(420);
  SetClientHeight(170);
  memText = new ui::TMemo(this);
  memText->SetName("memText");
  memText->SetParent(this);
  memText->SetBounds(8, 8, 404, 90);
  memText->SetLines({"Your version of Windows requires the installation of a DHTMLED.OCX file for the ",
                     "Vyx Email client to function properly.  Do you wish to install this file?  ", "(Recommended)"});
  memText->SetReadOnly(true);
  chkDontRemind = new ui::TCheckBox(this);
  chkDontRemind->SetName("chkDontRemind");
  chkDontRemind->SetParent(this);
  chkDontRemind->SetCaption("Do not remind me anymore");
  chkDontRemind->SetBounds(8, 108, 200, 17);
  Button2 = new ui::TButton(this);
  Button2->SetName("Button2");
  Button2->SetParent(this);
  Button2->SetCaption("Yes");
  Button2->SetBounds(256, 136, 75, 25);
  Button2->OnClick = [this](ui::TComponent*) { Button2Click(); };
  Button1 = new ui::TButton(this);
  Button1->SetName("Button1");
  Button1->SetParent(this);
  Button1->SetCaption("No");
  Button1->SetBounds(337, 136, 75, 25);
  Button1->OnClick = [this](ui::TComponent*) { Button1Click(); };
}

// Without the tick nothing is stored, so the notice comes back the next time.
void TfrmVistaEmailWarning::Button1Click() {
  if (chkDontRemind->Checked()) Config.WriteVistaWarning("False");
  SetModalResult(ui::mrNo);
}

void TfrmVistaEmailWarning::Button2Click() {
  const std::string package = os::ProgramFolderFile("Vista Updates/DhtmlEd.msi");
  // With no package to open, the window stays up and the setting is unchanged, so the user can
  // still answer No.
  if (!os::FileExists(package)) return;
  os::OpenDocument(package);
  // Stored as soon as the package has been opened, whether or not the box is ticked; the outcome
  // of the installation is not waited for.
  Config.WriteVistaWarning("False");
  SetModalResult(ui::mrYes);
}

// Decides in order: a system that does not need the notice ends it, then the computer's own entry
// counts, and only then the installation's default.
bool VistaWarningDue() {
  if (!core::TVyxUtils::NeedsHtmlEditorNotice()) return false;
  TVyxConfig config;
  const std::string value = config.ReadVistaWarning();
  if (!value.empty()) return core::TVyxUtils::TextToBool(value);
  // The program's default stands where the computer has no setting of its own.
  const bool show = core::TVyxUtils::TextToBool(shell::InstallationSetting("Programs", "ShowVistaEmailMsg", "True"));
  // A default of no is noted as this computer's own answer, so a later change of the default no
  // longer reaches it. A default of yes is not noted and is looked up again each time.
  if (!show) config.WriteVistaWarning("False");
  return show;
}

void ShowVistaEmailWarning() {
  if (!VistaWarningDue()) return;
  ui::TOwned<TfrmVistaEmailWarning> notice(ui::Create<TfrmVistaEmailWarning>(nullptr));
  notice->ShowModal();
}

// Fills the form completely before ShowModal, which does not return until the window is closed.
// The window is released when the function ends.
void ShowEmailClientWindow(const TUserEmailInfo& info, const std::string& recipient, int linkType,
                           const std::string& name, const std::string& attachmentFolder) {
  ui::TOwned<TfrmVyxEmailClient> window(coreui::TVyxForm::CreateSingleInstance<TfrmVyxEmailClient>());
  window->Info = info;
  window->lblFromAddress->SetCaption(info.SenderAddress);
  window->InitialRecipient = recipient;
  window->edtTo->SetText(recipient);
  const std::string folder = base::Trim(attachmentFolder);
  // Only a plain name inside EmailAttach: anything else would reach files elsewhere.
  if (TEmailUtils::IsPlainFolderName(folder)) {
    window->AttachmentFolder = folder;
    const fs::path dir = fs::path(TEmailUtils::GetAttachmentFolder()) / folder;
    std::error_code ec;
    // is_directory follows links, so the second test is needed to leave out a folder that is
    // itself a link. With the error code given, a missing folder simply adds nothing and does not
    // throw.
    if (fs::is_directory(dir, ec) && !fs::is_symlink(dir, ec))
      for (const auto& entry : fs::directory_iterator(dir, ec)) window->AddAttachment(entry.path().string());
  }
  window->Signature = info.Signature;
  // A user without a signature starts with a single space, so the editor is never handed an empty
  // text.
  window->HtmlEditor->SetHtml(info.Signature.empty() ? " " : info.Signature);
  window->Name = name;
  window->LinkType = linkType;
  window->ShowModal();
}

void ShowEmailClient(const std::string& userName, const std::string& recipient, int linkType, const std::string& name,
                     const std::string& attachmentFolder) {
  ShowVistaEmailWarning();
  TUserEmailInfo info;
  std::string message;
  // On failure the message says why, and no compose window opens, as there would be no sender to
  // show or use.
  if (!TEmailUtils::GetUserEmailInfo(userName, info, message)) {
    core::ShowErrorBox(message);
    return;
  }
  ShowEmailClientWindow(info, recipient, linkType, name, attachmentFolder);
}

}  // namespace brulmail
