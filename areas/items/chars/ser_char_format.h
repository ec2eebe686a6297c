#pragma once
// Automatic serial values of characteristics: one CHAR_ITEM_SERIAL row per item and characteristic, the
// formatting of the next value and the reading of a posted value back into its counter.
#include <string>
#include <vector>

#include "platform/base/variant.h"

namespace items {

struct TCharSerItm {
  std::string ItemCode, CharName, Description;
  bool AutoGenerate = false;
  int Length = 10;
  double Counter = 0;
  double SavedCounter = 0;  // the counter as loaded
  std::string Prefix, Suffix;
};
using TCharSerItms = std::vector<TCharSerItm>;

// What a characteristic asks of whatever numbers its values automatically.
class TCharAutoValGenerator {
 public:
  virtual ~TCharAutoValGenerator() = default;
  virtual bool HasItem(const std::string& itemCode) const = 0;
  virtual bool PeekValue(const std::string& itemCode, base::Variant& value) const = 0;
  virtual bool NextValue(const std::string& itemCode, base::Variant& value) = 0;
  virtual void ResetCounter(const std::string& itemCode) = 0;
};

class TSerCharFormat : public TCharAutoValGenerator {
 public:
  TSerCharFormat() = default;
  static TSerCharFormat CreateFromItems(const TCharSerItms& items);
  static TSerCharFormat CreateFromItem(const TCharSerItm& item);
  // One automatic entry without a characteristic name; a length of 0 or less is 10, a counter below 0 is 0.
  static TSerCharFormat CreateFromValues(const std::string& itemCode, const std::string& label, int length,
                                         double counter, const std::string& prefix, const std::string& suffix);

  static int IndexOfItem(const TCharSerItms& entries, const std::string& itemCode);
  // The first entry of that characteristic name (exact match); false when none has it.
  static bool FindEntryByChar(const TCharSerItms& entries, const std::string& charName, TCharSerItm& entry);
  // The number inside a value of the entry's format: exactly Length characters, Prefix first, Suffix last and
  // a number between them. False for anything else.
  static bool ParseSerial(const std::string& value, const TCharSerItm& entry, double& number);
  // Prefix, the counter without decimals padded with zeros to the length, suffix; a number too long for the
  // length is written unpadded.
  static std::string FormatSerial(int length, const std::string& prefix, double counter, const std::string& suffix);
  static std::string FormatEntry(const TCharSerItm& entry);

  bool HasItem(const std::string& itemCode) const override;
  bool PeekValue(const std::string& itemCode, base::Variant& value) const override;
  bool NextValue(const std::string& itemCode, base::Variant& value) override;
  void ResetCounter(const std::string& itemCode) override;

  const TCharSerItms& Entries() const { return entries_; }

 private:
  TCharSerItms entries_;
};

// The text with the run of digits at its end increased by one, as decimal text (any length) keeping its
// leading zeros: LOT9 LOT10, A009 A010. Empty for a text that does not end in a digit.
std::string IncrementTrailingNumber(const std::string& text);

}  // namespace items
