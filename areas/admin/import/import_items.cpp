/*
 * Turns the rows of an import file into inserts or updates of the ITEM table. Each screen's
 * DefineImport builds the fields and attaches the rules that fail, skip or warn about a row; its
 * ImportRecord then builds the statement from the mapped fields. Both screens share the field
 * table, the bar code maps and the common column writers of the base class. BeforeImport fills the
 * bar code maps and loads the decimal settings, which the rules and ImportRecord rely on.
 */
#include "areas/admin/import/import_items.h"

#include "areas/admin/import/import_support.h"
#include "areas/items/descriptors/desc_utils.h"
#include "areas/items/master/item_utils.h"
#include "core/data/jobs/item_level_codes.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/routine_sql.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace admin {

using core::TImportDataset;
using core::TImportField;
using core::TImportRuleResultRec;
using items::TItemUtils;

// ---- TImportItemBarcodes

void TImportItemBarcodes::Load() {
  Clear();
  auto q = core::OpenRoutineQuery("select ITEMCODE, BARCODE from ITEM where trim(coalesce(BARCODE, '')) <> ''");
  // Goes through Assign so that table codes are trimmed and indexed just as a file row's are. The
  // result is dropped: where two table rows share a code, the first one read is its holder.
  for (; !q->Eof(); q->Next()) Assign(q->Fields(0).AsString(), q->Fields(1).AsString());
  q->Close();
}

void TImportItemBarcodes::Clear() {
  byItem_.clear();
  byCode_.clear();
}

// Keeps two maps in step: byItem_ gives an item's code, byCode_ the holders of a code. The
// conflict test comes before any change, so a refused call leaves both maps as they were. Codes
// are compared trimmed and case-sensitively.
bool TImportItemBarcodes::Assign(const std::string& itemCode, const std::string& barcode) {
  const std::string code = base::Trim(barcode);
  if (!code.empty()) {
    auto holders = byCode_.find(code);
    if (holders != byCode_.end())
      for (const std::string& item : holders->second)
        if (item != itemCode) return false;
  }
  // Releases the item's former code. If item A held 111 and its row says 222, A leaves the set of
  // 111, the emptied set is erased, and a later row may give 111 to item B.
  auto own = byItem_.find(itemCode);
  if (own != byItem_.end()) {
    if (own->second == code) return true;
    auto old = byCode_.find(own->second);
    if (old != byCode_.end()) {
      old->second.erase(itemCode);
      if (old->second.empty()) byCode_.erase(old);
    }
  }
  // A blank code is stored under its item but kept out of byCode_, so items without a code never
  // conflict.
  byItem_[itemCode] = code;
  if (!code.empty()) byCode_[code].insert(itemCode);
  return true;
}

// ---- TfrmImportItemsBase

namespace {

using TItemsRule = void (*)(TfrmImportItemsBase&, TImportField&, TImportRuleResultRec&);

void AddItemsRule(TImportField& field, const std::string& name, TItemsRule check, TfrmImportItemsBase* screen) {
  field.AddRule(name, ScreenRule<TfrmImportItemsBase>(check), screen);
}

// The caption is captured by value because the rule outlives this call. Blank text passes before
// it is read as a number; 0 passes and -0.01 fails.
void AddNotNegativeRule(TImportField& field, const std::string& name, const std::string& what,
                        TfrmImportItemsBase* screen) {
  field.AddRule(
      name,
      [what](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
        r.Kind = core::irNone;
        if (!f.GetAsString().empty() && f.GetAsFloat() < 0) r.Fail("The " + what + " may not be a negative value");
      },
      screen);
}

}  // namespace

// Fills fields_, through which Field and Mapped find a field whatever its number in the dataset.
// It must run before DefineImport asks for a field, since the slots are null until then.
void TfrmImportItemsBase::DefineItemFields(bool isNew) {
  TImportDataset& ds = Dataset();
  using core::iftFloatOrBlank;
  using core::iftString;
  // From "Item Notes" on, the update import numbers its fields one less (it has no make-or-purchase field).
  const int shift = isNew ? 0 : 1;
  // The rows of items the run may not take are skipped; the user is offered their list.
  OfferIgnoredListing = true;
  // Numbers 0 to 3 are the same in both imports; above that the update subtracts one, so Item
  // Notes is 5 or 4 and Location Group 23 or 22. The number is not the place in the grid: Location
  // Group is added between 8 and 9.
  auto add = [&](TField f, int newId, const std::string& caption, int length, bool required,
                 core::TImportFieldType type) {
    fields_[f] = &ds.AddField(newId < 4 ? newId : newId - shift, caption, length, required, type);
    return fields_[f];
  };
  add(fItemId, 0, "Item ID", 30, true, iftString);
  add(fDescript, 1, "Item Description", 60, isNew, iftString)->AddNonEmptyCheck();
  add(fUOM, 2, "Stocking UM", 8, isNew, iftString)->AddNonEmptyCheck();
  add(fCategory, 3, "Item Category", 20, isNew, iftString)->AddForeignKeyCheck("ICATEG", "CATEGORY");
  // On an update this slot stays null, which Mapped copes with but Field returns as it is. The
  // comparison is exact, so a lower-case m fails.
  if (isNew)
    AddItemsRule(
        *add(fMorP, 4, "Mfg or Purch (M/P)", 1, true, iftString), "CheckValidMorP",
        [](TfrmImportItemsBase&, TImportField& f, TImportRuleResultRec& r) {
          const std::string v = f.GetAsString();
          if (v != "M" && v != "P")
            r.Fail("\"" + v + "\" is not a valid value for the Mfg or Purch field.  Please only use \"M\" or \"P\"");
        },
        this);
  add(fNotes, 5, "Item Notes", -1, false, core::iftBlob);
  AddNotNegativeRule(*add(fCost, 6, "Estimated Cost", -1, false, iftFloatOrBlank), "CheckNegEstCost", "Estimated Cost",
                     this);
  add(fLocation, 7, "Primary Location", 10, false, iftString)->AddForeignKeyCheck("LOCATIONS", "LOCID");
  add(fLocationR, 8, "Receipt Location", 10, false, iftString)->AddForeignKeyCheck("LOCATIONS", "LOCID");
  add(fLocGroup, 23, "Location Group", 20, false, iftString)->AddForeignKeyCheckAllowBlank("LOCCLASS", "LOCCLASSID");
  add(fDrawingNo, 9, "Drawing No", 30, false, iftString);
  add(fDrawingTitle, 10, "Drawing Title", 60, false, iftString);
  AddNotNegativeRule(*add(fWeight, 11, "Unit Weight", -1, false, iftFloatOrBlank), "CheckNegWeight", "Unit Weight",
                     this);
  AddNotNegativeRule(*add(fVolume, 12, "Unit Volume", -1, false, iftFloatOrBlank), "CheckNegVolume", "Unit Volume",
                     this);
  AddNotNegativeRule(*add(fStdPack, 13, "Standard Pack Size", -1, false, iftFloatOrBlank), "CheckNegStdPack",
                     "Standard Pack Size", this);
  add(fTaxCode, 14, "Tax Code", 10, false, iftString)->AddForeignKeyCheckAllowBlank("TAXACT", "TAXACTC");
  add(fWarranty, 15, "Warranty Code", 20, false, iftString)->AddForeignKeyCheckAllowBlank("WARRANTY", "CODE");
  // This check also records: when Assign accepts the code, the row's item becomes its holder, so a
  // row's result depends on the rows checked before it. The item's id is needed to tell its own
  // code from another item's.
  AddItemsRule(
      *add(fBarcode, 16, "UPC Bar Code", 20, false, iftString), "CheckUniqBarcode",
      [](TfrmImportItemsBase& s, TImportField& f, TImportRuleResultRec& r) {
        if (!s.Barcodes.Assign(s.Field(fItemId)->GetAsString(), f.GetAsString()))
          r.Fail("The UPC Bar Code must be unique");
      },
      this);
  if (isNew) add(fCreateDate, 24, "Create Date", -1, false, core::iftDate);
  userFields_.Define(ds, "Items", isNew ? 16 : 15);
}

// Writes the converted id back into the field, so that whatever reads the field afterwards looks
// up and stores the same text.
void TfrmImportItemsBase::PrepareRecord() {
  TImportField* id = Field(fItemId);
  if (id->IsMapped()) id->SetAsString(core::TVyxUtils::ReplaceQuotesWithBackquote(id->GetAsString()));
}

void TfrmImportItemsBase::BeforeImport() {
  core::LoadDecimalSettings();
  Barcodes.Load();
}

void TfrmImportItemsBase::AfterImport() { Barcodes.Clear(); }

// A location of spaces counts as blank. On an update, a mapped blank cell therefore resets the
// item to the default location and does not clear it.
std::string TfrmImportItemsBase::LocationOrDefault(TField f, bool receipt) const {
  if (TImportField* field = Mapped(f)) {
    const std::string location = base::Trim(field->GetAsString());
    if (!location.empty()) return location;
  }
  return receipt ? TItemUtils::GetDefaultLocationR() : TItemUtils::GetDefaultLocationI();
}

void TfrmImportItemsBase::AddCommonColumns(core::TSQLStatementMaker& m) const {
  if (TImportField* f = Mapped(fDrawingNo)) m.AddStringValue("DRAWINGNO", f->GetAsString());
  if (TImportField* f = Mapped(fDrawingTitle)) m.AddStringValue("MTITLE", f->GetAsString());
  if (TImportField* f = Mapped(fBarcode)) m.AddStringValue("BARCODE", f->GetAsString());
  const std::pair<TField, const char*> numbers[] = {
      {fWeight, "UNITWEIGHT"}, {fVolume, "UNITVOLUME"}, {fStdPack, "STDPACK"}};
  // A blank number is written as null, not 0, so on an update a mapped blank cell clears the
  // stored value. An unmapped field stays out of the statement.
  for (const auto& [field, column] : numbers) {
    TImportField* f = Mapped(field);
    if (!f) continue;
    if (f->GetAsString().empty())
      m.AddNullValue(column);
    else
      m.AddFloatValue(column, f->GetAsFloat());
  }
  if (TImportField* f = Mapped(fTaxCode)) m.AddStringOrNull("TAXCODE", f->GetAsString());
  if (TImportField* f = Mapped(fWarranty)) m.AddStringOrNull("WARRCODE", f->GetAsString());
  userFields_.AddValues(m);
}

// ---- TfrmImportItemsInitial

void TfrmImportItemsInitial::DefineImport() {
  Dataset().SetImportType(14);
  ImportName = "Items (New)";
  ImportInfo = "Use this screen to import new stock items.";
  SupportingTables = "Item Categories (required), Locations, Location Groups, Inventory Defaults";
  DefineItemFields(true);
  TImportField& id = *Field(fItemId);
  id.AddDuplicateCheck();
  id.AddNonEmptyCheck();
  // An existing id gets irIgnore, which skips the row, while a clash with a descriptor in the next
  // rule is a failure.
  id.AddRule(
      "CheckNewItem",
      [](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
        r.Kind = core::irNone;
        if (TItemUtils::Exists(f.GetAsString())) {
          r.Kind = core::irIgnore;
          r.Message =
              "This Item already exists and may not be re-imported using this import.  Use the \"Stock Items "
              "(Update)\" "
              "import for updating existing Items.";
        }
      },
      this);
  id.AddRule(
      "CheckNotDesc",
      [](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
        r.Kind = core::irNone;
        if (items::TDescUtils::UpperExists(base::Trim(f.GetAsString())))
          r.Fail("The Item ID is already defined as a Descriptor");
      },
      this);
}

// Required fields are read through Field without a test; optional ones go through Mapped, so that
// an unmapped field falls back to a default or is left out.
void TfrmImportItemsInitial::ImportRecord() {
  const core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
  core::TSQLInsertMaker m;
  m.TableName = "ITEM";
  m.AddStringAsIs("ITEMCODE", Field(fItemId)->GetAsString());
  m.AddStringAsIs("DESCRIPT", Field(fDescript)->GetAsString());
  m.AddStringAsIs("UOM", Field(fUOM)->GetAsString());
  m.AddStringValue("CATEGORY", Field(fCategory)->GetAsString());
  const std::string morp = base::Trim(Field(fMorP)->GetAsString());
  m.AddStringValue("MORP", morp);
  for (const char* zero : {"ROL", "ROQ", "PROJ_SALES", "PROJ_USAGE", "SAFETY_STOCK", "SUPPLY_DAYS", "ITEM_ORDERPOLICY",
                           "ITEM_MINORDERPOLICY", "PRICE"})
    m.AddIntegerValue(zero, 0);
  m.AddIntegerValue("FIXCON", 1);
  m.AddStringValue("ISINTEGER", "T");
  m.AddStringValue("ORDERPOLICY", "Make-To-Order");
  m.AddStringValue("ISSAFETYQTY", "F");
  m.AddStringValue("TAXMATRIX", "F");
  m.AddIntegerValue("STDCOSTQTY", 1);
  m.AddIntegerValue("OJOBDAYS", 0);
  m.AddIntegerValue("OMULTI", 1);
  for (const char* zero : {"MATCOST", "SHIPCOSTPER", "SHIPCOST", "ITEM_SPARESTOCK"}) m.AddIntegerValue(zero, 0);
  m.AddStringValue("MAKETOORDER", "F");
  // An M item starts with LEADTIME 0 and JOBDAYS 1, a P item with LEADTIME 1 and JOBDAYS 0.
  m.AddIntegerValue("LEADTIME", morp == "M" ? 0 : 1);
  m.AddIntegerValue("JOBDAYS", morp == "M" ? 1 : 0);
  if (TImportField* f = Mapped(fCreateDate))
    m.AddDateValue("CREATEDATE", f->GetAsDateTime());
  else
    m.AddDateValue("CREATEDATE", base::Date());
  if (TImportField* f = Mapped(fNotes)) m.AddStringAsIs("NOTE", f->GetAsString());
  // Unmapped and blank both leave the cost at 0. The rounded figure goes into three columns, so a
  // new item's average and last cost start out equal to its estimate.
  double cost = 0;
  if (TImportField* f = Mapped(fCost); f && !f->GetAsString().empty()) cost = decimals.RoundUnitCost(f->GetAsFloat());
  for (const char* column : {"COST", "AVGCOST", "LASTCOST"}) m.AddFloatValue(column, cost);
  m.AddStringValue("LOCATION", LocationOrDefault(fLocation, false));
  m.AddStringValue("LOCATIONR", LocationOrDefault(fLocationR, true));
  if (TImportField* f = Mapped(fLocGroup); f && !base::Trim(f->GetAsString()).empty()) {
    m.AddStringValue("LOCCLASS", f->GetAsString());
    m.AddStringValue("LOCATIONS_TYPE", "G");
  }
  AddCommonColumns(m);
  // The test must stay the opposite of the one in AddCommonColumns, which writes STDPACK when the
  // field is mapped; otherwise the column could be added twice. A mapped blank cell thus gives
  // null, an unmapped field 1.
  if (!Mapped(fStdPack)) m.AddIntegerValue("STDPACK", 1);
  RunMaker(m);
  core::EnsureItemLevelCode(Field(fItemId)->GetAsString());
}

// ---- TfrmImportItemsUpdate

void TfrmImportItemsUpdate::DefineImport() {
  Dataset().SetImportType(15);
  ImportName = "Items (Update)";
  ImportInfo = "Use this screen to update data for existing stock items.";
  SupportingTables = "Item Categories, Locations, Location Groups";
  DefineItemFields(false);
  TImportField& id = *Field(fItemId);
  id.AddRule(
      "CheckItemExists",
      [](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
        r.Kind = core::irNone;
        if (!TItemUtils::Exists(f.GetAsString())) {
          r.Kind = core::irIgnore;
          r.Message =
              "This Item does not exist and may not imported using this import.  Use the \"Stock Items (Initial)\" "
              "import for importing new Items.";
        }
      },
      this);
  // Looks at the mapping, not at the row's value. The address test leaves out Item ID itself, and
  // the first other mapped field ends the check.
  id.AddRule(
      "CheckMappedFields",
      [](void*, TImportDataset& ds, TImportField& f, TImportRuleResultRec& r) {
        r.Kind = core::irNone;
        for (int i = 0; i < ds.FieldCount(); ++i)
          if (&ds.Field(i) != &f && ds.Field(i).IsMapped()) return;
        r.Fail("There are no mapped fields other than Item ID.  There is nothing to import.");
      },
      this);
  id.AddDuplicateCheck();
  id.AddNonEmptyCheck();
  TImportField& cost = *Field(fCost);
  // This is a warning, not a failure, so ImportRecord repeats the M test to keep COST out while
  // still writing the row's other columns.
  cost.AddRule("CheckMItemCostUpdate",
               ScreenRule<TfrmImportItemsBase>([](TfrmImportItemsBase& s, TImportField& f, TImportRuleResultRec& r) {
                 if (!f.GetAsString().empty() && TItemUtils::GetMORP(s.Field(fItemId)->GetAsString()) == "M") {
                   r.Kind = core::irWarning;
                   r.Message = "Manufactured Items may not have their costs updated through this import.";
                 }
               }),
               this);
  cost.AddRule(
      "CheckCostRounded",
      [](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
        r.Kind = core::irNone;
        if (!f.GetAsString().empty() && core::GetDecimalSettings().ExceedsUnitCostDecimals(f.GetAsFloat())) {
          r.Kind = core::irWarning;
          r.Message = "The Estimated Cost was rounded per the Unit Cost decimal settings in Inventory Defaults";
        }
      },
      this);
}

void TfrmImportItemsUpdate::ImportRecord() {
  const std::string id = Field(fItemId)->GetAsString();
  core::TSQLUpdateMaker m;
  m.TableName = "ITEM";
  if (TImportField* f = Mapped(fDescript)) m.AddStringValue("DESCRIPT", f->GetAsString());
  if (TImportField* f = Mapped(fUOM)) m.AddStringValue("UOM", f->GetAsString());
  if (TImportField* f = Mapped(fCategory)) m.AddStringValue("CATEGORY", f->GetAsString());
  if (TImportField* f = Mapped(fNotes)) m.AddStringAsIs("NOTE", f->GetAsString());
  // A blank cost keeps the stored one, unlike a blank weight or volume, which becomes null.
  // AVGCOST and LASTCOST are not touched here.
  if (TImportField* f = Mapped(fCost); f && !f->GetAsString().empty() && TItemUtils::GetMORP(id) != "M")
    m.AddFloatValue("COST", core::GetDecimalSettings().RoundUnitCost(f->GetAsFloat()));
  if (Mapped(fLocation)) m.AddStringValue("LOCATION", LocationOrDefault(fLocation, false));
  if (Mapped(fLocationR)) m.AddStringValue("LOCATIONR", LocationOrDefault(fLocationR, true));
  // LOCCLASS and LOCATIONS_TYPE change together: a blank cell removes the group and sets N, a
  // filled one sets G.
  if (TImportField* f = Mapped(fLocGroup)) {
    if (base::Trim(f->GetAsString()).empty()) {
      m.AddNullValue("LOCCLASS");
      m.AddStringValue("LOCATIONS_TYPE", "N");
    } else {
      m.AddStringValue("LOCCLASS", f->GetAsString());
      m.AddStringValue("LOCATIONS_TYPE", "G");
    }
  }
  AddCommonColumns(m);
  // No columns are left when, say, Estimated Cost is the one other mapped field and the item is an
  // M item; an update with nothing to set is not valid SQL. Testing before the key is added keeps
  // ITEMCODE out of the count.
  if (m.GetColumnCount() == 0) return;
  m.AddKeyString("ITEMCODE", id);
  RunMaker(m);
}

void ShowImportItemsInitial() { ShowImport<TfrmImportItemsInitial>(); }
void ShowImportItemsUpdate() { ShowImport<TfrmImportItemsUpdate>(); }

}  // namespace admin
