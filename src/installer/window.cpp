#include "installer/handlers.h"

namespace installer {

// The window arrives with the control kit; until then there is nothing to show.
void LoadInstallerWindow() {}

}  // namespace installer
