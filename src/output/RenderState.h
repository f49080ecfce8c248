#pragma once
// Offline rendering share of the hub.

struct RenderState {
};
