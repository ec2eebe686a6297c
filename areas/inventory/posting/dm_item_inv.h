#pragma once
// The stock lines of one item for the screens that move its stock in or out: one line per location and
// combination of characteristic values, each entry checked against the ledger as it is typed, the whole set
// checked before an update, then queued as stock transactions or handed to a posting that walks the lines.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "areas/inventory/views/item_trans_list.h"
#include "areas/items/chars/char_specs.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "platform/db/mem_data.h"

namespace core {
class TSelectBuilder;
}
namespace ui {
class TDBGrid;
class TGridColumn;
}  // namespace ui

namespace inventory {

class EDMItemInvException : public core::EVyxError {
 public:
  using core::EVyxError::EVyxError;
};
class EDMItmInvOperationAbandoned : public EDMItemInvException {
 public:
  using EDMItemInvException::EDMItemInvException;
};
// A quiet cancellation: hosts show nothing.
class EDMItmInvOpAbandSilent : public EDMItmInvOperationAbandoned {
 public:
  using EDMItmInvOperationAbandoned::EDMItmInvOperationAbandoned;
};

// Loaded once per preparation of the module.
class TCharSpecsLoaded : public items::TCharSpecs {
 public:
  bool Loaded = false;
  int Load(const std::string& itemCode, db::TQuery& dataset, bool& hasQtyFactor, bool& hasSerialized,
           bool& hasManualSerial, bool& hasAutoSerial) override;
  void Clear() {
    items::TCharSpecs::Clear();
    Loaded = false;
  }
};

// One line's summary: what it does to the stock of its location and characteristic values.
struct TItemInvQty {
  std::string ItemCode, Location;
  items::TCharRecs Chars;  // the item's characteristics with this line's values
  double ProjQty = 0;      // QTYOH + sign x MULTI_QTY
  double TrxnQty = 0;      // sign x MULTI_QTY
};
using TItemInvQtys = std::vector<TItemInvQty>;

class TDmItemInv;
struct TInvGridBinding;
using TQueueCallback = std::function<void(ui::TComponent* host, TItemTransList& list, TTransRec& rec)>;

class TDmItemInv : public core::TDMVyx {
 public:
  TDmItemInv();
  ~TDmItemInv() override;

  db::TQuery qryItemInv, qryItemInfo, qryCharCols;
  db::TMemData dxItemInv;

  virtual void InitModule();
  virtual void DoneModule();
  // Raises to refuse the value the field has just been given.
  virtual void ValidateLineField(db::TField& field);

  void SetItemCode(const std::string& code) { itemCode_ = code; }
  const std::string& GetItemCode() const { return itemCode_; }
  void SetMode(int mode);
  int Mode() const { return mode_; }
  double Sign() const { return mode_ == 1 ? 1 : -1; }
  double Signed(double value) const { return Sign() * value; }
  double ItemAvgCost() const { return itemAvgCost_; }
  std::string Noun, Verb, Past, Gerund;

  bool IncludeChars = true;
  bool AskPastSerialUse = true;
  // Receipt lines take characteristic values as typed, never from a serial format (a return brings back
  // the values the stock went out with).
  bool TypedCharValues = false;
  // The characteristic's values come from its serial format for this item and the module's options.
  bool GeneratesValues(const items::TCharSpec& spec) const { return !TypedCharValues && spec.IsAutoNumbered(itemCode_); }
  std::string FixedReference;
  void SetFixedCost(double cost) {
    hasFixedCost_ = true;
    fixedCost_ = cost;
  }
  double GetFixedCost() const { return hasFixedCost_ ? fixedCost_ : 0; }

  bool HasAutoSerial = false, HasManualSerial = false, HasSerial = false, HasQtyFactor = false;
  bool AnyTransitory = false, AnyNegative = false, AnyBlankLocation = false;
  TCharSpecsLoaded& CharSpecs() { return charSpecs_; }

  void Prepare(bool loadRows);
  void Reset();
  int GetLineCount();
  bool HasChars() const { return charSpecs_.Count() > 0; }
  bool AppendLine();
  std::string GetReceiptLocation();
  bool DeleteLine();
  void DeleteAllLines();
  bool PostPendingEdit();
  void ClearAllQty();
  void SetLineQty(double qty);
  void SetLineCost(double cost);
  void SetLineLocation(const std::string& location);
  double GetTotalQty();
  double GetTotalMultiQty();
  bool CheckLines();
  bool HasIncompleteLines();
  void QueueTransactions(TItemTransList& list, TItemHistTransType type, const TQueueCallback& callback = {},
                         ui::TComponent* host = nullptr);
  TCharStrValRecs GetCharStrValues();
  // Generated serialised receipt lines; -1 when the user declined, else the total quantity.
  // One summary per line with a quantity above 0; empty, after an error box, when reading them fails.
  TItemInvQtys getItemInvQtys();
  // The current line's summary; empty when there are no lines.
  TItemInvQty GetLineInvQty();
  // Index of the summary with the same item, location and characteristic values; -1 when none.
  static int IndexOfInvQty(const TItemInvQtys& list, const TItemInvQty& qty);
  static std::string InvQtyToText(const TItemInvQty& qty);
  int AddSerialLines(int count, const std::string& location, bool keepLines);
  void ResetSerialFormats() { charSpecs_.ResetAutoCounters(itemCode_); }
  // Runs visit on every line whose TRXN_QTY is above 0 at the inventory decimals, with the pending edit posted,
  // controls off and the current line restored; the number visited.
  int ForEachQtyLine(const std::function<void()>& visit);
  double LineValue(const std::string& column);  // 0 for null
  // The characteristic columns the line table holds, in specification order.
  std::vector<items::TCharSpec*> LineCharSpecs();

  // ---- the line grid of the host screen
  bool ShowFooter = true, BlockTransitoryRows = true, AllowCharEdit = true, AllowAutoSerialEdit = false;
  bool UseSpinQty = true;
  std::function<void(ui::TGridColumn& column, bool editable)> OnColumnCreated;
  // A line value was changed by the user (through the grid or the line setters).
  std::function<void()> OnLineEdit;
  // A line of the table was posted.
  std::function<void()> OnLinePosted;
  void BindGrid(ui::TDBGrid* grid);
  // Installs or removes the handlers only; none also forgets the columns.
  void SetGrid(ui::TDBGrid* grid);
  ui::TDBGrid* Grid() const;
  ui::TGridColumn* QtyColumn() const;
  ui::TGridColumn* StockColumn() const;
  virtual void GridKeyDown(int& key, unsigned shift);
  // The quantity cell of the current line cannot be edited (issue mode).
  bool QtyCellBlocked();
  // Caption of the stock column when visible, else of the quantity column when visible, else "Qty".
  std::string GetQtyCaption() const;
  // The current line stays when none matches.
  bool LocateLine(const std::string& fieldNames, const std::vector<base::Variant>& values, unsigned options = 0);
  bool LocateReceiptLocation();
  // Items without characteristics: the stock of the primary location when it is not transitory, else 0.
  double GetPrimaryLocQty();
  // "<Transitory>", "<Negative>", "<Blank Location>" or empty: why the current line cannot be issued.
  std::string BlockedText();

 protected:
  void LoadItemInfo();
  void LoadCharSpecs();
  void BuildInventorySql(bool loadRows, core::TSelectBuilder& builder);
  void BuildLineTable();
  bool LineIsComplete();
  bool LineHasStock(bool report);
  std::string FieldLiteral(const db::TField& field) const;
  void RecordSerialValues(bool add);
  double SignedSum(const std::string& column);

 private:
  std::string itemCode_;
  int mode_ = 0;
  double itemAvgCost_ = 0;
  bool hasFixedCost_ = false;
  double fixedCost_ = 0;
  std::string lastLocation_, lastReference_;
  double lastCost_ = 0;
  double tempLineNo_ = 0;
  bool generatingLines_ = false;  // while AddSerialLines runs
  TCharSpecsLoaded charSpecs_;
  std::shared_ptr<TInvGridBinding> grid_;
  void BuildGridColumns();
  // The first visible, editable column of the current line that lacks its value; null when complete.
  ui::TGridColumn* MissingValueColumn();
  void FocusColumn(ui::TGridColumn* column);
  // The column where an appended line is typed first.
  void FocusAppendedLine();
  // The spin editor's range, which the grid's cell writes do not keep by themselves.
  void CheckQtyEditorRange(const db::TField& field);
  void UpdateQtyReadOnly();
  bool ToggleSerialQty();
};

}  // namespace inventory
