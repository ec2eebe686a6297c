/*
 * Checks the routines the report windows share: text, date and rounding helpers, money formats,
 * values read from the company's SETUP row, and stored report layouts. The layout tests build up
 * from single database routines to the pick list and then to the manager that ties a window's
 * controls to stored settings. Database tests change data through Exec and read results back with
 * Select, which joins columns with commas and rows with bars. Scripted dialogs supply the answers
 * to messages and name prompts.
 */
#include "apps/brulrpt/rpt_utils.h"

#include <gtest/gtest.h>

#include "apps/brulrpt/rpt_layouts.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/tests/company_rows.h"
#include "platform/base/format_float.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace brulrpt;
using testing_support::TScriptedDialogs;

namespace {

TEST(ReportRoutines, LikePatternsDatesAndRounding) {
  // The percent sign in the text is escaped with ^ so that it matches itself, while the outer ones
  // are wildcards. In the next line a limit of 1 leaves no room for "ab", and the pattern comes
  // back empty.
  EXPECT_EQ(core::TVyxUtils::MakeLikePattern("50%", true, 30), "%50^%%");
  EXPECT_EQ(core::TVyxUtils::MakeLikePattern("ab", false, 1), "");
  EXPECT_EQ(DateToMDYText(base::EncodeDate(2008, 3, 5)), "3/5/2008");
  EXPECT_EQ(DateToMDYText(base::EncodeDate(2021, 12, 31)), "12/31/2021");
  // Halves round away from zero on both sides: 1.25 becomes 1.3 and -1.25 becomes -1.3, where
  // rounding to even would give 1.2. The value 1.25 is exact in binary, so it is a true half.
  struct {
    int decimals;
    double value, rounded;
  } cases[] = {{0, 0.5, 1}, {0, -0.5, -1}, {1, 1.25, 1.3}, {1, -1.25, -1.3}, {2, 2.344, 2.34}, {0, 7.0, 7}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundToPlaces(c.decimals, c.value), c.rounded) << c.value;
  std::string text = "ab";
  // The characters are appended; what the text already holds stays.
  RepeatChar(3, '-', text);
  EXPECT_EQ(text, "ab---");
}

// Keeps copies of the process-wide error box handler and regional formats, which the tests
// replace, and puts them back before the database is taken down.
class ReportRoutinesDb : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    previousErrorBox_ = core::UseDialogsForErrorBox();
    savedFormats_ = core::RegionalFormats();
  }
  void TearDown() override {
    core::RegionalFormats() = savedFormats_;
    core::SetErrorBoxHandler(previousErrorBox_);
    core::TVyxQueryObj::ReleaseAllQueries();
    DbTest::TearDown();
  }
  void Exec(const std::string& sql) { core_test::ExecCommitted(Company(), sql); }
  std::string Select(const std::string& sql) { return core_test::SelectRows(Company(), sql); }
  core::TErrorBoxHandler previousErrorBox_;
  core::TRegionalFormats savedFormats_;
};

TEST_F(ReportRoutinesDb, MoneyShowsInTheRegionalPatternWithTheHomeSymbol) {
  core::RegionalFormats() = core::TRegionalFormats{};  // United States: "$1", "($1)"
  // The symbol is stored with spaces around it, and the results below show it trimmed.
  Exec("insert into CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURSYMBOL) values ('USD', 'Dollar', 'Y', ' $ ')");
  const std::string format = BuildNumberDisplayFormat(Company(), 2, true, true, false, "");
  // This format drops a trailing zero, so 1234.5 shows one decimal although two are allowed. The
  // later one pads 5 to 5.00, and the symbol passed to it replaces the home symbol.
  EXPECT_EQ(base::FormatFloat(format, 1234.5), "$1,234.5");
  EXPECT_EQ(base::FormatFloat(format, -1234.5), "($1,234.5)");
  EXPECT_EQ(base::FormatFloat(BuildNumberDisplayFormat(Company(), 2, true, false, true, "EUR"), 5), "EUR5.00");
  EXPECT_EQ(GetDefaultCurrencySymbol(Company()), "$");
}

TEST_F(ReportRoutinesDb, CompanyValuesComeFromSetup) {
  // Spaces around the name are trimmed, and a null paper size falls back to Letter.
  Exec("update SETUP set COMPANY = '  Tulip Works ', GLOBALPAPERSIZE = null, DECIMAL_UNIT_COST = 3");
  ASSERT_TRUE(LoadCompanyName(Company()));
  EXPECT_EQ(CompanyName(), "Tulip Works");
  EXPECT_EQ(GetGlobalPaperSize(Company()), "Letter");
  EXPECT_EQ(GetUnitCostDecimals(Company()), 3);
  Exec("update SETUP set COMPANY = ''");
  // With a blank company name the trimmed database path is shown in its place.
  DatabasePath() = " host:/data/co.fdb ";
  ASSERT_TRUE(LoadCompanyName(Company()));
  EXPECT_EQ(CompanyName(), "host:/data/co.fdb");
  // A missing row is not treated like a null value: the paper size is now empty instead of Letter,
  // and the decimals are 0.
  Exec("delete from SETUP");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "ERROR: This company does not have a system record.", ui::mrOk).Times(2);
  EXPECT_FALSE(LoadCompanyName(Company()));
  EXPECT_EQ(GetGlobalPaperSize(Company()), "");
  EXPECT_EQ(GetUnitCostDecimals(Company()), 0);
  // The statement names each column of the table, with a parameter of the same name for its value.
  EXPECT_EQ(BuildInsertStatement(Company(), "RPTSET_DETAIL"),
            "Insert into RPTSET_DETAIL (RPTSETD_MASTUNID, RPTSETD_SETCODE, RPTSETD_SETVALUE) Values (:RPTSETD_MASTUNID, "
            ":RPTSETD_SETCODE, :RPTSETD_SETVALUE)");
}

TEST_F(ReportRoutinesDb, LayoutNamesAreCheckedWithinTheirClass) {
  TScriptedDialogs dialogs;
  // The text is 42 characters long with its spaces, so the limit of 40 applies to the trimmed
  // name.
  EXPECT_TRUE(ValidReportLayoutName(" " + std::string(40, 'n') + " "));
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "The layout name cannot exceed 40 characters.", ui::mrOk);
  EXPECT_FALSE(ValidReportLayoutName(std::string(41, 'n')));
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "The layout name cannot be blank.", ui::mrOk);
  EXPECT_FALSE(ValidReportLayoutName("   "));

  const int id = AddReportLayout(Company(), "BOM", "  Shop floor ");
  EXPECT_GT(id, 0);
  EXPECT_EQ(Select("select RPTSETM_DESC from RPTSET_MASTER"), "Shop floor");
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "The layout name already exists.", ui::mrOk);
  // The check shows the warning itself when it finds the name. The next call expects no dialog,
  // since a name has to be unique only within its class.
  EXPECT_TRUE(ReportLayoutExists(Company(), "BOM", "Shop floor "));
  EXPECT_FALSE(ReportLayoutExists(Company(), "COSTEDBOM", "Shop floor"));
  const int other = AddReportLayout(Company(), "COSTEDBOM", "Shop floor");
  EXPECT_GT(other, id);

  // The details go with their layout.
  ASSERT_TRUE(AddReportLayoutDetails(Company(), {"MultiLevels", "Sort"}, {"T", "2"}, id));
  std::vector<std::string> codes, values;
  LoadReportLayout(Company(), "BOM", "Shop floor", values, codes);
  EXPECT_EQ(codes, (std::vector<std::string>{"MultiLevels", "Sort"}));
  // Codes and values are parallel lists, matched by position. The code is found whatever its
  // letter case, and a code the layout lacks gives the fallback passed last.
  EXPECT_EQ(GetLayoutSetting(codes, values, "MULTILEVELS", "F"), "T");
  EXPECT_EQ(GetLayoutSetting(codes, values, "Notes", "F"), "F");
  ASSERT_TRUE(DeleteReportLayout(Company(), "BOM", "Shop floor"));
  EXPECT_EQ(Select("select count(*) from RPTSET_DETAIL"), "0");
  EXPECT_EQ(GetReportLayoutId(Company(), "BOM", "Shop floor"), 0);
  // Deleting by class and name leaves the layout of the same name in the other class alone.
  EXPECT_EQ(GetReportLayoutId(Company(), "COSTEDBOM", "Shop floor"), other);
}

TEST_F(ReportRoutinesDb, TheDefaultMovesAndThePickListSelectsIt) {
  for (const char* name : {"First", "Second", "Third"}) AddReportLayout(Company(), "TRAVELER", name);
  AddReportLayout(Company(), "BOM", "Elsewhere");
  ASSERT_TRUE(SetDefaultReportLayout(Company(), "TRAVELER", "Second"));
  // Setting a new default clears the old one, so Second goes back to F. The name is trimmed before
  // it is looked up.
  ASSERT_TRUE(SetDefaultReportLayout(Company(), "TRAVELER", " Third "));
  EXPECT_EQ(Select("select RPTSETM_DESC, RPTSETM_DEFAULT from RPTSET_MASTER where RPTSETM_CLASS = 'TRAVELER'"
                   " order by RPTSETM_UNID"),
            "First,F|Second,F|Third,T");
  ui::TForm form;
  // The picker is declared after the form that owns it, so it is destroyed first.
  ui::TComboBox picker(&form);
  FillLayoutPicker(Company(), picker, "TRAVELER", "");
  EXPECT_EQ(picker.Items().Count(), 3);
  EXPECT_EQ(picker.Text(), "Third");
  // A name that exists wins over the default; one that is gone, as in the next call, falls back to
  // it.
  FillLayoutPicker(Company(), picker, "TRAVELER", " First");
  EXPECT_EQ(picker.Text(), "First");
  FillLayoutPicker(Company(), picker, "TRAVELER", "Gone");
  EXPECT_EQ(picker.Text(), "Third");
}

// A window's options through the manager: saved, changed, restored; an option the layout lacks stays.
TEST_F(ReportRoutinesDb, ALayoutRestoresItsOptionsAndLeavesOthersAlone) {
  ui::TForm form;
  TReportLayouts layouts(form, Company(), "COSTEDBOM", "Costed BOM", 8, 8);
  // The pick list is captioned "Layout" beside it, in the place the list had.
  EXPECT_EQ(layouts.lblLayout->Caption(), "Layout");
  EXPECT_EQ(layouts.lblLayout->FocusControl, layouts.cboLayout);
  EXPECT_LE(layouts.lblLayout->Left() + layouts.lblLayout->Width(), layouts.cboLayout->Left());
  // The caption and the list share a width of 200 from the left edge at 8, so the list still ends
  // at 208.
  EXPECT_EQ(layouts.cboLayout->Left() + layouts.cboLayout->Width(), 8 + 200);
  auto* levels = ui::Create<ui::TCheckBox>(&form);
  auto* sort = ui::Create<ui::TRadioGroup>(&form);
  for (const char* item : {"Item", "Sequence", "Description"}) sort->Items().Add(item);
  auto* depth = ui::Create<ui::TEdit>(&form);
  // Each option pairs a stored code with a control. They are registered before Open.
  layouts.AddOption("MultiLevels", levels);
  layouts.AddOption("SortBy", sort);
  layouts.AddNumberOption("Depth", depth);
  layouts.Open();
  // With no layout stored there is nothing to overwrite, so saving to a new one is the only way to
  // save.
  EXPECT_FALSE(layouts.mniSaveThis->Enabled());
  EXPECT_TRUE(layouts.mniSaveNew->Enabled());

  levels->SetChecked(true);
  sort->SetItemIndex(2);
  depth->SetText("4");
  TScriptedDialogs dialogs;
  dialogs.ExpectInput("New Layout Name", " Deep ");
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "New layout Deep has been added.", ui::mrOk);
  layouts.SaveToNew();
  EXPECT_EQ(layouts.cboLayout->Text(), "Deep");
  EXPECT_TRUE(layouts.mniDelete->Enabled());
  // The name is taken, so the manager warns and adds no second row.
  dialogs.ExpectInput("New Layout Name", "Deep");
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "The layout name already exists.", ui::mrOk);
  layouts.SaveToNew();
  EXPECT_EQ(Select("select count(*) from RPTSET_MASTER"), "1");

  // A layout saved before the window had its depth option: the depth keeps what the screen shows.
  const int id = GetReportLayoutId(Company(), "COSTEDBOM", "Deep");
  ASSERT_TRUE(DeleteReportLayoutDetails(Company(), id));
  // The depth is left out and the sort value is not a number, so one restore covers both cases.
  ASSERT_TRUE(AddReportLayoutDetails(Company(), {"MultiLevels", "SortBy"}, {"T", "x"}, id));
  // The controls are moved off the stored values first, so that a change shows what the restore
  // did and the kept 9 shows what it left alone.
  levels->SetChecked(false);
  sort->SetItemIndex(1);
  depth->SetText("9");
  layouts.ApplySelected();
  EXPECT_TRUE(levels->Checked());
  EXPECT_EQ(sort->ItemIndex(), 0);  // not a whole number: the first item
  EXPECT_EQ(depth->Text(), "9");

  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Replace the current stored settings for layout Deep", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Layout Deep has been updated.", ui::mrOk);
  // Saving replaces the two stored details with the three options on screen: the depth 9 is now
  // stored, and the sort is 0 instead of x.
  layouts.SaveToThis();
  EXPECT_EQ(Select("select RPTSETD_SETCODE, RPTSETD_SETVALUE from RPTSET_DETAIL order by RPTSETD_SETCODE"),
            "Depth,9|MultiLevels,T|SortBy,0");
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "has been set as the default layout for Costed BOMs.", ui::mrOk);
  layouts.SetAsDefault();
  EXPECT_EQ(Select("select RPTSETM_DEFAULT from RPTSET_MASTER"), "T");
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete the Deep layout?", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Layout Deep has been deleted.", ui::mrOk);
  // Deleting through the manager removes the layout and its details, even though it is the
  // default.
  layouts.DeleteLayout();
  EXPECT_EQ(Select("select count(*) from RPTSET_MASTER"), "0");
  EXPECT_EQ(Select("select count(*) from RPTSET_DETAIL"), "0");
}

}  // namespace
