/*
 * Works out which invoice billed each pick of a job and stores that invoice's SUBNO on the
 * PICKCHAR row. It merges picks, shipments and invoices into one list by their numbers and replays
 * it, so the result rests on those numbers rising in the order of events across the three tables.
 * Each pick opens a bucket, which later shipments and invoices fill. The constructor does all of
 * this in memory, and Run builds every job before the first one is saved.
 */
#include "apps/bruldbupd/pick_char_fix.h"

#include <algorithm>

#include "apps/bruldbupd/fix_queries.h"
#include "core/data/modules/vyx_error.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace dbupd {

namespace {

bool IsBlank(const std::string& s) {
  // An empty string counts as blank too, since all_of is true for an empty range.
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// The first column of every row of the job's statement, in the statement's order; flagged: those of the rows
// where any further column is set.
std::vector<double> ReadNumbers(db::TDatabase* database, const std::string& sql, const std::string& jobNo,
                                std::vector<double>* flagged = nullptr) {
  std::vector<double> values;
  db::TQuery query;
  query.SetDatabase(database);
  query.SQL = sql;
  query.ParamByName("JOBNO").SetAsString(jobNo);
  query.Open();
  for (; !query.Eof(); query.Next()) {
    values.push_back(query.Fields(0).AsFloat());
    if (!flagged) continue;
    for (int i = 1; i < query.FieldCount(); ++i)
      if (!query.Fields(i).IsNull()) {
        flagged->push_back(values.back());
        // One set column is enough; going on would flag the number twice when both are set.
        break;
      }
  }
  query.Close();
  return values;
}

}  // namespace

TPickCharFixObj::TPickCharFixObj(db::TDatabase* database, const std::string& jobNo)
    : database_(database), jobNo_(jobNo) {
  if (!database_) throw core::EVyxError("TPickCharFixObj.Create error: No database");
  if (IsBlank(jobNo_)) throw core::EVyxError("TPickCharFixObj.Create error: No job");
  usesShipping_ = ReadUsesShipping();
  BuildTrxnList();
  ApplyTrxns();
}

bool TPickCharFixObj::ReadUsesShipping() const {
  db::TQuery query;
  query.SetDatabase(database_);
  query.SQL = "select t.USESHIPPING from JOBS j join JOBTYPE t on t.JOBTYPE = j.JOBTYPE where j.JOBNO = :JOBNO";
  query.ParamByName("JOBNO").SetAsString(jobNo_);
  query.Open();
  // A job that is missing or has no matching job type counts as not using shipping, so its
  // invoices do not wait for a shipment.
  const bool uses = !query.Eof() && query.Fields(0).AsString() == "T";
  query.Close();
  return uses;
}

void TPickCharFixObj::BuildTrxnList() {
  // Invoices with either link set, reversed ones and their credit memos, go into billsNoPicks_.
  // The links must therefore be in the database before this runs, as TInvReversalLinksFixObj
  // writes them.
  const std::vector<double> streams[3] = {
      ReadNumbers(database_, "select ITEMHUNO from PICKCHAR where JOBNO = :JOBNO order by ITEMHUNO", jobNo_),
      ReadNumbers(database_, "select UNIID from SHIPMASTER where JOBNO = :JOBNO order by UNIID", jobNo_),
      ReadNumbers(database_,
                  "select REFNO, REVERSAL_LINK, REVERSED_LINK from INVOICE where JOBNO = :JOBNO order by REFNO", jobNo_,
                  &billsNoPicks_)};
  size_t at[3] = {0, 0, 0};
  trxns_.clear();
  for (;;) {
    // The smallest current value; on equal values the earlier stream (pick, shipment, invoice) goes first.
    int next = -1;
    for (int s = 0; s < 3; ++s)
      if (at[s] < streams[s].size() && (next < 0 || streams[s][at[s]] < streams[next][at[next]])) next = s;
    if (next < 0) break;
    auto trxn = std::make_unique<TCharTrxn>();
    trxn->Uni = streams[next][at[next]++];
    // The stream's index becomes the kind, so the order of the array must match the values of
    // TCharTrxn.
    trxn->Kind = static_cast<uint8_t>(next);
    trxns_.push_back(std::move(trxn));
  }
}

// Example: picks 10 and 14, shipment 12, invoices 13 and 20. With shipping, pick 10 gets shipment
// 12 and invoice 13, while pick 14 was never shipped and stays without an invoice. Without
// shipping, invoice 20 takes pick 14.
void TPickCharFixObj::ApplyTrxns() {
  buckets_.clear();
  for (const auto& trxn : trxns_) {
    switch (trxn->Kind) {
      case TCharTrxn::Pick: {
        auto bucket = std::make_unique<TCharBucket>();
        bucket->PickUni = trxn->Uni;
        buckets_.push_back(std::move(bucket));
        break;
      }
      case TCharTrxn::Shipment:
        for (auto& b : buckets_)
          if (b->ShipUni == -1.0) b->ShipUni = trxn->Uni;
        break;
      case TCharTrxn::Invoice:
        if (std::find(billsNoPicks_.begin(), billsNoPicks_.end(), trxn->Uni) != billsNoPicks_.end())
          break;
        for (auto& b : buckets_)
          if (b->InvUni == -1.0 && (!usesShipping_ || b->ShipUni != -1.0)) b->InvUni = trxn->Uni;
        break;
      default:
        throw core::EVyxError("TPickCharFixObj.BuildTrxnList error 1");
    }
  }
}

void TPickCharFixObj::SaveInvoiceSubNos() {
  db::TQuery query;
  query.SetDatabase(database_);
  query.SQL =
      "update PICKCHAR set INVOICESUBNO = (select i.SUBNO from INVOICE i where i.REFNO = :INVUNI) "
      "where ITEMHUNO = :PICKUNI";
  query.Prepare();
  for (const auto& bucket : buckets_) {
    // A pick that no invoice took still has -1.0 here; the subquery then finds no such REFNO and
    // INVOICESUBNO becomes null, replacing what was stored.
    query.ParamByName("INVUNI").SetAsFloat(bucket->InvUni);
    query.ParamByName("PICKUNI").SetAsFloat(bucket->PickUni);
    query.ExecSQL();
  }
}

TPickCharFixAllObj::TPickCharFixAllObj(db::TDatabase* database) : database_(database) {
  if (!database_) throw core::EVyxError("TPickCharFixAllObj.Create error: No database");
}

void TPickCharFixAllObj::Run() {
  const std::vector<std::string> jobNos = SelectTexts(*database_, "select distinct JOBNO from PICKCHAR where TYPES = 'PICK'");
  jobs_.clear();
  for (const auto& jobNo : jobNos) jobs_.push_back(std::make_unique<TPickCharFixObj>(database_, jobNo));
  for (auto& job : jobs_) job->SaveInvoiceSubNos();
}

}  // namespace dbupd
