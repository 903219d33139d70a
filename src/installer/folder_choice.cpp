#include "installer/handlers.h"

namespace installer {

void onWindowCreated() {}
void onBrowseClicked() {}

}  // namespace installer
