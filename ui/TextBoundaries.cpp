#include "ui/TextBoundaries.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace ui {

namespace textpieces {
namespace {

// Where pieces of the kind begin and end, 0 and the length included, in
// order. A line edit holds one line and one paragraph.
QList<int> edges(const QString& text, QAccessible::TextBoundaryType boundary)
{
    const int length = int(text.size());
    QList<int> list{0};
    QTextBoundaryFinder::BoundaryType type = QTextBoundaryFinder::Grapheme;
    switch (boundary) {
    case QAccessible::CharBoundary:
        type = QTextBoundaryFinder::Grapheme;
        break;
    case QAccessible::WordBoundary:
        type = QTextBoundaryFinder::Word;
        break;
    case QAccessible::SentenceBoundary:
        type = QTextBoundaryFinder::Sentence;
        break;
    default: // lines, paragraphs, the whole
        if (length > 0)
            list.append(length);
        return list;
    }
    QTextBoundaryFinder finder(type, text);
    // Each step moves forward; the bound only guards against a finder that
    // would not.
    for (int step = 0; step <= length; ++step) {
        const int position = int(finder.toNextBoundary());
        if (position <= list.last() || position > length)
            break;
        const bool edge = type == QTextBoundaryFinder::Grapheme ||
                          (finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem));
        if (edge || position == length)
            list.append(position);
    }
    if (list.last() != length)
        list.append(length);
    return list;
}

int clamp(const QString& text, int offset)
{
    const int length = int(text.size());
    return offset == -1 ? length : std::clamp(offset, 0, length);
}

// The index in `list` of the piece that holds `offset`: the one that begins
// at or before it; at the text's end, the last piece.
qsizetype holding(const QList<int>& list, int offset)
{
    qsizetype i = std::upper_bound(list.begin(), list.end(), offset) - list.begin() - 1;
    return std::clamp<qsizetype>(i, 0, std::max<qsizetype>(0, list.size() - 2));
}

} // namespace

Piece at(const QString& text, int offset, QAccessible::TextBoundaryType boundary)
{
    const int length = int(text.size());
    offset = clamp(text, offset);
    if (boundary == QAccessible::NoBoundary)
        return {0, length};
    // Past the last character there is no character.
    if (boundary == QAccessible::CharBoundary && offset == length)
        return {length, length};
    const QList<int> list = edges(text, boundary);
    if (list.size() < 2)
        return {0, 0};
    const qsizetype i = holding(list, offset);
    return {list[i], list[i + 1]};
}

Piece before(const QString& text, int offset, QAccessible::TextBoundaryType boundary)
{
    offset = clamp(text, offset);
    if (boundary == QAccessible::NoBoundary)
        return {0, 0};
    const QList<int> list = edges(text, boundary);
    if (list.size() < 2)
        return {0, 0};
    // The piece before the one at the offset; at the end of the text, for
    // characters, the last one.
    qsizetype i = holding(list, offset);
    if (boundary == QAccessible::CharBoundary && offset == list.last())
        i = list.size() - 1;
    if (i == 0)
        return {0, 0};
    return {list[i - 1], list[i]};
}

Piece after(const QString& text, int offset, QAccessible::TextBoundaryType boundary)
{
    const int length = int(text.size());
    offset = clamp(text, offset);
    if (boundary == QAccessible::NoBoundary || offset >= length)
        return {length, length};
    const QList<int> list = edges(text, boundary);
    const qsizetype i = holding(list, offset) + 1;
    if (i + 1 >= list.size())
        return {length, length};
    return {list[i], list[i + 1]};
}

QString take(const QString& text, Piece piece, int* startOffset, int* endOffset)
{
    *startOffset = piece.start;
    *endOffset = piece.end;
    return text.mid(piece.start, piece.end - piece.start);
}

} // namespace textpieces

QString OneLineText::text(int startOffset, int endOffset) const
{
    const QString all = wholeText();
    if (endOffset < 0 || endOffset > all.size())
        endOffset = int(all.size());
    startOffset = std::clamp(startOffset, 0, endOffset);
    return all.mid(startOffset, endOffset - startOffset);
}

int OneLineText::characterCount() const { return int(wholeText().size()); }

QString OneLineText::attributes(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

QString OneLineText::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                                      int* endOffset) const
{
    const QString all = wholeText();
    return textpieces::take(all, textpieces::before(all, resolve(offset), boundary), startOffset, endOffset);
}

QString OneLineText::textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                                     int* endOffset) const
{
    const QString all = wholeText();
    return textpieces::take(all, textpieces::after(all, resolve(offset), boundary), startOffset, endOffset);
}

QString OneLineText::textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                                  int* endOffset) const
{
    const QString all = wholeText();
    return textpieces::take(all, textpieces::at(all, resolve(offset), boundary), startOffset, endOffset);
}

} // namespace ui
