/*
 * Holds imported rows as text and checks or converts them field by field. A field reads its cell
 * from the dataset's current row, so moving the dataset changes what the field's getters return.
 * CheckRecord tests the current row, first by data type and then by the field's rules; CheckGlobal
 * rewinds the dataset so that a rule can walk all its rows. Both put their findings in an error
 * list with the field's caption and a record number. The type check and the typed getters use the
 * same conversion functions, so they agree on what is a valid number or date.
 */
#include "core/data/imports/import_fields.h"

#include <langinfo.h>
#include <locale.h>

#include <ctime>
#include <exception>
#include <unordered_set>

#include "core/data/modules/vyx_error.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/routine_sql.h"
#include "platform/base/strings.h"

namespace core {

// ---- TImportErrorList

int TImportErrorList::CountOf(TImportResultKind kind, const int32_t* record) const {
  // A null record counts the kind over all records; otherwise only entries with that record number
  // count.
  int n = 0;
  for (const TImportRuleResultRec& r : items_)
    if (r.Kind == kind && (!record || r.RecordNo == *record)) ++n;
  return n;
}

// ---- Conversions

bool ImportTextToInt(const std::string& text, int32_t& value) { return base::TryStrToInt(base::Trim(text), value); }

bool ImportTextToFloat(const std::string& text, double& value) {
  std::string s = base::Trim(text);
  const std::string& sep = RegionalFormats().DecimalSeparator;
  if (!sep.empty() && sep != ".") {
    // With a comma as the user's separator, "1,5" becomes "1.5" below, while "1.5" is refused, as
    // its point may have been meant to group thousands.
    if (s.find('.') != std::string::npos) return false;
    s = base::StringReplace(s, sep, ".", base::rfReplaceAll);
  }
  return base::TryStrToFloat(s, value);
}

namespace {

// The date order of the user's locale (LC_TIME of the environment), "%m/%d/%y" style.
std::string UserDateFormat() {
  // Worked out once, at the first call; a later change of the environment has no effect.
  static const std::string format = [] {
    std::string f;
    if (locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0))) {
      // The text returned belongs to the locale object, so it is copied before freelocale.
      if (const char* d = nl_langinfo_l(D_FMT, loc)) f = d;
      freelocale(loc);
    }
    return f.empty() ? std::string("%m/%d/%y") : f;
  }();
  return format;
}

// Reads a date in the given format and, if text is left over, a time with or without seconds.
// Anything after that makes the whole text invalid, and value is set only on success.
bool ParseWithFormat(const std::string& text, const std::string& format, base::TDateTime& value) {
  // Zeroed, so a text without a time means midnight, and a format that sets no day leaves 0, which
  // the range test refuses.
  std::tm tm{};
  const char* end = strptime(text.c_str(), format.c_str(), &tm);
  if (!end) return false;
  std::string rest = base::Trim(end);
  if (!rest.empty()) {
    std::tm t2 = tm;
    const char* e2 = strptime(rest.c_str(), "%H:%M:%S", &t2);
    // "14:30" fails the first pattern for want of seconds and is accepted by this one.
    if (!e2) e2 = strptime(rest.c_str(), "%H:%M", &t2);
    if (!e2 || !base::Trim(e2).empty()) return false;
    tm = t2;
  }
  // tm counts years from 1900 and months from 0: "03/04/25" in the default format gives 125 and 2,
  // which is 4 March 2025.
  const int year = tm.tm_year + 1900;
  const int month = tm.tm_mon + 1;
  // This range test knows nothing of month lengths; whether the day exists is left to
  // TryEncodeDate.
  if (month < 1 || month > 12 || tm.tm_mday < 1 || tm.tm_mday > 31) return false;
  base::TDateTime date, time;
  if (!base::TryEncodeDate(year, month, tm.tm_mday, date) || !base::TryEncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec, 0, time))
    return false;
  value = date + time.value;
  return true;
}

}  // namespace

bool ImportTextToDateTime(const std::string& text, base::TDateTime& value) {
  const std::string s = base::Trim(text);
  if (s.empty()) return false;
  // The library's own parser comes first, and the user's locale format is tried only on what it
  // refuses. A text both could read therefore gets the library's meaning.
  if (base::TryStrToDateTime(s, value)) return true;
  return ParseWithFormat(s, UserDateFormat(), value);
}

// Counts characters, not bytes, by skipping UTF-8 continuation bytes: "é" is the two bytes C3 A9
// and counts as one.
int ImportTextLength(const std::string& text) {
  int n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// ---- TImportField

void TImportField::AddRule(const std::string& name, TImportRuleProc proc, void* data) {
  // Rules run in the order they were added, which matters because CheckRecord stops at the first
  // error. The data pointer is handed back to the rule as it is, so its target must outlive the
  // checks.
  Rules.push_back({std::move(proc), data, name});
}

void TImportField::AddGlobalRule(const std::string& name, TImportGlobalRuleProc proc, void* data) {
  GlobalRules.push_back({std::move(proc), data, name});
}

void TImportField::AddNonEmptyCheck() {
  AddRule("CheckNonEmpty", [](void*, TImportDataset&, TImportField& field, TImportRuleResultRec& result) {
    // Cells of blanks alone fail here, although CheckType calls a cell blank only when it has no
    // characters at all.
    if (base::Trim(field.GetAsString()).empty()) {
      result.Kind = irError;
      result.Message = "The " + field.Caption + " field must not be empty";
    } else {
      result.Kind = irNone;
    }
  });
}

void TImportField::AddForeignKeyRule(const std::string& prefix, const std::string& table, const std::string& column,
                                     bool allowBlank) {
  LookupTable = table;
  LookupColumn = column;
  // Table and column come from the import's own definition, never from the file.
  const std::string sql = "select " + column + " from " + table + " where " + column + " = :FK";
  AddRule(prefix + table + "_" + column,
          [sql, table, column, allowBlank](void*, TImportDataset&, TImportField& field, TImportRuleResultRec& result) {
            const std::string text = field.GetAsString();
            result.Kind = irNone;
            // Only a truly empty cell is let through; a cell holding a blank is looked up like
            // other text.
            if (allowBlank && text.empty()) return;
            if (!RoutineHasRow(sql, {{"FK", text}})) {
              result.Kind = irError;
              result.Message = "Foreign Key violation.  Unabled to find value, \"" + text + "\", in " + table + "." +
                               column;
            }
          });
}

void TImportField::AddForeignKeyCheck(const std::string& table, const std::string& column) {
  AddForeignKeyRule("CheckFK_", table, column, false);
}

void TImportField::AddForeignKeyCheckAllowBlank(const std::string& table, const std::string& column) {
  AddForeignKeyRule("CheckFKNull_", table, column, true);
}

// Reports each repeat but not the first occurrence, ignoring case: "ab", "AB", "ab" gives errors
// for the second and third rows. Two empty cells count as duplicates too. The rule starts from
// wherever the dataset stands, so it relies on CheckGlobal to rewind it and step over the heading.
void TImportField::AddDuplicateCheck() {
  AddGlobalRule("CheckImportDupeNoCase", [](void*, TImportDataset& dataset, TImportField& field) {
    // A set, so a file of many rows is checked in one pass.
    std::unordered_set<std::string> seen;
    for (; !dataset.Eof(); dataset.Next()) {
      const std::string value = field.GetAsString();
      // A global rule is not handed an error list, so it uses the dataset's own; without one,
      // duplicates go unreported.
      if (!seen.insert(base::UpperCase(value)).second && dataset.ErrorList)
        dataset.ErrorList->Add({irError, field.Caption + ", \"" + value + "\", is a duplicate value", field.Caption,
                                dataset.RecNo()});
    }
  });
}

void TImportField::RequireMapped() const {
  if (!IsMapped()) throw EVyxError("Unable to retreive data from unmapped field, \"" + Caption + "\"");
}

std::string TImportField::GetAsString() const {
  RequireMapped();
  // -1 asks for the dataset's current row.
  const TStringArray& row = Dataset->GetRow(-1);
  // A mapped column can still lie beyond the end of this row, which raises the same error as an
  // unmapped field.
  if (Column < 0 || Column >= static_cast<int32_t>(row.size()))
    throw EVyxError("Unable to retreive data from unmapped field, \"" + Caption + "\"");
  return row[static_cast<size_t>(Column)];
}

namespace {
[[noreturn]] void RaiseConversion(const std::string& what, const std::string& caption, const std::string& text,
                                  const std::string& kind) {
  throw EVyxError("Unable to convert string data to " + what + " from field, \"" + caption + "\"\r\nMessage:\r\n\"" +
                  text + "\" is not a valid " + kind);
}
}  // namespace

int32_t TImportField::GetAsInteger() const {
  const std::string text = GetAsString();
  int32_t v = 0;
  if (!ImportTextToInt(text, v)) RaiseConversion("integer", Caption, text, "integer value");
  return v;
}

double TImportField::GetAsFloat() const {
  const std::string text = GetAsString();
  double v = 0;
  if (!ImportTextToFloat(text, v)) RaiseConversion("floating point", Caption, text, "floating point value");
  return v;
}

// A blank cell raises here, although CheckType accepts it for iftDateOrBlank, so a caller has to
// look at the text before asking for the date.
base::TDateTime TImportField::GetAsDateTime() const {
  const std::string text = GetAsString();
  base::TDateTime v;
  if (!ImportTextToDateTime(text, v)) RaiseConversion("datetime", Caption, text, "date and time");
  return v;
}

// Changes the cell in the current row itself, so later rules and other fields mapped to the same
// column read the new text.
void TImportField::SetAsString(const std::string& text) {
  RequireMapped();
  Dataset->SetCell(Column, text);
}

std::string TImportField::GetTypeName() const {
  switch (DataType) {
    case iftString: return "String";
    case iftInteger:
    case iftIntegerOrBlank: return "Integer";
    case iftFloat:
    case iftFloatOrBlank: return "Float";
    case iftBlob: return "Blob";
    case iftDate:
    case iftDateOrBlank: return "Date";
    case iftBoolean: return "Boolean";
  }
  return "Unknown";
}

std::string TImportField::GetLengthText() const {
  return DataType == iftString ? base::IntToStr(Length) : std::string("---");
}

// Adds at most one error and returns false if it did. An unmapped field has no cell to test and
// passes.
bool TImportField::CheckType(TImportDataset& dataset, TImportErrorList& errors) {
  if (!IsMapped()) return true;
  const std::string text = GetAsString();
  // Not trimmed: in a date field that allows blanks, a cell of one space is not blank here, goes
  // to the conversion and is reported as invalid.
  const bool blank = text.empty();
  std::string message;
  switch (DataType) {
    case iftString:
      // The limit is in characters, so accented text is not cut short by its extra bytes.
      if (ImportTextLength(text) > Length) message = "Field longer than " + base::IntToStr(Length) + " characters";
      break;
    case iftInteger:
    case iftIntegerOrBlank: {
      int32_t v;
      if (!blank && !ImportTextToInt(text, v)) message = "Field not a valid integer";
      else if (blank && DataType == iftInteger) message = "Blank field found where a valid integer was expected";
      break;
    }
    case iftFloat:
    case iftFloatOrBlank: {
      double v;
      if (!blank && !ImportTextToFloat(text, v)) message = "Field not a valid floating point";
      else if (blank && DataType == iftFloat) message = "Blank field found where a valid floating point was expected";
      break;
    }
    case iftDate:
    case iftDateOrBlank: {
      base::TDateTime v;
      if (!blank && !ImportTextToDateTime(text, v)) message = "Field not a valid date / timestamp";
      else if (blank && DataType == iftDate) message = "Blank field found where a valid date / timestamp was expected";
      break;
    }
    case iftBoolean:
      // Only a capital T or F will do; "t", "True" and an empty cell are errors.
      if (text != "T" && text != "F") message = "Field not a valid boolean (T or F)";
      break;
    case iftBlob:
      break;
  }
  if (message.empty()) return true;
  errors.Add({irError, message, Caption, dataset.RecNo()});
  return false;
}

void TImportField::LogRuleException(TImportErrorList& errors, const std::string& ruleName,
                                    const std::string& message) {
  errors.Add({irError, "Unexpected error while checking import rule (" + ruleName + "):\r\n\r\n" + message, Caption,
              Dataset->RecNo()});
}

void TImportField::CheckRecord(TImportDataset& dataset, TImportErrorList& errors) {
  // After a type error the rules are not run, since a rule that converts the cell would only raise
  // on the same text.
  if (CheckDataType && !CheckType(dataset, errors)) return;
  for (const TImportRuleProcRec& rule : Rules) {
    // Tested before each rule, so a change made while one rule runs takes effect at the next.
    if (SkipRules) return;
    TImportRuleResultRec result;
    try {
      rule.Proc(rule.Data, dataset, *this, result);
    } catch (const std::exception& e) {
      LogRuleException(errors, rule.Name, e.what());
      // A rule that raises is logged and the next one still runs, unlike a rule that reports an
      // error.
      continue;
    }
    if (result.Kind == irNone) continue;
    result.FieldName = Caption;
    result.RecordNo = dataset.RecNo();
    errors.Add(result);
    // A warning lets the remaining rules run, while an error ends them: a warning followed by an
    // error gives two entries, the reverse order one.
    if (result.Kind != irWarning) return;
  }
}

void TImportField::CheckGlobal(TImportDataset& dataset, TImportErrorList& errors, bool hasHeadingLine) {
  for (const TImportGlobalRuleProcRec& rule : GlobalRules) {
    // Rewound for each rule, because the one before may have left the dataset at its end, as the
    // duplicate check does. After the last rule the position is not restored.
    dataset.First();
    if (hasHeadingLine) dataset.Next();
    try {
      rule.Proc(rule.Data, dataset, *this);
    } catch (const std::exception& e) {
      LogRuleException(errors, rule.Name, e.what());
    }
  }
}

// ---- TImportDataset

void TImportDataset::SetImportType(int32_t type) {
  // -1 stands for not set. A type can be set once; after that another call raises, even with the
  // same number.
  if (importType_ != -1) throw EVyxError("TImportDataset attempted to set the import type more than once");
  if (type < -1) throw EVyxError("Invalid TImportDataset.ImportType");
  importType_ = type;
}

TImportField& TImportDataset::AddField(int32_t fieldId, const std::string& caption, int32_t length, bool required,
                                       TImportFieldType dataType) {
  if (importType_ == -1) throw EVyxError("TImportDataset.ImportType must be set before fields are added");
  auto field = std::make_unique<TImportField>(*this);
  field->FieldId = fieldId;
  field->Caption = caption;
  field->Length = length;
  field->Required = required;
  field->DataType = dataType;
  // The dataset owns its fields through pointers, so the reference returned here stays valid when
  // later fields make the vector grow.
  fields_.push_back(std::move(field));
  return *fields_.back();
}

// Row -1 means the current row, and other numbers count from 0. An empty dataset raises for
// either. The result refers to the stored row, so it must not be used after rows are added or
// removed.
const TStringArray& TImportDataset::GetRow(int32_t row) const {
  const int32_t r = row == -1 ? currentRow_ : row;
  if (r < 0 || r >= RowCount()) throw EVyxError("TImportDataset row index out of range (" + base::IntToStr(r) + ")");
  return rows_[static_cast<size_t>(r)];
}

void TImportDataset::SetCell(int32_t column, const std::string& text) {
  if (currentRow_ < 0 || currentRow_ >= RowCount())
    throw EVyxError("TImportDataset row index out of range (" + base::IntToStr(currentRow_) + ")");
  TStringArray& cells = rows_[static_cast<size_t>(currentRow_)];
  // The row is never widened; a column it does not have raises.
  if (column < 0 || column >= static_cast<int32_t>(cells.size()))
    throw EVyxError("TImportDataset column index out of range (" + base::IntToStr(column) + ")");
  cells[static_cast<size_t>(column)] = text;
}

void TImportDataset::DeleteLastRow() {
  if (rows_.empty()) return;
  rows_.pop_back();
  // Keeps the current row inside the data: with three rows and the last one current, it moves from
  // 2 to 1. When the only row goes it becomes -1, which GetRow refuses.
  if (currentRow_ >= RowCount()) currentRow_ = RowCount() - 1;
}

}  // namespace core
