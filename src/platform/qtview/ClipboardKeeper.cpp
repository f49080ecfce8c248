#include "platform/qtview/ClipboardKeeper.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QStringList>
#include <utility>
#include <vector>

#include "platform/system/FpTraps.h"

class ClipboardContents {
 public:
  std::vector<std::pair<QString, QByteArray>> Formats;
  QImage Image;  // kept as an image too, so that every image format can be offered again
};

ClipboardKeep::ClipboardKeep() = default;
ClipboardKeep::~ClipboardKeep() = default;
ClipboardKeep::ClipboardKeep(ClipboardKeep&&) noexcept = default;
ClipboardKeep& ClipboardKeep::operator=(ClipboardKeep&&) noexcept = default;

namespace {

QClipboard* Clipboard() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  return QGuiApplication::clipboard();
}

// Qt's own in-process image format carries no bytes; the image is kept separately.
bool IsQtInternalFormat(const QString& format) { return format.startsWith(QLatin1String("application/x-qt-")); }

}  // namespace

ClipboardKeep KeepClipboard() {
  ClipboardKeep kept;
  kept.Contents = std::make_unique<ClipboardContents>();
  QClipboard* clipboard = Clipboard();
  if (clipboard == nullptr) return kept;
  FpTrapSuspend qtWork;
  const QMimeData* data = clipboard->mimeData();
  if (data == nullptr) return kept;
  for (const QString& format : data->formats()) {
    if (IsQtInternalFormat(format)) continue;
    kept.Contents->Formats.emplace_back(format, data->data(format));
  }
  if (data->hasImage()) kept.Contents->Image = qvariant_cast<QImage>(data->imageData());
  return kept;
}

void RestoreClipboard(const ClipboardKeep& kept) {
  QClipboard* clipboard = Clipboard();
  if (clipboard == nullptr) return;
  FpTrapSuspend qtWork;
  clipboard->clear();
  if (!kept.Contents || (kept.Contents->Formats.empty() && kept.Contents->Image.isNull())) return;
  auto* data = new QMimeData();
  for (const auto& [format, bytes] : kept.Contents->Formats) data->setData(format, bytes);
  if (!kept.Contents->Image.isNull()) data->setImageData(kept.Contents->Image);
  clipboard->setMimeData(data);
}

void PutClipboardText(const std::string& text) {
  QClipboard* clipboard = Clipboard();
  if (clipboard == nullptr) return;
  FpTrapSuspend qtWork;
  clipboard->clear();
  clipboard->setText(QString::fromStdString(text));
}
