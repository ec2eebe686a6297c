/*
 * Pairs the invoices of one job in memory, then writes the links. Invoices flagged as reversed
 * start out unpaired, and passes run from the strongest evidence to the weakest: notes that name
 * each other, a note on one side, the last two left over, lines that mirror each other. Each pass
 * looks at unpaired invoices only, so a pair once made stays as it is. The constructors do the
 * pairing and SaveLinks the writing, so a job that throws while being built stops the run before
 * the first update.
 */
#include "apps/bruldbupd/inv_reversal_links.h"

#include "apps/bruldbupd/fix_queries.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/math_utils.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace dbupd {

namespace {

// kReversedBy and kCreditRaised mark the reversed invoice, the other two the credit memo. Matching
// is case-sensitive and includes the punctuation.
const char* const kReversedBy = "Reversed by credit memo no.";
const char* const kReversalOf = "Reversal of invoice no.:";
const char* const kCreditRaised = "Credit raised";
const char* const kCreditFor = "Credit for:";

std::string Trim(const std::string& s) {
  // Control characters are cut as well as spaces. Without the unsigned cast, bytes above 127 could
  // count as negative and be cut too.
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

bool Contains(const std::string& text, const std::string& phrase) {
  return !phrase.empty() && text.find(phrase) != std::string::npos;
}

// The phrase must not be empty, or find would match forever at the same place. ParseNote passes
// only a phrase that Contains has found, and Contains rejects an empty one.
std::string RemoveAll(std::string text, const std::string& phrase) {
  for (size_t at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at)) text.erase(at, phrase.size());
  return text;
}

// Lets LinesMirror compare with ==: 0.1 + 0.2 and 0.3 differ as doubles but agree once rounded.
// Rounding halves away from zero treats both signs alike, which the negated quantity needs.
double Round6(double v) { return core::MathUtils().RoundHalfAway(6, v); }

}  // namespace

void TInvRevLink::Link(TInvRevLink& reversed, TInvRevLink& reversal) {
  reversed.LinkState = Reversed;
  reversal.LinkState = Reversal;
  reversed.LinkRefNo = reversal.RefNo;
  reversal.LinkRefNo = reversed.RefNo;
}

// ---- one job

TInvReversalLinkObj::TInvReversalLinkObj(db::TDatabase* database, const std::string& jobNo)
    : database_(database), jobNo_(jobNo) {
  if (!database_) throw core::EVyxError("TInvReversalLinkObj.Create error: No database");
  if (Trim(jobNo_).empty()) throw core::EVyxError("TInvReversalLinkObj.Create error: No job");
  BuildInvList();
}

void TInvReversalLinkObj::BuildInvList() {
  db::TQuery query;
  query.SetDatabase(database_);
  query.SQL = "select REFNO, REVERSED, NOTES, INVUNINO, SUBNO, JOBNO from INVOICE where JOBNO = :JOBNO order by REFNO";
  query.ParamByName("JOBNO").SetAsString(jobNo_);
  query.Open();
  for (; !query.Eof(); query.Next()) {
    auto inv = std::make_unique<TInvRevLink>();
    inv->RefNo = query.Fields(0).AsFloat();
    // Only a REVERSED of T makes an invoice a candidate; the others stay NotReversed, and no pass
    // or save touches them.
    inv->LinkState = query.Fields(1).AsString() == "T" ? TInvRevLink::Unpaired : TInvRevLink::NotReversed;
    inv->Notes = query.Fields(2).AsString();
    inv->InvUniNo = query.Fields(3).AsString();
    inv->SubNo = query.Fields(4).AsString();
    inv->JobNo = query.Fields(5).AsString();
    inv->List = &invoices_;
    invoices_.push_back(std::move(inv));
  }
  query.Close();
  lines_.resize(invoices_.size());

  if (UnpairedCount() == 0) throw core::EVyxError("TInvReversalLinkObj.BuildInvList error: Unnecessary linking");
  LinkHardPairs(kReversedBy, kReversalOf);
  LinkHardPairs(kCreditRaised, kCreditFor);
  if (UnpairedCount() > 0) LinkSoftSingles();
  // Exactly two left are taken for each other without further proof; among more, the lines have to
  // tell which belong together.
  if (UnpairedCount() == 2) LinkSimpleReversals();
  if (UnpairedCount() > 0) LinkByLines();
}

int TInvReversalLinkObj::UnpairedCount() const {
  int n = 0;
  for (const auto& inv : invoices_) n += inv->IsUnpaired() ? 1 : 0;
  return n;
}

TInvRevLink* TInvReversalLinkObj::FindUnpaired(const std::string& invUniNo) const {
  for (const auto& inv : invoices_)
    if (inv->IsUnpaired() && inv->InvUniNo == invUniNo) return inv.get();
  return nullptr;
}

TNoteRef TInvReversalLinkObj::ParseNote(const TInvRevLink& inv, const std::string& phraseA,
                                        const std::string& phraseB) const {
  const std::string note = Trim(inv.Notes);
  if (note.empty()) return {};
  const bool hasA = Contains(note, phraseA), hasB = Contains(note, phraseB);
  if (hasA == hasB) return {};
  // What remains without the phrase must be the invoice number and nothing else: "Reversed by
  // credit memo no. 1042" gives kind 1 and 1042, while further words after the number would keep
  // it from matching.
  const std::string number = Trim(RemoveAll(note, hasA ? phraseA : phraseB));
  if (number.empty() || number == inv.InvUniNo) return {};
  if (!FindUnpaired(number)) return {};
  return {hasA ? 1 : 2, number};
}

void TInvReversalLinkObj::LinkHardPairs(const std::string& reversedPhrase, const std::string& reversalPhrase) {
  for (;;) {
    TInvRevLink* first = nullptr;
    TNoteRef named;
    for (const auto& inv : invoices_) {
      if (!inv->IsUnpaired()) continue;
      named = ParseNote(*inv, reversedPhrase, reversalPhrase);
      if (named.Kind == 1) {
        first = inv.get();
        break;
      }
    }
    if (!first) return;
    TInvRevLink* partner = nullptr;
    for (const auto& inv : invoices_) {
      if (!inv->IsUnpaired() || inv.get() == first || inv->InvUniNo != named.Number) continue;
      // The partner must name the first invoice back: if 1001 names 1042 as its credit memo, 1042
      // must name 1001 as the invoice it reverses.
      const TNoteRef back = ParseNote(*inv, reversedPhrase, reversalPhrase);
      if (back.Kind == 2 && back.Number == first->InvUniNo) {
        partner = inv.get();
        break;
      }
    }
    if (!partner) return;
    TInvRevLink::Link(*first, *partner);
  }
}

void TInvReversalLinkObj::LinkSoftSingles() {
  while (NextSoftSingle(kReversedBy, true)) {
  }
  while (NextSoftSingle(kReversalOf, false)) {
  }
  while (NextSoftSingle(kCreditRaised, true)) {
  }
  while (NextSoftSingle(kCreditFor, false)) {
  }
}

// Links at most one pair per call, so the caller repeats it until it returns false. The empty
// second phrase never matches, so kind 1 means the phrase was found; saidByReversed tells which
// role the invoice with the note takes.
bool TInvReversalLinkObj::NextSoftSingle(const std::string& phrase, bool saidByReversed) {
  for (const auto& inv : invoices_) {
    if (!inv->IsUnpaired()) continue;
    const TNoteRef named = ParseNote(*inv, phrase, {});
    if (named.Kind != 1) continue;
    TInvRevLink* partner = FindUnpaired(named.Number);
    if (!partner) continue;
    if (saidByReversed)
      TInvRevLink::Link(*inv, *partner);
    else
      TInvRevLink::Link(*partner, *inv);
    return true;
  }
  return false;
}

void TInvReversalLinkObj::LinkSimpleReversals() {
  TInvRevLink *earlier = nullptr, *later = nullptr;
  for (const auto& inv : invoices_) {
    if (!inv->IsUnpaired()) continue;
    (earlier ? later : earlier) = inv.get();
    if (later) break;
  }
  if (!earlier || !later) throw core::EVyxError("TInvReversalLinkObj.LinkSimpleReversals error");
  // The list is in REFNO order, so the lower number becomes the reversed invoice and the higher
  // its credit memo.
  TInvRevLink::Link(*earlier, *later);
}

// The mirror test gives the same answer both ways round, so a pair is found from its lower REFNO,
// which becomes the reversed invoice. Invoices without a match stay unpaired.
void TInvReversalLinkObj::LinkByLines() {
  for (bool found = true; found;) {
    found = false;
    for (size_t i = 0; i < invoices_.size() && !found; ++i) {
      if (!invoices_[i]->IsUnpaired()) continue;
      for (size_t j = 0; j < invoices_.size(); ++j) {
        if (j == i || !invoices_[j]->IsUnpaired()) continue;
        if (LinesMirror(*invoices_[i], *invoices_[j])) {
          TInvRevLink::Link(*invoices_[i], *invoices_[j]);
          found = true;
          break;
        }
      }
    }
  }
}

const std::vector<TInvReversalLinkObj::TLine>& TInvReversalLinkObj::Lines(const TInvRevLink& inv) {
  size_t index = 0;
  while (index < invoices_.size() && invoices_[index].get() != &inv) ++index;
  if (index == invoices_.size()) throw core::EVyxError("TInvReversalLinkObj.LinesMirror error: unknown invoice");
  // lines_ has one slot per invoice at the same index and is not resized after loading, so the
  // first reference LinesMirror holds stays valid while the second invoice is read.
  auto& slot = lines_[index];
  if (!slot) {
    slot = std::make_unique<std::vector<TLine>>();
    db::TQuery query;
    query.SetDatabase(database_);
    query.SQL =
        "select INVDETLNO, UNITPRCE, UNITCOST, QTY from INVDETL where JOBNO = :JOBNO and SUBNO = :SUBNO "
        "order by INVDETLNO";
    query.ParamByName("JOBNO").SetAsString(inv.JobNo);
    query.ParamByName("SUBNO").SetAsString(inv.SubNo);
    query.Open();
    for (; !query.Eof(); query.Next())
      slot->push_back({Round6(query.Fields(0).AsFloat()), Round6(query.Fields(1).AsFloat()),
                       Round6(query.Fields(2).AsFloat()), Round6(query.Fields(3).AsFloat())});
    query.Close();
  }
  return *slot;
}

// Compares line by line in INVDETLNO order: 5 at 20.00 is mirrored by -5 at 20.00 with the same
// cost and line number. Two invoices without lines match as well.
bool TInvReversalLinkObj::LinesMirror(const TInvRevLink& first, const TInvRevLink& second) {
  const auto& a = Lines(first);
  const auto& b = Lines(second);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].DetlNo != b[i].DetlNo || a[i].Price != b[i].Price || a[i].Cost != b[i].Cost || b[i].Qty != -a[i].Qty)
      return false;
  return true;
}

void TInvReversalLinkObj::SaveLinks() {
  db::TQuery reversed, reversal;
  reversed.SetDatabase(database_);
  reversed.SQL = "update INVOICE set REVERSAL_LINK = :LINK where REFNO = :REFNO";
  reversal.SetDatabase(database_);
  reversal.SQL = "update INVOICE set REVERSED_LINK = :LINK where REFNO = :REFNO";
  for (const auto& inv : invoices_) {
    // If invoice 500 is reversed by 512, row 500 gets REVERSAL_LINK 512 and row 512 gets
    // REVERSED_LINK 500. Invoices in the other two states are not written.
    db::TQuery* query = inv->LinkState == TInvRevLink::Reversed   ? &reversed
                        : inv->LinkState == TInvRevLink::Reversal ? &reversal
                                                                  : nullptr;
    if (!query) continue;
    query->ParamByName("LINK").SetAsFloat(inv->LinkRefNo);
    query->ParamByName("REFNO").SetAsFloat(inv->RefNo);
    query->ExecSQL();
  }
}

// ---- the whole fix

TInvReversalLinksFixObj::TInvReversalLinksFixObj(db::TDatabase* database) : database_(database) {
  if (!database_) throw core::EVyxError("TInvReversalLinksFixObj.Create error: No database");
}

void TInvReversalLinksFixObj::Run() {
  const std::vector<std::string> jobNos = SelectTexts(*database_, "select distinct JOBNO from INVOICE where REVERSED = 'T'");
  jobs_.clear();
  for (const auto& jobNo : jobNos) jobs_.push_back(std::make_unique<TInvReversalLinkObj>(database_, jobNo));
  for (auto& job : jobs_) job->SaveLinks();
}

}  // namespace dbupd
