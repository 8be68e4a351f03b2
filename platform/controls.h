#pragma once
#include <string>
#include <vector>

#include "platform/os_event.h"
#include "platform/window_handle.h"

// The standard button controls of one dialog-like window, with the classic behaviour:
// Tab and Shift+Tab move the focus in creation order over enabled tab stops, Space on the
// focused control or a mouse press and release on the same control clicks it, automatic
// check boxes toggle and automatic radio buttons check themselves and uncheck the rest of
// their group. Plain state: the SDL side only paints it.
class ControlSet {
 public:
  enum class Kind { GroupBox, RadioButton, CheckBox, PushButton };

  struct Control {
    int number = 0;
    Kind kind = Kind::PushButton;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::string text;
    bool checked = false;
    bool enabled = true;
    bool tabStop = true;
    bool groupStart = true;  // begins a group that runs to the next control beginning one
  };

  // The controls created next belong to `window`; gives `window` back unchanged.
  WindowHandle BeginControls(WindowHandle window);
  // `flags` 0: the captioned frame.
  void AddGroupBox(int number, int x, int y, int width, int height, const std::string& text,
                   int flags);
  // The first radio button after a control of another kind starts a new group.
  void AddRadioButton(int number, int x, int y, int width, int height, const std::string& text);
  void AddCheckBox(int number, int x, int y, int width, int height, const std::string& text);
  void AddPushButton(int number, int x, int y, int width, int height, const std::string& text);

  // Checks or unchecks one control only, not the rest of its radio group.
  void SetChecked(int number, int state);
  int IsChecked(int number) const;  // 0 also for a number never created
  void FocusControl(int number);
  void SetControlEnabled(int number, bool enabled);
  // The control behind the last kEventControl.
  int EventControl() const { return eventControl_; }

  // Handles one event: kEventClose for a close request, kEventControl when it clicked a
  // control, kEventOther for everything else.
  int HandleEvent(const OsEvent& e);

  // For painting.
  WindowHandle Window() const { return window_; }
  const std::vector<Control>& Controls() const { return controls_; }
  int FocusedControl() const { return focus_; }  // 0: none
  // The control drawn pushed in: held by Space, or by the mouse while the pointer is on it.
  int PressedControl() const;

 private:
  Control* Find(int number);
  const Control* Find(int number) const;
  Control& Add(Control c);
  int HitTest(int x, int y) const;
  void MoveFocus(bool backwards);
  int Click(Control& c);

  WindowHandle window_ = 0;
  std::vector<Control> controls_;
  int focus_ = 0;
  int eventControl_ = 0;
  int spaceHeldOn_ = 0;  // Space went down on this control and has not come up
  int mouseHeldOn_ = 0;  // the left button went down on this control
  bool mouseInside_ = false;
};
