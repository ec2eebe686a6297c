#pragma once
// The "MRP Activation Wizard": the checklist of data preparation a company works through before MRP is first
// used, its progress kept in the one row of MRPACTIVATION, each step opening the MRP settings with a filter.
#include <array>
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"

namespace mrp {

class TfrmMRPActivationWiz : public coreui::TVyxForm {
 public:
  // The steps in page order; the last page activates.
  enum TStep {
    stIntro, stLeadDaysP, stJobDaysM, stCtoRemoval, stToOrder, stMrpDefaults, stLeadDaysGenerator,
    stLongLeadDays, stLeadDaysM, stForecastRop, stActivation, stCount
  };

  explicit TfrmMRPActivationWiz(ui::TComponent* owner = nullptr);

  void LoadState();  // reads (and on first use inserts) the row
  void Save();
  bool AllStepsDone() const;  // every step completed, none left for later
  bool Activated() const { return activated_; }
  bool Modified() const { return modified_; }
  bool ManualPolicy() const { return manualPolicy_; }
  // The steps neither completed nor, where allowed, left for later, as the activation warning lists them.
  std::vector<std::string> MissingSteps() const;

  void ShowPage(int page);
  int CurrentPage() const;
  void btnNextClick();
  void btnBackClick();
  void btnCancelClick();
  void btnActivateLdgClick();
  void CompletedClick(int step);
  void LaterClick(int step);
  void SettingsClick(uint8_t startFilter);
  void VideoClick(int step);
  void FormCloseQuery(bool& canClose);
  static std::string VideoPath(int step);

  ui::TPageControl* pcSteps;
  ui::TPanel *pnlSide, *pnlBottom;
  std::array<ui::TLabel*, stCount> StepNames{};
  std::array<ui::TLabel*, stCount> StepIcons{};
  std::array<ui::TCheckBox*, stCount> Completed{};  // none on the activation page
  std::array<ui::TCheckBox*, stCount> Later{};      // only on the two steps that allow it
  ui::TButton *btnBack, *btnNext, *btnCancel, *btnActivateLdg;
  ui::TButton *btnSettingsP, *btnSettingsM, *btnSettingsCto, *btnSettingsToOrder, *btnSettingsLeadDaysM,
      *btnSettingsLongLead, *btnSettingsManual;
  ui::TPopupMenu *pmSettingsP, *pmSettingsM;

 private:
  void Refresh();
  bool TryActivate();
  int Column(int step) const;
  bool guard_ = false, modified_ = false, activated_ = false, manualPolicy_ = false, ldgOn_ = false;
};

// True when MRP is activated (at once, showing nothing, when every step is done); false when refused.
bool ShowMRPActivationWiz();

}  // namespace mrp
