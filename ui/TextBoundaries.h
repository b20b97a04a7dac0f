#pragma once

#include <QAccessible>
#include <QString>

namespace ui {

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

// The reading side of a text interface over a short one-line text (an edit
// box, a count display): any range, the pieces at, before and after every
// offset, and the whole text as one run of attributes (a reader cuts what
// it speaks to the run). The rest of the interface is the control's.
class OneLineText : public QAccessibleTextInterface {
public:
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override;

protected:
    virtual QString wholeText() const = 0;

private:
    // -2 stands for the cursor.
    int resolve(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

} // namespace ui
