#pragma once
// The item selection criteria behind every screen that narrows a list of stock
// items: a general text search or detailed values per criterion plus four
// three-way check filters, turned into the FROM and WHERE parts of a SELECT on
// ITEM, described in words, compared, and stored per screen and user in the
// database registry.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/data/registry/criteria_obj.h"
#include "core/ui/bom/bom_types.h"
#include "core/ui/lookups/neighbour_services.h"
#include "platform/base/string_list.h"

namespace items {

// Criterion numbers.
enum TItemCriterion : int {
  icMorP = 0,
  icStatus = 1,
  icOneOff = 2,
  icSale = 3,
  icItemId = 4,
  icDescription = 5,
  icUom = 6,
  icCategory = 7,
  icSupplier = 8,
  icSuppPartNo = 9,
  icSuppPartDesc = 10,
  icManufacturer = 11,
  icMfgPartNo = 12,
  icCustomer = 13,
  icCustPartNo = 14,
  icUdf1 = 15,
  icUdf6 = 20
};
constexpr int kCriterionCount = 21;

// The captions of the criteria, process-wide; the defaults until
// LoadCriterionLabels replaces them.
std::array<std::string, kCriterionCount> &CriterionLabels();

using TSearchChoices =
    uint32_t; // bit n set: criterion n is searched by the general text search

// A text-or-list criterion of a user-defined item field, with its criterion
// number (15 to 20).
class TUdfTextOrList : public core::TTextOrList {
public:
  int Criterion = icUdf1;
};

class TItemCriteriaObj : public core::TCriteriaObj {
public:
  TItemCriteriaObj();
  ~TItemCriteriaObj() override;
  static const base::TClassInfo &StaticClassInfo();
  const base::TClassInfo &ClassInfo() const override {
    return StaticClassInfo();
  }

  std::string ItemAlias = "I";
  uint8_t MorPLimit =
      2; // 2 no restriction, 0 manufactured only, 1 purchased only
  bool UseItemCdIndex = true;
  uint8_t MorP = 2, ItemStatus = 0, CustomItem = 0,
          ForSaleItem = 2; // 0 first kind, 1 second kind, 2 both
  std::string ItemCd, Description, Uom;
  core::TTextOrList Category;
  std::string Supplier, SuppPartNo, SuppPartDesc, Manufacturer, MfgPartNo,
      Customer, CustPartNo;
  std::array<TUdfTextOrList, 6> UdfTxt;
  TSearchChoices DefaultSearchChoices = 0;
  TSearchChoices TextSearchChoices = 0;
  base::TStringList ExcludedItems; // sorted, duplicates ignored
  int CallerProfile = 0; // 0 general, 1 job lines, 2 sales-order lines, 3
                         // bill-of-material components
  bool ExcludeMakeToOrder = false;
  bool ExcludePhantomBoms = false;

  // Runs once per process from the first construction; force reloads.
  static void LoadCriterionLabels(bool force = false);
  static std::string UdfColumnName(int criterion); // "ADFIELD1" for 15

  std::string AliasPrefix() const;
  std::string QualifiedName(const std::string &column) const;

  void SetMorP(uint8_t value);
  void SetMorPLimit(uint8_t value);
  void IncludeSearchChoice(int n);
  void ExcludeSearchChoice(int n);
  void SetSearchChoices(TSearchChoices choices) { TextSearchChoices = choices; }
  TSearchChoices GetDefaultSearchChoices() const {
    return DefaultSearchChoices;
  }
  bool HasSearchChoice(int n) const {
    return n >= 0 && n < 32 && (TextSearchChoices >> n) & 1u;
  }
  std::string SearchChoicesToText() const;
  void SearchChoicesFromText(const std::string &text);
  void SetExcludedItems(const base::TStringList &list);

  void AddItemColumn(const std::string &column, const std::string &columnAlias);
  std::string StatusCondition(bool active) const;

  std::string GetDescription() const override;
  void AddFrom() override;
  void AddWhere() override;
  bool SameTextSearch(const core::TCriteriaObj &other) const override;
  bool SameDetailSearch(const core::TCriteriaObj &other) const override;
  const base::TClassInfo *GetRegiPropsClass() const override;
  void Clear() override;
  virtual void AddTextSearchWhere(core::TSelectBuilder &builder,
                                  const std::string &quotedText) const;
  virtual bool HasCriteria() const;

protected:
  // Subclasses pass the text-search choices their Clear restores.
  explicit TItemCriteriaObj(TSearchChoices defaultSearchChoices);
  void AssignTo(base::TPersistent &dest) const override;
  void AddDetailWhere();
  void AddTextSearchGroup();
  // The description lines of the item criteria (none: "All items" is added by
  // GetDescription).
  std::string ItemDescription() const;
  bool AnyEntryCriterion() const;
};

using TBomType = coreui::TBomType;
using TSetOfBomType = coreui::TSetOfBomType; // bit per TBomType
constexpr TSetOfBomType kAllBomTypes = coreui::AllBomTypes;
std::string BomTypeCode(TBomType type); // "B", "F", "C", "P", "S"
std::string BomTypeCaption(
    TBomType type); // "BOM", "Batch", "One-Off", "Phantom", "Secondary"
// The quoted codes of the set for an IN list: "('B', 'F')"; an empty set gives
// "('')".
std::string BomTypesToSqlList(TSetOfBomType types);

// Only items that have a bill of material, manufactured ones.
class TBomItemCritObj : public TItemCriteriaObj {
public:
  TBomItemCritObj();
  static const base::TClassInfo &StaticClassInfo();
  const base::TClassInfo &ClassInfo() const override {
    return StaticClassInfo();
  }

  std::string BomListAlias = "BL", BomMasterAlias = "BM", MethodTypeAlias = "M";
  uint8_t BomMethodCritType = 1; // 0 default method, 1 default unless a method
                                 // is given, 2 only the given one
  std::string Method;
  bool TextSearchMethod = false;
  TSetOfBomType BomTypes = kAllBomTypes;
  // The method type joins on its key and no condition reads it, so a count
  // that names none of its columns leaves it out.
  bool JoinMethodType = true;

  void SetBomTypes(TSetOfBomType types) { BomTypes = types; }
  TSetOfBomType GetBomTypes() const { return BomTypes; }
  void AddBomListColumn(const std::string &column,
                        const std::string &columnAlias);
  std::string BomListName(const std::string &column) const {
    return BomListAlias + "." + column;
  }
  std::string BomMasterName(const std::string &column) const {
    return BomMasterAlias + "." + column;
  }
  std::string MethodTypeName(const std::string &column) const {
    return MethodTypeAlias + "." + column;
  }
  bool UsesDefaultMethod() const;
  bool MethodRestricts() const;

  std::string GetDescription() const override;
  void AddFrom() override;
  void AddWhere() override;
  bool SameTextSearch(const core::TCriteriaObj &other) const override;
  bool SameDetailSearch(const core::TCriteriaObj &other) const override;
  const base::TClassInfo *GetRegiPropsClass() const override;
  void Clear() override;
  void AddTextSearchWhere(core::TSelectBuilder &builder,
                          const std::string &quotedText) const override;
  bool HasCriteria() const override;

protected:
  void AssignTo(base::TPersistent &dest) const override;
};

// The stored form of item criteria.
class TRegiItemCrit : public core::TRegiPropsCriteria {
public:
  static const base::TClassInfo &StaticClassInfo();
  const base::TClassInfo &ClassInfo() const override {
    return StaticClassInfo();
  }
  void CopyFrom(const base::TPersistent *source) override;
  void CopyToFiltered(base::TPersistent *dest,
                      bool useNameFilter) const override;

  base::TStrings TextSearchChoices;
  bool UseItemCdIndex = true;
  int16_t MorP = 2, ItemStatus = 2, CustomItem = 2, ForSaleItem = 2;
  std::string ItemCd, Description, Uom;
  std::unique_ptr<core::TRegiPropsTextOrList> Category;
  std::string Supplier, SuppPartNo, SuppPartDesc, Manufacturer, MfgPartNo,
      Customer, CustPartNo;
  std::array<std::unique_ptr<core::TRegiPropsTextOrList>, 6> UdfTxt;
};

// Unlike the other criteria sets, it stores the search text too.
class TRegiBomItemCrit : public TRegiItemCrit {
public:
  static const base::TClassInfo &StaticClassInfo();
  const base::TClassInfo &ClassInfo() const override {
    return StaticClassInfo();
  }
  void CopyFrom(const base::TPersistent *source) override;
  void CopyToFiltered(base::TPersistent *dest,
                      bool useNameFilter) const override;

  int16_t BomMethodCritType = 0;
  std::string Method;
  bool TextSearchMethod = false;
  int32_t BomTypes = kAllBomTypes;
};

} // namespace items
