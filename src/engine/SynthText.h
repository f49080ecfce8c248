#pragma once
// Small texts of the engine's message-view descriptions.
#include <cstdint>
#include <string>

#include "ui/main/NumberStrings.h"

std::string SCNum(int32_t sc);           // voice number in three digits
