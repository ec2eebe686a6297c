#pragma once
// The from/to grid as the stock screens use it: one type per item, one from entry per stock row (location and
// characteristic values with the quantity on hand), to entries that say where how much goes. Loads the rows
// from the stock ledger, scales quantities by the characteristic factors, checks serial values and quantities
// as they are typed, and turns entries into queued stock transactions.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "areas/inventory/entry/from_to_grid.h"
#include "areas/inventory/views/item_trans_list.h"

namespace items {
class TSerCharFormat;
}

namespace inventory {

class TInvTypeData;
class TInvTypeList;
class TInvFromCombo;
class TInvToCombo;

enum TInvDefKind : uint8_t { dkNone = 0, dkLocation = 1, dkCharacteristic = 2 };

class TInvFldDef : public TFldDef {
 public:
  using TFldDef::TFldDef;
  std::string DbColumn;  // the ITEMH column of the value; empty for fields that are not stored
  uint8_t DefKind = dkNone;
  bool IsMultiplier = false;
  bool IsSerialized = false;
  items::TSerCharFormat* SerialFormat = nullptr;  // not owned

  bool HasSerialFormat() const { return SerialFormat != nullptr; }
  void SetSerialFormat(items::TSerCharFormat* format) { SerialFormat = format; }
  bool TakeNextSerial(const std::string& itemCode, base::Variant& value);
};

// Fixed field names, as the stock screens address them.
namespace invfld {
constexpr const char* ItemCode = "ITEMCODE";
constexpr const char* Cost = "IEMCOST";
constexpr const char* FromLoc = "FROMLOC";
constexpr const char* FromCharQty = "FROMCHARQTY";
constexpr const char* FromQty = "FROMQTY";
constexpr const char* TransQty = "TRANSQTY";
constexpr const char* StockQty = "MULLTIQTY";
constexpr const char* ToLoc = "TRANFLOC";
constexpr const char* ProjToQty = "PROJTOQTY";
}  // namespace invfld

class TInvToCombo : public TToCombo {
 public:
  using TToCombo::TToCombo;
  double TransQty() const;
  void SetTransQty(double x);  // also the stock quantity, by the entry's factor
  double StockQty() const;
  void SetStockQty(double x);
  std::string ToLocation() const;
  void SetToLocation(const std::string& loc);
  double ProjectedQty() const;
  void SetProjectedQty(double x);
  // False when a location or characteristic value is missing, so no query can say.
  bool QueryOnHandAtTarget(double& qty) const;
  void RecalcProjectedQty();
  TInvTypeData& InvTypeData() const;
};

class TInvToComboList : public TToComboList {
 public:
  using TToComboList::TToComboList;
  void InitNew(TFldCombo* item) override;

 protected:
  std::unique_ptr<TFldCombo> CreateItem() override { return std::make_unique<TInvToCombo>(*this); }
};

class TInvFromCombo : public TFromCombo {
 public:
  using TFromCombo::TFromCombo;
  std::string ItemCode() const;
  void SetItemCode(const std::string& code);
  std::string FromLocation() const;
  double Cost() const;
  void SetCost(double cost);
  double FromQty() const;
  void SetFromQty(double qty);  // writes only a different value
  void SetFromCharQty(double qty);
  TInvTypeData& InvTypeData() const;
  TInvToCombo* AddInvTo() { return static_cast<TInvToCombo*>(AddTo()); }
  TInvToCombo* InvTo(int i) const { return static_cast<TInvToCombo*>(ToList().To(i)); }
  double TransQtyTotal() const;
  double StockQtyTotal() const;
  void LoadToRows(const std::string& location, bool nonZero);
  bool CanAdd() const override;

 protected:
  std::unique_ptr<TToComboList> CreateToList() override { return std::make_unique<TInvToComboList>(*this); }
};

class TInvFromComboList : public TFromComboList {
 public:
  using TFromComboList::TFromComboList;
  void InitNew(TFldCombo* item) override;

 protected:
  std::unique_ptr<TFldCombo> CreateItem() override { return std::make_unique<TInvFromCombo>(*this); }
};

// The location markers of LoadFromRows: a blank location and no location at all.
constexpr const char* kBlankLocation = "00#%BLNK";
constexpr const char* kNullLocation = "00#%NULL";

// The hooks of DefineCharColumns. Mode: 0 no field, 1 hidden, 2 shown read-only, 3 editable.
using TOnDecideCharColumn =
    std::function<void(TInvTypeData* type, bool isFrom, int& mode, std::string& fieldName)>;
using TOnCharColumnsCreated =
    std::function<void(void* sender, TInvTypeData* type, TInvFldDef* fromDef, TInvFldDef* toDef)>;

class TInvTypeData : public TTypeData {
 public:
  using TTypeData::TTypeData;

  bool Serialized() const { return serialized_; }
  const std::string& ItemCode() const { return itemCode_; }
  void SetItemCode(const std::string& code);
  std::string Description;
  double AvgCost() const { return avgCost_; }
  void SetAvgCost(double value);
  TInvFldDef *FromLocDef = nullptr, *ItemCodeDef = nullptr, *FromQtyDef = nullptr, *FromCharQtyDef = nullptr,
             *CostDef = nullptr, *ToLocDef = nullptr, *ProjToQtyDef = nullptr, *TransQtyDef = nullptr,
             *StockQtyDef = nullptr;
  bool AllowNegativeTransQty() const { return allowNegativeTransQty_; }
  void SetAllowNegativeTransQty(bool value);
  bool HasMultiplier() const { return hasMultiplier_; }
  void SetHasMultiplier(bool value);
  virtual void SetSerialized(bool value);

  TInvTypeList& InvList() const;
  TInvFromCombo* AddFrom() { return static_cast<TInvFromCombo*>(FromList().AddFrom()); }
  TInvFromCombo* InvFrom(int i) const { return static_cast<TInvFromCombo*>(FromList().From(i)); }
  TInvFldDef* InvFieldDefs(int i) const { return static_cast<TInvFldDef*>(FieldDef(i)); }
  TInvFldDef* FindInvFieldDef(const std::string& name) const { return static_cast<TInvFldDef*>(FindFieldDef(name)); }
  TInvFldDef* FindDefByColumn(const std::string& column, bool isFrom) const;

  void DefineCharColumns(const std::string& itemCode, const std::string& description,
                         const TOnCharColumnsCreated& onColumnsCreated, void* sender,
                         const TOnDecideCharColumn& onDecideColumn);
  std::vector<std::string> CharOptions(const std::string& charName);
  // One characteristic field as DefineCharColumns makes it; mode as the decision hook gives it (not 0).
  TInvFldDef* AddCharField(bool isFrom, const std::string& name, const std::string& caption, TFldType type, int mode,
                           bool serialized, double mult, const std::string& lookup, const std::string& charName);

  // The stock-row query; the location may be one of the markers.
  std::string BuildOnHandSql(const std::string& location, bool nonZero, const std::string& extraCharSql = {}) const;
  void LoadFromRows(const std::string& location, const std::string& extraCharSql, bool nonZero);
  void LoadAllFromRows() { LoadFromRows({}, {}, false); }
  void LoadLocationFromRows(const std::string& location) { LoadFromRows(location, {}, false); }
  void LoadLocationFromRowsWhere(const std::string& location, const std::string& extra) {
    LoadFromRows(location, extra, false);
  }
  void LoadLocationFromRowsNonZero(const std::string& location, bool nonZero) { LoadFromRows(location, {}, nonZero); }

  bool SameLocationAndChars(const TToCombo* to, const TFromCombo* from) const;
  double MultiplierFactor(const TFldCombo* combo, const TInvFldDef* overrideDef, const base::Variant& overrideValue);
  double CurrentFactor(const TFldCombo* combo) { return MultiplierFactor(combo, nullptr, base::Variant::Null()); }
  bool SerialUnusedInFrom(const TFromCombo* from, const TFldDef* def, const base::Variant& value) const;
  bool SerialUnusedInTo(const TToCombo* to, const TFldDef* def, const base::Variant& value) const;
  bool VerifySerialHistory(const TInvFldDef* def, const base::Variant& value, std::string& errorText);
  double FromQtyTotal() const { return FromList().Total(FromQtyDef); }
  double TransQtyTotal() const { return FromList().Total(TransQtyDef); }
  double StockQtyTotal() const { return FromList().Total(StockQtyDef); }
  void UpdateTransQtyEditable();

  TTransRec* QueueTransaction(TItemTransList& transList, TFldCombo* combo, const std::string& reference,
                              TItemHistTransType transType, double charQty, double stockQty);
  int QueueWriteOff(TItemTransList& transList, TItemHistTransType transType, const std::string& reference);

  static double RoundQty(double x);
  static std::string FormatQtyText(double x);

  ui::TWinControl* CreateNumberEditor(TFldDef* def) override;
  void AttachLookup(ui::TCustomEdit* edit) override;
  void DetachLookup() override;
  void DrawSubtotalRow(ui::TCanvas& canvas, const ui::TRect& rect, TFromCombo* from) override;
  void DrawTotalsRow(ui::TCanvas& canvas, const ui::TRect& rect, int section) override;
  void DrawValueRow(ui::TCanvas& canvas, const ui::TRect& rect, bool withGridLines, int lines,
                    const std::vector<std::pair<TFldDef*, base::Variant>>& values, int section);

 protected:
  void DefineFields() override;
  std::unique_ptr<TFromComboList> CreateFromComboList() override { return std::make_unique<TInvFromComboList>(*this); }
  std::unique_ptr<TFldDef> CreateFieldDef() override { return std::make_unique<TInvFldDef>(FieldDefs()); }

 private:
  void ConfigureCharField(TInvFldDef* def, int mode, bool serialized, double mult, const std::string& lookup,
                          TFldType type, const std::string& charName);
  bool serialized_ = false;
  std::string itemCode_;
  double avgCost_ = 0;
  bool allowNegativeTransQty_ = false;
  bool hasMultiplier_ = false;
};

struct TCharTableInfo {
  std::string CharName;
  std::vector<std::string> Options;
  std::vector<double> Factors;
};

class TInvTypeList : public TTypeList {
 public:
  TInvTypeList();
  ~TInvTypeList() override;

  std::function<void(TInvToCombo* to)> OnCalcProjectedQty;
  bool CheckAvailable = true;
  bool CheckSerialHistory = true;
  bool LimitSerialRows = true;

  TInvTypeData* AddItemType() { return static_cast<TInvTypeData*>(AddType()); }
  TInvTypeData* InvTypes(int i) const { return static_cast<TInvTypeData*>(Types(i)); }
  const TCharTableInfo& GetCharTable(const std::string& charName);
  double OptionFactor(const std::string& charName, const std::string& option);
  // The characteristic's column of the stock ledger, checked against the catalogue; raises for a name that
  // is no column of ITEMH.
  std::string LedgerColumn(const std::string& charName);

  coreui::TFrmPopDrpSQLLookup* GetLookup() override;
  void ToAdded(TToComboList* list, TToCombo* to) override;
  void ValueChanged(TFldCombo* combo, TFldDef* def) override;
  void TotalChanged(TFldCombo* combo, TFldDef* def) override;
  void Validate(const base::Variant& oldValue, const base::Variant& newValue, std::string& errorText, bool& accept,
                TFldDef* def, TFldCombo* combo) override;
  bool CanEdit(TColSpec* col, TFldCombo* combo) override;

 protected:
  std::unique_ptr<TTypeData> CreateType() override { return std::make_unique<TInvTypeData>(*this); }

 private:
  std::vector<TCharTableInfo> charTables_;
  std::vector<std::string> ledgerColumns_;
  ui::TOwned<coreui::TFrmPopDrpSQLLookup> itemLocLookup_;
};

// What a screen that moves stock on the grid says and posts: every source row with targets is checked and
// queued negative, each of its targets positive, and the list is posted in one transaction.
struct TStockMoveTexts {
  std::string Reference;
  TItemHistTransType TransType = ihtTransfer;
  std::string MoreThanOnHand, NoQty, SameValues;
  std::string PostError, NothingDone;  // the error box: PostError, the message, NothingDone
};

// The first failing check shows its message and makes its row current, the posting's error shows its box;
// in both cases nothing is written and false comes back. False also when nothing was queued.
bool PostStockMoves(TInvTypeList& list, const TStockMoveTexts& texts);

}  // namespace inventory
