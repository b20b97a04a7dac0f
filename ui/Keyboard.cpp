/*
 * Tells whether a key press should activate the focused control; the keypad flag is dropped so
 * that the keypad's Enter counts.
 */
#include "ui/Keyboard.h"

#include <QKeyEvent>

namespace ui {

bool isActivationKey(const QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::NoModifier && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter);
}

} // namespace ui
