// The checks of a row the user posts and the defaults of a row the user appends, per level.
#include <cmath>

#include "areas/bom/bom_errors.h"
#include "areas/bom/editor/dm_bom.h"
#include "core/data/sql/math_utils.h"
#include "core/data/tables/dataset_utils.h"
#include "core/ui/bom/bom_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace bom {

using coreui::TBomUtils;
using L = TBomLevel;

namespace {

// Each value selects one case in the switch of BomBeforePost, so a new kind of check needs both a
// value here and a case there.
enum class TCheck {
  BomDescr,        // BOM_DESCR from the parent item and the description
  Required,
  Positive,
  OutsideNotNegative,  // the subcontract columns, checked only for an outside sequence
  OutsideRequired,
  OutsidePositive,
  AtLeastOne,  // not above 0 becomes 1
  NotParent,   // differs from the bill's parent item; the message is the check's own
  Percent,
  BlankToNull,
  CostRatio,
};

// One rule for one column of a level. A column the dataset does not have makes its rule pass
// silently, so the table may name columns that some datasets lack.
struct TRowCheck {
  L Level;
  const char *Column;
  TCheck Check;
  // Shown only when neither the OnGetFieldCaption handler nor TBomUtils supplies a caption for the
  // column.
  const char *Caption;  // the fallback
  // Read only by the NotParent check, so each NotParent entry must supply it; the other entries
  // leave it null.
  const char *Format = nullptr;
};

const char *const kComponentIsParent = "You have entered a %s that has the same code as the parent";
const char *const kOutputIsParent =
    "You have entered a %s that has the same code as the BOM Parent.\r\nThe BOM Parent is the Primary Output and "
    "does not need to be entered on this screen. Only bi-products and co-products are to be entered as additional "
    "Outputs.";

// In the order they run; the first failure stops the post.
const TRowCheck kRowChecks[] = {
    {L::blBom, "BOM_DESCR", TCheck::BomDescr, ""},
    {L::blBom, "PITEMCODE", TCheck::Required, "Parent Item"},
    {L::blBom, "ITEM_DESCRIPT", TCheck::Required, "Description"},
    {L::blBom, "DEFAULTMETHOD", TCheck::Required, "Current Revision"},
    {L::blBom, "UOM", TCheck::Required, "UM"},
    {L::blMethod, "PITEMCODE", TCheck::Required, "Parent Item"},
    {L::blMethod, "METHOD", TCheck::Required, "Revision ID"},
    {L::blMethod, "DESCRIPT", TCheck::Required, "Decription"},
    {L::blMethod, "COMPBATCH", TCheck::Positive, "Batch Size"},
    {L::blMethod, "UOM", TCheck::Required, "UM"},
    {L::blStage, "STAGE", TCheck::Required, "Sequence"},
    {L::blStage, "WORKCENTERNAME", TCheck::Required, "Work Center"},
    {L::blStage, "PROCESS_ID", TCheck::Required, "Process ID"},
    {L::blStage, "SUPPPRICE", TCheck::OutsideNotNegative, "Supplier Price"},
    {L::blStage, "SUPPUOM", TCheck::OutsideRequired, "Supplier UM"},
    {L::blStage, "SUPPMULTIPLIER", TCheck::OutsidePositive, "Supplier Multiplier"},
    {L::blStage, "COST", TCheck::OutsideNotNegative, "Estimated Cost"},
    {L::blStage, "UTILIZATION", TCheck::AtLeastOne, ""},
    {L::blComponent, "CITEMCODE", TCheck::Required, "Component"},
    {L::blComponent, "CITEMCODE", TCheck::NotParent, "Component", kComponentIsParent},
    {L::blComponent, "COMPONENT_DESCRIPT", TCheck::Required, "Decription"},
    {L::blComponent, "USAGE", TCheck::Positive, "Usage"},
    {L::blComponent, "UOM", TCheck::Required, "UM"},
    {L::blComponent, "SCRPERCE", TCheck::Percent, ""},
    {L::blComponent, "STAGEID", TCheck::BlankToNull, ""},
    {L::blOutput, "CITEMCODE", TCheck::Required, "Secondary Output"},
    {L::blOutput, "CITEMCODE", TCheck::NotParent, "Secondary Output", kOutputIsParent},
    {L::blOutput, "USAGE", TCheck::Positive, "Output Qty"},
    {L::blOutput, "COSTRATIO", TCheck::CostRatio, "Cost Ratio"},
};

// Only the first character counts, so "T", "t" and "True" all mean outside. A missing column or an
// empty value means the sequence is not outside, and the subcontract checks are then skipped.
bool IsOutside(db::TDataSet &d) {
  db::TField *f = d.FindField("ISOUTSIDE");
  const std::string flag = f ? f->AsString() : std::string();
  return !flag.empty() && (flag[0] == 'T' || flag[0] == 't');
}

// Decides by the declared column type, not by the value. Date and time types count as numeric too,
// while a text column holding "12" does not.
bool IsNumericType(db::TFieldType type) {
  using T = db::TFieldType;
  switch (type) {
    case T::ftSmallint: case T::ftInteger: case T::ftLargeint: case T::ftFloat: case T::ftCurrency:
    case T::ftBCD: case T::ftDate: case T::ftTime: case T::ftDateTime:
      return true;
    default:
      return false;
  }
}

// A blob the user changed in this edit; a new row's blob counts when it holds anything.
bool BlobModified(db::TDataSet &d, db::TField &f) {
  // A row being inserted has no earlier value to compare with, so content alone decides.
  if (d.State() == db::TDataSetState::dsInsert) return !f.IsNull();
  if (d.State() != db::TDataSetState::dsEdit) return false;
  // The value held in the row at the current index serves as the one from before the edit, while
  // the field gives the one being edited.
  const base::Variant before = d.ValueAt(d.CurrentIndex(), f);
  // With a null on either side the texts are not compared: null to text or text to null is a
  // change, null to null is not.
  if (before.IsNull() || f.IsNull()) return before.IsNull() != f.IsNull();
  return before.AsString() != f.AsString();
}

}  // namespace

// ---- Captions and the checks

void TDmBom::GetFieldCaption(db::TDataSet &dataSet, db::TField &field, std::string &caption) {
  L level;
  // A dataset that belongs to no level leaves the caller's caption as it was.
  if (!LevelOfDataSet(&dataSet, level)) return;
  std::string found;
  // The handler is asked first, then TBomUtils, and an empty answer from both keeps the caption
  // passed in. A handler can thus rename one column and leave the others alone by returning
  // nothing for them.
  if (OnGetFieldCaption) OnGetFieldCaption(level, field, found);
  if (found.empty()) found = TBomUtils::GetFieldCaption(level, field.FieldName);
  if (!found.empty()) caption = found;
}

// Always leaves by exception, which the checks rely on to stop the post. The caption is taken by
// value because GetFieldCaption may replace it; "%s requires a value." with the caption Usage
// becomes "Sorry - Usage requires a value."
void TDmBom::RaiseFieldError(db::TDataSet &dataSet, db::TField &field, const std::string &format,
                             std::string caption) {
  GetFieldCaption(dataSet, field, caption);
  // Plain replacement: a caption is text, never a format of its own.
  throw EVyxBomFldValErr("Sorry - " + base::StringReplace(format, "%s", caption, base::rfReplaceAll));
}

// Has three outcomes: false when the column does not exist, an exception when it is empty, and
// true with the field set when it holds a value. Callers may use the field only after true.
bool TDmBom::RequireValue(db::TDataSet &dataSet, const std::string &column, db::TField *&field,
                          const std::string &caption) {
  field = dataSet.FindField(column);
  if (!field) return false;
  // Text made up of blanks counts as empty. For other types only null does, so a numeric 0 passes
  // here and is left to the sign checks.
  const bool isText = field->DataType() == db::TFieldType::ftString || field->DataType() == db::TFieldType::ftMemo;
  if (field->IsNull() || (isText && base::Trim(field->AsString()).empty()))
    RaiseFieldError(dataSet, *field, "%s requires a value.", caption);
  return true;
}

void TDmBom::CheckRequired(db::TDataSet &dataSet, const std::string &column, const std::string &caption) {
  db::TField *field = nullptr;
  RequireValue(dataSet, column, field, caption);
}

bool TDmBom::CheckNumeric(db::TDataSet &dataSet, const std::string &column, db::TField *&field,
                          const std::string &caption) {
  // A missing column returns false rather than raising, so the sign checks built on this method
  // skip it through their short-circuit test.
  if (!RequireValue(dataSet, column, field, caption)) return false;
  if (!IsNumericType(field->DataType())) RaiseFieldError(dataSet, *field, "%s must be a valid numeric value.", caption);
  return true;
}

void TDmBom::CheckNotNegative(db::TDataSet &dataSet, const std::string &column, const std::string &caption) {
  db::TField *field = nullptr;
  // Zero is accepted here, unlike in CheckPositive, so an outside sequence may have a price or
  // cost of 0.
  if (CheckNumeric(dataSet, column, field, caption) && field->AsFloat() < 0)
    RaiseFieldError(dataSet, *field, "%s cannot be less(<) than zero(0).", caption);
}

void TDmBom::CheckPositive(db::TDataSet &dataSet, const std::string &column, const std::string &caption) {
  db::TField *field = nullptr;
  // Written as a negated comparison so that a value that is not a number is refused too; a plain
  // test for <= 0 would let it through.
  if (CheckNumeric(dataSet, column, field, caption) && !(field->AsFloat() > 0))
    RaiseFieldError(dataSet, *field, "%s must be greater(>) than 0.", caption);
}

void TDmBom::CheckPercent(db::TDataSet &dataSet, const std::string &column, const std::string &caption) {
  db::TField *field = dataSet.FindField(column);
  if (!field) return;
  // A null percentage becomes 0 before CheckNumeric runs, because that check would otherwise
  // refuse it as a missing value.
  if (field->IsNull()) {
    field->SetAsFloat(0);
    return;
  }
  CheckNumeric(dataSet, column, field, caption);
  const double value = field->AsFloat();
  // Both ends are allowed, so 0 and 100 are kept without a message.
  if (value <= 100 && value >= 0) return;
  std::string name = caption;
  GetFieldCaption(dataSet, *field, name);
  const char *text = value > 100 ? "The %s entered was over 100%. The %s will be set to 100%."
                                 : "The %s entered was less than 0. The %s will be set to 0%.";
  // An out-of-range percentage is corrected instead of refused: 120 becomes 100 and -5 becomes 0
  // after the warning, and the post goes on.
  ui::MessageDlg(base::StringReplace(text, "%s", name, base::rfReplaceAll), ui::TMsgDlgType::mtWarning, ui::mbOK);
  field->SetAsFloat(value > 100 ? 100 : 0);
}

// Tests the total of the secondary outputs as it will be after this post. OLD_COSTRATIO holds the
// share of this row already counted in secondarySum, and without that column or COSTRATIO there is
// nothing to check.
void TDmBom::CheckCostRatioSum(db::TDataSet &dataSet, double secondarySum) {
  db::TField *ratio = dataSet.FindField("COSTRATIO");
  db::TField *old = dataSet.FindField("OLD_COSTRATIO");
  if (!ratio || !old) return;
  // An unchanged ratio is not tested again, so other columns of the row can be edited whatever the
  // total is. Null and 0 count as different here.
  if (ratio->IsNull() == old->IsNull() && (ratio->IsNull() || ratio->AsFloat() == old->AsFloat())) return;
  // Replaces the row's old share with the new one: with a sum of 30, an old ratio of 10 and a new
  // one of 25, the result is 25 + (30 - 10) = 45.
  const double sum = ratio->AsFloat() + (secondarySum - old->AsFloat());
  // Ratios are typed with a few decimals: 60.1 + 39.9 is 100, not a hair below it.
  if (core::CompareAtDecimals(sum, 100, 8) >= 0)
    RaiseFieldError(dataSet, *ratio, "The sum of the %ss entered cannot exceed 100.", "Cost Ratio");
  if (core::CompareAtDecimals(sum, 0, 8) < 0)
    RaiseFieldError(dataSet, *ratio, "The sum of the %ss entered cannot be less than 0.", "Cost Ratio");
  // The accepted ratio becomes the baseline for the next post of this row. It is reached only when
  // both limits held, so a refused value leaves the old baseline in place.
  old->SetValue(ratio->Value());
}

void TDmBom::DefaultIfNotPositive(db::TDataSet &dataSet, const std::string &column, double value) {
  db::TField *f = dataSet.FindField(column);
  if (f && !(f->AsFloat() > 0)) f->SetAsFloat(value);
}

void TDmBom::ClearBlankField(db::TDataSet &dataSet, const std::string &column) {
  db::TField *f = dataSet.FindField(column);
  // Turns a text of nothing but blanks into null, so that the save writes NULL for it instead of
  // an empty or blank string.
  if (f && !f->IsNull() && base::Trim(f->AsString()).empty()) f->Clear();
}

// ---- The handlers

void TDmBom::BomBeforePost(db::TDataSet &d, L level) {
  // Table order matters within a level. BOM_DESCR is composed before the bill's required checks,
  // and CITEMCODE is known to be filled before it is compared with the parent. A failing check
  // throws, so the rules after it and the blob marking below do not run.
  for (const TRowCheck &c : kRowChecks) {
    if (c.Level != level) continue;
    db::TField *field = nullptr;
    switch (c.Check) {
      case TCheck::BomDescr:
        // An item A100 described as Bracket gives "A100 - Bracket". The text is rebuilt on each
        // post, so anything typed into the column itself is overwritten.
        if (db::TField *f = d.FindField(c.Column))
          f->SetAsString(GetString(L::blBom, "PITEMCODE") + " - " + GetString(L::blBom, "DESCRIPT"));
        break;
      case TCheck::Required: CheckRequired(d, c.Column, c.Caption); break;
      case TCheck::Positive: CheckPositive(d, c.Column, c.Caption); break;
      case TCheck::OutsideNotNegative:
        if (IsOutside(d)) CheckNotNegative(d, c.Column, c.Caption);
        break;
      case TCheck::OutsideRequired:
        if (IsOutside(d)) CheckRequired(d, c.Column, c.Caption);
        break;
      case TCheck::OutsidePositive:
        if (IsOutside(d)) CheckPositive(d, c.Column, c.Caption);
        break;
      case TCheck::AtLeastOne: DefaultIfNotPositive(d, c.Column, 1); break;
      case TCheck::NotParent:
        if ((field = d.FindField(c.Column)) && field->AsString() == GetParentItemCode())
          RaiseFieldError(d, *field, c.Format, c.Caption);
        break;
      case TCheck::Percent: CheckPercent(d, c.Column, c.Caption); break;
      case TCheck::BlankToNull: ClearBlankField(d, c.Column); break;
      case TCheck::CostRatio: {
        // While the extra dataset is closed or empty there is no stored total, and the check
        // starts from 0.
        const bool known = dxmBomExtra.Active() && !dxmBomExtra.IsEmpty();
        CheckCostRatioSum(d, known ? dxmBomExtra.FieldByName("SECONDARY_RATIO").AsFloat() : 0);
        break;
      }
    }
  }
  // One changed blob is enough to mark the whole row with 3, the value FillStatement looks for
  // before it compares any blob. Calculated fields are left out because they are not stored.
  for (int i = 0; i < d.FieldCount(); ++i) {
    db::TField &f = d.Fields(i);
    if (f.IsBlob() && !f.IsCalculated() && BlobModified(d, f)) {
      core::SetFieldIntegerIfExists(d, "BLOBS_STATE", 3);
      break;
    }
  }
}

void TDmBom::BomNewRecord(db::TDataSet &d, L level) {
  // The inserted state is what makes the save build an INSERT for the row and give it a real key.
  core::SetFieldIntegerIfExists(d, "BOM_ROW_STATE", brsInserted);
  core::SetFieldIntegerIfExists(d, "BLOBS_STATE", 1);
  // The key is a temporary one that lets child rows refer to this row before it is saved;
  // AssignRowKeys replaces it.
  core::SetFieldFloatIfExists(d, Level(level).KeyField, NextTempKey(level));
  // The bill is the top level and has no parent key to fill in.
  if (level != L::blBom) core::SetFieldFloatIfExists(d, GetParentKeyName(level), GetParentKeyValue(level));
  switch (level) {
    case L::blMethod:
      core::SetFieldTextIfExists(d, "METHOD_STATUS", "P");
      core::SetFieldTextIfExists(d, "METH_STAT_CUR_DESCR", "Pending");
      core::SetFieldFloatIfExists(d, "COMPBATCH", 1);
      core::SetFieldTextIfExists(d, "PITEMCODE", GetParentItemCode());
      core::SetFieldTextIfExists(d, "UOM", GetString(L::blBom, "UOM"));
      // A new revision starts with the bill's composed description, unit and item, which also
      // satisfies the required checks on those columns when the bill has them filled.
      core::SetFieldTextIfExists(d, "DESCRIPT", GetString(L::blBom, "BOM_DESCR"));
      break;
    case L::blStage: TBomUtils::SetNewStageDefaults(d); break;
    // Components and outputs share their columns, so both get the same defaults; INOUT tells them
    // apart, and an output also starts with a cost ratio of 0.
    case L::blComponent:
    case L::blOutput:
      core::SetFieldTextIfExists(d, "PITEMCODE", GetParentItemCode());
      core::SetFieldTextIfExists(d, "INVTYPE", "S");
      core::SetFieldTextIfExists(d, "METHOD", GetMethod());
      core::SetFieldTextIfExists(d, "FIXORVAR", "V");
      core::SetFieldTextIfExists(d, "INOUT", level == L::blComponent ? "Input" : "Output");
      if (level == L::blOutput) core::SetFieldFloatIfExists(d, "COSTRATIO", 0);
      core::SetFieldIntegerIfExists(d, "STAGEID_UPDATED", 0);
      break;
    // Task numbers go up in tens and are padded to three digits: the first task gets 0 * 10 + 10 =
    // 10, and one added after two others gets 30.
    case L::blTask:
      // The rows before the new one: the dataset does not count the row being inserted.
      core::SetFieldTextIfExists(d, "TASKNO", TBomUtils::ZeroPadNumber(d.RecordCount() * 10 + 10, 3));
      break;
    case L::blBom:
    case L::blReference: break;
  }
}

}  // namespace bom
