#pragma once
// The backends behind OpenPortIo; each Open returns nullptr when it cannot be used here.
#include <memory>
#include <string>

#include "platform/system/PortIo.h"

std::unique_ptr<PortIo> OpenDirectPortIo();
std::unique_ptr<PortIo> OpenSpeakerDevicePortIo();
std::unique_ptr<PortIo> OpenRecordingPortIo(const std::string& path);
