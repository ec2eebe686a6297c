#pragma once
// The BOM reference import (type 6): references (a location coordinate, a drawing bubble number) of bill
// component lines, each row naming its line by parent item, revision and line number. The references of every
// line the file names are replaced; other lines keep theirs.
#include <set>

#include "core/ui/imports/import_gui.h"

namespace admin {

class TfrmImportBOMReferences : public coreui::TfrmImportGUI {
 public:
  using coreui::TfrmImportGUI::TfrmImportGUI;
  std::string ClassName() const override { return "TfrmImportBOMReferences"; }
  enum TFieldId { fidParent = 0, fidRevision = 1, fidLineNo = 2, fidComponent = 3, fidReference = 4, fidQty = 5 };

  // The look-ups by the row's texts, -1 when there is none: the parent's bill, its revision, and the revision's
  // input line of that number.
  double BillOfRow();
  double RevisionOfRow(double bill);
  double LineOfRow(double revision);

 protected:
  void DefineImport() override;
  void BeforeImport() override { replaced_.clear(); }
  void AfterImport() override { replaced_.clear(); }
  void ImportRecord() override;

 private:
  std::set<double> replaced_;  // the lines whose old references this run removed
};

void ShowImportBOMReferences();

}  // namespace admin
