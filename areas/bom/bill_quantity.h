#pragma once

// The quantity a bill line asks for a run: a fixed line its usage, a variable one its usage per batch times the
// run, then the line's scrap added. The operations keep SP_JOB_INPUT_SCRAP's and SP_QTY_SCRAP's order, so the
// program and the procedures agree to the last bit.
namespace bom {

inline double BillLineQuantity(bool fixed, double usage, double run, double batch, double scrapPercent) {
  const double qty = fixed ? usage : usage * run / batch;
  return qty * (1 + scrapPercent / 100);
}

}  // namespace bom
