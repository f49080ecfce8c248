#pragma once
// Configuration and languages share of the hub.

struct ConfigState {
};
