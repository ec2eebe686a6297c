/*
 * Loads an item's stock as editable lines grouped by location and characteristic values, checks
 * what is entered and turns the lines into ledger transactions for issuing (mode 0) or receiving
 * (mode 1). Prepare reads the item and its characteristics, then copies the query's rows into
 * dxItemInv, the working table whose cursor the other methods share. Field handlers pass each
 * entry to ValidateLineField, which also refreshes the line's derived quantities. CheckLines tests
 * the lines before QueueTransactions writes them out. Prepare has to run first, since the methods
 * that walk the table return at once while it is closed.
 */
#include "areas/inventory/posting/dm_item_inv.h"

#include <cmath>

#include "areas/items/chars/char_sql_builders.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/select_builder.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/dialogs.h"

namespace inventory {

namespace {

int InvDecimals() { return core::GetDecimalSettings().GetInvQtyDecimals(); }
double RoundInv(double value) { return core::MathUtils().RoundHalfAway(InvDecimals(), value); }
// Treats a missing column and a null alike as 0, so callers that must tell null from 0 have to
// test the field themselves.
double FloatOf(const db::TField* field) { return !field || field->IsNull() ? 0 : field->AsFloat(); }

// Used both as a grouped column and as a sort key, so the two places must keep the same text for
// the grouped query to stay valid.
const char* const kPrimLoc = "CASE WHEN I.LOCATION = IH.ITEMLOC THEN 'T' ELSE 'F' END";
const char* const kRecLoc = "CASE WHEN I.LOCATIONR = IH.ITEMLOC THEN 'T' ELSE 'F' END";

// Re-enables the line table's controls and returns to the remembered line on every way out.
class TLineScan {
 public:
  // The bookmark is taken before any movement, which is why callers post a pending edit before
  // they create the scan.
  explicit TLineScan(db::TMemData& table) : table_(table), mark_(table.GetBookmark()) { table_.DisableControls(); }
  ~TLineScan() {
    if (restore && table_.Active() && mark_ && table_.BookmarkValid(mark_)) table_.GotoBookmark(mark_);
    table_.EnableControls();
  }
  // Set to false by CheckLines and QueueTransactions to leave the cursor on an incomplete line, so
  // the user sees the one that needs a value.
  bool restore = true;

 private:
  db::TMemData& table_;
  db::TBookmark mark_;
};

// Writes the value only when it differs, so change handlers and repaints stay quiet.
void SetIfChanged(db::TDataSet& table, const std::string& name, const base::Variant& value) {
  db::TField* field = table.FindField(name);
  if (!field) return;
  const base::Variant old = field->Value();
  // Null and an empty string count as different, so replacing one with the other is still written.
  if (old.IsNull() == value.IsNull() && (value.IsNull() || old.AsString() == value.AsString())) return;
  field->SetValue(value);
}

}  // namespace

int TCharSpecsLoaded::Load(const std::string& itemCode, db::TQuery& dataset, bool& hasQtyFactor, bool& hasSerialized,
                           bool& hasManualSerial, bool& hasAutoSerial) {
  const int rows = items::TCharSpecs::Load(itemCode, dataset, hasQtyFactor, hasSerialized, hasManualSerial,
                                           hasAutoSerial);
  // Set only after the load has returned, so a load that throws is tried again by the next
  // LoadCharSpecs.
  Loaded = true;
  return rows;
}

TDmItemInv::TDmItemInv() : qryItemInv("qryItemInv"), qryItemInfo("qryItemInfo"), qryCharCols("qryCharCols"),
                           dxItemInv("dxItemInv") {
  for (db::TQuery* q : {&qryItemInv, &qryItemInfo, &qryCharCols}) q->DatabaseName = core::GetDatabaseName();
  qryItemInfo.SQL = "SELECT ITEMCODE, DESCRIPT, AVGCOST FROM ITEM WHERE ITEMCODE = :ITEMCODE";
  InitModule();
}

// Inside a destructor the call reaches this class's DoneModule and not an override, so a derived
// class has to free its own resources in its own destructor.
TDmItemInv::~TDmItemInv() {
  try {
    DoneModule();
  } catch (...) {
  }
}

void TDmItemInv::InitModule() { SetMode(0); }

void TDmItemInv::DoneModule() {
  Reset();
  charSpecs_.Clear();
}

// Picks the wording for messages together with the mode: 0 issues, 1 receives. Any other number is
// ignored and the previous mode stays.
void TDmItemInv::SetMode(int mode) {
  if (mode != 0 && mode != 1) return;
  mode_ = mode;
  if (mode == 0) {
    Noun = Verb = "Issue";
    Past = "Issued";
    Gerund = "Issuing";
  } else {
    Noun = "Receipt";
    Verb = "Receive";
    Past = "Received";
    Gerund = "Receiving";
  }
}

// Returns the module to its unloaded state, including the location, reference and cost remembered
// for new lines. The mode, item code, fixed cost and fixed reference are left as they are.
void TDmItemInv::Reset() {
  charSpecs_.Clear();
  HasAutoSerial = HasManualSerial = HasSerial = HasQtyFactor = false;
  AnyTransitory = AnyNegative = AnyBlankLocation = false;
  lastLocation_.clear();
  lastReference_.clear();
  lastCost_ = 0;
  qryItemInfo.Close();
  qryItemInv.Close();
  qryCharCols.Close();
  dxItemInv.Close();
  itemAvgCost_ = 0;
}

void TDmItemInv::LoadItemInfo() {
  qryItemInfo.Close();
  qryItemInfo.ParamByName("ITEMCODE").SetAsString(itemCode_);
  qryItemInfo.Open();
  // An unknown item or a null cost gives an average cost of 0.
  itemAvgCost_ = qryItemInfo.Eof() ? 0 : FloatOf(qryItemInfo.FindField("AVGCOST"));
}

void TDmItemInv::LoadCharSpecs() {
  // Loaded specs are kept between calls of Prepare, together with the values they hold.
  if (charSpecs_.Loaded) return;
  charSpecs_.Load(itemCode_, qryCharCols, HasQtyFactor, HasSerial, HasManualSerial, HasAutoSerial);
  qryCharCols.Close();
  // When the values are typed in, automatic serials are handled as manual ones, which brings in
  // the increment check at the start of AddSerialLines.
  if (TypedCharValues && HasAutoSerial) {
    HasManualSerial = true;
    HasAutoSerial = false;
  }
}

// Builds the grouped stock query whose columns become the structure of the line table. The flags
// and specs set by LoadCharSpecs decide some of its columns, so that call has to come first. The
// null TRXN_QTY, MULTI_QTY and TRXN_REFERENCE columns are placeholders for what the user enters,
// and the casts give them their type.
void TDmItemInv::BuildInventorySql(bool loadRows, core::TSelectBuilder& b) {
  items::BuildOnHandByCharsSelect(itemCode_, b, IncludeChars ? "" : "AND (1=2)");
  // A fixed cost replaces the item's average only when issuing; for a receipt AppendLine puts it
  // on the new lines.
  if (mode_ == 0 && hasFixedCost_)
    b.AddColumn("CAST(" + core::SqlFloat(fixedCost_) + " AS DOUBLE PRECISION) AS AVGCOST");
  else
    b.AddGroupedColumn("I.AVGCOST", {});
  b.AddColumn("MAX(IH.ITEMHUNO) UNO");
  b.AddColumn("CAST(NULL AS DOUBLE PRECISION) AS TRXN_QTY");
  b.AddColumn("CAST(NULL AS DOUBLE PRECISION) AS MULTI_QTY");
  b.AddColumn("SUM(COALESCE(IH.QTY,0)) PROJ_QTY");
  // A group whose characteristic quantities sum to 0 gets the factor 1 rather than stopping the load.
  if (HasQtyFactor)
    b.AddColumn("CAST(" + core::SqlSafeRatio("SUM(COALESCE(IH.QTY,1))", "SUM(COALESCE(IH.CHARQTY,1))", "1") +
                " AS DOUBLE PRECISION) AS MULTI_FACTOR");
  else
    b.AddColumn("CAST(1 AS DOUBLE PRECISION) AS MULTI_FACTOR");
  if (mode_ == 0 && !FixedReference.empty())
    b.AddColumn("CAST(" + core::SqlStr(FixedReference) + " AS VARCHAR(50)) AS TRXN_REFERENCE");
  else
    b.AddColumn("CAST(NULL AS VARCHAR(50)) AS TRXN_REFERENCE");
  b.AddColumn(
      "(SELECT MAX(IC.CAPACITY) FROM ITEM_CAPACITY IC WHERE IC.ITEMCODE = I.ITEMCODE AND IC.LOCID = IH.ITEMLOC) "
      "CAPICITY");
  b.AddGroupedColumn(kPrimLoc, "PRIM_LOC");
  b.AddGroupedColumn(kRecLoc, "REC_LOC");
  b.AddGroupedColumn("COALESCE(L.NON_ISSUE,'F')", "NON_ISSUE");
  b.AddGroupedColumn("L.LOCSTATUS", {});
  // A left join keeps stock whose location has no row in LOCATIONS; its NON_ISSUE then falls back
  // to 'F'.
  b.AddJoin("LOCATIONS L", "L.LOCID = IH.ITEMLOC", "LEFT JOIN");
  // A condition that is never true still returns the columns, so an empty line table can be built
  // for lines that will be appended.
  if (!loadRows) b.AddWhere("1=2");
  // Descending order puts 'T' before 'F': the primary location comes first, then the receipt
  // location, and among the rest the NON_ISSUE locations come last.
  b.AddOrderBy(std::string(kPrimLoc) + " DESC NULLS LAST");
  b.AddOrderBy(std::string(kRecLoc) + " DESC NULLS LAST");
  b.AddOrderBy("COALESCE(L.NON_ISSUE,'F')");  // the grouped form
  b.AddOrderBy("L.LOCSTATUS");
  if (IncludeChars)
    for (int i = 0; i < charSpecs_.Count(); ++i)
      b.AddOrderBy("IH." + items::CharColumnName(charSpecs_.GetItem(i).GetName()));
}

// Loads the item and replaces the line table, discarding earlier lines. With loadRows false the
// table has its columns but no rows, and the three Any flags stay false.
void TDmItemInv::Prepare(bool loadRows) {
  core::FreeDecimalSettings();
  LoadItemInfo();
  LoadCharSpecs();
  core::TSelectBuilder builder;
  BuildInventorySql(loadRows, builder);
  qryItemInv.Close();
  qryItemInv.SQL = builder.GetSQL();
  qryItemInv.Open();
  AnyTransitory = AnyNegative = AnyBlankLocation = false;
  // Stops as soon as all three flags are set, since further rows cannot change them.
  for (; !qryItemInv.Eof() && !(AnyTransitory && AnyNegative && AnyBlankLocation); qryItemInv.Next()) {
    // Rounded first, so float residue is not taken for negative stock: with 2 decimals, -0.004
    // becomes 0.
    if (RoundInv(FloatOf(qryItemInv.FindField("QTYOH"))) < 0) AnyNegative = true;
    if (qryItemInv.FieldByName("NON_ISSUE").AsString() == "T") AnyTransitory = true;
    if (base::Trim(qryItemInv.FieldByName("ITEMLOC").AsString()).empty()) AnyBlankLocation = true;
  }
  // The scan above moved the cursor, so it goes back to the start before the rows are copied.
  qryItemInv.First();
  BuildLineTable();
}

// Returns only the specs whose column exists in the line table. Specs can be loaded while the
// lines have no such column, as with IncludeChars off, and callers use FieldByName on the result
// without a further check. The pointers refer into charSpecs_ and must not be kept across a Reset.
std::vector<items::TCharSpec*> TDmItemInv::LineCharSpecs() {
  std::vector<items::TCharSpec*> specs;
  for (int i = 0; i < charSpecs_.Count(); ++i) {
    items::TCharSpec& spec = charSpecs_.GetItem(i);
    if (dxItemInv.Active() && dxItemInv.FindField(items::CharColumnName(spec.GetName()))) specs.push_back(&spec);
  }
  return specs;
}

void TDmItemInv::BuildLineTable() {
  // The serial values collected during entry belong to the old lines, so they are dropped along
  // with them.
  charSpecs_.ClearSerialValues();
  // Handlers are detached before the close and the copy, so that loading rows is not taken for
  // user entry; they are attached again once the rows are in.
  dxItemInv.AfterPost = nullptr;
  dxItemInv.AfterEdit = nullptr;
  dxItemInv.BeforeDelete = nullptr;
  dxItemInv.Close();
  // Restarts the temporary numbers that AppendLine gives to new lines.
  tempLineNo_ = 0;
  dxItemInv.CopyFrom(qryItemInv, true);
  qryItemInv.Close();
  if (mode_ == 2) return;
  auto validate = [this](db::TField& f) {
    try {
      ValidateLineField(f);
    } catch (const EDMItmInvOpAbandSilent&) {
      // A caution answered No keeps the old value without a box; a run of generated lines tells its dialog.
      if (generatingLines_) throw;
      base::Abort();
    }
  };
  std::vector<std::string> validated = {"TRXN_QTY", "ITEMLOC"};
  for (items::TCharSpec* spec : LineCharSpecs()) validated.push_back(items::CharColumnName(spec->GetName()));
  // The cost is checked only when receiving.
  if (mode_ == 1) validated.push_back("AVGCOST");
  for (const std::string& name : validated) dxItemInv.FieldByName(name).OnValidate = validate;
  dxItemInv.AfterEdit = [this](db::TDataSet&) {
    if (OnLineEdit) OnLineEdit();
  };
  if (mode_ == 1) {
    // The last entries are remembered so that AppendLine can offer them on the next line.
    dxItemInv.FieldByName("ITEMLOC").OnChange = [this](db::TField& f) { lastLocation_ = f.AsString(); };
    dxItemInv.FieldByName("TRXN_REFERENCE").OnChange = [this](db::TField& f) { lastReference_ = f.AsString(); };
    dxItemInv.FieldByName("AVGCOST").OnChange = [this](db::TField& f) {
      // A cost of 0 or null does not replace the remembered one.
      if (FloatOf(&f) != 0) lastCost_ = f.AsFloat();
    };
  }
  dxItemInv.AfterPost = [this](db::TDataSet&) {
    if (HasSerial) RecordSerialValues(true);
    if (OnLinePosted) OnLinePosted();
  };
  if (HasSerial) dxItemInv.BeforeDelete = [this](db::TDataSet&) { RecordSerialValues(false); };
}

// Keeps the list of serial values entered in this session in step with the lines: AfterPost adds a
// line's values, BeforeDelete takes them out. SerialValueStatus consults the list to find
// duplicates.
void TDmItemInv::RecordSerialValues(bool add) {
  for (items::TCharSpec* spec : LineCharSpecs()) {
    if (!spec->GetSerialized()) continue;
    const base::Variant value = dxItemInv.FieldByName(items::CharColumnName(spec->GetName())).Value();
    if (value.IsNullOrEmpty()) continue;
    if (!add) spec->RemoveSerialValue(value);
    else if (spec->SerialValueStatus(value, itemCode_) == 0) spec->AddSerialValue(value);
  }
}

int TDmItemInv::GetLineCount() { return dxItemInv.Active() ? dxItemInv.RecordCount() : 0; }

// Starts a new line filled with the fixed or last used values and leaves it in insert state; the
// caller or PostPendingEdit posts it. The assignments run the same field handlers as typing does,
// so they can throw.
bool TDmItemInv::AppendLine() {
  if (!dxItemInv.Active()) return false;
  // New lines count downwards, -1, then -2 and so on, so each has its own UNO within this table.
  tempLineNo_ -= 1;
  dxItemInv.Append();
  dxItemInv.FieldByName("ITEMCODE").SetAsString(itemCode_);
  dxItemInv.FieldByName("UNO").SetAsFloat(tempLineNo_);
  // Has to be set before the quantity: validation computes MULTI_QTY as TRXN_QTY times this
  // factor, and a null factor would count as 0.
  dxItemInv.FieldByName("MULTI_FACTOR").SetAsFloat(1);
  const double cost = hasFixedCost_ ? fixedCost_ : lastCost_;
  // A fixed cost is written even when it is 0, a remembered one only when it is not.
  if (hasFixedCost_ || cost != 0) dxItemInv.FieldByName("AVGCOST").SetAsFloat(cost);
  if (!lastLocation_.empty()) dxItemInv.FieldByName("ITEMLOC").SetAsString(lastLocation_);
  const std::string reference = !FixedReference.empty() ? FixedReference : lastReference_;
  if (!reference.empty()) dxItemInv.FieldByName("TRXN_REFERENCE").SetAsString(reference);
  // Each serialized line stands for exactly one piece.
  if (HasSerial) dxItemInv.FieldByName("TRXN_QTY").SetAsFloat(1);
  FocusAppendedLine();
  return true;
}

std::string TDmItemInv::GetReceiptLocation() {
  const std::string text =
      GetQueryFieldText("SELECT LOCATIONR FROM ITEM WHERE ITEMCODE = " + core::SqlStr(itemCode_), "LOCATIONR");
  return text;
}

// Removes the current line. For a line still being inserted the cancel is the whole deletion,
// because nothing has been stored yet; an open edit is cancelled first and the stored line is then
// deleted. An empty table still gives true, and false means only that the table is closed.
bool TDmItemInv::DeleteLine() {
  if (!dxItemInv.Active()) return false;
  if (dxItemInv.State() == db::TDataSetState::dsInsert) {
    dxItemInv.Cancel();
    return true;
  }
  if (dxItemInv.State() == db::TDataSetState::dsEdit) dxItemInv.Cancel();
  if (!dxItemInv.IsEmpty()) dxItemInv.Delete();
  return true;
}

void TDmItemInv::DeleteAllLines() {
  // The first call also ends an open insert or edit, so the loop below deletes stored lines only.
  if (!DeleteLine()) return;
  dxItemInv.First();
  while (!dxItemInv.IsEmpty()) dxItemInv.Delete();
}

// Posts an open insert or edit and tells whether the table is now free of one. A closed table
// counts as settled, so callers test Active separately.
bool TDmItemInv::PostPendingEdit() {
  if (!dxItemInv.Active()) return true;
  if (dxItemInv.IsEditing()) dxItemInv.Post();
  return !dxItemInv.IsEditing();
}

void TDmItemInv::ClearAllQty() {
  if (!PostPendingEdit() || dxItemInv.IsEmpty()) return;
  TLineScan scan(dxItemInv);
  for (dxItemInv.First(); !dxItemInv.Eof(); dxItemInv.Next()) {
    if (dxItemInv.FieldByName("TRXN_QTY").IsNull()) continue;
    dxItemInv.Edit();
    // Null and not 0, so the line reads as never filled in; validation then sets MULTI_QTY to null
    // as well.
    dxItemInv.FieldByName("TRXN_QTY").SetValue(base::Variant::Null());
    dxItemInv.Post();
  }
}

// Like SetLineCost and SetLineLocation, this leaves the line in edit state, so several values can
// be set before one post.
void TDmItemInv::SetLineQty(double qty) {
  if (!dxItemInv.IsEditing()) dxItemInv.Edit();
  dxItemInv.FieldByName("TRXN_QTY").SetAsFloat(qty);
}

void TDmItemInv::SetLineCost(double cost) {
  if (!dxItemInv.IsEditing()) dxItemInv.Edit();
  dxItemInv.FieldByName("AVGCOST").SetAsFloat(cost);
}

void TDmItemInv::SetLineLocation(const std::string& location) {
  if (!dxItemInv.IsEditing()) dxItemInv.Edit();
  dxItemInv.FieldByName("ITEMLOC").SetAsString(location);
}

// Adds up the column as entered and applies the mode's sign once to the total: lines of 2 and 3
// give Signed(5). A closed table or an edit that stays open gives 0.
double TDmItemInv::SignedSum(const std::string& column) {
  double total = 0;
  if (!dxItemInv.Active() || !PostPendingEdit()) return 0;
  TLineScan scan(dxItemInv);
  for (dxItemInv.First(); !dxItemInv.Eof(); dxItemInv.Next()) total += LineValue(column);
  return Signed(total);
}

double TDmItemInv::GetTotalQty() { return SignedSum("TRXN_QTY"); }
double TDmItemInv::GetTotalMultiQty() { return SignedSum("MULTI_QTY"); }

// Turns a field into SQL text by its type, with strings trimmed. A null must be handled by the
// caller, because a null number would otherwise come out as an ordinary value instead of IS NULL.
std::string TDmItemInv::FieldLiteral(const db::TField& field) const {
  switch (field.DataType()) {
    case db::TFieldType::ftDate:
    case db::TFieldType::ftTime:
    case db::TFieldType::ftDateTime: return core::SqlDateTime(field.AsDateTime());
    case db::TFieldType::ftSmallint:
    case db::TFieldType::ftInteger:
    case db::TFieldType::ftLargeint:
    case db::TFieldType::ftFloat:
    case db::TFieldType::ftBCD: return core::SqlFloat(field.AsFloat());
    default: return core::SqlStr(base::Trim(field.AsString()));
  }
}

// Checks one changed field against the rest of its line, then refreshes the figures that depend on
// it. Every refusal is thrown before the first derived column is written, so a rejected entry
// leaves them unchanged. Depending on the field, the line gets new on-hand stock, a new factor or
// a new stock quantity, and the projected quantity is renewed in all cases.
void TDmItemInv::ValidateLineField(db::TField& field) {
  const std::string name = field.FieldName;
  enum { kQty, kLocation, kChar, kCost } kind;
  if (name == "TRXN_QTY") kind = kQty;
  else if (name == "ITEMLOC") kind = kLocation;
  else if (name == "AVGCOST") kind = kCost;
  else kind = kChar;
  db::TDataSet& line = dxItemInv;

  if (kind == kQty) CheckQtyEditorRange(field);
  if (kind == kCost && !field.IsNull() && field.AsFloat() < 0)
    throw EDMItemInvException("Cost cannot be less than 0.");
  // Null and 0 are also accepted, so that a line can be left out or cleared.
  if (kind == kQty && HasSerial && !field.IsNull() && field.AsFloat() != 0 && field.AsFloat() != 1)
    throw EDMItemInvException("Qty for a serialized characteristic must be 1");

  std::string location = base::Trim(line.FieldByName("ITEMLOC").AsString());
  // Tells a capacity just read for the new location, even one of 0, from the capacity stored on
  // the line for its old location.
  bool newLocationRead = false;
  double newCapacity = 0;
  std::string primLoc, recLoc;
  if (kind == kLocation) {
    db::TQuery& q = OpenSql("SELECT NON_ISSUE FROM LOCATIONS WHERE LOCID = " + core::SqlStr(location));
    const bool found = !q.Eof();
    const std::string nonIssue = found ? q.Fields(0).AsString() : "";
    q.Close();
    if (!found)
      throw EDMItemInvException(location.empty() ? "Blank Location is not valid."
                                                  : core::SqlStr(location) + " is not a valid Location ID");
    // A transitory location can receive stock but cannot be issued from.
    if (mode_ == 0 && nonIssue == "T") throw EDMItemInvException(core::SqlStr(location) + " is a Transitory Location");
    const std::string loc = core::SqlStr(location);
    // Reads in one query how the item relates to the new location: primary, receipt, and its
    // capacity there. The values are held back until all checks have passed.
    db::TQuery& f = OpenSql("SELECT CASE WHEN I.LOCATION = " + loc + " THEN 'T' ELSE 'F' END PRIM_LOC, " +
                            "CASE WHEN I.LOCATIONR = " + loc + " THEN 'T' ELSE 'F' END REC_LOC, " +
                            "(SELECT MAX(IC.CAPACITY) FROM ITEM_CAPACITY IC WHERE IC.ITEMCODE = I.ITEMCODE AND "
                            "IC.LOCID = " + loc + ") CAPACITY FROM ITEM I WHERE I.ITEMCODE = " +
                            core::SqlStr(itemCode_));
    if (!f.Eof()) {
      primLoc = f.FieldByName("PRIM_LOC").AsString();
      recLoc = f.FieldByName("REC_LOC").AsString();
      newCapacity = FloatOf(f.FindField("CAPACITY"));
    }
    f.Close();
    newLocationRead = true;
  }

  items::TCharSpec* changedSpec = nullptr;
  if (kind == kChar) {
    for (items::TCharSpec* spec : LineCharSpecs())
      if (base::SameText(items::CharColumnName(spec->GetName()), name)) changedSpec = spec;
    if (!changedSpec)
      throw base::Exception("An unexpected error occurred validating chacteristic " + core::SqlStr(name));
    const std::string text = base::Trim(field.AsString());
    // A blank passes here even for a table characteristic; LineIsComplete deals with missing
    // values later.
    if (changedSpec->GetCharType() == items::TCharType::ctTable && !text.empty() &&
        !changedSpec->IsTableOption(text))
      throw EDMItemInvException(core::SqlStr(text) + " is not a valid value" + " for characteristic " +
                                core::SqlStr(changedSpec->GetCaption()));
    // Serial values are tested for uniqueness only when receiving. A value entered before in this
    // session (1) or now in stock (2) is refused, while one used in the past (3) is accepted,
    // after a question if AskPastSerialUse is set.
    if (mode_ == 1 && changedSpec->GetSerialized() && !field.IsNull()) {
      const std::string caption = changedSpec->GetItemCaption(itemCode_);
      switch (changedSpec->SerialValueStatus(field.Value(), itemCode_)) {
        case 1:
          throw EDMItemInvException("Sorry - you have already entered serialized characteristic " + caption + " = " +
                                    text + " for this session.");
        case 2:
          throw EDMItemInvException("Item " + itemCode_ + " currently has inventory for serialized characteristic " +
                                    caption + " = " + text);
        case 3:
          if (AskPastSerialUse &&
              ui::MessageDlg("CAUTION: The serialized characteristic " + caption + " = " + text +
                                 " has been used in the past for " + itemCode_ + "." + "\r\n" +
                                 "Do you wish to use it again?",
                             ui::TMsgDlgType::mtWarning, ui::mbYesNo) != ui::mrYes)
            throw EDMItmInvOpAbandSilent("Operation aborted");
          break;
        default: break;
      }
    }
  }

  // The stock of the line's location and characteristic values.
  double onHand = FloatOf(line.FindField("QTYOH")), charOnHand = FloatOf(line.FindField("CHARQTY"));
  // A new location or characteristic value points the line at different stock, so the on-hand
  // figures are summed again from ITEMH. A change of quantity or cost keeps the figures already on
  // the line.
  if (kind == kLocation || kind == kChar) {
    std::string sql = "SELECT SUM(COALESCE(IH.CHARQTY,0)) TOT_CHARQTY, SUM(COALESCE(IH.QTY,0)) TOT_QTYOH FROM ITEMH IH "
                      "WHERE IH.ITEMCODE = " + core::SqlStr(itemCode_) + " AND IH.ITEMLOC = " + core::SqlStr(location);
    for (items::TCharSpec* spec : LineCharSpecs()) {
      const std::string column = items::CharColumnName(spec->GetName());
      const db::TField& value = line.FieldByName(column);
      // A null characteristic needs IS NULL, because a comparison with = never matches null in
      // SQL.
      sql += value.IsNull() ? " AND IH." + column + " IS NULL" : " AND IH." + column + " = " + FieldLiteral(value);
    }
    db::TQuery& q = OpenSql(sql);
    charOnHand = FloatOf(q.FindField("TOT_CHARQTY"));
    onHand = FloatOf(q.FindField("TOT_QTYOH"));
    q.Close();
  }

  double factor = FloatOf(line.FindField("MULTI_FACTOR"));
  if (kind == kChar) {
    // The factor is rebuilt from 1 as the product of all factor characteristics: a table option
    // with factor 3 and a number of 4 give 12, so a quantity of 2 becomes a stock quantity of 24.
    // A number left blank counts as 0 and makes the stock quantity 0 until it is filled in.
    factor = 1;
    for (items::TCharSpec* spec : LineCharSpecs()) {
      if (!spec->GetQtyFactor()) continue;
      const db::TField& value = line.FieldByName(items::CharColumnName(spec->GetName()));
      if (spec->GetCharType() == items::TCharType::ctTable) factor *= spec->GetTableFactor(base::Trim(value.AsString()));
      else if (spec->GetCharType() == items::TCharType::ctNumber) factor *= FloatOf(&value);
    }
  }
  const double trxnQty = FloatOf(line.FindField("TRXN_QTY"));
  // Location and cost do not affect the conversion, so for them the stored stock quantity is used.
  const double stockQty = kind == kQty || kind == kChar ? trxnQty * factor : FloatOf(line.FindField("MULTI_QTY"));
  const double projected = Signed(stockQty) + onHand;
  // Stock that is already negative may be changed further, otherwise it could not be corrected in
  // steps. With 10 on hand a projection of -2 is refused; with -3 on hand it is not.
  if (RoundInv(projected) < 0 && RoundInv(onHand) >= 0) throw EDMItemInvException("Stock Qty cannot go negative");

  if (kind != kCost) {
    const double capacity = newLocationRead ? newCapacity : FloatOf(line.FindField("CAPICITY"));
    // A capacity of 0 means that no limit is set, and only receipts are measured against it.
    if (capacity > 0 && trxnQty != 0 && mode_ == 1) {
      db::TQuery& q = OpenSql("SELECT SUM(COALESCE(QTY,0)) FROM ITEMH WHERE ITEMCODE = " + core::SqlStr(itemCode_) +
                              " AND ITEMLOC = " + core::SqlStr(location));
      const double atLocation = FloatOf(&q.Fields(0));
      q.Close();
      // The limit covers all of the item's stock at the location, whatever its characteristic
      // values: 90 there plus 15 received exceeds a capacity of 100 and asks, while reaching
      // exactly 100 does not.
      if (atLocation + Signed(stockQty) > capacity &&
          ui::MessageDlg("CAUTION: " + Gerund + " a qty of " + base::FloatToStr(trxnQty) +
                             " will cause the total qty at location " + core::SqlStr(location) +
                             " to be greater than the capacity of " + base::FloatToStr(capacity) + "." + "\r\n" +
                             "Do you wish to continue?",
                         ui::TMsgDlgType::mtWarning, ui::mbYesNo) != ui::mrYes)
        throw EDMItmInvOpAbandSilent("Operation aborted");
    }
  }

  if (kind == kLocation || kind == kChar) {
    SetIfChanged(line, "CHARQTY", charOnHand);
    SetIfChanged(line, "QTYOH", onHand);
  }
  if (kind == kLocation) {
    SetIfChanged(line, "REC_LOC", recLoc);
    SetIfChanged(line, "PRIM_LOC", primLoc);
    // No capacity is stored as null, as the load query returns it when ITEM_CAPACITY has no row.
    SetIfChanged(line, "CAPICITY", newCapacity == 0 ? base::Variant::Null() : base::Variant(newCapacity));
  }
  if (kind == kChar) SetIfChanged(line, "MULTI_FACTOR", factor);
  if (kind == kQty || kind == kChar)
    SetIfChanged(line, "MULTI_QTY", field.IsNull() && kind == kQty ? base::Variant::Null() : base::Variant(stockQty));
  SetIfChanged(line, "PROJ_QTY", projected);
}

bool TDmItemInv::LineIsComplete() {
  ui::TGridColumn* missing = MissingValueColumn();
  if (!missing) return true;
  ui::MessageDlg("Sorry - " + base::Trim(missing->DisplayCaption()) + " requires a value.", ui::TMsgDlgType::mtError,
                 ui::mbOK);
  FocusColumn(missing);
  return false;
}

// Sums the stock in ITEMH again rather than trusting QTYOH, which dates from the load or the last
// change of location or characteristic. Each line is tested by itself. With report false the
// result is the only sign of a shortage.
bool TDmItemInv::LineHasStock(bool report) {
  std::string sql = "select sum(qty) invqty from itemh where itemcode = " + core::SqlStr(itemCode_) +
                    " and itemloc = " + core::SqlStr(base::Trim(dxItemInv.FieldByName("ITEMLOC").AsString()));
  std::string details;
  for (items::TCharSpec* spec : LineCharSpecs()) {
    const std::string column = items::CharColumnName(spec->GetName());
    const db::TField& value = dxItemInv.FieldByName(column);
    sql += value.IsNull() ? " and " + column + " is null" : " and " + column + " = " + FieldLiteral(value);
    details += column + ": " + value.AsString() + "\r\n";
  }
  db::TQuery& q = OpenSql(sql);
  const double invQty = FloatOf(&q.Fields(0));
  q.Close();
  const double multiQty = FloatOf(dxItemInv.FindField("MULTI_QTY"));
  // Rounding lets a line take exactly what is there: a float remainder below the inventory
  // decimals does not count as a shortage.
  if (RoundInv(invQty + Signed(multiQty)) >= 0) return true;
  if (report)
    ui::MessageDlg(std::string("Insufficient quantity on hand for transaction") + "\r\n\r\n" + "ItemID: " + itemCode_ +
                       "\r\n" + "Location: " + dxItemInv.FieldByName("ITEMLOC").AsString() + "\r\n" + details +
                       "\r\n" + "Needed: " + base::FloatToStr(multiQty) + "\r\n" + "Found: " + base::FloatToStr(invQty),
                   ui::TMsgDlgType::mtError, ui::mbOK);
  return false;
}

// Issuing needs at least one line that has both a quantity and enough stock; short lines are
// reported one by one, and QueueTransactions leaves them out. Receiving needs every line to be
// complete and stops at the first that is not. A closed table counts as passed.
bool TDmItemInv::CheckLines() {
  if (!dxItemInv.Active() || mode_ == 2) return true;
  PostPendingEdit();
  TLineScan scan(dxItemInv);
  if (mode_ == 0) {
    bool any = false;
    for (dxItemInv.First(); !dxItemInv.Eof(); dxItemInv.Next())
      if (RoundInv(FloatOf(dxItemInv.FindField("TRXN_QTY"))) != 0 && LineHasStock(true)) any = true;
    if (!any)
      ui::MessageDlg("Sorry - No " + Past + " Qtys" + " have been entered.", ui::TMsgDlgType::mtError, ui::mbOK);
    return any;
  }
  for (dxItemInv.First(); !dxItemInv.Eof(); dxItemInv.Next())
    if (!LineIsComplete()) {
      // LineIsComplete has just focused the missing column, so the cursor must stay on this line.
      scan.restore = false;
      return false;
    }
  return true;
}

double TDmItemInv::GetPrimaryLocQty() {
  // With characteristics the primary location can be spread over several lines, so no single line
  // gives its quantity and the result is 0.
  if (HasChars() || !dxItemInv.Active() || !PostPendingEdit()) return 0;
  TLineScan scan(dxItemInv);
  for (dxItemInv.First(); !dxItemInv.Eof(); dxItemInv.Next())
    if (dxItemInv.FieldByName("PRIM_LOC").AsString() == "T" && dxItemInv.FieldByName("NON_ISSUE").AsString() == "F")
      return LineValue("QTYOH");
  return 0;
}

bool TDmItemInv::HasIncompleteLines() {
  if (!dxItemInv.Active() || !PostPendingEdit()) return false;
  TLineScan scan(dxItemInv);
  for (dxItemInv.First(); !dxItemInv.Eof(); dxItemInv.Next())
    if (FloatOf(dxItemInv.FindField("TRXN_QTY")) != 0 && MissingValueColumn()) return true;
  return false;
}

TCharStrValRecs TDmItemInv::GetCharStrValues() {
  TCharStrValRecs values;
  if (!dxItemInv.Active()) return values;
  for (items::TCharSpec* spec : LineCharSpecs()) {
    const std::string column = items::CharColumnName(spec->GetName());
    const db::TField& value = dxItemInv.FieldByName(column);
    // The value is ready-made SQL text: a null becomes the word NULL, anything else a literal from
    // FieldLiteral.
    values.push_back({base::UpperCase(column), value.IsNull() ? "NULL" : FieldLiteral(value),
                      spec->GetCharType() == items::TCharType::ctTable});
  }
  return values;
}

// Adds one transaction to the list for each line with a quantity, and calls the callback once the
// record is completely filled. Run CheckLines first: an incomplete receipt line ends the run here,
// and the transactions added before it stay in the list.
void TDmItemInv::QueueTransactions(TItemTransList& list, TItemHistTransType type, const TQueueCallback& callback,
                                   ui::TComponent* host) {
  if (!dxItemInv.Active() || mode_ == 2) return;
  PostPendingEdit();
  TLineScan scan(dxItemInv);
  for (dxItemInv.First(); !dxItemInv.Eof(); dxItemInv.Next()) {
    const double trxnQty = FloatOf(dxItemInv.FindField("TRXN_QTY"));
    // A line without a quantity moves nothing; the ledger would refuse it.
    if (RoundInv(trxnQty) == 0) continue;
    // Stock may have changed since the lines were checked, so it is read once more and a short
    // line is skipped with a message.
    if (mode_ == 0 && !LineHasStock(true)) continue;
    if (mode_ == 1 && !LineIsComplete()) {
      scan.restore = false;
      return;
    }
    TTransRec* rec = list.AddTrans();
    TItemTransObj& t = *rec->Trans;
    t.SetItemCd(itemCode_);
    // The ledger quantity is in stock units, while CharQty below keeps the entered one: 2 entered
    // with factor 12 gives 24 here and 2 there, each with the mode's sign.
    t.TransQty = Signed(FloatOf(dxItemInv.FindField("MULTI_QTY")));
    t.SetItemLoc(dxItemInv.FieldByName("ITEMLOC").AsString());
    t.TransCost = FloatOf(dxItemInv.FindField("AVGCOST"));
    t.SetTransRef(dxItemInv.FieldByName("TRXN_REFERENCE").AsString());
    t.TransType = type;
    // Only stock coming in changes the item's average cost.
    t.UpdateItemAvgCost = t.TransQty > 0;
    t.UpdateItemLastCost = false;
    if (HasChars()) {
      rec->Chars.reset(ui::Create<TItemTransCharsObj>());
      rec->Chars->CharQty = Signed(trxnQty);
      for (const TCharStrValRec& v : GetCharStrValues()) rec->Chars->AddValue(v.Column, v.Value, v.HasLookup);
    }
    if (callback) callback(host, list, *rec);
  }
}

// Generates count lines of one piece each at the location, numbering serialized characteristics
// onwards from the values held in the specs. Returns the rounded total quantity of all lines, kept
// ones included, or -1 when the user declines to add a single item. Abandoning later throws
// instead, and the lines posted up to then remain.
int TDmItemInv::AddSerialLines(int count, const std::string& location, bool keepLines) {
  // A typed value that cannot be counted upwards is good for one piece only, so the user chooses
  // between one line and none.
  if (count > 1 && HasManualSerial)
    for (items::TCharSpec* spec : LineCharSpecs()) {
      if (!spec->GetSerialized() || GeneratesValues(*spec) || spec->CanIncrement()) continue;
      if (ui::MessageDlg("Sorry: The value entered for serialized characteristic" + spec->GetItemCaption(itemCode_) +
                             " cannot be incremented." + " Only one item can be added for the current value." +
                             "\r\n" + " Would you like to add one (1) item?",
                         ui::TMsgDlgType::mtWarning, ui::mbOKCancel) != ui::mrOk)
        return -1;
      count = 1;
      break;
    }
  const bool askPast = AskPastSerialUse;
  // Generated values used in the past are accepted without a question for every line; the caller's
  // setting returns at the end.
  AskPastSerialUse = false;
  generatingLines_ = true;
  dxItemInv.DisableControls();
  struct TRestore {
    TDmItemInv& m;
    bool ask;
    // Runs on exceptions too, so the question setting and the controls are restored however the
    // method ends.
    ~TRestore() {
      m.AskPastSerialUse = ask;
      m.generatingLines_ = false;
      m.dxItemInv.EnableControls();
    }
  } restore{*this, askPast};

  if (!keepLines) {
    ResetSerialFormats();
    DeleteAllLines();
  }
  // Agreeing once to skip values in stock holds for the rest of the run.
  bool skipConfirmed = false;
  for (int n = 0; n < count; ++n) {
    AppendLine();
    try {
      // AppendLine may already have filled in this location, and assigning it again would repeat
      // the validation and its queries.
      if (base::Trim(dxItemInv.FieldByName("ITEMLOC").AsString()) != location) SetLineLocation(location);
      // The first line takes the starting value as it is; later lines increment it.
      const bool increment = n > 0;
      for (items::TCharSpec* spec : LineCharSpecs()) {
        auto nextValue = [&](bool inc) {
          base::Variant v = base::Variant::Null();
          if (GeneratesValues(*spec)) spec->NextAutoValue(itemCode_, v);
          else if (inc) v = spec->IncrementValue();
          else {
            v = spec->GetValue();
            // Blank text, and a number that is empty or 0, count as no value and are stored as
            // null.
            const bool empty = spec->GetCharType() == items::TCharType::ctText ||
                                       spec->GetCharType() == items::TCharType::ctTable
                                   ? base::Trim(v.AsString()).empty()
                                   : v.IsNullOrEmpty() || v.AsFloat() == 0;
            if (empty) v = base::Variant::Null();
          }
          return v;
        };
        base::Variant value = nextValue(increment);
        if (spec->GetSerialized()) {
          const std::string caption = spec->GetItemCaption(itemCode_);
          int attempts = 0;
          // Only values now in stock are skipped here. A duplicate within the session is left to
          // ValidateLineField, whose exception ends the run.
          while (!value.IsNullOrEmpty() && spec->SerialValueStatus(value, itemCode_) == 2) {
            // Bounds the search: after 100 replacements that are all in stock the operation is
            // given up.
            if (attempts == 100)
              throw EDMItmInvOperationAbandoned("Sorry - " + std::to_string(attempts) +
                                                " attempts were made to generate a unique value for serialized "
                                                "characteristic " +
                                                caption + "." + "\r\n" + "This operation will be abandoned.");
            if (!skipConfirmed) {
              if (ui::MessageDlg("Item " + itemCode_ + " currently has inventory for serialized characteristic " +
                                     caption + " = " + value.AsString() + "." + "\r\n" +
                                     "Would you like to skip this value and try to find a valid value?" + "\r\n" +
                                     "Select 'Cancel' to abandon operation.",
                                 ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbCancel) != ui::mrYes)
                throw EDMItmInvOpAbandSilent("Operation aborted");
              skipConfirmed = true;
            }
            // No other value can be produced, so the taken one goes on to the field's own
            // validation.
            if (!GeneratesValues(*spec) && !spec->CanIncrement()) break;
            value = nextValue(true);
            ++attempts;
          }
        }
        dxItemInv.FieldByName(items::CharColumnName(spec->GetName())).SetValue(value);
      }
      // Posting records the serial value through AfterPost, so the next line is checked against
      // it.
      dxItemInv.Post();
    } catch (...) {
      // Drops the half-filled line before passing the error on, so the table is not left in insert
      // state.
      dxItemInv.Cancel();
      throw;
    }
  }
  PostPendingEdit();
  if (!keepLines) dxItemInv.First();
  return static_cast<int>(std::lround(GetTotalQty()));
}

// Calls visit with the cursor on each line whose entered quantity rounds to more than 0, and
// returns their number. The callback reads the current line and must not move the cursor, because
// the loop continues from there.
int TDmItemInv::ForEachQtyLine(const std::function<void()>& visit) {
  if (!dxItemInv.Active() || dxItemInv.IsEmpty()) return 0;
  PostPendingEdit();
  TLineScan scan(dxItemInv);
  int count = 0;
  for (dxItemInv.First(); !dxItemInv.Eof(); dxItemInv.Next())
    if (RoundInv(LineValue("TRXN_QTY")) > 0) {
      visit();
      ++count;
    }
  return count;
}

// Describes the current line, with an empty result when there are no lines. The projected quantity
// is computed from QTYOH: 10 on hand and 4 received give 14.
TItemInvQty TDmItemInv::GetLineInvQty() {
  TItemInvQty out;
  if (GetLineCount() == 0) return out;
  out.ItemCode = dxItemInv.FieldByName("ITEMCODE").AsString();
  out.Location = dxItemInv.FieldByName("ITEMLOC").AsString();
  for (items::TCharSpec* spec : LineCharSpecs()) {
    items::TCharRec rec = spec->GetCharRec();
    rec.Value = dxItemInv.FieldByName(items::CharColumnName(spec->GetName())).Value();
    out.Chars.push_back(std::move(rec));
  }
  out.TrxnQty = Signed(LineValue("MULTI_QTY"));
  out.ProjQty = LineValue("QTYOH") + out.TrxnQty;
  return out;
}

TItemInvQtys TDmItemInv::getItemInvQtys() {
  TItemInvQtys out;
  try {
    ForEachQtyLine([&] { out.push_back(GetLineInvQty()); });
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("An unexpected error occurred in TDmItemInv.getItemInvQtys:") + "\r\n" + e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    // A failure part way discards the lines already collected, so callers see either the full list
    // or none of it.
    return {};
  }
  return out;
}

// Finds an entry for the same item, location and characteristic values, ignoring quantities, or
// returns -1. Characteristics are compared position by position, so both lists must have them in
// the same order; only their names ignore case.
int TDmItemInv::IndexOfInvQty(const TItemInvQtys& list, const TItemInvQty& qty) {
  auto sameChars = [](const items::TCharRecs& a, const items::TCharRecs& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (base::UpperCase(a[i].Name) != base::UpperCase(b[i].Name) || !(a[i].Value == b[i].Value)) return false;
    return true;
  };
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].ItemCode == qty.ItemCode && list[i].Location == qty.Location && sameChars(list[i].Chars, qty.Chars))
      return static_cast<int>(i);
  return -1;
}

std::string TDmItemInv::InvQtyToText(const TItemInvQty& qty) {
  std::string text = "Location: " + qty.Location + "\r\n" + "Item Code: " + qty.ItemCode + "\r\n";
  for (const items::TCharRec& rec : qty.Chars) text += items::TCharSpec::DescribeRec(rec) + "\r\n";
  return text + "Stock Qty: " + base::FloatToStr(qty.TrxnQty);
}

double TDmItemInv::LineValue(const std::string& column) { return FloatOf(dxItemInv.FindField(column)); }

}  // namespace inventory
