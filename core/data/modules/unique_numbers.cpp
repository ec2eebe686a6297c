/*
 * Gives numbers from a range held in memory and goes to the database only when next_ has passed
 * last_, as it has before the first call.
 */
#include "core/data/modules/unique_numbers.h"

#include <string>

#include "core/data/modules/dm_vyx_ibo.h"

namespace core {

TUniqueNumbers::TUniqueNumbers(int blockSize) : blockSize_(blockSize < 1 ? 1 : blockSize) {}

TUniqueNumbers::~TUniqueNumbers() = default;

double TUniqueNumbers::Next(TIB_Transaction& transaction) {
  if (next_ > last_) {
    if (!reserve_ || boundTo_ != &transaction) {
      reserve_ = std::make_unique<db::TQuery>();
      DmVyx_IBO().BindCursor(*reserve_, transaction);
      reserve_->SQL = "SELECT GEN_ID(NEXTUNIID, " + std::to_string(blockSize_) + ") FROM RDB$DATABASE";
      reserve_->Prepare();
      boundTo_ = &transaction;
    }
    reserve_->Open();
    last_ = reserve_->Fields(0).AsFloat();
    reserve_->Close();
    // GEN_ID returns the end of the block: with a block of 10 and a result of 50, the numbers 41
    // to 50 are given.
    next_ = last_ - blockSize_ + 1;
  }
  return next_++;
}

}  // namespace core
