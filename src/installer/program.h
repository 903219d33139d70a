// Start-up and shut-down of the installer.
#pragma once

namespace installer {

// Runs the start-up steps and the message loop; returns 0 when the loop ends.
int programStart();

// Nothing; always 0.
int startHook();

// The exit routine: releases InstallFolder (after the worker has had its bounded chance to
// finish with it) and the registry access object.
void cleanUpAtExit();

}  // namespace installer
