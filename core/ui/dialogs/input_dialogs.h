#pragma once
// The standard one-value dialogs: a text, a confirmation box, a number, a time. Each class function creates
// its dialog, fills it, shows it modally, reads the value back on OK and frees it; it returns the modal
// result.
#include <cstdint>
#include <string>

#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

class TVyxDialog : public ui::TForm {
 public:
  explicit TVyxDialog(ui::TComponent* owner = nullptr);
  ui::TButton* btnOk;
  ui::TButton* btnCancel;

 protected:
  virtual void ShowHook() {}
  void FormShow();
};

class TVyxEdtDialog : public TVyxDialog {
 public:
  explicit TVyxEdtDialog(ui::TComponent* owner = nullptr);
  ui::TLabel* lblPrompt;
  ui::TWinControl* Editor = nullptr;

  void SetPrompt(const std::string& text);
  void SetMaxLength(int n);  // single-line edits only

 protected:
  void ShowHook() override { FocusEditor(); }
  virtual ui::TWinControl* CreateEditor() = 0;
  virtual void FocusEditor() = 0;
  virtual void EditorChanged() = 0;
  virtual void EditorKeyPress(char32_t& key) = 0;
  virtual void ArrangeControls();
  // Creates the editor through CreateEditor; derived constructors call it, as a base constructor cannot.
  void BuildEditor();
};

class TVyxStrDialog : public TVyxEdtDialog {
 public:
  explicit TVyxStrDialog(ui::TComponent* owner = nullptr);
  bool NoQuotes = false;  // refuse the quote-like characters " ' , `
  ui::TEdit* Edit() const { return static_cast<ui::TEdit*>(Editor); }
  virtual void SetText(const std::string& text);
  virtual std::string Text() const;

  static ui::TModalResult Execute(const std::string& caption, const std::string& prompt, std::string& text,
                                  int maxLength = 0, bool noQuotes = false);

 protected:
  ui::TWinControl* CreateEditor() override;
  void FocusEditor() override;
  void EditorChanged() override;
  void EditorKeyPress(char32_t& key) override;
  void Build();
};

class TVyxUpprStrDlg : public TVyxStrDialog {
 public:
  explicit TVyxUpprStrDlg(ui::TComponent* owner = nullptr);
  void SetText(const std::string& text) override;
  std::string Text() const override;
  static ui::TModalResult Execute(const std::string& caption, const std::string& prompt, std::string& text,
                                  int maxLength = 0, bool noQuotes = false);
};

class TVyxChxDialog : public TVyxEdtDialog {
 public:
  explicit TVyxChxDialog(ui::TComponent* owner = nullptr);
  ui::TCheckBox* CheckBox() const { return static_cast<ui::TCheckBox*>(Editor); }
  void SetChecked(bool checked);
  static ui::TModalResult Execute(const std::string& caption, const std::string& prompt,
                                  const std::string& checkCaption, bool& checked);

 protected:
  ui::TWinControl* CreateEditor() override;
  void FocusEditor() override;
  void EditorChanged() override {}
  void EditorKeyPress(char32_t&) override {}
  void ArrangeControls() override;
};

struct TNumImputSpec {
  std::string Caption;
  std::string Prompt;
  double Minimum = 0;  // 0 with a 0 maximum: no range
  double Maximum = 0;
  uint8_t Decimals = 0;
};

class TVyxNumDialog : public TVyxEdtDialog {
 public:
  explicit TVyxNumDialog(ui::TComponent* owner = nullptr);
  ui::TSpinEdit* Spin() const { return static_cast<ui::TSpinEdit*>(Editor); }
  uint8_t Decimals = 14;
  bool AllowNegative = true;

  virtual void SetValue(double value);
  double Value() const;  // what the edit holds, rounded to the decimals; 0 for what is not a number
  bool HasRange() const { return spec_.Minimum != 0 || spec_.Maximum != 0; }
  virtual void CreateSpec(const TNumImputSpec& spec);

  static ui::TModalResult ExecuteSpec(double& value, const TNumImputSpec& spec);
  static ui::TModalResult ExecuteRange(double& value, const std::string& caption, const std::string& prompt,
                                       double minimum, double maximum, uint8_t decimals);
  static ui::TModalResult ExecuteDecimals(double& value, const std::string& caption, const std::string& prompt,
                                          uint8_t decimals);
  static ui::TModalResult Execute(double& value, const std::string& caption, const std::string& prompt);
  static ui::TModalResult ExecuteInteger(const std::string& caption, const std::string& prompt, int& value);

  // Halves away from zero at the decimals: (whole part of v*10^d + whole part of twice its fraction) / 10^d.
  static double RoundToDecimals(double value, int decimals);

 protected:
  ui::TWinControl* CreateEditor() override;
  void FocusEditor() override;
  void EditorChanged() override;
  void EditorKeyPress(char32_t& key) override;
  TNumImputSpec spec_;
};

class TVyxPosNumDialog : public TVyxNumDialog {
 public:
  explicit TVyxPosNumDialog(ui::TComponent* owner = nullptr);
  void CreateSpec(const TNumImputSpec& spec) override;
  static ui::TModalResult ExecuteSpec(double& value, const TNumImputSpec& spec);
};

// A duration in seconds.
class TTimeObj {
 public:
  double Seconds = 0;
  double GetHours() const { return Seconds / 3600.0; }
  void SetHours(double hours) { Seconds = hours * 3600.0; }
  void Split(int& days, int& hours, int& minutes, double& seconds) const;
  void SplitHours(int& hours, int& minutes, double& seconds) const;  // days folded into hours
  void AddSeconds(double s) { Seconds += s; }
  void AddMinutes(double m) { Seconds += m * 60.0; }
  void AddHours(double h) { Seconds += h * 3600.0; }
  void AddDays(double d) { Seconds += d * 86400.0; }
  void SetTime(int days, int hours, int minutes, double seconds);
};

class THrMinSecDeciHrDlg : public TVyxDialog {
 public:
  explicit THrMinSecDeciHrDlg(ui::TComponent* owner = nullptr);
  ui::TLabel *lblHours, *lblMinutes, *lblSeconds, *lblDecimalHours;
  ui::TSpinEdit *speHours, *speMinutes, *speSeconds;
  ui::TEdit* edtDecimalHours;
  int Decimals = 5;
  TTimeObj Time;

  void SetHours(double hours);
  double Hours() const { return Time.GetHours(); }

  static ui::TModalResult Execute(double& hours, const std::string& caption, int decimals);
  static ui::TModalResult ExecuteDefault(double& hours) { return Execute(hours, "", 5); }
  static ui::TModalResult ExecuteCaption(double& hours, const std::string& caption) {
    return Execute(hours, caption, 5);
  }
  static ui::TModalResult ExecuteDecimals(double& hours, int decimals) { return Execute(hours, "", decimals); }

 private:
  void SpinChanged();
  void ShowDecimalHours();
  bool settingHours_ = false;
};

// The keys a number edit accepts: digits and backspace; the decimal point once; the minus sign at the start
// when negatives are allowed; and no more decimals than `maxDecimals` (below 0: any).
bool IsValidNumericKey(char32_t key, const std::string& text, bool allowNegative, int maxDecimals, int selStart,
                       int selLength);

}  // namespace coreui
