#pragma once
// The label of one stock receipt (a stock history row), and the built-in layouts of the receiving forms:
// what prints when the Reports folder holds no template of that name.
#include <string>

#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/model/form.h"

namespace purchasing {

class TRptPORecLabel : public ui::TForm {
 public:
  explicit TRptPORecLabel(ui::TComponent* owner = nullptr);

  db::TQuery qryLabel;
  rpt::TppDBPipeline plLabel;
  rpt::TppReport ppPORecLabel;

  // The stock history row with its item, open in qryLabel; false when there is no such row.
  bool OpenReceipt(double itemHUno);
  // Prints (or previews) the label of the row.
  static void ShowForReceipt(double itemHUno);
};

// The goods received note laid out over the pipeline's PORECEIPTNO, PONUM, TRADINGNAME, REFERENCE, DESCRIPT,
// QTYR, UNIT, RPRICE, TRPRICE, LOCATION and DOCREF fields.
void BuildGoodsReceivedNoteLayout(rpt::TppReport& report, rpt::TppDBPipeline& pipeline);

}  // namespace purchasing
