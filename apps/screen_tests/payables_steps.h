#pragma once
// The payables screens of the sample company as a person works them through Qt: a supplier invoice's header typed
// field by field, and the check run that Pay in Payment Processing starts, answered form by form.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/screen_tests/sample_qt_fixture.h"
#include "areas/purchasing/payables/check_run.h"
#include "areas/purchasing/payables/cheque_produce.h"
#include "areas/purchasing/payables/cheque_run2.h"
#include "areas/purchasing/payables/cheque_run3.h"
#include "areas/purchasing/payables/supp_expense.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/ui/tests/program_folder_fixture.h"

extern const char* const BRUL_SHIPPED_REPORTS;  // given by the build

namespace screen_tests {

class TPayablesQtTest : public TSampleQtTest {
 protected:
  void TearDown() override {
    core::FreeTaxSettings();
    TSampleQtTest::TearDown();
  }
  // The program's Reports folder with the shipped cheque layout the sample's bank prints on.
  void ShipChequeLayout() {
    program_ = std::make_unique<coreui_tests::TProgramFolder>();
    std::filesystem::create_directories(program_->Path("Reports"));
    std::filesystem::copy_file(std::string(BRUL_SHIPPED_REPORTS) + "/ch-Check-Stub.rtm",
                               program_->Path("Reports/ch-Check-Stub.rtm"));
  }
  // New on Supplier Invoices, the supplier typed by name and each amount typed and left by Tab.
  static void TypeInvoiceHeader(purchasing::TfrmSuppExpense& form, const std::string& supplier,
                                const std::string& invoiceNo, const std::string& nett, const std::string& tax) {
    Click(form.btnAdd);
    TypeInto(form.edtSupp, supplier);
    Key(Qt::Key_Tab);
    TypeInto(form.edtInvNo, invoiceNo);
    Key(Qt::Key_Tab);
    TypeInto(form.edtNett, nett);
    Key(Qt::Key_Tab);
    TypeInto(form.edtTax, tax);
    Key(Qt::Key_Tab);
  }
  // The check run after Pay: Print Checks on the payments' preview, the pay date and first check number taken as
  // offered, the checks printed to their preview (`look` at it) and posted through that number. Each form's
  // caption goes to `steps`.
  void AnswerTheCheckRun(std::vector<std::string>& steps, std::function<void(qtui::TPreviewWindow&)> look) {
    auto first = std::make_shared<std::string>();
    Modals["TfrmChequeProduce"] = [&steps](ui::TForm& screen) {
      auto& form = dynamic_cast<purchasing::TfrmChequeProduce&>(screen);
      steps.push_back(form.Caption());
      Click(form.btnPrintChecks);
    };
    Modals["TfrmCheckRun"] = [&steps, first](ui::TForm& screen) {
      auto& form = dynamic_cast<purchasing::TfrmCheckRun&>(screen);
      steps.push_back(form.Caption());
      *first = form.edtStartNo->Text();
      Click(form.btnOK);
    };
    Modals["TfrmChequeRun2"] = [this, &steps, look](ui::TForm& screen) {
      auto& form = dynamic_cast<purchasing::TfrmChequeRun2&>(screen);
      steps.push_back(form.Caption());
      if (!form.ckPrintPreview->Checked()) Click(form.ckPrintPreview);
      OnPreview(look);
      Click(form.btnPrintChecks);
    };
    Modals["TfrmChequeRun3"] = [&steps, first](ui::TForm& screen) {
      auto& form = dynamic_cast<purchasing::TfrmChequeRun3&>(screen);
      steps.push_back(form.Caption());
      TypeInto(form.edtPostThru, *first);
      Click(form.btnPostChecks);
    };
  }
  // Wraps the handler of a modal form's class with checks made before it is worked.
  void CheckBefore(const std::string& className, std::function<void(ui::TForm&)> check) {
    Modals[className] = [check, work = Modals[className]](ui::TForm& form) {
      check(form);
      if (work) work(form);
    };
  }

 private:
  std::unique_ptr<coreui_tests::TProgramFolder> program_;
};

}  // namespace screen_tests
