#include "ui/main/FileDrop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/system/FpTraps.h"
#include "ui/main/MainWindowControls.h"

namespace {

class DropFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
      auto* d = static_cast<QDropEvent*>(e);
      if (d->mimeData()->hasUrls()) d->acceptProposedAction();
      return true;
    }
    if (e->type() != QEvent::Drop) return false;
    auto* d = static_cast<QDropEvent*>(e);
    std::vector<std::string> files;
    for (const QUrl& url : d->mimeData()->urls())
      if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    d->acceptProposedAction();
    FpTrapGuard handler;
    picMain_OLEDragDrop(files);
    return true;
  }
};

}  // namespace

void AcceptFileDrops(QWidget* target) {
  if (target == nullptr) return;
  target->setAcceptDrops(true);
  target->installEventFilter(new DropFilter(target));
}
