#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace base {

// Base of every error that reaches the user's error box. The message is shown
// as it stands (the box adds the closing full stop).
class Error : public std::exception {
public:
    explicit Error(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// Ends what is under way without a word: the error report drops it.
class SilentAbort : public Error {
public:
    SilentAbort() : Error(QStringLiteral("Operation aborted")) {}
};

} // namespace base
