#pragma once

class QPainter;
class QRect;

namespace ui {

// The application's style with a focus ring that shows (the platform's own
// is a pale tint on some: 1.75:1 on the light pages) and control outlines at
// 3:1 or more against the pages and the frame. Its group boxes carry their
// captions on their frame lines, on every platform alike.
void installAccessibleStyle();

// The keyboard focus on a control that draws itself: a dark ring inside
// `area`, plain against the light frame and pages (over 3:1).
void drawFocusRing(QPainter& painter, const QRect& area);
// The same for a framed control (a button, an edit box): a band two pixels
// wide along its edge, over its own outline.
void drawFocusOutline(QPainter& painter, const QRect& area);

} // namespace ui
