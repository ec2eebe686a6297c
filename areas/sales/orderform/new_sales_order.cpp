/*
 * Asks how a new sales order or quote is to begin and hands the answer back as a request and an
 * info record. The mode is read once in the constructor and decides captions, available options
 * and the resulting status. The radio buttons drive rbOrderEntryClick, which shows the group boxes
 * that apply, clears the hidden ones and stacks the rest. Box visibility then acts as shared
 * state: btnOkClick checks the visible boxes, and SetGlobals takes the copy source from the
 * visible one. Execute calls SetGlobals only after OK has passed those checks.
 */
#include "areas/sales/orderform/new_sales_order.h"

#include "areas/jobs/job/job_pricing.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/program_state.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/lookups/so_lookups.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "platform/base/strings.h"

namespace sales {

namespace {

// Owner and parent are separate here because the dialog owns the controls while most of them sit
// inside a group box. An empty caption is not set.
template <class T>
T* Make(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, const std::string& caption,
        int left, int top, int width, int height = 21) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  if (!caption.empty()) c->SetCaption(caption);
  c->SetBounds(left, top, width, height);
  return c;
}

}  // namespace

TfrmNewSalesOrder::TfrmNewSalesOrder(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmNewSalesOrder");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(420);
  // Any list mode other than SalesJobs makes this a quote dialog.
  quoteMode_ = core::CurrentJobListMode != "SalesJobs";
  const std::string word = quoteMode_ ? "Quote" : "Sales Order";
  SetCaption(quoteMode_ ? "New Quote" : "New Sales Order");

  gbType = Make<ui::TGroupBox>(this, this, "gbType", "", 0, 0, 420, 120);
  lblType = Make<ui::TLabel>(this, gbType, "lblType", word + " Type", 8, 20, 110);
  gbType->SetCaption(lblType->Caption());
  cbxSOTypes = Make<ui::TComboBox>(this, gbType, "cbxSOTypes", "", 124, 16, 200);
  rbOrderEntry = Make<ui::TRadioButton>(this, gbType, "rbOrderEntry", quoteMode_ ? "Quote Entry" : "Order Entry", 8,
                                        48, 120);
  rbCopySO = Make<ui::TRadioButton>(this, gbType, "rbCopySO", "Copy SO", 8, 70, 120);
  rbCopyTemp = Make<ui::TRadioButton>(this, gbType, "rbCopyTemp", "Copy Template", 8, 92, 120);
  rbCreateTemp = Make<ui::TRadioButton>(this, gbType, "rbCreateTemp", "Create Template", 140, 48, 120);
  rbCopyQuote = Make<ui::TRadioButton>(this, gbType, "rbCopyQuote", "Copy Quote", 140, 70, 120);
  // A template cannot be made from a quote: SetGlobals raises for that combination, so the option
  // is not offered.
  rbCreateTemp->SetVisible(!quoteMode_);

  gbTemplateInfo = Make<ui::TGroupBox>(this, this, "gbTemplateInfo", "Template Info", 0, 0, 420, 76);
  edtTemplateName = Make<ui::TEdit>(this, gbTemplateInfo, "edtTemplateName", "", 124, 18, 260);
  // These three sit in their own group box, apart from the five entry options, so one of each set
  // can be checked at the same time.
  rbTempTypeNormal = Make<ui::TRadioButton>(this, gbTemplateInfo, "rbTempTypeNormal", "Normal", 8, 48, 90);
  rbTempTypeSO = Make<ui::TRadioButton>(this, gbTemplateInfo, "rbTempTypeSO", "Copy SO", 110, 48, 90);
  rbTempTypeTemp = Make<ui::TRadioButton>(this, gbTemplateInfo, "rbTempTypeTemp", "Copy Template", 210, 48, 120);

  gbOrderInfo = Make<ui::TGroupBox>(this, this, "gbOrderInfo", quoteMode_ ? "Quote Info" : "Order Info", 0, 0, 420,
                                    100);
  edtCustomer = Make<ui::TEdit>(this, gbOrderInfo, "edtCustomer", "", 124, 18, 260);
  dtpPromise = Make<ui::TDateTimePicker>(this, gbOrderInfo, "dtpPromise", "", 124, 44, 120);
  edtPONumber = Make<ui::TEdit>(this, gbOrderInfo, "edtPONumber", "", 124, 70, 160);
  // Each edit of the boxes says what it takes.
  const auto label = [this](ui::TWinControl* box, const std::string& name, const std::string& caption, int left,
                            int top, ui::TWinControl* edit) {
    Make<ui::TLabel>(this, box, name, caption, left, top + 3, 112)->FocusControl = edit;
  };
  label(gbTemplateInfo, "lblTemplateName", "Template Name", 8, 18, edtTemplateName);
  label(gbOrderInfo, "lblCustomer", "Customer", 8, 18, edtCustomer);
  label(gbOrderInfo, "lblPromise", "Promise Date", 8, 44, dtpPromise);
  label(gbOrderInfo, "lblPONumber", "PO Number", 8, 70, edtPONumber);

  // Builds one copy box: a source number and a quantity factor. The edit and factor arguments are
  // references to the form's pointer members, so the call fills them in as well as returning the
  // box.
  const auto copyBox = [this](const std::string& name, const std::string& caption, ui::TEdit*& edit,
                              ui::TSpinEdit*& factor, const std::string& editName, const std::string& factorName) {
    ui::TGroupBox* box = Make<ui::TGroupBox>(this, this, name, caption, 0, 0, 420, 50);
    edit = Make<ui::TEdit>(this, box, editName, "", 124, 18, 160);
    factor = Make<ui::TSpinEdit>(this, box, factorName, "", 300, 18, 60);
    // The label's name swaps the three-letter prefix of the edit's name: edtSOCopy gives
    // lblSOCopy. An edit name shorter than three characters would make substr throw.
    Make<ui::TLabel>(this, box, "lbl" + editName.substr(3), caption, 8, 21, 112)->FocusControl = edit;
    factor->ValueType = ui::TSpinValueType::vtFloat;
    // A factor of 1 copies quantities unchanged; ResetHidden returns to the same value.
    factor->SetValue(1);
    return box;
  };
  gbCopyTemplate = copyBox("gbCopyTemplate", "Copy Template", edtTempCopy, edtTempFactor, "edtTempCopy",
                           "edtTempFactor");
  gbCopySO = copyBox("gbCopySO", "Copy SO", edtSOCopy, edtSOFactor, "edtSOCopy", "edtSOFactor");
  gbCopyQuote = copyBox("gbCopyQuote", "Copy Quote", edtQuoteCopy, edtQuoteFactor, "edtQuoteCopy", "edtQuoteFactor");

  btnOk = Make<ui::TButton>(this, this, "btnOk", "&OK", 240, 0, 75, 25);
  btnOk->SetDefault(true);
  btnCancel = Make<ui::TButton>(this, this, "btnCancel", "&Cancel", 325, 0, 75, 25);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(ui::mrCancel);
  // OK carries no modal result of its own, unlike Cancel, so the dialog stays open until
  // btnOkClick sets one.
  btnOk->OnClick = [this](ui::TComponent*) { btnOkClick(); };

  accountingConfig_ = core::GetLedgerSettings().GetAccountingConfig();
  auto types = core::OpenRoutineQuery(
      "select JOBTYPE from JOBTYPE where CLASSGROUP = 'Sales Orders' and (ISINACTIVE is null or ISINACTIVE <> 'T') "
      "and (DELETEDTYPE is null or DELETEDTYPE <> 'T') order by JOBTYPE");
  for (; !types->Eof(); types->Next()) cbxSOTypes->Items().Add(types->Fields(0).AsString());
  types->Close();
  // IndexOf gives a negative value when the default type is not in the list, and the first type is
  // then selected. An empty list leaves no selection.
  const int preset = cbxSOTypes->Items().IndexOf(base::Trim(core::GetSetupString("DEFAULTSALETYPE")));
  if (cbxSOTypes->Items().Count() > 0) cbxSOTypes->SetItemIndex(preset >= 0 ? preset : 0);
  dtpPromise->SetDate(jobs::TJobUtils::GetSOPromiseDate());

  // Set before the lookup binds the edit, which chains the handler it finds.
  edtCustomer->OnChange = [this](ui::TComponent*) { edtCustomerChange(); };
  CustomerLookup = ui::Create<coreui::TFrmPopDrpCustActiveOnly>(this);
  TemplateLookup = ui::Create<coreui::TFrmPopDrpSOTemplateLook>(this);
  OrderLookup = ui::Create<coreui::TFrmPopDrpSOLook>(this);
  QuoteLookup = ui::Create<coreui::TFrmPopDrpSOQuoteLook>(this);
  const std::pair<coreui::TFrmPopDrpSQLLookup*, ui::TEdit*> bindings[] = {
      {CustomerLookup, edtCustomer}, {TemplateLookup, edtTempCopy}, {OrderLookup, edtSOCopy},
      {QuoteLookup, edtQuoteCopy}};
  for (const auto& [lookup, edit] : bindings) {
    lookup->BindEdit(edit);
    lookup->SetDropDownOnNoMatch(true);
  }

  // All eight buttons share one handler, which works out the layout from their checked states and
  // not from which one was clicked.
  for (ui::TRadioButton* rb : {rbOrderEntry, rbCopySO, rbCopyTemp, rbCreateTemp, rbCopyQuote, rbTempTypeNormal,
                               rbTempTypeSO, rbTempTypeTemp})
    rb->OnClick = [this](ui::TComponent*) { rbOrderEntryClick(); };
  rbTempTypeNormal->SetChecked(true);
  rbOrderEntry->SetChecked(true);
  // Called directly so that the first layout does not depend on SetChecked raising a click.
  rbOrderEntryClick();
}

// Decides which boxes apply, then places them from top to bottom. The template kind counts only
// while Create Template is checked. At most one copy box ends up visible, which SetGlobals relies
// on.
void TfrmNewSalesOrder::rbOrderEntryClick() {
  const bool createTemp = rbCreateTemp->Checked();
  gbTemplateInfo->SetVisible(createTemp);
  gbOrderInfo->SetVisible(!createTemp);
  gbCopyTemplate->SetVisible(rbCopyTemp->Checked() || (createTemp && rbTempTypeTemp->Checked()));
  gbCopySO->SetVisible(rbCopySO->Checked() || (createTemp && rbTempTypeSO->Checked()));
  gbCopyQuote->SetVisible(rbCopyQuote->Checked());
  // Has to follow the visibility changes above, because it clears whatever is hidden at this
  // moment.
  ResetHidden();
  // For a plain order entry, 120 for the type box and 100 for the order box give a top of 220, so
  // the buttons go to 224 and the client height becomes 255. Copy SO adds its 50: 270, 274 and
  // 305.
  int top = gbType->Height();
  for (ui::TGroupBox* box : {gbTemplateInfo, gbOrderInfo, gbCopyTemplate, gbCopySO, gbCopyQuote})
    if (box->Visible()) {
      box->SetTop(top);
      top += box->Height();
    }
  btnOk->SetTop(top + 4);
  btnCancel->SetTop(top + 4);
  SetClientHeight(top + 2 + 33);
}

// Puts hidden boxes back to neutral values, so that an entry made under one option does not reach
// the request after the user switched to another.
void TfrmNewSalesOrder::ResetHidden() {
  if (!gbTemplateInfo->Visible()) {
    edtTemplateName->SetText("");
    // The test stops a loop: a click raised by SetChecked leads through rbOrderEntryClick back to
    // this method, where the button is then already checked.
    if (!rbTempTypeNormal->Checked()) rbTempTypeNormal->SetChecked(true);
  }
  if (!gbOrderInfo->Visible()) {
    edtCustomer->SetText("");
    // SetGlobals reads this picker even when its box is hidden, so a new template gets today as
    // its need date.
    dtpPromise->SetDate(base::Date());
    edtPONumber->SetText("");
  }
  const std::pair<ui::TGroupBox*, std::pair<ui::TEdit*, ui::TSpinEdit*>> copies[] = {
      {gbCopyTemplate, {edtTempCopy, edtTempFactor}},
      {gbCopySO, {edtSOCopy, edtSOFactor}},
      {gbCopyQuote, {edtQuoteCopy, edtQuoteFactor}}};
  for (const auto& [box, controls] : copies)
    if (!box->Visible()) {
      controls.first->SetText("");
      controls.second->SetValue(1);
    }
}

void TfrmNewSalesOrder::edtCustomerChange() {
  // The order and quote lookups follow the customer typed while the chosen copy source is that customer's.
  const std::string customer = base::Trim(edtCustomer->Text());
  // True when a customer is typed and the copy source is empty or belongs to that customer. With
  // customer A typed and an order of customer B chosen, the filter is off. The order of the tests
  // avoids looking up a job's customer when either text is empty.
  const auto restrict = [&](const std::string& chosen) {
    return !customer.empty() && (chosen.empty() || core::TJobUtils::GetJobCust(chosen) == customer);
  };
  OrderLookup->SetCustomerFilter(restrict(base::Trim(edtSOCopy->Text())));
  OrderLookup->SetCustomer(customer);
  QuoteLookup->SetCustomerFilter(restrict(base::Trim(edtQuoteCopy->Text())));
  QuoteLookup->SetCustomer(customer);
}

std::string TfrmNewSalesOrder::ChosenJobType() const {
  const int i = cbxSOTypes->ItemIndex();
  return i < 0 ? std::string() : cbxSOTypes->Items()[i];
}

// Checks the visible boxes and closes the dialog only when nothing is missing. The first refusal
// found is the one shown, since each later check is skipped once the text is set. Credit is
// checked for orders but not for quotes.
void TfrmNewSalesOrder::btnOkClick() {
  std::string refusal;
  if (gbOrderInfo->Visible()) {
    if (base::Trim(edtCustomer->Text()).empty())
      refusal = "Customer Name required.";
    else if (dtpPromise->IsNull())
      refusal = "Promise Date required.";
    else if (!quoteMode_ &&
             core::TCustUtils::CheckCustomerCredit(base::Trim(edtCustomer->Text()), accountingConfig_, true, false,
                                                   false, false) == core::ccrSOBlocked)
      return;  // the credit window has said why
  }
  if (refusal.empty() && gbCopyTemplate->Visible() && base::Trim(edtTempCopy->Text()).empty())
    refusal = "Template required.";
  if (refusal.empty() && gbCopySO->Visible() && base::Trim(edtSOCopy->Text()).empty())
    refusal = "Sales Order required.";
  if (refusal.empty() && gbCopyQuote->Visible() && base::Trim(edtQuoteCopy->Text()).empty())
    refusal = "Quote required.";
  if (!refusal.empty()) {
    core::ShowErrorBox(refusal);
    return;
  }
  // Info is filled after the last check, so a refused attempt leaves it as it was.
  Info.CustomerName = edtCustomer->Text();
  Info.PONumber = edtPONumber->Text();
  SetModalResult(ui::mrOk);
}

// Translates the controls into the request. The status is TEMPLATE or ORDERED for an order and
// QUOTED for a quote; a template in quote mode raises.
void TfrmNewSalesOrder::SetGlobals(TNewOrderRequest& request) const {
  request.StartDate = base::Date();
  request.EndDate = base::Date() + 1;
  request.NeedDate = dtpPromise->Date();
  if (!quoteMode_)
    request.Status = rbCreateTemp->Checked() ? "TEMPLATE" : "ORDERED";
  else if (!rbCreateTemp->Checked())
    request.Status = "QUOTED";
  else
    throw base::Exception("Error in TfrmNewSalesOrder.SetGlobals.GlobalJobStatus");
  request.JobType = ChosenJobType();
  request.TypePrefix = core::TJobUtils::GetJobTypePrefix(request.JobType);
  const std::pair<ui::TGroupBox*, std::pair<ui::TEdit*, ui::TSpinEdit*>> copies[] = {
      {gbCopyTemplate, {edtTempCopy, edtTempFactor}},
      {gbCopySO, {edtSOCopy, edtSOFactor}},
      {gbCopyQuote, {edtQuoteCopy, edtQuoteFactor}}};
  // Cleared first so that a request without a copy source carries an empty kind and number and a
  // factor of 0, whatever the caller passed in.
  request.CopyKind.clear();
  request.CopyNo.clear();
  request.QtyFactor = 0;
  // This runs after the dialog has closed, so Visible must stand for the box's own setting and not
  // for being on screen. Copying order 1001 with factor 2 gives kind CopyJob, number 1001 and
  // factor 2; a quote also gives CopyJob.
  for (const auto& [box, controls] : copies)
    if (box->Visible()) {
      request.CopyKind = box == gbCopyTemplate ? "TEMPLATE" : "CopyJob";
      request.CopyNo = base::Trim(controls.first->Text());
      request.QtyFactor = controls.second->Value();
      break;
    }
}

// On Cancel both output records stay untouched. The dialog is deleted on the normal path and on an
// exception, which SetGlobals can raise; the exception is then passed on.
bool TfrmNewSalesOrder::Execute(TNewOrderRequest& request, TNewSOInfo& info) {
  auto* dialog = coreui::TVyxForm::CreateSingleInstance<TfrmNewSalesOrder>();
  bool ok = false;
  try {
    ok = dialog->ShowModal() == ui::mrOk;
    if (ok) {
      dialog->SetGlobals(request);
      info = dialog->Info;
    }
  } catch (...) {
    delete dialog;
    throw;
  }
  delete dialog;
  return ok;
}

}  // namespace sales
