// Screens in the states a person brings them to, beyond what a menu command opens, drawn offscreen through Qt and
// checked for captions cut by their controls, by the edges of what holds them or by the controls around them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/screen_tests/screen_fixture.h"
#include "areas/inventory/counts/stock_count_select.h"
#include "areas/sales/orderform/new_sales_order.h"
#include "areas/sales/tests/garage_sample_fixture.h"
#include "areas/shell/setup/email_user_setup.h"
#include "platform/qt/layout_check.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace {

class ScreenStatesQt : public screen_tests::TScreenCompanyTest {
 protected:
  std::vector<std::string> Cuts(ui::TForm& form) {
    form.Show();
    qtui::TQtApplication::Flush();
    std::vector<std::string> cuts;
    for (const qtui::TCutText& cut : qtui::FindCutTexts(qtui::TQtApplication::Instance()->Renderer(), form))
      cuts.push_back(qtui::Describe(cut));
    return cuts;
  }
};

TEST_F(ScreenStatesQt, TheCustomListOfANewStockCountDrawsItsCaptionsWhole) {
  auto* dialog = ui::Create<inventory::TFrmStkCntSelect>(&ui::Application());
  EXPECT_EQ(Cuts(*dialog), std::vector<std::string>{});
}

TEST_F(ScreenStatesQt, UserEmailSettingsDrawItsCaptionsWhole) {
  auto* form = ui::Create<shell::TfrmEmailUserSetup>(&ui::Application());
  form->SetCaption("User Email Settings for ADMIN");
  form->LoadSettings("ADMIN");
  EXPECT_EQ(Cuts(*form), std::vector<std::string>{});
}

// A new order of the sample company, as Sales Orders > New Order > a customer > OK leaves it.
class NewOrderStatesQt : public sales_test::GarageSampleOrderTest {
 protected:
  void SetUp() override {
    GarageSampleOrderTest::SetUp();
    testing_support::TModalScript modal;
    modal.On<sales::TfrmNewSalesOrder>([](sales::TfrmNewSalesOrder& d) {
      d.edtCustomer->SetText("Harbour Marine Ltd");
      d.btnOkClick();
    });
    form->tnJobs->UserSelectPage(form->tbsList);
    form->bbnAddClick();
    ASSERT_EQ(form->tblJobs.FieldByName("JOBNO").AsString(), "SO1002");
  }
  // The form's widgets go with the events they were put away for.
  void TearDown() override {
    form.reset();
    qtui::TQtApplication::Flush();
    GarageSampleOrderTest::TearDown();
  }
  // The texts cut and the boxes without a caption a person reads while the page shows.
  std::vector<std::string> Faults(ui::TTabSheet* page) {
    form->tnJobs->UserSelectPage(page);
    qtui::TQtApplication::Flush();
    const qtui::TRenderer& renderer = qtui::TQtApplication::Instance()->Renderer();
    std::vector<std::string> faults;
    for (const qtui::TCutText& cut : qtui::FindCutTexts(renderer, *form)) faults.push_back(qtui::Describe(cut));
    for (const qtui::TMissingCaption& missing : qtui::FindMissingCaptions(renderer, *form))
      faults.push_back(qtui::Describe(missing));
    return faults;
  }
};

TEST_F(NewOrderStatesQt, TheHeaderOfANewOrderCaptionsEveryBoxAndShowsItsPromiseDate) {
  EXPECT_EQ(Faults(form->tbsHeader), std::vector<std::string>{});
  EXPECT_EQ(form->dbdNeedDate->Date(), base::DateOf(form->tblJobs.FieldByName("NEEDDATE").AsDateTime()))
      << "the promise date the dialog took";
}

TEST_F(NewOrderStatesQt, TheLinesPageOfANewOrderCaptionsEveryBoxAndDrawsItsTextsWhole) {
  EXPECT_EQ(Faults(form->tbsDetail), std::vector<std::string>{});
}

}  // namespace
