// The installer window's event handlers, and loading the window.
#pragma once

namespace installer {

// Loads the installer window: created hidden, units created, onWindowCreated, shown.
void LoadInstallerWindow();

void onWindowCreated();
void onWindowDestroyed();
void onInstallClicked();
void onBrowseClicked();
void onFinishClicked();
void onCreditLabelClicked(int argument1, int argument2);

}  // namespace installer
