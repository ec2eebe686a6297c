/*
 * Builds two modal windows and the helpers that turn a message type into an icon, a caption and a
 * print title. In both, a static function creates the form, fills it from the arguments, shows it
 * and returns the modal result of the button pressed. Sizes come from the measured font and text,
 * so the filling step must run before the window is shown. The memo window can also send its text
 * to the printer as finished pages or copy it to the clipboard.
 */
#include "core/ui/dialogs/message_dialogs.h"

#include <algorithm>
#include <cmath>

#include "core/ui/dialogs/run_time_dialogs.h"
#include "core/ui/screens/screen_hooks.h"
#include "core/ui/screens/text_extent.h"
#include "platform/base/strings.h"
#include "platform/report/device.h"
#include "platform/ui/controls/stock_glyphs.h"
#include "platform/report/text_layout.h"
#include "platform/ui/model/application.h"

namespace coreui {

namespace {


// One possible button: the bit that asks for it, the component name that ButtonNamed finds, its
// caption and the modal result it gives.
struct TButtonSpec {
  ui::TMsgDlgBtn bit;
  const char* name;
  const char* caption;
  ui::TModalResult result;
};

// The table's order is the order on screen, whatever the order of the flags in the call. Help has
// result 0 and gets a click handler in Fill instead.
constexpr TButtonSpec kButtons[] = {
    {ui::mbYes, "Yes", "&Yes", 6},
    {ui::mbNo, "No", "&No", 7},
    {ui::mbOK, "OK", "&OK", 1},
    {ui::mbCancel, "Cancel", "&Cancel", 2},
    {ui::mbAbort, "Abort", "&Abort", 3},
    {ui::mbRetry, "Retry", "&Retry", 4},
    {ui::mbIgnore, "Ignore", "&Ignore", 5},
    {ui::mbAll, "All", "A&ll", 8},
    {ui::mbNoToAll, "NoToAll", "No to All", 9},
    {ui::mbYesToAll, "YesToAll", "Yes to All", 10},
    {ui::mbHelp, "Help", "&Help", 0},
};

ui::TFont ArialPx13() {
  ui::TFont font;
  font.Name = "Arial";
  font.Size = 10;  // 13 pixels at 96 pixels an inch
  return font;
}

// One print job per copy, the text wrapped between half-inch margins.
void PrintText(const std::string& text, const std::string& title, const ui::TPrinterSettings& settings) {
  // Sizes are in millimetres. A paper name other than A4, in either letter case, gets 215.9 by
  // 279.4; landscape swaps the two sides before anything is measured.
  const bool a4 = base::SameText(settings.PaperName, "A4");
  double width = a4 ? 210.0 : 215.9, height = a4 ? 297.0 : 279.4;
  if (settings.Landscape) std::swap(width, height);
  constexpr double kMargin = 12.7;
  rpt::TppFont font;
  font.Name = "Arial";
  font.Size = 10;
  rpt::TTextBox box;
  box.Left = kMargin;
  box.Width = width - 2 * kMargin;
  box.WordWrap = true;
  // Wrapped once against the printable width, 184.6 mm on upright A4; the copies share the pages
  // made from these lines.
  const std::vector<std::string> lines = rpt::WrapLines(font, text, box.Width, true, false);
  const double lineHeight = rpt::LineHeightMm(font);
  // Whole lines only: upright A4 leaves 271.6 mm, so a 4 mm line height gives 67 lines. The
  // minimum of 1 keeps the page loop advancing even when a line is taller than the space.
  const int perPage = std::max(1, static_cast<int>((height - 2 * kMargin) / lineHeight));
  std::vector<rpt::TppPage> pages;
  // The test for no pages lets an empty text through once, so it still prints one blank page.
  for (size_t first = 0; first < lines.size() || pages.empty(); first += static_cast<size_t>(perPage)) {
    rpt::TppPage page;
    page.WidthMm = width;
    page.HeightMm = height;
    page.AbsolutePageNo = static_cast<int>(pages.size()) + 1;
    rpt::TDrawText draw;
    draw.Left = kMargin;
    draw.Top = kMargin;
    draw.Width = box.Width;
    draw.Font = font;
    for (size_t i = first; i < lines.size() && i < first + static_cast<size_t>(perPage); ++i) {
      // Text is placed by its baseline, so the first line sits one ascent below the top margin.
      // Counting from `first` restarts the position on each page: with an ascent of 3 and a line
      // height of 4, the third line is at 12.7 + 3 + 8 = 23.7 mm.
      const double baseline = kMargin + rpt::AscentMm(font) + static_cast<double>(i - first) * lineHeight;
      draw.Lines.push_back({kMargin, baseline, rpt::TextWidthMm(font, lines[i]), lines[i]});
    }
    // Must be set before the move below, which gives the lines away.
    draw.Height = static_cast<double>(draw.Lines.size()) * lineHeight;
    page.Commands.emplace_back(std::move(draw));
    pages.push_back(std::move(page));
    if (lines.empty()) break;
  }
  // A copy count of zero or less still prints once. Each copy gets its own device and job, so the
  // count is not passed on in the job.
  for (int copy = 0; copy < std::max(1, settings.Copies); ++copy) {
    auto printer = rpt::CreateDevice("Printer");
    rpt::TppJobInfo job;
    job.DocumentName = title;
    job.PrintDateTime = ui::Application().Now();
    // With no printer chosen, the job keeps the printer name it was created with.
    if (!settings.PrinterName.empty()) job.PrinterName = settings.PrinterName;
    job.BinName = settings.BinName;
    printer->StartJob(job);
    for (const auto& page : pages) printer->ReceivePage(page);
    printer->EndJob();
  }
}

}  // namespace

// Custom messages, and values not named here, get no icon; MsgIconPicture then returns an empty
// picture for them.
TMsgIcon MsgTypeIcon(ui::TMsgDlgType type) {
  switch (type) {
    case ui::TMsgDlgType::mtWarning:
      return TMsgIcon::Exclamation;
    case ui::TMsgDlgType::mtError:
      return TMsgIcon::Hand;
    case ui::TMsgDlgType::mtInformation:
      return TMsgIcon::Asterisk;
    case ui::TMsgDlgType::mtConfirmation:
      return TMsgIcon::Question;
    default:
      return TMsgIcon::None;
  }
}

std::string MsgTypeCaption(ui::TMsgDlgType type) {
  switch (type) {
    case ui::TMsgDlgType::mtWarning:
      return "Warning";
    case ui::TMsgDlgType::mtError:
      return "Error";
    case ui::TMsgDlgType::mtInformation:
      return "Information";
    case ui::TMsgDlgType::mtConfirmation:
      return "Confirm";
    default:
      return "";
  }
}

// The names are those of the desktop's icon theme, so the look follows the theme in use.
ui::TPicture MsgIconPicture(TMsgIcon icon, int size) {
  switch (icon) {
    case TMsgIcon::Exclamation: return ui::TPicture::ThemeIcon("dialog-warning", size);
    case TMsgIcon::Hand: return ui::TPicture::ThemeIcon("dialog-error", size);
    case TMsgIcon::Asterisk: return ui::TPicture::ThemeIcon("dialog-information", size);
    case TMsgIcon::Question: return ui::TPicture::ThemeIcon("dialog-question", size);
    default: return {};
  }
}

// Differs from the window caption in two cases: a confirmation prints as "Confirmation" rather
// than "Confirm", and a custom message, whose caption is blank, prints as "Dialog".
std::string MsgTypePrintTitle(ui::TMsgDlgType type) {
  if (type == ui::TMsgDlgType::mtConfirmation) return "Confirmation";
  if (type == ui::TMsgDlgType::mtCustom) return "Dialog";
  return MsgTypeCaption(type);
}

// Creates the parts that do not depend on the message. The answer buttons are missing until Fill
// adds them, so a form made directly has to be filled before it is shown.
TfrmMemoDlg::TfrmMemoDlg(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmMemoDlg");
  SetCaption("frmMemoDlg");
  SetBounds(0, 0, 421, 388);
  Constraints.MinWidth = 350;
  Constraints.MinHeight = 160;
  SetPosition(ui::TPosition::poScreenCenter);
  SetFont(ArialPx13());

  SpeedButton1 = new ui::TSpeedButton(this);
  SpeedButton1->SetName("SpeedButton1");
  SpeedButton1->SetParent(this);
  SpeedButton1->SetBounds(8, 8, 23, 22);
  SpeedButton1->Flat = true;
  SpeedButton1->SetHint("Print message contents");
  SpeedButton1->Glyph = ui::StockGlyph(ui::TStockGlyph::Print);
  SpeedButton1->ShowHint = true;
  SpeedButton1->OnClick = [this](ui::TComponent* s) { SpeedButton1Click(s); };

  SpeedButton2 = new ui::TSpeedButton(this);
  SpeedButton2->SetName("SpeedButton2");
  SpeedButton2->SetParent(this);
  SpeedButton2->SetBounds(33, 8, 23, 22);
  SpeedButton2->Flat = true;
  SpeedButton2->SetHint("Copy message contents to the clipboard");
  SpeedButton2->Glyph = ui::TPicture::ThemeIcon("edit-copy", 16);
  SpeedButton2->ShowHint = true;
  SpeedButton2->OnClick = [this](ui::TComponent* s) { SpeedButton2Click(s); };

  RichEdit1 = new ui::TRichEdit(this);
  RichEdit1->SetName("RichEdit1");
  RichEdit1->SetParent(this);
  RichEdit1->SetBounds(8, 36, 405, 296);
  RichEdit1->SetReadOnly(true);
  RichEdit1->SetTabStop(false);
  RichEdit1->SetColor(Color());
  // Anchored on all four sides, so the text takes up the space when the window is resized; the
  // answer buttons stay at the bottom edge.
  RichEdit1->SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);

  PrintDialog1 = new ui::TPrinterSetupDialog(this);
  PrintDialog1->SetName("PrintDialog1");

  OnActivate = [this](ui::TComponent* s) { FormActivate(s); };
}

// Call it once for each form: it adds buttons without removing earlier ones, and firstButton_
// keeps the first ever made.
void TfrmMemoDlg::Fill(const std::string& text, ui::TMsgDlgType type, ui::TMsgDlgButtons buttons) {
  type_ = type;
  icon_ = MsgTypeIcon(type);
  // The qualifier is needed because this class's own Icon() hides the form's member of that name.
  ui::TForm::Icon = MsgIconPicture(icon_, 32);  // the window's icon, as a message box shows its type
  Invalidate();
  SetCaption(MsgTypeCaption(type));
  RichEdit1->SetText(text);

  const ui::TFont& font = Font();
  // The average letter width and the text height are the base for dialog units, a quarter of the
  // one and an eighth of the other. With 6 by 16 pixels a button becomes 75 by 28, the spacing 15
  // and the margin 20, so the buttons grow with the font.
  const int cx = std::max(1, TextWidthPx(font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52);
  const int cy = TextHeightPx(font);
  const int buttonWidth = MulDiv(50, cx, 4), buttonHeight = MulDiv(14, cy, 8);
  const int spacing = MulDiv(10, cx, 4), margin = MulDiv(10, cy, 8);
  const int buttonTop = ClientHeight() - buttonHeight - margin;

  int count = 0;
  for (const auto& spec : kButtons)
    if (buttons & spec.bit) ++count;
  // One gap before the first button and one after each: two buttons of 75 with gaps of 15 need
  // 195. The window is only ever widened for them, not narrowed.
  const int total = spacing + count * (buttonWidth + spacing);
  if (ClientWidth() < total) SetClientWidth(total);

  // The default falls from OK to Yes to Retry. If none of the three was asked for, no button
  // matches and the form has no default button.
  const ui::TMsgDlgBtn defaultButton = (buttons & ui::mbOK)    ? ui::mbOK
                                       : (buttons & ui::mbYes) ? ui::mbYes
                                                               : ui::mbRetry;
  // Cancel comes before No, and No before OK. A box with only OK therefore has one button as both
  // default and cancel.
  const ui::TMsgDlgBtn cancelButton = (buttons & ui::mbCancel) ? ui::mbCancel
                                      : (buttons & ui::mbNo)   ? ui::mbNo
                                                               : ui::mbOK;
  // Centres the row, then steps over its leading gap: a client width of 400 and a total of 195
  // give 102 + 15 = 117, and the next button starts at 207.
  int left = static_cast<int>(std::trunc(ClientWidth() / 2.0 - total / 2.0)) + spacing;
  for (const auto& spec : kButtons) {
    if (!(buttons & spec.bit)) continue;
    auto* button = new ui::TButton(this);
    button->SetName(spec.name);
    button->SetParent(this);
    button->SetCaption(spec.caption);
    button->SetModalResult(spec.result);
    button->SetBounds(left, buttonTop, buttonWidth, buttonHeight);
    button->SetAnchors(ui::akLeft | ui::akBottom);
    button->SetDefault(spec.bit == defaultButton);
    button->SetCancel(spec.bit == cancelButton);
    if (spec.bit == ui::mbHelp)
      button->OnClick = [this](ui::TComponent*) {
        // Both the hook and HelpContext are read at the click, so they may be set after Fill;
        // without a hook the click does nothing.
        if (ScreenHooks().ShowHelpContext) ScreenHooks().ShowHelpContext(HelpContext);
      };
    // The first in table order, which need not be the default: with Yes and OK together, Yes comes
    // first while OK is the default.
    if (firstButton_ == nullptr) firstButton_ = button;
    left += buttonWidth + spacing;
  }
}

ui::TButton* TfrmMemoDlg::ButtonNamed(const std::string& name) const { return Find<ui::TButton>(name); }

// Moves the focus on activation rather than in Fill, as a control may not be able to take it
// before the window shows.
void TfrmMemoDlg::FormActivate(ui::TComponent*) {
  if (firstButton_ != nullptr && firstButton_->CanFocus()) SetActiveControl(firstButton_);
}

void TfrmMemoDlg::SpeedButton1Click(ui::TComponent*) {
  if (!PrintDialog1->Execute()) return;
  PrintText(RichEdit1->Text(), MsgTypePrintTitle(type_), PrintDialog1->Settings);
}

void TfrmMemoDlg::SpeedButton2Click(ui::TComponent*) {
  // The clipboard text is taken through the selection, so a selection the user had made is lost;
  // the last step removes the highlight again.
  RichEdit1->SelectAll();
  ui::Clipboard().SetAsText(RichEdit1->SelText());
  RichEdit1->SetSelLength(0);
}

ui::TModalResult TfrmMemoDlg::MemoMessageDlg(const std::string& text, ui::TMsgDlgType type,
                                             ui::TMsgDlgButtons buttons) {
  ui::TOwned<TfrmMemoDlg> dialog(ui::Create<TfrmMemoDlg>(&ui::Application()));
  dialog->Fill(text, type, buttons);
  return dialog->ShowModal();
}

ui::TModalResult TfrmMemoDlg::MemoMessageDlgList(const base::TStringList* list, ui::TMsgDlgType type,
                                                 ui::TMsgDlgButtons buttons) {
  return MemoMessageDlg(list != nullptr ? list->Text() : std::string(), type, buttons);
}

// Positions and sizes here are starting values that Setup reads and adjusts; no button is made the
// default.
TDlgSaveLoseCanc::TDlgSaveLoseCanc(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("DlgSaveLoseCanc");
  SetCaption("DlgSaveLoseCanc");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  ui::TFont font;
  font.Name = "Arial";
  SetFont(font);

  Image1 = new ui::TImage(this);
  Image1->SetName("Image1");
  Image1->SetParent(this);
  Image1->SetBounds(10, 10, 32, 32);

  pnlTextBorder = new TMsgTextPanel(this);
  pnlTextBorder->SetName("pnlTextBorder");
  pnlTextBorder->SetParent(this);
  pnlTextBorder->SetBounds(42, 0, 200, 40);
  pnlTextBorder->BevelOuter = ui::TBevelCut::bvRaised;
  pnlTextBorder->BevelInner = ui::TBevelCut::bvLowered;
  pnlTextBorder->SetTabStop(true);

  lblMsg = new ui::TLabel(this);
  lblMsg->SetName("lblMsg");
  lblMsg->SetParent(pnlTextBorder);
  lblMsg->SetBounds(10, 10, 180, 20);
  lblMsg->WordWrap = true;
  lblMsg->AutoSize = false;

  auto button = [this](const char* name, const char* caption, ui::TModalResult result) {
    auto* b = new ui::TButton(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetCaption(caption);
    b->SetModalResult(result);
    b->SetBounds(0, 0, 100, 25);
    return b;
  };
  btnSave = button("btnSave", "&Save Changes", ui::mrYes);
  btnLose = button("btnLose", "&Lose Changes", ui::mrNo);
  btnCancel = button("btnCancel", "&Cancel", ui::mrCancel);
  btnCancel->SetCancel(true);

  OnActivate = [this](ui::TComponent* s) { FormActivate(s); };
}

// Run it once for each form: it moves the panel 10 right and down from where it stands, so a
// second call would move it again.
void TDlgSaveLoseCanc::Setup(const std::string& message, int mode, ui::TMsgDlgType type,
                             const std::string& cancelWord) {
  message_ = message;
  mode_ = mode;
  type_ = type;
  cancelWord_ = cancelWord;
  icon_ = MsgTypeIcon(type);
  Image1->SetPicture(MsgIconPicture(icon_, 32));
  SetCaption(MsgTypeCaption(type));
  lblMsg->SetCaption(message);
  // Mode 1 hides saving and mode 2 hides losing; other values show both. Cancel stays visible in
  // each case.
  btnSave->SetVisible(mode != 1);
  btnLose->SetVisible(mode != 2);
  // The word "Close" gives "Do &Not Close"; a blank one, or only spaces, gives the plain caption.
  const std::string word = base::Trim(cancelWord);
  btnCancel->SetCaption(word.empty() ? "&Cancel" : "Do &Not " + word);

  // The message wrapped into half the screen width; the panel 10 around it.
  const ui::TPoint text = MeasureText(Font(), message, ui::Screen().Width / 2, true);
  const int panelLeft = pnlTextBorder->Left() + 10, panelTop = pnlTextBorder->Top() + 10;
  pnlTextBorder->SetBounds(panelLeft, panelTop, text.X + 20, text.Y + 20);
  lblMsg->SetBounds(lblMsg->Left(), lblMsg->Top(), text.X, text.Y);
  const int buttonHeight = btnSave->Height();
  // With 25-pixel buttons this leaves 85 below the panel: 35 above the button row, 25 for the row
  // and 25 under it.
  SetClientHeight(pnlTextBorder->Top() + pnlTextBorder->Height() + 3 * buttonHeight + 10);

  std::vector<ui::TButton*> shown;
  for (ui::TButton* b : {btnSave, btnLose, btnCancel})
    if (b->Visible()) shown.push_back(b);
  // Hidden buttons are left out, so the row closes up. A gap of 20 stands before the first and
  // after each: widths of 90, 85 and 50 make 305.
  int total = 20;
  for (ui::TButton* b : shown) {
    // The accelerator mark is not drawn as a character, so it is removed before measuring.
    b->SetWidth(TextWidthPx(Font(), StripAccelerator(b->Caption())) + 10);  // the buttons carry no glyph
    total += b->Width() + 20;
  }
  // The wider of message panel and button row decides; the button positions below depend on this
  // final width.
  SetClientWidth(std::max(pnlTextBorder->Left() + pnlTextBorder->Width() + 10, total));
  int left = static_cast<int>(std::trunc(ClientWidth() / 2.0 - total / 2.0)) + 20;
  for (ui::TButton* b : shown) {
    b->SetBounds(left, ClientHeight() - 2 * buttonHeight, b->Width(), buttonHeight);
    left += b->Width() + 20;
  }
  // Done last because it needs the final client width: a wide button row stretches the panel too,
  // up to 20 from the right edge.
  pnlTextBorder->SetWidth(ClientWidth() - pnlTextBorder->Left() - 20);
}

void TDlgSaveLoseCanc::FormActivate(ui::TComponent*) {
  if (pnlTextBorder->CanFocus()) SetActiveControl(pnlTextBorder);
}

ui::TModalResult TDlgSaveLoseCanc::Execute(const std::string& message, int mode, ui::TMsgDlgType type,
                                           const std::string& cancelWord) {
  ui::TOwned<TDlgSaveLoseCanc> dialog(ui::Create<TDlgSaveLoseCanc>(&ui::Application()));
  dialog->Setup(message, mode, type, cancelWord);
  return dialog->ShowModal();
}

// Offers all three answers; mode 2, save or cancel, is reached only through Execute.
ui::TModalResult TDlgSaveLoseCanc::AskSaveLoseCancel(const std::string& message, ui::TMsgDlgType type,
                                                     const std::string& cancelWord) {
  return Execute(message, 0, type, cancelWord);
}

// For changes that can only be dropped or kept open: without the save button the answer is lose or
// cancel.
ui::TModalResult TDlgSaveLoseCanc::AskLoseCancel(const std::string& message, ui::TMsgDlgType type,
                                                 const std::string& cancelWord) {
  return Execute(message, 1, type, cancelWord);
}

}  // namespace coreui
