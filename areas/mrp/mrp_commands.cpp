#include "areas/mrp/mrp_commands.h"

#include <functional>

#include "areas/mrp/mrp_settings.h"
#include "areas/shell/menu_commands.h"

namespace mrp {

void InstallMrpCommands() { shell::RegisterMenuCommand("MRPDefault1", std::function<void()>(ShowMRPDefaults)); }

}  // namespace mrp
