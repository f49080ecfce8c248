#pragma once
// The playback bar at the bottom of the main window (frmPlayback, 640 x 33): the position bar picture
// with the status line over it, the position labels, the transport buttons, the Loop box, the settings
// button and the Open button, each bound to its model.
#include <QWidget>

class PlaybackBarView : public QWidget {
 public:
  explicit PlaybackBarView(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
