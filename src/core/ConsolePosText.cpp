#include "core/ConsolePosText.h"

#include "core/Console.h"
#include "core/TextUtils.h"

void clsPosConText::Erase() {
  if (m_Length > 0) {
    SetConsoleCursorPos(m_X, m_Y);
    ConsoleWriteOut(m_Blanks);
  }
  SetConsoleCursorPos(m_X, m_Y);
}

void clsPosConText::Draw(bool moveFirst) {
  if (moveFirst) SetConsoleCursorPos(m_X, m_Y);
  if (m_Length > 0) ConsoleWriteOut(m_Text);
}

void clsPosConText::SetPosToCustom(int32_t NewXPos, int32_t NewYPos) {
  bool shown = m_Visible && m_Length > 0;
  if (shown) Erase();
  m_X = NewXPos;
  m_Y = NewYPos;
  if (shown) Draw(true);
}

void clsPosConText::SetPosToCurrent() {
  int32_t column = 0;
  int32_t row = 0;
  GetConsoleCursorPos(column, row);
  SetPosToCustom(column, row);
}

void clsPosConText::SetText(const std::string& NewTextStr) {
  if (NewTextStr == m_Text) return;
  Erase();
  int32_t length = TextCharLen(NewTextStr);
  if (length != m_Length) {
    m_Length = length;
    m_Blanks = std::string(static_cast<std::size_t>(length), ' ');
  }
  // An empty text clears what is stored, so assigning the old text again draws it again.
  m_Text = NewTextStr;
  if (NewTextStr.empty()) return;
  if (m_Visible) Draw(false);
}

void clsPosConText::SetVisible(bool NewVisible) {
  if (NewVisible == m_Visible) return;
  m_Visible = NewVisible;
  if (NewVisible)
    Draw(true);
  else
    Erase();
}
