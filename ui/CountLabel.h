#pragma once

#include <QLabel>

namespace ui {

// A label that shows a changing count. Assistive tools see it named by its
// caption, with the count as its text, and are told each time it changes.
class CountLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The caption labels this display for assistive tools too.
    void setCaption(QLabel* caption);
    // The caption's text, less its closing colon.
    QString captionText() const;
    void setCount(const QString& text);

private:
    const QLabel* caption_ = nullptr;
};

} // namespace ui
