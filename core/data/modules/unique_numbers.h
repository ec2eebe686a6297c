#pragma once
// The unique numbers ZNUM2 gives (generator NEXTUNIID), taken a block at a time by a run that writes many rows:
// one round trip a block instead of one a row. The numbers a block leaves unused are never given; numbers stay
// unique between connections, and rise in the order this object gives them.
#include <memory>

#include "platform/db/query.h"

namespace core {

class TIB_Transaction;

class TUniqueNumbers {
 public:
  explicit TUniqueNumbers(int blockSize);
  ~TUniqueNumbers();
  TUniqueNumbers(const TUniqueNumbers&) = delete;
  TUniqueNumbers& operator=(const TUniqueNumbers&) = delete;

  // The next number; a new block is reserved through the transaction when the last is used up.
  double Next(TIB_Transaction& transaction);

 private:
  int blockSize_;
  double next_ = 0, last_ = -1;
  std::unique_ptr<db::TQuery> reserve_;
  TIB_Transaction* boundTo_ = nullptr;
};

}  // namespace core
