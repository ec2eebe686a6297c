#pragma once
// The customer contact pick: lists one customer's contacts and writes the chosen one into the order
// header of the order and job form or into the shipment being edited.
#include <memory>
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace sales {

class TfrmCustomerContacts : public ui::TForm {
 public:
  explicit TfrmCustomerContacts(ui::TComponent* owner = nullptr);
  ~TfrmCustomerContacts() override;

  ui::TDBGrid* grdContacts;
  ui::TButton *btnSelect, *btnCancel;
  db::TQuery qryContacts;
  db::TDataSource dsContacts;

  void btnSelectClick();
};

// target "JOBS" (role "SoldTo" or empty) writes into the order form's order header; "SHIPPING" into the
// given shipment row. Shown modally; when the pick is already open it is only brought to the front.
void ShowCustomerContacts(const std::string& customer, const std::string& target, const std::string& role,
                          db::TDataSet* shipment = nullptr);

}  // namespace sales
