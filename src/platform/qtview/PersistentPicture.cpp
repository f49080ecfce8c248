// The persistent picture that a picture box keeps for its whole life.
#include <memory>

#include "platform/controls/Controls.h"
#include "platform/qtview/ControlViews.h"
#include "platform/qtview/Gdi.h"

namespace gdi {

namespace {
constexpr int kBorderWidth = 2;
// The classic picture box's default back colour (button face).
constexpr COLORREF kDefaultBack = RGB(240, 240, 240);

int Inner(int outer, const ctl::PictureBox& box) {
  return std::max(0, outer - (box.BorderStyle() ? 2 * kBorderWidth : 0));
}
}  // namespace

Picture& PictureOf(ctl::PictureBox& box) {
  int w = Inner(box.Width(), box), h = Inner(box.Height(), box);
  auto* pic = static_cast<Picture*>(box.PersistentImage.get());
  if (!pic) {
    COLORREF back = box.BackColor() >= 0 ? static_cast<COLORREF>(box.BackColor()) : kDefaultBack;
    auto made = std::make_shared<Picture>(w, h, back);
    made->BindModel(&box);
    pic = made.get();
    box.PersistentImage = made;
  } else if (pic->Width() != w || pic->Height() != h) {
    pic->Resize(w, h);
  }
  if (pic->adoptedPicture_ != box.Picture().get()) {
    pic->adoptedPicture_ = box.Picture().get();
    pic->SetBackgroundPicture(box.Picture() ? qtview::ToQImage(*box.Picture()) : QImage());
    pic->Cls();
  }
  return *pic;
}

}  // namespace gdi
