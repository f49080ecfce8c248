#pragma once
// Main window share of the hub.

struct UiState {
};
