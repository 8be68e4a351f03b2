// The options window's controls: buttons, check boxes and radio buttons, focus and clicks.
#include "platform/controls.h"

#include <algorithm>
#include <utility>

#include "platform/keyboard.h"

WindowHandle ControlSet::BeginControls(WindowHandle window) {
  window_ = window;
  return window;
}

ControlSet::Control& ControlSet::Add(Control c) {
  // A number made again replaces the old control, as a window holds one child per number.
  controls_.erase(std::remove_if(controls_.begin(), controls_.end(),
                                 [&](const Control& o) { return o.number == c.number; }),
                  controls_.end());
  controls_.push_back(std::move(c));
  return controls_.back();
}

void ControlSet::AddGroupBox(int number, int x, int y, int width, int height,
                             const std::string& text, int /*flags: only the frame is offered*/) {
  Add({number, Kind::GroupBox, x, y, width, height, text, false, true, false, true});
}

void ControlSet::AddRadioButton(int number, int x, int y, int width, int height,
                                const std::string& text) {
  const bool followsRadio = !controls_.empty() && controls_.back().kind == Kind::RadioButton;
  Add({number, Kind::RadioButton, x, y, width, height, text, false, true, true, !followsRadio});
}

void ControlSet::AddCheckBox(int number, int x, int y, int width, int height,
                             const std::string& text) {
  Add({number, Kind::CheckBox, x, y, width, height, text, false, true, true, true});
}

void ControlSet::AddPushButton(int number, int x, int y, int width, int height,
                               const std::string& text) {
  Add({number, Kind::PushButton, x, y, width, height, text, false, true, true, true});
}

ControlSet::Control* ControlSet::Find(int number) {
  for (Control& c : controls_) {
    if (c.number == number) return &c;
  }
  return nullptr;
}

const ControlSet::Control* ControlSet::Find(int number) const {
  return const_cast<ControlSet*>(this)->Find(number);
}

void ControlSet::SetChecked(int number, int state) {
  Control* c = Find(number);
  if (c != nullptr && (c->kind == Kind::CheckBox || c->kind == Kind::RadioButton)) {
    c->checked = state != 0;
  }
}

int ControlSet::IsChecked(int number) const {
  const Control* c = Find(number);
  return c != nullptr && c->checked ? 1 : 0;
}

void ControlSet::FocusControl(int number) {
  if (Find(number) != nullptr) focus_ = number;
}

void ControlSet::SetControlEnabled(int number, bool enabled) {
  Control* c = Find(number);
  if (c == nullptr) return;
  c->enabled = enabled;
  if (!enabled) {
    if (spaceHeldOn_ == number) spaceHeldOn_ = 0;
    if (mouseHeldOn_ == number) mouseHeldOn_ = 0;
  }
}

int ControlSet::PressedControl() const {
  if (spaceHeldOn_ != 0) return spaceHeldOn_;
  return mouseHeldOn_ != 0 && mouseInside_ ? mouseHeldOn_ : 0;
}

// The group box is a frame around the others and lets clicks through to them.
int ControlSet::HitTest(int x, int y) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    if (it->kind == Kind::GroupBox) continue;
    if (x >= it->x && x < it->x + it->width && y >= it->y && y < it->y + it->height) {
      return it->number;
    }
  }
  return 0;
}

void ControlSet::MoveFocus(bool backwards) {
  const int n = static_cast<int>(controls_.size());
  if (n == 0) return;
  int start = -1;
  for (int i = 0; i < n; ++i) {
    if (controls_[static_cast<std::size_t>(i)].number == focus_) start = i;
  }
  // With nothing focused, Tab begins at the first control and Shift+Tab at the last.
  if (start < 0) start = backwards ? 0 : n - 1;
  for (int step = 1; step <= n; ++step) {
    const int i = ((start + (backwards ? -step : step)) % n + n) % n;
    const Control& c = controls_[static_cast<std::size_t>(i)];
    if (c.tabStop && c.enabled) {
      focus_ = c.number;
      return;
    }
  }
}

int ControlSet::Click(Control& c) {
  if (!c.enabled || c.kind == Kind::GroupBox) return kEventOther;
  if (c.kind == Kind::CheckBox) c.checked = !c.checked;
  if (c.kind == Kind::RadioButton) {
    const auto self = static_cast<std::size_t>(&c - controls_.data());
    std::size_t first = self;
    while (first > 0 && !controls_[first].groupStart) --first;
    std::size_t last = self + 1;
    while (last < controls_.size() && !controls_[last].groupStart) ++last;
    // Disabled members are unchecked too: otherwise a greyed-out choice that came
    // checked from the settings could never be left again.
    for (std::size_t i = first; i < last; ++i) {
      if (controls_[i].kind == Kind::RadioButton) controls_[i].checked = (i == self);
    }
  }
  eventControl_ = c.number;
  return kEventControl;
}

int ControlSet::HandleEvent(const OsEvent& e) {
  using T = OsEvent::Type;
  switch (e.type) {
    case T::CloseRequest:
      return kEventClose;
    case T::KeyDown:
      if (e.key == keys::kTab) {
        spaceHeldOn_ = 0;  // moving away lets go of a button held by Space
        MoveFocus(e.shift);
      } else if (e.key == keys::kSpace && spaceHeldOn_ == 0 && mouseHeldOn_ == 0) {
        // Repeats while held change nothing; the click comes with the release.
        const Control* c = Find(focus_);
        if (c != nullptr && c->enabled && c->kind != Kind::GroupBox) spaceHeldOn_ = focus_;
      }
      return kEventOther;
    case T::KeyUp:
      if (e.key == keys::kSpace && spaceHeldOn_ != 0) {
        Control* c = Find(std::exchange(spaceHeldOn_, 0));
        if (c != nullptr && c->number == focus_) return Click(*c);
      }
      return kEventOther;
    case T::MouseDown: {
      const int hit = HitTest(e.x, e.y);
      const Control* c = Find(hit);
      if (c != nullptr && c->enabled && spaceHeldOn_ == 0) {
        focus_ = hit;  // pressing a button gives it the focus, as on the classic desktop
        mouseHeldOn_ = hit;
        mouseInside_ = true;
      }
      return kEventOther;
    }
    case T::MouseMove:
      if (mouseHeldOn_ != 0) mouseInside_ = HitTest(e.x, e.y) == mouseHeldOn_;
      return kEventOther;
    case T::MouseUp:
      if (mouseHeldOn_ != 0) {
        const int held = std::exchange(mouseHeldOn_, 0);
        Control* c = Find(held);
        if (c != nullptr && HitTest(e.x, e.y) == held) return Click(*c);
      }
      return kEventOther;
    case T::FocusLost:
      spaceHeldOn_ = 0;
      mouseHeldOn_ = 0;
      return kEventOther;
    default:
      return kEventOther;
  }
}
