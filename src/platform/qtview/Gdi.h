#pragma once
// Drawing with the classic GDI conventions on persistent pictures (QImage, RGB32).
//
// - Pens and brushes are handles: CreatePen / CreateSolidBrush / GetStockObject, SelectObject into a
//   picture (returns the handle it replaces), DeleteObject (0, stock objects and unknown handles do
//   nothing). A picture keeps a copy of what is selected, so deleting a selected object is harmless.
// - Rectangles take (left, top, right, bottom) in any order; the right and bottom edges are excluded.
//   Shapes are outlined with the selected pen and filled with the selected brush; with the null pen the
//   filled area is one pixel smaller in width and height, as in GDI.
// - RoundRect uses a small corner ellipse (the program uses 4 x 4): each corner pixel is cut.
// - MoveToEx / LineTo: a line leaves out its end point; the end point becomes the current position.
// - No antialiasing anywhere, text included. Text is drawn transparently in the picture's font and
//   text colour.
// - Colours are COLORREF values: red in the lowest byte (RGB(r, g, b)).
// - Everything is clipped to the picture. Pictures are used on the window thread only.
#include <QFont>
#include <QImage>
#include <QPoint>
#include <cstdint>
#include <string>
#include <string_view>

namespace ctl {
class PictureBox;
}

namespace gdi {

using COLORREF = uint32_t;
constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 255); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 255); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 255); }
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
// Classic 3D colours (button face, light, shadow, dark shadow, highlight).
inline constexpr COLORREF Colour3DFace = RGB(192, 192, 192);
inline constexpr COLORREF Colour3DHighlight = RGB(255, 255, 255);
inline constexpr COLORREF Colour3DLight = RGB(223, 223, 223);
inline constexpr COLORREF Colour3DShadow = RGB(128, 128, 128);
inline constexpr COLORREF Colour3DDarkShadow = RGB(64, 64, 64);

// Qt colour of a COLORREF, and back (alpha dropped).
QRgb ToQRgb(COLORREF c);
COLORREF FromQRgb(QRgb c);

// ---- drawing objects ---------------------------------------------------------------------------
using HGDIOBJ = uint32_t;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_NULL = 5;

// Stock objects (GetStockObject).
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;

// Width below 1 draws 1 pixel wide; PS_NULL (or any style but PS_SOLID that is not known) as given.
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
HGDIOBJ GetStockObject(int which);
// True when a handle of our own was deleted.
bool DeleteObject(HGDIOBJ handle);
// Pens and brushes made and not yet deleted (tests: leaks and the one-red-brush rule).
int LiveObjectCount();
// What a handle stands for (tests): the colour of a pen or brush, CLR_INVALID for an unknown handle.
COLORREF ObjectColour(HGDIOBJ handle);

// ---- text layout flags (DrawText) -------------------------------------------------------------
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_TOP = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;
inline constexpr unsigned DT_BOTTOM = 0x8;
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_NOCLIP = 0x100;
inline constexpr unsigned DT_CALCRECT = 0x400;
inline constexpr unsigned DT_NOPREFIX = 0x800;

// ---- block copies ---------------------------------------------------------------------------------
enum class RasterOp : uint8_t {
  SrcCopy,      // SRCCOPY: source
  SrcAnd,       // SRCAND: source AND destination
  SrcPaint,     // SRCPAINT: source OR destination
  SrcInvert,    // SRCINVERT: source XOR destination
  NotSrcCopy,   // NOTSRCCOPY: inverted source
  DstInvert,    // DSTINVERT: inverted destination
  Blackness,    // BLACKNESS
  Whiteness,    // WHITENESS
};
inline constexpr RasterOp SRCCOPY = RasterOp::SrcCopy;
inline constexpr RasterOp SRCAND = RasterOp::SrcAnd;
inline constexpr RasterOp SRCPAINT = RasterOp::SrcPaint;
inline constexpr RasterOp SRCINVERT = RasterOp::SrcInvert;
inline constexpr RasterOp NOTSRCCOPY = RasterOp::NotSrcCopy;
inline constexpr RasterOp DSTINVERT = RasterOp::DstInvert;
inline constexpr RasterOp BLACKNESS = RasterOp::Blackness;
inline constexpr RasterOp WHITENESS = RasterOp::Whiteness;

// ---- DrawEdge --------------------------------------------------------------------------------------
inline constexpr unsigned BDR_RAISEDOUTER = 0x1;
inline constexpr unsigned BDR_SUNKENOUTER = 0x2;
inline constexpr unsigned BDR_RAISEDINNER = 0x4;
inline constexpr unsigned BDR_SUNKENINNER = 0x8;
inline constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr unsigned EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
inline constexpr unsigned BF_LEFT = 0x1;
inline constexpr unsigned BF_TOP = 0x2;
inline constexpr unsigned BF_RIGHT = 0x4;
inline constexpr unsigned BF_BOTTOM = 0x8;
inline constexpr unsigned BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr unsigned BF_MIDDLE = 0x800;  // also fill the inside with the button face colour

struct RECT {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// A persistent picture: the image a picture box keeps between repaints, and its drawing state (the
// classic device context). Views show Image(); drawing never touches a widget.
class Picture {
 public:
  explicit Picture(int width = 0, int height = 0, COLORREF back = RGB(0, 0, 0));
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  const QImage& Image() const { return image_; }
  // Direct access for code that fills pixels itself; keep the RGB32 format.
  QImage& MutableImage() { return image_; }
  // New size: the kept part stays, new area takes the back colour.
  void Resize(int width, int height);

  // The background picture (a loaded file): Cls clears to it; an empty image removes it.
  void SetBackgroundPicture(const QImage& picture);
  const QImage& BackgroundPicture() const { return background_; }
  // Back colour, then the background picture at (0, 0); the current position goes to (0, 0).
  void Cls();

  COLORREF BackColor() const;
  void SetBackColor(COLORREF c);
  // Text colour (the picture's fore colour).
  COLORREF TextColor() const;
  COLORREF SetTextColor(COLORREF c);  // returns the previous colour
  const QFont& Font() const;
  void SetFont(const QFont& font);
  void SetFontName(const std::string& face);
  void SetFontSize(float points);
  void SetFontBold(bool bold);

  // Binds the picture to its picture box: font, fore and back colour are then read from and written
  // to the model, which is the truth for them (see PictureOf).
  void BindModel(ctl::PictureBox* model) { model_ = model; }

  HGDIOBJ SelectObject(HGDIOBJ handle);  // returns the handle replaced, 0 for an unknown handle
  HPEN CurrentPen() const { return penHandle_; }
  HBRUSH CurrentBrush() const { return brushHandle_; }

  // ---- shapes --------------------------------------------------------------------------------
  QPoint MoveToEx(int x, int y);  // returns the previous position
  QPoint CurrentPosition() const { return pos_; }
  void LineTo(int x, int y);
  void Rectangle(int left, int top, int right, int bottom);
  void RoundRect(int left, int top, int right, int bottom, int ellipseWidth = 4, int ellipseHeight = 4);
  void FillRect(const RECT& r, HBRUSH brush);
  void FillSolid(const RECT& r, COLORREF c);
  // Outlined with the pen and filled with the brush (winding rule).
  void Polygon(const QPoint* points, int count);
  void Polyline(const QPoint* points, int count);
  void DrawEdge(const RECT& r, unsigned edge, unsigned flags);
  COLORREF SetPixel(int x, int y, COLORREF c);  // the colour set; CLR_INVALID outside
  COLORREF GetPixel(int x, int y) const;        // CLR_INVALID outside

  // ---- text ------------------------------------------------------------------------------------
  // UTF-8 text. Width and height in pixels in the picture's font.
  int TextWidth(std::string_view text) const;
  int TextHeight() const;
  // Top-left corner of the text at (x, y).
  void TextOut(int x, int y, std::string_view text);
  // Lays the text out in r by the DT_ flags; returns the height of the text. "\r\n", "\r" and "\n"
  // break lines (DT_SINGLELINE draws them as blanks). Without DT_NOPREFIX "&x" underlines x and "&&"
  // stands for "&". With DT_CALCRECT nothing is drawn and r's right and bottom are set to the extent.
  int DrawText(std::string_view text, RECT& r, unsigned flags);

  // ---- pictures ------------------------------------------------------------------------------
  // Draws an image at (x, y), leaving out the pixels of the mask colour (CLR_INVALID: none).
  void DrawImage(int x, int y, const QImage& image, COLORREF mask = CLR_INVALID);

 private:
  friend Picture& PictureOf(ctl::PictureBox& box);
  friend bool BitBlt(Picture&, int, int, int, int, const Picture&, int, int, RasterOp);
  friend bool StretchBlt(Picture&, int, int, int, int, const Picture&, int, int, int, int);
  QFont EffectiveFont() const;
  // Takes the pixel memory for one drawing call (the image may have been replaced since the last).
  void Begin() {
    if (bits_ && image_.isDetached() && image_.constBits() == bits_) return;  // still ours
    bits_ = image_.bits();
    stride_ = image_.bytesPerLine();
  }
  QRgb* Row(int y) { return reinterpret_cast<QRgb*>(bits_ + static_cast<ptrdiff_t>(y) * stride_); }
  void FillClipped(int x0, int y0, int x1, int y1, QRgb c);  // x1, y1 excluded; after Begin
  void PlotPen(int x, int y);
  void DrawLineExcludingEnd(int x0, int y0, int x1, int y1);

  QImage image_;
  uchar* bits_ = nullptr;
  qsizetype stride_ = 0;
  QImage background_;
  ctl::PictureBox* model_ = nullptr;
  const void* adoptedPicture_ = nullptr;  // the model's picture last taken as background
  COLORREF back_;
  COLORREF text_ = RGB(0, 0, 0);
  mutable QFont font_;  // for a bound picture: the model's font, rebuilt when the model's changed
  mutable std::string fontName_;
  mutable float fontSize_ = -1;
  mutable bool fontBold_ = false;
  HPEN penHandle_ = 0;
  HBRUSH brushHandle_ = 0;
  bool penNull_ = false;
  int penWidth_ = 1;
  QRgb penColour_ = 0xFF000000;
  bool brushNull_ = false;
  QRgb brushColour_ = 0xFFFFFFFF;
  QPoint pos_{0, 0};
};

// Copies a w x h block from src (sx, sy) to dst (x, y), clipped to both; src and dst may be the same
// picture, overlapping blocks included. False when nothing was copied.
bool BitBlt(Picture& dst, int x, int y, int w, int h, const Picture& src, int sx, int sy,
            RasterOp op = SRCCOPY);
// Scales a block (nearest pixel, no smoothing).
bool StretchBlt(Picture& dst, int x, int y, int w, int h, const Picture& src, int sx, int sy, int sw,
                int sh);

// The persistent picture of a picture box, made on first use and kept by the model for the model's
// lifetime. Its size follows the model's inner area (the model's size less a 3D border of 2 pixels per
// side when the picture box has one); font, fore colour and back colour are the model's. A new Picture
// set on the model becomes the background picture and is shown at once (the picture is cleared to it).
Picture& PictureOf(ctl::PictureBox& box);

}  // namespace gdi
