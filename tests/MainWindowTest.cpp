#include "WindowParts.h"
#include "base/Version.h"
#include "ui/MainWindow.h"
#include "ui/TimerApplication.h"
#include "UrlSink.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <cmath>
#include <functional>

using namespace ui;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { window.show(); }
    UrlSink sink;
    MainWindow window;
};

QString caption(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    return {};
}

} // namespace

TEST_F(MainWindowTest, StartState)
{
    EXPECT_EQ(window.size(), QSize(471, 321));
    EXPECT_EQ(window.windowTitle(), "Vantoli语音定时器");
    EXPECT_EQ(parts(window).pages->currentWidget(), parts(window).settingsPage);
    EXPECT_EQ(parts(window).pages->tabText(0), "定时设置");
    EXPECT_EQ(parts(window).pages->tabText(1), "关于帮助");
    EXPECT_EQ(parts(window).secondsCount->text(), "20:00");
    EXPECT_EQ(parts(window).minutesCount->text(), "10:00");
    EXPECT_TRUE(parts(window).hourChime->isChecked());
    EXPECT_FALSE(parts(window).halfHourChime->isChecked());
    EXPECT_TRUE(parts(window).lastFiveSeconds->isChecked());
    EXPECT_FALSE(parts(window).lastTenSeconds->isChecked());
    EXPECT_TRUE(parts(window).lastFiveMinutes->isChecked());
    EXPECT_FALSE(parts(window).secondsLoop->isChecked());
    EXPECT_FALSE(parts(window).minutesLoop->isChecked());
    EXPECT_EQ(parts(window).secondsStart->text(), "启动");
    EXPECT_EQ(parts(window).minutesStart->text(), "启动");
    EXPECT_EQ(parts(window).secondsEdit->text(), "40");
    EXPECT_EQ(parts(window).minutesEdit->text(), "30");
    const QRect screen = window.screen()->geometry();
    EXPECT_EQ(window.geometry().center().x(), screen.center().x()) << "centred";
    EXPECT_NEAR(window.geometry().center().y(), screen.center().y(), 1);
}

// Every control of the first page where the layout puts it, with its caption.
TEST_F(MainWindowTest, FirstPageControls)
{
    struct Row {
        QWidget* widget;
        QWidget* parent;
        QRect geometry;
        const char* caption;
    } rows[] = {
        {parts(window).secondsGroup, parts(window).settingsPage, {10, 5, 206, 151}, "倒计时(秒)"},
        {parts(window).secondsCount, parts(window).secondsGroup, {130, 13, 65, 24}, "20:00"},
        {parts(window).secondsEdit, parts(window).secondsGroup, {130, 41, 66, 24}, "40"},
        {parts(window).lastFiveSeconds, parts(window).secondsGroup, {15, 72, 121, 17}, "最后五秒报数"},
        {parts(window).lastTenSeconds, parts(window).secondsGroup, {15, 97, 121, 17}, "最后十秒报数"},
        {parts(window).secondsLoop, parts(window).secondsGroup, {15, 124, 91, 17}, "循环计时"},
        {parts(window).secondsStart, parts(window).secondsGroup, {120, 119, 75, 25}, "启动"},
        {parts(window).minutesGroup, parts(window).settingsPage, {225, 5, 206, 151}, "倒计时(分钟)"},
        {parts(window).minutesCount, parts(window).minutesGroup, {130, 13, 65, 24}, "10:00"},
        {parts(window).minutesEdit, parts(window).minutesGroup, {130, 41, 66, 24}, "30"},
        {parts(window).lastFiveMinutes, parts(window).minutesGroup, {15, 72, 151, 17}, "最后五分钟报数"},
        {parts(window).lastTenMinutes, parts(window).minutesGroup, {15, 97, 146, 17}, "最后十分钟报数"},
        {parts(window).minutesLoop, parts(window).minutesGroup, {15, 124, 91, 17}, "循环计时"},
        {parts(window).minutesStart, parts(window).minutesGroup, {120, 119, 75, 25}, "启动"},
        {parts(window).chimeGroup, parts(window).settingsPage, {10, 160, 206, 51}, "报时设置"},
        {parts(window).hourChime, parts(window).chimeGroup, {15, 24, 97, 17}, "整点报时"},
        {parts(window).halfHourChime, parts(window).chimeGroup, {109, 24, 92, 17}, "半点报时"},
    };
    for (const Row& row : rows) {
        const std::string name = row.widget->objectName().toStdString();
        EXPECT_EQ(row.widget->parentWidget(), row.parent) << name;
        // Labels may have grown to their text; their top-left stays.
        if (qobject_cast<QLabel*>(row.widget))
            EXPECT_EQ(row.widget->pos(), row.geometry.topLeft()) << name;
        else
            EXPECT_EQ(row.widget->geometry(), row.geometry) << name;
        EXPECT_EQ(caption(row.widget), QString::fromUtf8(row.caption)) << name;
    }
    // The name labels of both countdowns.
    EXPECT_EQ(parts(window).secondsCountCaption->text(), "倒计数(分:秒)：");
    EXPECT_EQ(parts(window).secondsEditCaption->text(), "倒计时(秒)：");
    EXPECT_EQ(parts(window).minutesCountCaption->text(), "倒计数(时:分)：");
    EXPECT_EQ(parts(window).minutesEditCaption->text(), "倒计时(分)：");
    EXPECT_EQ(parts(window).secondsCountCaption->pos(), QPoint(15, 20));
    EXPECT_EQ(parts(window).secondsEditCaption->pos(), QPoint(15, 46));
    EXPECT_EQ(parts(window).minutesCountCaption->pos(), QPoint(15, 20));
    EXPECT_EQ(parts(window).minutesEditCaption->pos(), QPoint(15, 46));
    for (QLabel* display : {parts(window).secondsCount, parts(window).minutesCount}) {
        EXPECT_TRUE(display->font().bold());
        EXPECT_EQ(display->font().pixelSize(), 24);
        EXPECT_EQ(display->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    }
    EXPECT_EQ(window.font().pixelSize(), 16);
    EXPECT_EQ(window.font().family(), "宋体");
}

TEST_F(MainWindowTest, AboutPage)
{
    parts(window).pages->setCurrentWidget(parts(window).aboutPage);
    QCoreApplication::processEvents();
    EXPECT_EQ(parts(window).aboutPanel->width(), 170);
    EXPECT_EQ(parts(window).aboutPanel->height(), parts(window).aboutPage->height());
    EXPECT_EQ(parts(window).aboutPanel->geometry().right(), parts(window).aboutPage->width() - 1) << "aligned to the right edge";
    EXPECT_EQ(parts(window).helpText->geometry(), QRect(0, 0, parts(window).aboutPage->width() - 170, parts(window).aboutPage->height()));
    EXPECT_EQ(parts(window).productName->text(), "Vantoli语音定时器");
    // The project's version without its build number.
    EXPECT_EQ(parts(window).versionLabel->text(), QString("版本：") + base::kShortVersion);
    EXPECT_EQ(parts(window).studioLink->text(), "Vantoli工作室");
    EXPECT_EQ(parts(window).versionLabel->pos(), QPoint(29, 50));
    EXPECT_EQ(parts(window).studioLink->pos(), QPoint(51, 115));
    EXPECT_EQ(parts(window).webLink->pos(), QPoint(23, 140));
    for (QLabel* link : {static_cast<QLabel*>(parts(window).studioLink), static_cast<QLabel*>(parts(window).webLink)}) {
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        EXPECT_EQ(link->font().pixelSize(), 12);
    }
    const QStringList lines = parts(window).helpText->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], "Vantoli语音定时器说明：");
    EXPECT_EQ(lines[2], "1、可以设置语音报时；");
    EXPECT_EQ(lines[4], "2、可以设置倒计时并语音报数；");
    EXPECT_EQ(lines[6], "3、可以设置循环倒计时；");
    EXPECT_EQ(lines[9], "     Vantoli工作室  出品");
    EXPECT_EQ(lines[11], "     " + parts(window).webLink->text().prepend("http://") + "/");
    for (int i : {1, 3, 5, 7, 8, 10})
        EXPECT_TRUE(lines[i].isEmpty()) << i;
    EXPECT_FALSE(parts(window).helpText->isReadOnly());
    EXPECT_EQ(parts(window).helpText->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(parts(window).helpText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(parts(window).helpText->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(MainWindowTest, NoCaptionIsClipped)
{
    for (QWidget* w : parts(window).pages->findChildren<QWidget*>()) {
        const QString text = caption(w);
        if (text.isEmpty() || qobject_cast<QLineEdit*>(w))
            continue;
        const std::string name = w->objectName().toStdString();
        int needed = w->fontMetrics().horizontalAdvance(text);
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            needed += w->style()->pixelMetric(QStyle::PM_IndicatorWidth) + w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        if (qobject_cast<QGroupBox*>(w))
            needed += 10;
        EXPECT_LE(needed, w->width()) << name;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_GE(label->height(), label->sizeHint().height()) << name;
            EXPECT_LE(label->geometry().right(), label->parentWidget()->width() - 1) << name;
        } else {
            EXPECT_GE(w->height(), w->font().pixelSize()) << name;
        }
    }
}

// A group box's caption sits on its frame line: a grey line with rounded
// corners 8 pixels down, broken for the caption from 6 pixels in, on every
// platform alike (the boxes' contents are placed for it).
TEST_F(MainWindowTest, GroupBoxesCarryTheirCaptionsOnTheirFrameLines)
{
    const QColor line(0xa8, 0xa8, 0xa8);
    const int top = 8;
    for (QGroupBox* group : {parts(window).secondsGroup, parts(window).minutesGroup, parts(window).chimeGroup}) {
        const std::string name = group->objectName().toStdString();
        const QImage drawn = group->grab().toImage();
        ASSERT_EQ(drawn.size(), group->size()) << name;
        const int width = group->width(), height = group->height();
        const int gapEnd = 8 + group->fontMetrics().size(Qt::TextShowMnemonic, group->title() + u' ').width() + 2;
        // The first pixel, if any, where the drawing is not as expected.
        std::string wrong;
        const auto expect = [&](int x, int y, bool onLine, const char* what) {
            if (wrong.empty() && (drawn.pixelColor(x, y) == line) != onLine)
                wrong = std::string(what) + " at " + std::to_string(x) + "," + std::to_string(y);
        };
        for (int x = 0; x < width; ++x) {
            if (x >= 2 && x < width - 2) {
                expect(x, top, x < 6 || x >= gapEnd, "the top line, broken for the caption");
                expect(x, height - 1, true, "the bottom line");
            }
            if (x < 6 || x >= gapEnd)
                expect(x, top - 1, false, "nothing of the frame above its line");
        }
        for (int y = top + 2; y < height - 2; ++y) {
            expect(0, y, true, "the left line");
            expect(width - 1, y, true, "the right line");
        }
        for (const QPoint corner : {QPoint(0, top), QPoint(width - 1, top), QPoint(0, height - 1), QPoint(width - 1, height - 1)})
            expect(corner.x(), corner.y(), false, "a rounded corner");
        EXPECT_EQ(wrong, "") << name;
    }
}

TEST_F(MainWindowTest, KeyboardOrder)
{
    const QList<QWidget*> expected = {parts(window).hourChime, parts(window).halfHourChime, parts(window).secondsEdit, parts(window).secondsLoop, parts(window).secondsStart,
                                      parts(window).lastFiveSeconds, parts(window).lastTenSeconds, parts(window).minutesEdit, parts(window).minutesLoop,
                                      parts(window).minutesStart, parts(window).lastFiveMinutes, parts(window).lastTenMinutes};
    QList<QWidget*> order;
    QWidget* w = parts(window).hourChime;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && parts(window).settingsPage->isAncestorOf(w))
            order << w;
        w = w->nextInFocusChain();
    } while (w != parts(window).hourChime);
    EXPECT_EQ(order, expected);
}

// Tab from the first box reaches every control on the page, the tabs, and
// last the frame's own buttons; on the about page the help text and the links
// before them. The focus starts on the first box.
TEST_F(MainWindowTest, TabReachesEveryControlAndTheFrameButtonsLast)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), parts(window).hourChime);
    auto tabRound = [&] {
        QList<QWidget*> round;
        for (int i = 0; i < 40; ++i) {
            round << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == round.first())
                break;
        }
        return round;
    };
    const QList<QWidget*> page = {parts(window).hourChime,      parts(window).halfHourChime,     parts(window).secondsEdit,   parts(window).secondsLoop,
                                  parts(window).secondsStart,     parts(window).lastFiveSeconds,      parts(window).minutesEdit,   parts(window).minutesLoop,
                                  parts(window).minutesStart,  parts(window).lastFiveMinutes,   parts(window).pages->tabBar()};
    const QList<QWidget*> frameButtons = {parts(window).minimizeButton, parts(window).closeButton};
    EXPECT_EQ(tabRound(), page + frameButtons);
    QTest::keyClick(parts(window).hourChime, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), parts(window).closeButton) << "Shift+Tab goes round the other way, not to " << QApplication::focusWidget()->objectName().toStdString();
    parts(window).lastTenSeconds->setChecked(true);
    parts(window).secondsStart->setFocus();
    QTest::keyClick(parts(window).secondsStart, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), parts(window).lastTenSeconds) << "a group of options is one stop, at its choice, not " << QApplication::focusWidget()->objectName().toStdString();
    parts(window).pages->setCurrentWidget(parts(window).aboutPage);
    parts(window).pages->tabBar()->setFocus();
    EXPECT_EQ(tabRound(), (QList<QWidget*>{parts(window).pages->tabBar(), parts(window).helpText, parts(window).studioLink, parts(window).webLink,
                                           parts(window).minimizeButton, parts(window).closeButton}));
}

// Enter and Space press what has the focus: the start buttons, the links and
// the frame's buttons; Tab leaves the help text as it was.
TEST_F(MainWindowTest, KeysPressTheFocusedControl)
{
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        parts(window).secondsStart->setFocus();
        QTest::keyClick(parts(window).secondsStart, Qt::Key(key));
        EXPECT_EQ(parts(window).secondsStart->text(), "停止") << key;
        QTest::keyClick(parts(window).secondsStart, Qt::Key(key));
        EXPECT_EQ(parts(window).secondsStart->text(), "启动") << key;
    }

    parts(window).pages->setCurrentWidget(parts(window).aboutPage);
    const QString help = parts(window).helpText->toPlainText();
    parts(window).helpText->setFocus();
    QTest::keyClick(parts(window).helpText, Qt::Key_Tab);
    EXPECT_EQ(parts(window).helpText->toPlainText(), help) << "Tab typed into the help text";
    EXPECT_EQ(window.focusWidget(), parts(window).studioLink) << "Tab leaves the help text for the first link";
    QTest::keyClick(parts(window).studioLink, Qt::Key_Return);
    QTest::keyClick(parts(window).webLink, Qt::Key_Space);
    QTest::keyClick(parts(window).webLink, Qt::Key_A);
    EXPECT_EQ(sink.urls.size(), 2) << "each link opened the page once";

    QTest::keyClick(parts(window).closeButton, Qt::Key_Space);
    EXPECT_EQ(sink.urls.size(), 3) << "the close opens the page, as a click does";
    EXPECT_FALSE(window.isVisible());
}

// What a screen reader is given: the window a frame named by its title, its
// buttons push buttons with a press action, no decoration, the controls that
// read alike told apart, the count displays named by their captions.
TEST_F(MainWindowTest, AccessibleTree)
{
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->role(), QAccessible::Window);
    EXPECT_EQ(frame->text(QAccessible::Name), "Vantoli语音定时器");

    QList<QAccessibleInterface*> all;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(child->parent()->object(), node->object()) << "a child's parent is the node that lists it";
            all << child;
            walk(child);
        }
    };
    walk(frame);
    auto named = [&](QAccessible::Role role, const QString& name) {
        QList<QAccessibleInterface*> found;
        for (QAccessibleInterface* node : all)
            if (node->role() == role && node->text(QAccessible::Name) == name)
                found << node;
        return found;
    };
    for (const QString& name : {QStringLiteral("最小化"), QStringLiteral("关闭")}) {
        const auto found = named(QAccessible::Button, name);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        ASSERT_NE(found[0]->actionInterface(), nullptr);
        EXPECT_TRUE(found[0]->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    for (QAccessibleInterface* node : all)
        EXPECT_NE(node->role(), QAccessible::Graphic) << node->object()->objectName().toStdString();
    EXPECT_EQ(named(QAccessible::Button, "倒计时(秒) 启动").size(), 1);
    EXPECT_EQ(named(QAccessible::Button, "倒计时(分钟) 启动").size(), 1);
    EXPECT_EQ(named(QAccessible::CheckBox, "倒计时(秒) 循环计时").size(), 1);
    EXPECT_EQ(named(QAccessible::CheckBox, "倒计时(分钟) 循环计时").size(), 1);
    EXPECT_EQ(parts(window).secondsStart->text(), "启动") << "the visible captions stay as they are";
    EXPECT_EQ(parts(window).secondsLoop->text(), "循环计时");

    // A count display reads as its count, name and text alike (readers take
    // a label's name for what it shows), labelled by its caption.
    const auto display = named(QAccessible::StaticText, "20:00");
    ASSERT_EQ(display.size(), 1);
    ASSERT_NE(display[0]->textInterface(), nullptr);
    EXPECT_EQ(display[0]->textInterface()->text(0, display[0]->textInterface()->characterCount()), "20:00");
    QStringList labels;
    for (const auto& [label, relation] : display[0]->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    EXPECT_TRUE(labels.contains("倒计数(分:秒)：")) << labels.join(", ").toStdString();
    EXPECT_EQ(named(QAccessible::StaticText, "10:00").size(), 1);
    QTest::keyClick(parts(window).secondsStart, Qt::Key_Space);
    EXPECT_EQ(display[0]->text(QAccessible::Value), parts(window).secondsCount->text());
    EXPECT_EQ(display[0]->text(QAccessible::Name), parts(window).secondsCount->text());
    EXPECT_EQ(named(QAccessible::Button, "倒计时(秒) 停止").size(), 1) << "the name follows the caption";

    // No noise: no container a reader would name (a layered pane, a frame),
    // nothing hidden, no button said to control the window.
    for (QAccessibleInterface* node : all) {
        const std::string what = node->object() ? node->object()->objectName().toStdString() : "";
        EXPECT_NE(node->role(), QAccessible::LayeredPane) << what;
        EXPECT_NE(node->role(), QAccessible::Border) << what;
        EXPECT_TRUE(node->relations(QAccessible::Controlled | QAccessible::Controller).isEmpty()) << what;
        // (The page not shown, and the help text's scroll bars, which it
        // never shows, are listed as invisible, as Qt lists them.)
        auto* widget = qobject_cast<QWidget*>(node->object());
        if (widget && parts(window).pages->indexOf(widget) < 0 && !parts(window).helpText->isAncestorOf(widget)) {
            EXPECT_FALSE(widget->isHidden()) << what;
        }
    }
    EXPECT_TRUE(named(QAccessible::Button, "还原").isEmpty());
    EXPECT_TRUE(named(QAccessible::Button, "最大化").isEmpty());

    EXPECT_EQ(named(QAccessible::Link, "Vantoli工作室").size(), 1);
    EXPECT_EQ(named(QAccessible::Link, "www.example.com").size(), 1);
    EXPECT_EQ(named(QAccessible::EditableText, "关于帮助").size(), 1) << "the help text is named";

    // The tab shown is the selected one; pressing the other shows its page.
    const auto settings = named(QAccessible::PageTab, "定时设置");
    const auto about = named(QAccessible::PageTab, "关于帮助");
    ASSERT_EQ(settings.size(), 1);
    ASSERT_EQ(about.size(), 1);
    EXPECT_EQ(settings[0]->parent()->role(), QAccessible::PageTabList);
    EXPECT_TRUE(settings[0]->state().selected);
    EXPECT_FALSE(about[0]->state().selected);
    EXPECT_TRUE(about[0]->state().selectable);
    EXPECT_EQ(settings[0]->parent()->indexOfChild(about[0]), 1);
    about[0]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(parts(window).pages->currentIndex(), 1);
    EXPECT_TRUE(about[0]->state().selected);
    EXPECT_FALSE(settings[0]->state().selected);
    EXPECT_FALSE(about[0]->state().focused) << "focused only while the tab bar has the focus";
}

TEST_F(MainWindowTest, LinksAndTheCloseOpenTheMakersPageOnceEach)
{
    parts(window).pages->setCurrentWidget(parts(window).aboutPage);
    QTest::mouseClick(parts(window).studioLink, Qt::LeftButton);
    EXPECT_EQ(sink.urls.size(), 1);
    QTest::mouseClick(parts(window).webLink, Qt::LeftButton);
    EXPECT_EQ(sink.urls.size(), 2);
    QTest::mouseClick(parts(window).webLink, Qt::RightButton);
    EXPECT_EQ(sink.urls.size(), 2);
    EXPECT_TRUE(window.isVisible()) << "the links leave the window open";
    QTest::mouseClick(parts(window).closeButton, Qt::LeftButton);
    ASSERT_EQ(sink.urls.size(), 3);
    EXPECT_FALSE(window.isVisible());
    for (const QUrl& url : sink.urls)
        EXPECT_EQ(url, MainWindow::makerPage());
    EXPECT_EQ(MainWindow::makerPage().host(), "www.example.com") << "a reserved example domain";
}

// With no tray host (as here) the icon waits for one, and a system minimise
// leaves the window on the taskbar: nothing could bring it back.
TEST(MainWindow, NoTrayHostKeepsTheWindowReachable)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows always has its notification area";
#endif
    ASSERT_FALSE(MainWindow::trayHostPresent());
    MainWindow window;
    window.show();
    ASSERT_NE(window.trayIcon(), nullptr);
    EXPECT_TRUE(window.trayIcon()->isVisible());
    window.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
}

TEST(MainWindow, TrayIcon)
{
    MainWindow window;
    window.show();
    ASSERT_NE(window.trayIcon(), nullptr);
    EXPECT_TRUE(window.trayIcon()->isVisible());
    EXPECT_EQ(window.trayIcon()->toolTip(), "Vantoli语音定时器");
    // A way back from the keyboard where the tray host shows menus, and out.
    ASSERT_NE(window.trayIcon()->contextMenu(), nullptr);
    QStringList items;
    for (QAction* action : window.trayIcon()->contextMenu()->actions())
        items << action->text();
    EXPECT_EQ(items, QStringList({"显示", "退出"}));
    window.showMinimized();
    for (auto reason : {QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick, QSystemTrayIcon::DoubleClick}) {
        window.trayActivated(reason);
        EXPECT_TRUE(window.isMinimized()) << reason;
    }
    window.trayActivated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    window.hide();
    window.trayIcon()->contextMenu()->actions().at(0)->trigger();
    EXPECT_TRUE(window.isVisible()) << "显示 brings a hidden window back";
}

// A minimise from the window manager leaves only the tray icon; the frame's
// own button keeps the taskbar entry.
TEST(MainWindow, SystemMinimiseHidesToTheTray)
{
    MainWindow::setTrayForced(true);
    MainWindow window;
    SkinnedFrame::setApplicationMainWindow(&window);
    window.show();
    window.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
    window.trayActivated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window.isVisible());
    QTest::mouseClick(parts(window).minimizeButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    window.trayActivated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(window.isMinimized());
    SkinnedFrame::setApplicationMainWindow(nullptr);
    MainWindow::setTrayForced(false);
}

#ifdef Q_OS_WIN
// The taskbar minimises only a window whose style has a minimise box, and
// does it with the system command: hidden to the tray like any other system
// minimise. No maximise box: the frame shows none.
TEST(MainWindow, TaskbarMinimiseHidesToTheTray)
{
    MainWindow window;
    SkinnedFrame::setApplicationMainWindow(&window);
    window.show();
    const auto hwnd = reinterpret_cast<HWND>(window.winId());
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_CAPTION) << "the frame draws its own caption";
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    // The deadline only catches a hang.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 20000));
    window.trayActivated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    SkinnedFrame::setApplicationMainWindow(nullptr);
}

// Aware of each monitor's scale: Windows neither stretches the window's
// pixels on a scaled monitor nor leaves it at the first monitor's scale when
// it moves to another; Qt draws it anew at each monitor's scale.
TEST(MainWindow, AwareOfEachMonitorsScale)
{
    MainWindow window;
    window.show();
    const auto context = GetWindowDpiAwarenessContext(reinterpret_cast<HWND>(window.winId()));
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(context), DPI_AWARENESS_PER_MONITOR_AWARE);
}
#endif

TEST(MainWindow, TypedHelpTextIsGoneAtTheNextStart)
{
    QString original;
    {
        MainWindow first;
        original = parts(first).helpText->toPlainText();
        QTest::keyClicks(parts(first).helpText, "my notes");
        EXPECT_NE(parts(first).helpText->toPlainText(), original);
    }
    MainWindow second;
    EXPECT_EQ(parts(second).helpText->toPlainText(), original);
}


// Qt's own texts are Chinese like the rest: the error box's button and the
// edits' context menus.
TEST(MainWindow, QtStockTextsAreChinese)
{
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), "确定");
    MainWindow window;
    const auto hasChinese = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
    };
    std::unique_ptr<QMenu> menus[] = {std::unique_ptr<QMenu>(parts(window).secondsEdit->createStandardContextMenu()),
                                      std::unique_ptr<QMenu>(parts(window).helpText->createStandardContextMenu())};
    for (const auto& menu : menus) {
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                EXPECT_TRUE(hasChinese(action->text())) << action->text().toStdString();
            }
        }
    }
}

// The frame's light grey is fixed, so a dark desktop palette must not reach
// the texts and controls on it.
TEST(MainWindow, DarkDesktopPaletteKeepsDarkOnLight)
{
    const QPalette before = QApplication::palette();
    QPalette dark(QColor(0x30, 0x30, 0x30), QColor(0x20, 0x20, 0x20));
    ASSERT_LT(dark.color(QPalette::Base).lightness(), 128);
    QApplication::setPalette(dark);
    {
        MainWindow window;
        window.show();
        for (QWidget* w : window.findChildren<QWidget*>()) {
            // The caption is light on the title picture; the tray icon's menu
            // is the desktop's, in its colours.
            if (w == parts(window).captionLabel || w->isWindow())
                continue;
            const QPalette& p = w->palette();
            const std::string name = w->objectName().toStdString();
            EXPECT_GT(p.color(QPalette::Active, QPalette::Base).lightness(), 200) << name;
            EXPECT_GT(p.color(QPalette::Active, QPalette::Button).lightness(), 150) << name;
            // The displays and links have text colours of their own.
            if (w->palette().isBrushSet(QPalette::Active, QPalette::WindowText))
                continue;
            for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                EXPECT_LT(p.color(QPalette::Active, role).lightness(), 100) << name << " role " << role;
        }
        EXPECT_EQ(parts(window).secondsCount->palette().color(QPalette::WindowText), QColor(Qt::red)) << "the layout's own colours stay";
    }
    QApplication::setPalette(before);
}

// The texts come from the program's own Song face, whatever is installed.
TEST(MainWindow, EmbeddedFaceRendersTheWindow)
{
    MainWindow window;
    for (QWidget* w : {static_cast<QWidget*>(parts(window).secondsCountCaption), static_cast<QWidget*>(parts(window).secondsCount),
                       static_cast<QWidget*>(parts(window).helpText), static_cast<QWidget*>(parts(window).secondsStart)})
        EXPECT_EQ(QFontInfo(w->font()).family(), TimerApplication::embeddedFamily()) << w->objectName().toStdString();
}

// All twelve lines of the help memo lie inside it: it has no scroll bar.
TEST(MainWindow, HelpMemoShowsEveryLine)
{
    MainWindow window;
    window.show();
    parts(window).pages->setCurrentIndex(1);
    QPlainTextEdit* memo = parts(window).helpText;
    const QRect area = memo->viewport()->rect();
    QTextCursor cursor(memo->document());
    int lines = 0;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            cursor.setPosition(block.position() + block.layout()->lineAt(i).textStart());
            const QRect line = memo->cursorRect(cursor);
            EXPECT_TRUE(area.contains(line)) << "line " << lines + 1 << " at y " << line.y() << "-" << line.bottom()
                                             << ", viewport height " << area.height();
            ++lines;
        }
    }
    EXPECT_EQ(lines, 12) << "every line laid out, none wrapped";
}

// The outline of each kind of control stands out from what is around it by
// 3:1 or more (relative luminance, as contrast for non-text is measured):
// scanned on the window as drawn, from just outside the control inwards.
TEST_F(MainWindowTest, ControlOutlinesAtThreeToOne)
{
    auto luminance = [](QColor c) {
        auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    // The darkest pixel of the first `depth` ones along a line into the
    // control against the one just outside it.
    auto contrast = [&](const QImage& shot, QPoint outside, QPoint step, int depth) {
        const double around = luminance(shot.pixelColor(outside));
        double edge = around;
        for (int i = 1; i <= depth; ++i)
            edge = std::min(edge, luminance(shot.pixelColor(outside + step * i)));
        return (around + 0.05) / (edge + 0.05);
    };
    const QStyle* style = QApplication::style();
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
        style = proxy->baseStyle();
    if (style->name().compare("fusion", Qt::CaseInsensitive) != 0)
        GTEST_SKIP() << "the platform's own theme draws the outlines: " << style->name().toStdString();
    window.setFocus();  // no control draws its focus outline
    struct Probe {
        QWidget* control;
        const char* what;
    };
    auto measure = [&](std::initializer_list<Probe> probes) {
        const QImage shot = window.grab().toImage();
        for (const Probe& probe : probes) {
            const QRect r(probe.control->mapTo(&window, QPoint(0, 0)), probe.control->size());
            // From the left, through the middle: check boxes and option
            // buttons have their box there.
            const QPoint left(r.left() - 2, r.center().y());
            EXPECT_GE(contrast(shot, left, QPoint(1, 0), 5), 3.0) << probe.what;
        }
        return shot;
    };
    measure({{parts(window).secondsEdit, "edit box"}, {parts(window).secondsLoop, "check box"}, {parts(window).lastTenSeconds, "option button"},
             {parts(window).secondsStart, "button"}});
    // The tab not shown, from above: the frame's grey over it.
    QTabBar* tabs = parts(window).pages->tabBar();
    const QImage shot = window.grab().toImage();
    const QRect other = tabs->tabRect(1).translated(tabs->mapTo(&window, QPoint(0, 0)));
    EXPECT_GE(contrast(shot, QPoint(other.center().x(), other.top() - 1), QPoint(0, 1), 6), 3.0) << "tab";
    // The help text fills its page, its outline against the tab frame's:
    // from inside, its white against the outline.
    parts(window).pages->setCurrentIndex(1);
    const QImage about = window.grab().toImage();
    const QRect memo(parts(window).helpText->mapTo(&window, QPoint(0, 0)), parts(window).helpText->size());
    EXPECT_GE(contrast(about, QPoint(memo.left() + 4, memo.center().y()), QPoint(-1, 0), 4), 3.0) << "help text box";
}
