#pragma once
// The "Service Defaults" window: the default header and footer of the service reminder letter (REMINDER).
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/model/form.h"

namespace service {

class Tfrmreminder : public ui::TForm {
 public:
  explicit Tfrmreminder(ui::TComponent* owner = nullptr);
  ~Tfrmreminder() override;

  ui::TGroupBox* gbDefaults;
  ui::TDBMemo *memHeader, *memFooter;
  ui::TButton *btnClose, *btnSaveClose;
  db::TQuery qryReminder;
  db::TDataSource dsReminder;

  void btnSaveCloseClick();  // saves a pending edit and closes with OK
  void btnCloseClick();      // discards a pending edit and closes
};

// The window, modal, released afterwards; an open one is brought to the front first.
void ShowServiceDefaults();

}  // namespace service
