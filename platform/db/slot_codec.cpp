/*
 * Moves single field values between Variant and the raw records described by FieldSlot, in the
 * layout of Firebird's client types. A server type code first becomes a slot, and the slot decides
 * the dataset field type. DecodeSlot and EncodeSlot then read or write the value at the slot's
 * offset, with a separate null indicator telling whether those bytes count. SlotsEqual and
 * CopySlot work on the record bytes directly, without building a Variant. Blob contents stay
 * outside the record: the slot holds only an index into a separate list, so a record has to be
 * read together with its own list.
 */
#include "platform/db/slot_codec.h"

#include <ibase.h>

#include <cmath>
#include <cstring>

#include "platform/base/strings.h"
#include "platform/db/db_error.h"

namespace db {

using base::Variant;

namespace {
// The index is the exponent, 0 to 18; 10^18 is the largest power of ten an int64_t holds, so
// scales reach down to -18.
const int64_t Pow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000,
                         10000000000LL, 100000000000LL, 1000000000000LL, 10000000000000LL,
                         100000000000000LL, 1000000000000000LL, 10000000000000000LL,
                         100000000000000000LL, 1000000000000000000LL};

// Reads through memcpy, so the record needs no alignment for the integer's type. The narrower
// kinds are sign-extended to 64 bits.
int64_t ReadInt(const FieldSlot& slot, const uint8_t* p) {
  switch (slot.kind) {
    case SlotKind::Short: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case SlotKind::Long: { int32_t v; std::memcpy(&v, p, 4); return v; }
    default: { int64_t v; std::memcpy(&v, p, 8); return v; }
  }
}

// The value arrives already scaled, so the limits apply to the stored integer: in a Short of scale
// -2, 327.67 fits as 32767, while 327.68 becomes 32768 and is refused. Nothing is written when it
// throws.
void WriteInt(const FieldSlot& slot, uint8_t* p, int64_t v, const SlotName& name) {
  switch (slot.kind) {
    case SlotKind::Short:
      if (v < INT16_MIN || v > INT16_MAX) throw EDatabaseError("Value out of range for field '" + name.Text() + "'");
      { int16_t x = static_cast<int16_t>(v); std::memcpy(p, &x, 2); }
      break;
    case SlotKind::Long:
      if (v < INT32_MIN || v > INT32_MAX) throw EDatabaseError("Value out of range for field '" + name.Text() + "'");
      { int32_t x = static_cast<int32_t>(v); std::memcpy(p, &x, 4); }
      break;
    default: std::memcpy(p, &v, 8);
  }
}

// A scaled integer from any value: exact for Currency and integers, rounded for floats.
int64_t ScaledFrom(const Variant& value, int scale) {
  // The server gives decimals as a negative exponent: scale -2 means two digits after the point.
  int digits = -scale;
  switch (value.Type()) {
    case base::VarType::Currency: {
      int64_t raw = value.AsCurrency().Raw();
      if (digits == 4) return raw;
      if (digits > 4) return raw * Pow10[digits - 4];
      // Currency's raw value counts ten-thousandths. With two digits, 12.345 is raw 123450 and div
      // is 100, so (123450 + 50) / 100 gives 1235. The sign is taken off first because integer
      // division truncates toward zero; halves thus round away from zero on both sides.
      int64_t div = Pow10[4 - digits];
      return raw >= 0 ? (raw + div / 2) / div : -((-raw + div / 2) / div);
    }
    case base::VarType::Integer:
    case base::VarType::Int64: return value.AsInt64() * Pow10[digits];
    case base::VarType::String: {
      std::string text = base::Trim(value.AsString());
      // Up to four decimals the text goes through Currency and the branch above, so no binary
      // fraction comes in. Finer scales exceed what Currency holds and go through a double.
      if (digits <= 4) {
        base::Currency c = base::Currency::FromString(text);
        return ScaledFrom(Variant(c), scale);
      }
      return std::llround(base::StrToFloat(text) * static_cast<double>(Pow10[digits]));
    }
    default: {
      // Through 15 significant digits so 2.675 scales to 267.5 and rounds up, as typed.
      char buf[64];
      // This also drops the tail left by earlier arithmetic: 0.1 + 0.2, held as
      // 0.30000000000000004, prints as 0.3.
      std::snprintf(buf, sizeof buf, "%.15g", value.AsFloat());
      return std::llround(std::strtod(buf, nullptr) * static_cast<double>(Pow10[digits]));
    }
  }
}

// The server counts time in ten-thousandths of a second, hence ten units per millisecond: 08:30 is
// 30600000 ms and is stored as 306000000. DecodeSlot subtracts the same ServerDateOffset, so the
// two must change together.
ISC_TIMESTAMP ToServer(base::TDateTime dt) {
  base::DayAndMs dm = base::SplitDateTime(dt);
  ISC_TIMESTAMP ts;
  ts.timestamp_date = static_cast<ISC_DATE>(dm.day + ServerDateOffset);
  ts.timestamp_time = static_cast<ISC_TIME>(dm.ms) * 10;
  return ts;
}

base::TDateTime DateTimeFrom(const Variant& v) {
  if (v.Type() == base::VarType::String) return base::StrToDateTime(v.AsString());
  return v.AsDateTime();
}
}  // namespace

// Scaled integers become ftCurrency as long as Currency's four decimals can hold them: scale -2
// does, scale -6 becomes ftBCD. DecodeSlot depends on this limit when it scales up to Currency.
TFieldType FieldTypeForSlot(const FieldSlot& slot, bool textBlob) {
  switch (slot.kind) {
    case SlotKind::Varying: case SlotKind::Text: return TFieldType::ftString;
    case SlotKind::Short: return slot.scale == 0 ? TFieldType::ftSmallint : (slot.scale >= -4 ? TFieldType::ftCurrency : TFieldType::ftBCD);
    case SlotKind::Long: return slot.scale == 0 ? TFieldType::ftInteger : (slot.scale >= -4 ? TFieldType::ftCurrency : TFieldType::ftBCD);
    case SlotKind::Int64: return slot.scale == 0 ? TFieldType::ftLargeint : (slot.scale >= -4 ? TFieldType::ftCurrency : TFieldType::ftBCD);
    case SlotKind::Float: case SlotKind::Double: return TFieldType::ftFloat;
    case SlotKind::Timestamp: return TFieldType::ftDateTime;
    case SlotKind::Date: return TFieldType::ftDate;
    case SlotKind::Time: return TFieldType::ftTime;
    case SlotKind::Boolean: return TFieldType::ftBoolean;
    case SlotKind::Blob: return textBlob ? TFieldType::ftMemo : TFieldType::ftBlob;
    case SlotKind::None: return TFieldType::ftUnknown;
  }
  return TFieldType::ftUnknown;
}

// Fills in only kind, capacity and scale; placing the slot in a record, through offset and
// nullOffset, is left to the caller. For a Varying the capacity leaves out the two-byte length
// word.
FieldSlot SlotForServerType(unsigned sqlType, int length, int scale) {
  FieldSlot s;
  s.capacity = length;
  s.scale = scale;
  // The lowest bit of a server type code only says that the value may be null, so it is cleared
  // before comparing.
  switch (sqlType & ~1u) {
    case SQL_VARYING: s.kind = SlotKind::Varying; break;
    case SQL_TEXT: s.kind = SlotKind::Text; break;
    case SQL_SHORT: s.kind = SlotKind::Short; break;
    case SQL_LONG: s.kind = SlotKind::Long; break;
    case SQL_INT64: s.kind = SlotKind::Int64; break;
    case SQL_FLOAT: s.kind = SlotKind::Float; break;
    case SQL_DOUBLE: case SQL_D_FLOAT: s.kind = SlotKind::Double; break;
    case SQL_TIMESTAMP: s.kind = SlotKind::Timestamp; break;
    case SQL_TYPE_DATE: s.kind = SlotKind::Date; break;
    case SQL_TYPE_TIME: s.kind = SlotKind::Time; break;
    case SQL_BOOLEAN: s.kind = SlotKind::Boolean; break;
    case SQL_BLOB: case SQL_QUAD: s.kind = SlotKind::Blob; break;
    default: s.kind = SlotKind::None; break;  // SQL_NULL: a parameter whose type the server left open
  }
  return s;
}

// The type matters only for scaled integers, where it chooses between Currency and a double.
Variant DecodeSlot(const FieldSlot& slot, TFieldType type, const uint8_t* data,
                   const std::deque<std::string>* blobs) {
  if (SlotIsNull(slot, data)) return Variant::Null();
  const uint8_t* p = data + slot.offset;
  switch (slot.kind) {
    case SlotKind::Varying: {
      uint16_t len;
      std::memcpy(&len, p, 2);
      return Variant(std::string(reinterpret_cast<const char*>(p + 2), len));
    }
    case SlotKind::Text: {
      // A fixed-length text is padded with spaces to its capacity, so "AB   " comes back as "AB".
      // Trailing spaces that were part of the value can't be told from padding and go too; a
      // Varying keeps its own.
      int len = slot.capacity;
      while (len > 0 && p[len - 1] == ' ') --len;
      return Variant(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(len)));
    }
    case SlotKind::Short: case SlotKind::Long: case SlotKind::Int64: {
      int64_t v = ReadInt(slot, p);
      if (slot.scale == 0) {
        if (slot.kind == SlotKind::Int64) return Variant(v);
        return Variant(static_cast<int32_t>(v));
      }
      // Brings the integer to Currency's four decimals: 1234 at scale -2 becomes raw 123400, which
      // is 12.34. A scale below -4 must not come here with ftCurrency, as the index would be
      // negative.
      if (type == TFieldType::ftCurrency) return Variant(base::Currency::FromRaw(v * Pow10[4 + slot.scale]));
      return Variant(static_cast<double>(v) / static_cast<double>(Pow10[-slot.scale]));
    }
    case SlotKind::Float: { float f; std::memcpy(&f, p, 4); return Variant(static_cast<double>(f)); }
    case SlotKind::Double: { double d; std::memcpy(&d, p, 8); return Variant(d); }
    case SlotKind::Timestamp: {
      ISC_TIMESTAMP ts;
      std::memcpy(&ts, p, sizeof ts);
      // The server keeps ten-thousandths of a second; the suite's dates keep milliseconds.
      int32_t ms = static_cast<int32_t>((ts.timestamp_time + 5) / 10);
      return Variant(base::JoinDateTime(static_cast<int64_t>(ts.timestamp_date) - ServerDateOffset, ms));
    }
    case SlotKind::Date: {
      ISC_DATE d;
      std::memcpy(&d, p, sizeof d);
      return Variant(base::TDateTime(static_cast<double>(static_cast<int64_t>(d) - ServerDateOffset)));
    }
    case SlotKind::Time: {
      ISC_TIME t;
      std::memcpy(&t, p, sizeof t);
      // Rounds to whole milliseconds, then gives the time as a fraction of a day.
      return Variant(base::TDateTime(static_cast<double>((t + 5) / 10) / base::MSecsPerDay));
    }
    case SlotKind::Boolean: return Variant(*p != 0);
    case SlotKind::Blob: {
      int64_t index;
      std::memcpy(&index, p, 8);
      // Without a blob list, or with an index outside it, the field reads as null and raises
      // nothing.
      if (!blobs || index < 0 || static_cast<size_t>(index) >= blobs->size()) return Variant::Null();
      return Variant((*blobs)[static_cast<size_t>(index)]);
    }
    case SlotKind::None: return Variant::Null();
  }
  return Variant::Null();
}

// The null indicator is cleared only after the value is written, so a throw leaves it as it was. A
// null sets the indicator alone and leaves old bytes in the value area, which is why readers must
// check the indicator first.
void EncodeSlot(const FieldSlot& slot, TFieldType type, uint8_t* data, const Variant& value,
                const std::function<int64_t(const std::string&)>& storeBlob, const SlotName& name) {
  int16_t* nullInd = reinterpret_cast<int16_t*>(data + slot.nullOffset);
  if (value.IsNullOrEmpty()) {
    *nullInd = -1;
    return;
  }
  uint8_t* p = data + slot.offset;
  try {
    switch (slot.kind) {
      case SlotKind::Varying: case SlotKind::Text: {
        // A text is written from where it is held; other values are made into one first.
        std::string made;
        const std::string* held = value.HeldString();
        if (!held) {
          made = value.Type() == base::VarType::Date
                     ? (type == TFieldType::ftString ? base::DateTimeToStr(value.AsDateTime()) : value.AsString())
                     : value.AsString();
          held = &made;
        }
        const std::string& s = *held;
        // The limit is in bytes, so a character encoded in two bytes counts twice. The check also
        // keeps the copies below inside the slot.
        if (static_cast<int>(s.size()) > slot.capacity)
          throw EDatabaseError("Value too long for field '" + name.Text() + "' (" + std::to_string(s.size()) +
                               " bytes, at most " + std::to_string(slot.capacity) + ")");
        if (slot.kind == SlotKind::Varying) {
          uint16_t len = static_cast<uint16_t>(s.size());
          std::memcpy(p, &len, 2);
          std::memcpy(p + 2, s.data(), s.size());
        } else {
          // The padding covers the whole capacity, so equal texts have equal bytes, as SlotsEqual
          // needs for this kind.
          std::memset(p, ' ', static_cast<size_t>(slot.capacity));
          std::memcpy(p, s.data(), s.size());
        }
        break;
      }
      case SlotKind::Short: case SlotKind::Long: case SlotKind::Int64: {
        int64_t v;
        if (slot.scale == 0) {
          // Fractions round to the nearest whole number, halves away from zero: 2.5 is stored as 3
          // and -2.5 as -3.
          if (value.Type() == base::VarType::Double || value.Type() == base::VarType::Currency ||
              value.Type() == base::VarType::String) {
            double d = value.AsFloat();
            v = std::llround(d);
          } else if (value.Type() == base::VarType::Boolean) {
            v = value.AsBoolean() ? 1 : 0;
          } else {
            v = value.AsInt64();
          }
        } else {
          v = ScaledFrom(value, slot.scale);
        }
        WriteInt(slot, p, v, name);
        break;
      }
      case SlotKind::Float: { float f = static_cast<float>(value.AsFloat()); std::memcpy(p, &f, 4); break; }
      case SlotKind::Double: { double d = value.AsFloat(); std::memcpy(p, &d, 8); break; }
      case SlotKind::Timestamp: {
        ISC_TIMESTAMP ts = ToServer(DateTimeFrom(value));
        std::memcpy(p, &ts, sizeof ts);
        break;
      }
      // Only the day is kept; the time of day is dropped. The Time case below does the reverse.
      case SlotKind::Date: {
        ISC_TIMESTAMP ts = ToServer(DateTimeFrom(value));
        std::memcpy(p, &ts.timestamp_date, sizeof(ISC_DATE));
        break;
      }
      case SlotKind::Time: {
        ISC_TIMESTAMP ts = ToServer(DateTimeFrom(value));
        std::memcpy(p, &ts.timestamp_time, sizeof(ISC_TIME));
        break;
      }
      case SlotKind::Boolean: *p = value.AsBoolean() ? 1 : 0; break;
      case SlotKind::Blob: {
        // The callback takes the contents and returns the number kept in the record, which
        // DecodeSlot later uses as an index into the blob list.
        int64_t index = storeBlob(value.AsString());
        std::memcpy(p, &index, 8);
        break;
      }
      case SlotKind::None: break;
    }
  } catch (const base::EConvertError& e) {
    // A conversion error doesn't know which field it came from, so the name is added here.
    throw EDatabaseError("Invalid value for field '" + name.Text() + "': " + e.what());
  }
  *nullInd = 0;
}

namespace {
// The bytes a slot's value takes in its record (a Varying's length word included).
size_t SlotBytes(const FieldSlot& slot) {
  // These widths must match what EncodeSlot writes, since SlotsEqual and CopySlot rely on them.
  switch (slot.kind) {
    case SlotKind::Varying: return 2 + static_cast<size_t>(slot.capacity);
    case SlotKind::Text: return static_cast<size_t>(slot.capacity);
    case SlotKind::Short: return 2;
    case SlotKind::Long: case SlotKind::Float: case SlotKind::Date: case SlotKind::Time: return 4;
    case SlotKind::Int64: case SlotKind::Double: case SlotKind::Timestamp: case SlotKind::Blob: return 8;
    case SlotKind::Boolean: return 1;
    case SlotKind::None: return 0;
  }
  return 0;
}

uint16_t VaryingLength(const uint8_t* p) {
  uint16_t len;
  std::memcpy(&len, p, 2);
  return len;
}
}  // namespace

// Both records must take their blob indexes from the one list passed in. Two nulls count as equal
// here, unlike in SQL.
bool SlotsEqual(const FieldSlot& slot, const uint8_t* a, const uint8_t* b, const std::deque<std::string>& blobs) {
  if (slot.kind == SlotKind::None) return true;
  const bool nullA = SlotIsNull(slot, a), nullB = SlotIsNull(slot, b);
  if (nullA || nullB) return nullA == nullB;
  const uint8_t* pa = a + slot.offset;
  const uint8_t* pb = b + slot.offset;
  switch (slot.kind) {
    case SlotKind::Varying: {
      // Only the used length is compared: bytes past it may be left from an earlier, longer value.
      const uint16_t len = VaryingLength(pa);
      return len == VaryingLength(pb) && std::memcmp(pa + 2, pb + 2, len) == 0;
    }
    case SlotKind::Blob: {
      int64_t ia, ib;
      std::memcpy(&ia, pa, 8);
      std::memcpy(&ib, pb, 8);
      // One index means the same contents. Different indexes may still hold equal contents, so
      // those are compared below.
      if (ia == ib) return true;
      const auto valid = [&](int64_t i) { return i >= 0 && static_cast<size_t>(i) < blobs.size(); };
      if (!valid(ia) || !valid(ib)) return false;
      return blobs[static_cast<size_t>(ia)] == blobs[static_cast<size_t>(ib)];
    }
    default: return std::memcmp(pa, pb, SlotBytes(slot)) == 0;
  }
}

bool CopySlot(const FieldSlot& from, const uint8_t* source, const FieldSlot& to, uint8_t* target) {
  if (from.kind != to.kind || from.scale != to.scale || from.kind == SlotKind::None) return false;
  // A Varying may go into a smaller slot if this value fits, such as 10 bytes from a capacity of
  // 50 into 20. The null test comes first because a null's length word may be stale.
  const bool tooLong = from.kind == SlotKind::Varying && !SlotIsNull(from, source) &&
                       VaryingLength(source + from.offset) > to.capacity;
  if ((from.kind == SlotKind::Text && from.capacity != to.capacity) || tooLong) return false;
  const bool isNull = SlotIsNull(from, source);
  *reinterpret_cast<int16_t*>(target + to.nullOffset) = isNull ? -1 : 0;
  if (isNull) return true;
  // Copying a Varying's full capacity could run past a smaller target, so only the length word and
  // the used bytes go over. For a blob just the index is copied, so both records must share a blob
  // list.
  const size_t bytes = from.kind == SlotKind::Varying ? 2u + VaryingLength(source + from.offset) : SlotBytes(from);
  std::memcpy(target + to.offset, source + from.offset, bytes);
  return true;
}

}  // namespace db
