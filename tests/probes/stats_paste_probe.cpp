// Child process for the status paste tests, run on an X11 display (QT_QPA_PLATFORM=xcb):
//   stats_paste_probe_<flavour> own text <text>   puts a text on the clipboard and keeps it until stdin closes
//   stats_paste_probe_<flavour> own mixed         puts a text, rich text, a file list and an image there
//   stats_paste_probe_<flavour> read              prints what the clipboard holds, one line per format
//   stats_paste_probe_<flavour> target            a focused text field that records every paste and
//                                                 Ctrl+B, with the program's status paste running; prints
//                                                 "ready", then "typed <record>" once a line is complete,
//                                                 and keeps running until stdin closes
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "hub/MainForm.h"
#include "ui/main/StatsPaste.h"

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Quits when the test closes our standard input.
void QuitWhenStdinCloses(QApplication& app) {
  auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, [&app, notifier] {
    char buf[64];
    if (::read(STDIN_FILENO, buf, sizeof buf) <= 0) {
      notifier->setEnabled(false);
      app.quit();
    }
  });
}

QImage TestImage() {
  QImage image(8, 6, QImage::Format_RGB32);
  for (int y = 0; y < 6; y++)
    for (int x = 0; x < 8; x++) image.setPixel(x, y, qRgb(x * 30, y * 40, (x + y) * 15));
  return image;
}

std::string ImageDigest(const QImage& image) {
  QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  QByteArray bytes;
  for (int y = 0; y < rgb.height(); y++)
    for (int x = 0; x < rgb.width(); x++) bytes += QByteArray::number(rgb.pixel(x, y) & 0xFFFFFF, 16) + ",";
  return std::to_string(rgb.width()) + "x" + std::to_string(rgb.height()) + " " +
         QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toStdString();
}

class RecordingField : public QTextEdit {
 public:
  std::string record;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_B && (e->modifiers() & Qt::ControlModifier)) {
      record += "{B}";
      return;
    }
    QTextEdit::keyPressEvent(e);
  }
  void insertFromMimeData(const QMimeData* source) override {
    record += "<" + source->text().toStdString() + ">";
    QTextEdit::insertFromMimeData(source);
    if (record.find("FX chans") != std::string::npos && record.back() == '>' && !done_) {
      done_ = true;
      // anything a second tick would type arrives within this time
      QTimer::singleShot(1500, [this] { Say("typed " + record); });
    }
  }

 private:
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string mode = argc > 1 ? argv[1] : "";
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (mode == "own" && argc > 2) {
    auto* data = new QMimeData();
    if (std::string(argv[2]) == "text" && argc > 3) {
      data->setText(QString::fromUtf8(argv[3]));
    } else {
      data->setText("plain words");
      data->setHtml("<b>rich</b> words");
      data->setUrls({QUrl::fromLocalFile("/tmp/one.mid"), QUrl::fromLocalFile("/tmp/two.mid")});
      data->setImageData(TestImage());
    }
    clipboard->setMimeData(data);
    QuitWhenStdinCloses(app);
    QTimer::singleShot(200, [] { Say("ready"); });
    return app.exec();
  }
  if (mode == "read") {
    const QMimeData* data = clipboard->mimeData();
    if (data != nullptr) {
      if (data->hasText()) Say("text " + data->text().toStdString());
      if (data->hasHtml()) Say("html " + data->html().toStdString());
      for (const QUrl& url : data->urls()) Say("url " + url.toString().toStdString());
      if (data->hasImage()) Say("image " + ImageDigest(qvariant_cast<QImage>(data->imageData())));
    }
    Say("end");
    return 0;
  }
  if (mode == "expect-image") {
    Say("image " + ImageDigest(TestImage()));
    return 0;
  }
  if (mode == "target") {
    RecordingField field;
    field.setWindowTitle("paste target");
    field.setGeometry(0, 0, 400, 200);
    field.show();
    field.activateWindow();
    field.setFocus();
    StartStatsPaste();
    QuitWhenStdinCloses(app);
    auto* wait = new QTimer(&app);
    QObject::connect(wait, &QTimer::timeout, [&field, wait] {
      if (!field.isActiveWindow() || !field.hasFocus()) {
        field.activateWindow();
        return;
      }
      wait->stop();
      Say("ready");
    });
    wait->start(50);
    return app.exec();
  }
  std::fprintf(stderr, "usage: stats_paste_probe own text <text> | own mixed | read | expect-image | target\n");
  return 2;
}
