/*
 * Asks the user to pick one of several texts and returns its index. Execute stores the question,
 * fills the item list, lets the virtual BuildWindow create the form, and turns the modal result
 * into an index or -1. The base window has only the prompt and buttons; the radio version adds the
 * group, stores the choice when OK is clicked and sizes the form to its items. The dialog object
 * deletes itself at the end of Execute, so it must live on the heap and serves for one call.
 */
#include "core/ui/dialogs/list_dialog.h"

#include <algorithm>
#include <cmath>

#include "core/ui/screens/text_extent.h"
#include "platform/ui/model/application.h"

namespace coreui {

int TListDialog::Execute(const std::string& caption, const std::string& prompt, int defaultIndex,
                         const std::vector<std::string>& items) {
  // Frees this object on each way out, the early return included. The return value is computed
  // before that happens, but the caller must not touch the dialog afterwards.
  ui::TOwned<TListDialog> self(this);
  caption_ = caption;
  prompt_ = prompt;
  default_ = defaultIndex;
  // Indexes refer to this stored list: "a", "a", "b" is held as two entries, so "b" has index 1.
  for (const std::string& item : items) items_.SetValue(item, item);
  if (items_.Count() == 0) return -1;
  // A default outside the list falls back to the first item.
  chosen_ = defaultIndex > 0 && defaultIndex < items_.Count() ? defaultIndex : 0;
  // Built only now because BuildWindow reads the captions, the default and the items set above.
  if (!window_) BuildWindow();
  return window_->ShowModal() == ui::mrOk ? chosen_ : -1;
}

void TListDialog::BuildWindow() {
  window_ = new ui::TForm(this);
  ui::TFont font = window_->Font();
  font.Name = "Arial";
  window_->SetFont(font);
  window_->SetCaption(caption_.empty() ? "Select" : caption_);
  window_->Constraints = {250, ui::Screen().Width - 10, 200, ui::Screen().Height - 30};
  window_->SetBounds(0, 0, 300, 250);
  window_->SetBorderStyle(ui::TFormBorderStyle::bsSizeToolWin);
  window_->SetPosition(ui::TPosition::poDesktopCenter);

  lblPrompt_ = new ui::TLabel(window_);
  lblPrompt_->SetParent(window_);
  lblPrompt_->AutoSize = true;
  lblPrompt_->WordWrap = true;
  lblPrompt_->SetCaption(prompt_);
  const int promptWidth = window_->ClientWidth() - 2;
  const int promptHeight = MeasureText(window_->Font(), prompt_, promptWidth, true).Y;
  // An empty prompt puts the label just above the client area with its bottom at 0, so whatever is
  // placed below the label starts at the top of the window.
  if (prompt_.empty()) lblPrompt_->SetBounds(2, -promptHeight, promptWidth, promptHeight);
  else lblPrompt_->SetBounds(2, 5, promptWidth, promptHeight);

  btnOK_ = new ui::TButton(window_);
  btnOK_->SetParent(window_);
  btnOK_->SetCaption("&OK");
  btnOK_->SetModalResult(ui::mrOk);
  btnOK_->SetDefault(true);
  const int buttonTop = window_->ClientHeight() - btnOK_->Height() - 5;
  btnOK_->SetBounds(static_cast<int>(std::lround(window_->ClientWidth() / 2.0 - btnOK_->Width() - 20)), buttonTop,
                    btnOK_->Width(), btnOK_->Height());
  btnOK_->SetAnchors(ui::akLeft | ui::akBottom);
  btnCancel_ = new ui::TButton(window_);
  btnCancel_->SetParent(window_);
  btnCancel_->SetCaption("&Cancel");
  btnCancel_->SetModalResult(ui::mrCancel);
  btnCancel_->SetCancel(true);
  btnCancel_->SetBounds(btnOK_->Left() + btnOK_->Width() + 25, buttonTop, btnCancel_->Width(), btnCancel_->Height());
  btnCancel_->SetAnchors(ui::akLeft | ui::akBottom);
}

void TListRadioDialog::BuildWindow() {
  TListDialog::BuildWindow();
  // With its own modal result the button could close the window by itself; cleared, it leaves
  // closing to the click handler, which stores the choice first.
  btnOK_->SetModalResult(ui::mrNone);

  group_ = new ui::TRadioGroup(window_);
  group_->SetName("lScrlBx");
  group_->SetParent(window_);
  group_->SetCaption("");
  group_->SetFont(window_->Font());
  const int top = lblPrompt_->Top() + lblPrompt_->Height() + 2;
  group_->SetBounds(5, top, window_->ClientWidth() - 10, btnOK_->Top() - 5 - top);
  group_->SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
  int widest = 0;
  for (int i = 0; i < items_.Count(); ++i) {
    group_->Items().Add(items_.Names(i));
    widest = std::max(widest, TextWidthPx(window_->Font(), items_.Names(i)));
  }
  group_->OnClick = [this](ui::TComponent*) { btnOK_->SetEnabled(group_->ItemIndex() >= 0); };
  // Unlike the fallback in Execute, a default outside the list selects nothing here, and OK stays
  // disabled until an item is clicked.
  group_->SetItemIndex(default_ >= 0 && default_ < items_.Count() ? default_ : -1);
  btnOK_->SetEnabled(group_->ItemIndex() >= 0);
  btnOK_->OnClick = [this](ui::TComponent*) {
    // -2 marks OK without a selection, apart from the -1 for a cancelled dialog.
    chosen_ = group_->ItemIndex() >= 0 ? group_->ItemIndex() : -2;
    window_->SetModalResult(ui::mrOk);
  };

  // Two text lines per item, and room for the widest item beside its radio button.
  const ui::TFont& font = window_->Font();
  // The client height not taken by the group. With a client height of 220 and a group at 20 that
  // is 160 high, this is 60; five items of 13-pixel text then need 2 * 13 * 5 + 60 = 190.
  const int around = group_->Top() + (window_->ClientHeight() - group_->Top() - group_->Height());
  const int height = 2 * TextHeightPx(font) * items_.Count() + around;
  const int width = window_->ClientWidth() + widest + 4 * TextWidthPx(font, "W") - group_->Width();
  const ui::TSizeConstraints& c = window_->Constraints;
  // The group is anchored on four sides, so resizing the form resizes it too; the clamp keeps a
  // long list within the screen.
  window_->SetClientHeight(std::clamp(height, c.MinHeight, c.MaxHeight));
  window_->SetClientWidth(std::clamp(width, c.MinWidth, c.MaxWidth));
}

int ShowRadioListDialog(const std::string& caption, const std::string& prompt, const std::vector<std::string>& items,
                        int defaultIndex) {
  // No delete is needed, as Execute frees the dialog.
  return ui::Create<TListRadioDialog>(nullptr)->Execute(caption, prompt, defaultIndex, items);
}

}  // namespace coreui

