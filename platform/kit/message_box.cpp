// The error message box drawn by ourselves: its layout, the error icon, and the keys and
// clicks that dismiss it.
#include "platform/kit/message_box.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/keyboard.h"

namespace {
constexpr int kMargin = 12;       // around everything, in client pixels
constexpr int kIconGap = 12;      // from the icon to the text
constexpr int kButtonGap = 14;    // from the icon and text down to the button
constexpr int kButtonWidth = 75;  // the classic message box button
constexpr int kButtonHeight = 23;
constexpr int kMinimumWidth = 160;
constexpr const char* kOkText = "OK";

// The icon's disc and cross, in icon pixels from its centre.
constexpr double kDiscRadius = 15.5;
constexpr double kRimWidth = 1.2;
constexpr double kCrossReach = 7.5;
constexpr double kCrossHalfWidth = 1.6;
}  // namespace

MessageBoxDialog::MessageBoxDialog(std::string text, int textWidth, int textHeight)
    : text_(std::move(text)) {
  const int contentHeight = std::max(kIconSize, textHeight);
  iconX_ = kMargin;
  iconY_ = kMargin + (contentHeight - kIconSize) / 2;
  textX_ = kMargin + kIconSize + kIconGap;
  textY_ = kMargin + (contentHeight - textHeight) / 2;
  width_ = std::max({textX_ + textWidth + kMargin, kButtonWidth + 2 * kMargin, kMinimumWidth});
  const int buttonY = kMargin + contentHeight + kButtonGap;
  height_ = buttonY + kButtonHeight + kMargin;
  button_.BeginControls(0);
  button_.AddPushButton(kOkButton, (width_ - kButtonWidth) / 2, buttonY, kButtonWidth,
                        kButtonHeight, kOkText);
  button_.FocusControl(kOkButton);
}

bool MessageBoxDialog::HandleEvent(const OsEvent& e) {
  if (e.type == OsEvent::Type::KeyDown &&
      (e.key == keys::kReturn || e.key == keys::kKeypadEnter || e.key == keys::kEscape)) {
    return true;
  }
  // Tab has nowhere else to go; Space and the mouse click the one button.
  const int code = button_.HandleEvent(e);
  return code == kEventClose || code == kEventControl;
}

int ErrorIconPixel(int x, int y) {
  const double centre = (MessageBoxDialog::kIconSize - 1) / 2.0;
  const double dx = x - centre;
  const double dy = y - centre;
  const double distance = std::sqrt(dx * dx + dy * dy);
  if (distance > kDiscRadius) return 0;
  if (std::abs(dx) <= kCrossReach && std::abs(dy) <= kCrossReach &&
      (std::abs(dx - dy) <= kCrossHalfWidth * std::sqrt(2.0) ||
       std::abs(dx + dy) <= kCrossHalfWidth * std::sqrt(2.0))) {
    return 3;
  }
  return distance > kDiscRadius - kRimWidth ? 2 : 1;
}
