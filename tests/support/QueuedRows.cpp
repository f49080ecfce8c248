#include "support/QueuedRows.h"

#include "hub/MainForm.h"

std::vector<QueuedRow> QueuedRows() {
  const MainForm& H = Hub();
  std::vector<QueuedRow> rows;
  int32_t i = H.SDIQWriteIndex - H.SDIQCount;
  if (i < 0) i += kSDIQSize;
  for (int32_t n = 0; n < H.SDIQCount; n++, i = (i + 1) % kSDIQSize) {
    const SDIQEntry& e = H.SDIQ[static_cast<size_t>(i)];
    std::string text = e.Text;
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back({e.Data1, e.Data2, e.Msg, static_cast<uint8_t>(e.ChanPlus1 - 1), text, e.Colour});
  }
  return rows;
}

void ClearQueuedRows() {
  MainForm& H = Hub();
  H.SDIQWriteIndex = H.SDIQReadIndex = H.SDIQCount = 0;
}
