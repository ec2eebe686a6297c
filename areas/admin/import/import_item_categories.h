#pragma once
// The item category import (type 9): new categories, and the descriptions of existing ones (found without
// regard to case).
#include "core/ui/imports/import_gui.h"

namespace admin {

class TfrmImportItemCategories : public coreui::TfrmImportGUI {
 public:
  using coreui::TfrmImportGUI::TfrmImportGUI;
  std::string ClassName() const override { return "TfrmImportItemCategories"; }

  enum TFieldId { fidCategory = 0, fidDescript = 1 };

 protected:
  void DefineImport() override;
  void PrepareRecord() override;
  void ImportRecord() override;
};

void ShowImportItemCategories();

}  // namespace admin
