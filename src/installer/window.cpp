#include "installer/constants.h"
#include "installer/handlers.h"
#include "installer/installation.h"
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

// An installation still running when the window goes keeps the boxes as they were last.
void onWindowGoing() {
    noteShortcutTicks();
    onWindowDestroyed();
}

}  // namespace

void LoadInstallerWindow() {
    kit::Handlers handlers;
    handlers.windowCreated = onWindowCreated;
    handlers.windowDestroyed = onWindowGoing;
    handlers.unitEvent = onUnitEvent;
    kit::LoadStartWindow(handlers);
}

}  // namespace installer
