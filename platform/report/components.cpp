/*
 * Implements the components that stand in a report's bands: how each lists its template properties
 * and how it produces the value, text or picture to print. Text components take a value from a
 * pipeline, the report or their own fields, format it, and pass the result through the OnGetText
 * handler. Components find their band and report by walking up Parent, so they have to be added to
 * a list or container before they can read data. The factory table at the end creates components
 * from their class names.
 */
#include "platform/report/components.h"

#include <cmath>
#include <functional>
#include <map>

#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/report/barcode.h"
#include "platform/report/chart_component.h"
#include "platform/report/image_data.h"
#include "platform/report/report.h"
#include "platform/report/report_error.h"
#include "platform/report/text_layout.h"
#include "platform/ui/drawing/html_document.h"

namespace rpt {

namespace {

const std::vector<std::string> kAlignments = {"taLeftJustified", "taCentered", "taRightJustified", "taFullJustified"};
// TppVariable holds the position in this list and casts it to TppDataType, so the names have to
// stay in the order of that enumeration.
const std::vector<std::string> kDataTypes = {"dtString", "dtInteger", "dtLongint", "dtSingle", "dtDouble",
                                             "dtExtended", "dtCurrency", "dtBoolean", "dtDate", "dtTime",
                                             "dtDateTime", "dtMemo", "dtGraphic", "dtBLOB", "dtNotKnown"};
// Used for both CalcType and ResetType of a variable, so a change in the order shifts the meaning
// of both.
const std::vector<std::string> kCalcTypes = {"veTraversal", "veReportStart", "vePageStart", "vePageEnd",
                                             "veGroupStart", "veGroupEnd", "veReportEnd", "veDataPipelineTraversal"};
const std::vector<std::string> kPenStyles = {"psSolid", "psDash", "psDot", "psDashDot", "psClear"};

void DefinePen(TppPropertyList& props, TppPen& pen) {
  props.Color("Pen.Color", pen.Color, clBlack);
  // The last function tells whether the value is the default. The functions hold a reference to
  // pen, so the property list must not be used after the component that owns the pen is gone.
  props.Custom({"Pen.Mode", [&pen] { return pen.Mode; }, [&pen](const std::string& v) { pen.Mode = base::Trim(v); },
                [&pen] { return pen.Mode == "pmCopy"; }});
  props.Enum("Pen.Style", pen.Style, kPenStyles, 0);
  props.Int("Pen.Width", pen.Width, 1);
}

void DefineBrush(TppPropertyList& props, TppBrush& brush) {
  props.Color("Brush.Color", brush.Color, clWhite);
  props.Enum("Brush.Style", brush.Style, {"bsSolid", "bsClear"}, 0);
}

void DefineDataAware(TppPropertyList& props, TppDataAware& d) {
  props.Str("DataField", d.DataField);
  props.Ident("DataPipeline", d.DataPipelineName);
}

// Only numeric values can count as zero, so BlankWhenZero leaves nulls and other non-numeric
// values to the normal formatting.
bool IsZero(const base::Variant& v) { return v.IsNumeric() && v.AsFloat() == 0.0; }

}  // namespace

// Climbs through enclosing components, such as a region, to the first band. The result is null
// when the chain ends, or reaches a parent that is neither a band nor a component.
TppBand* TppComponent::Band() const {
  TppPersistent* p = Parent;
  while (p) {
    if (auto* b = dynamic_cast<TppBand*>(p)) return b;
    auto* c = dynamic_cast<TppComponent*>(p);
    p = c ? c->Parent : nullptr;
  }
  return nullptr;
}

TppCustomReport* TppComponent::Report() const {
  TppBand* b = Band();
  return b ? b->Report() : nullptr;
}

void TppComponent::DefineProperties(TppPropertyList& props) {
  props.Str("UserName", UserName);
  props.Bool("KeepTogether", KeepTogether, false);
  props.Bool("ReprintOnOverFlow", ReprintOnOverFlow, false);
  props.Ident("ShiftRelativeTo", ShiftRelativeTo);
  props.Bool("ShiftWithParent", ShiftWithParent, false);
  props.Bool("Stretch", Stretch, false);
  props.Bool("Visible", Visible, true);
  props.Event("OnPrint", TppEventKind::Notify);
  props.Event("BeforePrint", TppEventKind::Notify);
  props.Event("AfterPrint", TppEventKind::Notify);
  props.Int("mmHeight", mmHeight);
  props.Int("mmLeft", mmLeft);
  props.Int("mmTop", mmTop);
  props.Int("mmWidth", mmWidth);
}

void TppComponent::DoBeforePrint() {
  // Both events fire before printing, OnPrint first, so a BeforePrint handler sees and can
  // override what OnPrint changed.
  FireNotify("OnPrint");
  FireNotify("BeforePrint");
}

void TppComponent::DoAfterPrint() { FireNotify("AfterPrint"); }

void TppCustomText::DefineProperties(TppPropertyList& props) {
  props.Str("UserName", UserName);
  props.Bool("AutoSize", AutoSize, false);
  props.Bool("BlankWhenZero", BlankWhenZero, false);
  props.Color("Color", Color, clWhite);
  props.Str("DisplayFormat", DisplayFormat);
  props.Font("Font", Font);
  props.Enum("TextAlignment", TextAlignment, kAlignments, 0);
  props.Bool("Transparent", Transparent, true);
  props.Bool("WordWrap", WordWrap, false);
  props.Event("OnGetText", TppEventKind::GetText);
  props.Event("OnFormat", TppEventKind::Format);
  // The inherited properties are added last; subclasses follow the same pattern, so a property
  // list runs from the most derived class down to TppComponent.
  TppComponent::DefineProperties(props);
}

// The common path: value, then DisplayFormat and OnFormat, then OnGetText, which has the last
// word. Subclasses that override Text keep OnGetText as their last step.
std::string TppCustomText::Text() { return ApplyGetText(FormatForPrint(Value(), ValueType())); }

std::string TppCustomText::FormatForPrint(const base::Variant& value, TppDataType type) {
  // A blanked zero returns before OnFormat, so that handler is not called for it; OnGetText still
  // is, with an empty text.
  if (BlankWhenZero && IsZero(value)) return "";
  std::string text = FormatValue(value, type, DisplayFormat);
  // The handler is called with the text as DisplayFormat left it. std::get throws if the handler
  // stored under this name is of another event type.
  if (const TppHandler* h = Handler("OnFormat")) std::get<TppFormatEvent>(*h)(*this, value, type, text);
  return text;
}

std::string TppCustomText::ApplyGetText(std::string text) {
  if (const TppHandler* h = Handler("OnGetText")) std::get<TppGetTextEvent>(*h)(*this, text);
  return text;
}

void TppLabel::DefineProperties(TppPropertyList& props) {
  props.Str("UserName", UserName);
  props.Str("Caption", Caption);
  TppCustomText::DefineProperties(props);
}

void TppDataAware::SetDataPipeline(TppDBPipeline* pipeline) {
  DataPipeline = pipeline;
  // The name follows the pointer, because the name is what the template properties carry; a null
  // pipeline clears it.
  DataPipelineName = pipeline ? pipeline->Name : std::string();
}

// A pipeline set directly wins, then the name looked up from the root report, then the report's
// own pipeline. A name that is given but not found does not fall back to the report's pipeline.
TppDBPipeline* TppDataAware::Pipeline(const TppComponent& self) const {
  if (DataPipeline) return DataPipeline;
  TppCustomReport* r = self.Report();
  if (!DataPipelineName.empty() && r) return r->Root().FindPipeline(DataPipelineName);
  return r ? r->DataPipeline : nullptr;
}

void TppDBText::DefineProperties(TppPropertyList& props) {
  props.Str("UserName", UserName);
  DefineDataAware(props, *this);
  props.Ident("ResetGroup", ResetGroup);
  props.Bool("SuppressRepeatedValues", SuppressRepeatedValues, false);
  TppCustomText::DefineProperties(props);
}

// Reads the value and its type in one call, so that Text needs only a single lookup. Without a
// pipeline the result is a null of type string.
base::Variant TppDBText::ValueAndType(TppDataType& type) {
  TppDBPipeline* p = Pipeline(*this);
  type = TppDataType::dtString;
  if (!p) return base::Variant::Null();
  if (DataField.empty()) {
    type = p->GetFieldDataType(DataField);
    return base::Variant::Null();
  }
  return p->GetFieldValue(DataField, &type);
}

base::Variant TppDBText::Value() {
  TppDataType type;
  return ValueAndType(type);
}

TppDataType TppDBText::ValueType() {
  TppDBPipeline* p = Pipeline(*this);
  return p ? p->GetFieldDataType(DataField) : TppDataType::dtString;
}

std::string TppDBText::Text() {
  TppDataType type;
  const base::Variant v = ValueAndType(type);
  std::string text = FormatForPrint(v, type);
  // Trailing blanks, as in padded fields, are dropped only from strings without a DisplayFormat:
  // "AB   " prints as "AB". With a format the blanks may be intended and stay.
  if (v.Type() == base::VarType::String && DisplayFormat.empty()) text = base::TrimRight(text);
  return ApplyGetText(text);
}

void TppSystemVariable::DefineProperties(TppPropertyList& props) {
  props.Str("UserName", UserName);
  props.Enum("VarType", VarType,
             {"vtPrintDateTime", "vtDate", "vtDateTime", "vtTime", "vtPageCount", "vtPageNo", "vtPageNoDesc",
              "vtPageSet", "vtPageSetDesc", "vtDocumentName"},
             0);
  TppCustomText::DefineProperties(props);
}

// These variables show the total, which is not known until all pages have been made. A new kind
// that prints PageCount has to be added here as well.
bool TppSystemVariable::NeedsPageCount() const {
  auto t = static_cast<TppVarType>(VarType);
  return t == TppVarType::vtPageCount || t == TppVarType::vtPageSet || t == TppVarType::vtPageSetDesc;
}

std::string TppSystemVariable::Text() {
  TppCustomReport* r = Report();
  // Outside a report there is no page or date to show, and OnGetText is not called either.
  if (!r) return {};
  TppReport& root = r->Root();
  base::TDateTime when = root.PrintDateTime();
  int n = root.PageNo(), m = root.PageCount();
  std::string text;
  // On page 2 of 5, vtPageSet gives "2 of 5" and vtPageSetDesc gives "Page 2 of 5". DisplayFormat
  // affects only the date and time kinds here.
  switch (static_cast<TppVarType>(VarType)) {
    case TppVarType::vtPrintDateTime:
    case TppVarType::vtDateTime:
      text = DisplayFormat.empty() ? base::ShortDateTimeText(when) : FormatDateTime(DisplayFormat, when);
      break;
    case TppVarType::vtDate:
      text = DisplayFormat.empty() ? base::ShortDateText(when) : FormatDateTime(DisplayFormat, when);
      break;
    case TppVarType::vtTime:
      text = DisplayFormat.empty() ? base::TimeToStr(when) : FormatDateTime(DisplayFormat, when);
      break;
    case TppVarType::vtPageCount: text = std::to_string(m); break;
    case TppVarType::vtPageNo: text = std::to_string(n); break;
    case TppVarType::vtPageNoDesc: text = "Page " + std::to_string(n); break;
    case TppVarType::vtPageSet: text = std::to_string(n) + " of " + std::to_string(m); break;
    case TppVarType::vtPageSetDesc: text = "Page " + std::to_string(n) + " of " + std::to_string(m); break;
    case TppVarType::vtDocumentName: text = root.PrintSetup.DocumentName; break;
  }
  return ApplyGetText(text);
}

void TppVariable::DefineProperties(TppPropertyList& props) {
  props.Str("UserName", UserName);
  props.Ident("CalcComponent", CalcComponent);
  props.Int("CalcOrder", CalcOrder, 0);
  props.Enum("CalcType", CalcType, kCalcTypes, 0);
  props.Enum("DataType", DataType, kDataTypes, 0);
  props.Bool("LookAhead", LookAhead, false);
  props.Ident("ResetComponent", ResetComponent);
  props.Enum("ResetType", ResetType, kCalcTypes, 1);
  props.Event("OnCalc", TppEventKind::Calc);
  props.Event("OnReset", TppEventKind::Notify);
  TppCustomText::DefineProperties(props);
}

// Sets a start value that fits DataType: zero for numbers, false for booleans, null for dates and
// times, and an empty string for the rest. OnReset fires afterwards, so its handler finds the
// fresh value and can replace it.
void TppVariable::Reset() {
  switch (static_cast<TppDataType>(DataType)) {
    case TppDataType::dtInteger:
    case TppDataType::dtLongint: value_ = 0; break;
    case TppDataType::dtSingle:
    case TppDataType::dtDouble:
    case TppDataType::dtExtended: value_ = 0.0; break;
    case TppDataType::dtCurrency: value_ = base::Currency(); break;
    case TppDataType::dtBoolean: value_ = false; break;
    case TppDataType::dtDate:
    case TppDataType::dtTime:
    case TppDataType::dtDateTime: value_ = base::Variant::Null(); break;
    default: value_ = std::string(); break;
  }
  FireNotify("OnReset");
}

void TppVariable::Calculate() {
  // The handler works on value_ itself; without a handler the variable keeps the value it had.
  if (const TppHandler* h = Handler("OnCalc")) std::get<TppCalcEvent>(*h)(*this, value_);
}

std::string TppVariable::Text() { return ApplyGetText(FormatForPrint(value_, ValueType())); }

void TppDBCalc::DefineProperties(TppPropertyList& props) {
  props.Str("UserName", UserName);
  DefineDataAware(props, *this);
  props.Enum("DBCalcType", DBCalcType, {"dcSum", "dcCount", "dcMin", "dcMax", "dcAverage"}, 0);
  props.Bool("LookAhead", LookAhead, false);
  props.Ident("ResetGroup", ResetGroup);
  props.Event("OnCalc", TppEventKind::Notify);
  TppCustomText::DefineProperties(props);
}

void TppDBCalc::Reset() {
  // Zero is only a placeholder for the smallest and largest value, since Accumulate replaces both
  // at the first value it counts.
  sum_ = min_ = max_ = 0;
  count_ = 0;
  override_ = false;
}

// Takes in the pipeline's current row, so it has to be called exactly once for each row. An
// override from an earlier row ends here, and OnCalc fires last so that its handler sees the new
// totals and can set an override of its own.
void TppDBCalc::Accumulate() {
  override_ = false;
  TppDBPipeline* p = Pipeline(*this);
  // A count without a field counts calls and needs no pipeline. With a field but no pipeline
  // nothing is counted.
  if (static_cast<TppDBCalcType>(DBCalcType) == TppDBCalcType::dcCount && DataField.empty()) {
    ++count_;
  } else if (p && !DataField.empty()) {
    base::Variant v = p->GetFieldValue(DataField);
    // Nulls and empty values are left out, so 10, null and 20 give a sum of 30 over a count of 2
    // and an average of 15.
    if (!v.IsNullOrEmpty()) {
      double d = v.AsFloat();
      // The first value starts both limits. If they started from zero, the largest of -5 and -3
      // would come out as 0.
      if (count_ == 0) min_ = max_ = d;
      min_ = std::min(min_, d);
      max_ = std::max(max_, d);
      sum_ += d;
      ++count_;
    } else if (static_cast<TppDBCalcType>(DBCalcType) == TppDBCalcType::dcCount) {
      // A count includes rows whose field is empty, unlike the divisor of an average.
      ++count_;
    }
  }
  FireNotify("OnCalc");
}

base::Variant TppDBCalc::Value() {
  // A value given to SetValue hides the running totals but does not change them; they show again
  // after the next Accumulate, and Reset clears the override too.
  if (override_) return overrideValue_;
  switch (static_cast<TppDBCalcType>(DBCalcType)) {
    case TppDBCalcType::dcSum: return sum_;
    case TppDBCalcType::dcCount: return static_cast<int>(count_);
    case TppDBCalcType::dcMin: return min_;
    case TppDBCalcType::dcMax: return max_;
    // An average over no values is 0, which avoids dividing by zero.
    case TppDBCalcType::dcAverage: return count_ ? sum_ / static_cast<double>(count_) : 0.0;
  }
  return sum_;
}

void TppDBCalc::SetValue(const base::Variant& v) {
  override_ = true;
  overrideValue_ = v;
}

std::string TppDBCalc::Text() {
  // Counts are formatted as whole numbers and the other results as doubles, whatever the type of
  // the field.
  return ApplyGetText(FormatForPrint(Value(), static_cast<TppDBCalcType>(DBCalcType) == TppDBCalcType::dcCount
                                                  ? TppDataType::dtInteger
                                                  : TppDataType::dtDouble));
}

void TppMemo::DefineProperties(TppPropertyList& props) {
  props.Str("UserName", UserName);
  props.Int("mmBottomOffset", mmBottomOffset, 0);
  props.Bool("CharWrap", CharWrap, false);
  props.Bool("ForceJustifyLastLine", ForceJustifyLastLine, false);
  props.Strings("Lines.Strings", Lines);
  props.Int("mmOverFlowOffset", mmOverFlowOffset, 0);
  props.Strings("TabStopPositions", TabStopPositions);
  // The inherited call has to come before the loop, because it adds the WordWrap binding with
  // false as its default, and the loop then replaces that test.
  TppCustomText::DefineProperties(props);
  // Memos wrap unless told otherwise.
  for (auto& b : const_cast<std::vector<TppPropBinding>&>(props.Items()))
    if (b.Name == "WordWrap") b.IsDefault = [this] { return WordWrap; };
}

std::string TppMemo::Text() {
  std::string out;
  // Breaks go between lines only, so "a" and "b" give "a\nb" with no break at the end.
  for (size_t i = 0; i < Lines.size(); ++i) out += (i ? "\n" : "") + Lines[i];
  return ApplyGetText(out);
}

std::vector<double> TppMemo::TabStopsMm() const {
  std::vector<double> out;
  // A position that is not a number becomes 0, so the result has as many entries as
  // TabStopPositions.
  for (const auto& s : TabStopPositions) out.push_back(base::StrToFloatDef(s, 0));
  return out;
}

void TppDBMemo::DefineProperties(TppPropertyList& props) {
  props.Str("UserName", UserName);
  props.Bool("AutoDisplay", AutoDisplay, true);
  DefineDataAware(props, *this);
  TppMemo::DefineProperties(props);
}

base::Variant TppDBMemo::Value() {
  TppDBPipeline* p = Pipeline(*this);
  if (!p || DataField.empty()) return base::Variant::Null();
  return p->GetFieldValue(DataField);
}

// Works on the plain field text: DisplayFormat, BlankWhenZero and OnFormat play no part here.
std::string TppDBMemo::Text() { return ApplyGetText(base::TrimRight(Value().AsString())); }

void TppRichText::DefineProperties(TppPropertyList& props) {
  props.Str("UserName", UserName);
  props.Bool("MailMerge", MailMerge, false);
  props.Str("RichText", RichText);
  TppCustomText::DefineProperties(props);
  // As for memos, wrapping counts as the default, and the test can be replaced only once the
  // inherited call has added the binding.
  for (auto& b : const_cast<std::vector<TppPropBinding>&>(props.Items()))
    if (b.Name == "WordWrap") b.IsDefault = [this] { return WordWrap; };
}

// The markup is removed first, so an OnGetText handler works on plain text.
std::string TppRichText::Text() { return ApplyGetText(RichTextToPlainText(RichText)); }

void TppDBRichText::DefineProperties(TppPropertyList& props) {
  props.Str("UserName", UserName);
  DefineDataAware(props, *this);
  TppRichText::DefineProperties(props);
}

std::string TppDBRichText::Text() {
  TppDBPipeline* p = Pipeline(*this);
  // Without a pipeline or field the text is empty and OnGetText is not called.
  if (!p || DataField.empty()) return {};
  std::string v = p->GetFieldValue(DataField).AsString();
  return ApplyGetText(RichTextToPlainText(v));
}

// HTML is tested first; everything else goes to RtfToPlainText, which returns text that is not RTF
// unchanged. Any mix of plain, HTML and RTF content in a field can therefore pass through here.
std::string RichTextToPlainText(const std::string& text) {
  if (ui::LooksLikeHtml(text)) {
    // Lines end as in the other texts of a report.
    std::string plain = ui::HtmlToPlainText(text), out;
    // Dropping the carriage returns leaves "\n" as the only line end.
    for (char c : plain)
      if (c != '\r') out += c;
    return out;
  }
  return RtfToPlainText(text);
}

// Reads the RTF once from left to right. Braces open and close groups, control words either
// produce a character or are passed over, and other characters are appended. Groups that hold
// tables, pictures or other material outside the text are muted through the skip stack.
std::string RtfToPlainText(std::string_view rtf) {
  if (!base::StartsStr("{\\rtf", rtf)) return std::string(rtf);
  std::string out;
  // One entry for each open group, plus a bottom entry for the level outside, so back() is valid
  // at all times.
  std::vector<bool> skip{false};
  // Writes a code point as UTF-8 in one, two or three bytes, unless the current group is muted.
  // For example, 0xE9 becomes C3 A9.
  auto append = [&](uint32_t cp) {
    if (skip.back()) return;
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  };
  static const char* kSkipped[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "footer", "object"};
  bool groupStart = false;
  for (size_t i = 0; i < rtf.size(); ++i) {
    char c = rtf[i];
    if (c == '{') {
      // A new group inherits the state of the one around it, so groups nested in a muted one stay
      // muted.
      skip.push_back(skip.back());
      groupStart = true;
      continue;
    }
    if (c == '}') {
      // The bottom entry is never removed, so a surplus closing brace does no harm to the stack.
      if (skip.size() > 1) skip.pop_back();
      groupStart = false;
      continue;
    }
    if (c == '\\') {
      char n = i + 1 < rtf.size() ? rtf[i + 1] : 0;
      if (n == '\\' || n == '{' || n == '}') {
        append(static_cast<unsigned char>(n));
        ++i;
      } else if (n == '*') {
        // The mark \* stands before a destination that readers may ignore, so the rest of the
        // group is muted.
        skip.back() = true;
        ++i;
      } else if (n == '\'') {
        if (i + 3 < rtf.size()) {
          // Two hexadecimal digits follow, and their number is used directly as the code point:
          // \'e9 gives 0xE9. The loop's own step then moves past the last digit.
          unsigned v = static_cast<unsigned>(std::stoul(std::string(rtf.substr(i + 2, 2)), nullptr, 16));
          append(v);
        }
        i += 3;
      } else if (std::isalpha(static_cast<unsigned char>(n))) {
        size_t j = i + 1;
        while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
        std::string word(rtf.substr(i + 1, j - i - 1));
        size_t k = j;
        if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k])))) {
          ++k;
          while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k]))) ++k;
        }
        std::string param(rtf.substr(j, k - j));
        // One space after a control word belongs to the word and is not text; a second one is
        // kept.
        if (k < rtf.size() && rtf[k] == ' ') ++k;
        // One less than the next position, because the loop adds one.
        i = k - 1;
        // Only the first control word of a group names its destination, so a word such as "info"
        // further on mutes nothing.
        if (groupStart)
          for (const char* s : kSkipped)
            if (word == s) skip.back() = true;
        if (word == "par" || word == "line") append('\n');
        else if (word == "tab") append('\t');
        else if (word == "u" && !param.empty()) {
          int v = std::stoi(param);
          // RTF writes the number as a signed 16-bit value, so larger code points arrive negative:
          // -3913 stands for 61623.
          append(static_cast<uint32_t>(v < 0 ? v + 65536 : v));
          if (i + 1 < rtf.size() && rtf[i + 1] != '\\') ++i;  // the stand-in character
        }
      }
      groupStart = false;
      continue;
    }
    groupStart = false;
    // Line breaks in the RTF source are only layout; breaks in the text come from \par and \line.
    if (c == '\r' || c == '\n') continue;
    append(static_cast<unsigned char>(c));
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

void TppImage::DefineProperties(TppPropertyList& props) {
  props.Str("UserName", UserName);
  props.Bool("AutoSize", AutoSize, false);
  props.Bool("Center", Center, false);
  props.Bool("DirectDraw", DirectDraw, false);
  props.Bool("MaintainAspectRatio", MaintainAspectRatio, true);
  props.Custom({"Picture.Data",
                [this] {
                  // The graphic's class name, then the size and the bytes, as pictures have always been streamed.
                  std::string cls = picture_ && picture_->Format == TImageFormat::Png ? "TPNGImage" : "TJPEGImage";
                  // One byte holds the length of the name, so with the 10 letters of "TJPEGImage"
                  // the size starts at offset 11 and the image at offset 15.
                  std::string data(1, static_cast<char>(cls.size()));
                  data += cls;
                  uint32_t n = picture_ ? static_cast<uint32_t>(picture_->Bytes.size()) : 0;
                  // The size is written low byte first, so 300 becomes 2C 01 00 00; the reader
                  // below puts it together in the same order.
                  for (int i = 0; i < 4; ++i) data += static_cast<char>((n >> (8 * i)) & 0xFF);
                  if (picture_) data += picture_->Bytes;
                  return EncodeBinary(data);
                },
                [this](const std::string& v) {
                  std::string data = DecodeBinary(v);
                  // Empty data leaves the current picture as it is.
                  if (data.empty()) return;
                  size_t len = static_cast<unsigned char>(data[0]);
                  // The class name is stepped over and not used; only its length matters for
                  // finding the size field.
                  size_t at = 1 + len;
                  if (data.size() < at + 4) throw ERptError("Template text: malformed Picture.Data of " + Name);
                  uint32_t n = 0;
                  for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(static_cast<unsigned char>(data[at + i])) << (8 * i);
                  at += 4;
                  // Data that is too short for the stated size is refused; bytes beyond that size
                  // are ignored.
                  if (data.size() < at + n) throw ERptError("Template text: malformed Picture.Data of " + Name);
                  picture_ = MakeImage(data.substr(at, n));
                },
                [this] { return picture_ == nullptr; }});
  props.Bool("Transparent", Transparent, true);
  TppComponent::DefineProperties(props);
  for (auto& b : const_cast<std::vector<TppPropBinding>&>(props.Items()))
    if (b.Name == "Stretch") b.IsDefault = [this] { return !Stretch; };
}

void TppImage::LoadFromFile(const std::string& path) { picture_ = LoadImageFile(path); }
void TppImage::LoadFromBytes(std::string bytes) { picture_ = LoadImageBytes(std::move(bytes)); }

void TppDBImage::DefineProperties(TppPropertyList& props) {
  props.Str("UserName", UserName);
  DefineDataAware(props, *this);
  props.Str("GraphicType", GraphicType, "JPEG");
  TppImage::DefineProperties(props);
}

std::shared_ptr<const TImageData> TppDBImage::Picture() {
  TppDBPipeline* p = Pipeline(*this);
  if (!p || DataField.empty()) return nullptr;
  base::Variant v = p->GetFieldValue(DataField);
  if (v.IsNullOrEmpty()) return nullptr;
  std::string bytes = v.AsString();
  if (bytes.empty()) return nullptr;
  // The last picture is kept with its bytes, so rows that repeat an image do not build it again.
  // Bytes of an unknown format are remembered as a null picture and are not examined again either.
  if (bytes != lastBytes_) {
    lastBytes_ = bytes;
    lastPicture_ = DetectImageFormat(bytes) == TImageFormat::Unknown ? nullptr : MakeImage(bytes);
  }
  return lastPicture_;
}

void TppShape::DefineProperties(TppPropertyList& props) {
  props.Str("UserName", UserName);
  DefineBrush(props, Brush);
  props.Bool("ParentHeight", ParentHeight, false);
  props.Bool("ParentWidth", ParentWidth, false);
  DefinePen(props, Pen);
  props.Enum("Shape", Shape, {"stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle"}, 0);
  props.Bool("StretchWithParent", StretchWithParent, false);
  TppComponent::DefineProperties(props);
}

void TppLine::DefineProperties(TppPropertyList& props) {
  props.Str("UserName", UserName);
  props.Bool("ParentHeight", ParentHeight, false);
  props.Bool("ParentWidth", ParentWidth, false);
  DefinePen(props, Pen);
  props.Enum("Position", Position, {"lpTop", "lpBottom", "lpLeft", "lpRight"}, 0);
  props.Bool("StretchWithParent", StretchWithParent, false);
  props.Enum("Style", Style, {"lsSingle", "lsDouble"}, 0);
  props.Double("Weight", Weight, 0.75);
  TppComponent::DefineProperties(props);
}

void TppBarCode::DefineProperties(TppPropertyList& props) {
  props.Str("UserName", UserName);
  props.Str("AddOnCode", AddOnCode);
  props.Enum("Alignment", Alignment, kAlignments, 0);
  props.Bool("AutoEncode", AutoEncode, false);
  props.Bool("AutoSize", AutoSize, true);
  props.Bool("AutoSizeFont", AutoSizeFont, true);
  props.Color("BarColor", BarColor, clBlack);
  props.Enum("BarCodeType", BarCodeType, {"bcCode39"}, 0);
  props.Int("mmBarWidth", mmBarWidth, 254);
  props.Bool("BearerBars", BearerBars, false);
  props.Bool("CalcCheckDigit", CalcCheckDigit, false);
  props.Color("Color", Color, clWhite);
  props.Str("Data", Data);
  props.Font("Font", Font);
  props.Enum("Orientation", Orientation, {"orLeftToRight", "orRightToLeft", "orTopToBottom", "orBottomToTop"}, 0);
  props.Bool("PrintHumanReadable", PrintHumanReadable, true);
  props.Bool("Transparent", Transparent, true);
  props.Int("mmWideBarRatio", mmWideBarRatio, 76200);
  TppComponent::DefineProperties(props);
}

void TppDBBarCode::DefineProperties(TppPropertyList& props) {
  props.Str("UserName", UserName);
  DefineDataAware(props, *this);
  TppBarCode::DefineProperties(props);
}

std::string TppDBBarCode::BarData() {
  TppDBPipeline* p = Pipeline(*this);
  if (!p || DataField.empty()) return {};
  // A space is itself a Code 39 character, so the padding of a field would otherwise turn into
  // bars.
  return base::Trim(p->GetFieldValue(DataField).AsString());
}

void TppRegion::DefineProperties(TppPropertyList& props) {
  props.Str("UserName", UserName);
  props.Int("mmBottomOffset", mmBottomOffset, 0);
  DefineBrush(props, Brush);
  props.Str("Caption", Caption);
  props.Int("mmOverFlowOffset", mmOverFlowOffset, 0);
  props.Bool("ParentHeight", ParentHeight, false);
  props.Bool("ParentWidth", ParentWidth, false);
  DefinePen(props, Pen);
  props.Bool("StretchWithParent", StretchWithParent, false);
  props.Bool("Transparent", Transparent, true);
  TppComponent::DefineProperties(props);
  // A region has no visible frame or fill by default, so the clear styles replace the solid
  // defaults that DefinePen and DefineBrush have set. The loop must run after both have added
  // their bindings.
  for (auto& b : const_cast<std::vector<TppPropBinding>&>(props.Items())) {
    if (b.Name == "Pen.Style") b.IsDefault = [this] { return Pen.Style == static_cast<int>(TppPenStyle::psClear); };
    if (b.Name == "Brush.Style") b.IsDefault = [this] { return Brush.Style == 1; };
  }
}

std::vector<TppPersistent*> TppComponentList::Persistents() const {
  std::vector<TppPersistent*> out;
  for (const auto& c : items_) out.push_back(c.get());
  return out;
}

// Takes ownership and sets Parent, which Band() and Report() depend on. The returned reference
// stays valid while the list grows, because only the pointers move.
TppComponent& TppComponentList::Add(TppPersistent* parent, std::unique_ptr<TppComponent> c) {
  c->Parent = parent;
  items_.push_back(std::move(c));
  return *items_.back();
}

// Hands ownership back to the caller with Parent cleared. A component that is not in the list
// gives null and changes nothing. The function returns right after the erase, which makes the
// iterator unusable.
std::unique_ptr<TppComponent> TppComponentList::Remove(TppComponent& c) {
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if (it->get() == &c) {
      auto out = std::move(*it);
      items_.erase(it);
      out->Parent = nullptr;
      return out;
    }
  return nullptr;
}

std::vector<TppPersistent*> TppRegion::Children() const { return objects_.Persistents(); }

// A subreport has a child report from the start, and owner_ is that report's way back to this
// component.
TppSubReport::TppSubReport() : report_(std::make_unique<TppChildReport>()) { report_->owner_ = this; }
TppSubReport::~TppSubReport() = default;

void TppSubReport::DefineProperties(TppPropertyList& props) {
  props.Str("UserName", UserName);
  props.Bool("NewPrintJob", NewPrintJob, false);
  props.Bool("ParentPrinterSetup", ParentPrinterSetup, true);
  props.Enum("PrintBehavior", PrintBehavior, {"pbChild", "pbSection", "pbFixed"}, 0);
  props.Bool("ResetPageNo", ResetPageNo, false);
  props.Bool("TraverseAllData", TraverseAllData, false);
  TppComponent::DefineProperties(props);
}

std::vector<TppPersistent*> TppSubReport::Children() const { return {report_.get()}; }

void TppSubReport::SetChildReport(std::unique_ptr<TppChildReport> report) {
  // Destroys the report held before, so pointers to it or its contents must not be used any more.
  // The new report must not be null, since its owner is set at once.
  report_ = std::move(report);
  report_->owner_ = this;
}

namespace {

using Factory = std::function<std::unique_ptr<TppComponent>()>;
// The table is built on the first call and shared by the lookups below. A component class that is
// not listed here cannot be created by name.
const std::map<std::string, Factory>& Factories() {
  static const std::map<std::string, Factory> f = {
      {"TppLabel", [] { return std::make_unique<TppLabel>(); }},
      {"TppDBText", [] { return std::make_unique<TppDBText>(); }},
      {"TppSystemVariable", [] { return std::make_unique<TppSystemVariable>(); }},
      {"TppVariable", [] { return std::make_unique<TppVariable>(); }},
      {"TppDBCalc", [] { return std::make_unique<TppDBCalc>(); }},
      {"TppMemo", [] { return std::make_unique<TppMemo>(); }},
      {"TppDBMemo", [] { return std::make_unique<TppDBMemo>(); }},
      {"TppRichText", [] { return std::make_unique<TppRichText>(); }},
      {"TppDBRichText", [] { return std::make_unique<TppDBRichText>(); }},
      {"TppImage", [] { return std::make_unique<TppImage>(); }},
      {"TppDBImage", [] { return std::make_unique<TppDBImage>(); }},
      {"TppShape", [] { return std::make_unique<TppShape>(); }},
      {"TppLine", [] { return std::make_unique<TppLine>(); }},
      {"TppBarCode", [] { return std::make_unique<TppBarCode>(); }},
      {"TppDBBarCode", [] { return std::make_unique<TppDBBarCode>(); }},
      {"TppRegion", [] { return std::make_unique<TppRegion>(); }},
      {"TppSubReport", [] { return std::make_unique<TppSubReport>(); }},
      {"TppChart", [] { return std::make_unique<TppChart>(); }},
  };
  return f;
}

}  // namespace

std::unique_ptr<TppComponent> CreateComponent(const std::string& className) {
  // Compares each name with SameText instead of using the map's own search, which would tell
  // "tpplabel" from "TppLabel". An unknown name gives null, so callers have to test the result.
  for (const auto& [name, make] : Factories())
    if (base::SameText(name, className)) return make();
  return nullptr;
}

bool IsComponentClass(const std::string& className) {
  // Uses the same comparison as CreateComponent, so a name accepted here can also be created,
  // without making an object just to find out.
  for (const auto& [name, make] : Factories())
    if (base::SameText(name, className)) return true;
  return false;
}

std::vector<std::string> ComponentClassNames() {
  std::vector<std::string> out;
  // The names come in the map's sorted order, not in the order in which the table is written.
  for (const auto& [name, make] : Factories()) out.push_back(name);
  return out;
}

}  // namespace rpt
