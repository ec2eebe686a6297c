/*
 * Imports the suppliers and the manufacturers of purchased items as cross-reference rows in
 * XITEMCODES. A shared base class checks the item and the source, refuses a pair that occurs twice
 * in the source file, and writes the row; the two subclasses add their own fields and decide which
 * values go into it. Each ImportRecord first asks whether the pair is already sourced, then
 * inserts or updates the row, and only then sets the default and, for suppliers, the price. The
 * kind text, "Supplier" or "Manufacturer", picks the rule names, appears in messages and is stored
 * as XTYPE.
 */
#include "areas/admin/import/import_item_sources.h"

#include "areas/admin/import/import_manufacturers.h"
#include "areas/admin/import/import_support.h"
#include "areas/items/master/item_utils.h"
#include "areas/purchasing/purch_utils.h"
#include "core/data/modules/db_utils.h"

namespace admin {

using core::TImportDataset;
using core::TImportField;
using core::TImportRuleResultRec;
using items::TItemUtils;

// ---- TfrmImportItemSourcesBase

void TfrmImportItemSourcesBase::DefineItemAndSource(const std::string& kind, int sourceLength,
                                                    bool (*sourceExists)(const std::string&)) {
  using S = TfrmImportItemSourcesBase;
  // Anything but the exact text "Supplier" gets the manufacturer rule names, and WriteXRef must be
  // given the same kind text as this method so that the messages and the stored rows agree.
  TImportDataset& ds = Dataset();
  TImportField& item = ds.AddField(fidItem, "Item ID", 30, true, core::iftString);
  item.AddRule(
      "ItemExists",
      [](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
        r.Kind = core::irNone;
        if (!TItemUtils::Exists(f.GetAsString())) r.Fail("Item ID, \"" + f.GetAsString() + "\", does not exist");
      },
      this);
  item.AddRule(
      "ItemIsPurchased",
      [](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
        r.Kind = core::irNone;
        // Only "M" is refused here; an unknown item is left to the ItemExists rule above.
        if (TItemUtils::GetMORP(f.GetAsString()) == "M")
          r.Fail("Item ID, \"" + f.GetAsString() + "\", is a manufactured Item and cannot have sources.");
      },
      this);
  item.AddRule(kind == "Supplier" ? "ItemSuppDupe" : "ItemMfgDupe",
               ScreenRule<S>([kind](S& s, TImportField& f, TImportRuleResultRec& r) {
                 const std::string source = FieldById(s.Dataset(), fidSource)->GetAsString();
                 // The insert reports true for a pair not seen before, and the rule ends there.
                 // The set remembers every pair checked, so it must be empty when a run's checks
                 // begin, or the same rows would be reported as duplicates of themselves.
                 if (s.pairs_.insert({f.GetAsString(), source}).second) return;
                 r.Fail("Item ID, \"" + f.GetAsString() + "\", " + kind + " Name, \"" + source +
                        "\", already exists in the import source file.  Only one part number per " + kind +
                        " is allowed per Item.");
               }),
               this);
  // The existence test comes in as a function pointer, which lets one rule serve both the supplier
  // and the manufacturer lookup.
  ds.AddField(fidSource, kind, sourceLength, true, core::iftString)
      .AddRule(
          kind == "Supplier" ? "SuppExists" : "MfgExists",
          [kind, sourceExists](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
            r.Kind = core::irNone;
            if (!sourceExists(f.GetAsString())) r.Fail(kind + ", \"" + f.GetAsString() + "\", does not exist");
          },
          this);
}

void TfrmImportItemSourcesBase::AddDefaultField(int fieldId) {
  Dataset()
      .AddField(fieldId, "Default", 1, false, core::iftString)
      .AddRule(
          "DefaultIsTorF",
          [](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
            r.Kind = core::irNone;
            const std::string v = f.GetAsString();
            // The comparison is exact, so "t" or "Y" fails. ImportRecord relies on this when it
            // tests for "T" alone and takes the rest as "F".
            if (v != "T" && v != "F")
              r.Fail("The value for the Default field, \"" + v +
                     "\", is not valid.  This must be set to \"T\" or \"F\".");
          },
          this);
}

void TfrmImportItemSourcesBase::WriteXRef(const std::string& kind, bool exists,
                                          const std::function<void(core::TSQLStatementMaker&)>& values) {
  // The callback takes the common base of both makers, so the same code fills an insert or an
  // update. When exists is true it must add at least one column, as the update has nothing else to
  // set; the callers see to this by skipping the call when no cross-reference field is mapped.
  const std::string item = FieldById(Dataset(), fidItem)->GetAsString();
  const std::string source = FieldById(Dataset(), fidSource)->GetAsString();
  if (exists) {
    core::TSQLUpdateMaker m;
    m.TableName = "XITEMCODES";
    values(m);
    // Item, kind and source together identify the row, so an item's supplier and manufacturer of
    // the same name stay separate.
    m.AddKeyString("LINKCODE", item);
    m.AddKeyString("XTYPE", kind);
    m.AddKeyString("CORSNAME", source);
    RunMaker(m);
    return;
  }
  core::TSQLInsertMaker m;
  m.TableName = "XITEMCODES";
  m.AddStringAsIs("LINKCODE", item);
  m.AddStringAsIs("XTYPE", kind);
  m.AddStringAsIs("CORSNAME", source);
  values(m);
  // A new reference number is taken only on the insert path; an updated row keeps its UNUM.
  m.AddFloatValue("UNUM", core::TDBUtils::GetNextRefNo());
  RunMaker(m);
}

// ---- Item Suppliers

void TfrmImportSupplierSources::DefineImport() {
  TImportDataset& ds = Dataset();
  ds.SetImportType(2);
  ImportName = "Item Suppliers";
  ImportInfo = "Use this screen to import purchased item suppliers, including supplier part numbers and prices.";
  SupportingTables = "Stock Items (required), Suppliers (required)";
  DefineItemAndSource("Supplier", 50, &purchasing::TSuppUtils::Exists);
  ds.AddField(fidPartNo, "Supplier Part No", 30, false, core::iftString);
  ds.AddField(fidDescript, "Supplier Description", 60, false, core::iftString);
  ds.AddField(fidUOM, "Supplier UM", 8, false, core::iftString);
  TImportField& multiplier = ds.AddField(fidMultiplier, "Multiplier", -1, false, core::iftFloat);
  // The general type check is turned off because the rule below parses the text itself and can
  // quote the bad value in its message.
  multiplier.CheckDataType = false;
  multiplier.AddRule(
      "ValidMultiplier",
      [](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
        r.Kind = core::irNone;
        double value = 0;
        // The parse has to come first, since value means nothing until it succeeds. Then 0 and -1
        // fail and 0.5 passes.
        if (!core::ImportTextToFloat(f.GetAsString(), value))
          r.Fail("Multiplier, \"" + f.GetAsString() + "\", is not a valid floating point number");
        else if (value <= 0)
          r.Fail("Multiplier must be a positive, non-zero number");
      },
      this);
  TImportField& price = ds.AddField(fidPrice, "Supplier Price", -1, false, core::iftFloat);
  price.CheckDataType = false;
  price.AddRule(
      "ValidSupplierPrice",
      ScreenRule<TfrmImportSupplierSources>([](TfrmImportSupplierSources& s, TImportField& f, TImportRuleResultRec& r) {
        double value = 0;
        if (!core::ImportTextToFloat(f.GetAsString(), value)) {
          r.Fail("Supplier Price, \"" + f.GetAsString() + "\", is not a valid floating point number");
        } else if (value < 0) {
          // Zero is accepted for a price, unlike for the multiplier.
          r.Fail("Supplier Price may not be a negative number");
        } else if (TItemUtils::SuppPriceIsFormula(FieldById(s.Dataset(), fidItem)->GetAsString(),
                                                  FieldById(s.Dataset(), fidSource)->GetAsString())) {
          // A warning and not a failure, so the row's other fields can still be imported.
          // ImportRecord does not repeat this test and hands the price to SetSuppPrice either way.
          r.Kind = core::irWarning;
          r.Message = "Supplier Price will not be updated because the current price uses a formula";
        }
      }),
      this);
  AddDefaultField(fidDefault);
}

void TfrmImportSupplierSources::ImportRecord() {
  TImportDataset& ds = Dataset();
  const std::string item = FieldById(ds, fidItem)->GetAsString();
  const std::string supplier = FieldById(ds, fidSource)->GetAsString();
  // Read once before anything is written: after WriteXRef has inserted the row, asking again could
  // give a different answer, and the default handling below needs the earlier one.
  const bool exists = TItemUtils::SupplierIsSourced(item, supplier);
  const bool xrefMapped = MappedField(ds, fidPartNo) || MappedField(ds, fidDescript) || MappedField(ds, fidUOM) ||
                          MappedField(ds, fidMultiplier);
  // A new pair always gets a row, even with no optional field mapped. For an existing pair with
  // only the price mapped this step is skipped and just the price is set.
  if (!exists || xrefMapped)
    WriteXRef("Supplier", exists, [&](core::TSQLStatementMaker& m) {
      if (TImportField* f = MappedField(ds, fidPartNo)) m.AddStringValue("REFCODE", f->GetAsString());
      if (TImportField* f = MappedField(ds, fidDescript)) m.AddStringValue("DESCRIPT", f->GetAsString());
      // On a new row an unmapped unit falls back to the item's own and an unmapped multiplier to
      // 1. On an existing row both are left as stored.
      if (TImportField* f = MappedField(ds, fidUOM))
        m.AddStringValue("UOM", f->GetAsString());
      else if (!exists)
        m.AddStringValue("UOM", TItemUtils::GetUOM(item));
      if (TImportField* f = MappedField(ds, fidMultiplier))
        m.AddFloatValue("XQTY", f->GetAsFloat());
      else if (!exists)
        m.AddIntegerValue("XQTY", 1);
    });
  // An unmapped default is passed as false for a new pair only, so an existing pair keeps its
  // standing.
  if (TImportField* f = MappedField(ds, fidDefault))
    TItemUtils::SetDefaultSupplier(item, supplier, f->GetAsString() == "T");
  else if (!exists)
    TItemUtils::SetDefaultSupplier(item, supplier, false);
  if (TImportField* f = MappedField(ds, fidPrice)) TItemUtils::SetSuppPrice(item, supplier, f->GetAsFloat());
}

// ---- Mfgr Part Numbers

void TfrmImportManufacturerSources::DefineImport() {
  TImportDataset& ds = Dataset();
  ds.SetImportType(1);
  ImportName = "Mfgr Part Numbers";
  ImportInfo =
      "Use this screen to import manufacturer part numbers.  Manufacturers are imported separately prior to this "
      "import, using the Manufacturers data import screen.";
  SupportingTables = "Stock Items (required), Manufacturers (required)";
  // The kind and the lookup belong together: both must be for manufacturers, as the compiler
  // accepts any function of this signature.
  DefineItemAndSource("Manufacturer", 50, &TMfgUtils::Exists);
  ds.AddField(fidPartNo, "Mfgr Part No", 30, false, core::iftString);
  AddDefaultField(fidDefault);
}

void TfrmImportManufacturerSources::ImportRecord() {
  TImportDataset& ds = Dataset();
  const std::string item = FieldById(ds, fidItem)->GetAsString();
  const std::string manufacturer = FieldById(ds, fidSource)->GetAsString();
  const bool exists = TItemUtils::MfgIsSourced(item, manufacturer);
  TImportField* partNo = MappedField(ds, fidPartNo);
  // The part number is the one optional column here, so an existing pair without it mapped has
  // nothing to update. A new pair is inserted even then, with no REFCODE value.
  if (!exists || partNo)
    WriteXRef("Manufacturer", exists, [&](core::TSQLStatementMaker& m) {
      if (partNo) m.AddStringValue("REFCODE", partNo->GetAsString());
    });
  // Runs after the row is written, so a new pair is already in XITEMCODES when its default is set.
  if (TImportField* f = MappedField(ds, fidDefault))
    TItemUtils::SetDefaultMfg(item, manufacturer, f->GetAsString() == "T");
  else if (!exists)
    TItemUtils::SetDefaultMfg(item, manufacturer, false);
}

void ShowImportSupplierSources() { ShowImport<TfrmImportSupplierSources>(); }
void ShowImportManufacturerSources() { ShowImport<TfrmImportManufacturerSources>(); }

}  // namespace admin
