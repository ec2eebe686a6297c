// The two job-hours definitions, each opened in the grid screen over a statement that selects exactly the
// result names the views' queries give, so that a misspelt field has no column to show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/reports/dataviews/job_dv_defs.h"
#include "core/data/tests/query_holder_fixture.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "testing/ui/ui_script.h"

namespace job_hours_defs_test {

using coreui::TfrmDataViewGridScreen;

struct TExpectedField {
  std::string Name, Caption;
  bool Visible = true;
  coreui::TDVFormatKind Format = coreui::dfNone;
};

struct TCase {
  coreui::TDVDefKind Kind;
  std::string Name, Caption;
  std::vector<TExpectedField> Fields;
};

using F = TExpectedField;
const F kLabor{"LABORHOUR", "Labor Hours", true, coreui::dfNumber},
    kSetup{"LSETUPHOUR", "Setup Hours", true, coreui::dfNumber};

class JobHoursDefsTest : public core_tests::QueryHolderTest {
 protected:
  testing_support::TModalScript modal;
};

TEST_F(JobHoursDefsTest, EachDefinitionShowsItsFieldsOverAStatementOfExactlyTheirNames) {
  const std::vector<TCase> cases = {
      {coreui::DVDefKindOf<reports::TTotalJobHoursSummaryDVDef>(),
       "TotalJobHoursSummary",
       "Total Job Hours Summary",
       {{"WORKDATE", "Transaction Date"},
        {"STAGE", "Sequence"},
        {"WORKCENTERNAME", "Work Center"},
        {"MACHINESID", "Machine ID", false},
        kLabor,
        kSetup,
        {"LABORHOURSTYPE", "Labor Type"},
        {"PROCESS_ID", "Process ID"}}},
      {coreui::DVDefKindOf<reports::TTotalJobHoursDetailDVDef>(),
       "TotalJobHoursDetail",
       "Total Job Hours Detail",
       {{"WORKDATE", "Transaction Date"},
        {"JOBNO", "Job Number"},
        {"STAGE", "Sequence"},
        {"WORKCENTERNAME", "Work Center"},
        {"MACHINESID", "Machine ID", false},
        kLabor,
        kSetup,
        {"LABORHOURSTYPE", "Labor Type"},
        {"PRIMOUTID", "Primary Output ID"},
        {"REVISION", "Revision"},
        {"JDDESCRIPT", "Output Description"},
        {"ITEMID_DESC", "Primary Output ID - Description"},
        {"COMPQTY", "Compl Qty", true, coreui::dfInvQty},
        {"SCRAPQTY", "Scrap Qty", false, coreui::dfInvQty},
        {"WORKER", "Worker"},
        {"EMPNO", "Emp Number"},
        {"FIRSTNAME", "Emp First Name"},
        {"LASTNAME", "Emp Last Name"},
        {"PROCESS_ID", "Process ID"},
        {"UOM", "UOM"}}},
  };
  const TCase* current = nullptr;
  bool shown = false;
  modal.On<TfrmDataViewGridScreen>([&](TfrmDataViewGridScreen& g) {
    shown = true;
    const TCase& c = *current;
    {
      const coreui::TDVDef& def = *g.Def();
      EXPECT_EQ(def.Name, c.Name);
      EXPECT_EQ(def.Caption, c.Caption);
      EXPECT_EQ(def.KeyFieldName, "workdate");
      ASSERT_EQ(def.GetFieldDefCount(), static_cast<int>(c.Fields.size()));
      for (int i = 0; i < def.GetFieldDefCount(); ++i) {
        const coreui::TDVFieldDef& f = *def.GetFieldDefs(i);
        const TExpectedField& e = c.Fields[static_cast<size_t>(i)];
        EXPECT_EQ(f.FieldName, e.Name);
        EXPECT_EQ(f.Caption, e.Caption) << e.Name;
        EXPECT_EQ(f.Visible, e.Visible) << e.Name;
        EXPECT_EQ(f.FormatKind, e.Format) << e.Name;
        const bool summed = e.Format != coreui::dfNone;
        EXPECT_EQ(f.SummaryKind, summed ? ui::TSummaryKind::skSum : ui::TSummaryKind::skNone) << e.Name;
        if (e.Format == coreui::dfNumber) { EXPECT_EQ(f.Decimals, 2) << e.Name; }
        EXPECT_NE(g.qryDataView_.FindField(f.FieldName), nullptr) << f.FieldName;
      }
      g.btnClose->Click();
    }
  });
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    current = &c;
    shown = false;
    TfrmDataViewGridScreen::ShowDataViewOfClass(c.Kind, [&](coreui::TDVSQL& sql) {
      for (const TExpectedField& f : c.Fields) sql.AddColumnAs("cast(null as varchar(20))", f.Name);
      sql.AddFrom("RDB$DATABASE");
    });
    EXPECT_TRUE(shown);
  }
}

}  // namespace job_hours_defs_test
