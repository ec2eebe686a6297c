/*
 * Turns characteristic definitions into SQL, and holds the values, options and serial numbers of a
 * characteristic while stock is entered. Load creates one spec per dataset row and fills it
 * through setters that check against the type already set, so the type has to come first. Table
 * options are read from ITEMUOM on first need, then kept until reloaded or replaced. The static
 * Build functions only append statements to the caller's list and execute none of them, although
 * the delete builder and the usage check do query the database. All DDL and catalogue lookups work
 * from the one list of value tables.
 */
#include "areas/items/chars/char_specs.h"

#include <cmath>

#include "areas/items/chars/char_sql_builders.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_statement_maker.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace items {

// Creation adds columns to these tables, and the catalogue query behind deletion and the usage
// check looks only here. A table missing from the list would keep its column after a delete, and
// values in it would not count as use. The array size is repeated in the header and has to change
// with the list.
const std::array<const char*, 7> CharValueTables = {"ITEMH",        "ITEMPOTEMP", "ITEMHBAL", "POCHARTEMP",
                                                    "CHARVALIDDEL", "CHARBOM",    "PICKCHAR"};

namespace {
// Indexed by the numeric value of TCharType, so the order must follow the enum. The same words are
// written to ITEMCHAR.CTYPE and matched exactly when read back, so rewording one would make stored
// rows load as Text.
const char* const kTypeNames[] = {"Text", "Number", "Date", "Table"};
const char* const kOnlyTextOrNumberSerial = "Only Text or Number Characteristic types can be Serialized.";
const char* const kSerialUseNeedsSerialized = "Serial Values can only be used by Serialized Characteristics.";

// Null and empty count as text, so clearing a Text value is accepted as it stands.
bool IsTextKind(const base::Variant& v) { return v.IsNullOrEmpty() || v.Type() == base::VarType::String; }
bool IsNumberKind(const base::Variant& v) {
  switch (v.Type()) {
    case base::VarType::Integer:
    case base::VarType::Int64:
    case base::VarType::Double:
    case base::VarType::Currency:
      return true;
    default:
      return false;
  }
}
// A string of spaces is not blank here and neither is the number 0; AddSerialValue filters those
// two cases itself.
bool IsBlank(const base::Variant& v) { return v.IsNullOrEmpty() || (v.Type() == base::VarType::String && v.AsString().empty()); }
}  // namespace

// ---- TCharUtil

bool TCharUtil::IsValidCharType(const std::string& typeName) {
  for (const char* n : kTypeNames)
    if (typeName == n) return true;
  return false;
}

// Raises for an unknown name, where CharTypeOfNameOrText falls back to Text.
TCharType TCharUtil::CharTypeOfName(const std::string& typeName) {
  for (int i = 0; i < 4; ++i)
    if (typeName == kTypeNames[i]) return static_cast<TCharType>(i);
  throw core::EVyxError(typeName + " is not a valid characteristic type.");
}

std::string TCharUtil::CharTypeName(TCharType type) { return kTypeNames[static_cast<int>(type)]; }

std::string TCharUtil::ColumnTypeOf(TCharType type) {
  switch (type) {
    case TCharType::ctNumber:
      return "DOUBLE PRECISION";
    case TCharType::ctDate:
      return "TIMESTAMP";
    // Text and Table share this type. The value editor limits typed text to the same 20
    // characters, so the two limits have to change together.
    default:
      return "VARCHAR(20)";
  }
}

// Sets only the look of the column. A Table column becomes a pick list here, but its options are
// not filled in.
ui::TGridColumn* TCharUtil::CreateGridColumnOfType(ui::TDBGrid& grid, TCharType type) {
  ui::TGridColumn* column = grid.CreateColumn();
  switch (type) {
    case TCharType::ctNumber:
      column->Kind = ui::TColumnKind::ckSpin;
      column->Alignment = column->HeaderAlignment = ui::TAlignment::taRightJustify;
      break;
    case TCharType::ctDate:
      column->Kind = ui::TColumnKind::ckDate;
      break;
    case TCharType::ctTable:
      column->Kind = ui::TColumnKind::ckPickList;
      break;
    case TCharType::ctText:
      column->Kind = ui::TColumnKind::ckText;
      break;
  }
  return column;
}

ui::TGridColumn* TCharUtil::CreateGridColumn(ui::TDBGrid& grid, const std::string& typeName) {
  return CreateGridColumnOfType(grid, CharTypeOfName(typeName));
}

ui::TGridColumn* TCharUtil::CreateGridColumnForSpec(ui::TDBGrid& grid, TCharSpec& spec) {
  ui::TGridColumn* column = CreateGridColumnOfType(grid, spec.GetCharType());
  // Serial texts are compared case-sensitively in IndexOfSerialValue, so forcing upper case keeps
  // "ab1" and "AB1" from being entered as two different serials.
  if (spec.GetSerialized())
    column->OnEditorChange = [](ui::TGridColumn&, ui::TCustomEdit& editor) {
      editor.SetCharCase(ui::TEditCharCase::ecUpperCase);
    };
  return column;
}

// Builds the control that suits the type and returns it. For a Table characteristic this can query
// the database, because AssignOptionsTo loads the options when they are not in memory yet. With no
// parent the control is returned unplaced, and the caller has to place it.
ui::TControl* TCharUtil::CreateValueEditor(TCharSpec& spec, ui::TComponent* owner, ui::TWinControl* parent,
                                           const std::string& itemCode) {
  ui::TControl* editor = nullptr;
  switch (spec.GetCharType()) {
    case TCharType::ctNumber: {
      auto* spin = ui::Create<ui::TSpinEdit>(owner);
      spin->ValueType = ui::TSpinValueType::vtFloat;
      spin->Alignment = ui::TAlignment::taRightJustify;
      spin->MaxValue = 1e18;
      editor = spin;
      break;
    }
    case TCharType::ctDate:
      editor = ui::Create<ui::TDateTimePicker>(owner);
      break;
    case TCharType::ctTable: {
      auto* combo = ui::Create<ui::TComboBox>(owner);
      // A drop-down list takes no free text, so only one of the loaded options can be chosen.
      combo->SetStyle(ui::TComboBoxStyle::csDropDownList);
      base::TStringList options;
      spec.AssignOptionsTo(options);
      for (int i = 0; i < options.Count(); ++i) combo->Items().Add(options[i]);
      editor = combo;
      break;
    }
    case TCharType::ctText: {
      auto* edit = ui::Create<ui::TEdit>(owner);
      edit->SetMaxLength(20);
      // The generator supplies the number for this item, so the user may see it but not type over
      // it. Another item of the same characteristic may still be editable.
      if (spec.IsAutoNumbered(itemCode)) edit->SetReadOnly(true);
      if (spec.GetSerialized()) edit->SetCharCase(ui::TEditCharCase::ecUpperCase);
      editor = edit;
      break;
    }
  }
  if (parent) editor->SetParent(parent);
  return editor;
}

// ---- TTableOptsList

void TTableOptsList::SetOption(const std::string& option, double factor) {
  // The exact name lookup comes first so that a repeated option replaces its factor instead of
  // adding a second entry: Box 12 followed by Box 10 leaves one Box with 10.
  const int i = IndexOfNameExact(option);
  if (i >= 0)
    SetItemNumber(i, factor);
  else
    AddNumber(option, factor);
}

// ---- TCharSpec

TCharSpec::TCharSpec() { InitRec(rec_); }
TCharSpec::~TCharSpec() = default;

// One query object is created on first use and shared by LoadTableOptions and SerialValueStatus.
// Each call closes it, so a result set must not be kept open across another call that uses it.
db::TQuery& TCharSpec::Query() {
  if (!query_) {
    query_ = std::make_unique<db::TQuery>();
    query_->DatabaseName = core::GetDatabaseName();
  }
  query_->Close();
  return *query_;
}

std::string TCharSpec::GetItemCaption(const std::string& itemCode) const {
  std::string caption;
  // A caption stored as empty for the item counts as missing, and the definition's own caption is
  // used.
  if (itemCaptions_.TryGetValue(itemCode, caption) && !caption.empty()) return caption;
  return rec_.Caption;
}

void TCharSpec::SetItemCaption(const std::string& itemCode, const std::string& caption) {
  const int i = itemCaptions_.IndexOfNameExact(itemCode);
  if (i >= 0)
    itemCaptions_.SetItemValue(i, caption);
  else
    itemCaptions_.AddValue(itemCode, caption);
}

// Passing the held value through SetValue again drops it when it does not fit the new type: the
// text "12" becomes null on a change to Number, as nothing is converted.
void TCharSpec::SetCharType(TCharType type) {
  rec_.CharType = type;
  SetValue(rec_.Value);
}

// The check uses the type held at the moment of the call, so the type must be set before the flag.
// Switching the flag off is accepted for every type.
void TCharSpec::SetSerialized(bool serialized) {
  if (serialized && rec_.CharType != TCharType::ctText && rec_.CharType != TCharType::ctNumber)
    throw ECharacteristicException(kOnlyTextOrNumberSerial);
  rec_.Serialized = serialized;
}

// Like SetSerialized, this tests the current type and raises only when the flag is being switched
// on.
void TCharSpec::SetQtyFactor(bool qtyFactor) {
  if (qtyFactor && rec_.CharType != TCharType::ctTable && rec_.CharType != TCharType::ctNumber)
    throw ECharacteristicException("Only Table or Number Characteristic types can have a Quantity Factor.");
  rec_.QtyFactor = qtyFactor;
}

// A value of the wrong kind is replaced by null without an error, so a caller that must know has
// to look at the value afterwards. A Date characteristic also takes a double, but not an integer.
// A Table value is kept only if the options are already loaded and contain it; before loading,
// even a valid option ends up as null.
void TCharSpec::SetValue(const base::Variant& value) {
  bool keep = false;
  switch (rec_.CharType) {
    case TCharType::ctText:
      keep = IsTextKind(value);
      break;
    case TCharType::ctNumber:
      keep = IsNumberKind(value);
      break;
    case TCharType::ctDate:
      keep = value.Type() == base::VarType::Double || value.Type() == base::VarType::Date;
      break;
    case TCharType::ctTable:
      // The setter never reads the options itself.
      keep = value.Type() == base::VarType::String && options_ && options_->Loaded &&
             options_->FindItem(value.AsString()) != nullptr;
      break;
  }
  rec_.Value = keep ? value : base::Variant::Null();
}

// Replaces a missing value with the type's neutral one: 0 for Number, the zero date for Date and
// an empty string for Text and Table. An unset number therefore cannot be told from an entered 0
// here.
base::Variant TCharSpec::GetValue() const {
  const base::Variant& v = rec_.Value;
  switch (rec_.CharType) {
    case TCharType::ctNumber:
      return base::Variant(IsBlank(v) ? 0.0 : v.AsFloat());
    case TCharType::ctDate:
      return base::Variant(IsBlank(v) ? base::TDateTime(0.0) : v.AsDateTime());
    default:
      return base::Variant(v.IsNullOrEmpty() ? std::string() : v.AsString());
  }
}

void TCharSpec::LoadTableOptions() {
  if (rec_.CharType != TCharType::ctTable)
    throw ECharacteristicException("Table qty factor cannot be determined from non table characteristic.");
  if (!options_) options_ = std::make_unique<TTableOptsList>();
  options_->Clear();
  // Cleared before the query runs and set only after the last row, so a read that raises halfway
  // leaves the list marked unloaded and the next EnsureTableOptions starts again.
  options_->Loaded = false;
  db::TQuery& q = Query();
  q.SQL = "SELECT CHARNAME, COPTION, QFACTOR FROM ITEMUOM WHERE CHARNAME = " + core::SqlStr(rec_.Name);
  q.Open();
  for (; !q.Eof(); q.Next()) options_->SetOption(q.FieldByName("COPTION").AsString(), q.FieldByName("QFACTOR").AsFloat());
  q.Close();
  options_->Loaded = true;
}

// Raises through LoadTableOptions when nothing is loaded and the type is not Table. IsTableOption
// and AssignOptionsTo pass that error on.
void TCharSpec::EnsureTableOptions() {
  if (!options_ || !options_->Loaded) LoadTableOptions();
}

bool TCharSpec::IsTableOption(const std::string& option) {
  EnsureTableOptions();
  return options_->FindItem(option) != nullptr;
}

double TCharSpec::GetTableFactor(const std::string& option) {
  if (rec_.CharType != TCharType::ctTable)
    throw ECharacteristicException("Table factor cannot be determined from non table characteristic.");
  // No option chosen means a neutral factor of 1, answered before any database read.
  if (option.empty()) return 1;
  EnsureTableOptions();
  return options_->GetNumberOf(option);
}

void TCharSpec::AssignOptionsTo(base::TStringList& list) {
  // The options are fetched before the caller's list is cleared, so a failed read leaves that list
  // as it was.
  EnsureTableOptions();
  list.Clear();
  for (int i = 0; i < options_->Count(); ++i) list.Add(options_->GetName(i));
}

// Returns what is in memory and never queries. Before the options are loaded the result is empty,
// which looks the same as a characteristic without options.
TCharTblOpts TCharSpec::GetTableOptions() const {
  TCharTblOpts out;
  if (options_)
    for (int i = 0; i < options_->Count(); ++i) out.push_back({options_->GetName(i), options_->GetItemNumber(i)});
  return out;
}

void TCharSpec::SetTableOptions(const TCharTblOpts& options) {
  if (!options_) options_ = std::make_unique<TTableOptsList>();
  options_->Clear();
  for (const TCharTblOpt& o : options) options_->SetOption(o.Option, o.Factor);
  // Marks the given options as complete, so that EnsureTableOptions does not replace them with the
  // rows in ITEMUOM.
  options_->Loaded = true;
}

// A blank value is ignored before the Serialized test, so it raises nothing even on an
// unserialized characteristic. A duplicate raises. Text made only of spaces and the number 0 are
// dropped silently, because neither identifies a unit.
void TCharSpec::AddSerialValue(const base::Variant& value) {
  if (IsBlank(value)) return;
  if (!rec_.Serialized) throw ECharacteristicException("Serial Values can only be added to Serialized Characteristics.");
  if (HasSerialValue(value)) throw ECharacteristicException("An attempt was made to record a dupliate serial value.");
  switch (rec_.CharType) {
    case TCharType::ctText:
      if (!base::Trim(value.AsString()).empty()) serialValues_.push_back(value);
      break;
    case TCharType::ctNumber:
      if (value.AsFloat() != 0) serialValues_.push_back(value);
      break;
    default:
      throw ECharacteristicException(kOnlyTextOrNumberSerial);
  }
}

// Raises on an unserialized characteristic even for a blank value, and so does HasSerialValue,
// which calls it. Text has to match in case and spacing, and numbers are compared with plain
// floating-point equality.
int TCharSpec::IndexOfSerialValue(const base::Variant& value) const {
  if (!rec_.Serialized) throw ECharacteristicException(kSerialUseNeedsSerialized);
  if (IsBlank(value)) return -1;
  for (size_t i = 0; i < serialValues_.size(); ++i) {
    switch (rec_.CharType) {
      case TCharType::ctText:
        if (serialValues_[i].AsString() == value.AsString()) return static_cast<int>(i);
        break;
      case TCharType::ctNumber:
        if (serialValues_[i].AsFloat() == value.AsFloat()) return static_cast<int>(i);
        break;
      default:
        throw ECharacteristicException(kOnlyTextOrNumberSerial);
    }
  }
  return -1;
}

void TCharSpec::RemoveSerialValue(const base::Variant& value) {
  const int i = IndexOfSerialValue(value);
  if (i >= 0) serialValues_.erase(serialValues_.begin() + i);
}

// Looks in the current entry first and asks the database only when the value is not there. The
// value is turned into a literal by type, and types that cannot be serialized raise.
int TCharSpec::SerialValueStatus(const base::Variant& value, const std::string& itemCode) {
  if (!rec_.Serialized) throw ECharacteristicException(kSerialUseNeedsSerialized);
  if (IsBlank(value)) return 0;
  if (HasSerialValue(value)) return 1;
  std::string literal;
  switch (rec_.CharType) {
    case TCharType::ctText:
      literal = core::SqlStr(value.AsString());
      break;
    case TCharType::ctNumber:
      literal = core::SqlFloat(value.AsFloat());
      break;
    default:
      throw ECharacteristicException(kOnlyTextOrNumberSerial);
  }
  db::TQuery& q = Query();
  q.SQL = "SELECT SUM(H.QTY) QTY FROM ITEMH H WHERE H.ITEMCODE = " + core::SqlStr(itemCode) + " AND H." +
          CharColumnName(rec_.Name) + " = " + literal;
  q.Open();
  // SUM over no rows still returns one row, holding null, so a value never recorded stays at 0.
  // Rows of 1 and -1 sum to 0 and give 3, while a single row of 1 gives 2. The comparison follows
  // the inventory decimal settings, and a negative sum also counts as 2.
  int status = 0;
  if (!q.Eof() && !q.Fields(0).IsNull())
    status = core::LoadDecimalSettings().CompareInvQuantities(q.Fields(0).AsFloat(), 0) != 0 ? 2 : 3;
  q.Close();
  return status;
}

bool TCharSpec::IsAutoNumbered(const std::string& itemCode) const {
  return autoFormat_ && autoFormat_->HasItem(itemCode);
}

// Without a generator this returns false and leaves the value argument untouched; NextAutoValue
// does the same.
bool TCharSpec::PeekAutoValue(const std::string& itemCode, base::Variant& value) const {
  return autoFormat_ && autoFormat_->PeekValue(itemCode, value);
}

bool TCharSpec::NextAutoValue(const std::string& itemCode, base::Variant& value) {
  return autoFormat_ && autoFormat_->NextValue(itemCode, value);
}

void TCharSpec::ResetAutoCounter(const std::string& itemCode) {
  if (autoFormat_) autoFormat_->ResetCounter(itemCode);
}

// Takes ownership and destroys the previous generator, so a pointer obtained earlier from
// AutoFormat is no longer valid. Passing null switches automatic numbering off.
void TCharSpec::SetAutoFormat(std::unique_ptr<TCharAutoValGenerator> generator) { autoFormat_ = std::move(generator); }

// A serialized Number can always be incremented. Text qualifies only when its last character after
// trimming is a digit: "AB12" does, "12AB" and an empty text do not.
bool TCharSpec::CanIncrement() const {
  if (!rec_.Serialized) return false;
  if (rec_.CharType == TCharType::ctNumber) return true;
  if (rec_.CharType != TCharType::ctText) return false;
  const std::string text = base::Trim(GetValue().AsString());
  return !text.empty() && core::TVyxNumChr::IsDigitChar(text.back());
}

// Changes the held value as well as returning it, so calling it twice advances twice. An unset
// Number counts as 0 and becomes 1.
base::Variant TCharSpec::IncrementValue() {
  if (!rec_.Serialized) return base::Variant::Null();
  if (rec_.CharType == TCharType::ctNumber) {
    SetValue(GetValue().AsFloat() + 1);
    return rec_.Value;
  }
  if (rec_.CharType == TCharType::ctText) {
    SetValue(IncrementTrailingNumber(GetValue().AsString()));
    return rec_.Value;
  }
  return base::Variant::Null();
}

// Collects the parts kept outside rec_. Options are copied only as far as they are in memory, so
// load them first if the record is to serve as one side of BuildUpdateStatements. Serial entries
// come from the generator; without a TSerCharFormat the list stays empty.
TCharRec TCharSpec::GetCharRec() const {
  TCharRec out = rec_;
  out.TableOptions = rec_.CharType == TCharType::ctTable ? GetTableOptions() : TCharTblOpts{};
  out.SerialItems.clear();
  if (rec_.Serialized)
    if (auto* f = dynamic_cast<const TSerCharFormat*>(autoFormat_.get())) out.SerialItems = f->Entries();
  return out;
}

// The options and serial entries are moved out of the record copy into their own members, so that
// each is held once. The value is copied as given, without the type check SetValue makes.
void TCharSpec::SetCharRec(const TCharRec& rec) {
  rec_ = rec;
  rec_.TableOptions.clear();
  rec_.SerialItems.clear();
  if (rec.CharType == TCharType::ctTable)
    SetTableOptions(rec.TableOptions);
  else
    options_.reset();
  itemCaptions_.Clear();
  if (rec.Serialized && !rec.SerialItems.empty()) {
    bool anyAuto = false;
    for (const TCharSerItm& e : rec.SerialItems) {
      anyAuto = anyAuto || e.AutoGenerate;
      SetItemCaption(e.ItemCode, e.Description);
    }
    // One automatically numbered item is enough to need the generator, which is then built from
    // all entries, the manual ones included. With manual entries only, just their captions are
    // kept.
    if (anyAuto)
      autoFormat_ = std::make_unique<TSerCharFormat>(TSerCharFormat::CreateFromItems(rec.SerialItems));
    else
      autoFormat_.reset();
  } else {
    autoFormat_.reset();
  }
}

// ---- statements

void TCharSpec::InitRec(TCharRec& rec) { rec = TCharRec{}; }

std::string TCharSpec::DescribeRec(const TCharRec& rec) {
  return rec.Caption + " (" + rec.Name + ") = " + core::VariantToSqlLiteral(rec.Value);
}

// Each description ends with a carriage return, the last one too.
std::string TCharSpec::DescribeRecs(const TCharRecs& recs) {
  std::string out;
  for (const TCharRec& r : recs) out += DescribeRec(r) + "\r";
  return out;
}

// Load uses this for CTYPE, so an unrecognised type in a row is treated as Text and does not stop
// the loading.
TCharType TCharSpec::CharTypeOfNameOrText(const std::string& typeName) {
  for (int i = 0; i < 4; ++i)
    if (typeName == kTypeNames[i]) return static_cast<TCharType>(i);
  return TCharType::ctText;
}

namespace {
// UNIID is passed as an expression, not as a string, so that the database draws the next number
// from the generator when the insert runs.
void AddOptionInsert(const std::string& name, const TCharTblOpt& option, base::TStringList& statements) {
  core::TSQLInsertMaker m;
  m.TableName = "ITEMUOM";
  m.AddKeyString("CHARNAME", name);
  m.AddKeyString("COPTION", option.Option);
  m.AddFloatValue("QFACTOR", option.Factor);
  m.AddFloatValue("PFACTOR", 1);
  m.AddValue("UNIID", "GEN_ID(NEXTUNIID, 1)");
  statements.Add(m.GetSQL());
}

// Compares the text exactly, so an option whose case was changed counts as one removed and one
// added. The pointer refers into the given vector and is null when nothing matches.
const TCharTblOpt* FindOption(const TCharTblOpts& options, const std::string& text) {
  for (const TCharTblOpt& o : options)
    if (o.Option == text) return &o;
  return nullptr;
}
}  // namespace

// Appends the column changes first, then the ITEMCHAR row, then the options. A Number
// characteristic gives 7 ALTER statements and 1 INSERT; a Table characteristic with 3 options
// gives 14 ALTERs, as each table also gets the _LKUP column, and 4 INSERTs. The name from
// CharColumnName is used for the columns and the rows alike, so they agree.
void TCharSpec::BuildCreateStatements(const TCharRec& rec, base::TStringList& statements) {
  const std::string name = CharColumnName(rec.Name);
  for (const char* table : CharValueTables) {
    statements.Add(std::string("ALTER TABLE ") + table + " ADD " + name + " " + TCharUtil::ColumnTypeOf(rec.CharType));
    if (rec.CharType == TCharType::ctTable)
      statements.Add(std::string("ALTER TABLE ") + table + " ADD " + name + "_LKUP VARCHAR(20)");
  }
  core::TSQLInsertMaker m;
  m.TableName = "ITEMCHAR";
  m.AddStringValue("CHARNAME", name);
  m.AddStringValue("DESCRIPT", base::Trim(rec.Caption));
  m.AddStringValue("CTYPE", TCharUtil::CharTypeName(rec.CharType));
  m.AddBooleanValue("FIXED", false);
  m.AddBooleanValue("QTYFACTOR", rec.QtyFactor);
  m.AddValue("UNIID", "GEN_ID(NEXTUNIID, 1)");
  m.AddBooleanValue("SERIALC", rec.Serialized);
  m.AddActiveFlagValue("STATUS", rec.Active);
  statements.Add(m.GetSQL());
  if (rec.CharType == TCharType::ctTable)
    for (const TCharTblOpt& o : rec.TableOptions) AddOptionInsert(name, o, statements);
}

// Compares two records of the same characteristic and appends statements for the differences only.
// Rows are found by newRec.Name, so both records must carry the same name; a changed name or type
// produces no statement of its own. The result is true when at least one statement was added, even
// if the list was not empty to begin with.
bool TCharSpec::BuildUpdateStatements(const TCharRec& oldRec, const TCharRec& newRec, base::TStringList& statements) {
  const int before = statements.Count();
  {
    core::TSQLUpdateMaker m;
    m.TableName = "ITEMCHAR";
    if (oldRec.Caption != newRec.Caption) m.AddStringValue("DESCRIPT", newRec.Caption);
    if (oldRec.Active != newRec.Active) m.AddActiveFlagValue("STATUS", newRec.Active);
    if (oldRec.QtyFactor != newRec.QtyFactor) m.AddBooleanValue("QTYFACTOR", newRec.QtyFactor);
    m.AddKeyString("CHARNAME", newRec.Name);
    // When nothing differs the maker holds only its key, so it is asked whether it has a usable
    // statement before one is taken.
    if (m.IsValid()) statements.Add(m.GetSQL());
  }
  if (newRec.CharType == TCharType::ctTable) {
    // Removed options are deleted before the new list is walked. With old options Box 12 and Case
    // 24 and new options Box 10 and Bag 1, the result is a DELETE of Case, an UPDATE of Box to 10
    // and an INSERT of Bag. An empty new list deletes all the old options, so the new record must
    // carry the full set.
    for (const TCharTblOpt& o : oldRec.TableOptions)
      if (!FindOption(newRec.TableOptions, o.Option)) {
        core::TSQLDeleteMaker m;
        m.TableName = "ITEMUOM";
        m.AddKeyString("CHARNAME", newRec.Name);
        m.AddKeyString("COPTION", o.Option);
        statements.Add(m.GetSQL());
      }
    for (const TCharTblOpt& o : newRec.TableOptions) {
      const TCharTblOpt* old = FindOption(oldRec.TableOptions, o.Option);
      if (!old) {
        AddOptionInsert(newRec.Name, o, statements);
      } else if (old->Factor != o.Factor) {
        core::TSQLUpdateMaker m;
        m.TableName = "ITEMUOM";
        m.AddFloatValue("QFACTOR", o.Factor);
        m.AddKeyString("CHARNAME", newRec.Name);
        m.AddKeyString("COPTION", o.Option);
        statements.Add(m.GetSQL());
      }
    }
  }
  if (newRec.Serialized) {
    for (const TCharSerItm& e : newRec.SerialItems) {
      const int oi = TSerCharFormat::IndexOfItem(oldRec.SerialItems, e.ItemCode);
      // Only items found in both records are compared; an item new to the list is passed over
      // here.
      if (oi < 0) continue;
      const TCharSerItm& o = oldRec.SerialItems[static_cast<size_t>(oi)];
      core::TSQLUpdateMaker m;
      m.TableName = "CHAR_ITEM_SERIAL";
      std::vector<std::string> set;
      // Returns true the first time a column is named and false after that, so one UPDATE does not
      // assign the same column twice.
      auto once = [&set](const std::string& column) {
        for (const std::string& c : set)
          if (c == column) return false;
        set.push_back(column);
        return true;
      };
      if (o.Description != e.Description && once("SER_DESCRIPT")) m.AddStringValue("SER_DESCRIPT", e.Description);
      if (o.AutoGenerate != e.AutoGenerate) {
        if (once("AUTO_GEN")) m.AddBooleanValue("AUTO_GEN", e.AutoGenerate);
        // Switching automatic numbering off also empties the prefix, counter and suffix. The block
        // below is then skipped, so their new values are not written over the nulls.
        if (!e.AutoGenerate)
          for (const char* c : {"SER_PREFIX", "SER_COUNTER", "SER_SUFFIX"})
            if (once(c)) m.AddNullValue(c);
      }
      if (e.AutoGenerate) {
        if (o.Length != e.Length && once("SER_LENGTH")) m.AddIntegerValue("SER_LENGTH", e.Length);
        if (o.Counter != e.Counter && once("SER_COUNTER")) m.AddFloatValue("SER_COUNTER", e.Counter);
        if (o.Prefix != e.Prefix && once("SER_PREFIX")) m.AddStringOrNull("SER_PREFIX", e.Prefix);
        if (o.Suffix != e.Suffix && once("SER_SUFFIX")) m.AddStringValue("SER_SUFFIX", e.Suffix);
      }
      m.AddKeyString("CHARNAME", newRec.Name);
      m.AddKeyString("ITEMCODE", e.ItemCode);
      if (m.IsValid()) statements.Add(m.GetSQL());
    }
  }
  return statements.Count() > before;
}

namespace {
// Lists which value tables really have the column or its _LKUP companion. RDB$TYPES holds the
// codes of many system columns, so the filter on RDB$FIELD_TYPE keeps a type number from matching
// unrelated entries. The catalogue stores unquoted names in upper case, and the name given here
// has to match that.
std::string CatalogueSql(const std::string& name) {
  std::string tables;
  for (const char* t : CharValueTables) tables += (tables.empty() ? "" : ",") + core::SqlStr(t);
  return "SELECT DISTINCT RF.RDB$RELATION_NAME AS TABLENAME, RF.RDB$FIELD_NAME AS FIELDNAME FROM RDB$RELATION_FIELDS "
         "RF LEFT JOIN RDB$FIELDS F ON (F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE) LEFT JOIN RDB$TYPES T ON "
         "(T.RDB$TYPE = F.RDB$FIELD_TYPE) LEFT JOIN RDB$CHARACTER_SETS CS ON (CS.RDB$CHARACTER_SET_ID = "
         "F.RDB$CHARACTER_SET_ID) WHERE RF.RDB$RELATION_NAME IN (" +
         tables + " )" + " AND T.RDB$FIELD_NAME = 'RDB$FIELD_TYPE'" + " AND RF.RDB$FIELD_NAME IN (" +
         core::SqlStr(name) + ", " + core::SqlStr(name + "_LKUP") + ")";
}
}  // namespace

void TCharSpec::BuildDeleteStatements(const std::string& name, const std::string& caption,
                                      base::TStringList& statements) {
  (void)caption;
  // The rows that refer to the characteristic are deleted first and its ITEMCHAR row last. ITEMUDF
  // holds the name in a column of its own, the one GetUsage also searches.
  const std::pair<const char*, const char*> deletes[] = {
      {"ITEM_CHAR_DEF_HIST", "CHARNAME"}, {"ITEMUDF", "UDFNAME"}, {"ITEMUOM", "CHARNAME"}, {"ITEMCHAR", "CHARNAME"}};
  for (const auto& [table, column] : deletes)
    statements.Add(std::string("DELETE FROM ") + table + " WHERE " + column + " = " + core::SqlStr(name));
  // Reads the catalogue while the list is being built, so the DROP statements reflect the columns
  // present at that moment.
  auto q = OpenCharQuery(CatalogueSql(name));
  for (; !q->Eof(); q->Next())
    statements.Add("ALTER TABLE " + CharColumnName(q->FieldByName("TABLENAME").AsString()) + " DROP " +
                   CharColumnName(q->FieldByName("FIELDNAME").AsString()));
}

// The catalogue query also returns the _LKUP column. The exact comparison drops it, so a table
// with both COLOR and COLOR_LKUP is listed once for COLOR. Catalogue names are padded with blanks,
// hence the trimming.
std::vector<std::string> TCharSpec::ValueTablesWithColumn(const std::string& column) {
  std::vector<std::string> tables;
  auto q = OpenCharQuery(CatalogueSql(column));
  for (; !q->Eof(); q->Next())
    if (base::Trim(q->FieldByName("FIELDNAME").AsString()) == column)
      tables.push_back(base::Trim(q->FieldByName("TABLENAME").AsString()));
  return tables;
}

// Combines one EXISTS test per value table with a search of ITEMUDF, joined by UNION so that equal
// rows collapse to at most one 1 and one 2. The name stands unquoted in the tests, so a name that
// is not a plain identifier skips them and is only looked up as a string.
TCharUsage TCharSpec::GetUsage(const std::string& name) {
  // Values in any value table count as history: dropping the columns would drop them. Only tables that have
  // the column are asked.
  std::string sql;
  if (core::IsPlainIdentifier(name))
    for (const std::string& table : ValueTablesWithColumn(base::UpperCase(name)))
      sql += std::string(sql.empty() ? "" : " UNION") + " SELECT 1 FROM RDB$DATABASE WHERE EXISTS( SELECT * FROM " +
             table + " WHERE " + name + " IS NOT NULL)";
  sql += std::string(sql.empty() ? "" : " UNION") + " SELECT 2 FROM ITEMUDF WHERE UDFNAME = " + core::SqlStr(name);
  TCharUsage usage = 0;
  auto q = OpenCharQuery(base::Trim(sql));
  for (; !q->Eof(); q->Next()) usage |= q->Fields(0).AsInteger() == 1 ? cuInHistory : cuAssigned;
  // Values in history together with an assignment give 4 + 2 = 6. cuNoUse is returned alone, when
  // neither was found, so test for it instead of for zero.
  return usage == 0 ? cuNoUse : usage;
}

// ---- TCharSpecs

TCharSpec& TCharSpecs::Add() {
  // Each spec is allocated separately, so the returned reference stays valid when more are added,
  // until Clear or the end of the list.
  items_.push_back(std::make_unique<TCharSpec>());
  return *items_.back();
}

TCharSpec* TCharSpecs::FindByName(const std::string& name) const {
  for (const auto& s : items_)
    if (s->GetName() == name) return s.get();
  return nullptr;
}

// The first serialized characteristic leads; without one it is the first in load order, and an
// empty list gives an empty name.
std::string TCharSpecs::GetLeadCharName() const {
  for (const auto& s : items_)
    if (s->GetSerialized()) return s->GetName();
  return items_.empty() ? std::string() : items_.front()->GetName();
}

void TCharSpecs::ClearSerialValues() {
  for (const auto& s : items_)
    if (s->GetSerialized()) s->ClearSerialValues();
}

void TCharSpecs::ResetAutoCounters(const std::string& itemCode) {
  for (const auto& s : items_) s->ResetAutoCounter(itemCode);
}

// Appends to the list without clearing it, so call Clear first when changing items. The four flags
// are reset at the start and describe only the rows read by this call. The dataset is left open
// after the last row.
int TCharSpecs::Load(const std::string& itemCode, db::TQuery& dataset, bool& hasQtyFactor, bool& hasSerialized,
                     bool& hasManualSerial, bool& hasAutoSerial) {
  hasQtyFactor = hasSerialized = hasManualSerial = hasAutoSerial = false;
  dataset.Close();
  TItemCharSqlBuilder builder;
  builder.AddItemCode(itemCode);
  // The loop below reads the LKUP field and the serial format fields, so the builder is asked for
  // both.
  builder.OmitLookupColumns = false;
  builder.IncludeSerialFormat = true;
  dataset.SQL = builder.GetSQL();
  dataset.Open();
  const int rows = dataset.RecordCount();
  for (dataset.First(); !dataset.Eof(); dataset.Next()) {
    TCharSpec& spec = Add();
    auto text = [&dataset](const char* field) { return dataset.FieldByName(field).AsString(); };
    // Set before the quantity factor and serialized flags, whose setters test the type and raise
    // when it does not allow them.
    spec.SetCharType(TCharSpec::CharTypeOfNameOrText(text("CTYPE")));
    spec.SetName(base::Trim(text("CHARNAME")));
    spec.SetCaption(text("DESCRIPT"));
    spec.SetActive(base::StartsText("A", text("STATUS")));
    db::TField& mult = dataset.FieldByName("MULT");
    // A MULT that rounds to 1 means no quantity factor. Null counts as 0 and so switches the
    // factor on, which SetQtyFactor accepts only for Table and Number.
    spec.SetQtyFactor((mult.IsNull() ? 0 : std::lround(mult.AsFloat())) != 1);
    spec.SetSerialized(base::StartsText("T", text("SERIALC")));
    spec.SetLookupColumn(base::Trim(text("LKUP")));
    if (spec.GetQtyFactor()) hasQtyFactor = true;
    if (spec.GetSerialized()) {
      hasSerialized = true;
      spec.SetItemCaption(itemCode, text("SER_DESCRIPT"));
      // Only an exact T creates a generator. Any other content, null included, leaves the serials
      // to be typed in and is reported through hasManualSerial.
      if (text("AUTO_GEN") == "T") {
        spec.SetAutoFormat(std::make_unique<TSerCharFormat>(TSerCharFormat::CreateFromValues(
            itemCode, text("SER_DESCRIPT"), dataset.FieldByName("SER_LENGTH").AsInteger(),
            dataset.FieldByName("SER_COUNTER").AsFloat(), text("SER_PREFIX"), text("SER_SUFFIX"))));
        hasAutoSerial = true;
      } else {
        hasManualSerial = true;
      }
    }
  }
  return rows;
}

// For callers that do not need the flags. Load is virtual, so a derived class's version runs here
// too.
int TCharSpecs::LoadForItem(const std::string& itemCode, db::TQuery& dataset) {
  bool a, b, c, d;
  return Load(itemCode, dataset, a, b, c, d);
}

}  // namespace items
