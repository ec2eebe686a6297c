#pragma once
// The "Initial Stock Qty" import (type 18): one line per item and location with the opening stock and its
// unit cost. Each accepted line becomes a beginning-balance row of the stock ledger, and the item takes the
// new quantity on hand with the average of its old and imported stock as both average and last cost. Items
// with characteristics, and item-locations that have stock history already, are refused.
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "core/ui/imports/import_gui.h"
#include "platform/db/query.h"

namespace inventory {

class TfrmImportItemQtys : public coreui::TfrmImportGUI {
 public:
  using coreui::TfrmImportGUI::TfrmImportGUI;
  ~TfrmImportItemQtys() override;
  std::string ClassName() const override { return "TfrmImportItemQtys"; }

  static constexpr int ImportType = 18;
  enum TFieldId { fidItem = 0, fidLocation = 1, fidQty = 2, fidCost = 3 };

  // The (item, location) pairs met so far in the file.
  const std::set<std::pair<std::string, std::string>>& Pairs() const { return pairs_; }

 protected:
  void DefineImport() override;
  void ImportRecord() override;
  void BeforeImport() override;
  void AfterImport() override;

 private:
  core::TImportField& FieldById(int id) { return Dataset().Field(id); }
  bool HasRow(db::TQuery& q, const std::string& item, const std::string* location);
  std::set<std::pair<std::string, std::string>> pairs_;
  std::unique_ptr<db::TQuery> qryChars_, qryLocRows_, qryItem_, qryInsert_, qryUpdate_, qryNextId_;
};

// The import, modal; freed when it closes.
void ShowImportItemQtys();

}  // namespace inventory
