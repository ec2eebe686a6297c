#pragma once
// The manufacturer import (type 0): new manufacturers, those that exist skipped; and the small query holder
// that answers whether a manufacturer exists.
#include "core/data/modules/vyx_query_obj.h"
#include "core/ui/imports/import_gui.h"

namespace admin {

class TMfgUtils : public core::TVyxQueryObj {
 public:
  using core::TVyxQueryObj::TVyxQueryObj;
  std::string ClassName() const override { return "TMfgUtils"; }
  static TMfgUtils& Instance();
  static bool Exists(const std::string& name);
};

class TfrmImportManufacturers : public coreui::TfrmImportGUI {
 public:
  using coreui::TfrmImportGUI::TfrmImportGUI;
  std::string ClassName() const override { return "TfrmImportManufacturers"; }
  enum TFieldId { fidName = 0, fidWeb = 1, fidPhone = 2, fidFax = 3, fidEmail = 4, fidNotes = 5 };

 protected:
  void DefineImport() override;
  void ImportRecord() override;
};

void ShowImportManufacturers();

}  // namespace admin
