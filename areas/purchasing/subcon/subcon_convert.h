#pragma once
// Job subcontracting: the job lines of released jobs that are to be bought from outside (subcontracted
// routing sequences, and stock and descriptor lines eligible for subcontract or service purchasing), their
// edits, and their conversion into one purchase order per supplier.
#include <string>
#include <vector>

#include "platform/base/datetime.h"

namespace purchasing {

struct TSubconRow {
  std::string Types, RefId, Descript, SuppName, JobNo, StageId, Unit, LineType, Notes, SeqStatus, SuppUOM;
  double Qty = 0, UnitCost = 0, JobDetNo = 0, DaysToNext = 0, SuppPrice = 0, SuppMultiplier = 1;
  int IssueStatus = -1;  // -1 without a status
  base::TDateTime StartDate, DueDate;
  bool Convert = false, NeedUpdateJob = false, NeedUpdateStage = false;
  bool FreeformSubcon() const { return LineType == "Freeform" && Types == "SUBCON"; }
};

// "The job status must be RELEASED." for a given job that is not released, else empty.
std::string CheckSubconJob(const std::string& jobNo);

// The candidates of one job, or of every released job when the number is blank; by supplier, job, reference.
std::vector<TSubconRow> LoadSubconCandidates(const std::string& jobNo, bool oneJob);

// Edits of a row; a refused value raises EVyxError and leaves the row as it was.
void SetSubconUnitCost(TSubconRow& row, double unitCost);
void SetSubconSuppPrice(TSubconRow& row, double price);
void SetSubconMultiplier(TSubconRow& row, double multiplier);
void SetSubconSupplier(TSubconRow& row, const std::string& supplier);
void SetSubconConvert(TSubconRow& row, bool convert);
void SetSubconDueDate(TSubconRow& row, base::TDateTime due);

// "&Select Ready": after the question, tags every row with a supplier whose sequence is "Ready" and whose
// material is all issued, and reports the count.
int SelectReadySubconRows(std::vector<TSubconRow>& rows);

struct TSubconResult {
  bool Stopped = false;
  std::vector<std::string> PONumbers;
};

// Writes the edits back to the job lines and routing sequences in one transaction, then, after "OK to create
// POs?", makes one order per supplier of the tagged rows. A supplier whose PO type dialog is closed without
// OK is skipped and its rows stay candidates. `print` prints each new order.
TSubconResult ConvertSubconRows(std::vector<TSubconRow>& rows, bool print = false);

}  // namespace purchasing
