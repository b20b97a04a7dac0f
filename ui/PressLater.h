#pragma once

#include <QPointer>
#include <QTimer>

namespace ui {

// Presses later, from the event loop: the caller is an assistive tool's
// request, which should not wait for what the press does (a close).
template <typename Pressable> void pressLater(Pressable* control)
{
    QTimer::singleShot(0, control, [guard = QPointer<Pressable>(control)] {
        if (guard)
            guard->press();
    });
}

} // namespace ui
