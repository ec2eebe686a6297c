#pragma once
// The selling-price imports: "Base Prices" (type 3) sets each item's base price; "Qty Breaks by Price" (type 4)
// loads base prices and quantity-break unit prices together; "Qty Breaks by Percent" (type 5) loads breaks as a
// percentage of the existing base price. An item's first imported break row replaces all its previous breaks.
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ui/imports/import_gui.h"

namespace admin {

// A base-price row's quantity: blank, "BASE" in any case, or a text that reads as 0.
bool IsBaseQtyText(const std::string& text);
// 0 for a base-price row's quantity or a text that does not read as a number; else the number.
double QtyTextToNumber(const std::string& text);
// "10%" is 0.1, and so is 0.1; rounded half away from zero to 6 decimals. Raises for an empty or unreadable text.
double StrToPercent(const std::string& text);

class TfrmImportBasePrices : public coreui::TfrmImportGUI {
 public:
  using coreui::TfrmImportGUI::TfrmImportGUI;
  std::string ClassName() const override { return "TfrmImportBasePrices"; }
  enum TFieldId { fidItem = 0, fidPrice = 1 };

 protected:
  void DefineImport() override;
  void PrepareRecord() override;
  void ImportRecord() override;
};

// One item of a quantity-break file, in order of first appearance.
struct TImportQtyBreaksRec {
  std::string ItemCode;
  bool BaseProvided = false;  // by-price import only
  bool BreaksDeleted = false;
  std::vector<double> Quantities;
};

class TfrmImportQtyBreaksBase : public coreui::TfrmImportGUI {
 public:
  using coreui::TfrmImportGUI::TfrmImportGUI;
  enum TFieldId { fidItem = 0, fidQty = 1, fidValue = 2 };
  const std::vector<TImportQtyBreaksRec>& Items() const { return items_; }

 protected:
  void BeforeImport() override;
  void AfterImport() override;
  // The record of the row's item (registered by BeforeImport).
  TImportQtyBreaksRec& ItemOfRow();
  // The rule that refuses a quantity the item's rows already gave.
  void AddQtyDupeRule(core::TImportField& field);
  // The first row of an item replaces the item's previous breaks.
  void DeleteBreaksOnce(TImportQtyBreaksRec& item);
  // The new break's UNIQNUM.
  double InsertBreak(const std::string& item, double quantity, double percent, double price, double baseId);
  // Whether the current row gives the item's base price.
  virtual bool IsBaseRow() { return false; }

 private:
  std::vector<TImportQtyBreaksRec> items_;
  std::unordered_map<std::string, size_t> index_;
};

class TfrmImportQtyBreaksByPrice : public TfrmImportQtyBreaksBase {
 public:
  using TfrmImportQtyBreaksBase::TfrmImportQtyBreaksBase;
  std::string ClassName() const override { return "TfrmImportQtyBreaksByPrice"; }

 protected:
  void DefineImport() override;
  void BeforePost() override { orphans_.clear(); }
  void ImportRecord() override;
  void AfterPost() override;
  bool IsBaseRow() override;

 private:
  // Breaks written before their item had a base price, completed once the run's rows are in.
  std::vector<std::pair<double, std::string>> orphans_;
};

class TfrmImportQtyBreaksByPercent : public TfrmImportQtyBreaksBase {
 public:
  using TfrmImportQtyBreaksBase::TfrmImportQtyBreaksBase;
  std::string ClassName() const override { return "TfrmImportQtyBreaksByPercent"; }

 protected:
  void DefineImport() override;
  void ImportRecord() override;
};

void ShowImportBasePrices();
void ShowImportQtyBreaksByPrice();
void ShowImportQtyBreaksByPercent();

}  // namespace admin
