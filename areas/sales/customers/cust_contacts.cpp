/*
 * Lets the user choose one of a customer's contacts from a modal grid and copies it into an order
 * header or a shipment row. ShowCustomerContacts puts its arguments into one shared state before
 * it creates the form, since the constructor reads the customer there to open the query. On
 * Select, btnSelectClick finds the target dataset through the same state and hands it to
 * ApplyPickedContact together with the query's current row.
 */
#include "areas/sales/customers/cust_contacts.h"

#include "areas/sales/customers/cust_master.h"
#include "core/data/modules/vyx_dm.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/screens/control_makers.h"
#include "platform/ui/model/application.h"

namespace sales {

namespace {

struct TPickState {
  std::string Customer, Target, Role;
  db::TDataSet* Shipment = nullptr;
  TfrmCustomerContacts* Open = nullptr;
};

// One state serves the whole program, so there is one pick at a time; the constructor enters the
// form in Open and the destructor takes it out again.
TPickState& Pick() {
  static TPickState state;
  return state;
}

}  // namespace

TfrmCustomerContacts::TfrmCustomerContacts(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmCustomerContacts");
  SetCaption("Customer Contacts");
  SetBounds(0, 0, 760, 360);
  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnSelect = coreui::MakeButton(this, buttons, "btnSelect", "&Select", "", 8, 8, 84);
  btnCancel = coreui::MakeButton(this, buttons, "btnCancel", "&Cancel", "", 100, 8, 84);
  btnSelect->OnClick = [this](ui::TComponent*) { btnSelectClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
  qryContacts.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryContacts.SQL = "Select * from ccontacts where Custname = :id  order by UNIQNO";
  qryContacts.ParamByName("id").Value = base::Variant(Pick().Customer);
  qryContacts.Open();
  dsContacts.SetDataSet(&qryContacts);
  grdContacts = ui::Create<ui::TDBGrid>(this);
  grdContacts->SetName("grdContacts");
  grdContacts->SetParent(this);
  grdContacts->SetAlign(ui::TAlign::alClient);
  grdContacts->ReadOnly = true;
  grdContacts->SetFilterRowVisible(true);
  grdContacts->SetDataSource(&dsContacts);
  // The contact's own details only: not its key or the customer the list is already limited to.
  const std::pair<const char*, const char*> columns[] = {{"CPOSITION", "Contact Type"}, {"CONTNAME", "Contact Name"},
                                                         {"DESCRIPT", "Description"},   {"PHONE", "Phone"},
                                                         {"FAX", "Fax"},                {"EMAIL", "Email"},
                                                         {"MOBILE", "Mobile"}};
  grdContacts->ClearColumns();
  for (const auto& [field, caption] : columns) grdContacts->CreateColumn(field, caption);
  grdContacts->Bands(0).Caption = "Contact Listing";
  grdContacts->OnDblClick = [this](ui::TComponent*) { btnSelectClick(); };
  Pick().Open = this;
}

TfrmCustomerContacts::~TfrmCustomerContacts() {
  // The query and the data source are members and are destroyed before the base class disposes of
  // the form's controls, so the grid has to let go of them first.
  grdContacts->SetDataSource(nullptr);
  if (Pick().Open == this) Pick().Open = nullptr;
}

void TfrmCustomerContacts::btnSelectClick() {
  db::TDataSet* target = nullptr;
  if (Pick().Target == "SHIPPING") {
    target = Pick().Shipment;
  } else if (coreui::TfrmJobsBase* jobs = coreui::JobsForm()) {
    target = &jobs->tblJobs;
  }
  // With no job form, a closed dataset or no row, nothing is written, yet the form still closes
  // with mrOk. A row that is written stays in edit; posting it is not done here.
  if (target && target->Active() && !target->IsEmpty()) ApplyPickedContact(*target, Pick().Target, Pick().Role, qryContacts);
  SetModalResult(ui::mrOk);
}

void ShowCustomerContacts(const std::string& customer, const std::string& target, const std::string& role,
                          db::TDataSet* shipment) {
  Pick().Customer = customer;
  Pick().Target = target;
  Pick().Role = role;
  Pick().Shipment = shipment;
  if (TfrmCustomerContacts* open = Pick().Open) {
    open->BringToFront();
    return;
  }
  auto* pick = ui::Create<TfrmCustomerContacts>(&ui::Application());
  pick->ShowModal();
  pick->Free();
}

}  // namespace sales
