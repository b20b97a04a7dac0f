/*
 * Shows a count named by a linked caption; setCount tells assistive tools of each real change,
 * with the old and the new text together.
 */
#include "ui/CountLabel.h"

#include <QAccessible>

namespace ui {

void CountLabel::setCaption(QLabel* caption)
{
    caption_ = caption;
    caption->setBuddy(this);
}

QString CountLabel::captionText() const
{
    if (caption_ == nullptr)
        return {};
    QString text = caption_->text().trimmed();
    // Full-width and plain colons both go, however many there are.
    while (text.endsWith(u'：') || text.endsWith(u':'))
        text.chop(1);
    return text;
}

void CountLabel::setCount(const QString& count)
{
    const QString before = text();
    // An unchanged count sends no update, so readers do not hear the same value again.
    if (count == before)
        return;
    setText(count);
    QAccessibleTextUpdateEvent changed(this, 0, before, count);
    QAccessible::updateAccessibility(&changed);
}

} // namespace ui
