#pragma once
// The location import (type 8): new stock locations, and the description and flags of existing ones. Codes are
// kept in upper case, so a row in any case updates the location.
#include <memory>

#include "core/ui/imports/import_gui.h"
#include "platform/db/query.h"

namespace admin {

class TfrmImportItemLocations : public coreui::TfrmImportGUI {
 public:
  using coreui::TfrmImportGUI::TfrmImportGUI;
  ~TfrmImportItemLocations() override;
  std::string ClassName() const override { return "TfrmImportItemLocations"; }

  enum TFieldId { fidLocId = 0, fidDescript = 1, fidTransitory = 2, fidNotes = 3 };

 protected:
  void DefineImport() override;
  void ImportRecord() override;

 private:
  void PrepareStatements(bool transitory, bool notes);
  void BindNotes(db::TQuery& q);
  // Prepared on first use in the shape of the run's mapping, kept while the mapping keeps it.
  std::unique_ptr<db::TQuery> exists_, update_, insert_;
  int shape_ = -1;
};

void ShowImportItemLocations();

// The rule both small code imports give their required fields: an empty cell (spaces count as a value) fails
// with "The <caption> field cannot be empty.".
void AddNonEmptyRule(core::TImportField& field);

}  // namespace admin
