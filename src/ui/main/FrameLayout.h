#pragma once
// Sizes and colours the main window's frame and its own pages share.

#include <cstdint>

namespace ui::frame_layout {

inline constexpr int kCaptionHeight = 64;
inline constexpr int kTabTop = 72;
inline constexpr int kTabHeight = 64;
inline constexpr int kBottomHeight = 60;
inline constexpr int kMargin = 20;
inline constexpr uint32_t kDimText = 0xFF969CA6;
inline constexpr uint32_t kStatusFailedText = 0xFFE8A33D; // a check that failed

} // namespace ui::frame_layout
