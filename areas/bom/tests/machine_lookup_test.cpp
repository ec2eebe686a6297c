/*
 * Fills a small machine table, then searches it through two lookup forms and compares the listed
 * MACHINESID values with the expected ones. Criteria set on a form take effect at the next search
 * and stay in force for later ones, so the steps within a test build on each other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/bom/workcentres/machine_form.h"
#include "core/ui/tests/lookup_screen_fixture.h"
#include "platform/base/string_list.h"

using namespace bom;
using lookup_tests::Names;

namespace {

// Machines of SAW (BAND, OLDSAW inactive), of WELD (MIG) and of no work centre (SPARE).
class MachineLookups : public lookup_tests::LookupScreenTest {
 protected:
  void SetUp() override {
    LookupScreenTest::SetUp();
    // The first tuple fixes the element type for the braced rows after it. SPARE's empty work
    // centre reaches the table as NULL through NULLIF.
    for (auto [id, wc, descr, active] : {std::tuple{"BAND", "SAW", "Band saw", "T"}, {"OLDSAW", "SAW", "Old saw", "F"},
                                          {"MIG", "WELD", "Mig welder", "T"}, {"SPARE", "", "Spare bench", "T"}})
      Exec("INSERT INTO MACHINES (MACHINESID, WORKCENTERNAME, DESCRIPT, MCHN_ACTIVE, UNIID) VALUES (?, NULLIF(?, ''), "
           "?, ?, 7)",
           {id, wc, descr, active});
  }
};

TEST_F(MachineLookups, ActiveOnlyNeverListsInactiveMachinesAndTheExclusionsAreLeftOut) {
  auto* lookup = New<coreui::TFrmPopDrpMachine>();
  lookup->SearchContains("");
  EXPECT_EQ(Column(*lookup, "MACHINESID"), (Names{"BAND", "MIG", "SPARE"}));
  base::TStringList onTheCentre;
  onTheCentre.Add("BAND");
  lookup->SetExcludedMachines(onTheCentre);
  lookup->SearchContains("");
  EXPECT_EQ(Column(*lookup, "MACHINESID"), (Names{"MIG", "SPARE"}));
  // The exclusion of BAND still holds here, so of SAW's two machines just the inactive OLDSAW
  // remains.
  lookup->MachineCriteria().ActiveOnly = false;
  lookup->MachineCriteria().WorkCentre = "SAW";
  lookup->SearchContains("");
  EXPECT_EQ(Column(*lookup, "MACHINESID"), (Names{"OLDSAW"}));
  EXPECT_EQ(lookup->GetWorkCentre(), "SAW");
  EXPECT_FALSE(lookup->GetActive());
  EXPECT_EQ(lookup->GetUniId(), 7);
  EXPECT_EQ(lookup->GetDescription(), "Old saw");
}

TEST_F(MachineLookups, ContainsMatchesIdsOrDescriptionsAnywhereAndKeyModeOnlyTheStartOfIds) {
  auto* lookup = New<coreui::TFrmPopDrpMachine>();
  lookup->SearchContains("saw");
  EXPECT_EQ(Column(*lookup, "MACHINESID"), (Names{"BAND"}));  // by its description; OLDSAW is inactive
  lookup->SearchContains("i");
  EXPECT_EQ(Column(*lookup, "MACHINESID"), (Names{"MIG"}));
  lookup->SearchKey("sp");
  EXPECT_EQ(Column(*lookup, "MACHINESID"), (Names{"SPARE"}));
  EXPECT_EQ(lookup->GetMachineId(), "SPARE");
  // SPARE contains this text, but not at its start.
  lookup->SearchKey("are");
  EXPECT_EQ(Column(*lookup, "MACHINESID"), Names{});
  // Quotes in a search text are text, not SQL.
  EXPECT_EQ(lookup->SearchContains("x' OR '1'='1"), 0);
  // Were the quote to end the literal, the OR would be true for each row and the count would not
  // be 0.
  EXPECT_EQ(lookup->SearchKey("x' OR '1'='1"), 0);
}

TEST_F(MachineLookups, TheMachinesNotInAWorkCentreIncludeThoseOfNoWorkCentre) {
  auto* lookup = New<TFrmPopDrpMchnNotInWc>();
  lookup->SetNotInWorkCentre("SAW");
  lookup->SearchContains("");
  // SPARE's work centre is NULL, and a plain SQL inequality with NULL is not true, so the search
  // has to admit such machines explicitly.
  EXPECT_EQ(Column(*lookup, "MACHINESID"), (Names{"MIG", "SPARE"}));
  // The apostrophe must survive as part of the name. No machine belongs to this centre, so all the
  // active ones are listed.
  lookup->SetNotInWorkCentre("O'BRIEN");
  lookup->SearchContains("");
  EXPECT_EQ(Column(*lookup, "MACHINESID"), (Names{"BAND", "MIG", "SPARE"}));
}

}  // namespace
