#pragma once
// Mouse buttons and the shift state of mouse events, without Qt, so that
// drawing and editing code can take them. The bits are the system's.

namespace ui {

enum class TMouseButton { Left, Right, Middle };

using TShiftState = unsigned;
constexpr TShiftState ssShift = 1u << 0;
constexpr TShiftState ssAlt = 1u << 1;
constexpr TShiftState ssCtrl = 1u << 2;
constexpr TShiftState ssLeft = 1u << 3;
constexpr TShiftState ssRight = 1u << 4;
constexpr TShiftState ssMiddle = 1u << 5;
constexpr TShiftState ssDouble = 1u << 6;

}  // namespace ui
