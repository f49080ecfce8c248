#pragma once
// Start-up, command line, shutdown and child processes share of the hub.

struct StartupState {
};
