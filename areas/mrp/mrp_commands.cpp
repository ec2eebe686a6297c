#include "areas/mrp/mrp_commands.h"

#include <functional>

#include "areas/mrp/mrp_settings.h"
#include "areas/mrp/shop_calendar.h"
#include "areas/shell/menu_commands.h"

namespace mrp {

void InstallMrpCommands() {
  shell::RegisterMenuCommand("MRPDefault1", std::function<void()>(ShowMRPDefaults));
  shell::RegisterMenuCommand("SchedulingCalendars1", std::function<void()>([] { TfrmShopCalEdit::ShowShopCalendar(); }));
}

}  // namespace mrp
