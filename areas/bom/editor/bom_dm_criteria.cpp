/*
 * Turns one choice of bill, revision, parent item or search text into the conditions of the bill
 * list. Each Set method resets the object before storing its value, so an earlier choice cannot
 * linger and narrow the new one.
 */
#include "areas/bom/editor/bom_dm_criteria.h"

#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace bom {

namespace {
constexpr items::TSearchChoices kItemAndDescription = 48, kItemOnly = 16;
}

TBomDMCriteria::TBomDMCriteria() {
  DefaultSearchChoices = kItemAndDescription;
  TextSearchChoices = kItemAndDescription;
}

void TBomDMCriteria::Reset() {
  Clear();
  CustomItem = 2;
  ClearKeys();
}

void TBomDMCriteria::ResetForKey() {
  Reset();
  ItemStatus = 2;
  TextSearchChoices = 0;
}

void TBomDMCriteria::SetBomKey(double value) {
  ResetForKey();
  BomKey = value;
}

void TBomDMCriteria::SetMethodKey(double value) {
  ResetForKey();
  MethodKey = value;
}

void TBomDMCriteria::SetParentItem(const std::string &code) {
  ResetForKey();
  ParentItemCode = code;
}

void TBomDMCriteria::SetSearchText(const std::string &text, bool anyStatus) {
  Reset();
  ItemStatus = anyStatus ? 2 : 0;
  TextSearchChoices = kItemOnly;
  SearchText = text;
}

void TBomDMCriteria::ClearKeys() {
  BomKey = 0;
  MethodKey = 0;
  ParentItemCode.clear();
}

// A key of 0 or less and a blank parent code add no condition; what is set is added to the base
// class's conditions.
void TBomDMCriteria::AddWhere() {
  TBomItemCritObj::AddWhere();
  auto &b = Builder();
  if (BomKey > 0) b.AddWhere(BomListName("BOMLNO") + " = " + core::SqlFloat(BomKey));
  // MAX makes the subselect return a single value, and NULL for an unknown revision, which matches
  // no bill.
  if (MethodKey > 0)
    b.AddWhere(BomListName("BOMLNO") + " = " +
               core::SqlParenthesize("SELECT MAX(BOMLNO) FROM BOMMASTER WHERE BOMMNO = " + core::SqlFloat(MethodKey)));
  if (!base::Trim(ParentItemCode).empty()) b.AddWhere(BomListName("PITEMCODE") + " = " + core::SqlStr(ParentItemCode));
}

}  // namespace bom
