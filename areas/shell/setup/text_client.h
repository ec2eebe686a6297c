#pragma once
// "Send Text Message": a short text to the mobile telephone of a resource (RESPONS.MOBILE), handed to the
// message server on the database server's computer.
#include <cstdint>
#include <string>

#include "platform/net/text_message.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"

namespace shell {

// The values of the last caller, and the mobile number of the chosen resource.
inline std::string TextClientResource, TextClientJobNo, TextClientMobile;
inline bool TextClientFromJob = false;

class TfrmTextClient : public ui::TForm {
 public:
  static constexpr int MaxMessageLength = 160;
  // The message server's port.
  static inline uint16_t MessagePort = net::TTextMsgClient::DefaultPort;

  explicit TfrmTextClient(ui::TComponent* owner);

  void FormCreate();
  void LoadResources();
  // The computer named on the first line of DBPath.txt, before its first ':'; empty without the file.
  static std::string GetMessageServer();
  void cbxResourceChange();
  void memMessageChange();
  void btnSendClick();
  void CurrentJobNumber1Click();
  void JoDescription1Click();
  void CustomerName1Click();

  ui::TComboBox* cbxResource;
  ui::TLabel *lblMobile, *lblCounter;
  ui::TMemo* memMessage;
  ui::TPopupMenu* pmInsert;
  ui::TMenuItem *mnuInsertFromJob, *CurrentJobNumber1, *JoDescription1, *CustomerName1;
  ui::TButton *btnSend, *btnClose;
  net::TTextMsgClient TextMsgClient;

 private:
  void AppendLine(const std::string& line);
  void ResetCaption();
};

// Opens the window for the resource; it does not open without the message server's name or without a
// resource that has a mobile number (each said in an error box).
void ShowTextClient(const std::string& resource, bool fromJob, const std::string& jobNo);

}  // namespace shell
