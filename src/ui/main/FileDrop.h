#pragma once
// Files dropped from a file manager on a widget reach picMain_OLEDragDrop as local paths.
class QWidget;

void AcceptFileDrops(QWidget* target);
