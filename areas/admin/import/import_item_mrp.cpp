/*
 * Imports MRP settings into existing ITEM rows, for manufactured and for purchased items. The
 * shared base class supplies the item checks and the handling of the two MRPSETUP switches:
 * BeforeImport tries to turn them off and remembers whether it did, a global rule fails the rows
 * if it could not, and AfterImport turns them on again only for the run that turned them off.
 * BeforeImport therefore has to run before the global rule is evaluated. Each subclass declares
 * its own fields and builds a single update from the mapped ones.
 */
#include "areas/admin/import/import_item_mrp.h"

#include "areas/admin/import/import_support.h"
#include "areas/items/master/item_utils.h"
#include "core/data/sql/routine_sql.h"
#include "platform/base/strings.h"

namespace admin {

using core::TImportDataset;
using core::TImportField;
using core::TImportRuleResultRec;
using items::TItemUtils;

// ---- TfrmImportItemMRPBase

TImportField& TfrmImportItemMRPBase::DefineItemId(const std::string& morp) {
  // The item field is number 0 here and fidItem is 0 in both subclasses; AddMinOrderPolicyRule
  // also looks it up as 0, so the three must stay equal.
  TImportField& id = Dataset().AddField(0, "Item ID", 30, true, core::iftString);
  id.AddForeignKeyCheck("ITEM", "ITEMCODE");
  const std::string message = morp == "M" ? "Only manufactured Items may be modified by this import"
                                          : "Only purchased Items may be modified by this import";
  // The captures are copies because the rule runs long after this method has returned and its
  // parameters are gone.
  id.AddRule(
      "CheckItemMfg",
      [morp, message](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
        r.Kind = core::irNone;
        if (TItemUtils::GetMORP(f.GetAsString()) != morp) r.Fail(message);
      },
      this);
  // The data pointer is passed as this from a base class method and cast back to the same base
  // type, which a void pointer requires.
  id.AddGlobalRule(
      "CheckAutoCalcAndMaxBomLvl",
      [](void* data, TImportDataset& ds, TImportField& f) {
        if (!static_cast<TfrmImportItemMRPBase*>(data)->switchesOff_) return;
        // The loop starts where the dataset stands and leaves it at the end, adding one failure
        // for each record passed, so every one of those rows is reported with its own number.
        for (; !ds.Eof(); ds.Next()) {
          core::TImportRuleResultRec r;
          r.Fail(
              "Lead Days Generator or MaxBomLevel has been turned off by another import or process.  Please wait for "
              "the import or process to complete before running this import");
          r.FieldName = f.Caption;
          r.RecordNo = ds.RecNo();
          ds.ErrorList->Add(r);
        }
      },
      this);
  return id;
}

void TfrmImportItemMRPBase::BeforeImport() {
  // One statement takes both switches, so two runs cannot both find them on; it runs before the import's
  // transaction and so is committed at once.
  switched_ = core::ExecRoutineSql(
                  "update MRPSETUP set MRPSETUP_AUTOCALCLEADDAYS_ON = 'F', MRPSETUP_MAXBOMLEVEL_ON = 'F' "
                  "where MRPSETUP_AUTOCALCLEADDAYS_ON = 'T' and MRPSETUP_MAXBOMLEVEL_ON = 'T'") > 0;
  // The update matches only when both switches are "T". If just one is off, no row changes, and
  // the run treats the switches as held elsewhere and leaves both alone.
  switchesOff_ = !switched_;
}

void TfrmImportItemMRPBase::AfterImport() {
  // A run that did not take the switches must not turn them on, since another process may still
  // rely on their being off.
  if (!switched_) return;
  // Cleared first, so a second call does nothing.
  switched_ = false;
  // Until the second statement has run, lead day calculation is still "F" and the update in
  // BeforeImport finds no match, so another run cannot take the switches halfway through.
  core::ExecRoutineSql("update MRPSETUP set MRPSETUP_MAXBOMLEVEL_ON = 'T'");
  core::ExecRoutineSql("update MRPSETUP set MRPSETUP_AUTOCALCLEADDAYS_ON = 'T'");
}

void TfrmImportItemMRPBase::AddMinOrderPolicyRule(TImportField& field) {
  field.AddRule(
      "CheckMinOrderPolicy",
      ScreenRule<TfrmImportItemMRPBase>([](TfrmImportItemMRPBase& s, TImportField& f, TImportRuleResultRec& r) {
        // The rule looks at the item's policy, not at the value in the field. Policy 1 gives a
        // warning and sets SkipRules, which MinOrderGiven reads later, so ImportRecord leaves ROQ
        // out while the row's other settings can still be written.
        if (TItemUtils::GetMinOrderPolicy(FieldById(s.Dataset(), 0)->GetAsString()) != 1) return;
        r.Kind = core::irWarning;
        r.Message = "Minimum Order field ignored because Min Order Policy = Calculated";
        f.SkipRules = true;
      }),
      this);
}

void TfrmImportItemMRPBase::AddPositiveRule(TImportField& field, const std::string& name, const std::string& message) {
  field.AddRule(
      name,
      [message](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
        r.Kind = core::irNone;
        // Written as a negated comparison so that a value that is not a number fails too. Zero
        // fails and 0.5 passes.
        if (!(f.GetAsFloat() > 0)) r.Fail(message);
      },
      this);
}

namespace {

void AddMinOrderRangeRule(TImportField& field, void* screen) {
  field.AddRule(
      "CheckMinOrderRange",
      [](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
        r.Kind = core::irNone;
        // Unlike the positive rule used for the other quantities, this one lets zero through: an
        // item may have no minimum order.
        if (f.GetAsFloat() < 0) r.Fail("An Item's Minimum Order must be greater than or equal to 0");
      },
      screen);
}

}  // namespace

// ---- Manufactured items

void TfrmImportItemMRPMfg::DefineImport() {
  TImportDataset& ds = Dataset();
  ds.SetImportType(16);
  ImportName = "MRP Settings - M Items";
  ImportInfo = "Use this screen to import MRP settings for manufactured Items.";
  SupportingTables = "Stock Items";
  DefineItemId("M").AddRule(
      "CheckBomType",
      [](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
        r.Kind = core::irNone;
        // The rule needs just one BOM_TYPE for the item. Type "P" or "S" marks the row as ignored,
        // not failed; any other result lets it through.
        const std::string type = core::RoutineFirstText(
            "select first 1 BOM_TYPE from BOMLIST where PITEMCODE = :ITEMCODE", {{"ITEMCODE", f.GetAsString()}});
        if (type == "P" || type == "S") {
          r.Kind = core::irIgnore;
          r.Message = std::string("Items whose BOM Type are marked as ") + (type == "P" ? "Phantom" : "Secondary") +
                      " do not use MRP settings";
        }
      },
      this);
  AddPositiveRule(ds.AddField(fidJobDays, "Job Days", -1, false, core::iftFloat), "CheckJobDaysRange",
                  "An Item's Job Days must be greater than 0");
  AddPositiveRule(ds.AddField(fidRunSize, "Run Size", -1, false, core::iftInteger), "CheckRunSizeRange",
                  "An Item's Run Size must be greater than 0");
  TImportField& minOrder = ds.AddField(fidMinOrder, "Min Order", -1, false, core::iftInteger);
  AddMinOrderRangeRule(minOrder, this);
  AddMinOrderPolicyRule(minOrder);
  AddPositiveRule(ds.AddField(fidMultiple, "Order Multiple", -1, false, core::iftInteger), "CheckOrdMultiRange",
                  "An Item's Order Multiple must be greater than 0");
  ds.AddField(fidWholeNo, "Whole No Rounding", -1, false, core::iftBoolean);
}

// Job days, run size and rounding apply to every manufactured item, but the minimum order and the
// multiple only to items not made to order. With Job Days 2 and Order Multiple 10 mapped, a
// made-to-order item gets JOBDAYS 2 and keeps its OMULTI.
void TfrmImportItemMRPMfg::ImportRecord() {
  TImportDataset& ds = Dataset();
  const std::string item = FieldById(ds, fidItem)->GetAsString();
  TImportField* wholeNo = MappedField(ds, fidWholeNo);
  TImportField* jobDays = MappedField(ds, fidJobDays);
  TImportField* runSize = MappedField(ds, fidRunSize);
  TImportField* minOrder = MappedField(ds, fidMinOrder);
  TImportField* multiple = MappedField(ds, fidMultiple);
  // Any answer other than "F" counts as made to order.
  const bool toOrder = TItemUtils::GetMakeToOrder(item) != "F";
  // Leaves early when no column would be set: either the item is made to order and only order
  // quantities are mapped, or neither a usable minimum nor a multiple is there.
  if (!wholeNo && !jobDays && !runSize) {
    if (toOrder) return;
    if (!MinOrderGiven(minOrder) && !multiple) return;
  }
  core::TSQLUpdateMaker m;
  m.TableName = "ITEM";
  if (wholeNo) m.AddStringValue("ISINTEGER", FlagText(*wholeNo));
  if (jobDays) m.AddFloatValue("JOBDAYS", jobDays->GetAsFloat());
  if (runSize) m.AddIntegerValue("STDCOSTQTY", runSize->GetAsInteger());
  // A made-to-order item is made for its order, so it has no order multiple or minimum.
  if (!toOrder) {
    if (multiple) m.AddIntegerValue("OMULTI", multiple->GetAsInteger());
    if (MinOrderGiven(minOrder)) m.AddIntegerValue("ROQ", minOrder->GetAsInteger());
  }
  if (m.GetColumnCount() == 0) return;
  m.AddKeyString("ITEMCODE", item);
  RunMaker(m);
}

// ---- Purchased items

void TfrmImportItemMRPPurch::DefineImport() {
  TImportDataset& ds = Dataset();
  ds.SetImportType(17);
  ImportName = "MRP Settings - P Items";
  ImportInfo = "Use this screen to import MRP settings for purchased Items.";
  SupportingTables = "Stock Items";
  DefineItemId("P");
  ds.AddField(fidLeadDays, "Lead Days", -1, false, core::iftFloat)
      .AddRule(
          "CheckLeadDaysRange",
          [](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
            r.Kind = core::irNone;
            // Checked through GetAsInteger because ImportRecord stores LEADTIME the same way, so
            // the number tested is the number written. 1 and 999 pass; 0 and 1000 fail.
            const int32_t days = f.GetAsInteger();
            if (days < 1 || days > 999) r.Fail("An Item's Lead Days must be between 1 and 999");
          },
          this);
  TImportField& minOrder = ds.AddField(fidMinOrder, "Min Order", -1, false, core::iftFloat);
  AddMinOrderPolicyRule(minOrder);
  AddMinOrderRangeRule(minOrder, this);
  AddPositiveRule(ds.AddField(fidMultiple, "Order Multiple", -1, false, core::iftFloat), "CheckOrdMultiRange",
                  "An Item's Order Multiple must be greater than 0");
  ds.AddField(fidWholeNo, "Whole No Rounding", -1, false, core::iftBoolean);
}

void TfrmImportItemMRPPurch::ImportRecord() {
  TImportDataset& ds = Dataset();
  TImportField* leadDays = MappedField(ds, fidLeadDays);
  TImportField* wholeNo = MappedField(ds, fidWholeNo);
  TImportField* minOrder = MappedField(ds, fidMinOrder);
  TImportField* multiple = MappedField(ds, fidMultiple);
  // A minimum order skipped by the policy rule counts as absent. If it is the only mapped setting,
  // the row writes nothing, which avoids an update without columns.
  if (!MinOrderGiven(minOrder) && !leadDays && !wholeNo && !multiple) return;
  core::TSQLUpdateMaker m;
  m.TableName = "ITEM";
  if (leadDays) m.AddIntegerValue("LEADTIME", leadDays->GetAsInteger());
  if (wholeNo) m.AddStringValue("ISINTEGER", FlagText(*wholeNo));
  if (multiple) m.AddFloatValue("OMULTI", multiple->GetAsFloat());
  // Purchased quantities are written as floating-point values, while the manufactured import
  // writes OMULTI and ROQ as integers, in line with the field types each one declares.
  if (MinOrderGiven(minOrder)) m.AddFloatValue("ROQ", minOrder->GetAsFloat());
  m.AddKeyString("ITEMCODE", FieldById(ds, fidItem)->GetAsString());
  RunMaker(m);
}

void ShowImportItemMRPMfg() { ShowImport<TfrmImportItemMRPMfg>(); }
void ShowImportItemMRPPurch() { ShowImport<TfrmImportItemMRPPurch>(); }

}  // namespace admin
