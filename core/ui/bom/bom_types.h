#pragma once
// The vocabulary of a bill of material: its levels, its types and the statuses of its revisions, each with
// a one-byte set of one bit per member (bit n for ordinal n).
#include <cstdint>

namespace coreui {

// The seven levels of a bill; the ordinals index tables and sets.
enum class TBomLevel : uint8_t { blBom, blMethod, blStage, blComponent, blOutput, blTask, blReference };
using TBomLevels = uint8_t;
constexpr int BomLevelCount = 7;
constexpr TBomLevels BomLevelBit(TBomLevel level) { return static_cast<TBomLevels>(1u << static_cast<unsigned>(level)); }
constexpr TBomLevels AllBomLevels = 0x7F;
constexpr bool HasBomLevel(TBomLevels levels, TBomLevel level) { return (levels & BomLevelBit(level)) != 0; }

// Walks the members of a level set in ascending order: while (e.MoveNext()) use(e.Current()).
class TBdtEnumer {
 public:
  explicit TBdtEnumer(TBomLevels levels) : levels_(levels) {}
  bool MoveNext() {
    while (++index_ < BomLevelCount)
      if (levels_ & (1u << index_)) return true;
    return false;
  }
  TBomLevel Current() const { return static_cast<TBomLevel>(index_); }

 private:
  TBomLevels levels_;
  int index_ = -1;
};

// BOMLIST.BOM_TYPE: B, F, C, P, S.
enum class TBomType : uint8_t { bmtBom, bmtFormula, bmtCustom, bmtPhantom, bmtSecondary };
using TSetOfBomType = uint8_t;
constexpr int BomTypeCount = 5;
constexpr TSetOfBomType BomTypeBit(TBomType t) { return static_cast<TSetOfBomType>(1u << static_cast<unsigned>(t)); }
constexpr TSetOfBomType AllBomTypes = 0x1F;
constexpr bool HasBomType(TSetOfBomType types, TBomType t) { return (types & BomTypeBit(t)) != 0; }

// BOMMASTER.METHOD_STATUS: C, P, A.
enum class TBomMethodStatus : uint8_t { bmsCurrent, bmsPending, bmsArchived };
using TBomMethodStatuses = uint8_t;
constexpr int BomMethodStatusCount = 3;
constexpr TBomMethodStatuses MethodStatusBit(TBomMethodStatus s) {
  return static_cast<TBomMethodStatuses>(1u << static_cast<unsigned>(s));
}
constexpr TBomMethodStatuses AllMethodStatuses = 0x07;

// What the type rules need to know of an existing bill; the editor fills it.
struct TBomShape {
  bool IsCustom = false;          // the bill's type is One-Off
  bool AllBatchSizesOne = false;  // every revision has COMPBATCH 1
  bool HasStages = false;         // the current revision has routing sequences,
  bool HasComponents = false;     // components
  bool HasOutputs = false;        // or secondary outputs
};

}  // namespace coreui
