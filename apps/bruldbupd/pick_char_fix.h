#pragma once
// Rebuilds PICKCHAR.INVOICESUBNO, the invoice that billed each pick, by replaying each job's picks,
// shipments and invoices in the order of their unique numbers. Every job is computed before anything is
// written; errors are not caught here, the calling update step logs them and fails.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace db {
class TDatabase;
}

namespace dbupd {

struct TCharTrxn {
  enum : uint8_t { Pick = 0, Shipment = 1, Invoice = 2 };
  double Uni = 0;
  uint8_t Kind = Pick;
};

struct TCharBucket {
  double PickUni = 0;
  double ShipUni = -1.0;
  double InvUni = -1.0;
};

class TPickCharFixObj {
 public:
  TPickCharFixObj(db::TDatabase* database, const std::string& jobNo);
  void SaveInvoiceSubNos();

  const std::string& JobNo() const { return jobNo_; }
  bool UsesShipping() const { return usesShipping_; }
  const std::vector<std::unique_ptr<TCharTrxn>>& Trxns() const { return trxns_; }
  const std::vector<std::unique_ptr<TCharBucket>>& Buckets() const { return buckets_; }

 private:
  bool ReadUsesShipping() const;
  void BuildTrxnList();
  void ApplyTrxns();

  db::TDatabase* database_;
  std::string jobNo_;
  bool usesShipping_ = false;
  std::vector<std::unique_ptr<TCharTrxn>> trxns_;
  std::vector<std::unique_ptr<TCharBucket>> buckets_;
  // REFNOs of the job's invoices reversed later and of its credit memos: neither bills a pick.
  std::vector<double> billsNoPicks_;
};

class TPickCharFixAllObj {
 public:
  explicit TPickCharFixAllObj(db::TDatabase* database);
  void Run();
  const std::vector<std::unique_ptr<TPickCharFixObj>>& Jobs() const { return jobs_; }

 private:
  db::TDatabase* database_;
  std::vector<std::unique_ptr<TPickCharFixObj>> jobs_;
};

}  // namespace dbupd
