#include "ui/TimerApplication.h"

#include "base/Version.h"

#include "ui/AccessibleStyle.h"
#include "ui/Keyboard.h"

#include "ui/ErrorReport.h"

#include <QFont>
#include <QFontDatabase>
#include <QResource>
#include <QLibraryInfo>
#include <QLocale>
#include <QThread>
#include <QTranslator>

#include <clocale>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>

#ifdef VANTOLI_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#ifdef Q_OS_UNIX
#include <langinfo.h>
#endif

namespace ui {

TimerApplication::TimerApplication(int& argc, char** argv) : QApplication(argc, argv)
{
#ifdef Q_OS_UNIX
    // The title also reaches window managers and tools through the locale's
    // encoding (WM_NAME); under a C locale the Chinese would arrive garbled,
    // so characters are UTF-8 whatever the locale says.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
#endif
    setApplicationName(title());
    setApplicationDisplayName(title());
    setOrganizationName(QStringLiteral("Vantoli工作室"));
    setApplicationVersion(QString::fromLatin1(base::kVersion));
    setDesktopFileName(QStringLiteral("vantoli-timer"));
    // The main window hidden in the tray and an error box closing must not end
    // the run; the main window's close does.
    setQuitOnLastWindowClosed(false);
    installFontSubstitutes();
    installQtTranslations();
    installAccessibleStyle();
}

void TimerApplication::installQtTranslations()
{
    // Qt's own texts (the error box's button, the edits' menus) in Chinese
    // like the rest, whatever the user's locale.
    // The system's copy where there is one, else the one a build carries.
    auto* translator = new QTranslator(qApp);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), QStringLiteral(":/translations")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

namespace {

std::future<void>& fontConfigurationRead()
{
    static std::future<void> read;
    return read;
}

} // namespace

std::future<void> TimerApplication::prepareFonts(std::function<void()> andThen)
{
    // Qt takes the first thread that makes a Qt object for its main thread,
    // and the window of an application made on another never paints: the
    // caller claims it here, before the second thread can make one.
    QThread::currentThread();
    std::promise<void> read;
    fontConfigurationRead() = read.get_future();
    return std::async(std::launch::async, [read = std::move(read), andThen = std::move(andThen)]() mutable {
#ifdef VANTOLI_HAS_FONTCONFIG
        // fontconfig parses its whole configuration (dozens of XML files) on
        // first use, milliseconds that the window would wait for; Qt meanwhile
        // waits for the display and the session bus.
        FcInit();
#endif
        read.set_value();
        if (andThen)
            andThen();
    });
}

QString TimerApplication::title() { return QStringLiteral("Vantoli语音定时器"); }

QString TimerApplication::embeddedFamily() { return QStringLiteral("Vantoli Song"); }

void TimerApplication::installFontSubstitutes()
{
    // The program's own Song face first: every text it shows renders the same
    // on any machine, CJK fonts installed or not, and a small face costs far
    // less memory than a whole CJK one. Characters it lacks (typed into the
    // memo) fall back to the system's fonts.
    if (fontConfigurationRead().valid())
        fontConfigurationRead().get();
    static std::once_flag registered;
    std::call_once(registered, [] {
        for (const char* file : {":/fonts/VantoliSong-Regular.otf", ":/fonts/VantoliSong-Bold.otf"}) {
            // Read where the executable holds it rather than copied out.
            const QResource face(QString::fromLatin1(file));
            if (face.isValid() && face.compressionAlgorithm() == QResource::NoCompression)
                QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                    reinterpret_cast<const char*>(face.data()), static_cast<qsizetype>(face.size())));
            else
                QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        }
    });
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {embeddedFamily(), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                                QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei"),
                                QStringLiteral("Droid Sans Fallback")});
    // Menus and boxes use the application's font: Chinese there too. The
    // hinting is the program's own as well, so that the glyphs come out the
    // same under any font configuration.
    QFont font = QApplication::font();
    // Qt's generic names, given where no desktop sets a font, name no face:
    // Qt ends at the next family anyway, after searching the system's
    // fallbacks each time it loads the font. There the face stands alone.
    static const QStringList faceless = {QStringLiteral("Sans Serif"), QStringLiteral("Serif"),
                                         QStringLiteral("Monospace")};
    if (faceless.contains(font.family()))
        font.setFamilies({embeddedFamily()});
    else
        font.setFamilies({font.family(), embeddedFamily()});
    font.setHintingPreference(QFont::PreferVerticalHinting);
    QApplication::setFont(font);
}

bool TimerApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportException(std::current_exception());
    }
    return false;
}

} // namespace ui
