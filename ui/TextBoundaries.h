#pragma once

#include <QAccessible>
#include <QString>

// The pieces of a short, single-line text that assistive tools ask for when
// they read by character, word, sentence or line: the piece at, before or
// after an offset. Every offset answers, the text's end included, and every
// answer comes in a bounded number of steps (the toolkit's own loops forever
// at the end of a text).
namespace textpieces {

struct Piece {
    int start = 0;
    int end = 0;
};

// An offset of -1 is the text's end, as the interface defines it; -2 (the
// cursor) is the caller's to resolve.
Piece at(const QString& text, int offset, QAccessible::TextBoundaryType boundary);
Piece before(const QString& text, int offset, QAccessible::TextBoundaryType boundary);
Piece after(const QString& text, int offset, QAccessible::TextBoundaryType boundary);

// The piece's text, with its offsets written out.
QString take(const QString& text, Piece piece, int* startOffset, int* endOffset);

} // namespace textpieces
