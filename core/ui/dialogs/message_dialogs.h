#pragma once
// Two message windows beside the standard box: a long, printable and copyable message, and the question what to do with
// unsaved changes.
#include <string>

#include "platform/base/string_list.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

enum class TMsgIcon { None, Exclamation, Hand, Asterisk, Question };

// The icon, window caption and print title of a message type.
TMsgIcon MsgTypeIcon(ui::TMsgDlgType type);
std::string MsgTypeCaption(ui::TMsgDlgType type);
std::string MsgTypePrintTitle(ui::TMsgDlgType type);
// The picture of a message icon, `size` pixels square; empty for no icon.
ui::TPicture MsgIconPicture(TMsgIcon icon, int size);

class TfrmMemoDlg : public ui::TForm {
 public:
  explicit TfrmMemoDlg(ui::TComponent* owner = nullptr);

  static ui::TModalResult MemoMessageDlg(const std::string& text, ui::TMsgDlgType type, ui::TMsgDlgButtons buttons);
  // The list's text; no list gives an empty body.
  static ui::TModalResult MemoMessageDlgList(const base::TStringList* list, ui::TMsgDlgType type,
                                             ui::TMsgDlgButtons buttons);

  // Type, icon, caption and text, then the buttons asked for, in bit order along the bottom.
  void Fill(const std::string& text, ui::TMsgDlgType type, ui::TMsgDlgButtons buttons);

  void SpeedButton1Click(ui::TComponent* sender);  // print
  void SpeedButton2Click(ui::TComponent* sender);  // copy
  void FormActivate(ui::TComponent* sender);

  ui::TSpeedButton* SpeedButton1;
  ui::TSpeedButton* SpeedButton2;
  ui::TRichEdit* RichEdit1;
  ui::TPrinterSetupDialog* PrintDialog1;

  ui::TMsgDlgType MessageType() const { return type_; }
  TMsgIcon Icon() const { return icon_; }
  ui::TButton* FirstButton() const { return firstButton_; }
  ui::TButton* ButtonNamed(const std::string& name) const;
  int HelpContext = 0;

 private:
  ui::TMsgDlgType type_ = ui::TMsgDlgType::mtInformation;
  TMsgIcon icon_ = TMsgIcon::None;
  ui::TButton* firstButton_ = nullptr;
};

// The text panel takes the focus, so Enter presses no button by accident.
class TMsgTextPanel : public ui::TPanel {
 public:
  using ui::TPanel::TPanel;
  bool IsFocusable() const override { return true; }
};

class TDlgSaveLoseCanc : public ui::TForm {
 public:
  explicit TDlgSaveLoseCanc(ui::TComponent* owner = nullptr);

  // Mode 0 asks save, lose or cancel; 1 lose or cancel; 2 save or cancel. Gives 6 save, 7 lose, 2 cancel.
  static ui::TModalResult Execute(const std::string& message, int mode, ui::TMsgDlgType type,
                                  const std::string& cancelWord);
  static ui::TModalResult AskSaveLoseCancel(const std::string& message, ui::TMsgDlgType type,
                                            const std::string& cancelWord = {});
  static ui::TModalResult AskLoseCancel(const std::string& message, ui::TMsgDlgType type,
                                        const std::string& cancelWord = {});

  void Setup(const std::string& message, int mode, ui::TMsgDlgType type, const std::string& cancelWord);
  void FormActivate(ui::TComponent* sender);

  ui::TImage* Image1;
  TMsgTextPanel* pnlTextBorder;
  ui::TLabel* lblMsg;
  ui::TButton* btnSave;
  ui::TButton* btnLose;
  ui::TButton* btnCancel;

  int ButtonMode() const { return mode_; }
  ui::TMsgDlgType MessageType() const { return type_; }
  TMsgIcon Icon() const { return icon_; }

 private:
  int mode_ = 0;
  ui::TMsgDlgType type_ = ui::TMsgDlgType::mtWarning;
  TMsgIcon icon_ = TMsgIcon::None;
  std::string message_, cancelWord_;
};

}  // namespace coreui
