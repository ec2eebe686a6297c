#pragma once
// The purchase-order support module: receipt numbers from PORECEIPT_GEN, and idle work queries for the
// postings that borrow it.
#include <memory>

#include "core/data/modules/vyx_dm.h"

namespace core {

class TDMPoUtil : public TDMVyx {
 public:
  TDMPoUtil();

  db::TQuery qryNextPOReceiptNo;

  void Prepare();
  void Unprepare();
  double GetNextPOReceiptNo();
};

}  // namespace core
