#include "installer/constants.h"
#include "installer/handlers.h"
#include "platform/kit/window_api.h"

namespace installer {

namespace {

// Clicked of the buttons, left button released of the credit label.
void onUnitEvent(const rt::Text& unit) {
    if (unit == kInstallButton) {
        onInstallClicked();
    } else if (unit == kBrowseButton) {
        onBrowseClicked();
    } else if (unit == kFinishButton) {
        onFinishClicked();
    } else if (unit == kCreditLabel) {
        onCreditLabelClicked(0, 0);
    }
}

}  // namespace

void LoadInstallerWindow() {
    kit::Handlers handlers;
    handlers.windowCreated = onWindowCreated;
    handlers.windowDestroyed = onWindowDestroyed;
    handlers.unitEvent = onUnitEvent;
    kit::LoadStartWindow(handlers);
}

}  // namespace installer
