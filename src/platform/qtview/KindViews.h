#pragma once
// The views of each control kind; MakeControlView picks one.
#include "platform/controls/Controls.h"

class QWidget;

namespace qtview {

QWidget* MakeCommandButtonView(ctl::CommandButton& model, QWidget* parent);
QWidget* MakeCheckBoxView(ctl::CheckBox& model, QWidget* parent);
QWidget* MakeOptionButtonView(ctl::OptionButton& model, QWidget* parent);
QWidget* MakeLabelView(ctl::Label& model, QWidget* parent);
QWidget* MakeTextBoxView(ctl::TextBox& model, QWidget* parent);
QWidget* MakeComboBoxView(ctl::ComboBox& model, QWidget* parent);
QWidget* MakeListBoxView(ctl::ListBox& model, QWidget* parent);
QWidget* MakeSliderView(ctl::Slider& model, QWidget* parent);
QWidget* MakeTabStripView(ctl::TabStrip& model, QWidget* parent);
QWidget* MakeFrameView(ctl::Frame& model, QWidget* parent);
QWidget* MakePictureBoxView(ctl::PictureBox& model, QWidget* parent);
QWidget* MakeShapeView(ctl::Shape& model, QWidget* parent);
QWidget* MakeLineView(ctl::Line& model, QWidget* parent);

}  // namespace qtview
