#pragma once
// SIGTERM, SIGINT and SIGHUP delivered on the thread that runs the Qt event loop: the signal handler only
// writes the signal number into a pipe, and a socket notifier reads it there.
#include <functional>

// Installs the handlers once (later calls replace the callback). Needs a Qt application object.
void InstallTerminationSignals(std::function<void(int signalNumber)> onEventLoop);
