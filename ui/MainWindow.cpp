#include "ui/MainWindow.h"

#include "base/Version.h"
#include "timing/ClockChime.h"
#include "timing/Countdown.h"
#include "ui/AccessibleStyle.h"
#include "ui/Keyboard.h"
#include "ui/Picture.h"
#include "ui/ErrorReport.h"
#include "ui/TimerApplication.h"
#include "ui_MainWindow.h"

#include <QApplication>
#ifdef VANTOLI_HAS_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#endif
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QKeyEvent>
#include <QMenu>
#include <QTabBar>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

namespace ui {

std::function<void(MainWindow&)> MainWindow::beforeClipsLoad;

namespace {

const voice::ResourceSet* clipResources = nullptr;
bool trayForced = false;
bool trayIconMade = false;
base::Announcer* announcerOverride = nullptr;

// The name assistive tools give a control: its group's title before its
// caption, since both countdowns have a 启动 button and a 循环计时 box.
QString nameByGroup(const QAbstractButton* control, const QString& caption)
{
    if (const auto* group = qobject_cast<const QGroupBox*>(control->parentWidget()))
        return group->title() + u' ' + caption;
    return caption;
}
void nameByGroup(QAbstractButton* control) { control->setAccessibleName(nameByGroup(control, control->text())); }

// One countdown's widgets, as the engine sees them.
class CountdownWidgets : public timing::CountdownControls {
public:
    CountdownWidgets(QLineEdit* edit, CountLabel* display, QRadioButton* five, QRadioButton* ten,
                     QCheckBox* loop, QPushButton* button)
        : edit_(edit), display_(display), five_(five), ten_(ten), loop_(loop), button_(button)
    {
        nameByGroup(loop_);
        nameByGroup(button_);
    }

    QString editText() const override { return edit_->text(); }
    void setDisplay(const QString& text) override { display_->setCount(text); }
    bool fiveSelected() const override { return five_->isChecked(); }
    bool tenSelected() const override { return ten_->isChecked(); }
    bool loopTicked() const override { return loop_->isChecked(); }
    void setButtonCaption(const QString& caption) override
    {
        // The name first: readers hear the new name once, not the old one
        // again with the caption's change.
        button_->setAccessibleName(nameByGroup(button_, caption));
        button_->setText(caption);
    }

private:
    QLineEdit* edit_;
    CountLabel* display_;
    QRadioButton* five_;
    QRadioButton* ten_;
    QCheckBox* loop_;
    QPushButton* button_;
};

class ChimeBoxes : public timing::ChimeControls {
public:
    ChimeBoxes(QCheckBox* hour, QCheckBox* half) : hour_(hour), half_(half) {}
    bool onTheHour() const override { return hour_->isChecked(); }
    bool onTheHalfHour() const override { return half_->isChecked(); }

private:
    QCheckBox* hour_;
    QCheckBox* half_;
};

} // namespace


class MainWindow::Controls {
public:
    explicit Controls(const Ui::MainWindow& ui)
        : seconds(ui.secondsEdit, ui.secondsCount, ui.lastFiveSeconds, ui.lastTenSeconds, ui.secondsLoop, ui.secondsStart),
          minutes(ui.minutesEdit, ui.minutesCount, ui.lastFiveMinutes, ui.lastTenMinutes, ui.minutesLoop, ui.minutesStart),
          chime(ui.hourChime, ui.halfHourChime) {}
    CountdownWidgets seconds;
    CountdownWidgets minutes;
    ChimeBoxes chime;
};

MainWindow::MainWindow()
    : SkinnedFrame(nullptr, DerivedLayout{}), ui_(std::make_unique<Ui::MainWindow>()),
      secondsTimer_(new timing::Timer(1000, this)), chimeTimer_(new timing::Timer(60000, this)),
      minutesTimer_(new timing::Timer(60000, this))
{
    // What needs no text comes first: meanwhile start-up lists the fonts on
    // another core, and the first text laid out waits for that list.
    setWindowIcon(mainIcon());
    createTrayIcon();
    ui_->setupUi(this);
    ui_->versionLabel->setText(QStringLiteral("版本：") + QString::fromLatin1(base::kShortVersion));
    secondsTimer_->setObjectName(QStringLiteral("secondsTimer"));
    chimeTimer_->setObjectName(QStringLiteral("chimeTimer"));
    minutesTimer_->setObjectName(QStringLiteral("minutesTimer"));
    frameSetUp();
    setUpKeyboard();
    fitLabels();
    connectControls();

    // The voice, unless a test put an announcer of its own in.
    base::Announcer& announcer = announcerOverride != nullptr ? *announcerOverride : spoken_;
    using timing::CountUnit;
    controls_ = std::make_unique<Controls>(*ui_);
    chime_ = std::make_unique<timing::ClockChime>(controls_->chime, *chimeTimer_, announcer);
    seconds_ = std::make_unique<timing::Countdown>(secondsCounter_, controls_->seconds, *secondsTimer_, announcer,
                                                   CountUnit::Seconds);
    minutes_ = std::make_unique<timing::Countdown>(minutesCounter_, controls_->minutes, *minutesTimer_, announcer,
                                                   CountUnit::Minutes);
    secondsTimer_->onTick = [this] { seconds_->tick(); };
    chimeTimer_->onTick = [this] { chime_->tick(); };
    minutesTimer_->onTick = [this] { minutes_->tick(); };

    if (beforeClipsLoad)
        beforeClipsLoad(*this);
    // An error here is shown and the window is still made.
    try {
        loadClipsAndArm();
    } catch (...) {
        reportException(std::current_exception());
    }
}

MainWindow::~MainWindow() = default;

void MainWindow::loadClipsAndArm()
{
    if (clipResources != nullptr) {
        voice::loadClips(clips_, *clipResources);
    } else {
        const voice::EmbeddedResources embedded;
        voice::loadClips(clips_, embedded);
    }
    chime_->arm();
}

QUrl MainWindow::makerPage() { return QUrl(QStringLiteral("http://www.example.com/")); }

QIcon MainWindow::mainIcon()
{
    // Drawn at 32, 48 and 64 pixels, for trays and title bars at any scale,
    // with see-through corners.
    QIcon icon;
    for (const char* name : {":/icon/icon32.png", ":/icon/icon48.png", ":/icon/icon64.png"})
        icon.addPixmap(QPixmap::fromImage(readImage(QString::fromLatin1(name), "png")));
    return icon;
}

Q_LOGGING_CATEGORY(lcUi, "vantoli.ui", QtWarningMsg)

namespace {

// Qt's xembed tray icon reports a left click on the press; the timer restores
// on the release, as a click does everywhere else.
class TrayReleaseFilter : public QObject {
public:
    TrayReleaseFilter(QObject* parent, std::function<void()> clicked) : QObject(parent), clicked_(std::move(clicked)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
             type != QEvent::MouseButtonDblClick) ||
            !watched->isWidgetType() || qstrcmp(watched->metaObject()->className(), "QSystemTrayIconSys") != 0)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (type == QEvent::MouseButtonRelease) {
            // A release away from the icon takes the click back.
            if (static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint()))
                clicked_();
        } else {
            qCDebug(lcUi, "tray icon pressed");
        }
        return true;
    }

private:
    std::function<void()> clicked_;
};

} // namespace

void MainWindow::createTrayIcon()
{
    if (!trayWaitsForHost())
        makeTrayIcon();
}

void MainWindow::makeTrayIcon()
{
    // Made whether or not a tray host is there now: Qt puts the icon into a
    // host that comes later (a panel that starts after the timer, a host
    // restarted).
    trayIcon_ = new QSystemTrayIcon(windowIcon(), this);
    trayIconMade = true;
    trayIcon_->setToolTip(TimerApplication::title());
    connect(trayIcon_, &QSystemTrayIcon::activated, this, &MainWindow::trayActivated);
    // Where the tray host shows menus: a way back for the keyboard, and out.
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("显示"), this, &MainWindow::restoreFromTray);
    menu->addAction(QStringLiteral("退出"), this, &QWidget::close);
    trayIcon_->setContextMenu(menu);
    // The xembed icon's window is made only when a host takes it, so the
    // whole application is watched for it.
    qApp->installEventFilter(new TrayReleaseFilter(this, [this] { restoreFromTray(); }));
    trayIcon_->show();
}

#ifdef VANTOLI_HAS_DBUS
namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

bool statusNotifierHostRegistered()
{
    QDBusMessage ask = QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    ask << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(ask);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

} // namespace
#endif

bool MainWindow::trayWaitsForHost()
{
#ifdef VANTOLI_HAS_DBUS
    // On Wayland only a StatusNotifierItem host can show the icon, and Qt
    // settles its kind of tray when the first icon is made: an icon made
    // before a host is there (a panel that starts later) would never show.
    // There the icon waits for a host.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || statusNotifierHostRegistered())
        return false;
    qCDebug(lcUi, "tray icon waits for a StatusNotifierItem host");
    bus.connect(QString(), QStringLiteral("/StatusNotifierWatcher"), kWatcher,
                QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(trayHostAppeared()));
    // A watcher that comes later is asked once it is there.
    auto* watcher = new QDBusServiceWatcher(kWatcher, bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &MainWindow::trayHostAppeared);
    return true;
#else
    return false;
#endif
}

void MainWindow::trayHostAppeared()
{
#ifdef VANTOLI_HAS_DBUS
    if (trayIcon_ != nullptr || !statusNotifierHostRegistered())
        return;
    qCDebug(lcUi, "a StatusNotifierItem host came");
    makeTrayIcon();
#endif
}

// Not asked before the icon is made: Qt would settle its kind of tray then.
bool MainWindow::trayHostPresent() { return trayForced || (trayIconMade && QSystemTrayIcon::isSystemTrayAvailable()); }

void MainWindow::trayActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A StatusNotifierItem host sends its activation on its own click.
    if (reason == QSystemTrayIcon::Trigger)
        restoreFromTray();
}

void MainWindow::restoreFromTray()
{
    qCDebug(lcUi, "restored from the tray");
    // Wayland has no request to un-minimise, and a client is not told that
    // it was minimised: the window is mapped afresh, which brings it back
    // whatever the compositor did with it.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && isVisible())
        hide();
    showNormal();
    raise();
    activateWindow();
}

void MainWindow::connectControls()
{
    // Through a plain object rather than the window: assistive tools list
    // what a button's signals reach as what it controls, and these buttons
    // control no window. The chime boxes follow their state, however it
    // changes: a click, Space, or an assistive tool's toggle.
    auto* handlers = new QObject(this);
    connect(ui_->hourChime, &QCheckBox::toggled, handlers, [this] { chime_->arm(); });
    connect(ui_->halfHourChime, &QCheckBox::toggled, handlers, [this] { chime_->arm(); });
    connect(ui_->secondsStart, &QPushButton::clicked, handlers, [this] { seconds_->click(); });
    connect(ui_->minutesStart, &QPushButton::clicked, handlers, [this] { minutes_->click(); });
    connect(ui_->studioLink, &LinkLabel::clicked, this, &MainWindow::openMakerPage);
    connect(ui_->webLink, &LinkLabel::clicked, this, &MainWindow::openMakerPage);
}

void MainWindow::setUpKeyboard()
{
    // Tab moves on from the help text instead of typing a tab into it.
    ui_->helpText->setTabChangesFocus(true);
    ui_->helpText->setAccessibleName(ui_->pages->tabText(ui_->pages->indexOf(ui_->aboutPage)));
    // The focus starts on the first box, as the layout's order has it.
    ui_->hourChime->setFocus();
    ui_->secondsCount->setCaption(ui_->secondsCountCaption);
    ui_->minutesCount->setCaption(ui_->minutesCountCaption);
}

// The keyboard's round: the first page in the layout's order, the tabs, the
// about page's help text and links, then the frame's own buttons, as a
// framed window's caption buttons come after its contents. Kept here, not in
// Qt's focus chain, which the page control's borrowed focus and the frame's
// separate layout leave in pieces.
QList<QWidget*> MainWindow::tabRound() const
{
    auto chosen = [](QRadioButton* first, QRadioButton* second) -> QWidget* {
        return second->isChecked() ? second : first; // a group takes one stop, at its choice
    };
    QList<QWidget*> round{ui_->hourChime,   ui_->halfHourChime, ui_->secondsEdit,
                          ui_->secondsLoop, ui_->secondsStart,  chosen(ui_->lastFiveSeconds, ui_->lastTenSeconds),
                          ui_->minutesEdit, ui_->minutesLoop,   ui_->minutesStart,
                          chosen(ui_->lastFiveMinutes, ui_->lastTenMinutes),
                          ui_->pages->tabBar(), ui_->helpText, ui_->studioLink, ui_->webLink};
    return round + frameButtons();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab turns the page from anywhere in the window, the frame's own
    // buttons included; within the pages the page control takes it first.
    const bool ctrlTab = (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
                         (event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::AltModifier);
    if (ctrlTab && !ui_->pages->isAncestorOf(focusWidget())) {
        QCoreApplication::sendEvent(ui_->pages, event);
        return;
    }
    // Enter (the keypad's too) presses a focused button, as Space does: a
    // button passes it on.
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    if (button != nullptr && isActivationKey(event)) {
        button->click();
        return;
    }
    SkinnedFrame::keyPressEvent(event);
}

bool MainWindow::focusNextPrevChild(bool next)
{
    const QList<QWidget*> round = tabRound();
    QWidget* current = focusWidget();
    qsizetype at = -1;
    for (qsizetype i = 0; i < round.size() && at < 0; ++i) {
        if (current == round[i] || (current != nullptr && round[i]->isAncestorOf(current)))
            at = i;
        // The other option of a group stands where its choice does.
        else if (auto* radio = qobject_cast<QRadioButton*>(current); radio && radio->parentWidget() == round[i]->parentWidget() &&
                 qobject_cast<QRadioButton*>(round[i]))
            at = i;
    }
    if (at < 0)
        return SkinnedFrame::focusNextPrevChild(next);
    for (qsizetype step = 1; step <= round.size(); ++step) {
        QWidget* candidate = round[(at + (next ? step : round.size() - step)) % round.size()];
        // Qt takes Tab focus from a group's options but keeps it for one;
        // the round has the chosen one.
        const bool takesTab = (candidate->focusPolicy() & Qt::TabFocus) || qobject_cast<QRadioButton*>(candidate);
        if (candidate->isVisible() && candidate->isEnabled() && takesTab) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

// Labels take the size of their text, as far as they need to, from their
// left edge and top; the layout's sizes were made for narrower fonts.
void MainWindow::fitLabels()
{
    for (QLabel* label : ui_->pages->findChildren<QLabel*>()) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const QSize hint = label->sizeHint();
        const QSize size(std::max(label->width(), hint.width()), std::max(label->height(), hint.height()));
        if (size == label->size())
            continue;
        int left = label->x();
        if (QWidget* parent = label->parentWidget(); left + size.width() > parent->width() - 2)
            left = std::max(0, parent->width() - 2 - size.width());
        label->setGeometry(left, label->y(), size.width(), size.height());
    }
}

void MainWindow::showEvent(QShowEvent* event)
{
    SkinnedFrame::showEvent(event);
    if (centred_)
        return;
    centred_ = true;
    // The focus shows from the first moment, not only once Tab was pressed.
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (const QScreen* s = screen()) {
        const QRect area = s->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void MainWindow::minimizeApplication()
{
    frameMinimizing_ = true;
    SkinnedFrame::minimizeApplication();
    frameMinimizing_ = false;
}

void MainWindow::changeEvent(QEvent* event)
{
    SkinnedFrame::changeEvent(event);
    // A minimise from the taskbar or the window manager leaves only the tray
    // icon; the frame's own button keeps the taskbar entry. Without a tray
    // host at that moment the window stays reachable on the taskbar.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !frameMinimizing_ && trayHostPresent())
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                hide();
        });
}

void MainWindow::setClipResources(const voice::ResourceSet* resources) { clipResources = resources; }
void MainWindow::setTrayForced(bool forced) { trayForced = forced; }
void MainWindow::setAnnouncer(base::Announcer* announcer) { announcerOverride = announcer; }

void MainWindow::openMakerPage() { QDesktopServices::openUrl(makerPage()); }

void MainWindow::endSession()
{
    sessionEnding_ = true;
    // Gone at once: the session may end the process as soon as it is told.
    if (trayIcon_ != nullptr)
        trayIcon_->hide();
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!sessionEnding_)
        openMakerPage();
    event->accept();
    // The main window's close ends the run.
    if (applicationMainWindow() == this)
        QCoreApplication::quit();
}

} // namespace ui
