// The installation proper, run by the install button once InstallFolder is set and exists.
#pragma once

namespace installer {

// Shows the timed progress, writes both payload archives into InstallFolder and extracts them
// (the companion one into its "piugins" sub-folder), starts the uninstall-record worker,
// creates the shortcuts whose boxes are ticked by then, swaps the install button for the
// finish button, deletes both archive files and shows the two offer boxes.
// An archive that cannot be written or extracted in full ends the program (code 0) after a
// message box, before the record or any shortcut is made.
// The window may be closed while this runs: from then on no control is touched, the file,
// registry and shortcut steps still complete (with the ticks last read while the window was
// there), and the caller returns to a message loop that already has its quit message.
void runInstallation();

// The road of an installation that cannot be carried out: the failure box, then the program
// ends with code 0 (its exit routines run).
[[noreturn]] void failInstallation();

// Takes note of the shortcut boxes' ticks while the window still exists. The window's
// will-be-destroyed event calls it, so a procedure that outlives the window makes the
// shortcuts the user left ticked.
void noteShortcutTicks();

}  // namespace installer
