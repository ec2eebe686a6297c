#pragma once
// "BOM Defaults": the default revision name of new bills and the style of routing-sequence numbering, in the
// single BOMDEFAULT row; nothing may be edited while the bill-of-material editor is open. "Bill of
// Manufacturing Guidelines": seven read-only pages paged with "Back" and "Next", each with its video.
#include <memory>
#include <string>
#include <vector>

#include "core/data/settings/bom_settings_obj.h"
#include "core/ui/dialogs/one_row_settings_form.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace bom {

// The screen's own copy of the settings row, which it edits and saves.
class TBomSettingsEdit : public core::TBomSettingsObj {
 public:
  // The object's own checks; false with the text to show.
  bool Check(std::string& reason);
};

class TFrmBomSettings : public coreui::TOneRowSettingsForm {
 public:
  explicit TFrmBomSettings(ui::TComponent* owner = nullptr);
  ~TFrmBomSettings() override;
  std::string ClassName() const override { return "TFrmBomSettings"; }

  static coreui::TSettingsClass GetSettingsClass() { return coreui::SettingsClassOf<core::TBomSettingsObj>(); }
  static coreui::TSettingsFormClass GetFormClass() { return coreui::SettingsFormClassOf<TFrmBomSettings>(); }
  core::TOneRowSettingsObj& GetSettingsObj() override;
  TBomSettingsEdit& Settings();

  ui::TPanel *pnlMsg = nullptr, *pnlSpacer = nullptr, *pnlButtons = nullptr;
  ui::TLabel *lblMsg = nullptr, *lblMethod = nullptr;
  ui::TGroupBox *gbxRevisions = nullptr, *gbxRouting = nullptr;
  ui::TButtonEdit* edtMethod = nullptr;
  ui::TRadioGroup* rgSequence = nullptr;
  ui::TButton *btnSave = nullptr, *btnCancel = nullptr;
  db::TDataSource dSrcBomSettings;
  bool BomEditorOpen() const { return editorOpen_; }

  void FormActivate();
  void btnSaveClick();
  void btnCancelClick();
  void edtMethodButtonClick();

 protected:
  void HookSettingsObj() override;
  void SettingsFieldChanged(db::TField& field) override;
  void SettingsHooked() override;

 private:
  void LoadControls();
  void SetSaveEnabled(bool enabled) { btnSave->SetEnabled(enabled); }
  std::unique_ptr<TBomSettingsEdit> settings_;
  bool loading_ = false, editorOpen_ = false;
};

// The main menu's "BOM Defaults", modally.
void ShowBomDefaults();

class TfrmBOMWiz : public coreui::TVyxForm {
 public:
  explicit TfrmBOMWiz(ui::TComponent* owner = nullptr);

  // Brings an open guide to the front, or opens the single one (not modal); it is freed when closed.
  static void ShowGuidelines();
  // The page's path under the link server ("bomwizintro/" ...).
  static std::string VideoPath(int pageIndex);

  void btnBackClick();
  void btnNextClick();
  void btnCancelClick() { Close(); }
  void btnVideoClick(int pageIndex);
  void ShowPage(int pageIndex);

  ui::TPageControl* pcGuidelines = nullptr;
  ui::TPanel* pnlSide = nullptr;
  std::vector<ui::TLabel*> PageCaptions;
  std::vector<ui::TButton*> VideoButtons;
  ui::TButton *btnBack = nullptr, *btnNext = nullptr, *btnCancel = nullptr;
};

}  // namespace bom
