// Pictures between the models, Qt and files.
#include <QFileInfo>
#include <QImageReader>

#include "platform/qtview/ControlViews.h"

namespace qtview {

QImage ToQImage(const ctl::Bitmap& bitmap) { return ToQImage(bitmap, -1); }

QImage ToQImage(const ctl::Bitmap& bitmap, int32_t mask) {
  if (bitmap.Empty()) return {};
  QImage img(bitmap.Width, bitmap.Height, QImage::Format_ARGB32);
  uint32_t maskRgb = mask < 0 ? 0xFFFFFFFFu
                              : static_cast<uint32_t>(((mask & 255) << 16) | (mask & 0xFF00) | ((mask >> 16) & 255));
  for (int y = 0; y < bitmap.Height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < bitmap.Width; ++x) {
      uint32_t p = bitmap.Pixels[static_cast<size_t>(y) * static_cast<size_t>(bitmap.Width) + static_cast<size_t>(x)];
      row[x] = (p & 0xFFFFFF) == maskRgb ? 0u : p;
    }
  }
  return img;
}

ctl::BitmapPtr ToBitmap(const QImage& image) {
  auto out = std::make_shared<ctl::Bitmap>();
  if (image.isNull()) return out;
  QImage img = image.convertToFormat(QImage::Format_ARGB32);
  out->Width = img.width();
  out->Height = img.height();
  out->Pixels.resize(static_cast<size_t>(img.width()) * static_cast<size_t>(img.height()));
  for (int y = 0; y < img.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    std::copy_n(row, img.width(), out->Pixels.begin() + static_cast<std::ptrdiff_t>(y) * img.width());
  }
  return out;
}

ctl::BitmapPtr LoadPictureFile(const std::string& path, PictureLoadError* error) {
  QString file = QString::fromStdString(path);
  QFileInfo info(file);
  if (!info.isFile()) {
    if (error) *error = {53, "File not found"};
    return nullptr;
  }
  QImageReader reader(file);
  reader.setDecideFormatFromContent(true);
  QImage img = reader.read();
  if (img.isNull()) {
    // A file that exists but cannot be opened is not a picture problem.
    if (reader.error() == QImageReader::FileNotFoundError || reader.error() == QImageReader::DeviceError) {
      if (error) *error = {75, "Path/File access error"};
    } else if (error) {
      *error = {481, "Invalid picture"};
    }
    return nullptr;
  }
  return ToBitmap(img);
}

}  // namespace qtview
