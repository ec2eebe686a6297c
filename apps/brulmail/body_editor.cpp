/*
 * Wraps a formatted-text control in a tool bar whose buttons send numbered commands, and drives a
 * progress bar that sweeps round without end. A button click goes to Exec, which asks QueryStatus
 * for the command's state and calls the control only when that state lets the command run.
 * RefreshToolbar puts the same question on a timer, so the pressed buttons and the permission to
 * run follow one set of rules. A command carries only a number, so ColorClick leaves the chosen
 * colour in pendingColor_ before it calls Exec. The progress bar shares nothing with the editor
 * and moves between Start and Stop.
 */
#include "apps/brulmail/body_editor.h"

#include <cmath>
#include <cstdio>

#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace brulmail {

namespace {

// GetHtml looks for this text exactly as written; a declaration with other spacing or letter case
// stays in the document.
constexpr const char* kUnicodeCharset = "content=\"text/html; charset=unicode\"";

// TColor holds red in the low byte and blue in the high one, the reverse of HTML's order, so the
// low byte is printed first: 0x0080FF gives "#FF8000".
std::string ColorText(ui::TColor color) {
  const auto c = static_cast<unsigned>(color);
  const unsigned rgb = (c & 0xFF000000u) ? 0u : c;  // system colours read as black
  // The '#', six digits and the closing zero fill the eight bytes exactly.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
  return buf;
}

// "#RRGGBB" as the number of the colour (blue, green, red from the high byte down).
ui::TColor ColorFromText(const std::string& text) {
  std::string hex = text;
  if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
  // A text of any other length becomes black. The six characters must be hex digits, as stoul
  // throws when it finds no number; ColorClick passes only what ColorText wrote.
  if (hex.size() != 6) return ui::clBlack;
  // Swaps the outer pairs: "FF8000" turns into "0080FF", which is read as 0x0080FF.
  const std::string bgr = hex.substr(4, 2) + hex.substr(2, 2) + hex.substr(0, 2);
  return static_cast<ui::TColor>(std::stoul(bgr, nullptr, 16));
}

// Mixed does not count: over a partly bold selection Exec refuses cmdBold, while cmdFont, which
// calls the control directly, can still toggle it.
bool Runs(TCommandState s) { return s == TCommandState::Enabled || s == TCommandState::Latched; }

}  // namespace

TCommandState CommandStateOf(int reported) {
  switch (reported) {
    case 3: return TCommandState::Enabled;
    case 7: return TCommandState::Latched;
    case 11: return TCommandState::Mixed;
    default: return TCommandState::Unavailable;
  }
}

// The controls are built in the order they depend on each other: the tool bar panel must exist
// before ToolButton makes it the parent of a button, and the timer comes last because its handler
// reads edtFont, edtHtml and the buttons. With no border and alClient, the form fills whatever
// parent CreateHtmlEditor gives it.
TfrmVyxHTMLEditor::TfrmVyxHTMLEditor(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmVyxHTMLEditor");
  SetCaption("");
  SetBorderStyle(ui::TFormBorderStyle::bsNone);
  SetAlign(ui::TAlign::alClient);
  pnlToolbar = new ui::TPanel(this);
  pnlToolbar->SetName("pnlToolbar");
  pnlToolbar->SetParent(this);
  pnlToolbar->SetCaption("");
  pnlToolbar->SetAlign(ui::TAlign::alTop);
  pnlToolbar->SetHeight(30);
  pnlToolbar->SetColor(ui::clBtnFace);
  edtFont = new ui::TEdit(this);
  edtFont->SetName("edtFont");
  edtFont->SetParent(pnlToolbar);
  edtFont->SetReadOnly(true);
  edtFont->SetHint("Font");
  edtFont->SetBounds(4, 4, 120, 21);
  btnFont = ToolButton("btnFont", "...", "Font", 126, cmdFont);
  btnForeColor = ToolButton("btnForeColor", "A", "Foreground Color", 154, cmdSetForeColor);
  btnBackColor = ToolButton("btnBackColor", "ab", "Background Color", 178, cmdSetBackColor);
  btnBold = ToolButton("btnBold", "B", "Bold", 208, cmdBold);
  btnItalic = ToolButton("btnItalic", "I", "Italics", 232, cmdItalic);
  btnUnderline = ToolButton("btnUnderline", "U", "Underline", 256, cmdUnderline);
  btnLeft = ToolButton("btnLeft", "L", "Left Justify", 286, cmdJustifyLeft);
  btnCenter = ToolButton("btnCenter", "C", "Center Justify", 310, cmdJustifyCenter);
  btnRight = ToolButton("btnRight", "R", "Right Justify", 334, cmdJustifyRight);
  btnBullets = ToolButton("btnBullets", "*", "Unordered List", 364, cmdUnorderList);
  btnNumbers = ToolButton("btnNumbers", "1.", "Ordered List", 388, cmdOrderList);
  btnIndent = ToolButton("btnIndent", ">", "Indent", 412, cmdIndent);
  btnUnindent = ToolButton("btnUnindent", "<", "Unindent", 436, cmdOutdent);
  btnLink = ToolButton("btnLink", "@", "Link", 466, cmdHyperlink);
  btnPicture = ToolButton("btnPicture", "P", "Insert Picture", 490, cmdImage);
  // Bold, italic and underline get a group each, so they latch independently of one another; the
  // three alignment buttons share group 4, as a paragraph has one alignment at a time.
  for (ui::TSpeedButton* b : {btnBold, btnItalic, btnUnderline}) b->AllowAllUp = true;
  btnBold->GroupIndex = 1;
  btnItalic->GroupIndex = 2;
  btnUnderline->GroupIndex = 3;
  for (ui::TSpeedButton* b : {btnLeft, btnCenter, btnRight}) b->GroupIndex = 4;
  dlgForeColor = new ui::TColorDialog(this);
  dlgBackColor = new ui::TColorDialog(this);
  dlgBackColor->Color = ui::clWhite;
  // Replaces the handler ToolButton has just installed. Run directly, the set command would apply
  // whatever colour pendingColor_ last held, without asking.
  btnForeColor->OnClick = [this](ui::TComponent*) { ColorClick(cmdGetForeColor, cmdSetForeColor, *dlgForeColor); };
  btnBackColor->OnClick = [this](ui::TComponent*) { ColorClick(cmdGetBackColor, cmdSetBackColor, *dlgBackColor); };

  pnlEditor = new ui::TPanel(this);
  pnlEditor->SetName("pnlEditor");
  pnlEditor->SetParent(this);
  pnlEditor->SetCaption("");
  pnlEditor->SetAlign(ui::TAlign::alClient);
  edtHtml = new ui::THtmlEditor(this);
  edtHtml->SetName("edtHtml");
  edtHtml->SetParent(pnlEditor);
  edtHtml->SetAlign(ui::TAlign::alClient);
  // The panel has nothing to type in, so it hands the focus on to the control.
  pnlEditor->OnEnter = [this](ui::TComponent*) { edtHtml->SetFocus(); };
  OnShow = [this](ui::TComponent*) {
    if (edtHtml->CanFocus()) edtHtml->SetFocus();
  };
  // Polling catches what no button click announces, such as the caret moving into bold text.
  tmrRefresh = new ui::TTimer(this);
  tmrRefresh->SetInterval(500);
  tmrRefresh->OnTimer = [this](ui::TComponent*) { RefreshToolbar(); };
}

// The timer belongs to this form and outlives this body, and its handler uses the form's controls,
// so it is switched off before they are taken down.
TfrmVyxHTMLEditor::~TfrmVyxHTMLEditor() { tmrRefresh->SetEnabled(false); }

// Makes a button of the common size on the tool bar, owned by the form. Buttons are 23 wide, so
// lefts 24 apart, such as 208 and 232, leave a gap of one pixel.
ui::TSpeedButton* TfrmVyxHTMLEditor::ToolButton(const std::string& name, const std::string& caption,
                                                const std::string& hint, int left, int command) {
  auto* b = new ui::TSpeedButton(this);
  b->SetName(name);
  b->SetParent(pnlToolbar);
  b->SetCaption(caption);
  b->SetHint(hint);
  b->SetBounds(left, 4, 23, 22);
  // The command is captured by value because the handler runs long after this call has returned.
  // The font command refreshes at once, so the new font name shows without waiting for the timer;
  // the other commands leave that to the next tick.
  b->OnClick = [this, command](ui::TComponent*) {
    Exec(command);
    if (command == cmdFont) RefreshToolbar();
  };
  return b;
}

void TfrmVyxHTMLEditor::SetHtml(const std::string& html) { edtHtml->SetHtml(html); }

// Works on a copy of the document's text, so the control is not changed, and a document without
// the declaration comes back as it is.
std::string TfrmVyxHTMLEditor::GetHtml() const {
  std::string html = edtHtml->DocumentHtml();
  const size_t at = html.find(kUnicodeCharset);
  if (at != std::string::npos) html.replace(at, std::string(kUnicodeCharset).size(), "content=\"text/html\"");
  return html;
}

// Taken from the editor itself: the clipboard stays as it was.
std::string TfrmVyxHTMLEditor::GetPlainText() const { return edtHtml->PlainText(); }

// Only reads the control, so the timer can call it freely. For a half bold selection it gives 11
// for cmdBold, which CommandStateOf turns into Mixed. In a read-only document the editing commands
// give 0.
int TfrmVyxHTMLEditor::QueryStatus(int command) const {
  const bool editable = !edtHtml->ReadOnly();
  // For alignment and lists, where the control gives a single current value; such a command is
  // therefore never mixed.
  auto latchedIf = [&](bool on) { return editable ? (on ? 7 : 3) : 0; };
  auto stateOf = [&](ui::THtmlFormatState s) {
    if (!editable) return 0;
    return s == ui::THtmlFormatState::hsOn ? 7 : s == ui::THtmlFormatState::hsMixed ? 11 : 3;
  };
  switch (command) {
    case cmdBold: return stateOf(edtHtml->BoldState());
    case cmdItalic: return stateOf(edtHtml->ItalicState());
    case cmdUnderline: return stateOf(edtHtml->UnderlineState());
    case cmdJustifyLeft: return latchedIf(edtHtml->CurrentAlignment() == ui::TAlignment::taLeftJustify);
    case cmdJustifyCenter: return latchedIf(edtHtml->CurrentAlignment() == ui::TAlignment::taCenter);
    case cmdJustifyRight: return latchedIf(edtHtml->CurrentAlignment() == ui::TAlignment::taRightJustify);
    case cmdUnorderList: return latchedIf(edtHtml->CurrentList() == ui::THtmlList::hlBullet);
    case cmdOrderList: return latchedIf(edtHtml->CurrentList() == ui::THtmlList::hlNumbered);
    // These leave the text alone, so they stay enabled in a read-only document.
    case cmdSelectAll:
    case cmdCopy:
    case cmdGetFontName:
    case cmdGetForeColor:
    case cmdGetBackColor: return 3;
    // Takes in the commands with nothing to latch, such as indent, link and picture, but also
    // numbers that are not commands at all; Exec turns those away in its own default case.
    default: return editable ? 3 : 0;
  }
}

bool TfrmVyxHTMLEditor::Exec(int command) {
  // This test is the one guard against changing a read-only document; the cases below do not check
  // again.
  if (!Runs(CommandStateOf(QueryStatus(command)))) return false;
  switch (command) {
    case cmdBold: edtHtml->ToggleBold(); break;
    case cmdItalic: edtHtml->ToggleItalic(); break;
    case cmdUnderline: edtHtml->ToggleUnderline(); break;
    case cmdJustifyLeft: edtHtml->SetAlignment(ui::TAlignment::taLeftJustify); break;
    case cmdJustifyCenter: edtHtml->SetAlignment(ui::TAlignment::taCenter); break;
    case cmdJustifyRight: edtHtml->SetAlignment(ui::TAlignment::taRightJustify); break;
    case cmdUnorderList: edtHtml->ToggleList(ui::THtmlList::hlBullet); break;
    case cmdOrderList: edtHtml->ToggleList(ui::THtmlList::hlNumbered); break;
    case cmdIndent: edtHtml->Indent(); break;
    case cmdOutdent: edtHtml->Outdent(); break;
    case cmdSelectAll: edtHtml->SelectAll(); break;
    // ColorClick must have stored the colour first. Before the first choice pendingColor_ is
    // black.
    case cmdSetForeColor: edtHtml->SetTextColor(pendingColor_); break;
    case cmdSetBackColor: edtHtml->SetBackColor(pendingColor_); break;
    case cmdHyperlink: {
      ui::TLinkRequest link{edtHtml->CurrentLink(), edtHtml->SelText()};
      // Cancelling, or an address of nothing but blanks, ends here, before the document has been
      // touched.
      if (!ui::Dialogs().EditLink(link) || base::Trim(link.Address).empty()) return false;
      // Text other than the selection's takes its place, and is what the link shows.
      if (!link.Text.empty() && link.Text != edtHtml->SelText()) {
        // The start is noted before the insertion, which can move the selection.
        const int start = edtHtml->SelStart();
        edtHtml->InsertText(link.Text);
        // Selects the new text again so that SetLink has it to work on. The length is counted
        // after decoding, not in UTF-8 bytes: "café" takes 5 bytes but counts as 4.
        edtHtml->SetSelection(start, static_cast<int>(ui::Utf8Decode(link.Text).size()));
      }
      edtHtml->SetLink(base::Trim(link.Address));
      break;
    }
    case cmdImage: {
      ui::TOpenDialog dialog;
      dialog.Title = "Picture";
      dialog.Filter = "Pictures|*.png;*.jpg;*.jpeg;*.gif;*.bmp|All Files (*.*)|*.*";
      // A cancelled dialog reports false, like a refused command.
      if (!dialog.Execute()) return false;
      edtHtml->InsertPicture(dialog.FileName);
      break;
    }
    case cmdFont: {
      ui::TFontDialog dialog;
      // An empty name or a size of 0 means there is no value to offer, so the dialog keeps its own
      // default.
      if (!edtHtml->CurrentFontName().empty()) dialog.Font.Name = edtHtml->CurrentFontName();
      if (edtHtml->CurrentFontSize() > 0) dialog.Font.Size = edtHtml->CurrentFontSize();
      dialog.Font.Style = (edtHtml->IsBold() ? ui::TFontStyles{ui::fsBold} : 0u) |
                          (edtHtml->IsItalic() ? ui::TFontStyles{ui::fsItalic} : 0u) |
                          (edtHtml->IsUnderline() ? ui::TFontStyles{ui::fsUnderline} : 0u);
      if (!dialog.Execute() || base::Trim(dialog.Font.Name).empty()) return false;
      edtHtml->SetFontName(base::Trim(dialog.Font.Name));
      if (dialog.Font.Size > 0) edtHtml->SetFontSize(dialog.Font.Size);
      // The styles chosen in the dialog, where the selection does not have them already.
      // (A style left unticked over a partly formatted selection keeps the part that has it.)
      // Plain calls, not a member pointer: GCC 12's checks take a member pointer call's own parts for the object.
      const auto differs = [](bool wanted, ui::THtmlFormatState now) {
        // Anything but hsOn counts as not having the style: ticked over a mixed selection gives
        // true and toggles, unticked over a mixed one gives false and leaves it.
        return wanted != (now == ui::THtmlFormatState::hsOn);
      };
      if (differs(dialog.Font.Style & ui::fsBold, edtHtml->BoldState())) edtHtml->ToggleBold();
      if (differs(dialog.Font.Style & ui::fsItalic, edtHtml->ItalicState())) edtHtml->ToggleItalic();
      if (differs(dialog.Font.Style & ui::fsUnderline, edtHtml->UnderlineState())) edtHtml->ToggleUnderline();
      break;
    }
    // Reached also by numbers that QueryStatus reports as enabled but that have no case here, such
    // as cmdGetFontName, which is there to be asked about, not run.
    default: return false;
  }
  return true;
}

// Opens the dialog on the colour at the caret, then runs the set command with the answer. The read
// command picks which of the two colours is shown. Cancelling keeps both the document and
// pendingColor_ as they were.
void TfrmVyxHTMLEditor::ColorClick(int readCommand, int setCommand, ui::TColorDialog& dialog) {
  if (QueryStatus(readCommand) == 3) {
    const ui::THtmlCharFormat& f = edtHtml->CaretFormat();
    // The trip through text turns a system colour into plain black, so the dialog receives an
    // ordinary RGB value.
    dialog.Color = ColorFromText(ColorText(readCommand == cmdGetForeColor ? f.Color : f.BackColor));
  }
  if (!dialog.Execute()) return;
  pendingColor_ = dialog.Color;
  Exec(setCommand);
}

// Only a latched command shows as pressed; a mixed one shows as up. The list buttons are not set
// here.
void TfrmVyxHTMLEditor::RefreshToolbar() {
  edtFont->SetText(QueryStatus(cmdGetFontName) == 3 ? edtHtml->CurrentFontName() : std::string());
  auto latched = [this](int command) { return CommandStateOf(QueryStatus(command)) == TCommandState::Latched; };
  btnBold->SetDown(latched(cmdBold));
  btnItalic->SetDown(latched(cmdItalic));
  btnUnderline->SetDown(latched(cmdUnderline));
  // The alignments are tried in the order centre, right, left, and the first one latched ends the
  // search, since the other two cannot be latched as well.
  if (latched(cmdJustifyCenter)) {
    btnCenter->SetDown(true);
    return;
  }
  btnCenter->SetDown(false);
  if (latched(cmdJustifyRight)) {
    btnRight->SetDown(true);
    return;
  }
  btnRight->SetDown(false);
  btnLeft->SetDown(Runs(CommandStateOf(QueryStatus(cmdJustifyLeft))) && latched(cmdJustifyLeft));
}

// The owner and the parent differ: the owner keeps the form's lifetime, so the caller must not
// delete the result, while the panel is where it appears. The parent is set before Show so that
// the form comes up inside the panel and not as a window of its own.
TfrmVyxHTMLEditor* CreateHtmlEditor(ui::TComponent* owner, ui::TPanel* panel) {
  auto* editor = ui::Create<TfrmVyxHTMLEditor>(owner);
  editor->SetParent(panel);
  editor->Show();
  return editor;
}

TfrmProgressBarIndeterminate::TfrmProgressBarIndeterminate()
    : form_(std::make_unique<coreui::TfrmProgressBarBase>()), timer_(std::make_unique<ui::TTimer>()) {
  // The timer stays off until Start, so a bar that is built but never started does not move.
  timer_->SetEnabled(false);
  timer_->SetInterval(33);
  form_->bar->SetMin(0);
  form_->bar->SetMax(10000);
  form_->bar->SetPosition(0);
  // Half the range per second: 10000 / 2 * 0.033 = 165 a tick, a full sweep in about two seconds.
  // It is worked out once, so changing the interval later does not change the step.
  step_ = static_cast<int>(std::lround(form_->bar->Max() / 2.0 * (timer_->Interval() / 1000.0)));
  timer_->OnTimer = [this](ui::TComponent*) { Tick(); };
}

// The handler holds this object's address, so ticks end before the members go.
TfrmProgressBarIndeterminate::~TfrmProgressBarIndeterminate() { timer_->SetEnabled(false); }

// Pumping the messages lets the label repaint while the caller is busy on the same thread. Other
// handlers can run inside this call too.
void TfrmProgressBarIndeterminate::SetMessage(const std::string& text) {
  form_->lblMessage->SetCaption(text);
  ui::Application().ProcessMessages();
}

void TfrmProgressBarIndeterminate::Start() {
  form_->SetFormStyle(ui::TFormStyle::fsStayOnTop);
  form_->Show();
  timer_->SetEnabled(true);
  ui::Application().ProcessMessages();
}

// The timer is off before the messages are pumped, so the bar is not started on another step while
// the form disappears.
void TfrmProgressBarIndeterminate::Stop() {
  form_->Hide();
  form_->SetFormStyle(ui::TFormStyle::fsNormal);
  timer_->SetEnabled(false);
  ui::Application().ProcessMessages();
}

void TfrmProgressBarIndeterminate::Tick() {
  int position = form_->bar->Position() + step_;
  // Subtracting the maximum keeps the overshoot and so an even pace: 9900 + 165 = 10065 becomes
  // 65. A position of exactly 10000 is kept.
  if (position > form_->bar->Max()) position -= form_->bar->Max();
  form_->bar->SetPosition(position);
  // Comes after the new position is stored, so a tick that runs during the pumping goes on from
  // there.
  ui::Application().ProcessMessages();
}

int TfrmProgressBarIndeterminate::Position() const { return form_->bar->Position(); }
int TfrmProgressBarIndeterminate::Maximum() const { return form_->bar->Max(); }

}  // namespace brulmail
