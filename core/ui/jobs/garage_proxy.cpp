/*
 * Shows the order and job form inside one pop-up window, in any of three modes. Every show call
 * ends in ShowMode, which takes the form's main panel into the window, sets captions and tabs for
 * the mode, runs the one-time preparation and then looks for the requested number. The window
 * pointer, the last request and the two installed callbacks are shared file-level state, so a
 * factory has to be installed before the first show when no form exists yet.
 */
#include "core/ui/jobs/garage_proxy.h"

#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/jobs/jobs_screen_modes.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/variant.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

namespace {

TfrmGarageProxy* proxy = nullptr;
// The last request that was shown. Closing the window clears both, so reopening the same job runs
// the full path again.
std::string lastMode, lastNumber;
// Stays set when the window closes; only Finalize clears it, so the preparation runs once until
// then.
bool formPrepared = false;
std::function<TfrmJobsBase*()> jobsFormFactory;
std::function<void(TfrmJobsBase&)> firstPreparation;

bool KnownMode(const std::string& mode) { return mode == "MakeJobs" || mode == "SalesJobs" || mode == "QuoteJobs"; }

TfrmJobsBase* TheJobsForm() {
  if (TfrmJobsBase* form = JobsForm()) return form;
  return jobsFormFactory ? jobsFormFactory() : nullptr;
}

}  // namespace

TfrmGarageProxy::TfrmGarageProxy(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmGarageProxy");
  SetPosition(ui::TPosition::poScreenCenter);
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    FormClose();
    // Hiding keeps the window and the panel inside it for the next show.
    action = ui::TCloseAction::caHide;
  };
}

TfrmGarageProxy::~TfrmGarageProxy() {
  // The form's panel goes back to the form, which outlives this window.
  if (TfrmJobsBase* form = JobsForm(); form && form->pnlMain->Parent() == this) form->pnlMain->SetParent(form);
  if (proxy == this) proxy = nullptr;
}

TfrmGarageProxy* TfrmGarageProxy::Instance() { return proxy; }

void TfrmGarageProxy::SetJobsFormFactory(std::function<TfrmJobsBase*()> factory) {
  jobsFormFactory = std::move(factory);
}

void TfrmGarageProxy::SetFirstPreparation(std::function<void(TfrmJobsBase&)> prepare) {
  firstPreparation = std::move(prepare);
}

// The two installed callbacks are kept, so a later show can build a new window and prepare the
// form again.
void TfrmGarageProxy::Finalize() {
  lastMode.clear();
  lastNumber.clear();
  formPrepared = false;
  if (proxy) proxy->Free();
}

bool TfrmGarageProxy::ShowMakeJobs(const std::string& number) { return ShowMode("MakeJobs", "Jobs", number); }
void TfrmGarageProxy::ShowSalesOrders(const std::string& number) { ShowMode("SalesJobs", "Sales Orders", number); }
void TfrmGarageProxy::ShowQuotes(const std::string& number) { ShowMode("QuoteJobs", "Quotes", number); }

bool TfrmGarageProxy::ShowMode(const std::string& mode, const std::string& caption, const std::string& number) {
  // Asking twice for job 1001 in the same mode only raises the window, leaving the page and the
  // row the user has reached.
  if (proxy && mode == lastMode && number == lastNumber) {
    RestoreAndBringToFront(proxy);
    proxy->Show();
    return true;
  }
  TfrmJobsBase* form = TheJobsForm();
  if (!form) {
    if (auto& notice = TVyxFormLinker::Hooks().showNotice) notice(caption, "TfrmJobs");
    return false;
  }
  lastMode = mode;
  lastNumber = number;
  if (!proxy) {
    proxy = new TfrmGarageProxy(nullptr);
    form->pnlMain->SetParent(proxy);
    form->pnlMain->SetAlign(ui::TAlign::alClient);
  }
  form->ApplyDecimalFormats();
  if (!KnownMode(mode) || !ApplyJobModeCaptions(*form, mode)) return false;
  if (mode == "MakeJobs") {
    form->tbsInvoice->SetTabVisible(false);
    form->tbsQuote->SetTabVisible(false);
    form->btnInvoice->SetVisible(false);
  }
  proxy->SetCaption(caption);
  form->tnJobs->SetActivePage(form->tbsList);
  proxy->Show();
  if (!formPrepared) {
    // Set before the call, so a show started from inside the preparation does not run it a second
    // time.
    formPrepared = true;
    if (firstPreparation) firstPreparation(*form);
  }
  form->tnJobsChange();
  // Without a number the list simply opens, and that counts as success.
  if (number.empty()) return true;
  // Letter case is ignored, so "ab12" finds "AB12"; a job list that is not open counts as not
  // found.
  if (form->qryJobs.Active() && form->qryJobs.Locate("JOBNO", base::Variant(number), db::loCaseInsensitive)) return true;
  ui::MessageDlg("ID No. " + number + " was not found. The jobs screen will instead " +
                     "display the information for the first job in the list.",
                 ui::TMsgDlgType::mtWarning, ui::mbOK);
  return false;
}

void TfrmGarageProxy::FormClose() {
  lastMode.clear();
  lastNumber.clear();
  Hide();
}

}  // namespace coreui
