#pragma once
// One question answered by picking one of several texts, in a window built in code.
#include <string>
#include <vector>

#include "platform/base/string_list.h"
#include "platform/ui/model/component.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

class TListDialog : public ui::TComponent {
 public:
  explicit TListDialog(ui::TComponent* owner = nullptr) : ui::TComponent(owner) {}

  // The chosen index, or -1 (no items, or not OK). The dialog frees itself afterwards.
  int Execute(const std::string& caption, const std::string& prompt, int defaultIndex,
              const std::vector<std::string>& items);

  const base::TStringList& Items() const { return items_; }
  int ChosenIndex() const { return chosen_; }
  const std::string& Caption() const { return caption_; }
  const std::string& Prompt() const { return prompt_; }
  ui::TForm* Window() const { return window_; }
  ui::TLabel* PromptLabel() const { return lblPrompt_; }
  ui::TButton* OKButton() const { return btnOK_; }
  ui::TButton* CancelButton() const { return btnCancel_; }

 protected:
  virtual void BuildWindow();
  base::TStringList items_;  // name=value with each text as its own value: repeats once, empty texts never
  int chosen_ = -1, default_ = 0;
  std::string caption_, prompt_;
  ui::TForm* window_ = nullptr;
  ui::TLabel* lblPrompt_ = nullptr;
  ui::TButton *btnOK_ = nullptr, *btnCancel_ = nullptr;
};

class TListRadioDialog : public TListDialog {
 public:
  using TListDialog::TListDialog;
  ui::TRadioGroup* RadioGroup() const { return group_; }

 protected:
  void BuildWindow() override;

 private:
  ui::TRadioGroup* group_ = nullptr;
};

int ShowRadioListDialog(const std::string& caption, const std::string& prompt, const std::vector<std::string>& items,
                        int defaultIndex);

}  // namespace coreui
