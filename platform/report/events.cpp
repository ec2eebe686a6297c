/*
 * Finds handlers under upper-cased names and tells which handler shape a variant holds.
 */
#include "platform/report/events.h"

#include "platform/base/strings.h"

namespace rpt {

const char* EventKindName(TppEventKind kind) {
  switch (kind) {
    case TppEventKind::Notify: return "notify";
    case TppEventKind::Calc: return "calculate";
    case TppEventKind::Format: return "format";
    case TppEventKind::GetText: return "get-text";
  }
  return "?";
}

// TppEventKind must list its kinds in the order of TppHandler's alternatives: a TppCalcEvent has
// index 1, which is Calc.
TppEventKind KindOf(const TppHandler& handler) { return static_cast<TppEventKind>(handler.index()); }

std::string TppEventHandlers::Key(std::string_view name) { return base::UpperCase(name); }

const TppHandler* TppEventHandlers::Find(std::string_view name) const {
  auto it = handlers_.find(Key(name));
  return it == handlers_.end() ? nullptr : &it->second.Handler;
}

bool TppEventSlot::IsBound() const {
  // The variant holds some alternative even when unbound, so the std::function inside is tested.
  return std::visit([](const auto& f) { return static_cast<bool>(f); }, Bound);
}

}  // namespace rpt
