#pragma once

namespace ui {

// What the windows tell assistive tools, on its way to the platform's bridge:
// - a name change arrives with the new name (Qt 6.4's AT-SPI bridge sends an
//   object reference in its place, which screen readers reject), so that a
//   reader hears a focused button's new caption;
// - a name change that only repeats the name is not sent again;
// - the count displays' names follow their counts silently: their text
//   changes already tell, and a reader should not hear every second;
// - an edit box's selection and cursor moves while the focus comes or goes
//   (its text selected on the way in, unselected on the way out) are left
//   out: the focus itself tells.
// Once, at start-up.
void installAccessibilityEventFilter();

// Whether assistive tools can find the program when they start after it: on
// Linux the AT-SPI bridge of Qt reads the bus's IsEnabled only at start-up.
// Asks it to take part whenever an accessibility bus is there, as toolkits
// of other desktops do. Before the application object is made.
void joinAccessibilityBus();

} // namespace ui
