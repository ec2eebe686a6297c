#pragma once
// The month's documents posted by many users at once on the server: the company they share (four items every user's
// documents take in any order, a job and a sales order per user, one customer and one supplier), the mix a user posts
// through the areas' own objects, and the books checked against what the users said they posted.
#include <array>
#include <string>
#include <vector>

#include "platform/db/database.h"

namespace scenarios {

enum class TMixKind {
  StockReceipt,
  Transfer,
  PurchaseReceipt,
  JobIssue,
  JobReceipt,
  Sale,
  SupplierInvoice,
  CustomerPayment,
  // Not in the month's mix: one of each of the shared order's two lines picked, then the order shipped.
  Shipment
};
constexpr int MixKinds = 9;
constexpr int MonthKinds = 8;  // "all": the month's documents, the kinds before Shipment
const char* MixKindName(TMixKind kind);

// What a user posted, by kind; a sale is its order lines picked and their invoice, a customer payment pays one of
// the user's printed invoices in whole.
struct TMixCounts {
  std::array<long, MixKinds> posted{};
  long conflicts = 0, failures = 0, slowestMs = 0;
  TMixKind slowestKind = TMixKind::StockReceipt;
  long Documents() const;
  // The user's last line, "done N conflicts C failures F slowest MS KIND posted P1 P2 ..."; Read gives false for any
  // other line.
  std::string Line() const;
  bool Read(const std::string& line);
  void Add(const TMixCounts& other);
};

// The order of a shipping type that every user picks and ships at once.
inline constexpr const char* SharedOrder = "SHIP1";

// The items every document takes two of, in an order of its own.
std::vector<std::string> MixItems();

// The company for `users` users: locations MAIN and DOCK, the shared items in stock at MAIN, each user's job and sales
// order with a line per shared item, the sales order every user picks and ships (SharedOrder), the customer, the
// supplier, a bank and a payment type, a tax code and an open period.
void SeedMixCompany(db::TDatabase& company, int users);

// For `seconds`, documents of every kind in turn, each one through its object with two shared items picked and ordered
// at random; a conflict is rolled back and the document posted again, any other failure said ("error: ") and counted.
// Says each conflict ("conflict: "), then the counts' line.
// `kinds` narrows the mix (empty: every kind).
TMixCounts PostMix(db::TDatabase& company, const std::string& user, int userNo, double seconds,
                   const std::vector<TMixKind>& kinds = {});

// The kinds named in a list such as "transfer,purchase-receipt" ("all": every kind); false for an unknown name.
bool ReadMixKinds(const std::string& text, std::vector<TMixKind>& kinds);

// What the books do not keep after the users posted `counts` (all users together): the scenario's invariants
// (scenarios/books.h), every document whole and once, each job line's quantity and cost its entries', every picked line
// invoiced, every payment whole and paying its invoice in whole, the customer's and the supplier's balances; on the
// shared order, each line shipped as much as its shipments' lines hold and no more than was picked.
std::vector<std::string> MixFaults(db::TDatabase& company, const TMixCounts& counts);

}  // namespace scenarios
