#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/base/variant.h"
#include "platform/db/fields.h"

namespace db {

// Offset between the server's day count (from 1858-11-17) and TDateTime's (from 1899-12-30).
constexpr int32_t ServerDateOffset = 15018;

TFieldType FieldTypeForSlot(const FieldSlot& slot, bool textBlob);
FieldSlot SlotForServerType(unsigned sqlType, int length, int scale);

// What an encoding error calls the value: a field by its name, or a statement's parameter by its number, whose
// text is made only for the message (a statement sets every parameter of every run).
class SlotName {
 public:
  SlotName(const std::string& field) : field_(&field) {}
  static SlotName Parameter(int number) {
    SlotName n;
    n.parameter_ = number;
    return n;
  }
  std::string Text() const { return field_ ? *field_ : "parameter " + std::to_string(parameter_); }

 private:
  SlotName() = default;
  const std::string* field_ = nullptr;
  int parameter_ = 0;
};

// Reads and writes one value of a record or message buffer. Blob slots hold an index that the
// callbacks turn into bytes (dataset blob store) or a server blob id (parameters).
base::Variant DecodeSlot(const FieldSlot& slot, TFieldType type, const uint8_t* data,
                         const std::deque<std::string>* blobs);
void EncodeSlot(const FieldSlot& slot, TFieldType type, uint8_t* data, const base::Variant& value,
                const std::function<int64_t(const std::string&)>& storeBlob, const SlotName& name);

inline bool SlotIsNull(const FieldSlot& slot, const uint8_t* data) {
  return *reinterpret_cast<const int16_t*>(data + slot.nullOffset) != 0;
}

// Whether two records hold the same value in a slot, byte for byte as the engine gave it (a blob by its bytes in
// the store); a null equals a null only.
bool SlotsEqual(const FieldSlot& slot, const uint8_t* a, const uint8_t* b, const std::deque<std::string>& blobs);
// Copies a slot's value (and its null flag) from a record of one layout into a record of another; false, and
// nothing copied, when the two slots do not hold their values alike.
bool CopySlot(const FieldSlot& from, const uint8_t* source, const FieldSlot& to, uint8_t* target);

}  // namespace db
