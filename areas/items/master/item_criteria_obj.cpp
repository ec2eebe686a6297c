/*
 * Holds what a user asks of an item list and turns it into joins and conditions of a SELECT, a
 * readable description and a stored form. AddFrom and AddWhere write to the object's select
 * builder, and SimpleTextSearch decides whether one search text is tried on the chosen columns or
 * each filled field adds its own condition. The bill-of-material variant calls the item version of
 * each step first and then adds its method and BOM-type parts. Captions come from one label table
 * that all criteria objects share and that the first constructor fills. The TRegi classes copy the
 * criteria out for storage and back, and follow the same split between text search and field
 * search.
 */
#include "areas/items/master/item_criteria_obj.h"

#include <vector>

#include "core/data/sql/sql_utils.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace items {

using base::TClassInfo;
using core::SqlStr;

namespace {

// The position in the array is the criterion number, so the order must match the ic constants:
// position 4 is the item ID and positions 15 to 20 are the user-defined fields. A new criterion
// needs its caption at its own number.
const std::array<std::string, kCriterionCount> &DefaultLabels() {
  static const std::array<std::string, kCriterionCount> labels = {
      "Mfg/Purch",
      "Status",
      "One-Off",
      "Sale",
      "Item ID",
      "Description",
      "UM",
      "Category",
      "Supplier",
      "Supp Part #",
      "Supp Part Desc",
      "Manufacturer",
      "Mfg Part #",
      "Customer",
      "Cust Part #",
      "User Defined 1",
      "User Defined 2",
      "User Defined 3",
      "User Defined 4",
      "User Defined 5",
      "User Defined 6"};
  return labels;
}

// Shared by all criteria objects: once it is set, further constructors skip the label queries
// until a caller forces a reload.
bool labelsLoaded = false;

// Puts the separator before a part only when the result already has text, so there is none at the
// front. No parts give an empty string, which callers use as the sign that there is nothing to
// add.
std::string JoinTexts(const std::vector<std::string> &parts,
                      const std::string &separator) {
  std::string out;
  for (const std::string &p : parts)
    out += (out.empty() ? "" : separator) + p;
  return out;
}

// "(EXISTS (SELECT XI.LINKCODE FROM XITEMCODES XI WHERE XI.XTYPE = 'Supplier'
// AND XI.LINKCODE = I.ITEMCODE AND (parts)))": an item with a cross-reference
// of the kind that matches the parts.
std::string XRefCondition(const std::string &kind,
                          const std::string &itemCodeColumn,
                          const std::vector<std::string> &parts,
                          const std::string &joiner) {
  // The parts must not be empty, because "AND ()" is not valid SQL; callers check this first. All
  // parts sit in one EXISTS, so with " AND " as joiner a single cross-reference row has to match
  // every one of them.
  return "(EXISTS (SELECT XI.LINKCODE FROM XITEMCODES XI WHERE XI.XTYPE = " +
         SqlStr(kind) + " AND XI.LINKCODE = " + itemCodeColumn + " AND (" +
         JoinTexts(parts, joiner) + ")))";
}

// An item counts as for sale when its price compares as different from 0 or when a row exists for
// its item code in BREAKPRICE, CUSTITEM or CUSTTI, or for its category in CUSTTICA.
std::string ForSaleCondition(const std::string &prefix, bool forSale) {
  std::string text = "(((SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(" + prefix +
                     "PRICE, 0, 2)) <> 0) OR EXISTS "
                     "(SELECT B.UNIQNUM FROM BREAKPRICE B WHERE " +
                     prefix +
                     "ITEMCODE = B.ITEMCODE) OR EXISTS "
                     "(SELECT CI.ID FROM CUSTITEM CI WHERE " +
                     prefix +
                     "ITEMCODE = CI.AITEM) OR EXISTS "
                     "(SELECT CTI.ID FROM CUSTTI CTI WHERE " +
                     prefix +
                     "ITEMCODE = CTI.AITEM) OR EXISTS "
                     "(SELECT CA.ID FROM CUSTTICA CA WHERE " +
                     prefix + "CATEGORY = CA.AITEM))";
  if (forSale)
    return text;
  // The opposite condition is made by rewriting the text: "(price <> 0) OR EXISTS a OR EXISTS b"
  // becomes "(price = 0) AND NOT EXISTS a AND NOT EXISTS b". This holds only while every
  // alternative after the first is an EXISTS and neither replaced string turns up inside a
  // subquery or the prefix, so keep to that form when adding a source.
  text = base::StringReplace(text, " <> 0)", " = 0)", base::rfReplaceAll);
  return base::StringReplace(text, " OR ", " AND NOT ", base::rfReplaceAll);
}

// An empty list gives an empty string, and "IN ()" is not valid SQL, so callers test the count
// before they use this.
std::string QuotedList(const base::TStringList &list) {
  std::string out;
  for (int i = 0; i < list.Count(); ++i)
    out += (i ? ", " : "") + SqlStr(list[i]);
  return out;
}

// Compares position by position, so the same values in another order count as different. For the
// excluded items this does no harm, as that list is kept sorted.
bool SameList(const base::TStringList &a, const base::TStringList &b) {
  if (a.Count() != b.Count())
    return false;
  for (int i = 0; i < a.Count(); ++i)
    if (a[i] != b[i])
      return false;
  return true;
}

// Fixes the order in which GetDescription names the chosen BOM types.
constexpr std::array<TBomType, 5> kBomTypes = {
    TBomType::bmtBom, TBomType::bmtFormula, TBomType::bmtCustom,
    TBomType::bmtPhantom, TBomType::bmtSecondary};

} // namespace

// Returns the live table, not a copy, so LoadCriterionLabels can fill it in place. It starts out
// with the default captions and is therefore usable before anything has been read from the
// database.
std::array<std::string, kCriterionCount> &CriterionLabels() {
  static std::array<std::string, kCriterionCount> labels = DefaultLabels();
  return labels;
}

// ---- TItemCriteriaObj
// -------------------------------------------------------------------------------------

const TClassInfo &TItemCriteriaObj::StaticClassInfo() {
  static const TClassInfo info{
      "TItemCriteriaObj", &core::TCriteriaObj::StaticClassInfo(), {}, [] {
        return std::make_unique<TItemCriteriaObj>();
      }};
  return info;
}

TItemCriteriaObj::TItemCriteriaObj() : TItemCriteriaObj(0) {}

// The first object built reads the labels from the database, so a connection has to be available
// by then. Clear runs last because it takes TextSearchChoices from DefaultSearchChoices, which the
// initializer list has set.
TItemCriteriaObj::TItemCriteriaObj(TSearchChoices defaultSearchChoices)
    : DefaultSearchChoices(defaultSearchChoices) {
  // Sorting and ignoring duplicates make the content independent of the order in which items are
  // added, which the comparison in SameDetailSearch relies on.
  ExcludedItems.SetSorted(true);
  ExcludedItems.SetDuplicates(base::dupIgnore);
  for (int i = 0; i < 6; ++i)
    UdfTxt[static_cast<size_t>(i)].Criterion = icUdf1 + i;
  LoadCriterionLabels();
  // Named with its class because a derived object does not exist yet at this point. A derived
  // constructor has to call its own Clear for the fields it adds, as TBomItemCritObj does.
  TItemCriteriaObj::Clear();
}

TItemCriteriaObj::~TItemCriteriaObj() = default;

// Builds the captions in three layers, each overriding the one before: the defaults, the captions
// of the ITEM master list, and the labels in ADDFIELDS. Blank texts are skipped, so the lower
// layer shows through. A forced reload starts from the defaults again, so a caption that has since
// been removed does not linger.
void TItemCriteriaObj::LoadCriterionLabels(bool force) {
  if (labelsLoaded && !force)
    return;
  auto &labels = CriterionLabels();
  labels = DefaultLabels();
  int recordBuffer = 0;
  std::string fieldList;
  coreui::GetMasterListFields("ITEM", recordBuffer, fieldList);
  // Only columns of the item record itself are listed. Supplier, manufacturer and customer
  // criteria have no entry and keep their default captions.
  static const std::vector<std::pair<std::string, int>> fields = {
      {"MORP", icMorP},
      {"ITEMSTATUS", icStatus},
      {"CUSTMADE", icOneOff},
      {"ITEMCODE", icItemId},
      {"DESCRIPT", icDescription},
      {"UOM", icUom},
      {"CATEGORY", icCategory},
      {"ADFIELD1", 15},
      {"ADFIELD2", 16},
      {"ADFIELD3", 17},
      {"ADFIELD4", 18},
      {"ADFIELD5", 19},
      {"ADFIELD6", 20}};
  for (const auto &[field, caption] :
       coreui::SplitMasterListFields(fieldList)) {
    const std::string name = base::UpperCase(base::Trim(field));
    const std::string text = base::Trim(caption);
    if (text.empty())
      continue;
    for (const auto &[column, criterion] : fields)
      if (name == column)
        labels[static_cast<size_t>(criterion)] = text;
  }
  // Runs after the master list so that a label found here replaces the caption given there for the
  // same ADFIELD column. Without a row for the module the captions stay as they are.
  db::TQuery &q = core::OpenSqlQuery(
      "SELECT ADDFLABEL1, ADDFLABEL2, ADDFLABEL3, ADDFLABEL4, ADDFLABEL5, "
      "ADDFLABEL6 FROM ADDFIELDS WHERE "
      "ADDMODULE = 'Items'");
  if (!q.Eof())
    for (int i = 0; i < 6; ++i) {
      const std::string label = base::Trim(q.Fields(i).AsString());
      if (!label.empty())
        labels[static_cast<size_t>(icUdf1 + i)] = label;
    }
  q.Close();
  // Set only at the end, so if a query throws, the next constructor tries the load again.
  labelsLoaded = true;
}

// Criterion 15 gives ADFIELD1 and criterion 20 gives ADFIELD6. Numbers outside 15 to 20 would name
// columns that these criteria do not cover, so callers pass user-defined criteria only.
std::string TItemCriteriaObj::UdfColumnName(int criterion) {
  return "ADFIELD" + std::to_string(criterion - 14);
}

std::string TItemCriteriaObj::AliasPrefix() const {
  return core::SqlAliasPrefix(ItemAlias);
}
std::string TItemCriteriaObj::QualifiedName(const std::string &column) const {
  return AliasPrefix() + column;
}

// A limit of 2 leaves the choice open; with 0 or 1 any other value is silently ignored. With a
// limit of 0, for example, SetMorP(1) leaves MorP at 0.
void TItemCriteriaObj::SetMorP(uint8_t value) {
  if (MorPLimit == 2 || MorPLimit == value)
    MorP = value;
}

// A limit of 0 or 1 forces MorP to the same value at once. A limit of 2 leaves the current MorP
// alone, so lifting a limit does not widen the search by itself.
void TItemCriteriaObj::SetMorPLimit(uint8_t value) {
  MorPLimit = value;
  if (value == 0 || value == 1)
    MorP = value;
}

// Choice n is bit n of the mask. The range check is needed because shifting a 32-bit value by 32
// or more, or by a negative count, is undefined.
void TItemCriteriaObj::IncludeSearchChoice(int n) {
  if (n >= 0 && n < 32)
    TextSearchChoices |= 1u << n;
}

void TItemCriteriaObj::ExcludeSearchChoice(int n) {
  if (n >= 0 && n < 32)
    TextSearchChoices &= ~(1u << n);
}

// Writes the numbers of the set bits from the item ID upwards: a mask with bits 4 and 7 gives
// "4,7". Bits 0 to 3 belong to the check criteria and are left out.
std::string TItemCriteriaObj::SearchChoicesToText() const {
  std::string out;
  for (int n = icItemId; n <= icUdf6; ++n)
    if (HasSearchChoice(n))
      out += (out.empty() ? "" : ",") + std::to_string(n);
  return out;
}

// Replaces the whole mask. For "4, 7,x,123" only 4 and 7 count, which gives 16 + 128 = 144.
void TItemCriteriaObj::SearchChoicesFromText(const std::string &text) {
  TextSearchChoices = 0;
  for (const std::string &part : base::SplitString(text, ",")) {
    const std::string item = base::Trim(part);
    // With at most two characters, all of them digits, std::stoi cannot throw. Numbers from 32 to
    // 99 get past this test but are dropped by IncludeSearchChoice.
    if (item.empty() ||
        item.find_first_not_of("0123456789") != std::string::npos ||
        item.size() > 2)
      continue;
    IncludeSearchChoice(std::stoi(item));
  }
}

// The list passed in must not be this object's own ExcludedItems, because that is emptied before
// the list is read. Adding one by one keeps the sorting and duplicate rules set in the
// constructor.
void TItemCriteriaObj::SetExcludedItems(const base::TStringList &list) {
  ExcludedItems.Clear();
  for (int i = 0; i < list.Count(); ++i)
    ExcludedItems.Add(list[i]);
}

void TItemCriteriaObj::AddItemColumn(const std::string &column,
                                     const std::string &columnAlias) {
  Builder().AddColumnAs(QualifiedName(column), columnAlias);
}

// The comparison needs the stored spelling, which has a hyphen: 'In-Active'.
std::string TItemCriteriaObj::StatusCondition(bool active) const {
  return QualifiedName("ITEMSTATUS") +
         (active ? " = 'Active'" : " = 'In-Active'");
}

// A cleared object still restricts the list: value 0 for ItemStatus and CustomItem means active
// and non-custom items only, while 2 for ForSaleItem means no restriction. Settings of the host,
// such as the aliases, MorPLimit and the ExcludeMakeToOrder and ExcludePhantomBoms flags, are not
// touched here.
void TItemCriteriaObj::Clear() {
  core::TCriteriaObj::Clear();
  UseItemCdIndex = true;
  // Falls back to the limit rather than to 2, so a reset cannot escape it; without a limit this
  // gives 2, both kinds.
  MorP = MorPLimit;
  ItemStatus = 0;
  CustomItem = 0;
  ForSaleItem = 2;
  ItemCd.clear();
  Description.clear();
  Uom.clear();
  Category.Clear();
  Supplier.clear();
  SuppPartNo.clear();
  SuppPartDesc.clear();
  Manufacturer.clear();
  MfgPartNo.clear();
  Customer.clear();
  CustPartNo.clear();
  for (auto &udf : UdfTxt)
    udf.Clear();
  TextSearchChoices = DefaultSearchChoices;
  ExcludedItems.Clear();
}

void TItemCriteriaObj::AddFrom() {
  Builder().AddFrom("ITEM", ItemAlias);
  // The left join keeps items that have no bill of material; their BOML columns are null, which
  // AddWhere allows for. Join and condition depend on the same flag, because the condition names
  // the BOML alias.
  if (ExcludePhantomBoms)
    Builder().AddJoin("BOMLIST BOML",
                      "BOML.PITEMCODE = " + QualifiedName("ITEMCODE"),
                      "LEFT JOIN");
}

// The text search replaces only the field conditions; the check criteria below apply in both
// modes. For each of them 0 and 1 select one side and any other value adds no condition.
void TItemCriteriaObj::AddWhere() {
  auto &b = Builder();
  if (SimpleTextSearch)
    AddTextSearchGroup();
  else
    AddDetailWhere();
  if (MorP == 0)
    b.AddWhere(QualifiedName("MORP") + " = 'M'");
  if (MorP == 1)
    b.AddWhere(QualifiedName("MORP") + " = 'P'");
  if (ItemStatus == 0)
    b.AddWhere(StatusCondition(true));
  if (ItemStatus == 1)
    b.AddWhere(StatusCondition(false));
  if (CustomItem == 0)
    b.AddWhere(QualifiedName("CUSTMADE") + " = 'F'");
  if (CustomItem == 1)
    b.AddWhere(QualifiedName("CUSTMADE") + " = 'T'");
  if (ForSaleItem == 0)
    b.AddWhere(ForSaleCondition(AliasPrefix(), true));
  if (ForSaleItem == 1)
    b.AddWhere(ForSaleCondition(AliasPrefix(), false));
  if (ExcludeMakeToOrder)
    b.AddWhere(QualifiedName("MAKETOORDER") + " = 'F'");
  // The null test is needed for items without a bill of material: in SQL, null <> 'P' is not true,
  // so they would otherwise drop out.
  if (ExcludePhantomBoms)
    b.AddWhere("(BOML.PITEMCODE is null or BOML.BOM_TYPE <> 'P') ");
  if (ExcludedItems.Count() > 0)
    b.AddWhere(QualifiedName("ITEMCODE") + " NOT IN (" +
               QuotedList(ExcludedItems) + ")");
}

// Empty fields add nothing, so an object without entries leaves only the check criteria of
// AddWhere.
void TItemCriteriaObj::AddDetailWhere() {
  auto &b = Builder();
  std::vector<std::string> itemParts;
  // With UseItemCdIndex the entry must match the start of the code: "ab1" becomes ITEMCODE_UPPER
  // LIKE 'AB1%'. The entry has to be upper-cased because LIKE is case-sensitive. Without the flag
  // the text may stand anywhere in the code.
  if (!ItemCd.empty())
    itemParts.push_back(UseItemCdIndex
                            ? QualifiedName("ITEMCODE_UPPER") + " LIKE " +
                                  SqlStr(base::UpperCase(ItemCd) + "%")
                            : QualifiedName("ITEMCODE") + " CONTAINING " +
                                  SqlStr(ItemCd));
  if (!Description.empty())
    itemParts.push_back(QualifiedName("DESCRIPT") + " CONTAINING " +
                        SqlStr(Description));
  if (!Uom.empty())
    itemParts.push_back(QualifiedName("UOM") + " CONTAINING " + SqlStr(Uom));
  if (!itemParts.empty()) {
    const std::string joined = JoinTexts(itemParts, " AND ");
    b.AddWhere(itemParts.size() > 1 ? "(" + joined + ")" : joined);
  }
  // The mode decides which half counts: in list mode a leftover text is ignored, in text mode a
  // leftover list is. List mode with no values adds no condition.
  if (Category.GetIsList() && Category.List.Count() > 0)
    b.AddWhere(QualifiedName("CATEGORY") + " IN (" + QuotedList(Category.List) +
               ")");
  else if (!Category.GetIsList() && !Category.Text.empty())
    b.AddWhere(QualifiedName("CATEGORY") + " CONTAINING " +
               SqlStr(Category.Text));

  const std::string code = QualifiedName("ITEMCODE");
  std::vector<std::string> parts;
  // The name must match exactly, while part number and description may match in part. Supplier and
  // part number together find an item only if one and the same cross-reference row carries both.
  if (!Supplier.empty())
    parts.push_back("XI.CORSNAME = " + SqlStr(Supplier));
  if (!SuppPartNo.empty())
    parts.push_back("XI.REFCODE CONTAINING " + SqlStr(SuppPartNo));
  if (!SuppPartDesc.empty())
    parts.push_back("XI.DESCRIPT CONTAINING " + SqlStr(SuppPartDesc));
  if (!parts.empty())
    b.AddWhere(XRefCondition("Supplier", code, parts, " AND "));
  // The vector is reused for the next kind; without clearing it, the supplier parts would end up
  // in the manufacturer condition too.
  parts.clear();
  if (!Manufacturer.empty())
    parts.push_back("XI.CORSNAME = " + SqlStr(Manufacturer));
  if (!MfgPartNo.empty())
    parts.push_back("XI.REFCODE CONTAINING " + SqlStr(MfgPartNo));
  if (!parts.empty())
    b.AddWhere(XRefCondition("Manufacturer", code, parts, " AND "));
  parts.clear();
  if (!Customer.empty())
    parts.push_back("XI.CORSNAME = " + SqlStr(Customer));
  if (!CustPartNo.empty())
    parts.push_back("XI.REFCODE CONTAINING " + SqlStr(CustPartNo));
  if (!parts.empty())
    b.AddWhere(XRefCondition("Customer", code, parts, " AND "));

  for (const TUdfTextOrList &udf : UdfTxt) {
    const std::string column = QualifiedName(UdfColumnName(udf.Criterion));
    if (udf.GetIsList() && udf.List.Count() > 0)
      b.AddWhere(column + " IN (" + QuotedList(udf.List) + ")");
    else if (!udf.GetIsList() && !udf.Text.empty())
      b.AddWhere(column + " CONTAINING " + SqlStr(udf.Text));
  }
}

// Collects the alternatives in a builder of its own and adds them as one bracketed group. Without
// the brackets the ORs would mix with the check conditions, and a hit on one column could bypass
// the status or make-or-purchase filter. An empty text or a mask without usable choices adds no
// group.
void TItemCriteriaObj::AddTextSearchGroup() {
  if (SearchText.empty())
    return;
  core::TSelectBuilder group;
  AddTextSearchWhere(group, SqlStr(SearchText));
  const std::string text = group.GetWhereText();
  if (!text.empty())
    Builder().AddWhere("(" + text + ")", "OR");
}

// Virtual, so a derived class can put further alternatives into the same bracketed group.
void TItemCriteriaObj::AddTextSearchWhere(core::TSelectBuilder &builder,
                                          const std::string &quotedText) const {
  // Uses SearchText itself rather than quotedText, because the upper-casing and the trailing %
  // have to be applied before quoting.
  if (HasSearchChoice(icItemId))
    builder.AddWhere(UseItemCdIndex
                         ? QualifiedName("ITEMCODE_UPPER") + " LIKE " +
                               SqlStr(base::UpperCase(SearchText) + "%")
                         : QualifiedName("ITEMCODE") + " CONTAINING " +
                               quotedText,
                     "OR");
  if (HasSearchChoice(icDescription))
    builder.AddWhere(QualifiedName("DESCRIPT") + " CONTAINING " + quotedText,
                     "OR");
  if (HasSearchChoice(icUom))
    builder.AddWhere(QualifiedName("UOM") + " CONTAINING " + quotedText, "OR");
  if (HasSearchChoice(icCategory))
    builder.AddWhere(QualifiedName("CATEGORY") + " CONTAINING " + quotedText,
                     "OR");

  const std::string code = QualifiedName("ITEMCODE");
  // Gathers the chosen columns of one cross-reference kind into a single EXISTS. Here the parts
  // are alternatives: a row matching by name or by number is enough, unlike the field search,
  // where one row must meet all parts.
  auto xref = [&](const std::string &kind,
                  std::vector<std::pair<int, std::string>> choices) {
    std::vector<std::string> parts;
    for (const auto &[n, column] : choices)
      if (HasSearchChoice(n))
        parts.push_back(column + " CONTAINING " + quotedText);
    if (!parts.empty())
      builder.AddWhere(XRefCondition(kind, code, parts, " OR "), "OR");
  };
  xref("Supplier", {{icSupplier, "XI.CORSNAME"},
                    {icSuppPartNo, "XI.REFCODE"},
                    {icSuppPartDesc, "XI.DESCRIPT"}});
  xref("Manufacturer",
       {{icManufacturer, "XI.CORSNAME"}, {icMfgPartNo, "XI.REFCODE"}});
  xref("Customer", {{icCustomer, "XI.CORSNAME"}, {icCustPartNo, "XI.REFCODE"}});
  for (int n = icUdf1; n <= icUdf6; ++n)
    if (HasSearchChoice(n))
      builder.AddWhere(
          QualifiedName(UdfColumnName(n)) + " CONTAINING " + quotedText, "OR");
}

// Follows the same order and modes as AddWhere and has to be kept in step with it, or the user
// reads something other than what is searched. It returns an empty string when nothing restricts
// the list.
std::string TItemCriteriaObj::ItemDescription() const {
  const auto &labels = CriterionLabels();
  std::vector<std::string> lines;
  if (MorP == 0)
    lines.push_back("Only manufactured items");
  if (MorP == 1)
    lines.push_back("Only purchased items");
  if (ItemStatus == 0)
    lines.push_back("Only active items");
  if (ItemStatus == 1)
    lines.push_back("Only in-active items");
  if (CustomItem == 0)
    lines.push_back("Only non-custom items");
  if (CustomItem == 1)
    lines.push_back("Only custom items");
  if (ForSaleItem == 0)
    lines.push_back("Only for sale items");
  if (ForSaleItem == 1)
    lines.push_back("Only for not sale items");
  if (SimpleTextSearch) {
    // The shift drops bits 0 to 3, so the test is true only if at least one searchable choice is
    // set. A mask of 8 gives 0 and no line; 144 gives 9 and the lines are written.
    if (!SearchText.empty() && (TextSearchChoices >> icItemId) != 0) {
      lines.push_back("Search for text " + base::QuotedStr(SearchText) +
                      " in:");
      std::vector<std::string> captions;
      for (int n = icItemId; n <= icUdf6; ++n)
        if (HasSearchChoice(n))
          captions.push_back(labels[static_cast<size_t>(n)]);
      lines.push_back(JoinTexts(captions, " or "));
    }
  } else {
    auto text = [&](int n, const std::string &value) {
      if (!value.empty())
        lines.push_back(base::QuotedStr(value) + " in " +
                        labels[static_cast<size_t>(n)]);
    };
    // Takes the same decision as the field conditions: a list without values yields no line, and a
    // text is passed on to the helper above, which skips empty ones.
    auto textOrList = [&](int n, const core::TTextOrList &value) {
      if (value.GetIsList() && value.List.Count() > 0)
        lines.push_back(labels[static_cast<size_t>(n)] + " one of (" +
                        value.GetQuotedList() + ")");
      else if (!value.GetIsList())
        text(n, value.Text);
    };
    if (!ItemCd.empty()) {
      if (UseItemCdIndex)
        lines.push_back(labels[icItemId] + " starts with " +
                        base::QuotedStr(ItemCd));
      else
        text(icItemId, ItemCd);
    }
    text(icDescription, Description);
    text(icUom, Uom);
    textOrList(icCategory, Category);
    text(icSupplier, Supplier);
    text(icSuppPartNo, SuppPartNo);
    text(icSuppPartDesc, SuppPartDesc);
    text(icManufacturer, Manufacturer);
    text(icMfgPartNo, MfgPartNo);
    text(icCustomer, Customer);
    text(icCustPartNo, CustPartNo);
    for (const TUdfTextOrList &udf : UdfTxt)
      textOrList(udf.Criterion, udf);
  }
  return JoinTexts(lines, "\r\n");
}

// The fallback appears only when no criterion yields a line. A freshly cleared object therefore
// does not read "All items", since it is limited to active, non-custom items.
std::string TItemCriteriaObj::GetDescription() const {
  const std::string text = ItemDescription();
  return text.empty() ? "All items" : text;
}

bool TItemCriteriaObj::AnyEntryCriterion() const {
  bool any = !ItemCd.empty() || !Description.empty() || !Uom.empty() ||
             Category.HasValue() || !Supplier.empty() || !SuppPartNo.empty() ||
             !SuppPartDesc.empty() || !Manufacturer.empty() ||
             !MfgPartNo.empty() || !Customer.empty() || !CustPartNo.empty();
  for (const auto &udf : UdfTxt)
    any = any || udf.HasValue();
  return any;
}

// Tells whether the user has narrowed the search beyond the starting values. In text mode both a
// text and at least one choice are needed, and the check criteria do not count.
bool TItemCriteriaObj::HasCriteria() const {
  if (SimpleTextSearch)
    return !SearchText.empty() && TextSearchChoices != 0;
  if (AnyEntryCriterion())
    return true;
  // Which check values count depends on the calling screen's profile. Profiles 1 and 3 compare
  // with the reset values 0, 0 and 2; profile 2 takes ForSaleItem 0 as its starting value; all
  // others look at ForSaleItem alone. With only ItemStatus changed to 1, profile 1 answers true
  // and profile 0 false.
  switch (CallerProfile) {
  case 1:
  case 3:
    return CustomItem != 0 || ItemStatus != 0 || ForSaleItem != 2;
  case 2:
    return CustomItem != 0 || ItemStatus != 0 || ForSaleItem != 0;
  default:
    return ForSaleItem != 2;
  }
}

// An object of another class gives a null cast and counts as a different search.
bool TItemCriteriaObj::SameTextSearch(const core::TCriteriaObj &other) const {
  auto *o = dynamic_cast<const TItemCriteriaObj *>(&other);
  return o && core::TCriteriaObj::SameTextSearch(other) &&
         TextSearchChoices == o->TextSearchChoices && MorP == o->MorP &&
         ItemStatus == o->ItemStatus && CustomItem == o->CustomItem &&
         ForSaleItem == o->ForSaleItem;
}

bool TItemCriteriaObj::SameDetailSearch(const core::TCriteriaObj &other) const {
  auto *o = dynamic_cast<const TItemCriteriaObj *>(&other);
  if (!o)
    return false;
  bool same = UseItemCdIndex == o->UseItemCdIndex && MorP == o->MorP &&
              ItemStatus == o->ItemStatus && CustomItem == o->CustomItem &&
              ForSaleItem == o->ForSaleItem && ItemCd == o->ItemCd &&
              Description == o->Description && Uom == o->Uom &&
              Category.SameAs(o->Category) && Supplier == o->Supplier &&
              SuppPartNo == o->SuppPartNo && SuppPartDesc == o->SuppPartDesc &&
              Manufacturer == o->Manufacturer && MfgPartNo == o->MfgPartNo &&
              Customer == o->Customer && CustPartNo == o->CustPartNo &&
              TextSearchChoices == o->TextSearchChoices &&
              SameList(ExcludedItems, o->ExcludedItems) &&
              ExcludeMakeToOrder == o->ExcludeMakeToOrder &&
              ExcludePhantomBoms == o->ExcludePhantomBoms;
  for (size_t i = 0; i < UdfTxt.size(); ++i)
    same = same && UdfTxt[i].SameAs(o->UdfTxt[i]);
  return same;
}

const TClassInfo *TItemCriteriaObj::GetRegiPropsClass() const {
  return &TRegiItemCrit::StaticClassInfo();
}

// Copies the base part to any destination that accepts it and goes on only if that is an item
// criteria object too.
void TItemCriteriaObj::AssignTo(base::TPersistent &dest) const {
  core::TCriteriaObj::AssignTo(dest);
  auto *d = dynamic_cast<TItemCriteriaObj *>(&dest);
  if (!d)
    return;
  // The limit has to come before the value. If the destination is limited to 1 and the source has
  // limit 2 and value 0, setting the value first would be refused and the destination would stay
  // at 1.
  d->SetMorPLimit(MorPLimit);
  d->SetMorP(MorP);
  d->ItemStatus = ItemStatus;
  d->CustomItem = CustomItem;
  d->ForSaleItem = ForSaleItem;
  d->ItemCd = ItemCd;
  d->Description = Description;
  d->Uom = Uom;
  d->Category.Assign(Category);
  d->Supplier = Supplier;
  d->SuppPartNo = SuppPartNo;
  d->SuppPartDesc = SuppPartDesc;
  d->Manufacturer = Manufacturer;
  d->MfgPartNo = MfgPartNo;
  d->Customer = Customer;
  d->CustPartNo = CustPartNo;
  for (size_t i = 0; i < UdfTxt.size(); ++i)
    d->UdfTxt[i].Assign(UdfTxt[i]);
  d->ItemAlias = ItemAlias;
  d->UseItemCdIndex = UseItemCdIndex;
  d->DefaultSearchChoices = DefaultSearchChoices;
  d->TextSearchChoices = TextSearchChoices;
  d->SetExcludedItems(ExcludedItems);
  d->ExcludeMakeToOrder = ExcludeMakeToOrder;
  d->ExcludePhantomBoms = ExcludePhantomBoms;
}

// ---- BOM types
// --------------------------------------------------------------------------------------------

std::string BomTypeCode(TBomType type) {
  return std::string(1, coreui::TBomUtils::BomTypeCode(type));
}

std::string BomTypeCaption(TBomType type) {
  return coreui::TBomUtils::BomTypeName(type);
}

// Adds the brackets, so the result can follow IN directly.
std::string BomTypesToSqlList(TSetOfBomType types) {
  return "(" + coreui::TBomUtils::BomTypesToSqlList(types, true) + ")";
}

// ---- TBomItemCritObj
// --------------------------------------------------------------------------------------

const TClassInfo &TBomItemCritObj::StaticClassInfo() {
  static const TClassInfo info{
      "TBomItemCritObj", &TItemCriteriaObj::StaticClassInfo(), {}, [] {
        return std::make_unique<TBomItemCritObj>();
      }};
  return info;
}

// The limit to manufactured items must be set before Clear, which takes MorP from it. The base
// constructor cleared only the item fields, so the full Clear is called again here.
TBomItemCritObj::TBomItemCritObj() : TItemCriteriaObj(0) {
  SetMorPLimit(0);
  TBomItemCritObj::Clear();
}

// The base version runs first, so that the settings below have the last word. BomMethodCritType is
// a setting of the host and stays.
void TBomItemCritObj::Clear() {
  TItemCriteriaObj::Clear();
  SimpleTextSearch = true;
  Method.clear();
  TextSearchMethod = false;
  BomTypes = kAllBomTypes;
}

// Type 0 stays with the default method whatever is entered; type 1 does so only until a method is
// given. Type 1 with method "B" thus gives false here and true in MethodRestricts, while type 2
// with no method gives false in both, so every method of a bill can appear.
bool TBomItemCritObj::UsesDefaultMethod() const {
  return BomMethodCritType == 0 || (BomMethodCritType == 1 && Method.empty());
}

bool TBomItemCritObj::MethodRestricts() const {
  return (BomMethodCritType == 1 || BomMethodCritType == 2) && !Method.empty();
}

void TBomItemCritObj::AddBomListColumn(const std::string &column,
                                       const std::string &columnAlias) {
  Builder().AddColumnAs(BomListName(column), columnAlias);
}

// The inner joins limit the list to items that have a bill of material with a master record.
void TBomItemCritObj::AddFrom() {
  TItemCriteriaObj::AddFrom();
  auto &b = Builder();
  b.AddJoin("BOMLIST " + BomListAlias,
            BomListName("PITEMCODE") + " = " + QualifiedName("ITEMCODE"),
            "JOIN");
  std::string master = BomListName("BOMLNO") + " = " + BomMasterName("BOMLNO");
  // Without this extra condition the join returns a row for each master record of the bill, so an
  // item with three methods could appear three times.
  if (UsesDefaultMethod())
    master += " AND " + BomListName("DEFAULTMETHOD") + " = " +
              BomMasterName("METHOD");
  b.AddJoin("BOMMASTER " + BomMasterAlias, master, "JOIN");
  // A left join, so a bill whose default method has no row in BOMMDTYPE stays in the list with
  // empty method columns.
  if (JoinMethodType)
    b.AddJoin("BOMMDTYPE " + MethodTypeAlias,
              BomListName("DEFAULTMETHOD") + " = " + MethodTypeName("METHOD"),
              "LEFT JOIN");
}

// With all types chosen no condition is needed. The method counts in the field search only; the
// text search reaches it through TextSearchMethod instead.
void TBomItemCritObj::AddWhere() {
  TItemCriteriaObj::AddWhere();
  if (BomTypes != kAllBomTypes)
    Builder().AddWhere(BomListName("BOM_TYPE") + " IN " +
                       BomTypesToSqlList(BomTypes));
  if (!SimpleTextSearch && MethodRestricts())
    Builder().AddWhere(BomMasterName("METHOD") + " = " + SqlStr(Method));
}

// Reached through the base class's AddTextSearchGroup, so the method becomes one more alternative
// inside the same brackets.
void TBomItemCritObj::AddTextSearchWhere(core::TSelectBuilder &builder,
                                         const std::string &quotedText) const {
  TItemCriteriaObj::AddTextSearchWhere(builder, quotedText);
  if (TextSearchMethod)
    builder.AddWhere(BomMasterName("METHOD") + " CONTAINING " + quotedText,
                     "OR");
}

// Puts the BOM types and the revision above the item lines, under the same conditions that
// AddWhere uses for them.
std::string TBomItemCritObj::GetDescription() const {
  std::vector<std::string> lines;
  if (BomTypes != kAllBomTypes) {
    std::vector<std::string> captions;
    for (TBomType t : kBomTypes)
      if (coreui::HasBomType(BomTypes, t))
        captions.push_back(base::QuotedStr(BomTypeCaption(t)));
    lines.push_back("BOM Type (" + JoinTexts(captions, ", ") + ")");
  }
  if (!SimpleTextSearch && MethodRestricts())
    lines.push_back("Revision = " + Method);
  lines.push_back(TItemCriteriaObj::GetDescription());
  return JoinTexts(lines, "\r\n");
}

// Replaces the item version rather than extending it: CallerProfile plays no part here, and an
// item status other than active is enough by itself in the field search.
bool TBomItemCritObj::HasCriteria() const {
  if (SimpleTextSearch)
    return !SearchText.empty() && TextSearchChoices != 0;
  return ItemStatus != 0 || !ItemCd.empty() || !Description.empty() ||
         Category.HasValue() || !Customer.empty() || !CustPartNo.empty() ||
         MethodRestricts();
}

bool TBomItemCritObj::SameTextSearch(const core::TCriteriaObj &other) const {
  auto *o = dynamic_cast<const TBomItemCritObj *>(&other);
  return o && TItemCriteriaObj::SameTextSearch(other) &&
         TextSearchMethod == o->TextSearchMethod && BomTypes == o->BomTypes;
}

bool TBomItemCritObj::SameDetailSearch(const core::TCriteriaObj &other) const {
  auto *o = dynamic_cast<const TBomItemCritObj *>(&other);
  return o && TItemCriteriaObj::SameDetailSearch(other) &&
         BomMethodCritType == o->BomMethodCritType && Method == o->Method &&
         TextSearchMethod == o->TextSearchMethod && BomTypes == o->BomTypes;
}

const TClassInfo *TBomItemCritObj::GetRegiPropsClass() const {
  return &TRegiBomItemCrit::StaticClassInfo();
}

void TBomItemCritObj::AssignTo(base::TPersistent &dest) const {
  TItemCriteriaObj::AssignTo(dest);
  auto *d = dynamic_cast<TBomItemCritObj *>(&dest);
  if (!d)
    return;
  d->BomListAlias = BomListAlias;
  d->BomMasterAlias = BomMasterAlias;
  d->BomMethodCritType = BomMethodCritType;
  d->Method = Method;
  d->TextSearchMethod = TextSearchMethod;
  d->BomTypes = BomTypes;
}

// ---- Stored criteria
// --------------------------------------------------------------------------------------

const TClassInfo &TRegiItemCrit::StaticClassInfo() {
  // The lambda runs once, on the first call, and builds the property list by which the stored
  // criteria are read and written. The names given here identify the stored values, so renaming
  // one separates it from what has been saved already.
  static const TClassInfo info = [] {
    TClassInfo i{"TRegiItemCrit",
                 &core::TRegiPropsCriteria::StaticClassInfo(),
                 {},
                 [] { return std::make_unique<TRegiItemCrit>(); }};
    using C = TRegiItemCrit;
    base::TPropListBuilder<C> b(i);
    // The getter receives a const object but has to return a changeable pointer, hence the
    // const_cast. It points to a member of the object, so the caller must not delete it.
    b.ObjFn("TextSearchChoices", &base::TStrings::StaticClassInfo,
            [](const C &c) -> base::TPersistent * {
              return &const_cast<C &>(c).TextSearchChoices;
            })
        .Bool("UseItemCdIndex", &C::UseItemCdIndex)
        .Ord("MorP", base::TTypeKind::tkInteger, &C::MorP)
        .Ord("ItemStatus", base::TTypeKind::tkInteger, &C::ItemStatus)
        .Ord("CustomItem", base::TTypeKind::tkInteger, &C::CustomItem)
        .Ord("ForSaleItem", base::TTypeKind::tkInteger, &C::ForSaleItem)
        .Str("ItemCd", &C::ItemCd)
        .Str("Description", &C::Description)
        .Str("Uom", &C::Uom)
        .Obj("Category", &C::Category)
        .Str("Supplier", &C::Supplier)
        .Str("SuppPartNo", &C::SuppPartNo)
        .Str("SuppPartDesc", &C::SuppPartDesc)
        .Str("Manufacturer", &C::Manufacturer)
        .Str("MfgPartNo", &C::MfgPartNo)
        .Str("Customer", &C::Customer)
        .Str("CustPartNo", &C::CustPartNo);
    for (size_t n = 0; n < 6; ++n) {
      // Each user-defined set is an owned object of its own slot of the array.
      b.ObjFn(
          "UdfTxt" + std::to_string(n + 1),
          &core::TRegiPropsTextOrList::StaticClassInfo,
          [n](const C &c) -> base::TPersistent * { return c.UdfTxt[n].get(); });
      // Relies on the property just added being the last one in the list, so nothing may be added
      // between the two statements. The index n is captured by value because the functions outlive
      // the loop.
      auto &prop = i.OwnProps.back();
      prop.SetObj = [n](base::TPersistent &o,
                        std::unique_ptr<base::TPersistent> v) {
        // Ownership passes to the slot only if the object has the right class. Otherwise v still
        // owns it and deletes it, and the slot becomes null. What the slot held before is freed in
        // both cases.
        auto *typed = dynamic_cast<core::TRegiPropsTextOrList *>(v.get());
        if (typed)
          v.release();
        static_cast<C &>(o).UdfTxt[n].reset(typed);
      };
    }
    return i;
  }();
  return info;
}

namespace {

// A null pointer stands for "no criterion", so an empty value removes the stored object. Otherwise
// just the half in use is kept: the text is blanked for a list and the list is emptied for a text,
// so no stale half is stored.
void StoreTextOrList(std::unique_ptr<core::TRegiPropsTextOrList> &set,
                     const core::TTextOrList &value) {
  if (!value.HasValue()) {
    set.reset();
    return;
  }
  if (!set)
    set = std::make_unique<core::TRegiPropsTextOrList>();
  set->IsList = value.GetIsList();
  set->Text = value.GetIsList() ? std::string() : value.Text;
  set->List.List.Clear();
  if (value.GetIsList())
    set->List.List.Assign(value.List);
}

// Without a stored object the target keeps what it had; it is not cleared here.
void RestoreTextOrList(const std::unique_ptr<core::TRegiPropsTextOrList> &set,
                       core::TTextOrList &value) {
  if (!set)
    return;
  value.SetIsList(set->IsList);
  value.Text = set->Text;
  value.List.Assign(set->List.List);
}

} // namespace

// Stores only what the current search mode uses. The first branch drops leftovers of the other
// mode from an earlier copy, the check values are stored in both modes, and a text search returns
// before the entry fields.
void TRegiItemCrit::CopyFrom(const base::TPersistent *source) {
  core::TRegiPropsCriteria::CopyFrom(source);
  auto *c = dynamic_cast<const TItemCriteriaObj *>(source);
  if (!c)
    return;
  if (c->SimpleTextSearch) {
    Category.reset();
    for (auto &udf : UdfTxt)
      udf.reset();
  } else {
    TextSearchChoices.List.Clear();
  }
  MorP = c->MorP;
  ItemStatus = c->ItemStatus;
  CustomItem = c->CustomItem;
  ForSaleItem = c->ForSaleItem;
  UseItemCdIndex = c->UseItemCdIndex;
  if (c->SimpleTextSearch) {
    TextSearchChoices.List.Clear();
    const std::string text = c->SearchChoicesToText();
    // An empty text is not split, so that no blank entry can get into the list.
    if (!text.empty())
      for (const std::string &n : base::SplitString(text, ","))
        TextSearchChoices.List.Add(n);
    return;
  }
  ItemCd = c->ItemCd;
  Description = c->Description;
  Uom = c->Uom;
  Supplier = c->Supplier;
  SuppPartNo = c->SuppPartNo;
  SuppPartDesc = c->SuppPartDesc;
  Manufacturer = c->Manufacturer;
  MfgPartNo = c->MfgPartNo;
  Customer = c->Customer;
  CustPartNo = c->CustPartNo;
  StoreTextOrList(Category, c->Category);
  for (size_t i = 0; i < UdfTxt.size(); ++i)
    StoreTextOrList(UdfTxt[i], c->UdfTxt[i]);
}

// Counterpart of CopyFrom. Which half is restored depends on the destination's SimpleTextSearch,
// so that must hold the right mode once the base call has returned.
void TRegiItemCrit::CopyToFiltered(base::TPersistent *dest,
                                   bool useNameFilter) const {
  core::TRegiPropsCriteria::CopyToFiltered(dest, useNameFilter);
  auto *c = dynamic_cast<TItemCriteriaObj *>(dest);
  if (!c)
    return;
  // Goes through the setter so that the destination's limit wins: a stored 1 is ignored by an
  // object limited to manufactured items.
  c->SetMorP(static_cast<uint8_t>(MorP));
  c->ItemStatus = static_cast<uint8_t>(ItemStatus);
  c->CustomItem = static_cast<uint8_t>(CustomItem);
  c->ForSaleItem = static_cast<uint8_t>(ForSaleItem);
  c->UseItemCdIndex = UseItemCdIndex;
  if (c->SimpleTextSearch) {
    std::string text;
    // Rebuilds the comma-separated form, such as "4,7", so that SearchChoicesFromText can discard
    // entries that are not valid numbers.
    for (int i = 0; i < TextSearchChoices.List.Count(); ++i)
      text += (i ? "," : "") + TextSearchChoices.List[i];
    c->SearchChoicesFromText(text);
    return;
  }
  c->ItemCd = ItemCd;
  c->Description = Description;
  c->Uom = Uom;
  c->Supplier = Supplier;
  c->SuppPartNo = SuppPartNo;
  c->SuppPartDesc = SuppPartDesc;
  c->Manufacturer = Manufacturer;
  c->MfgPartNo = MfgPartNo;
  c->Customer = Customer;
  c->CustPartNo = CustPartNo;
  RestoreTextOrList(Category, c->Category);
  for (size_t i = 0; i < UdfTxt.size(); ++i)
    RestoreTextOrList(UdfTxt[i], c->UdfTxt[i]);
}

const TClassInfo &TRegiBomItemCrit::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i{"TRegiBomItemCrit", &TRegiItemCrit::StaticClassInfo(), {}, [] {
                   return std::make_unique<TRegiBomItemCrit>();
                 }};
    using C = TRegiBomItemCrit;
    // Adds to the properties of the item version, which is named as the parent class above.
    base::TPropListBuilder<C>(i)
        .Ord("BomMethodCritType", base::TTypeKind::tkInteger,
             &C::BomMethodCritType)
        .Str("Method", &C::Method)
        .Bool("TextSearchMethod", &C::TextSearchMethod)
        .Ord("BomTypes", base::TTypeKind::tkSet, &C::BomTypes)
        // The bill list's search text comes back with the other criteria.
        .Str("SearchText", &C::SearchText);
    return i;
  }();
  return info;
}

// The item part is copied first; a source that is not a bill-of-material object leaves the fields
// below unchanged.
void TRegiBomItemCrit::CopyFrom(const base::TPersistent *source) {
  TRegiItemCrit::CopyFrom(source);
  if (auto *c = dynamic_cast<const TBomItemCritObj *>(source)) {
    BomMethodCritType = c->BomMethodCritType;
    Method = c->Method;
    TextSearchMethod = c->TextSearchMethod;
    BomTypes = c->BomTypes;
  }
}

void TRegiBomItemCrit::CopyToFiltered(base::TPersistent *dest,
                                      bool useNameFilter) const {
  TRegiItemCrit::CopyToFiltered(dest, useNameFilter);
  if (auto *c = dynamic_cast<TBomItemCritObj *>(dest)) {
    c->BomMethodCritType = static_cast<uint8_t>(BomMethodCritType);
    c->Method = Method;
    c->TextSearchMethod = TextSearchMethod;
    // The mask drops any stored bits that do not stand for a known BOM type, so that comparing
    // with kAllBomTypes still recognises a full set.
    c->BomTypes = static_cast<TSetOfBomType>(BomTypes & kAllBomTypes);
  }
}

} // namespace items
