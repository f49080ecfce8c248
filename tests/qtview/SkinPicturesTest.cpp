// Every picture the program loads is in the program folder, readable, at the size the windows expect.
#include <gtest/gtest.h>

#include "platform/qtview/ControlViews.h"

TEST(SkinPictures, EveryPictureLoadsAtItsSize) {
  struct Pic {
    std::string path;
    int w, h;
  };
  const std::string skin = std::string(KORVIL_PROGRAM_DIR) + "/image/skin/Default/";
  const std::string image = std::string(KORVIL_PROGRAM_DIR) + "/image/";
  std::vector<std::pair<std::string, Pic>> pics = {
      {skin, {"backtop.bmp", 640, 523}},      {skin, {"backmain.bmp", 640, 480}},
      {skin, {"posback.bmp", 372, 27}},       {skin, {"posfront.bmp", 372, 27}},
      {skin, {"cpulow.bmp", 96, 16}},         {skin, {"icon/mwconfig.bmp", 23, 15}},
      {skin, {"menu/karamade.bmp", 16, 15}},  {skin, {"menu/karamade_invert.bmp", 16, 15}},
      {skin, {"menu/tick.bmp", 16, 16}},      {skin, {"menu/tick_invert.bmp", 16, 16}},
      {skin, {"icon/standard/stdgs.bmp", 16, 11}}, {skin, {"icon/standard/stdxg.bmp", 16, 11}},
      {image, {"slider_tab_n.ico", 16, 16}},  {image, {"slider_tab_mo.ico", 16, 16}},
      {image, {"slider_rail92_n.bmp", 92, 16}}, {image, {"slider_rail92_mo.bmp", 92, 16}},
      {image, {"chanmapbevel.bmp", 149, 149}},
  };
  for (const char* tab : {"cwsound", "cwgui", "cwmidicc", "cwmodsha", "cwmidiin", "cwmidiou", "cwinst", "cwpcspk", "cward"})
    pics.push_back({skin, {std::string("icon/config/") + tab + ".bmp", 16, 16}});
  for (const auto& [folder, pic] : pics) {
    std::string path = folder + pic.path;
    SCOPED_TRACE(path);
    qtview::PictureLoadError err;
    ctl::BitmapPtr bmp = qtview::LoadPictureFile(path, &err);
    ASSERT_NE(bmp, nullptr) << err.Number << " " << err.Description;
    EXPECT_EQ(bmp->Width, pic.w);
    EXPECT_EQ(bmp->Height, pic.h);
  }
  // The slider tab's icon is see-through around the knob.
  ctl::BitmapPtr tab = qtview::LoadPictureFile(image + "slider_tab_n.ico");
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->Pixels[0] >> 24, 0u);
  EXPECT_EQ(tab->Pixels[8 * 16 + 8] >> 24, 255u);
}
