/*
 * Runs one set of tests over three price screens built on the base form TfrmCustPrice: customer by
 * item, customer by descriptor and customer type by descriptor. A test opens the screen of its
 * case, adds price rows by plain SQL or enters them through the form, then compares the controls,
 * the error rows and the list. The fixture keeps the open screen and reads the table's name and
 * columns from it, so Open has to come before AddPrices. Rows added by SQL show only once the list
 * is loaded again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "areas/sales/prices/cust_prices.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/data/tests/regi_login_fixture.h"
#include "core/ui/grid/grid_output.h"
#include "platform/base/datetime.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

using coreui::TCustPriceMode;
using coreui::TfrmCustPrice;
using coreui::TPricingScheme;

// Holds what differs between the screens. Open hands back the shared base, so the tests need no
// type of their own; AddPrices writes BOLT itself, whatever SecondKey says.
struct TScreenCase {
  const char *Name;
  std::function<TfrmCustPrice *()> Open;
  const char *Caption, *FilterType, *FilterLabel, *FirstKey, *SecondKey, *OutputTitle;
};

const TScreenCase kScreens[] = {
    {"CustItem", [] { return ui::Create<sales::TfrmCustItem>(&ui::Application()); }, "Pricing - Customer / Item",
     "By Cust / Item", "By Customer Name", "ACME", "BOLT", "Cust Item Prices"},
    {"CustDesc", [] { return ui::Create<sales::TfrmCustDescp>(&ui::Application()); },
     "Pricing - Customer / Descriptor", "By Cust / Desc", "By Customer Name", "ACME", "BOLT", "Cust Desc Prices"},
    {"CustTypeDesc", [] { return ui::Create<sales::TfrmCustTypeDesc>(&ui::Application()); },
     "Pricing - Customer Type / Descriptor", "By Cust Type / Descriptor", "By Customer Type", "TRADE", "BOLT",
     "Cust Desc Prices"},
};

class CustPriceScreens : public testing_support::DbTest, public testing::WithParamInterface<TScreenCase> {
 protected:
  // BOLT goes into both masters under one description, because the second key is an item on one
  // screen and a descriptor on the other two.
  void SetUp() override {
    DbTest::SetUp();
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('BOLT', 'Hex bolt')");
    Exec("INSERT INTO DESCRIPT (ID, DESCRIPT) VALUES ('BOLT', 'Hex bolt')");
    Exec("INSERT INTO CUSTTYPE (CUSTTYPE, DESCRPT) VALUES ('TRADE', 'Trade')");
  }
  // The screen goes first and pending messages run, then the shared queries and settings are
  // released, all before the base fixture's own TearDown. The pointer is null in a test that never
  // called Open.
  void TearDown() override {
    if (screen_) screen_->Free();
    ui::Application().ProcessMessages();
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    core::FreeVyxSystemSettings();
    DbTest::TearDown();
  }
  void Exec(const std::string &sql, const std::vector<base::Variant> &values = {}) {
    Company().Execute(sql, values);
  }
  const core::TCustPriceTable &Table() { return screen_->Def().Table(); }
  // Stores one-day prices two days apart, on 1, 3 and 5 January 2030 for a count of 3, so the rows
  // of one call never overlap. A second call starts again at 1 January and repeats dates, which
  // works because the SQL goes past the form's checks; next_ keeps the IDs distinct.
  void AddPrices(int count, double fixed = 5, double percent = 0) {
    const base::TDateTime start = base::EncodeDate(2030, 1, 1);
    for (int i = 0; i < count; ++i)
      Exec("INSERT INTO " + Table().Table + " (ID, ACUST, " + Table().SecondKeyColumn +
               ", FIXPRICE, PERBASE, USEFORMULA, FROMDATE, TODATE) VALUES (?, ?, 'BOLT', ?, ?, 'F', ?, ?)",
           {next_++, std::string(GetParam().FirstKey), fixed, percent, start + i * 2, start + i * 2});
  }
  TfrmCustPrice &Open() {
    screen_ = GetParam().Open();
    screen_->Show();
    return *screen_;
  }
  // Walks memErrors to its end. Tests compare the whole result, so an extra or repeated error
  // fails them as surely as a missing one.
  std::vector<std::string> ErrorRows() {
    std::vector<std::string> rows;
    db::TMemData &e = screen_->memErrors;
    for (e.First(); !e.Eof(); e.Next())
      rows.push_back(e.FieldByName("FIELDNAME").AsString() + ": " + e.FieldByName("ERROR").AsString());
    return rows;
  }
  TfrmCustPrice *screen_ = nullptr;
  int next_ = 100;
};

TEST_P(CustPriceScreens, PagesOfThirty) {
  TfrmCustPrice &s = Open();
  EXPECT_EQ(s.Caption(), GetParam().Caption);
  EXPECT_EQ(s.cbxFilterType->Items().Strings(0), GetParam().FilterType);
  EXPECT_EQ(s.lblFilter->Caption(), GetParam().FilterLabel);
  EXPECT_FALSE(s.btnEdit->Enabled()); // an empty list
  EXPECT_FALSE(s.btnDelete->Enabled());
  EXPECT_FALSE(s.btnOutput->Enabled());
  AddPrices(30);
  s.ReloadFirstPage();
  EXPECT_EQ(s.lblPage->Caption(), "All Records");
  EXPECT_FALSE(s.btnPrev->Visible());
  EXPECT_FALSE(s.btnNext->Visible());
  // Thirty rows still fit one page; the 31st makes a second, with 30 rows and Next on the first, 1
  // row and Previous on the last.
  AddPrices(1);
  s.ReloadFirstPage();
  EXPECT_EQ(s.ViewModel.List.GetDataSet().RecordCount(), 30);
  EXPECT_TRUE(s.ViewModel.List.HasMorePages());
  EXPECT_EQ(s.lblPage->Caption(), "Page 1");
  EXPECT_TRUE(s.btnNext->Visible());
  EXPECT_TRUE(s.btnNext->Enabled());
  EXPECT_FALSE(s.btnPrev->Enabled());
  s.btnNextClick();
  EXPECT_EQ(s.ViewModel.List.GetDataSet().RecordCount(), 1);
  EXPECT_TRUE(s.btnPrev->Enabled());
  EXPECT_FALSE(s.btnNext->Enabled());
}

TEST_P(CustPriceScreens, OutputOpensTheOutputWindowOnTheListUnderTheScreensTitle) {
  // The output window keeps its layouts in the registry of the system database.
  core_test::TConnectedSysDB sys(Dbs());
  ASSERT_TRUE(sys.Connected);
  TfrmCustPrice &s = Open();
  AddPrices(1);
  s.ReloadFirstPage();
  ASSERT_TRUE(s.btnOutput->Enabled());
  std::vector<std::string> seen;
  coreui::TFrmGridOutput::OnPrepared() = [&seen](coreui::TFrmGridOutput &output) {
    seen.push_back(output.ReportTitle());
  };
  testing_support::TModalScript modal;
  // Answers the modal output window with Cancel. The answer has to be in place before the click
  // that opens the window.
  modal.On<coreui::TFrmGridOutput>([](coreui::TFrmGridOutput &output) { output.SetModalResult(ui::mrCancel); });
  s.btnOutput->UserClick();
  // The lambda holds a reference to the local seen, so the static hook must not outlive this test.
  coreui::TFrmGridOutput::OnPrepared() = nullptr;
  EXPECT_EQ(seen, std::vector<std::string>{GetParam().OutputTitle});
}

TEST_P(CustPriceScreens, NewTakesTheFiltersAndSaveShowsTheMissingPriceOnce) {
  TfrmCustPrice &s = Open();
  s.edtFirstKeyFilter->SetText(GetParam().FirstKey);
  s.btnNewClick();
  EXPECT_EQ(s.Mode(), TCustPriceMode::Create);
  EXPECT_EQ(s.ViewModel.Obj.FirstKeyField().AsString(), GetParam().FirstKey);
  EXPECT_FALSE(s.edtFirstKey->Enabled());
  EXPECT_TRUE(s.edtSecondKey->Enabled());
  EXPECT_TRUE(s.edtSecondKey->Focused());
  s.btnCancelClick();

  // The first key filter is still set, so now both keys are given: New fills them in, looks up the
  // description and moves the focus on to the price.
  s.edtSecondKeyFilter->SetText(GetParam().SecondKey);
  s.btnNewClick();
  EXPECT_FALSE(s.edtSecondKey->Enabled());
  EXPECT_TRUE(s.edtFixedPrice->Focused());
  EXPECT_EQ(s.ViewModel.Obj.DescriptField().AsString(), "Hex bolt");
  // 174 is the height without errors; the refused save below makes it 284, 110 more for the error
  // rows, and a good save brings it to 0.
  EXPECT_EQ(s.EditPanelHeight(), 174);
  s.btnSaveClick();
  // TCustPriceObj reports a missing amount on both the fixed price and the percent; the screen is
  // expected to show just the row of the amount in use.
  EXPECT_EQ(ErrorRows(), (std::vector<std::string>{"FIXEDPRICE: Please enter either a fixed price or %"}));
  EXPECT_EQ(s.EditPanelHeight(), 284);
  EXPECT_EQ(s.Mode(), TCustPriceMode::Create);
  s.ViewModel.Obj.FixedPriceField().SetAsFloat(-2);
  s.btnSaveClick();
  EXPECT_EQ(ErrorRows(), (std::vector<std::string>{"FIXEDPRICE: A negative Price is not allowed"}));
  s.ViewModel.Obj.FixedPriceField().SetAsFloat(2.5);
  s.btnSaveClick();
  EXPECT_EQ(s.Mode(), TCustPriceMode::Browse);
  EXPECT_EQ(s.EditPanelHeight(), 0);
  ASSERT_EQ(s.ViewModel.List.GetDataSet().RecordCount(), 1);
  EXPECT_EQ(s.ViewModel.List.GetDataSet().FieldByName("FIXEDPRICE").AsFloat(), 2.5);
}

TEST_P(CustPriceScreens, AFirstKeyLeftEmptyShowsAtOnce) {
  TfrmCustPrice &s = Open();
  s.btnNewClick();
  EXPECT_TRUE(s.edtFirstKey->Focused()); // filter type "Search" or no filters: both keys free
  s.EditorExit(Table().FirstKeyField);
  const std::string message = s.Def().Table().FirstKeyMessage;
  EXPECT_EQ(ErrorRows(), (std::vector<std::string>{Table().FirstKeyField + ": " + message}));
  EXPECT_TRUE(s.imgErrFirstKey->Visible());
  EXPECT_FALSE(s.imgErrSecondKey->Visible()); // not left yet
}

TEST_P(CustPriceScreens, EditOfAZeroPriceOpensWithPercentOfBase) {
  TfrmCustPrice &s = Open();
  // With both amounts 0 the row does not say how it was priced. The screen then takes percent of
  // base, and the missing amount is reported there instead of on the fixed price.
  AddPrices(1, 0, 0);
  s.ReloadFirstPage();
  s.btnEditClick();
  EXPECT_EQ(s.Mode(), TCustPriceMode::Edit);
  EXPECT_EQ(s.Scheme(), TPricingScheme::PercentOfBase);
  EXPECT_FALSE(s.edtFirstKey->Enabled());
  EXPECT_FALSE(s.edtSecondKey->Enabled());
  EXPECT_TRUE(s.edtPercentBase->Visible());
  EXPECT_FALSE(s.edtFixedPrice->Visible());
  EXPECT_EQ(s.lblAmount->Caption(), "Percent Base");
  s.btnSaveClick();
  EXPECT_EQ(ErrorRows(), (std::vector<std::string>{"PERCENTBASE: Please enter either a fixed price or %"}));
  s.ViewModel.Obj.PercentBaseField().SetAsFloat(80);
  s.btnSaveClick(); // never in conflict with itself
  EXPECT_EQ(s.Mode(), TCustPriceMode::Browse);
  s.btnDeleteClick(); // no question asked
  EXPECT_EQ(s.ViewModel.List.GetDataSet().RecordCount(), 0);
}

TEST_P(CustPriceScreens, FilterByThisCustomerLeavesTheSearch) {
  TfrmCustPrice &s = Open();
  // No reload follows: the 2 rows counted below appear because changing the filter loads the list
  // again. Their key lacks "hex", so the description "Hex bolt" is what matches.
  AddPrices(2);
  s.cbxFilterType->UserSelect(1);
  EXPECT_EQ(s.FilterType(), 1);
  EXPECT_EQ(s.lblFilter->Caption(), "Search");
  s.edtSearch->SetText("hex");
  EXPECT_EQ(s.ViewModel.List.GetDataSet().RecordCount(), 2);
  s.mnuFilterLikeCust->Click();
  EXPECT_EQ(s.FilterType(), 0);
  EXPECT_EQ(s.cbxFilterType->ItemIndex(), 0);
  EXPECT_EQ(s.edtSearch->Text(), "");
  EXPECT_EQ(s.edtFirstKeyFilter->Text(), GetParam().FirstKey);
  EXPECT_EQ(s.edtSecondKeyFilter->Text(), "");
  EXPECT_TRUE(s.edtFirstKeyFilter->Visible());
  EXPECT_FALSE(s.edtSearch->Visible());
  EXPECT_EQ(s.ViewModel.List.GetDataSet().RecordCount(), 2);
}

// The case's Name ends the test's name, as in Screens/CustPriceScreens.PagesOfThirty/CustItem, so
// it must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Screens, CustPriceScreens, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<TScreenCase> &p) { return p.param.Name; });

// Borrows the fixture's setup for a test that has no case. GetParam may not be called here, which
// rules out Open and AddPrices.
class CustPriceCommands : public CustPriceScreens {};

TEST_F(CustPriceCommands, TheContractPricingCommandsOpenOneScreenEach) {
  sales::InstallPriceCommands();
  const struct {
    const char *Command;
    std::function<coreui::TVyxForm *()> Find;
  } commands[] = {
      {"CustomerItemPrice1", [] { return coreui::TVyxForm::FindInstance<sales::TfrmCustItem>(); }},
      {"CustomerDescriptorPrices1", [] { return coreui::TVyxForm::FindInstance<sales::TfrmCustDescp>(); }},
      {"PricingCustomerTypedescriptor1", [] { return coreui::TVyxForm::FindInstance<sales::TfrmCustTypeDesc>(); }},
  };
  for (const auto &c : commands) {
    SCOPED_TRACE(c.Command);
    const shell::TMenuCommand *command = shell::FindMenuCommand(c.Command);
    ASSERT_NE(command, nullptr);
    (*command)(nullptr);
    coreui::TVyxForm *first = c.Find();
    ASSERT_NE(first, nullptr);
    (*command)(nullptr); // the open one comes to the front
    EXPECT_EQ(c.Find(), first);
    // The command opened this form, so screen_ is null and TearDown would not free it.
    first->Free();
    ui::Application().ProcessMessages();
  }
  shell::ClearMenuCommands();
}

}  // namespace
