#pragma once
// The imports of purchased items' sources: "Item Suppliers" (type 2: the supplier's part number, description,
// unit and multiplier, its current fixed price and the default supplier) and "Mfgr Part Numbers" (type 1: the
// manufacturer's part number and the default manufacturer). One row per item and source; a pair that exists is
// updated in the mapped columns, a new one is inserted with defaults.
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "core/data/sql/sql_statement_maker.h"
#include "core/ui/imports/import_gui.h"

namespace admin {

// An item and a source named on a row of the file.
using TItemSourcePair = std::pair<std::string, std::string>;
using TItemSuppPair = TItemSourcePair;
using TItemMfgPair = TItemSourcePair;

class TfrmImportItemSourcesBase : public coreui::TfrmImportGUI {
 public:
  using coreui::TfrmImportGUI::TfrmImportGUI;
  enum { fidItem = 0, fidSource = 1 };
  const std::set<TItemSourcePair>& Pairs() const { return pairs_; }

 protected:
  // "Item ID" with its three rules and the source's field; `kind` is "Supplier" or "Manufacturer".
  void DefineItemAndSource(const std::string& kind, int sourceLength, bool (*sourceExists)(const std::string&));
  void AddDefaultField(int fieldId);
  void BeforeImport() override { pairs_.clear(); }
  void AfterImport() override { pairs_.clear(); }
  // The cross-reference row of the pair, inserted (keys first, then the values) or updated.
  void WriteXRef(const std::string& kind, bool exists, const std::function<void(core::TSQLStatementMaker&)>& values);

 private:
  std::set<TItemSourcePair> pairs_;
};

class TfrmImportSupplierSources : public TfrmImportItemSourcesBase {
 public:
  using TfrmImportItemSourcesBase::TfrmImportItemSourcesBase;
  std::string ClassName() const override { return "TfrmImportSupplierSources"; }
  enum TFieldId { fidPartNo = 2, fidDescript = 3, fidUOM = 4, fidMultiplier = 5, fidPrice = 6, fidDefault = 7 };

 protected:
  void DefineImport() override;
  void ImportRecord() override;
};

class TfrmImportManufacturerSources : public TfrmImportItemSourcesBase {
 public:
  using TfrmImportItemSourcesBase::TfrmImportItemSourcesBase;
  std::string ClassName() const override { return "TfrmImportManufacturerSources"; }
  enum TFieldId { fidPartNo = 2, fidDefault = 3 };

 protected:
  void DefineImport() override;
  void ImportRecord() override;
};

void ShowImportSupplierSources();
void ShowImportManufacturerSources();

}  // namespace admin
