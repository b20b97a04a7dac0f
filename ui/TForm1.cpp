#include "TForm1.h"

#include "Accessibility.h"
#include "ErrorReport.h"
#include "Phrases.h"
#include "TimerApplication.h"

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

TForm1* Form1 = nullptr;
std::function<void(TForm1&)> TForm1::beforeFormCreate;

namespace {

const ResourceSet* clipResources = nullptr;
bool trayForced = false;
bool trayIconMade = false;
WorkerAnnouncer workerAnnouncer;
Announcer* announcer = &workerAnnouncer;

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
class CountdownWidgets : public CountdownControls {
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

class ChimeBoxes : public ChimeControls {
public:
    ChimeBoxes(QCheckBox* hour, QCheckBox* half) : hour_(hour), half_(half) {}
    bool onTheHour() const override { return hour_->isChecked(); }
    bool onTheHalfHour() const override { return half_->isChecked(); }

private:
    QCheckBox* hour_;
    QCheckBox* half_;
};

// Forwards to whichever announcer is installed when the tick comes.
class CurrentAnnouncer : public Announcer {
public:
    void announce(int mode, int first, int second) override { announcer->announce(mode, first, second); }
    void prepare(std::chrono::milliseconds dueIn) override { announcer->prepare(dueIn); }
};
CurrentAnnouncer currentAnnouncer;

} // namespace

class TForm1::Controls {
public:
    explicit Controls(TForm1& w)
        : seconds(w.edtSec, w.lblTick, w.rbFive, w.rbTen, w.chkCircle, w.btnStart),
          minutes(w.edtMin, w.lblMinTick, w.rbMinFive, w.rbMinTen, w.chkMinCircle, w.btnMinStart),
          chime(w.chkHour, w.chkHalf) {}
    CountdownWidgets seconds;
    CountdownWidgets minutes;
    ChimeBoxes chime;
};

TForm1::TForm1() : TNeoForm(nullptr, DerivedLayout{})
{
    Ui::Form1Layout::setupUi(this);
    setObjectName(QStringLiteral("Form1"));
    setWindowIcon(mainIcon());
    // The group boxes' captions sit on their frame lines, as the positions
    // inside them expect.
    setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid #a8a8a8; border-radius: 2px; margin-top: 8px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; padding: 0 2px; }"));
    createTrayIcon();
    frameSetUp();
    setUpKeyboard();
    fitLabels();
    connectControls();

    tmrSec.onTimer = [this] { tmrSecTimer(); };
    tmrHour.onTimer = [this] { tmrHourTimer(); };
    tmrMin.onTimer = [this] { tmrMinTimer(); };
    controls_ = std::make_unique<Controls>(*this);
    chime_ = std::make_unique<ClockChime>(controls_->chime, tmrHour, currentAnnouncer);
    seconds_ = std::make_unique<Countdown>(secCount, controls_->seconds, tmrSec, currentAnnouncer, 2);
    minutes_ = std::make_unique<Countdown>(minCount, controls_->minutes, tmrMin, currentAnnouncer, 3);

    secCount = 0;
    minCount = 0;

    if (beforeFormCreate)
        beforeFormCreate(*this);
    // An error here is shown and the window is still made.
    try {
        FormCreate();
    } catch (...) {
        reportException(std::current_exception());
    }
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
    if (clipResources != nullptr) {
        loadClips(wavRes, *clipResources);
    } else {
        const EmbeddedResources embedded;
        loadClips(wavRes, embedded);
    }
    chime_->arm();
}

void TForm1::SpeakTime(int hour, int minute) const { voice::speak(wavRes, voice::timePhrase(hour, minute)); }
void TForm1::SpeakSeconds(int n) const { voice::speak(wavRes, voice::secondsPhrase(n)); }
void TForm1::SpeakMinutes(int n) const { voice::speak(wavRes, voice::minutesPhrase(n)); }

QUrl TForm1::makerPage() { return QUrl(QStringLiteral("http://www.example.com/")); }

QIcon TForm1::mainIcon()
{
    // Drawn at 32, 48 and 64 pixels, for trays and title bars at any scale,
    // with see-through corners.
    QIcon icon;
    for (const char* name : {":/icon/icon32.png", ":/icon/icon48.png", ":/icon/icon64.png"})
        icon.addPixmap(QPixmap(QString::fromLatin1(name)));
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

void TForm1::createTrayIcon()
{
    if (!trayWaitsForHost())
        makeTrayIcon();
}

void TForm1::makeTrayIcon()
{
    // Made whether or not a tray host is there now: Qt puts the icon into a
    // host that comes later (a panel that starts after the timer, a host
    // restarted).
    trycn1 = new QSystemTrayIcon(mainIcon(), this);
    trayIconMade = true;
    trycn1->setToolTip(TimerApplication::title());
    connect(trycn1, &QSystemTrayIcon::activated, this, &TForm1::trayActivated);
    // Where the tray host shows menus: a way back for the keyboard, and out.
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("显示"), this, &TForm1::restoreFromTray);
    menu->addAction(QStringLiteral("退出"), this, &QWidget::close);
    trycn1->setContextMenu(menu);
    // The xembed icon's window is made only when a host takes it, so the
    // whole application is watched for it.
    qApp->installEventFilter(new TrayReleaseFilter(this, [this] { restoreFromTray(); }));
    trycn1->show();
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

bool TForm1::trayWaitsForHost()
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
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &TForm1::trayHostAppeared);
    return true;
#else
    return false;
#endif
}

void TForm1::trayHostAppeared()
{
#ifdef VANTOLI_HAS_DBUS
    if (trycn1 != nullptr || !statusNotifierHostRegistered())
        return;
    qCDebug(lcUi, "a StatusNotifierItem host came");
    makeTrayIcon();
#endif
}

// Not asked before the icon is made: Qt would settle its kind of tray then.
bool TForm1::trayHostPresent() { return trayForced || (trayIconMade && QSystemTrayIcon::isSystemTrayAvailable()); }

void TForm1::trayActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A StatusNotifierItem host sends its activation on its own click.
    if (reason == QSystemTrayIcon::Trigger)
        restoreFromTray();
}

void TForm1::restoreFromTray()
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

void TForm1::connectControls()
{
    // Through a plain object rather than the window: assistive tools list
    // what a button's signals reach as what it controls, and these buttons
    // control no window. The chime boxes follow their state, however it
    // changes: a click, Space, or an assistive tool's toggle.
    auto* handlers = new QObject(this);
    connect(chkHour, &QCheckBox::toggled, handlers, [this] { chkHourClick(); });
    connect(chkHalf, &QCheckBox::toggled, handlers, [this] { chkHalfClick(); });
    connect(btnStart, &QPushButton::clicked, handlers, [this] { btnStartClick(); });
    connect(btnMinStart, &QPushButton::clicked, handlers, [this] { btnMinStartClick(); });
}

void TForm1::setUpKeyboard()
{
    // Tab moves on from the help text instead of typing a tab into it.
    mmoHelp->setTabChangesFocus(true);
    mmoHelp->setAccessibleName(pgc1->tabText(pgc1->indexOf(ts2)));
    // The focus starts on the first box, as the layout's order has it.
    chkHour->setFocus();
    lblTick->setCaption(lbl5);
    lblMinTick->setCaption(lbl7);
}

// The keyboard's round: the first page in the layout's order, the tabs, the
// about page's help text and links, then the frame's own buttons, as a
// framed window's caption buttons come after its contents. Kept here, not in
// Qt's focus chain, which the page control's borrowed focus and the frame's
// separate layout leave in pieces.
QList<QWidget*> TForm1::tabRound() const
{
    auto chosen = [](QRadioButton* first, QRadioButton* second) -> QWidget* {
        return second->isChecked() ? second : first; // a group takes one stop, at its choice
    };
    return {chkHour,          chkHalf,       edtSec,   chkCircle, btnStart, chosen(rbFive, rbTen),
            edtMin,           chkMinCircle,  btnMinStart, chosen(rbMinFive, rbMinTen),
            pgc1->tabBar(),   mmoHelp,       lbl3,     lbl4,      MinImage, MaxImage,
            RestoreImage,     CloseImage};
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab turns the page from anywhere in the window, the frame's own
    // buttons included; within the pages the page control takes it first.
    const bool ctrlTab = (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
                         (event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::AltModifier);
    if (ctrlTab && !pgc1->isAncestorOf(focusWidget())) {
        QCoreApplication::sendEvent(pgc1, event);
        return;
    }
    // Enter (the keypad's too) presses a focused button, as Space does: a
    // button passes it on.
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    if (button != nullptr && isActivationKey(event)) {
        button->click();
        return;
    }
    TNeoForm::keyPressEvent(event);
}

bool TForm1::focusNextPrevChild(bool next)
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
        return TNeoForm::focusNextPrevChild(next);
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
void TForm1::fitLabels()
{
    for (QLabel* label : pgc1->findChildren<QLabel*>()) {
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

void TForm1::showEvent(QShowEvent* event)
{
    TNeoForm::showEvent(event);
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

void TForm1::minimizeApplication()
{
    frameMinimizing_ = true;
    TNeoForm::minimizeApplication();
    frameMinimizing_ = false;
}

void TForm1::changeEvent(QEvent* event)
{
    TNeoForm::changeEvent(event);
    // A minimise from the taskbar or the window manager leaves only the tray
    // icon; the frame's own button keeps the taskbar entry. Without a tray
    // host at that moment the window stays reachable on the taskbar.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !frameMinimizing_ && trayHostPresent())
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                hide();
        });
}

void TForm1::setClipResources(const ResourceSet* resources) { clipResources = resources; }
void TForm1::setTrayForced(bool forced) { trayForced = forced; }
void TForm1::setAnnouncer(Announcer* a) { announcer = a != nullptr ? a : &workerAnnouncer; }

void TForm1::lbl3Click() { QDesktopServices::openUrl(makerPage()); }
void TForm1::lbl4Click() { QDesktopServices::openUrl(makerPage()); }

void TForm1::tmrHourTimer() { chime_->tick(); }
void TForm1::chkHourClick() { chime_->arm(); }
void TForm1::chkHalfClick() { chime_->arm(); }

void TForm1::btnStartClick() { seconds_->click(); }
void TForm1::tmrSecTimer() { seconds_->tick(); }
void TForm1::btnMinStartClick() { minutes_->click(); }
void TForm1::tmrMinTimer() { minutes_->tick(); }

void TForm1::FormClose() { QDesktopServices::openUrl(makerPage()); }

void TForm1::endSession()
{
    sessionEnding_ = true;
    // Gone at once: the session may end the process as soon as it is told.
    if (trycn1 != nullptr)
        trycn1->hide();
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (!sessionEnding_)
        FormClose();
    event->accept();
    // The main window's close ends the run.
    if (Form1 == this)
        QCoreApplication::quit();
}
