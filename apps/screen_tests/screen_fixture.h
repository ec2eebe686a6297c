#pragma once
// A fresh company with every area's menu commands and link screens installed, for the tests that open the
// program's screens through Qt; and the dialogs service that declines every question on the way.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/brulmain/install_areas.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/program_state.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/tests/codes_fixture.h"
#include "core/ui/lookups/form_linker.h"
#include "platform/qt/qt_application.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"
#include "testing/ui/declining_dialogs.h"

namespace screen_tests {

using testing_support::TDecliningDialogs;

// The top-level forms on screen now.
inline std::vector<ui::TForm*> ShownForms() {
  std::vector<ui::TForm*> forms;
  for (int i = 0; i < ui::Application().FormCount(); ++i)
    if (ui::TForm* f = ui::Application().Forms(i); f->Visible() && !f->Parent()) forms.push_back(f);
  return forms;
}

class TScreenCompanyTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    core::TSysDBObj& sys = core::GetSysDBObj();
    ASSERT_TRUE(sys.ConnectSystemDB(Dbs().SystemPath(), false));
    sys.AssignMainDatabase(Company());
    sys.GetFingerPrint();  // as the login does: the bill-of-material screens need the company registered
    // The second connection the login points at the company: query pools and postings run on it.
    ibo_ = std::make_unique<core::TdmVyx_IBO>();
    ibo_->ConfigureConnection("", Dbs().CompanyPath());
    ibo_->IB_Vyx_Connection.Connect();
    core::SetCurrentUserNameSource([] { return std::string("ADMIN"); });
    shell::TLoginUtils::SetCurrentUserName("ADMIN");
    InstallAreaCommands();
  }
  // What the login does besides: the company's fingerprint read, and the second connection the schedules
  // and cost roll-ups read through opened on the same company. Without it those screens stop at their first
  // query with an error.
  void AsAfterLogin() {
    core::GetSysDBObj().GetFingerPrint();
    ibo_ = std::make_unique<core::TdmVyx_IBO>();
    ibo_->ConfigureConnection("", Dbs().CompanyPath());
    ibo_->IB_Vyx_Connection.Connect();
  }
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    qtui::TQtApplication::Flush();
    shell::ClearMenuCommands();
    for (int i = 0; i < coreui::kLinkScreenCount; ++i) coreui::TVyxFormLinker::Uninstall(static_cast<coreui::TLinkTarget>(i));
    coreui::TVyxFormLinker::Hooks() = {};
    core::SetCurrentUserNameSource(nullptr);
    ibo_.reset();
    core::FreeSysDBObj();
    ibo_.reset();  // its attachments go before the database files
    CodesTest::TearDown();
  }

 private:
  std::unique_ptr<core::TdmVyx_IBO> ibo_;
};

}  // namespace screen_tests
