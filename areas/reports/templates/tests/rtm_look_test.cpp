/*
 * Runs the template lookup as a user would, on a shown form over a filled store, and checks which
 * templates it lists and in what order. A lookup takes a report form id, searches by contained
 * text or by beginning, and can widen its list to all companies. The tests read the rows from the
 * lookup's own query and the SQL from its OnSql hook. The last test covers the criteria object,
 * which holds the four filters, on its own.
 */
#include "areas/reports/templates/rtm_look.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/reports/templates/tests/rpt_test_support.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"

namespace reports_test {
namespace {

using reports::TFrmPopDrpRtmLook;
using Rows = std::vector<std::string>;

// For TRptItemLabel the store has two shipped templates, two of the company and one of another
// company; a sixth template belongs to a different form. The plain list therefore has four rows,
// and five with show all.
class RtmLookTest : public RptStoreTest {
 protected:
  void SetUp() override {
    RptStoreTest::SetUp();
    screen_ = ui::Create<ui::TForm>(&ui::Application());
    screen_->SetBounds(100, 100, 600, 400);
    screen_->Show();
    other_ = AddOtherCompany("Other Ltd");
    AddTemplate("Zebra Labels", "TRptItemLabel", 0, -1, "z.rtm");
    AddTemplate("Bin Labels", "TRptItemLabel", 1, CompanyID);
    AddTemplate("Aisle O'Neil", "TRptItemLabel", 1, CompanyID);
    AddTemplate("Arrow Labels", "TRptItemLabel", 0, -1, "a.rtm");
    AddTemplate("Their Labels", "TRptItemLabel", 1, other_);
    AddTemplate("Receipt Labels", "TRptPORecLabel", 0, -1, "r.rtm");
  }
  // Undoes SetUp in reverse: the screen goes first and the base fixture, which was set up first,
  // goes last.
  void TearDown() override {
    screen_->Free();
    ui::Application().ProcessMessages();
    core::FreeVyxSystemSettings();
    RptStoreTest::TearDown();
  }
  // The hook keeps each statement in sent_ and captures the fixture, so a lookup must not outlive
  // its test; each test frees its own.
  TFrmPopDrpRtmLook* New(const std::string& reportsId) {
    auto* lookup = ui::Create<TFrmPopDrpRtmLook>(screen_);
    lookup->ReportsID = reportsId;
    lookup->OnSql = [this](coreui::TFrmPopDrpSQLLookup&, const std::string& sql) { sent_.push_back(sql); };
    return lookup;
  }
  // name/source/company of every row listed.
  static Rows Listed(TFrmPopDrpRtmLook& lookup) {
    Rows rows;
    auto& q = lookup.qryList;
    // A lookup that has not searched yet has no open query and lists nothing.
    if (!q.Active()) return rows;
    for (q.First(); !q.Eof(); q.Next())
      rows.push_back(q.FieldByName("RTMS_NAME").AsString() + "/" + q.FieldByName("SYSTEM").AsString() + "/" +
                     q.FieldByName("COMPANY").AsString());
    // Back to the first row, so that a later read of the current row does not find the end of the
    // list.
    q.First();
    return rows;
  }
  ui::TForm* screen_ = nullptr;
  double other_ = -1;
  std::vector<std::string> sent_;
};

TEST_F(RtmLookTest, AFormsLookupListsTheShippedTemplatesThenTheCompanysOwnEachByName) {
  auto* lookup = New("TRptItemLabel");
  lookup->SearchContains("");
  EXPECT_EQ(Listed(*lookup), (Rows{"Arrow Labels/System Defined/", "Zebra Labels/System Defined/",
                                   "Aisle O'Neil/User Defined/", "Bin Labels/User Defined/"}));
  EXPECT_FALSE(lookup->chkShowAll->Visible());
  // Calling back() on an empty vector is undefined, so the test stops here if nothing was sent.
  ASSERT_FALSE(sent_.empty());
  // The form's id and the company's number are parameters, not text.
  EXPECT_EQ(sent_.back().find("TRptItemLabel"), std::string::npos);
  EXPECT_NE(sent_.back().find(":REPORTS_ID"), std::string::npos);
  EXPECT_NE(sent_.back().find(":DBREG_ID"), std::string::npos);
  lookup->Free();
}

TEST_F(RtmLookTest, ShowAllListsEveryCompanysTemplatesWithTheCompanyShown) {
  auto* lookup = New("TRptItemLabel");
  lookup->SetShowAllAllowed(true);
  EXPECT_TRUE(lookup->chkShowAll->Visible());
  lookup->SearchContains("");
  // Allowing show all only makes the box visible; until it is ticked the list keeps its four rows
  // and the company column stays hidden.
  ASSERT_EQ(Listed(*lookup).size(), 4u);
  ui::TGridColumn* company = lookup->grdList->ColumnByFieldName("COMPANY");
  ASSERT_NE(company, nullptr);
  EXPECT_FALSE(company->Visible());

  // A space key press alone leaves the box unticked; the click ticks it and refreshes the list
  // without a new search.
  lookup->chkShowAll->UserKeyPress(' ');
  EXPECT_FALSE(lookup->chkShowAll->Checked());
  lookup->chkShowAll->UserClick();
  const Rows all = Listed(*lookup);
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[4], "Their Labels/User Defined/Other Ltd");
  EXPECT_TRUE(lookup->grdList->ColumnByFieldName("COMPANY")->Visible());

  // Withdrawing the permission also unticks the box and brings the list back to the company's four
  // rows.
  lookup->SetShowAllAllowed(false);
  EXPECT_FALSE(lookup->chkShowAll->Checked());
  EXPECT_EQ(Listed(*lookup).size(), 4u);
  lookup->Free();
}

TEST_F(RtmLookTest, SearchesMatchNamesByContainsAndByBeginningWithQuotesAsText) {
  auto* lookup = New("TRptItemLabel");
  // The quote is part of the searched text and must not end the SQL literal. Case is ignored: o'ne
  // finds O'Neil.
  EXPECT_EQ(lookup->SearchContains("o'ne"), 1);
  EXPECT_EQ(Listed(*lookup), (Rows{"Aisle O'Neil/User Defined/"}));
  // Only Bin Labels begins with b. A contains search would also find Zebra Labels and Arrow
  // Labels.
  EXPECT_EQ(lookup->SearchKey("b"), 1);
  EXPECT_EQ(Listed(*lookup), (Rows{"Bin Labels/User Defined/"}));
  EXPECT_GT(lookup->GetRtmID(), 0);
  lookup->UserDefinedOnly = true;
  // Three of the form's templates contain the word, but two of them are shipped, so the filter
  // leaves one.
  lookup->SearchContains("labels");
  EXPECT_EQ(Listed(*lookup), (Rows{"Bin Labels/User Defined/"}));
  lookup->Free();
}

TEST_F(RtmLookTest, ATypedNameIsCheckedAgainstEveryTemplate) {
  auto* lookup = New("TRptItemLabel");
  // The whole name has to match, in either case, and templates of other forms count: Receipt
  // Labels belongs to TRptPORecLabel. Bin is only the start of a name.
  EXPECT_TRUE(lookup->ValidateKey("bin labels"));
  EXPECT_TRUE(lookup->ValidateKey("Receipt Labels"));
  EXPECT_FALSE(lookup->ValidateKey("Bin"));
  lookup->Free();
}

TEST_F(RtmLookTest, CriteriaCopyAndCompareAllFourFilters) {
  reports::TRtmCrit a, b;
  a.ShowAll = true;
  a.ReportsID = "TRptX";
  a.UserDefinedOnly = true;
  a.ShowAllAllowed = true;
  EXPECT_FALSE(a.SameFilters(b));
  // Copies from a into b, not the other way round.
  a.AssignTo(b);
  EXPECT_TRUE(a.SameFilters(b));
  b.ReportsID = "TRptY";
  EXPECT_FALSE(a.SameFilters(b));
  b.ResetSearch();
  EXPECT_FALSE(b.ShowAll || b.UserDefinedOnly || b.ShowAllAllowed || !b.ReportsID.empty());
}

}  // namespace
}  // namespace reports_test
