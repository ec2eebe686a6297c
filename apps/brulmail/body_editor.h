#pragma once
// The message body editor of the compose window (a borderless window in its lower panel around the
// formatted-text editor, with a formatting tool bar refreshed every 500 ms) and the moving bar shown while
// the sender program runs.
#include <memory>
#include <string>

#include "core/ui/dialogs/progress_windows.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/drawing/html_editor.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/form.h"
#include "platform/ui/model/timer.h"

namespace brulmail {

// Command numbers of the editing commands the tool bar runs.
enum TEditCommand {
  cmdBold = 5000,
  cmdCopy = 5002,
  cmdFont = 5009,
  cmdGetBackColor = 5010,
  cmdGetFontName = 5013,
  cmdGetForeColor = 5015,
  cmdHyperlink = 5016,
  cmdImage = 5017,
  cmdIndent = 5018,
  cmdItalic = 5023,
  cmdJustifyCenter = 5024,
  cmdJustifyLeft = 5025,
  cmdJustifyRight = 5026,
  cmdOrderList = 5030,
  cmdOutdent = 5031,
  cmdSelectAll = 5035,
  cmdSetBackColor = 5042,
  cmdSetForeColor = 5046,
  cmdUnderline = 5048,
  cmdUnorderList = 5051,
};

// A command's state as the control reports it (3 enabled, 7 latched, 11 mixed, else unavailable) and as
// the tool bar uses it.
enum class TCommandState { Unavailable = 0, Enabled = 1, Latched = 2, Mixed = 3 };
TCommandState CommandStateOf(int reported);

class TfrmVyxHTMLEditor : public ui::TForm {
 public:
  explicit TfrmVyxHTMLEditor(ui::TComponent* owner = nullptr);
  ~TfrmVyxHTMLEditor() override;

  void SetHtml(const std::string& html);
  // The document with its first content="text/html; charset=unicode" given as content="text/html".
  std::string GetHtml() const;
  std::string GetPlainText() const;

  // The state the control reports for a command (3, 7, 11 or 0).
  int QueryStatus(int command) const;
  // Runs a command when it is enabled or latched; false when it did not run.
  bool Exec(int command);
  void RefreshToolbar();  // the refresh timer's step

  ui::TPanel* pnlToolbar;
  ui::TPanel* pnlEditor;
  ui::THtmlEditor* edtHtml;
  ui::TEdit* edtFont;
  ui::TSpeedButton* btnFont;
  ui::TSpeedButton *btnForeColor, *btnBackColor, *btnBold, *btnItalic, *btnUnderline, *btnLeft, *btnCenter, *btnRight,
      *btnBullets, *btnNumbers, *btnIndent, *btnUnindent, *btnLink, *btnPicture;
  ui::TTimer* tmrRefresh;
  ui::TColorDialog* dlgForeColor;
  ui::TColorDialog* dlgBackColor;

 private:
  void ColorClick(int readCommand, int setCommand, ui::TColorDialog& dialog);
  ui::TSpeedButton* ToolButton(const std::string& name, const std::string& caption, const std::string& hint, int left,
                               int command);
  ui::TColor pendingColor_ = ui::clBlack;
};

// Creates the editor in the panel, shows it and gives it back.
TfrmVyxHTMLEditor* CreateHtmlEditor(ui::TComponent* owner, ui::TPanel* panel);

// The moving bar: a gauge of 0..10000 that the timer (33 ms) moves by 165, starting again past the end.
class TfrmProgressBarIndeterminate {
 public:
  TfrmProgressBarIndeterminate();
  ~TfrmProgressBarIndeterminate();
  void SetMessage(const std::string& text);
  void Start();  // shown on top, the timer on
  void Stop();   // hidden, the timer off
  void Tick();   // the timer's step
  int Step() const { return step_; }
  int Position() const;
  int Maximum() const;
  bool ShowsPercentage() const { return showPercentage_; }
  coreui::TfrmProgressBarBase* Form() const { return form_.get(); }
  ui::TTimer* Timer() const { return timer_.get(); }

 private:
  std::unique_ptr<coreui::TfrmProgressBarBase> form_;
  std::unique_ptr<ui::TTimer> timer_;
  int step_ = 0;
  bool showPercentage_ = false;
};

}  // namespace brulmail
