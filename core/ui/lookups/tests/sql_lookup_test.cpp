/*
 * Tests how the SQL lookup decides between the rows it has loaded and another query, using a part
 * lookup that records the statements it sends. A search loads one page; when the page is full, its
 * total is counted later by a queued message, or sooner if something needs it. Many tests follow
 * Sent, which grows with page queries and counts alike, and Counts from step to step, so a search
 * added in the middle shifts the numbers after it. Others drive the form by keys and clicks, as a
 * modal pop-up or as a drop-down opened on an edit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/tests/part_lookup.h"
#include "testing/ui/ui_script.h"

using namespace coreui;
using namespace lookup_tests;

namespace {

using SqlLookup = LookupDbTest;

TEST_F(SqlLookup, ASearchAlreadyShownRunsNoQuery) {
  TFrmPartLookup* lookup = NewLookup();
  EXPECT_EQ(lookup->SearchContains(""), 7);
  ASSERT_EQ(lookup->Sent.size(), 1u);  // seven rows on a page of 20000: the total is the page
  EXPECT_EQ(lookup->Criteria().RecordCount, 7);
  EXPECT_EQ(lookup->SearchContains(""), 7);
  EXPECT_EQ(lookup->Sent.size(), 1u);

  testing_support::TModalScript modal;
  modal.On<TFrmPartLookup>([](TFrmPartLookup& f) { f.Cancel(); });
  EXPECT_EQ(lookup->Popup(), ui::mrCancel);
  EXPECT_EQ(lookup->Popup(), ui::mrCancel);
  EXPECT_EQ(lookup->Sent.size(), 1u);
}

// A page that comes back short is its own total, while a full one may hide more rows. With a page
// of 7 the seven parts need one count, with a page of 8 none.
TEST_F(SqlLookup, TheTotalIsCountedOnlyWhenAPageIsFull) {
  struct Case {
    const char* what;
    bool beginsWith;
    std::string text;
    int pageSize, rows, total, counts;
  } cases[] = {
      {"contains, exactly a page", false, "", 7, 7, 7, 1},
      {"contains, one row short of a page", false, "", 8, 7, 7, 0},
      {"contains, more than a page", false, "br", 3, 3, 4, 1},  // code or description
      {"begins with, exactly a page", true, "ab", 3, 3, 3, 1},
      {"begins with, one row short", true, "ab", 4, 3, 3, 0},
      {"begins with, no match", true, "zz", 4, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Each case takes a new lookup, since Counts adds up from search to search.
    TFrmPartLookup* lookup = NewLookup();
    lookup->PageSize = c.pageSize;
    const int rows = c.beginsWith ? lookup->SearchKey(c.text) : lookup->SearchContains(c.text);
    EXPECT_EQ(rows, c.rows) << c.what;
    // Asking Criteria for the total settles a count still queued, as no messages are processed
    // here. The check of Counts has to follow it, or a full page would still show 0.
    EXPECT_EQ(lookup->Criteria().RecordCount, c.total) << c.what;
    EXPECT_EQ(lookup->Counts(), c.counts) << c.what;
    lookup->Free();
  }
}

TEST_F(SqlLookup, AFullPageShowsBeforeItsTotalIsCounted) {
  TFrmPartLookup* lookup = NewLookup();
  lookup->PageSize = 3;
  EXPECT_EQ(lookup->SearchContains(""), 3);
  EXPECT_EQ(lookup->Counts(), 0);
  EXPECT_TRUE(lookup->CountPending());
  EXPECT_EQ(lookup->lblChunk->Caption(), "1 to 3 of ...");
  // The total is unknown, but a full page may have a successor, so Next is already enabled.
  EXPECT_TRUE(lookup->btnNext->Enabled());
  ui::Application().ProcessMessages();
  EXPECT_FALSE(lookup->CountPending());
  EXPECT_EQ(lookup->Counts(), 1);
  EXPECT_EQ(lookup->lblChunk->Caption(), "1 to 3 of 7");

  // Another search before the loop comes round: only the search shown is counted.
  EXPECT_EQ(lookup->SearchContains("br"), 3);
  EXPECT_EQ(lookup->SearchContains("ab"), 3);
  ui::Application().ProcessMessages();
  // Two in all: one for the first search and one for ab. The count queued for br was dropped when
  // ab replaced it.
  EXPECT_EQ(lookup->Counts(), 2);
  EXPECT_EQ(lookup->Criteria().RecordCount, 3);
  EXPECT_FALSE(lookup->pnlTop->Visible());  // exactly one page after all

  // Next settles a total still being counted before it steps.
  EXPECT_EQ(lookup->SearchContains(""), 3);
  EXPECT_TRUE(lookup->CountPending());
  EXPECT_EQ(lookup->NextPage(), 3);
  EXPECT_EQ(lookup->lblChunk->Caption(), "4 to 6 of 7");
  // The second page is full as well, yet the total found before the step is kept, so stepping adds
  // no fourth count.
  EXPECT_EQ(lookup->Counts(), 3);

  // A lookup freed with its count queued leaves nothing behind to run.
  TFrmPartLookup* gone = NewLookup();
  gone->PageSize = 3;
  gone->SearchContains("");
  gone->Free();
  // A count message that outlived the lookup would run here, on a freed object.
  ui::Application().ProcessMessages();
}

TEST_F(SqlLookup, ANarrowerSearchTriesTheLoadedRowsFirst) {
  TFrmPartLookup* lookup = NewLookup();
  EXPECT_EQ(lookup->SearchContains("ab"), 3);
  EXPECT_EQ(lookup->SearchContains("abd"), 1);  // ABD-300 is among the rows: no query
  EXPECT_EQ(lookup->SelectedKey(), "ABD-300");
  EXPECT_EQ(lookup->Sent.size(), 1u);
  EXPECT_EQ(lookup->SearchContains("abx"), 0);  // nothing loaded begins so: asked anew
  EXPECT_EQ(lookup->Sent.size(), 2u);
  EXPECT_EQ(lookup->SearchContains("a"), 6);  // wider: asked anew
  EXPECT_EQ(lookup->Sent.size(), 3u);
  // The text a stays the same, so the changed filter alone must bring the extra query and the
  // seventh row.
  lookup->Crit().ActiveOnly = false;  // other filters: never the same search
  EXPECT_EQ(lookup->SearchContains("a"), 7);
  EXPECT_EQ(lookup->Sent.size(), 4u);
}

TEST_F(SqlLookup, PagingKeepsTheTotalAndANewSearchCountsAgain) {
  auto* edit = new ui::TEdit(screen_);
  edit->SetParent(screen_);
  TFrmPartLookup* lookup = NewLookup();
  lookup->PageSize = 3;
  lookup->DropDownSearch(*edit, "", nullptr);
  ui::Application().ProcessMessages();  // the page is up: its total follows
  EXPECT_EQ(lookup->Counts(), 1);
  EXPECT_TRUE(lookup->pnlTop->Visible());
  EXPECT_EQ(lookup->lblChunk->Caption(), "1 to 3 of 7");
  EXPECT_FALSE(lookup->btnPrev->Enabled());
  EXPECT_EQ(lookup->btnPrev->Hint(), "");
  EXPECT_EQ(lookup->btnNext->Hint(), "Show next 3 records");

  // Ctrl with Page Down in the list steps forward, as the Next button does below; Ctrl with Page
  // Up steps back from the search box.
  lookup->grdList->UserKey(ui::vk::Next, ui::ssCtrl);
  EXPECT_EQ(lookup->lblChunk->Caption(), "4 to 6 of 7");
  EXPECT_EQ(lookup->SelectedKey(), "BRK-010");
  EXPECT_EQ(lookup->btnPrev->Hint(), "Show previous 3 records");
  lookup->btnNext->UserClick();
  EXPECT_EQ(lookup->lblChunk->Caption(), "7 to 7 of 7");
  EXPECT_FALSE(lookup->btnNext->Enabled());
  // With 7 rows in pages of 3 the third page holds one row and is the last, so NextPage answers -1
  // and sends nothing.
  EXPECT_EQ(lookup->NextPage(), -1);
  lookup->edtSearch->UserKey(ui::vk::Prior, ui::ssCtrl);
  EXPECT_EQ(lookup->lblChunk->Caption(), "4 to 6 of 7");
  EXPECT_EQ(lookup->Sent.size(), 5u);  // three pages and a step back: no second count
  EXPECT_EQ(lookup->Counts(), 1);

  lookup->edtSearch->UserReplaceText("brake");
  lookup->edtSearch->UserKey(ui::vk::Return);
  EXPECT_EQ(lookup->edtSearch->Text(), "BRAKE");
  // A new search starts at page 1 although page 2 was shown. Its two rows fit the page of 3, so
  // the paging panel goes.
  EXPECT_EQ(lookup->Criteria().Page, 1);
  EXPECT_EQ(lookup->RowCount(), 2);
  EXPECT_FALSE(lookup->pnlTop->Visible());
  EXPECT_TRUE(lookup->Host()->Visible());  // Enter in the search box searches, it does not accept
}

TEST_F(SqlLookup, APopupReportsItsOutcomeAndLeavesTheRowReadable) {
  TFrmPartLookup* lookup = NewLookup();
  std::vector<uint8_t> results;
  lookup->OnCloseCallback = [&](TFrmPopOrDrop&, uint8_t r) { results.push_back(r); };
  testing_support::TModalScript modal;
  // Enter means two things here: in the search box it runs the search, in the list it accepts the
  // row. The text brake leaves BRK-010 and BRK-020, and Down moves to the second.
  modal.On<TFrmPartLookup>([](TFrmPartLookup& f) {
    f.edtSearch->UserType("brake");
    f.edtSearch->UserKey(ui::vk::Return);
    f.grdList->UserKey(ui::vk::Down);
    f.edtSearch->UserKey(ui::vk::Escape);  // nothing in a modal pop-up
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    f.grdList->UserKey(ui::vk::Return);
  });
  EXPECT_EQ(lookup->Popup(), ui::mrOk);
  EXPECT_EQ(results, std::vector<uint8_t>{prAccepted});
  std::string descript;
  // The fields are read after the pop-up has closed, so closing must leave the rows loaded and the
  // chosen row current.
  lookup->GetFieldText("DESCRIPT", descript);
  EXPECT_EQ(lookup->SelectedKey(), "BRK-020");
  EXPECT_EQ(descript, "Brake disc");
  EXPECT_EQ(lookup->GetFieldInt("NO_SUCH_FIELD"), 0);

  testing_support::TModalScript cancel;
  cancel.On<TFrmPartLookup>([](TFrmPartLookup& f) { f.btnCancel->UserClick(); });
  EXPECT_EQ(lookup->Popup(), ui::mrCancel);
  EXPECT_EQ(results, (std::vector<uint8_t>{prAccepted, prCancelled}));
}

TEST_F(SqlLookup, TheDropDownAcceptsWithEnterAndCancelsWithEscInTheSearchBox) {
  auto* edit = new ui::TEdit(screen_);
  edit->SetParent(screen_);
  TFrmPartLookup* lookup = NewLookup();
  std::vector<uint8_t> results;
  auto onClose = [&](TFrmPopDrpSQLLookup&, uint8_t r) { results.push_back(r); };
  EXPECT_EQ(lookup->DropDownSearch(*edit, "", onClose), 7);
  EXPECT_TRUE(lookup->grdList->Focused());
  lookup->grdList->UserKey(ui::vk::Down);
  lookup->grdList->UserKey(ui::vk::Return);
  EXPECT_EQ(results, std::vector<uint8_t>{prAccepted});
  EXPECT_EQ(lookup->SelectedKey(), "ABC-200");
  EXPECT_FALSE(lookup->Host()->Visible());

  lookup->DropDownSearch(*edit, "", onClose);
  EXPECT_EQ(lookup->Sent.size(), 1u);  // the rows stayed
  // Esc in the search box closes a drop-down as cancelled; in the modal pop-up the same key does
  // nothing.
  lookup->edtSearch->UserKey(ui::vk::Escape);
  EXPECT_EQ(results, (std::vector<uint8_t>{prAccepted, prCancelled}));
}

// Letters typed into the list jump to a row; they belong to that one visit of the list and to its rows.
TEST_F(SqlLookup, LettersTypedIntoTheListStartAfreshOnEachOpeningAndEachNewList) {
  auto* edit = new ui::TEdit(screen_);
  edit->SetParent(screen_);
  TFrmPartLookup* lookup = NewLookup();
  lookup->DropDownSearch(*edit, "", nullptr);
  lookup->grdList->UserType("BRK-01");
  ASSERT_EQ(lookup->SelectedKey(), "BRK-010");
  lookup->grdList->UserKey(ui::vk::Return);
  ASSERT_FALSE(lookup->Host()->Visible());

  lookup->DropDownSearch(*edit, "", nullptr);  // the same rows, shown again
  EXPECT_EQ(lookup->grdList->SearchText(), "");
  // Had BRK-01 survived the closing, this C would extend it to BRK-01C and find no row.
  lookup->grdList->UserType("C");
  EXPECT_EQ(lookup->SelectedKey(), "CAP-001");

  // The list now holds the letters CAP. Loading the new rows has to clear them, or BRK-02 would be
  // appended to CAP.
  lookup->grdList->UserType("AP");
  lookup->edtSearch->UserType("brake");
  lookup->edtSearch->UserKey(ui::vk::Return);  // a new list: BRK-010 and BRK-020
  ASSERT_EQ(lookup->RowCount(), 2);
  EXPECT_EQ(lookup->grdList->SearchText(), "");
  lookup->grdList->UserType("BRK-02");
  EXPECT_EQ(lookup->SelectedKey(), "BRK-020");
}

// The part lookup with criteria of class C in place of its own, which lets a test choose the SQL
// that checks a key.
template <class C>
class TLookupOf : public TFrmPartLookup {
 public:
  using TFrmPartLookup::TFrmPartLookup;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<C>(); }
};

class TNoKeyCrit : public TLookupCriteriaOf<TNoKeyCrit, TPartCrit> {
 public:
  // Blanks, not an empty string: SQL made of blanks must count as missing too.
  void BuildKeyCountSql(const std::string&, std::string& sql) override { sql = "  "; }
};

class TBrokenKeyCrit : public TLookupCriteriaOf<TBrokenKeyCrit, TPartCrit> {
 public:
  void BuildKeyCountSql(const std::string&, std::string& sql) override { sql = "SELECT COUNT(*) FROM NO_SUCH_TABLE"; }
};

TEST_F(SqlLookup, KeysAreValidatedFromTheLoadedRowsWhenTheyCan) {
  TFrmPartLookup* lookup = NewLookup();
  EXPECT_TRUE(lookup->ValidateKey(""));
  EXPECT_TRUE(lookup->Sent.empty());
  lookup->SearchContains("");
  EXPECT_TRUE(lookup->ValidateKey("abc-100"));  // loaded: no query, case aside
  EXPECT_EQ(lookup->Sent.size(), 1u);
  EXPECT_FALSE(lookup->ValidateKey("BRK-030"));  // inactive: counted, not there
  EXPECT_EQ(lookup->Sent.size(), 2u);
  EXPECT_EQ(lookup->RowCount(), 0);  // the count closed the list
  // The list is closed by now, so this key has to be confirmed by a count, with its apostrophe as
  // part of the value.
  EXPECT_TRUE(lookup->ValidateKey("O'NEIL"));
  EXPECT_FALSE(lookup->ValidateKey("X' OR '1'='1"));

  auto* noKey = ui::Create<TLookupOf<TNoKeyCrit>>(screen_);
  try {
    noKey->ValidateKey("ABC-100");
    ADD_FAILURE() << "no key SQL was accepted";
  } catch (const EPopDropSQLLookupException& e) {
    EXPECT_STREQ(e.what(), "There is no valid key SQL defined.");
  }
  auto* broken = ui::Create<TLookupOf<TBrokenKeyCrit>>(screen_);
  try {
    broken->ValidateKey("ABC-100");
    ADD_FAILURE() << "a failing count was accepted";
  } catch (const EPopDropSQLLookupException& e) {
    // The message puts a fixed line first and the database's own text after it, where the unknown
    // table is named.
    EXPECT_TRUE(std::string(e.what()).starts_with("An error occurred validating key value.\n")) << e.what();
    EXPECT_NE(std::string(e.what()).find("NO_SUCH_TABLE"), std::string::npos) << e.what();
  }
}

TEST_F(SqlLookup, ThePageSizeComesFromTheSystemSettings) {
  Company().Execute("UPDATE SETUP SET LOOKUP_PAGE_SIZE = 2");
  // The settings are released after the update and before the lookup is created, so that the page
  // size is read again from SETUP.
  core::FreeVyxSystemSettings();
  TFrmPartLookup* lookup = NewLookup();
  EXPECT_EQ(lookup->PageSize, 2);
  EXPECT_EQ(lookup->SearchKey("BRK"), 2);
  EXPECT_EQ(lookup->Criteria().RecordCount, 2);
  EXPECT_EQ(lookup->Counts(), 1);
}

}  // namespace
