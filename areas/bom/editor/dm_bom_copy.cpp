// Copying a revision with its routing, components, outputs, tasks and references from another bill.
#include <set>

#include "areas/bom/editor/dm_bom.h"
#include "core/ui/bom/bom_utils.h"
#include "platform/base/strings.h"

namespace bom {

using coreui::BomLevelBit;
using coreui::HasBomLevel;
using coreui::TBdtEnumer;
using coreui::TBomUtils;
using L = TBomLevel;

namespace {
// The numbers held by live TDmBomUtil objects, shared by the whole process. As a function-local
// static the set is built on first use, so a TDmBomUtil created during static initialisation finds
// it ready.
std::set<int>& UtilNumbersInUse() {
  static std::set<int> numbers;
  return numbers;
}

// Reads the number back from a name made by the constructor, so "DmBomUtil_12" gives 12. std::stoi
// throws when no digits follow the prefix, so the destructor tests for an empty name first.
int UtilNumber(const std::string& name) { return std::stoi(name.substr(std::string("DmBomUtil_").size())); }
}  // namespace

TDmBomUtil::TDmBomUtil() {
  // Takes the lowest free number: with 1 and 3 in use the new object gets 2. With all 1001 taken
  // no name is assigned.
  for (int n = 1; n <= 1001; ++n)
    if (!UtilNumbersInUse().count(n)) {
      UtilNumbersInUse().insert(n);
      name_ = "DmBomUtil_" + std::to_string(n);
      break;
    }
}

TDmBomUtil::~TDmBomUtil() {
  if (!name_.empty()) UtilNumbersInUse().erase(UtilNumber(name_));
}

std::unique_ptr<TDmBom> TDmBom::CreateBomUtil(double bomKey) {
  auto util = std::make_unique<TDmBomUtil>();
  util->Criteria().SetBomKey(bomKey);
  util->OpenBoms();
  return util;
}

std::unique_ptr<TDmBom> TDmBom::CreateBomUtilForMethod(const std::string& method, double bomKey) {
  std::unique_ptr<TDmBom> util = CreateBomUtil(bomKey);
  // Returns null when the bill did not open under the requested key or has no such method, so
  // callers must test the result before use.
  if (util->GetBomKey() != bomKey || !util->LocateRow(L::blMethod, "METHOD", method)) return nullptr;
  return util;
}

void TDmBom::CopyRowValues(L level, TDmBom& source) {
  db::TMemData& to = GetDataSet(level);
  db::TMemData& from = source.GetDataSet(level);
  if (!to.Active() || !from.Active() || from.IsEmpty()) return;
  core::EditIfNotEditing(to);
  if (level == L::blMethod) {
    // A copied revision takes only its batch size from the source, and only for a formula; its
    // other columns keep the values the target row already has.
    if (GetBomType() == TBomType::bmtFormula) core::CopyFieldValue(to, from, "COMPBATCH");
    return;
  }
  const bool lines = level == L::blComponent || level == L::blOutput;
  const bool withStages = HasBomLevel(TBomUtils::AllowedLevels(GetBomType()), L::blStage);
  const std::string parentItem = GetParentItemCode();
  for (int i = 0; i < from.FieldCount(); ++i) {
    const std::string& name = from.Fields(i).FieldName;
    // Keys and state columns identify the target row. Copying them would tie it to the source's
    // parent and overwrite the inserted state that makes the save write it.
    if (name == Level(level).KeyField || name == GetParentKeyName(level) || name == "BOM_ROW_STATE" ||
        name == "BLOBS_STATE" || name == "RecId")
      continue;
    if (lines && (name == "METHOD" || name == "METHOD_1")) continue;
    // Without a stage level in the target bill, a copied STAGEID would refer to a stage that is
    // not carried over.
    if (level == L::blComponent && name == "STAGEID" && !withStages) continue;
    db::TField* target = to.FindField(name);
    if (!target) continue;
    // A line belongs to the bill it is copied into, whichever of the two parent-item columns it reads.
    if (lines && (name == "PITEMCODE" || name == "PITEMCODE_1"))
      target->SetAsString(parentItem);
    else
      target->SetValue(from.Fields(i).Value());
  }
}

void TDmBom::CopyChildRows(L level, TDmBom& source) {
  const TBomLevels carried = TBomUtils::AllowedLevels(GetBomType());
  TBdtEnumer e(Level(level).Children);
  while (e.MoveNext()) {
    const L child = e.Current();
    if (!HasBomLevel(carried, child)) continue;
    ActivateLevel(child);
    source.ActivateLevel(child);
    db::TMemData& from = source.GetDataSet(child);
    if (!from.Active()) continue;
    for (from.First(); !from.Eof(); from.Next()) {
      AppendRow(child);
      CopyRowValues(child, source);
      GetDataSet(child).Post();
    }
  }
}

void TDmBom::CopyLevelTree(L level, TDmBom& source) {
  CopyRowValues(level, source);
  core::PostIfEditing(GetDataSet(level));
  CopyChildRows(level, source);
  // Saving here replaces the temporary keys of the new rows with real ones before the next level
  // is attached to them.
  SaveLevel(L::blBom);
  const TBomLevels carried = TBomUtils::AllowedLevels(GetBomType());
  TBdtEnumer e(Level(level).Children);
  while (e.MoveNext()) {
    const L child = e.Current();
    if (!HasBomLevel(carried, child) || Level(child).Children == 0) continue;
    ActivateLevel(child);
    source.ActivateLevel(child);
    db::TMemData& to = GetDataSet(child);
    db::TMemData& from = source.GetDataSet(child);
    if (!to.Active() || !from.Active()) continue;
    // Rows are paired by position, not by key: the second target row receives the children of the
    // second source row. Both datasets must therefore list their rows in the same order.
    to.First();
    from.First();
    while (!to.Eof() && !from.Eof()) {
      CopyChildRows(child, source);
      to.Next();
      from.Next();
    }
    SaveLevel(child);
  }
}

}  // namespace bom
