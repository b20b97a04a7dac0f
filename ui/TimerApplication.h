#pragma once

#include <QApplication>

#include <functional>
#include <future>

namespace ui {

// The application object: title, identity and the last catch of every
// exception that leaves an event handler.
class TimerApplication : public QApplication {
    Q_OBJECT
public:
    TimerApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Reads the system's font configuration on another thread, then runs
    // andThen there. Called before the application is made, which waits for
    // the reading before its first font; the result ends with the thread.
    static std::future<void> prepareFonts(std::function<void()> andThen = {});

    static QString title();
    // Maps the layouts' "宋体" to the embedded Song-style face, then to
    // installed CJK faces.
    static void installFontSubstitutes();
    static QString embeddedFamily();
    // Qt's stock texts from its Simplified Chinese translation, when installed.
    static void installQtTranslations();
};

} // namespace ui
