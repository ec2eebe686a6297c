/*
 * Loads selling prices into BREAKPRICE and BREAKQUANTITY through three screens. The base price
 * screen treats each row by itself, while the two quantity-break screens share a base class that
 * scans the rows first and keeps one record per item. Their rules and ImportRecord methods reach
 * that record through ItemOfRow, to spot duplicate quantities and to delete an item's old breaks
 * once, so BeforeImport has to run before them. In the by-price import a break may precede its
 * item's base price; it is then stored with a link of -1 and joined to the base row in AfterPost.
 */
#include "areas/admin/import/import_prices.h"

#include "areas/admin/import/import_support.h"
#include "areas/items/master/item_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "platform/base/strings.h"

namespace admin {

using core::TImportDataset;
using core::TImportField;
using core::TImportRuleResultRec;
using items::TItemUtils;

// ---- Quantity texts and percentages

bool IsBaseQtyText(const std::string& text) {
  // " base " and "0" are both base quantities. A text that does not parse, such as "abc", is not,
  // so it is not mistaken for a base price row.
  const std::string t = base::Trim(text);
  if (t.empty() || base::UpperCase(t) == "BASE") return true;
  double value = 0;
  return core::ImportTextToFloat(t, value) && value == 0;
}

double QtyTextToNumber(const std::string& text) {
  double value = 0;
  if (IsBaseQtyText(text) || !core::ImportTextToFloat(base::Trim(text), value)) return 0;
  return value;
}

double StrToPercent(const std::string& text) {
  std::string t = base::Trim(text);
  if (t.empty()) throw core::EVyxError("StrToPercent given empty string");
  // The sign counts only as the last character; anywhere else it stays in the text that goes to
  // the number parser.
  const size_t sign = t.find('%');
  const bool perHundred = sign != std::string::npos && sign == t.size() - 1;
  if (perHundred) t.pop_back();
  double value = 0;
  if (!core::ImportTextToFloat(t, value))
    throw core::EVyxError("StrToPercent given invalid percent: \"" + t + "\" is not a valid floating point value");
  // Without the sign the number is already a fraction: "12.5%" gives 0.125, but "12.5" stays 12.5,
  // which is 1250 percent. Rounding comes after the division, so "12.34567%" gives 0.123457.
  if (perHundred) value /= 100;
  return core::MathUtils().RoundHalfAway(6, value);
}

namespace {

// Adds the price checks that the base price and by-price screens share; zeroIsError selects how a
// zero is treated. The item is read as field 0, so a screen using these rules must have its item
// field under that identifier.
void AddPriceRules(TImportField& field, bool zeroIsError, void* screen) {
  field.AddRule(
      "NegPrice",
      [](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
        // The kind is cleared first, so a price that is not negative leaves no finding.
        r.Kind = core::irNone;
        if (f.GetAsFloat() < 0) r.Fail("Price, \"" + f.GetAsString() + "\", may not be negative");
      },
      screen);
  field.AddRule(
      "ZeroPrice",
      [zeroIsError](void*, TImportDataset& ds, TImportField& f, TImportRuleResultRec& r) {
        r.Kind = core::irNone;
        if (f.GetAsFloat() != 0) return;
        if (zeroIsError) return r.Fail("Price may not be zero");
        const std::string item = FieldById(ds, 0)->GetAsString();
        // A zero price makes the base price import delete the base row, and breaks refer to that
        // row through MUNIQNUM, so an item that has breaks is refused.
        if (TItemUtils::PriceBreaksExist(item)) return r.Fail("Price may not be zero if price breaks exist");
        // A warning and not a failure, because TfrmImportBasePrices::ImportRecord has a path for
        // zero.
        r.Kind = core::irWarning;
        r.Message = "Price for Item ID, \"" + item +
                    "\", will be set to zero and any existing Base Price record will be deleted";
      },
      screen);
}

// The item's BREAKPRICE row at the price (rounded to the unit-price decimals), dated today: a new row draws its
// number; an existing one keeps it and remembers its price before.
void WriteBasePrice(const std::string& item, double price) {
  const double rounded = core::GetDecimalSettings().RoundUnitPrice(price);
  if (!TItemUtils::BasePriceExists(item)) {
    TItemUtils::InsBasePrice(item, -1, rounded, 0, 0);
    return;
  }
  core::TSQLUpdateMaker m;
  m.TableName = "BREAKPRICE";
  m.AddDateValue("CHANGEDATE", base::Date());
  m.AddFloatValue("CURPRICE", rounded);
  // The old price is read before the statement runs. Importing 12 over a current 10 gives CURPRICE
  // 12 and LASTPRICE 10.
  m.AddFloatValue("LASTPRICE", TItemUtils::GetBasePrice(item));
  m.AddKeyString("ITEMCODE", item);
  RunMaker(m);
}

}  // namespace

// ---- Base Prices

void TfrmImportBasePrices::DefineImport() {
  TImportDataset& ds = Dataset();
  ds.SetImportType(3);
  ImportName = "Base Prices";
  ImportInfo =
      "Use this screen to enter initial base prices prior to system startup day or to mass update base prices as an "
      "alternative to doing so in the Base Prices screen.  Skip this import if your items have quantity break prices. "
      "In that case, use the Qty Breaks by Price import instead to import base prices and quantity break prices within "
      "a single import.";
  SupportingTables = "Stock Items (required)";
  ds.AddField(fidItem, "Item ID", 30, true, core::iftString).AddForeignKeyCheck("ITEM", "ITEMCODE");
  // Passing false lets a zero through with a warning when the item has no breaks.
  AddPriceRules(ds.AddField(fidPrice, "Base Price", -1, true, core::iftFloat), false, this);
}

void TfrmImportBasePrices::PrepareRecord() {
  TImportField* item = FieldById(Dataset(), fidItem);
  if (item->IsMapped()) item->SetAsString(core::TVyxUtils::ReplaceQuotesWithBackquote(item->GetAsString()));
}

void TfrmImportBasePrices::ImportRecord() {
  // WriteBasePrice rounds with these settings, so they are loaded before it is called.
  core::LoadDecimalSettings();
  const std::string item = FieldById(Dataset(), fidItem)->GetAsString();
  const double price = FieldById(Dataset(), fidPrice)->GetAsFloat();
  // Zero means "no base price": an existing record is deleted, and an item without one is left
  // alone.
  if (price != 0)
    WriteBasePrice(item, price);
  else if (TItemUtils::BasePriceExists(item))
    TItemUtils::DeleteBasePrice(item);
}

// ---- TfrmImportQtyBreaksBase

void TfrmImportQtyBreaksBase::BeforeImport() {
  // Drops whatever an earlier run left, so its items, seen quantities and delete flags do not leak
  // into this one.
  AfterImport();
  core::LoadDecimalSettings();
  TImportDataset& ds = Dataset();
  TImportField* item = FieldById(ds, fidItem);
  // Without an item column nothing is registered, and ItemOfRow would throw if it were called.
  if (!item->IsMapped()) return;
  // The heading line, when there is one, must not be registered as an item.
  for (int row = cbHeadingLine->Checked() ? 1 : 0; row < ds.RowCount(); ++row) {
    ds.SetRecNo(row);
    const std::string code = item->GetAsString();
    // The next free position is offered as the index and is kept only if the code is new. For rows
    // A, B, A the index holds A at 0 and B at 1, and the third row finds 0 again. The push_back
    // must follow at once to keep positions and records in step.
    auto [at, added] = index_.emplace(code, items_.size());
    if (added) items_.push_back({code, false, false, {}});
    // One base row anywhere in the file is enough for its item. IsBaseRow reads the current row,
    // which is why the scan moves the dataset along.
    if (IsBaseRow()) items_[at->second].BaseProvided = true;
  }
  // The scan moved the dataset, so its position is put back before the first row.
  ds.SetRecNo(-1);
}

// Both containers are cleared together, since index_ holds positions in items_.
void TfrmImportQtyBreaksBase::AfterImport() {
  items_.clear();
  index_.clear();
}

// Matches the item text exactly, case included, and throws if BeforeImport did not register it.
// The reference points into items_, so it must not be kept after items_ changes.
TImportQtyBreaksRec& TfrmImportQtyBreaksBase::ItemOfRow() {
  return items_.at(index_.at(FieldById(Dataset(), fidItem)->GetAsString()));
}

// The rule has a side effect: it records each quantity it accepts in the item's record. It
// therefore relies on being run once per row after BeforeImport has reset the records; a second
// pass over the same rows would report them as duplicates.
void TfrmImportQtyBreaksBase::AddQtyDupeRule(TImportField& field) {
  using S = TfrmImportQtyBreaksBase;
  field.AddRule("QtyDupe", ScreenRule<S>([](S& s, TImportField& f, TImportRuleResultRec& r) {
                  TImportQtyBreaksRec& item = s.ItemOfRow();
                  // Numbers are compared, not texts, so "10" and "10.0" clash. A blank and "BASE"
                  // both read as 0, so a second base row for an item is refused too.
                  const double n = QtyTextToNumber(f.GetAsString());
                  for (double seen : item.Quantities)
                    if (seen == n)
                      return r.Fail("Import for Item ID, \"" + item.ItemCode + "\", and Qty, \"" + f.GetAsString() +
                                    "\" contains duplicate quantities.");
                  item.Quantities.push_back(n);
                }),
                this);
}

// Without the flag, an item's second row would delete the break its first row had just inserted.
// The flag is set after the delete, so a delete that throws does not count as done.
void TfrmImportQtyBreaksBase::DeleteBreaksOnce(TImportQtyBreaksRec& item) {
  if (item.BreaksDeleted) return;
  TItemUtils::DeletePriceBreaks(item.ItemCode);
  item.BreaksDeleted = true;
}

// Callers give either a percent or a price and pass 0 for the other. baseId links the break to its
// base price row, and the returned number lets the by-price import correct that link later.
double TfrmImportQtyBreaksBase::InsertBreak(const std::string& item, double quantity, double percent, double price,
                                            double baseId) {
  const double id = core::TDBUtils::GetNextRefNo();
  core::TSQLInsertMaker m;
  m.TableName = "BREAKQUANTITY";
  m.AddFloatValue("UNIQNUM", id);
  m.AddStringValue("ITEMCODE", item);
  m.AddFloatValue("QUANTITY", quantity);
  m.AddFloatValue("PERCENTBASE", percent);
  m.AddFloatValue("MUNIQNUM", baseId);
  m.AddFloatValue("PRICE", price);
  RunMaker(m);
  return id;
}

// ---- Qty Breaks by Price

void TfrmImportQtyBreaksByPrice::DefineImport() {
  TImportDataset& ds = Dataset();
  ds.SetImportType(4);
  ImportName = "Qty Breaks by Price";
  ImportInfo =
      "Use this screen to enter initial base prices and quantity break prices prior to system startup day or to mass "
      "update prices as an alternative to doing so in the Base Prices screen.  Use this import when your Items have "
      "quantity break prices.  Base prices and quantity break prices are imported together in a single process. Each "
      "Item's base price must be given a row in the source file and is identified as the base price by giving it a Qty "
      "value of blank, '0' (zero), or 'BASE'.  NOTE: Any quantity breaks imported against an Item replace all "
      "existing records against that Item.";
  SupportingTables = "Stock Items (required)";
  using S = TfrmImportQtyBreaksByPrice;
  TImportField& item = ds.AddField(fidItem, "Item ID", 30, true, core::iftString);
  item.AddForeignKeyCheck("ITEM", "ITEMCODE");
  // The rows may come in any order, because BeforeImport has already looked through the file for
  // base rows.
  item.AddRule("BaseProvided", ScreenRule<S>([](S& s, TImportField& f, TImportRuleResultRec& r) {
                 if (!s.ItemOfRow().BaseProvided)
                   r.Fail("Import for Item ID, \"" + f.GetAsString() + "\", must provide a base price entry");
               }),
               this);
  TImportField& qty = ds.AddField(fidQty, "Qty", -1, true, core::iftFloat);
  // The plain number check would reject "BASE", so it is turned off and the ValidQty rule does the
  // checking instead.
  qty.CheckDataType = false;
  // A global rule walks the rows itself, from the dataset's current one to the end. It gets no
  // result to fill in, so for each bad quantity it makes one, with the field and record number,
  // and adds it to the error list.
  qty.AddGlobalRule(
      "ValidQty",
      [](void*, TImportDataset& d, TImportField& f) {
        for (; !d.Eof(); d.Next()) {
          const std::string text = base::Trim(f.GetAsString());
          if (text.empty() || base::UpperCase(text) == "BASE") continue;
          double value = 0;
          TImportRuleResultRec r;
          if (!core::ImportTextToFloat(text, value))
            r.Fail("Qty, \"" + f.GetAsString() + "\", is not a valid number");
          else if (value < 0)
            r.Fail("Qty, \"" + f.GetAsString() + "\", may not be negative");
          else
            continue;
          r.FieldName = f.Caption;
          r.RecordNo = d.RecNo();
          d.ErrorList->Add(r);
        }
      },
      this);
  AddQtyDupeRule(qty);
  AddPriceRules(ds.AddField(fidValue, "Price", -1, true, core::iftFloat), true, this);
}

bool TfrmImportQtyBreaksByPrice::IsBaseRow() { return IsBaseQtyText(FieldById(Dataset(), fidQty)->GetAsString()); }

void TfrmImportQtyBreaksByPrice::ImportRecord() {
  TImportDataset& ds = Dataset();
  TImportQtyBreaksRec& item = ItemOfRow();
  // Done before the base row test, so an item whose only row is its base price loses its old
  // breaks as well.
  DeleteBreaksOnce(item);
  const std::string code = FieldById(ds, fidItem)->GetAsString();
  const double price = FieldById(ds, fidValue)->GetAsFloat();
  if (IsBaseRow()) {
    WriteBasePrice(code, price);
    return;
  }
  // This is -1 while the item has no base price. If a new item's row for quantity 10 comes before
  // its "BASE" row, the break is written with -1 and remembered for AfterPost.
  const double baseId = TItemUtils::GetBasePriceUniq(code);
  const double id = InsertBreak(code, QtyTextToNumber(FieldById(ds, fidQty)->GetAsString()), 0, price, baseId);
  if (baseId == -1) orphans_.push_back({id, code});
}

void TfrmImportQtyBreaksByPrice::AfterPost() {
  // A break written before its item's base row points at that row once it exists; one left at -1 would never
  // show on the Base Prices screen nor go with its base price.
  for (const auto& [id, item] : orphans_) {
    core::TSQLUpdateMaker m;
    m.TableName = "BREAKQUANTITY";
    // Looked up again, since the item's base row may have been written after the break.
    m.AddFloatValue("MUNIQNUM", TItemUtils::GetBasePriceUniq(item));
    m.AddKeyFloat("UNIQNUM", id);
    // The second key limits the update to a break that still has no link.
    m.AddKeyFloat("MUNIQNUM", -1);
    RunMaker(m);
  }
  orphans_.clear();
}

// ---- Qty Breaks by Percent

void TfrmImportQtyBreaksByPercent::DefineImport() {
  TImportDataset& ds = Dataset();
  ds.SetImportType(5);
  ImportName = "Qty Breaks by Percent";
  ImportInfo =
      "This screen is only used when your items have quantity break prices that are calculated during sales order "
      "entry as a percentage of base price.  This is a two-step import where first you import Base Prices, then you "
      "use this screen to import the quantity break percentages.  NOTE: Any quantity breaks imported against an Item "
      "replace all existing records against that Item.";
  SupportingTables = "Base Prices (required)";
  TImportField& item = ds.AddField(fidItem, "Item ID", 30, true, core::iftString);
  item.AddForeignKeyCheck("ITEM", "ITEMCODE");
  item.AddRule(
      "BaseExists",
      [](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
        r.Kind = core::irNone;
        // The breaks refer to a base price row that this import never creates, so it must be there
        // beforehand.
        if (!TItemUtils::BasePriceExists(f.GetAsString()))
          r.Fail("A Base price record must be created for Item, \"" + f.GetAsString() + "\"");
      },
      this);
  TImportField& qty = ds.AddField(fidQty, "Qty", -1, true, core::iftFloat);
  qty.AddRule(
      "PosQty",
      [](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
        r.Kind = core::irNone;
        // Zero is refused, as this import has no base price rows. Writing the test as "not greater
        // than" also catches a value that is not a number.
        if (!(f.GetAsFloat() > 0)) r.Fail("Qty, \"" + f.GetAsString() + "\", must be a positive number");
      },
      this);
  AddQtyDupeRule(qty);
  TImportField& percent = ds.AddField(fidValue, "Percent", -1, true, core::iftFloat);
  // A text such as "10%" is not a plain number, so the type check is off and StrToPercent reads
  // the text.
  percent.CheckDataType = false;
  percent.AddRule(
      "PosPercent",
      [](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
        r.Kind = core::irNone;
        // The rounded fraction is tested, so "0.00001%" becomes 0 and is refused.
        if (!(StrToPercent(f.GetAsString()) > 0))
          r.Fail("Percent, \"" + f.GetAsString() + "\", must be a positive number");
      },
      this);
}

void TfrmImportQtyBreaksByPercent::ImportRecord() {
  TImportDataset& ds = Dataset();
  TImportQtyBreaksRec& item = ItemOfRow();
  DeleteBreaksOnce(item);
  const std::string code = FieldById(ds, fidItem)->GetAsString();
  // StrToPercent returns a fraction while PERCENTBASE takes percent: "12.5%" becomes 0.125 and is
  // stored as 12.5. The price stays 0.
  InsertBreak(code, FieldById(ds, fidQty)->GetAsFloat(), StrToPercent(FieldById(ds, fidValue)->GetAsString()) * 100, 0,
              TItemUtils::GetBasePriceUniq(code));
}

void ShowImportBasePrices() { ShowImport<TfrmImportBasePrices>(); }
void ShowImportQtyBreaksByPrice() { ShowImport<TfrmImportQtyBreaksByPrice>(); }
void ShowImportQtyBreaksByPercent() { ShowImport<TfrmImportQtyBreaksByPercent>(); }

}  // namespace admin
