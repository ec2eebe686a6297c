#pragma once
// The financial transfer's settings in the GLSETUP row (the AR line item ID, whether the exports carry
// addresses, how the GL summary states its amounts, the export folder), the list types the GL summary
// groups by, and the "Financial Transfer Defaults" dialog that edits the ID and the folder.
#include <string>

#include "core/data/settings/one_row_settings_obj.h"
#include "core/ui/dialogs/one_row_settings_form.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace ledger {

class TGLTrfSettingsObj : public core::TOneRowSettingsObj {
 public:
  enum { colArLineItemId, colArInclAddr, colApInclAddr, colDrCrMethod, colFilePath };
  enum TListType { ltPeriod, ltMonth, ltWeek, ltDay };
  static constexpr int ListTypeCount = 4;

  std::string GetTableName() const override { return "GLSETUP"; }

  static std::string ListTypeName(int value);
  static std::string ListTypeCode(int value);
  static int ListTypeOfCode(const std::string& letter);  // any letter but M, W and D is the period list
  static std::string ListTypeFromCaption(int value);
  // Reopens the in-memory table (adding the two fields when it lacks them) with the four list types.
  static void FillListTypes(db::TMemData& dataSet, const std::string& codeField, const std::string& nameField);

  // The export folder, trimmed; a file name in it (the bare name while no folder is set).
  std::string TransferFolder() const;
  std::string TransferFile(const std::string& name) const;

 protected:
  void DefineColumns() override;
};

// The program-wide instance: made and loaded at the first call, then returned as it is.
TGLTrfSettingsObj& GetGLTrfSettings();
// Frees it (before its database closes); the next call makes it again.
void FreeGLTrfSettings();

class TfrmGLTransferSettings : public coreui::TOneRowSettingsForm {
 public:
  explicit TfrmGLTransferSettings(ui::TComponent* owner = nullptr);

  static coreui::TSettingsClass GetSettingsClass() { return coreui::SettingsClassOf<TGLTrfSettingsObj>(); }
  static coreui::TSettingsFormClass GetFormClass() { return coreui::SettingsFormClassOf<TfrmGLTransferSettings>(); }
  core::TOneRowSettingsObj& GetSettingsObj() override { return GetGLTrfSettings(); }

  void editChange();
  void btnSaveClick();
  void btnCancelClick();
  void dxButtonEditFILEPATHButtonClick();

  db::TMemData mdListTypes;
  ui::TGroupBox *GroupBoxAR, *GroupBoxAll;
  ui::TLabel *lblLineItemID, *lblFilePath;
  ui::TEdit* edtARInvoiceLineItemID;
  ui::TButtonEdit* dxButtonEditFILEPATH;
  ui::TButton *btnSave, *btnCancel;

 protected:
  void HookSettingsObj() override;
  void SettingsFieldChanged(db::TField& field) override;
  void SettingsHooked() override;
  void BeforeSaveSettings() override;

 private:
  void SetSaveEnabled(bool enabled);
  bool loading_ = false;
};

// The menu command: the dialog, modally.
void ShowGLTransferSettings();

}  // namespace ledger
