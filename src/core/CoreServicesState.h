#pragma once
// Log, console, messages and utilities share of the hub.

struct CoreServicesState {
};
