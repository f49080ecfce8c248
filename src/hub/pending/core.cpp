#include "hub/pending/core.h"

[[gnu::weak]] bool GetTranslatorMode() { return false; }  // real one: configuration area

[[gnu::weak]] std::string TransTextOnly(const std::string& UsingText) {  // real one: configuration area
  for (const char* marker : {"[*F]", "[*f]"}) {
    auto at = UsingText.find(marker);
    if (at != std::string::npos) return UsingText.substr(at + 4);
  }
  return {};
}
