#pragma once
// Qt views of the control models. A view shows its model, re-reads it whenever the model's ViewRefresh
// runs, and turns what the user does into the model's User* calls; it never runs program handlers of its
// own. Values set from code reach the view with the widget's signals blocked, so a handler runs once,
// from the model.
//
// Views are made when a window is shown and must not outlive their models. Positions and sizes are the
// models' (pixels); a control inside a frame or picture box sits inside that container's view.
#include <QImage>
#include <string>
#include <unordered_map>

#include "platform/controls/Controls.h"

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace ctl {
class Form;
}

namespace qtview {

// The view of one control, a child of parent at the model's position; nullptr for controls without a
// widget (timers, menu items).
QWidget* MakeControlView(ctl::Control& model, QWidget* parent);

// The views of every control of a form, made inside host (containers before what they hold).
struct FormViews {
  std::unordered_map<const ctl::Control*, QWidget*> Widgets;
  QWidget* ViewOf(const ctl::Control& model) const;
};
FormViews MakeFormViews(ctl::Form& form, QWidget* host);

// A menu entry bound to a menu item model (caption "-" is a separator).
QAction* MakeMenuAction(ctl::MenuItem& model, QObject* parent);
// Fills menu with the menu items of form whose container is parentItem (nullptr: the top level), in
// creation order; entries that hold items of their own become submenus.
void FillMenu(QMenu* menu, ctl::Form& form, ctl::Control* parentItem);

// ---- pictures between models and Qt -------------------------------------------------------------------
QImage ToQImage(const ctl::Bitmap& bitmap);
// mask: a Windows colour value (red in the lowest byte) whose pixels become transparent; -1 for none.
QImage ToQImage(const ctl::Bitmap& bitmap, int32_t mask);
ctl::BitmapPtr ToBitmap(const QImage& image);

// Loads a picture file (BMP, ICO, PNG, ...). On failure: null, with the classic loader's error number
// (53 file not found, 75 the file cannot be opened, 481 unsupported or damaged picture) and a description.
// A pipe, socket or device in the file's place is never opened: 53, marked NotPlainFile.
struct PictureLoadError {
  int Number = 0;
  std::string Description;
  bool NotPlainFile = false;
};
ctl::BitmapPtr LoadPictureFile(const std::string& path, PictureLoadError* error = nullptr);
// The same as a Qt image (null on failure).
QImage LoadPictureImage(const std::string& path, PictureLoadError* error = nullptr);

// Qt colour of a model colour value (red in the lowest byte); fallback for -1.
QColor ModelColour(int32_t colour, QColor fallback);

}  // namespace qtview
