#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/base/variant.h"

namespace rpt {

class TppPersistent;
class TppComponent;
class TppVariable;

// The value kinds a format handler is told about (the variable's DataType, or the field's kind for data texts).
enum class TppDataType { dtString, dtInteger, dtLongint, dtSingle, dtDouble, dtExtended, dtCurrency, dtBoolean,
                         dtDate, dtTime, dtDateTime, dtMemo, dtGraphic, dtBLOB, dtNotKnown };

// Handler shapes. A form's handlers have one of these; the template names them by their published names.
using TppNotifyEvent = std::function<void(TppPersistent& sender)>;
using TppCalcEvent = std::function<void(TppVariable& sender, base::Variant& value)>;
using TppFormatEvent =
    std::function<void(TppComponent& sender, const base::Variant& value, TppDataType type, std::string& text)>;
using TppGetTextEvent = std::function<void(TppComponent& sender, std::string& text)>;

enum class TppEventKind { Notify, Calc, Format, GetText };
using TppHandler = std::variant<TppNotifyEvent, TppCalcEvent, TppFormatEvent, TppGetTextEvent>;

const char* EventKindName(TppEventKind kind);
TppEventKind KindOf(const TppHandler& handler);

// The published handlers of the form that owns a report, by name (without regard to case): what the template's
// "OnCalc = ppVariable2Calc" lines refer to.
class TppEventHandlers {
 public:
  void Register(const std::string& name, TppNotifyEvent handler) { handlers_[Key(name)] = {name, std::move(handler)}; }
  void Register(const std::string& name, TppCalcEvent handler) { handlers_[Key(name)] = {name, std::move(handler)}; }
  void Register(const std::string& name, TppFormatEvent handler) { handlers_[Key(name)] = {name, std::move(handler)}; }
  void Register(const std::string& name, TppGetTextEvent handler) { handlers_[Key(name)] = {name, std::move(handler)}; }
  void Unregister(const std::string& name) { handlers_.erase(Key(name)); }
  const TppHandler* Find(std::string_view name) const;
  bool Empty() const { return handlers_.empty(); }

 private:
  static std::string Key(std::string_view name);
  struct Entry {
    std::string Name;
    TppHandler Handler;
  };
  std::map<std::string, Entry> handlers_;
};

// One event property of a report object: the handler name the template gives, and the handler it is bound to
// (directly by code, or resolved from the name before printing).
struct TppEventSlot {
  std::string Event;        // "OnCalc"
  TppEventKind Kind = TppEventKind::Notify;
  std::string HandlerName;  // as the template names it; empty when bound by code only
  TppHandler Bound;         // empty std::function when unbound
  bool IsBound() const;
};

}  // namespace rpt
