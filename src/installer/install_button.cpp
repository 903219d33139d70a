#include "installer/handlers.h"

namespace installer {

void onInstallClicked() {}

}  // namespace installer
