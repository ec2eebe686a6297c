#include "areas/mrp/mrp_commands.h"

#include <functional>

#include "areas/mrp/job_days_inq.h"
#include "areas/mrp/mrp_settings.h"
#include "areas/mrp/shop_calendar.h"
#include "areas/shell/menu_commands.h"
#include "core/ui/bom/job_days_hook.h"

namespace mrp {

void InstallMrpCommands() {
  shell::RegisterMenuCommand("MRPDefault1", std::function<void()>(ShowMRPDefaults));
  shell::RegisterMenuCommand("SchedulingCalendars1", std::function<void()>([] { TfrmShopCalEdit::ShowShopCalendar(); }));
  coreui::SetShowJobDaysCalcProc(TFrmJobDaysInq::ShowJobDaysCalc);
}

}  // namespace mrp
