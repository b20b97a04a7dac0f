#pragma once

class QKeyEvent;

namespace ui {

// Space, Enter or Return without modifiers: what presses a focused button.
bool isActivationKey(const QKeyEvent* event);

} // namespace ui
