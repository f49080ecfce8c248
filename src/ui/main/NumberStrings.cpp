#include "ui/main/NumberStrings.h"

#include <array>

#include "core/NumberText.h"
#include "core/TextUtils.h"

namespace {

struct NumberTables {
  std::array<std::string, 256> Num3;
  std::array<std::string, 128> ValPct;
  std::array<std::string, 128> CCOffset;
  std::array<std::string, 18> ChanNum;
};

const NumberTables& Tables() {
  static const NumberTables tables = [] {
    NumberTables t;
    for (int i = 0; i < 256; i++) t.Num3[i] = PadString(std::to_string(i), " ", 3, false);
    for (int i = 0; i < 128; i++) {
      const int pct = static_cast<int>(RoundHalfEven(i * 100.0 / 127.0));
      t.ValPct[i] = PadString(std::to_string(pct), " ", 3, false) + "%";
      const int offset = i - 64;
      t.CCOffset[i] = PadString(offset > 0 ? "+" + std::to_string(offset) : std::to_string(offset), " ", 3, false);
    }
    t.CCOffset[64] = " --";
    for (int i = 0; i <= 16; i++) t.ChanNum[i] = PadString(std::to_string(i), " ", 2, false);
    t.ChanNum[17] = "--";
    return t;
  }();
  return tables;
}

// Outside the table a number still reads as itself, so a stray value never shows a wrong one.
template <size_t N>
const std::string& Entry(const std::array<std::string, N>& table, int32_t Value) {
  if (Value >= 0 && static_cast<size_t>(Value) < N) return table[static_cast<size_t>(Value)];
  thread_local std::string outside;
  outside = std::to_string(Value);
  return outside;
}

}  // namespace

void SetUpNumberStrings() { (void)Tables(); }

const std::string& NumText3(int32_t Value) { return Entry(Tables().Num3, Value); }
const std::string& ValPctText(int32_t Value) { return Entry(Tables().ValPct, Value); }
const std::string& CCOffsetText(int32_t Value) { return Entry(Tables().CCOffset, Value); }
const std::string& ChanNumText(int32_t Value) { return Entry(Tables().ChanNum, Value); }
