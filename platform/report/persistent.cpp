/*
 * Gives objects named properties and events in text form, so that templates can be loaded, changed
 * and saved. DefineProperties fills a TppPropertyList with bindings, closures over the object's
 * own fields that read, set and compare with the default; the list is built anew for an operation
 * and dropped after it. ReadNode applies a template node through such a list and remembers the
 * order and the names it did not know, which WriteNode uses to give the same node back. Event
 * slots come into being while the list is built and last as long as the object. A template stores
 * handler names, which ResolveEvents must turn into handlers before the events can fire.
 */
#include "platform/report/persistent.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/strings.h"
#include "platform/report/report_error.h"

namespace rpt {

namespace {

std::string FormatDouble(double v) {
  std::string s = base::FloatToStr(v);
  return s;
}

// Values have blue in the highest of the three colour bytes and red in the lowest. Both directions
// search this table from the top, so the first match counts.
const std::pair<TColor, const char*> kColorNames[] = {
    {0x000000, "clBlack"},  {0xFFFFFF, "clWhite"},  {0x0000FF, "clRed"},     {0x00FF00, "clLime"},
    {0xFF0000, "clBlue"},   {0x808080, "clGray"},   {0xC0C0C0, "clSilver"},  {0x000080, "clMaroon"},
    {0x008000, "clGreen"},  {0x800000, "clNavy"},   {0x008080, "clOlive"},   {0x800080, "clPurple"},
    {0x808000, "clTeal"},   {0x00FFFF, "clYellow"}, {0xFF00FF, "clFuchsia"}, {0xFFFF00, "clAqua"},
    {clNone, "clNone"},     {static_cast<TColor>(0xFF00000F), "clBtnFace"}, {static_cast<TColor>(0xFF000005), "clWindow"},
    {static_cast<TColor>(0xFF000008), "clWindowText"}};

}  // namespace

// A colour without a name is written as a decimal number: 0x123456 becomes 1193046.
std::string ColorToText(TColor c) {
  for (auto& [v, n] : kColorNames)
    if (v == c) return n;
  return std::to_string(c);
}

// Tries a name in any letter case, then hexadecimal after a dollar sign, then a whole number.
// "$0000FF" gives 255, which ColorToText writes as clRed.
TColor TextToColor(const std::string& text) {
  for (auto& [v, n] : kColorNames)
    if (base::SameText(n, text)) return v;
  if (!text.empty() && text[0] == '$') return static_cast<TColor>(std::stoul(text.substr(1), nullptr, 16));
  int64_t v = 0;
  if (base::TryStrToInt64(text, v)) return static_cast<TColor>(v);
  throw ERptError("Template text: unknown colour " + text);
}

// The closures hold a reference to the field, so a list must not outlive its object. The default
// is not assigned here; it decides whether WriteNode may leave the property out.
void TppPropertyList::Int(const std::string& name, int& ref, int def) {
  Push({name, [&ref] { return std::to_string(ref); },
                    [&ref, name](const std::string& v) {
                      int64_t n = 0;
                      if (!base::TryStrToInt64(v, n)) {
                        double d = 0;
                        if (!base::TryStrToFloat(v, d)) throw ERptError("Template text: " + name + " is not a number: " + v);
                        // Text with a fraction is accepted and rounded, halves away from zero:
                        // "12.7" gives 13 and "2.5" gives 3.
                        n = static_cast<int64_t>(std::llround(d));
                      }
                      ref = static_cast<int>(n);
                    },
                    [&ref, def] { return ref == def; }});
}

void TppPropertyList::Double(const std::string& name, double& ref, double def) {
  Push({name, [&ref] { return FormatDouble(ref); },
                    [&ref, name](const std::string& v) {
                      if (!base::TryStrToFloat(v, ref)) throw ERptError("Template text: " + name + " is not a number: " + v);
                    },
                    [&ref, def] { return ref == def; }});
}

// Anything but "True", in whatever letter case, reads as false without an error.
void TppPropertyList::Bool(const std::string& name, bool& ref, bool def) {
  Push({name, [&ref] { return std::string(ref ? "True" : "False"); },
                    [&ref](const std::string& v) { ref = base::SameText(v, "True"); },
                    [&ref, def] { return ref == def; }});
}

void TppPropertyList::Str(const std::string& name, std::string& ref, const std::string& def) {
  Push({name, [&ref] { return EncodeString(ref); }, [&ref](const std::string& v) { ref = DecodeString(v); },
                    [&ref, def] { return ref == def; }});
}

// Unlike Str, the text is written as it stands, without encoding, and blanks around it are trimmed
// on reading.
void TppPropertyList::Ident(const std::string& name, std::string& ref, const std::string& def) {
  Push({name, [&ref] { return ref; }, [&ref](const std::string& v) { ref = base::Trim(v); },
                    [&ref, def] { return ref == def; }});
}

// The field holds an index into names. Reading takes a name in any letter case or an index within
// range: with three names "1" picks the second and "3" raises.
void TppPropertyList::Enum(const std::string& name, int& ref, std::vector<std::string> names, int def) {
  Push({name,
                    [&ref, names] {
                      return ref >= 0 && ref < static_cast<int>(names.size()) ? names[ref] : std::to_string(ref);
                    },
                    [&ref, names, name](const std::string& v) {
                      for (size_t i = 0; i < names.size(); ++i)
                        if (base::SameText(names[i], v)) {
                          ref = static_cast<int>(i);
                          return;
                        }
                      int32_t n = 0;
                      if (base::TryStrToInt(v, n) && n >= 0 && n < static_cast<int>(names.size())) {
                        ref = n;
                        return;
                      }
                      throw ERptError("Template text: " + name + " has no value " + v);
                    },
                    [&ref, def] { return ref == def; }});
}

// The default is the empty list, so a filled one gets written.
void TppPropertyList::Strings(const std::string& name, std::vector<std::string>& ref) {
  Push({name, [&ref] { return EncodeStringList(ref); },
                    [&ref](const std::string& v) { ref = DecodeStringList(v); }, [&ref] { return ref.empty(); }});
}

void TppPropertyList::Color(const std::string& name, TColor& ref, TColor def) {
  Push({name, [&ref] { return ColorToText(ref); }, [&ref](const std::string& v) { ref = TextToColor(v); },
                    [&ref, def] { return ref == def; }});
}

// Bit i stands for names[i], so the order of the names must follow the style flags: 5 is bits 0
// and 2, bold and underline. Reading clears the field first and passes over names it does not
// know. The array is static because the closures are used after this method has returned.
void TppPropertyList::FontStyle(const std::string& name, unsigned& ref) {
  static const char* names[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
  Push({name,
                    [&ref] {
                      std::vector<std::string> m;
                      for (int i = 0; i < 4; ++i)
                        if (ref & (1u << i)) m.push_back(names[i]);
                      return EncodeSet(m);
                    },
                    [&ref](const std::string& v) {
                      ref = 0;
                      for (auto& m : DecodeSet(v))
                        for (int i = 0; i < 4; ++i)
                          if (base::SameText(m, names[i])) ref |= 1u << i;
                    },
                    [&ref] { return ref == 0; }});
}

void TppPropertyList::Binary(const std::string& name, std::string& ref) {
  Push({name, [&ref] { return EncodeBinary(ref); }, [&ref](const std::string& v) { ref = DecodeBinary(v); },
                    [&ref] { return ref.empty(); }});
}

// Adds one property per part of the font under a common prefix. The closure "always" answers the
// question whether the value is the default with no, which makes WriteNode write the part.
void TppPropertyList::Font(const std::string& prefix, TppFont& font) {
  // The font is always written whole, as the template form does, so that a template shows what it prints with.
  auto always = [] { return false; };
  Push({prefix + ".Charset", [&font] { return font.Charset; },
                    [&font](const std::string& v) { font.Charset = base::Trim(v); }, always});
  Push({prefix + ".Color", [&font] { return ColorToText(font.Color); },
                    [&font](const std::string& v) { font.Color = TextToColor(v); }, always});
  // Height is another view of Size, in pixels at 96 to the inch and negative: size 10 gives -13,
  // and -13 read back gives 9.75. It counts as default, so it is written just when the loaded
  // template had it. If a template gives both, the later one decides.
  Push({prefix + ".Height", [&font] { return std::to_string(-static_cast<int>(std::lround(font.Size * 96 / 72))); },
                    [&font](const std::string& v) { font.Size = std::abs(base::StrToFloatDef(v, -13)) * 72 / 96; },
                    [] { return true; }});
  Push({prefix + ".Name", [&font] { return EncodeString(font.Name); },
                    [&font](const std::string& v) { font.Name = DecodeString(v); }, always});
  Push({prefix + ".Pitch", [&font] { return font.Pitch; },
                    [&font](const std::string& v) { font.Pitch = base::Trim(v); },
                    [&font] { return font.Pitch == "fpDefault"; }});
  Push({prefix + ".Size", [&font] { return FormatDouble(font.Size); },
                    [&font](const std::string& v) { font.Size = base::StrToFloatDef(v, 10); }, always});
  FontStyle(prefix + ".Style", font.Style);
  // FontStyle treats an empty style as the default; here the test is replaced so that the style is
  // written like the other parts.
  for (auto& b : items_)
    if (b.Name == prefix + ".Style") b.IsDefault = always;
}

// The property is the handler's name, not the handler. Asking for the slot creates it if needed,
// so building a property list also sets up the object's events.
void TppPropertyList::Event(const std::string& name, TppEventKind kind) {
  TppEventSlot* slot = &owner_.EnsureEvent(name, kind);
  Push({name, [slot] { return slot->HandlerName; },
                    [slot](const std::string& v) { slot->HandlerName = base::Trim(v); },
                    [slot] { return slot->HandlerName.empty(); }});
}

void TppPropertyList::Push(TppPropBinding binding) {
  // A class may name a property its base also names (to place it earlier); the first one counts.
  if (Find(binding.Name)) return;
  items_.push_back(std::move(binding));
}

// The pointer leads into items_ and holds until the next Push.
const TppPropBinding* TppPropertyList::Find(std::string_view name) const {
  for (const auto& b : items_)
    if (base::SameText(b.Name, name)) return &b;
  return nullptr;
}

void TppPersistent::DefineProperties(TppPropertyList&) {}

// Falls back to the properties ReadNode kept without knowing them, and raises when the name is in
// neither place.
std::string TppPersistent::GetPropText(std::string_view name) {
  TppPropertyList list(*this);
  DefineProperties(list);
  if (auto* b = list.Find(name)) return b->Get();
  for (const auto& p : UnknownProps)
    if (base::SameText(p.Name, name)) return p.Value;
  throw ERptError(Name + " (" + ClassName() + ") has no property " + std::string(name));
}

// Takes declared properties only; the unknown ones kept from a template can be read by name but
// not changed here.
void TppPersistent::SetPropText(std::string_view name, const std::string& value) {
  TppPropertyList list(*this);
  DefineProperties(list);
  if (auto* b = list.Find(name)) {
    b->Set(value);
    return;
  }
  throw ERptError(Name + " (" + ClassName() + ") has no property " + std::string(name));
}

std::vector<std::string> TppPersistent::PublishedNames() {
  TppPropertyList list(*this);
  DefineProperties(list);
  std::vector<std::string> out;
  for (const auto& b : list.Items()) out.push_back(b.Name);
  return out;
}

// Returns the existing slot if there is one, so building the property list again keeps the handler
// names and handlers already set.
TppEventSlot& TppPersistent::EnsureEvent(const std::string& name, TppEventKind kind) {
  for (auto& e : events_)
    if (base::SameText(e.Event, name)) return e;
  // Slots are reserved up front (DefineProperties runs before any is used), so pointers to them stay valid.
  events_.reserve(16);
  // Bindings hold pointers to slots, so the vector must not move while a list is in use. Sixteen
  // slots fit without that; a class declaring more needs a larger reserve.
  events_.push_back({name, kind, {}, {}});
  // Puts an empty handler of the right type in the slot, so that the type held agrees with Kind
  // before anything is bound.
  switch (kind) {
    case TppEventKind::Notify: events_.back().Bound = TppNotifyEvent{}; break;
    case TppEventKind::Calc: events_.back().Bound = TppCalcEvent{}; break;
    case TppEventKind::Format: events_.back().Bound = TppFormatEvent{}; break;
    case TppEventKind::GetText: events_.back().Bound = TppGetTextEvent{}; break;
  }
  return events_.back();
}

// Builds a property list for its side effect of creating the slots. Once there is a slot this is
// skipped.
const std::vector<TppEventSlot>& TppPersistent::Events() {
  if (events_.empty()) {
    TppPropertyList list(*this);
    DefineProperties(list);
  }
  return events_;
}

// Calls Events first, so that an event is found even if no property list has been built yet. Gives
// null for an unknown name.
TppEventSlot* TppPersistent::FindEvent(std::string_view event) {
  Events();
  for (auto& e : events_)
    if (base::SameText(e.Event, event)) return &e;
  return nullptr;
}

// Stores the name alone; the handler already bound stays until ResolveEvents runs.
void TppPersistent::SetEventName(std::string_view event, const std::string& handlerName) {
  TppEventSlot* slot = FindEvent(event);
  if (!slot) throw ERptError(Name + " (" + ClassName() + ") has no event " + std::string(event));
  slot->HandlerName = handlerName;
}

// An unknown event gives an empty name here, the same as an event without a handler, where
// SetEventName raises.
std::string TppPersistent::EventName(std::string_view event) {
  TppEventSlot* slot = FindEvent(event);
  return slot ? slot->HandlerName : std::string();
}

// Binds a handler directly, without a name. The kind is checked here because callers take the
// function out by its type, as FireNotify does, and that would throw on a mismatch.
void TppPersistent::BindEvent(std::string_view event, TppHandler handler) {
  TppEventSlot* slot = FindEvent(event);
  if (!slot) throw ERptError(Name + " (" + ClassName() + ") has no event " + std::string(event));
  if (KindOf(handler) != slot->Kind)
    throw ERptEventError("The handler given for " + Name + "." + slot->Event + " is a " +
                         EventKindName(KindOf(handler)) + " handler; the event needs a " + EventKindName(slot->Kind) +
                         " handler");
  slot->Bound = std::move(handler);
  anyBound_ = true;
}

// Looks up the handler for each slot that has a name, replacing what was bound before. Slots
// without a name keep a handler given through BindEvent. The first missing or unsuitable handler
// raises, and slots handled before it stay bound.
void TppPersistent::ResolveEvents(const TppEventHandlers& handlers) {
  Events();
  for (auto& slot : events_) {
    if (slot.HandlerName.empty()) continue;
    const TppHandler* h = handlers.Find(slot.HandlerName);
    if (!h)
      throw ERptEventError("The report template names the event handler \"" + slot.HandlerName + "\" for " + Name +
                           "." + slot.Event + ", but no handler of that name is registered");
    if (KindOf(*h) != slot.Kind)
      throw ERptEventError("The event handler \"" + slot.HandlerName + "\" named for " + Name + "." + slot.Event +
                           " is registered as a " + EventKindName(KindOf(*h)) + " handler; the event needs a " +
                           EventKindName(slot.Kind) + " handler");
    slot.Bound = *h;
    anyBound_ = true;
  }
}

// Null means there is nothing to call: no such event, or no handler in its slot. The flag spares
// objects without handlers the search by name.
const TppHandler* TppPersistent::Handler(std::string_view event) {
  if (!anyBound_) return nullptr;
  for (auto& e : events_)
    if (base::SameText(e.Event, event)) return e.IsBound() ? &e.Bound : nullptr;
  return nullptr;
}

// Meant for events of the Notify kind; std::get throws if the slot holds a handler of another
// type. The result tells whether a handler ran.
bool TppPersistent::FireNotify(std::string_view event) {
  const TppHandler* h = Handler(event);
  if (!h) return false;
  std::get<TppNotifyEvent>(*h)(*this);
  return true;
}

// Applies the values in the order of the node, so a name given twice ends with the later value.
// Properties the node does not mention keep what they have. An error leaves the values before it
// in place.
void TppPersistent::ReadNode(const TTemplateNode& node) {
  TppPropertyList list(*this);
  DefineProperties(list);
  UnknownProps.clear();
  loadedOrder_.clear();
  for (const auto& p : node.Props) {
    // Known and unknown names go into one list, as WriteNode needs their common order.
    loadedOrder_.push_back(p.Name);
    if (auto* b = list.Find(p.Name)) {
      try {
        b->Set(p.Value);
      } catch (const ERptError& e) {
        // The setter knows the property but not the object, so the node's name is added here.
        throw ERptError(std::string(e.what()) + " (in " + node.Name + ")");
      }
    } else {
      UnknownProps.push_back(p);
    }
  }
}

namespace {

// Where each name stands in a list, letter case aside; taking a name gives its first place not taken yet, so
// that a loaded order is matched to its properties in one pass however many they are.
class TNamePlaces {
 public:
  template <class T>
  explicit TNamePlaces(const std::vector<T>& items) {
    // Filled from the last item to the first, so the lowest place is at the end, where Take
    // removes it cheaply. For the names A, B, a the entry for A holds 2 and 0: Take gives 0, then
    // 2, then nothing.
    for (size_t i = items.size(); i-- > 0;) places_[items[i].Name].push_back(i);
  }
  std::optional<size_t> Take(std::string_view name) {
    auto it = places_.find(name);
    if (it == places_.end() || it->second.empty()) return std::nullopt;
    const size_t at = it->second.back();
    it->second.pop_back();
    return at;
  }

 private:
  // Hash and comparison must both disregard letter case, or equal names could land in different
  // entries.
  std::unordered_map<std::string, std::vector<size_t>, base::SameTextHash, base::SameTextEqual> places_;
};

}  // namespace

// Writes the loaded properties first, then declared ones that are new and not default, then the
// remaining unknown ones. It adds to node.Props without clearing it, so it expects a fresh node.
void TppPersistent::WriteNode(TTemplateNode& node) {
  TppPropertyList list(*this);
  DefineProperties(list);
  node.Name = Name;
  node.ClassName = ClassName();
  std::vector<bool> written(list.Items().size(), false);
  std::vector<bool> unknownWritten(UnknownProps.size(), false);
  TNamePlaces known(list.Items()), unknown(UnknownProps);
  // The order a loaded template had is kept, so that loading and saving changes nothing.
  for (const auto& name : loadedOrder_) {
    // A property the template named is written even if it now has its default value. A name loaded
    // twice finds no place the second time and is written once. The spelling comes from the
    // declaration, not from the template.
    if (const std::optional<size_t> i = known.Take(name)) {
      node.Props.push_back({list.Items()[*i].Name, list.Items()[*i].Get()});
      written[*i] = true;
    } else if (const std::optional<size_t> u = unknown.Take(name)) {
      node.Props.push_back(UnknownProps[*u]);
      unknownWritten[*u] = true;
    }
  }
  // Counts the properties put at the front, so that they keep their declared order: A and B, both
  // leading, added to a loaded X give A, B, X.
  size_t leading = 0;
  for (size_t i = 0; i < list.Items().size(); ++i) {
    const TppPropBinding& b = list.Items()[i];
    if (written[i] || b.IsDefault()) continue;
    if (b.Leads) node.Props.insert(node.Props.begin() + static_cast<std::ptrdiff_t>(leading++), {b.Name, b.Get()});
    else node.Props.push_back({b.Name, b.Get()});
  }
  // Catches unknown properties that loadedOrder_ does not name, so they are not lost.
  for (size_t i = 0; i < UnknownProps.size(); ++i)
    if (!unknownWritten[i]) node.Props.push_back(UnknownProps[i]);
  // An empty value has no text form (a value left empty goes on on the next line); empty is how an
  // identifier reads when it is not given, so such a property is left out.
  std::erase_if(node.Props, [](const TTemplateProp& p) { return p.Value.empty(); });
}

}  // namespace rpt
