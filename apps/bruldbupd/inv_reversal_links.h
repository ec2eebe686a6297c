#pragma once
// Pairs each reversed invoice with the credit memo that reverses it, for databases that kept the pair only
// in the notes of the two invoices: INVOICE.REVERSAL_LINK on the reversed invoice and REVERSED_LINK on the
// credit memo take the other one's REFNO. All jobs are paired in memory before anything is written; errors
// are not caught here, the calling update step logs them and fails.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace db {
class TDatabase;
}

namespace dbupd {

struct TInvRevLink;
using TInvRevLinkList = std::vector<std::unique_ptr<TInvRevLink>>;

struct TInvRevLink {
  enum : uint8_t { NotReversed = 0, Reversed = 1, Reversal = 2, Unpaired = 3 };
  double RefNo = 0;
  double LinkRefNo = -1.0;
  uint8_t LinkState = NotReversed;
  std::string Notes, InvUniNo, SubNo, JobNo;
  const TInvRevLinkList* List = nullptr;

  bool IsUnpaired() const { return LinkState == Unpaired; }
  static void Link(TInvRevLink& reversed, TInvRevLink& reversal);
};

// What a note says: the kind (1 the first phrase, 2 the second) and the invoice number it names.
struct TNoteRef {
  int Kind = 0;
  std::string Number;
};

class TInvReversalLinkObj {
 public:
  TInvReversalLinkObj(db::TDatabase* database, const std::string& jobNo);
  void SaveLinks();

  // A note pairs only when it holds exactly one of the phrases and the number of another unpaired invoice.
  TNoteRef ParseNote(const TInvRevLink& inv, const std::string& phraseA, const std::string& phraseB) const;
  bool LinesMirror(const TInvRevLink& first, const TInvRevLink& second);

  const std::string& JobNo() const { return jobNo_; }
  const TInvRevLinkList& Invoices() const { return invoices_; }

 private:
  struct TLine {
    double DetlNo, Price, Cost, Qty;
  };
  void BuildInvList();
  void LinkHardPairs(const std::string& reversedPhrase, const std::string& reversalPhrase);
  void LinkSoftSingles();
  bool NextSoftSingle(const std::string& phrase, bool saidByReversed);
  void LinkSimpleReversals();
  void LinkByLines();
  int UnpairedCount() const;
  TInvRevLink* FindUnpaired(const std::string& invUniNo) const;
  const std::vector<TLine>& Lines(const TInvRevLink& inv);

  db::TDatabase* database_;
  std::string jobNo_;
  TInvRevLinkList invoices_;
  std::vector<std::unique_ptr<std::vector<TLine>>> lines_;  // by invoice index, read when first compared
};

class TInvReversalLinksFixObj {
 public:
  explicit TInvReversalLinksFixObj(db::TDatabase* database);
  void Run();
  const std::vector<std::unique_ptr<TInvReversalLinkObj>>& Jobs() const { return jobs_; }

 private:
  db::TDatabase* database_;
  std::vector<std::unique_ptr<TInvReversalLinkObj>> jobs_;
};

}  // namespace dbupd
