#pragma once
// brulmail's windows: the compose window with its attachments list, the contact picker of the customer or
// supplier, and the one-time notice about the body editor with its per-computer setting in VyxConfig.ini.
#include <string>

#include "apps/brulmail/body_editor.h"
#include "apps/brulmail/mail_sending.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/ini_file.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/dialogs.h"

namespace brulmail {

// One entry of the attachments list: its full path (the entry's text is the file name).
struct TVyxEmailAttachment {
  std::string FilePath;
};

class TfrmVyxEmailClient : public coreui::TVyxForm {
 public:
  explicit TfrmVyxEmailClient(ui::TComponent* owner = nullptr);
  ~TfrmVyxEmailClient() override;

  void FormCreate();
  // Adds an entry and selects it; false (after the warning) for a path already listed, whatever its case.
  bool AddAttachment(const std::string& path);
  std::string AttachmentPath(int index) const;
  // The sender the settings choose; the caller sends and frees it.
  TVyxEmail* MakeEmail() const;

  void btnSendClick();
  void btnToClick() { PickInto(edtTo); }
  void btnCCClick() { PickInto(edtCC); }
  void btnBCCClick() { PickInto(edtBCC); }
  void mnuAddAttachClick();
  void mnuRemoveAttachClick();
  void mnuOpenAttachClick();
  void lbxAttachmentsMouseDown(ui::TMouseButton button, int x, int y);

  TUserEmailInfo Info;
  std::string InitialRecipient, Signature, Name, AttachmentFolder;
  int LinkType = 0;

  ui::TPanel* pnlTools;
  ui::TButton* btnSend;
  ui::TLabel* lblFrom;
  ui::TLabel* lblFromAddress;
  ui::TSpeedButton *btnTo, *btnCC, *btnBCC;
  ui::TEdit *edtTo, *edtCC, *edtBCC, *edtSubject;
  ui::TLabel* lblSubject;
  ui::TLabel* lblAttachments;
  ui::TSpeedButton* btnAttach;
  ui::TListBox* lbxAttachments;
  ui::TCheckBox* chkReceipt;
  ui::TPanel* pnlBody;
  ui::TPopupMenu* mnuAttachments;
  ui::TMenuItem *mnuAddAttach, *mnuRemoveAttach, *mnuSeparator, *mnuOpenAttach;
  ui::TOpenDialog* dlgOpen;
  TfrmVyxHTMLEditor* HtmlEditor = nullptr;

 private:
  void PickInto(ui::TEdit* field);
  void FreeEntry(int index);
};

class TfrmEmailContacts : public coreui::TVyxForm {
 public:
  explicit TfrmEmailContacts(ui::TComponent* owner = nullptr);
  // Empties and fills the table for the name and link type, the first row current.
  void Fill(const std::string& name, int linkType);
  void btnOkClick();
  void btnCancelClick();
  void gridContactsDblClick();

  db::TMemData tblContacts;
  db::TDataSource dsContacts;
  ui::TDBGrid* gridContacts;
  ui::TButton* btnOk;
  ui::TButton* btnCancel;
  std::string Result;

 private:
  void AddRow(const std::string& name, const std::string& email, const std::string& type);
  void AddContacts(const std::string& table, const std::string& nameColumn, const std::string& name,
                   const std::string& type);
};

// VyxConfig.ini beside the program; section "Vista Warning", one key per computer.
class TVyxConfig {
 public:
  TVyxConfig();
  static std::string FileName();
  std::string ReadVistaWarning();
  void WriteVistaWarning(const std::string& value);

 private:
  base::TIniFile ini_;
};

class TfrmVistaEmailWarning : public coreui::TVyxForm {
 public:
  explicit TfrmVistaEmailWarning(ui::TComponent* owner = nullptr);
  void Button1Click();  // "No"
  void Button2Click();  // "Yes"
  ui::TMemo* memText;
  ui::TButton* Button1;
  ui::TButton* Button2;
  ui::TCheckBox* chkDontRemind;
  TVyxConfig Config;
};

// The two conditions of the notice: the editor needs it here, and the computer's setting (or, without one,
// the program's default) says to show it.
bool VistaWarningDue();
void ShowVistaEmailWarning();
void ShowEmailClientWindow(const TUserEmailInfo& info, const std::string& recipient, int linkType,
                           const std::string& name, const std::string& attachmentFolder);
std::string ShowEmailContacts(const std::string& name, int linkType);
// The notice when due, the settings, the compose window; a settings failure shows its message and returns.
void ShowEmailClient(const std::string& userName, const std::string& recipient, int linkType, const std::string& name,
                     const std::string& attachmentFolder);

}  // namespace brulmail
