#pragma once

namespace ui {

// Installs the interfaces through which assistive tools see the window's
// own kinds of control (the frame's pictures, buttons or decoration; the
// links, the count displays, the edit boxes, the tabs) and the window itself,
// and the filter that mends the events they are sent. Once, at start-up,
// before the first window is made.
void installAccessibility();

} // namespace ui
