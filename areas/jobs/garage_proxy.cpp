/*
 * Hosts the shared order and job form by moving its main panel into a single proxy window and
 * switching that panel between make jobs, sales orders and quotes. The three public Show methods
 * differ only in the mode and title they hand to ShowMode. The file-level variables remember the
 * window and the last mode and number shown, so that a repeated request just brings the window
 * forward. The panel is borrowed: the destructor gives it back before the window's own children
 * are freed.
 */
#include "areas/jobs/garage_proxy.h"

#include "areas/jobs/garage_jr.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/jobs/jobs_screen_modes.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

namespace {
TfrmGarageProxy* proxy = nullptr;
std::string lastMode, lastNumber;
// Not reset when the window closes, because the preparation belongs to the form, which lives on; a
// second window must not repeat it.
bool prepared = false;
}  // namespace

TfrmGarageProxy::TfrmGarageProxy(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmGarageProxy");
  SetBounds(0, 0, 1000, 640);
}

TfrmGarageProxy::~TfrmGarageProxy() {
  // The form's panel goes back to the form, which outlives this window.
  if (coreui::TfrmJobsBase* form = coreui::JobsForm(); form && form->pnlMain->Parent() == this)
    form->pnlMain->SetParent(form);
  // Only the registered window may clear the shared state, so destroying another instance leaves
  // the current one known.
  if (proxy == this) {
    proxy = nullptr;
    lastMode.clear();
    lastNumber.clear();
  }
}

TfrmGarageProxy* TfrmGarageProxy::Instance() { return proxy; }

void TfrmGarageProxy::ShowMakeJobs(const std::string& number) { ShowMode("MakeJobs", "Jobs", number); }
void TfrmGarageProxy::ShowSalesOrders(const std::string& number) { ShowMode("SalesJobs", "Sales Orders", number); }
void TfrmGarageProxy::ShowQuotes(const std::string& number) { ShowMode("QuoteJobs", "Quotes", number); }

void TfrmGarageProxy::ShowMode(const std::string& mode, const std::string& title, const std::string& number) {
  coreui::TfrmJobsBase* form = coreui::JobsForm();
  if (!form) return;
  // Asking again for what is already on show skips the reload, so the user's page and current row
  // are left as they are.
  if (proxy && mode == lastMode && number == lastNumber) {
    coreui::TVyxForm::ActivateInstance<TfrmGarageProxy>();
    proxy->Show();
    return;
  }
  if (!proxy) {
    proxy = coreui::TVyxForm::CreateSingleInstance<TfrmGarageProxy>();
    form->pnlMain->SetParent(proxy);
  }
  form->ApplyDecimalFormats();
  // A refused mode returns before lastMode and lastNumber are stored, so the next request for it
  // is tried again in full.
  if (!coreui::ApplyJobModeCaptions(*form, mode)) return;
  lastMode = mode;
  lastNumber = number;
  proxy->SetCaption(title);
  form->tnJobs->SetActivePage(form->tbsList);
  proxy->Show();
  if (!prepared) {
    prepared = true;
    TGarageJr::Instance().PrepareJobsForm(*form);
  }
  form->tnJobsChange();
  if (number.empty()) return;
  if (!form->qryJobs.Active() ||
      !form->qryJobs.Locate("JOBNO", base::Variant(number), db::loCaseInsensitive))
    ui::MessageDlg("ID No. " + number + " was not found. The jobs screen will instead " +
                       "display the information for the first job in the list.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
}

}  // namespace jobs
