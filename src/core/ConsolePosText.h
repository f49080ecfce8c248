#pragma once
// A text kept at a fixed place on the console and rewritten there (rendering position and percentage).
#include <cstdint>
#include <string>

class clsPosConText {
 public:
  int32_t X() const { return m_X; }
  int32_t Y() const { return m_Y; }
  void SetPosToCustom(int32_t NewXPos, int32_t NewYPos);
  void SetPosToCurrent();
  const std::string& Text() const { return m_Text; }
  void SetText(const std::string& NewTextStr);
  bool Visible() const { return m_Visible; }
  void SetVisible(bool NewVisible);

 private:
  void Erase();
  void Draw(bool moveFirst);

  int32_t m_X = 0;
  int32_t m_Y = 0;
  std::string m_Text;
  std::string m_Blanks;
  int32_t m_Length = 0;
  bool m_Visible = true;
};
