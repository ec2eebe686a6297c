#pragma once
// The stock item imports: new items with a full set of defaults (type 14; rows for existing items are ignored)
// and changes to the mapped columns of existing items (type 15; rows for unknown items are ignored). Both keep
// UPC bar codes unique across the items and the file.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "areas/admin/import/import_user_fields.h"
#include "core/ui/imports/import_gui.h"

namespace admin {

// One item's bar code, as the run knows it: what the table held at the start, then each row checked.
struct TImportItemBarcodeObj {
  std::string ItemCode;
  std::string Barcode;  // trimmed
};
using TImportItemInitialBarcodeObj = TImportItemBarcodeObj;
using TImportItemUpdateBarcodeObj = TImportItemBarcodeObj;

// The bar codes of every item: checked and changed row by row, so a code repeated within the file is caught
// on its second row, and a code cleared by one row is free for a later one.
class TImportItemBarcodes {
 public:
  void Load();  // every item whose trimmed bar code is not blank
  void Clear();
  // False when another item holds the (non-blank) bar code; else the item now holds it.
  bool Assign(const std::string& itemCode, const std::string& barcode);

 private:
  std::unordered_map<std::string, std::string> byItem_;
  std::unordered_map<std::string, std::unordered_set<std::string>> byCode_;
};

class TfrmImportItemsBase : public coreui::TfrmImportGUI {
 public:
  using coreui::TfrmImportGUI::TfrmImportGUI;

  // Identifiers shared by both imports' fields; the update import lacks "Mfg or Purch (M/P)" and "Create Date",
  // so its identifiers from "Item Notes" on are one less.
  enum TField {
    fItemId,
    fDescript,
    fUOM,
    fCategory,
    fMorP,
    fNotes,
    fCost,
    fLocation,
    fLocationR,
    fLocGroup,
    fDrawingNo,
    fDrawingTitle,
    fWeight,
    fVolume,
    fStdPack,
    fTaxCode,
    fWarranty,
    fBarcode,
    fCreateDate,
    fFieldCount
  };
  core::TImportField* Field(TField f) const { return fields_[f]; }
  core::TImportField* Mapped(TField f) const { return fields_[f] && fields_[f]->IsMapped() ? fields_[f] : nullptr; }
  TImportItemBarcodes Barcodes;

 protected:
  // Defines the fields in grid order, with the rules both imports give them; isNew picks the identifiers and the
  // required flags.
  void DefineItemFields(bool isNew);
  void PrepareRecord() override;
  void BeforeImport() override;
  void AfterImport() override;
  // The location the row gives in a mapped column, or the default (issue or receipt) when unmapped or blank.
  std::string LocationOrDefault(TField f, bool receipt) const;
  // The mapped columns both imports write alike: drawing, bar code, sizes, codes and the user fields.
  void AddCommonColumns(core::TSQLStatementMaker& m) const;

  TImportUserFields userFields_;

 private:
  core::TImportField* fields_[fFieldCount] = {};
};

class TfrmImportItemsInitial : public TfrmImportItemsBase {
 public:
  using TfrmImportItemsBase::TfrmImportItemsBase;
  std::string ClassName() const override { return "TfrmImportItemsInitial"; }

 protected:
  void DefineImport() override;
  void ImportRecord() override;
};

class TfrmImportItemsUpdate : public TfrmImportItemsBase {
 public:
  using TfrmImportItemsBase::TfrmImportItemsBase;
  std::string ClassName() const override { return "TfrmImportItemsUpdate"; }

 protected:
  void DefineImport() override;
  void ImportRecord() override;
};

void ShowImportItemsInitial();
void ShowImportItemsUpdate();

}  // namespace admin
