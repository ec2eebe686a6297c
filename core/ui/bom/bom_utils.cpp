/*
 * Holds the rules and the SQL text that bill-of-material screens share. Codes, names and captions
 * come from constant tables indexed by enum ordinals or searched by column name, and the SQL
 * fragments are built from the same tables so that grids and code agree. Sequence names come from
 * a scan of the existing rows, which keeps the caller's position. The larger SELECTs are put
 * together in a builder passed by the caller: a common part first, then in-house or subcontract
 * columns, with matching functions that define the grid columns.
 */
#include "core/ui/bom/bom_utils.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <utility>

#include "core/data/modules/vyx_error.h"
#include "core/data/settings/bom_settings_obj.h"
#include "core/data/settings/number_display_formats.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/select_builder.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/bom/bom_images.h"
#include "core/ui/grid/grid_col_defs.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace coreui {

namespace {

// The position of a letter is the ordinal of its TBomType, and the names below follow the same
// order. A new type needs an entry in both, in the place of its ordinal.
constexpr const char* kBomTypeCodes = "BFCPS";
constexpr const char* kBomTypeNames[] = {"BOM", "Batch", "One-Off", "Phantom", "Secondary"};
// Same arrangement for TBomMethodStatus: letter, name and ordinal must stay in step.
constexpr const char* kMethodStatusCodes = "CPA";
constexpr const char* kMethodStatusNames[] = {"Current", "Pending", "Archived"};

// Lists the members of a bit set as quoted SQL texts in ordinal order. The types 0x09 as codes
// give 'B', 'P'. An empty set gives a pair of quotes, so that an IN list made from it is still
// valid SQL and not an empty pair of brackets.
std::string JoinMembers(uint8_t set, int count, const char* codes, const char* const* names, bool asCodes) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (!(set & (1u << i))) continue;
    if (!text.empty()) text += ", ";
    text += core::SqlStr(asCodes ? std::string(1, codes[i]) : std::string(names[i]));
  }
  return text.empty() ? "''" : text;
}

// The index of the trimmed text's first character among the codes, -1 when none.
int CodeIndex(const std::string& text, const char* codes) {
  const std::string t = base::Trim(text);
  if (t.empty()) return -1;
  // strchr also finds the closing zero of the code string when asked for a zero character; the
  // test of *hit keeps that from counting as a code.
  const char* hit = std::strchr(codes, t[0]);
  return hit && *hit ? static_cast<int>(hit - codes) : -1;
}

using TCaption = std::pair<const char*, const char*>;

// Column names and their headings, one table for each level. The same column may read differently
// by level: INVTYPE and BOM_TYPE are both Type, while DESCRIPT is not listed here at all.
constexpr TCaption kBomCaptions[] = {
    {"BOMLNO", "BOMLNO"},       {"PITEMCODE", "BOM Parent"},          {"BOM_TYPE", "Type"},
    {"BOM_TYPE_DESCR", "Type"}, {"ITEM_DESCRIPT", "Description"},     {"UOM", "UM"},
    {"DEFAULTMETHOD", "Current Revision"}, {"CUSTMADE", "Custom"},    {"CREATEDATE", "Creation Date"},
    {"COST", "Est Cost"}};
constexpr TCaption kMethodCaptions[] = {
    {"BOMLNO", "BOMLNO"},           {"PITEMCODE", "BOM Parent"},    {"BOMMNO", "BOMMNO"},
    {"METHOD", "Revision"},         {"DESCRIPT", "Description"},    {"UOM", "UM"},
    {"COMPBATCH", "Batch Size"},    {"METHOD_STATUS", "Status"},    {"METH_STAT_CUR_DESCR", "Status"},
    {"CONVERTDATE", "Created"},     {"STATUS_DT", "Status Date"},   {"METHOD_IS_DEFAULT", "Current"}};
constexpr TCaption kStageCaptions[] = {
    {"BOMMNO", "BOMMNO"},           {"STAGEUID", "STAGEUID"},           {"STAGE", "Sequence"},
    {"DESCRIPT", "Description"},    {"WORKCENTERNAME", "Work Center"},  {"PROCESS_ID", "Process ID"},
    {"MACHINESID", "Machine ID"},   {"ISOUTSIDE", "Subcon"},            {"SETUPHOURS", "Setup Hours"},
    {"HOURSPART", "Hours/Process"}, {"PARTSHOUR", "Processes/Hour"},    {"UTILIZATION", "Items/Process"},
    {"QTYDAYS", "Days to Next"},    {"BACKFLUSH", "Hours Type"},        {"BACKFLUSHOFTHEDAY", "Hours Type"},
    {"SUPPNAME", "Supplier"},       {"SUPPPRICE", "Supp Price"},        {"SUPPUOM", "Supp UM"},
    {"SUPPMULTIPLIER", "Multiplier"}, {"COST", "Est Cost"},             {"LEADTIME", "Days to Next"},
    {"TRAVL_NOTES", "Traveler Note"}, {"PONOTES", "PO Note"},           {"NOTES", "Notes"}};
constexpr TCaption kComponentCaptions[] = {
    {"BOMMNO", "BOMMNO"},         {"BOMDNO", "BOMDNO"},          {"PITEMCODE", "BOM Parent"},
    {"METHOD", "Revision"},       {"STAGEID", "Sequence"},       {"STAGEWC", "Work Center"},
    {"LINNO", "Line No"},         {"INVTYPE", "Type"},           {"CITEMCODE", "Component ID"},
    {"COMPONENT_DESCRIPT", "Description"}, {"USAGE", "Usage Qty"}, {"UOM", "UM"},
    {"MORP", "Mfg/Purch"},        {"FIXORVAR", "Fixed Qty"},     {"SCRPERCE", "Overage %"},
    {"NOTES", "Notes"},           {"SUB_BOMLNO", "Sub BOMLNO"},  {"COST", "Est Cost"}};
constexpr TCaption kOutputCaptions[] = {
    {"BOMMNO", "BOMMNO"},   {"BOMDNO", "BOMDNO"},  {"PITEMCODE", "BOM Parent"}, {"CITEMCODE", "Secondary Output"},
    {"ITEM_DESCRIPT", "Description"}, {"USAGE", "Output Qty"}, {"UOM", "UM"}, {"COSTRATIO", "Cost Ratio"}};
constexpr TCaption kTaskCaptions[] = {
    {"STAGEUID", "STAGEUID"}, {"TASKUID", "TASKUID"}, {"TASKTYPE", "Task"}, {"TASKNO", "Order"},
    {"DESCRIPT", "Description"}};
constexpr TCaption kReferenceCaptions[] = {
    {"BOMDNO", "BOMDNO"}, {"BOMREFNO", "BOMREFNO"}, {"REFERENCEID", "Reference"}, {"QTY", "Qty"}};

// Compares names exactly, including case, and gives an empty text for a column that is not listed.
template <size_t N>
std::string FindCaption(const TCaption (&list)[N], const std::string& column) {
  for (const auto& [name, caption] : list)
    if (column == name) return caption;
  return {};
}

// Walks every row from the first and puts the caller's row back, also after an error.
template <class F>
void ForEachRow(db::TDataSet& dataSet, F&& visit) {
  if (!dataSet.Active()) return;
  // Keeps bound controls from following the cursor through all the rows; Restore switches them on
  // again.
  dataSet.DisableControls();
  const db::TBookmark mark = dataSet.GetBookmark();
  // The destructor runs on a normal end and when visit throws. Errors of the way back are caught
  // there, since one leaving a destructor ends the program, and EnableControls stands outside the
  // try so that it is still reached.
  struct Restore {
    db::TDataSet& ds;
    db::TBookmark mark;
    ~Restore() {
      try {
        // The bookmark is tested first because the dataset may have had no row to mark, or the
        // marked row may be gone.
        if (mark && ds.BookmarkValid(mark)) ds.GotoBookmark(mark);
      } catch (...) {
      }
      ds.EnableControls();
    }
  } restore{dataSet, mark};
  for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) visit(dataSet);
}

// A dataset without a STAGE column reads like one with a blank name, so callers have one case to
// handle.
std::string StageText(db::TDataSet& stages) {
  db::TField* f = stages.FindField("STAGE");
  return f ? base::Trim(f->AsString()) : std::string();
}

// Plain ASCII comparison: the locale plays no part, and negative char values are simply no digits.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The two formats are made on the first call and kept while the program runs. Any number of
// decimals other than 6 takes the format for two.
const std::string& RateFormat(int decimals) {
  static const std::string two = core::GetDecimalsDisplayFormat(2);
  static const std::string six = core::GetDecimalsDisplayFormat(6);
  return decimals == 6 ? six : two;
}

// The item bound as a value: asked once an item in a long run, the text is prepared once. A code longer
// than the column names no bill (bound, it would fail instead of finding none).
std::string ItemBomColumn(const std::string& itemCode, const std::string& column) {
  if (itemCode.size() > 30) return {};
  // The column name becomes part of the SQL text, so it must be a fixed name from code; only the
  // item code is bound as a parameter.
  auto q = core::OpenRoutineQuery("SELECT " + column + " FROM BOMLIST WHERE PITEMCODE = :PITEMCODE",
                                  {{"PITEMCODE", itemCode}});
  // An item without a bill and a bill with an empty column both give an empty text, so the result
  // cannot tell them apart.
  std::string value = q->Eof() ? std::string() : q->FieldByName(column).AsString();
  q->Close();
  return value;
}

// The part shared by the in-house and subcontract SELECTs: a work centre joined to its processes,
// the process table being the one difference. A work centre without processes gives no rows, since
// the join is an inner one.
void AddProcessCommonPart(const std::string& w, const std::string& p, const std::string& processTable,
                          core::TSelectBuilder& b) {
  const std::string wp = core::SqlAliasPrefix(w), pp = core::SqlAliasPrefix(p);
  for (const char* c : {"WORKCENTERNAME", "ISOUTSIDE", "WC_ACTIVE"}) b.AddColumn(wp + c);
  for (const char* c : {"PROCESS_ID", "PROCESS_DESCR", "PROCESS_ACTIVE"}) b.AddColumn(pp + c);
  b.AddFrom("WORKCENTER", w);
  b.AddJoin(processTable + " " + p, wp + "WORKCENTERNAME = " + pp + "WORKCENTERNAME", "JOIN");
  // Left as a parameter, so the caller must fill WORKCENTERNAME before opening the query.
  b.AddWhere(wp + "WORKCENTERNAME = :WORKCENTERNAME");
  b.AddOrderBy(wp + "WORKCENTERNAME");
  b.AddOrderBy(pp + "PROCESS_ID");
}

}  // namespace

// ---- Codes and names

char TBomUtils::BomTypeCode(TBomType type) { return kBomTypeCodes[static_cast<int>(type)]; }
std::string TBomUtils::BomTypeName(TBomType type) { return kBomTypeNames[static_cast<int>(type)]; }

// Only the first character after trimming counts, and case matters: " F1" gives bmtFormula, but
// "f", a blank or an unknown letter gives bmtBom.
TBomType TBomUtils::BomTypeOfCode(const std::string& text) {
  const int i = CodeIndex(text, kBomTypeCodes);
  return i < 0 ? TBomType::bmtBom : static_cast<TBomType>(i);
}

char TBomUtils::MethodStatusCode(TBomMethodStatus status) { return kMethodStatusCodes[static_cast<int>(status)]; }
std::string TBomUtils::MethodStatusName(TBomMethodStatus status) { return kMethodStatusNames[static_cast<int>(status)]; }

// An unknown or blank code is taken as pending, so a revision never passes for current by default.
TBomMethodStatus TBomUtils::MethodStatusOfCode(const std::string& text) {
  const int i = CodeIndex(text, kMethodStatusCodes);
  return i < 0 ? TBomMethodStatus::bmsPending : static_cast<TBomMethodStatus>(i);
}

std::string TBomUtils::BomTypesToSqlList(TSetOfBomType types, bool asCodes) {
  return JoinMembers(types, BomTypeCount, kBomTypeCodes, kBomTypeNames, asCodes);
}

// Used by BuildStageUsageSql with codes: the set 0x03 gives 'C', 'P'.
std::string TBomUtils::MethodStatusesToSqlList(TBomMethodStatuses statuses, bool asCodes) {
  return JoinMembers(statuses, BomMethodStatusCount, kMethodStatusCodes, kMethodStatusNames, asCodes);
}

// ---- Type rules

TBomLevels TBomUtils::AllowedLevels(TBomType type) {
  using L = TBomLevel;
  // A One-Off has every level except revisions (0x7D). A phantom is limited to bill, revisions,
  // components and references (0x4B), and a secondary has nothing below the bill itself.
  switch (type) {
    case TBomType::bmtCustom: return AllBomLevels & ~BomLevelBit(L::blMethod);
    case TBomType::bmtPhantom:
      return BomLevelBit(L::blBom) | BomLevelBit(L::blMethod) | BomLevelBit(L::blComponent) |
             BomLevelBit(L::blReference);
    case TBomType::bmtSecondary: return BomLevelBit(L::blBom);
    default: return AllBomLevels;
  }
}

// A copy may become whatever a change allows, and in addition a One-Off, which an existing bill
// cannot be changed into.
TSetOfBomType TBomUtils::CopyTargetTypes(const TBomShape& s) {
  return ChangeTargetTypes(s) | BomTypeBit(TBomType::bmtCustom);
}

// Works out which types the bill's present content permits. A bill that is no One-Off, with batch
// sizes of one, components, and neither stages nor outputs, gives BOM, Batch and Phantom: 1 + 2 +
// 8 = 0x0B. Without components Secondary joins them, 0x1B. A One-Off with another batch size gets
// the empty set.
TSetOfBomType TBomUtils::ChangeTargetTypes(const TBomShape& s) {
  TSetOfBomType types = 0;
  if (s.AllBatchSizesOne) types |= BomTypeBit(TBomType::bmtBom);
  if (!s.IsCustom) types |= BomTypeBit(TBomType::bmtFormula);
  // Phantom and Secondary have no stage or output level in AllowedLevels, so a bill that has such
  // rows may not become either.
  const bool bare = !s.IsCustom && s.AllBatchSizesOne && !s.HasStages && !s.HasOutputs;
  if (bare) types |= BomTypeBit(TBomType::bmtPhantom);
  // Secondary allows no components either, hence the extra condition on top of those for a
  // phantom.
  if (bare && !s.HasComponents) types |= BomTypeBit(TBomType::bmtSecondary);
  return types;
}

// ---- Captions

std::string TBomUtils::GetFieldCaption(TBomLevel level, const std::string& columnName) {
  // The levels have separate tables because a column can mean different things: METHOD_STATUS
  // exists for revisions, and PITEMCODE has no caption at the stage level. An unlisted column
  // gives an empty caption.
  switch (level) {
    case TBomLevel::blBom: return FindCaption(kBomCaptions, columnName);
    case TBomLevel::blMethod: return FindCaption(kMethodCaptions, columnName);
    case TBomLevel::blStage: return FindCaption(kStageCaptions, columnName);
    case TBomLevel::blComponent: return FindCaption(kComponentCaptions, columnName);
    case TBomLevel::blOutput: return FindCaption(kOutputCaptions, columnName);
    case TBomLevel::blTask: return FindCaption(kTaskCaptions, columnName);
    case TBomLevel::blReference: return FindCaption(kReferenceCaptions, columnName);
  }
  return {};
}

// ---- SQL fragments

std::string TBomUtils::BomTypeCondition(TBomType type, const std::string& column, const std::string& alias) {
  // For a phantom, the column BOM_TYPE and the alias BL this gives BL.BOM_TYPE = 'P'.
  return core::SqlAliasPrefix(alias) + column + " = " + core::SqlStr(std::string(1, BomTypeCode(type)));
}

std::string TBomUtils::BomTypeCondition(TBomType type, const std::string& column) {
  return BomTypeCondition(type, column, {});
}

std::string TBomUtils::BomTypeCondition(TBomType type) { return BomTypeCondition(type, "BOM_TYPE"); }

// Turns the stored letter into its name inside a query. elseText goes in as SQL and is not quoted,
// so a text literal must arrive with its quotes; left empty, unknown codes become NULL.
std::string TBomUtils::BomTypeCaseSql(const std::string& expression, const std::string& elseText) {
  std::string sql = "CASE " + expression;
  for (int i = 0; i < BomTypeCount; ++i)
    sql += " WHEN " + core::SqlStr(std::string(1, kBomTypeCodes[i])) + " THEN " + core::SqlStr(kBomTypeNames[i]);
  return sql + " ELSE " + (elseText.empty() ? std::string("NULL") : elseText) + " END";
}

// The three values are SQL expressions, placed as they are. That lets the same CASE return quoted
// names in one caller and bare image numbers in another. The letters are those of
// kMethodStatusCodes, and any other status gives NULL.
std::string TBomUtils::MethodStatusCaseSql(const std::string& expression, const std::string& currentValue,
                                           const std::string& pendingValue, const std::string& archivedValue) {
  return "CASE " + expression + " WHEN 'C' THEN " + currentValue + " WHEN 'P' THEN " + pendingValue +
         " WHEN 'A' THEN " + archivedValue + " ELSE NULL END";
}

std::string TBomUtils::MethodStatusNameCaseSql(const std::string& expression) {
  return MethodStatusCaseSql(expression, core::SqlStr(kMethodStatusNames[0]), core::SqlStr(kMethodStatusNames[1]),
                             core::SqlStr(kMethodStatusNames[2]));
}

// A revision that is the bill's default reads Current whatever status is stored in it; the others
// show the name of their own status. MethodStatusImageSql applies the same rule, so text and glyph
// match.
std::string TBomUtils::MethodStatusDescrSql(const std::string& methodExpression,
                                            const std::string& defaultMethodExpression,
                                            const std::string& statusExpression) {
  return core::SqlCaseWhen(methodExpression, defaultMethodExpression, core::SqlStr(kMethodStatusNames[0]),
                           MethodStatusNameCaseSql(statusExpression));
}

std::string TBomUtils::GetMethodStatusSql(const std::string& listAlias, const std::string& masterAlias) {
  const std::string l = core::SqlAliasPrefix(listAlias), m = core::SqlAliasPrefix(masterAlias);
  return MethodStatusDescrSql(m + "METHOD", l + "DEFAULTMETHOD", m + "METHOD_STATUS");
}

// The numbers are positions in the shared image list: 14 for current, 16 for pending and 12 for
// archived. They follow the order of TBomImageKind and change with it.
std::string TBomUtils::MethodStatusImageCaseSql(const std::string& expression) {
  auto index = [](TBomImageKind kind) { return std::to_string(TBomImages::ImageIndexOf(kind)); };
  return MethodStatusCaseSql(expression, index(TBomImageKind::REVCURBMP), index(TBomImageKind::REVPENDBMP),
                             index(TBomImageKind::REVARCHBMP));
}

// Compares the revision with the default in a simple CASE. If either is NULL the comparison does
// not hold, and the stored status decides.
std::string TBomUtils::MethodStatusImageSql(const std::string& methodExpression,
                                            const std::string& defaultMethodExpression,
                                            const std::string& statusExpression) {
  return "CASE " + methodExpression + " WHEN " + defaultMethodExpression + " THEN " +
         std::to_string(TBomImages::ImageIndexOf(TBomImageKind::REVCURBMP)) + " ELSE " +
         MethodStatusImageCaseSql(statusExpression) + " END";
}

std::string TBomUtils::GetMethodStatusImageSql(const std::string& listAlias, const std::string& masterAlias) {
  const std::string l = core::SqlAliasPrefix(listAlias), m = core::SqlAliasPrefix(masterAlias);
  return MethodStatusImageSql(m + "METHOD", l + "DEFAULTMETHOD", m + "METHOD_STATUS");
}

// ---- Lookups by parent item

std::string TBomUtils::GetItemBomTypeCode(const std::string& itemCode) { return ItemBomColumn(itemCode, "BOM_TYPE"); }
std::string TBomUtils::GetDefaultMethod(const std::string& itemCode) { return ItemBomColumn(itemCode, "DEFAULTMETHOD"); }

// ---- Rates

int TBomUtils::RateDecimals(double value) { return core::CompareAtDecimals(value, 1, 0) < 0 ? 6 : 2; }

// A value that compares below 1 at zero decimals gets six decimals, others two: 0.25 shows six,
// 12.5 shows two. Small rates would otherwise lose most of their digits.
std::string TBomUtils::FormatRate(double value) { return base::FormatFloat(RateFormat(RateDecimals(value)), value); }

// Takes the decimals from the same rule as FormatRate, so an edit box and a printed rate agree.
// The format belongs to this value and has to be set again when the value crosses that limit.
void TBomUtils::SetRateEditFormat(ui::TComponent* edit, double value) {
  core::SetNumberDisplayFormat(edit, RateDecimals(value), true, false);
}

// ---- New sequences and their checks

int TBomUtils::ApplyNewStageDefaults(db::TDataSet& dataSet) {
  // A closed or empty dataset is left as it is and the result is 0.
  if (!core::DataSetIsOpenWithRecords(dataSet)) return 0;
  core::EditIfNotEditing(dataSet);
  return SetNewStageDefaults(dataSet);
}

// Unlike ApplyNewStageDefaults, this neither checks the dataset nor puts it into edit state, so
// the caller must have a row open for editing. The new sequence is in-house, with UTILIZATION and
// SUPPMULTIPLIER at 1, as they act as factors. The result adds up what the helpers return.
int TBomUtils::SetNewStageDefaults(db::TDataSet& dataSet) {
  int set = 0;
  set += core::SetFieldTextIfExists(dataSet, "ISOUTSIDE", "F");
  set += core::SetFieldTextIfExists(dataSet, "BACKFLUSH", "F");
  set += core::SetFieldFloatIfExists(dataSet, "UTILIZATION", 1);
  set += core::SetFieldFloatIfExists(dataSet, "SUPPPRICE", 0);
  set += core::SetFieldFloatIfExists(dataSet, "SUPPMULTIPLIER", 1);
  return set;
}

// Takes the ISOUTSIDE flag from the row the field belongs to. A field without a dataset, a missing
// column or an empty flag counts as in-house, and then nothing is checked.
void TBomUtils::ValidateStageField(db::TField& field) {
  db::TField* outside = field.DataSet() ? field.DataSet()->FindField("ISOUTSIDE") : nullptr;
  const std::string flag = outside ? outside->AsString() : std::string();
  ValidateSubconField(field, !flag.empty() && (flag[0] == 'T' || flag[0] == 't'));
}

// Checks the one field it is given, by its exact name; a caller that wants all three rules tested
// has to pass all three fields. A SUPPPRICE of 0 is accepted, a SUPPMULTIPLIER of 0 is not.
void TBomUtils::ValidateSubconField(db::TField& field, bool isOutside) {
  if (!isOutside) return;
  const std::string& name = field.FieldName;
  if (name == "SUPPUOM" && base::Trim(field.AsString()).empty())
    throw core::EVyxError("Supp UM cannot be blank.");
  if (name == "SUPPPRICE" && field.AsFloat() < 0) throw core::EVyxError("Supp Price cannot be less than zero.");
  // Written as "not greater than zero" so that a value that is not a number is refused as well.
  if (name == "SUPPMULTIPLIER" && !(field.AsFloat() > 0))
    throw core::EVyxError("Multiplier must be greater than zero.");
}

// ---- Sequence names

std::string TBomUtils::NextStageName(db::TDataSet& stages, const std::string& text) {
  // The text ends up in the name in the sequence style only; the numeric style ignores it.
  if (core::TBomSettingsObj::GetCurrent().SequenceStyle()) return NextSequenceStageName(stages, text);
  return NextNumericStageName(stages);
}

std::string TBomUtils::NextSequenceStageName(db::TDataSet& stages, const std::string& text) {
  return FormatSequenceStage(NextSequenceNumber(MaxStageSequencePrefix(stages)), text);
}

// Reads at most two leading digits of each name: "12-CUT" counts as 12, "5A" as 5, and "CUT" is
// passed over. The result is 0 when no name starts with a digit.
int TBomUtils::MaxStageSequencePrefix(db::TDataSet& stages) {
  int best = 0;
  ForEachRow(stages, [&](db::TDataSet& ds) {
    const std::string s = StageText(ds);
    if (s.empty() || !IsDigit(s[0])) return;
    int n = s[0] - '0';
    if (s.size() > 1 && IsDigit(s[1])) n = n * 10 + (s[1] - '0');
    best = std::max(best, n);
  });
  return best;
}

// Pads to two digits, so that names sort as text in the order of their numbers: 4 and "CUT" give
// "04-CUT". Larger numbers are not cut.
std::string TBomUtils::FormatSequenceStage(int n, const std::string& text) {
  std::string s = std::to_string(n);
  if (s.size() == 1) s = "0" + s;
  return s + "-" + text;
}

void TBomUtils::ScanStageNumbers(db::TDataSet& stages, int& maxNumber, int& maxWidth) {
  ScanNumberPrefixes(stages, "STAGE", maxNumber, maxWidth);
}

// Finds the largest leading number in a column and the longest run of leading digits. They may
// come from different rows: "0020" and "100A" give the number 100 and the width 4.
void TBomUtils::ScanNumberPrefixes(db::TDataSet& dataSet, const std::string& column, int& maxNumber, int& maxWidth) {
  // These starting values are also the answer for a closed or empty dataset, and the width never
  // falls below 3.
  maxNumber = 1;
  maxWidth = 3;
  ForEachRow(dataSet, [&](db::TDataSet& ds) {
    db::TField* f = ds.FindField(column);
    if (!f) return;
    const std::string s = base::Trim(f->AsString());
    size_t len = 0;
    while (len < s.size() && IsDigit(s[len])) ++len;
    // A name without leading digits affects neither the number nor the width.
    if (len == 0) return;
    maxWidth = std::max(maxWidth, static_cast<int>(len));
    int value = 0;
    // A run too long for an int counts as the largest number, so the next name still sorts after it.
    if (std::from_chars(s.data(), s.data() + len, value).ec != std::errc()) value = INT_MAX - 10;
    // The cap of INT_MAX - 10 leaves room to go up to the next ten without overflowing an int.
    maxNumber = std::max(maxNumber, std::min(value, INT_MAX - 10));
  });
}

// 30 at width 4 gives "0030". A number already longer than the width comes back whole, so 1200 at
// width 3 stays "1200".
std::string TBomUtils::ZeroPadNumber(int n, int width) {
  std::string s = std::to_string(n);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  return s;
}

// Keeps the width of the longest existing number, so the new name lines up with names such as
// "0020" when they are sorted as text.
std::string TBomUtils::NextNumericStageName(db::TDataSet& stages) {
  int maxNumber = 0, maxWidth = 0;
  ScanStageNumbers(stages, maxNumber, maxWidth);
  return ZeroPadNumber(NextTensNumber(maxNumber), maxWidth);
}

// ---- Process tasks

std::string TBomUtils::BuildProcessTasksSql(const std::string& workCentre, const std::string& processId) {
  core::TSelectBuilder b;
  for (const char* c : {"TASKNO", "TASKTYPE", "DESCRIPT", "NOTES"}) b.AddColumn(c);
  b.AddFrom("WC_PRCS_TASK");
  // A given key is written into the SQL as a quoted text; a blank one becomes a parameter that has
  // to be filled before the query opens. The process below follows the same rule.
  b.AddWhere("WORKCENTERNAME = " + (workCentre.empty() ? std::string(":WORKCENTERNAME") : core::SqlStr(workCentre)));
  b.AddWhere("PROCESS_ID = " + (processId.empty() ? std::string(":PROCESS_ID") : core::SqlStr(processId)));
  // A task whose TASK_ACTIVE is null counts as active; just those marked 'F' are left out.
  b.AddWhere("COALESCE(TASK_ACTIVE, 'T') <> 'F'");
  b.AddOrderBy("TASKNO");
  b.AddOrderBy("TASKTYPE");
  return b.GetSQL();
}

int TBomUtils::LoadProcessTasks(const std::string& workCentre, const std::string& processId, db::TDataSet& target) {
  return LoadProcessTasksWith(workCentre, processId, nullptr, target);
}

// Appends the tasks of a process to the target and returns how many. A caller's query may arrive
// without SQL, with its own SQL, or already open; one that is open is read as it is. The caller's
// query is closed at the end too, so its rows cannot be used afterwards.
int TBomUtils::LoadProcessTasksWith(const std::string& workCentre, const std::string& processId, db::TQuery* query,
                                    db::TDataSet& target) {
  db::TQuery* q = query;
  // Without a query of the caller's the rows come from a query of this call, so that the shared query of
  // the SQL routines stays free for what the caller does with each row.
  db::TQuery own;
  // Closes the query and posts the target's last row on each way out. It refers to the pointer q
  // and not to a copy, so it sees the query chosen further down. Being declared after own, it is
  // destroyed first, while own still exists.
  struct Finish {
    db::TQuery*& q;
    db::TDataSet& target;
    ~Finish() {
      try {
        if (q) q->Close();
        core::PostIfEditing(target);
      } catch (...) {
      }
    }
  } finish{q, target};
  if (q) {
    if (q->SQL.Empty()) {
      q->SQL = BuildProcessTasksSql(workCentre, processId);
      // A blank key is asked for as a parameter, which is filled below before the query opens.
      if (db::ParseSqlParams(q->SQL.Text()).names.empty()) q->Open();
    }
    // Reached by a query with SQL of its own that is not open yet, and by one just built with a
    // blank key.
    if (!q->Active()) {
      const auto names = db::ParseSqlParams(q->SQL.Text()).names;
      auto has = [&](const char* n) { return std::find(names.begin(), names.end(), n) != names.end(); };
      // The keys are filled when the SQL has both parameters. With any other set of names the
      // caller's own settings stand.
      if (has("WORKCENTERNAME") && has("PROCESS_ID")) {
        q->ParamByName("WORKCENTERNAME").SetAsString(workCentre);
        q->ParamByName("PROCESS_ID").SetAsString(processId);
      }
      q->Open();
    }
  } else {
    own.DatabaseName = core::GetDatabaseName();
    own.SQL = BuildProcessTasksSql(workCentre, processId);
    own.Open();
    // Set after Open has succeeded; if that throws, q is still null and Finish has no query to
    // close.
    q = &own;
  }
  return AppendTasksFromQuery(target, *q);
}

// Starts from the query's first row wherever it stood, and adds to the rows the target already
// has. Post is not called here: on the way through LoadProcessTasksWith, Finish posts a row that
// is still being edited.
int TBomUtils::AppendTasksFromQuery(db::TDataSet& target, db::TDataSet& query) {
  int count = 0;
  for (query.First(); !query.Eof(); query.Next()) {
    target.Append();
    SetTaskValues(target, query.FieldByName("TASKNO").Value(), query.FieldByName("TASKTYPE").Value(),
                  query.FieldByName("DESCRIPT").Value(), query.FieldByName("NOTES").Value());
    ++count;
  }
  return count;
}

// ---- Work-centre process SELECTs

std::string TBomUtils::BuildWorkCenterProcessSql(const std::string& workCentreAlias, const std::string& processAlias,
                                                 core::TSelectBuilder& builder) {
  // The parts are added to whatever the builder already holds, so the caller passes an empty one
  // unless it means to extend a statement.
  AddProcessCommonPart(workCentreAlias, processAlias, "WC_PROCESS", builder);
  AddInHouseProcessColumns(processAlias, builder);
  return builder.GetSQL();
}

std::string TBomUtils::BuildSubconProcessSql(const std::string& workCentreAlias, const std::string& processAlias,
                                             core::TSelectBuilder& builder) {
  // The same shape as the in-house SELECT, but over SUBCON_PROCESS and with supplier columns in
  // place of hours.
  AddProcessCommonPart(workCentreAlias, processAlias, "SUBCON_PROCESS", builder);
  AddSubconProcessColumns(workCentreAlias, processAlias, builder);
  return builder.GetSQL();
}

// The alias may stand for a process table or for BOMSTAGES, which share these column names; that
// is how the work-centre lists and the usage lists get the same fields. Nulls are replaced by 0,
// except UTILIZATION, where 1 is the neutral number of items per process.
void TBomUtils::AddInHouseProcessColumns(const std::string& alias, core::TSelectBuilder& b) {
  const std::string a = core::SqlAliasPrefix(alias);
  b.AddColumn(a + "MACHINESID");
  b.AddCoalesceColumn(a + "SETUPHOURS", "0", "SETUPHOURS");
  b.AddCoalesceColumn(a + "UTILIZATION", "1", "UTILIZATION");
  // HOURSPART is not stored but derived as the reciprocal of PARTSHOUR: 4 processes an hour are
  // 0.25 hours each.
  b.AddColumnAs(core::SqlSafeRatio("1", "PARTSHOUR", "0"), "HOURSPART");
  b.AddCoalesceColumn(a + "PARTSHOUR", "0", "PARTSHOUR");
  b.AddColumn(a + "BACKFLUSH");
  // Gives the flag in words for display. A null flag falls into ELSE and reads Actual, like 'F'.
  b.AddColumnAs("CASE " + a + "BACKFLUSH WHEN 'T' THEN 'Standard' ELSE 'Actual' END", "BACKFLUSHOFTHEDAY");
  b.AddCoalesceColumn(a + "QTYDAYS", "0", "QTYDAYS");
}

// Two aliases are needed because SUPPNAME is taken from the work centre and the rest from its
// process. In a sequence both are in one row, so BuildSubconStageUsageSql passes the same alias
// twice.
void TBomUtils::AddSubconProcessColumns(const std::string& workCentreAlias, const std::string& processAlias,
                                        core::TSelectBuilder& b) {
  const std::string w = core::SqlAliasPrefix(workCentreAlias), p = core::SqlAliasPrefix(processAlias);
  b.AddColumn(w + "SUPPNAME");
  b.AddColumn(p + "SUPPPRICE");
  b.AddColumn(p + "SUPPUOM");
  b.AddCoalesceColumn(p + "SUPPMULTIPLIER", "1", "SUPPMULTIPLIER");
  b.AddCoalesceColumn(p + "COST", "0", "COST");
  b.AddCoalesceColumn(p + "LEADTIME", "0", "LEADTIME");
}

// ---- Sequences that use a work centre

std::string TBomUtils::BuildStageUsageSql(core::TSelectBuilder& b, const std::string& listAlias,
                                          const std::string& masterAlias, const std::string& stageAlias,
                                          const std::string& workCentre, const std::string& processId,
                                          TBomMethodStatuses statuses, bool defaultOnly) {
  // Starts from the sequences of a work centre and joins upwards to revision, list and item. All
  // joins are inner, so a sequence whose revision, list record or item is missing does not appear.
  const std::string l = core::SqlAliasPrefix(listAlias), m = core::SqlAliasPrefix(masterAlias),
                    s = core::SqlAliasPrefix(stageAlias);
  // The first four columns must keep their places, because the ORDER BY at the end refers to them
  // by number.
  b.AddColumn(l + "PITEMCODE");
  b.AddColumn(m + "METHOD");
  b.AddColumn(m + "METHOD_STATUS");
  b.AddColumnAs(GetMethodStatusSql(listAlias, masterAlias), "METH_STAT_CUR_DESCR");
  b.AddColumnAs(GetMethodStatusImageSql(listAlias, masterAlias), "METH_STAT_CUR_BOMIDX");
  b.AddColumn(s + "STAGE");
  b.AddColumnAs("I.DESCRIPT", "ITEM_DESCRIPT");
  b.AddColumnAs(m + "DESCRIPT", "METHOD_DESCRIPT");
  b.AddColumnAs(s + "DESCRIPT", "STAGE_DESCRIPT");
  b.AddColumn(s + "WORKCENTERNAME");
  b.AddColumn(s + "PROCESS_ID");
  b.AddColumn(m + "BOMMNO");
  b.AddColumn(s + "STAGEUID");
  b.AddColumn(s + "NOTES");
  b.AddColumn("I.JOBDAYS");
  b.AddColumn("I.STDCOSTQTY");
  b.AddFrom("BOMSTAGES", stageAlias);
  b.AddJoin("BOMMASTER " + masterAlias, s + "BOMMNO = " + m + "BOMMNO", "JOIN");
  std::string listOn = m + "BOMLNO = " + l + "BOMLNO";
  // Only a default revision is shown as current, so the statuses asked for no longer matter.
  if (defaultOnly) {
    listOn += " AND " + m + "METHOD" + " = " + l + "DEFAULTMETHOD";
    // The join now asks for two things at once: the revision is the bill's default, and its stored
    // status is C.
    statuses = MethodStatusBit(TBomMethodStatus::bmsCurrent);
  }
  // An empty set of statuses means no restriction here, which is why it is tested before the IN
  // list is built.
  if (statuses != 0) listOn += " AND METHOD_STATUS IN (" + MethodStatusesToSqlList(statuses, true) + ")";
  b.AddJoin("BOMLIST " + listAlias, listOn, "JOIN");
  b.AddJoin("ITEM  I", l + "PITEMCODE = I.ITEMCODE", "JOIN");
  b.AddWhere(s + "WORKCENTERNAME = " + core::SqlStr(workCentre));
  // An empty process takes in the sequences of all processes of the work centre.
  if (!processId.empty()) b.AddWhere(s + "PROCESS_ID = " + core::SqlStr(processId));
  // By item, then revision in descending order, then METHOD_STATUS and its description.
  for (const char* o : {"1", "2 DESC", "3", "4"}) b.AddOrderBy(o);
  return b.GetSQL();
}

std::string TBomUtils::BuildInHouseStageUsageSql(core::TSelectBuilder& b, const std::string& listAlias,
                                                 const std::string& masterAlias, const std::string& stageAlias,
                                                 const std::string& workCentre, const std::string& processId,
                                                 TBomMethodStatuses statuses, bool defaultOnly) {
  // The returned text is dropped because the builder keeps the parts. The further columns go after
  // the common ones, so the numbered ORDER BY still points at the same four.
  BuildStageUsageSql(b, listAlias, masterAlias, stageAlias, workCentre, processId, statuses, defaultOnly);
  AddInHouseProcessColumns(stageAlias, b);
  return b.GetSQL();
}

std::string TBomUtils::BuildSubconStageUsageSql(core::TSelectBuilder& b, const std::string& listAlias,
                                                const std::string& masterAlias, const std::string& stageAlias,
                                                const std::string& workCentre, const std::string& processId,
                                                TBomMethodStatuses statuses, bool defaultOnly) {
  BuildStageUsageSql(b, listAlias, masterAlias, stageAlias, workCentre, processId, statuses, defaultOnly);
  AddSubconProcessColumns(stageAlias, stageAlias, b);
  return b.GetSQL();
}

// ---- Grid column sets

namespace {
// Takes the heading from the stage captions, so field must be listed there or the column gets an
// empty heading.
TGridColDef* AddStageColumn(TGridColDefs& defs, const std::string& field, bool visible = true) {
  return defs.AddColumnWithVisibility(field, TBomUtils::GetFieldCaption(TBomLevel::blStage, field), visible);
}
}  // namespace

void TBomUtils::AddInHouseStageColumns(TGridColDefs& defs) {
  for (const char* f : {"MACHINESID", "SETUPHOURS", "UTILIZATION", "HOURSPART", "PARTSHOUR"}) AddStageColumn(defs, f);
  // The stored flag is in the grid but hidden; the column after it shows the flag in words under
  // the same heading.
  AddStageColumn(defs, "BACKFLUSH", false);
  defs.AddColumn("BACKFLUSHOFTHEDAY", GetFieldCaption(TBomLevel::blStage, "BACKFLUSH"));
  AddStageColumn(defs, "QTYDAYS");
}

// Mirrors AddSubconProcessColumns: a column added to one needs its counterpart in the other to be
// seen.
void TBomUtils::AddSubconStageColumns(TGridColDefs& defs) {
  for (const char* f : {"SUPPNAME", "SUPPPRICE", "SUPPUOM", "SUPPMULTIPLIER", "COST", "LEADTIME"})
    AddStageColumn(defs, f);
}

// The grid side of BuildStageUsageSql; the field names must match the column names of that SELECT.
// STAGEUID is the key because an item or a revision can appear in many rows.
void TBomUtils::AddStageUsageColumns(TGridColDefs& defs) {
  defs.KeyFieldName = "STAGEUID";
  defs.AddColumn("PITEMCODE", GetFieldCaption(TBomLevel::blBom, "PITEMCODE"));
  defs.AddColumn("ITEM_DESCRIPT", "Parent Description");
  defs.AddColumn("METHOD", GetFieldCaption(TBomLevel::blMethod, "METHOD"));
  // Hidden, yet part of the grid's columns, so the glyph index of the status is at hand for each
  // row.
  defs.AddColumnWithVisibility("METH_STAT_CUR_BOMIDX", "METH_STAT_CUR_BOMIDX", false);
  defs.AddColumn("METH_STAT_CUR_DESCR", GetFieldCaption(TBomLevel::blMethod, "METH_STAT_CUR_DESCR"))->ColWidth = 70;
  AddStageColumn(defs, "STAGE");
  AddStageColumn(defs, "WORKCENTERNAME", false);
  AddStageColumn(defs, "PROCESS_ID");
  defs.AddColumnWithVisibility("BOMMNO", GetFieldCaption(TBomLevel::blStage, "BOMMNO"), false);
  defs.AddColumnWithVisibility("NOTES", "Notes", false);
  AddStageColumn(defs, "STAGEUID", false);
}

// The SELECT returns JOBDAYS and STDCOSTQTY for both kinds of usage, but this grid is the one that
// shows them, after the in-house columns.
void TBomUtils::AddInHouseStageUsageColumns(TGridColDefs& defs) {
  AddStageUsageColumns(defs);
  AddInHouseStageColumns(defs);
  defs.AddColumn("JOBDAYS", "Parent Job Days");
  defs.AddColumn("STDCOSTQTY", "Parent Run Size");
}

// To be used with the SELECT of BuildSubconStageUsageSql, which supplies the supplier columns
// added here.
void TBomUtils::AddSubconStageUsageColumns(TGridColDefs& defs) {
  AddStageUsageColumns(defs);
  AddSubconStageColumns(defs);
}

}  // namespace coreui
