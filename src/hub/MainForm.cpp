#include "hub/MainForm.h"

#include <memory>

namespace {
std::unique_ptr<MainForm>& HubHolder() {
  static std::unique_ptr<MainForm> holder = std::make_unique<MainForm>();
  return holder;
}
}  // namespace

MainForm& Hub() { return *HubHolder(); }

void ResetHub() { HubHolder() = std::make_unique<MainForm>(); }
