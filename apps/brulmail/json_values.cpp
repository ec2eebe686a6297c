/*
 * Turns a tree of JSON values into text by having each value write itself, with arrays and objects
 * calling AsJson on what they hold. Containers take over the raw pointers given to them, so
 * freeing the root frees the tree. Text goes through JsonQuote, which decodes UTF-8 one code point
 * at a time and writes plain ASCII.
 */
#include "apps/brulmail/json_values.h"

#include <cmath>
#include <cstdio>

namespace brulmail {

namespace {

// Marked noreturn so that the accessors below can end in this call without returning a value.
[[noreturn]] void NotImplemented(const char* accessor) {
  throw base::Exception(std::string(accessor) + " is not implemented for this json value type");
}

void AppendUnit(std::string& out, unsigned unit) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04X", unit & 0xFFFF);
  out += buf;
}

// The code point of the UTF-8 sequence at i (advancing i); a byte that starts no valid sequence stands for
// itself (as in Latin-1), so no text is refused.
unsigned NextCodePoint(const std::string& s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The lead byte tells how many bytes follow. 0xC0, 0xC1 and those from 0xF5 up start no valid
  // sequence, so they count as single bytes, as do stray continuation bytes.
  const int extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
  if (extra == 0 || i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return b;
  }
  // Keeps the lead byte's payload bits: for C3 A9 that is 3, and the loop makes (3 << 6) | 0x29 =
  // 0xE9.
  unsigned cp = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      ++i;
      return b;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  // Refuses overlong forms, surrogates and values past the end of Unicode. Only the lead byte is
  // consumed, so the next call looks at the bytes after it afresh.
  if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
    ++i;
    return b;
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

}  // namespace

std::string TJsonValue::AsString() const { NotImplemented("AsString"); }
bool TJsonValue::AsBoolean() const { NotImplemented("AsBoolean"); }
double TJsonValue::AsDouble() const { NotImplemented("AsDouble"); }
long long TJsonValue::AsInteger() const { NotImplemented("AsInteger"); }
TJsonArray& TJsonValue::AsArray() { NotImplemented("AsArray"); }
TJsonObject& TJsonValue::AsObject() { NotImplemented("AsObject"); }
std::string TJsonValue::AsJson() const { NotImplemented("AsJson"); }

std::string JsonQuote(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const unsigned cp = NextCodePoint(text, i);
    switch (cp) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\b': out += "\\b"; break;
      case '\v': out += "\\v"; break;
      case '\t': out += "\\t"; break;
      default:
        if (cp < 128) {
          out += static_cast<char>(cp);
        } else if (cp < 0x10000) {
          AppendUnit(out, cp);
        } else {
          // Splits into a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving D83D and DE00.
          AppendUnit(out, 0xD800 + ((cp - 0x10000) >> 10));
          AppendUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
  }
  return out + "\"";
}

std::string TJsonString::AsJson() const { return JsonQuote(value_); }

// Rounds down where a plain cast would cut towards zero: -2.5 gives -3.
long long TJsonNumber::AsInteger() const { return static_cast<long long>(std::floor(value_)); }

std::string TJsonNumber::AsJson() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", value_);
  return buf;
}

void TJsonArray::Add(TJsonValue* value) {
  // Owned from the start, so the value is freed if growing the array throws.
  std::unique_ptr<TJsonValue> owned(value);
  if (Count() == capacity_) SetCapacity(capacity_ + 8);
  items_.push_back(std::move(owned));
}

void TJsonArray::SetCapacity(int n) {
  if (n < 0) n = 0;
  // Shrinking destroys the items cut off, and references to them die with them.
  if (Count() > n) items_.resize(static_cast<size_t>(n));
  capacity_ = n;
  items_.reserve(static_cast<size_t>(n));
}

// The capacity stays as it was.
void TJsonArray::Clear() { items_.clear(); }

std::string TJsonArray::AsJson() const {
  std::string out = "[";
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i) out += ",";
    out += items_[i]->AsJson();
  }
  return out + "]";
}

// The value must not be null, since AsJson calls it.
void TJsonObject::Add(const std::string& name, TJsonValue* value) { members_.emplace_back(name, value); }

std::string TJsonObject::AsJson() const {
  std::string out = "{";
  for (size_t i = 0; i < members_.size(); ++i) {
    if (i) out += ",";
    out += "\"" + members_[i].first + "\":" + members_[i].second->AsJson();
  }
  return out + "}";
}

std::string SerializableToJson(const TSerializable& object) {
  TJsonObject json;
  object.WriteToJson(nullptr, json);
  return json.AsJson();
}

}  // namespace brulmail
