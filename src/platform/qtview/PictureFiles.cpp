// Pictures between the models, Qt and files.
#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <cstdint>
#include <cstdlib>

#include "platform/files/PlainFile.h"
#include "platform/qtview/ControlViews.h"

namespace qtview {

namespace {

uint32_t LittleEndian(const QByteArray& bytes, int at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// A BMP file that ends before its header or its pixel data does. Qt's reader fills in what is missing
// and reports success; a damaged file must fail instead.
bool BmpEndsEarly(const QByteArray& file) {
  const QByteArray head = file.left(54);
  if (!head.startsWith("BM")) return false;
  const int64_t size = file.size();
  if (head.size() < 18) return true;
  const uint32_t infoSize = LittleEndian(head, 14, 4);
  if (infoSize != 12 && infoSize < 40) return false;  // a header the reader does not know: it says so itself
  if (size < 14 + static_cast<int64_t>(infoSize) || head.size() < (infoSize == 12 ? 26 : 38)) return true;
  int64_t width, height, bits, compression = 0, imageSize = 0;
  if (infoSize == 12) {  // the old OS/2 header
    width = LittleEndian(head, 18, 2);
    height = LittleEndian(head, 20, 2);
    bits = LittleEndian(head, 24, 2);
  } else {
    width = static_cast<int32_t>(LittleEndian(head, 18, 4));
    height = std::llabs(static_cast<int32_t>(LittleEndian(head, 22, 4)));  // negative: rows top down
    bits = LittleEndian(head, 28, 2);
    compression = LittleEndian(head, 30, 4);
    imageSize = LittleEndian(head, 34, 4);
  }
  if (width <= 0 || height == 0) return false;  // the reader rejects these itself
  // plain rows (with or without bit masks) are each padded to 4 bytes; packed ones take what the header says
  const int64_t available = size - static_cast<int64_t>(LittleEndian(head, 10, 4));
  if (compression != 0 && compression != 3 && compression != 6) return available < imageSize;
  const int64_t rowBytes = (width * bits + 31) / 32 * 4;
  return available < 0 || rowBytes > available / height;  // rowBytes x height > available, without overflow
}

}  // namespace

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

QImage LoadPictureImage(const std::string& path, PictureLoadError* error) {
  // The bytes come through an open that never waits (a pipe or device in the file's place is refused);
  // the reader then decodes them in memory.
  std::string bytes;
  switch (files::ReadPlainFile(path, bytes)) {
    case files::Open::Done: break;
    case files::Open::Missing:
      if (error) *error = {53, "File not found"};
      return {};
    case files::Open::NotPlain:
      if (QFileInfo(QString::fromStdString(path)).isDir()) {
        if (error) *error = {53, "File not found"};
      } else if (error) {
        *error = {53, "Not a plain file", true};
      }
      return {};
    case files::Open::Failed:
      // A file that exists but cannot be opened is not a picture problem.
      if (error) *error = {75, "Path/File access error"};
      return {};
  }
  QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
  bytes.clear();
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QImage img = BmpEndsEarly(data) ? QImage() : reader.read();
  if (img.isNull() && error) *error = {481, "Invalid picture"};
  return img;
}

ctl::BitmapPtr LoadPictureFile(const std::string& path, PictureLoadError* error) {
  const QImage img = LoadPictureImage(path, error);
  return img.isNull() ? nullptr : ToBitmap(img);
}

}  // namespace qtview
