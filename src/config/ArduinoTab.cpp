// The "Arduino" tab (motor output switched off) and the "Instruments" tab.
#include "config/NumberBoxes.h"
#include "config/SettingsForm.h"
#include "config/SettingsInterface.h"
#include "hub/MainForm.h"

namespace {

// A calibration value: 0 for a text that is not a number, 0 and a red box for a negative one.
float GetNonNegTextBoxValue(ctl::TextBox& Box) {
  double v = 0;
  if (!LocaleNumeric(Box.Text(), v)) return 0;
  if (v < 0) {
    Box.SetBackColor(0x0000FF);
    return 0;
  }
  Box.SetBackColor(-1);
  return static_cast<float>(v);
}

int16_t MotorIndex() {
  const int i = SF().Cbo("cbArdDCMotorID").ListIndex();
  return static_cast<int16_t>(i == 1 ? 1 : 0);
}

// The number as the user's locale writes it.
std::string LocaleShort(float v) {
  std::string s = FormatShortest7(v);
  const auto dot = s.find('.');
  if (dot != std::string::npos) s.replace(dot, 1, Hub().LocaleDecimal);
  return s;
}

}  // namespace

void BuildArduinoTab(SettingsForm& f) {
  auto& frm = f.AddFrame("frmArduino", "");
  auto& enable = f.AddCheck("chkArdDCEnable", "Arduino - DC motors", 1, &frm);
  enable.SetEnabled(false);
  auto& cal = f.AddFrame("frmArdDCCalibrate", "", &frm);
  auto& calibrate = f.AddCheck("chkArdDCCalibrate", "Calibrate", 0, &cal);
  calibrate.SetStyle(1);
  f.AddLabel("Label28", "#", &cal);
  auto& motor = f.AddCombo("cbArdDCMotorID", &cal);
  motor.AddItem("0");
  motor.AddItem("1");
  f.AddLabel("lblArdDCSpeedSlider", "Speed:", &cal);
  auto& speed = f.AddSlider("sldArdDCSpeed", 0, 488, 0, &cal);
  speed.SetLargeChange(8);
  speed.SetTickFrequency(8);
  f.AddLabel("lblArdDCSyncLow", "Lower sync point", &cal).SetFontBold(true);
  f.AddLabel("lblArdDCSyncCur", "Current (calculated)", &cal).SetFontBold(true);
  f.AddLabel("lblArdDCSyncHigh", "Upper sync point", &cal).SetFontBold(true);
  f.AddLabel("lblArdDCSpeed", "Motor speed: ", &cal);
  auto& minSpeed = f.AddText("txtArdDCMinSpeed", "90", &cal);
  auto& minSet = f.AddButton("cmdArdDCMinSpeedSet", "< Set ^", &cal);
  f.AddText("txtArdDCCalcSpeed", "0", &cal).SetLocked(true);
  auto& maxSpeed = f.AddText("txtArdDCMaxSpeed", "480", &cal);
  auto& maxSet = f.AddButton("cmdArdDCMaxSpeedSet", "< Set ^", &cal);
  f.AddLabel("lblArdDCFreq", "Frequency (Hz): ", &cal);
  auto& minFreq = f.AddText("txtArdDCMinFreq", "219", &cal);
  f.AddText("txtArdDCCalcFreq", "0", &cal).SetLocked(true);
  auto& maxFreq = f.AddText("txtArdDCMaxFreq", "1364", &cal);
  auto& timer = f.Add<ctl::Timer>("tmrArdDCUpdate");
  timer.SetInterval(5500);
  timer.SetEnabled(false);

  calibrate.Click = [&f] {
    const bool e = f.Chk("chkArdDCCalibrate").Value() == ctl::vbChecked;
    for (const char* n : {"cbArdDCMotorID", "sldArdDCSpeed", "txtArdDCMinSpeed", "txtArdDCMinFreq",
                          "cmdArdDCMinSpeedSet", "txtArdDCMaxSpeed", "txtArdDCMaxFreq", "cmdArdDCMaxSpeedSet",
                          "tmrArdDCUpdate"})
      f.Find(n)->SetEnabled(e);
  };
  motor.Click = [&minSpeed, &minFreq, &maxSpeed, &maxFreq] {
    const int16_t m = MotorIndex();
    const float values[4] = {GetArdDCMinSpeed(m), GetArdDCMinFreq(m), GetArdDCMaxSpeed(m), GetArdDCMaxFreq(m)};
    ctl::TextBox* boxes[4] = {&minSpeed, &minFreq, &maxSpeed, &maxFreq};
    for (int i = 0; i < 4; ++i) boxes[i]->SetText(LocaleShort(values[i]));
  };
  minSpeed.Change = [&minSpeed] { SetArdDCMinSpeed(MotorIndex(), GetNonNegTextBoxValue(minSpeed)); };
  maxSpeed.Change = [&maxSpeed] { SetArdDCMaxSpeed(MotorIndex(), GetNonNegTextBoxValue(maxSpeed)); };
  minFreq.Change = [&minFreq] { SetArdDCMinFreq(MotorIndex(), GetNonNegTextBoxValue(minFreq)); };
  maxFreq.Change = [&maxFreq] { SetArdDCMaxFreq(MotorIndex(), GetNonNegTextBoxValue(maxFreq)); };
  minSet.Click = [] {};
  maxSet.Click = [] {};
  timer.OnTimer = [] {};
}

void BuildInstrumentsTab(SettingsForm& f) {
  auto& frm = f.AddFrame("frmEditInst", "Instrument editor");
  f.AddLabel("lblEditInstFuture", "A built-in instrument file editor might be here in the future.", &frm);
  f.AddLabel("lblEditInstMO",
             "If  you are looking for the old controls to change a MIDI channel's instrument, you can now override "
             "(and lock!) the instrument by clicking the instrument name on the main window instead.",
             &frm);
}
