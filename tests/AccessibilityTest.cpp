// What assistive tools meet beyond the tree's shape: text read at every
// offset, actions that do what clicks do, a visible focus on every control,
// Ctrl+Tab from anywhere.
#include "WindowParts.h"
#include "ui/ErrorReport.h"
#include "ui/MainWindow.h"
#include "ui/TextBoundaries.h"
#include "UrlSink.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <map>

using namespace ui;

namespace {

using Boundary = QAccessible::TextBoundaryType;
// Every boundary kind the sweeps below try, NoBoundary included, so each query meets each kind.
const Boundary kBoundaries[] = {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                                QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};

// Collects every node of the window's accessibility tree depth first, parent before children,
// skipping children returned as null.
QList<QAccessibleInterface*> treeOf(QWidget* window)
{
    QList<QAccessibleInterface*> all;
    // A std::function rather than a plain lambda, so that walk can call itself.
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        all << node;
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface* child = node->child(i))
                walk(child);
    };
    walk(QAccessible::queryAccessibleInterface(window));
    return all;
}

// Nodes are keyed by object name when they wrap an object, otherwise by accessible name; the tabs
// have no object of their own and are therefore matched by their labels, as in the click table
// below.
QString nameOf(QAccessibleInterface* node)
{
    return node->object() ? node->object()->objectName() : node->text(QAccessible::Name);
}

} // namespace

// The pieces a reader asks for in a one-line text: the whole text at its
// end too, where the toolkit's own answer never came.
TEST(TextPieces, EveryOffsetAndBoundary)
{
    // One query case: the text, the offset and boundary asked about, and the pieces expected at,
    // before and after that offset.
    struct Case {
        QString text;
        int offset;
        Boundary boundary;
        QString at, before, after;
    };
    // Offsets at the text's end and below zero still read the whole word: "40" at 2 or -1 by word
    // gives "40". By character, "40" at 1 gives "0", with "4" before it and nothing after.
    const Case cases[] = {
        {"40", 0, QAccessible::WordBoundary, "40", "", ""},
        {"40", 2, QAccessible::WordBoundary, "40", "", ""},
        {"40", -1, QAccessible::WordBoundary, "40", "", ""},
        {"40", 1, QAccessible::CharBoundary, "0", "4", ""},
        {"40", 2, QAccessible::CharBoundary, "", "0", ""},
        {"1 2", 0, QAccessible::WordBoundary, "1", "", " "},
        {"1 2", 3, QAccessible::WordBoundary, "2", " ", ""},
        {"30", 1, QAccessible::LineBoundary, "30", "", ""},
        {"30", 2, QAccessible::NoBoundary, "30", "", ""},
        {"", 0, QAccessible::WordBoundary, "", "", ""},
    };
    for (const Case& c : cases) {
        const std::string what = c.text.toStdString() + " @" + std::to_string(c.offset) + " by " + std::to_string(c.boundary);
        // Maps a start/end pair to its substring, so that a wrong range shows up as differing text
        // in the failure message.
        auto piece = [&](textpieces::Piece p) { return c.text.mid(p.start, p.end - p.start); };
        EXPECT_EQ(piece(textpieces::at(c.text, c.offset, c.boundary)), c.at) << what;
        EXPECT_EQ(piece(textpieces::before(c.text, c.offset, c.boundary)), c.before) << what;
        EXPECT_EQ(piece(textpieces::after(c.text, c.offset, c.boundary)), c.after) << what;
    }
    // Whatever the text and offset, the answer is a piece of the text.
    for (const QString& text : {QStringLiteral("40"), QStringLiteral("现在 12:30. 还剩 五 分钟!"), QStringLiteral(" a  b ")}) {
        // Offsets run two past each end to cover input outside the text; here only the range rule
        // is checked, not the content.
        for (int offset = -2; offset <= text.size() + 2; ++offset) {
            for (Boundary b : kBoundaries) {
                for (auto query : {textpieces::at, textpieces::before, textpieces::after}) {
                    const textpieces::Piece p = query(text, offset, b);
                    EXPECT_TRUE(p.start >= 0 && p.start <= p.end && p.end <= text.size())
                        << text.toStdString() << " @" << offset << ": " << p.start << "-" << p.end;
                }
            }
        }
    }
}

// Every control with text answers every query at every offset, and its text
// is one run of attributes (a reader speaks no further than the run).
TEST(AccessibleText, EveryControlAnswersEveryQuery)
{
    // Both fields get text so word queries have something to split; "1 2 3" has three words, the
    // last of them "3".
    MainWindow window;
    window.show();
    parts(window).secondsEdit->setText(QStringLiteral("40"));
    parts(window).minutesEdit->setText(QStringLiteral("1 2 3"));
    // Both pages are visited, because controls on the hidden page report invisible and are
    // skipped.
    for (int page : {0, 1}) {
        parts(window).pages->setCurrentIndex(page);
        for (QAccessibleInterface* node : treeOf(&window)) {
            QAccessibleTextInterface* text = node->textInterface();
            if (text == nullptr || node->state().invisible)
                continue;
            const int count = text->characterCount();
            const QString all = text->text(0, count);
            const std::string what = nameOf(node).toStdString();
            int start = -1, end = -1;
            if (count > 0) {
                // For edits and static text the run at offset 0 must span the whole text, e.g. 0
                // to 5 for "1 2 3".
                text->attributes(0, &start, &end);
                if (qobject_cast<QLineEdit*>(node->object()) || node->role() == QAccessible::StaticText) {
                    EXPECT_EQ(start, 0) << what;
                    EXPECT_EQ(end, count) << what;
                }
            }
            // The results are thrown away: each query passes if it returns at all, for every
            // offset from two before the start to one past the end.
            for (int offset = -2; offset <= count + 1; ++offset) {
                for (Boundary b : kBoundaries) {
                    text->textAtOffset(offset, b, &start, &end);
                    text->textBeforeOffset(offset, b, &start, &end);
                    text->textAfterOffset(offset, b, &start, &end);
                }
            }
            if (auto* edit = qobject_cast<QLineEdit*>(node->object())) {
                // At offset count the word query must give the last space-separated word: "3" for
                // "1 2 3", "40" for "40".
                EXPECT_EQ(text->textAtOffset(count, QAccessible::WordBoundary, &start, &end), all.split(' ').last())
                    << what << ": the last word, read at the text's end";
                EXPECT_EQ(node->text(QAccessible::Value), edit->text());
            }
        }
    }
}

namespace {

// What a click or an action leaves behind that a user could tell.
struct Effect {
    // One entry per observable thing: each button's text and check mark, the page, the three
    // timers' enabled flags, the window's visibility and minimised state, and the links opened;
    // compared whole with ==.
    std::map<std::string, std::string> state;
    bool operator==(const Effect&) const = default;
};

// Lets gtest print an Effect in failure messages, entries in key order.
void PrintTo(const Effect& e, std::ostream* os)
{
    for (const auto& [k, v] : e.state)
        *os << k << "=" << v << "; ";
}

// urls is the number opened since the caller's snapshot, not the sink's total, so successive
// windows can share one sink.
Effect effectOn(MainWindow& w, int urls)
{
    Effect e;
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
        e.state[b->objectName().toStdString()] = b->text().toStdString() + (b->isChecked() ? " [x]" : " [ ]");
    e.state["page"] = std::to_string(parts(w).pages->currentIndex());
    e.state["timers"] = std::to_string(parts(w).secondsTimer->enabled()) + std::to_string(parts(w).minutesTimer->enabled()) +
                        std::to_string(parts(w).chimeTimer->enabled());
    // Two digits, shown then minimised: "10" is a visible window that is not minimised.
    e.state["window"] = std::to_string(w.isVisible()) + std::to_string(w.isMinimized());
    e.state["urls"] = std::to_string(urls);
    return e;
}

} // namespace

// Every action a control offers to assistive tools (switch access, voice
// control) does what a click on the control does: the chime's rule, the
// countdowns, the pages, the links, the frame's buttons.
TEST(AccessibleActions, EachDoesWhatItsClickDoes)
{
    // Captures the URLs that link clicks open; comparing its size before and after an action tells
    // whether a link was opened.
    UrlSink pages;
    // Both chime boxes cleared by the user: the chime rests, and a tick of
    // either must wake it.
    auto prepare = [](MainWindow& w) {
        for (QCheckBox* box : {parts(w).hourChime, parts(w).halfHourChime})
            if (box->isChecked())
                QTest::mouseClick(box, Qt::LeftButton);
        // With both boxes cleared the chime timer must be off, so an action that re-enables it
        // shows as a changed "timers" entry.
        ASSERT_FALSE(parts(w).chimeTimer->enabled());
    };
    using Clicker = std::function<void(MainWindow&)>;
    // Takes a picker rather than a widget, because each run builds a fresh window and the widget
    // must be found anew.
    auto clickOn = [](auto pick) -> Clicker {
        return [pick](MainWindow& w) { QTest::mouseClick(pick(w), Qt::LeftButton); };
    };
    auto clickTab = [](int index) -> Clicker {
        // A tab is no widget of its own, so the click lands at the centre of its rectangle in the
        // bar.
        return [index](MainWindow& w) {
            QTabBar* bar = parts(w).pages->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        };
    };
    // Who offers which action, and the click it stands for.
    const std::map<std::string, Clicker> clicks = {
        {"hourChime", clickOn([](MainWindow& w) { return parts(w).hourChime; })},
        {"halfHourChime", clickOn([](MainWindow& w) { return parts(w).halfHourChime; })},
        {"secondsLoop", clickOn([](MainWindow& w) { return parts(w).secondsLoop; })},
        {"minutesLoop", clickOn([](MainWindow& w) { return parts(w).minutesLoop; })},
        {"lastFiveSeconds", clickOn([](MainWindow& w) { return parts(w).lastFiveSeconds; })},
        {"lastTenSeconds", clickOn([](MainWindow& w) { return parts(w).lastTenSeconds; })},
        {"lastFiveMinutes", clickOn([](MainWindow& w) { return parts(w).lastFiveMinutes; })},
        {"lastTenMinutes", clickOn([](MainWindow& w) { return parts(w).lastTenMinutes; })},
        {"secondsStart", clickOn([](MainWindow& w) { return parts(w).secondsStart; })},
        {"minutesStart", clickOn([](MainWindow& w) { return parts(w).minutesStart; })},
        {"定时设置", clickTab(0)},
        {"关于帮助", clickTab(1)},
        {"studioLink", clickOn([](MainWindow& w) { return parts(w).studioLink; })},
        {"webLink", clickOn([](MainWindow& w) { return parts(w).webLink; })},
        {"minimizeButton", clickOn([](MainWindow& w) { return parts(w).minimizeButton; })},
        {"closeButton", clickOn([](MainWindow& w) { return parts(w).closeButton; })},
    };

    // Each node's name mapped to its action names; the focus action is removed since it is no
    // click, and nodes with nothing left are dropped.
    std::map<std::string, QStringList> offered;
    {
        // A window of its own, destroyed before any of the comparison windows are made.
        MainWindow w;
        w.show();
        for (QAccessibleInterface* node : treeOf(&w)) {
            if (QAccessibleActionInterface* actions = node->actionInterface()) {
                QStringList names = actions->actionNames();
                names.removeAll(QAccessibleActionInterface::setFocusAction());
                if (!names.isEmpty())
                    offered[nameOf(node).toStdString()] = names;
            }
        }
    }
    std::vector<std::string> expected, got;
    for (const auto& [name, click] : clicks)
        expected.push_back(name);
    for (const auto& [name, names] : offered)
        got.push_back(name);
    // The two sorted key lists must be equal, so a new action with no click here, or a click whose
    // control no longer offers an action, fails at this point.
    EXPECT_EQ(got, expected) << "every control with an action has its click in this table";

    for (const auto& [name, names] : offered) {
        const auto click = clicks.find(name);
        // A name offered without a click has already failed above and is skipped.
        if (click == clicks.end())
            continue;
        for (const QString& action : names) {
            const std::string what = name + " " + action.toStdString();
            // The effect of a real click, taken on a fresh prepared window; the action then runs
            // on another fresh window, so neither run sees the other's state.
            Effect clicked;
            {
                MainWindow w;
                w.show();
                prepare(w);
                const int before = int(pages.urls.size());
                click->second(w);
                clicked = effectOn(w, int(pages.urls.size()) - before);
            }
            MainWindow w;
            w.show();
            prepare(w);
            const int before = int(pages.urls.size());
            QAccessibleInterface* node = nullptr;
            for (QAccessibleInterface* n : treeOf(&w))
                if (nameOf(n).toStdString() == name)
                    node = n;
            ASSERT_NE(node, nullptr) << what;
            node->actionInterface()->doAction(action);
            // Some actions press later, from the event loop, as a click's
            // release would.
            // (The deadline only catches a hang; the comparison says what differs.)
            [[maybe_unused]] const bool same =
                QTest::qWaitFor([&] { return effectOn(w, int(pages.urls.size()) - before) == clicked; }, 5000);
            // This check, not the wait before it, reports what differs, naming the control and its
            // action.
            EXPECT_EQ(effectOn(w, int(pages.urls.size()) - before), clicked) << what;
        }
    }
}

namespace {

double luminance(QColor c)
{
    // Linearises each sRGB channel and weights them as in the WCAG relative-luminance formula:
    // black gives 0, white gives 1.
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Pixels around `area` that differ by 3:1 or more between the two pictures.
int strongChanges(const QImage& before, const QImage& after, QRect area)
{
    // Widened by 3 pixels on each side to take in a focus ring drawn just outside the control,
    // then clipped so every pixel read lies inside the picture.
    area = area.adjusted(-3, -3, 3, 3).intersected(before.rect());
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const double a = luminance(before.pixelColor(x, y)), b = luminance(after.pixelColor(x, y));
            // The WCAG contrast ratio: white against black gives 1.05 / 0.05 = 21, while two equal
            // colours give 1, which is never counted.
            if ((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) >= 3.0)
                ++n;
        }
    }
    return n;
}

} // namespace

// Every control the keyboard reaches shows that it has the focus by pixels
// that change by 3:1 or more, at least half a ring's worth around it (a
// faint tint or a caret alone is not enough).
TEST(FocusIndicator, EveryFocusableControlAtThreeToOne)
{
    MainWindow window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTabBar* bar = parts(window).pages->tabBar();
    struct Control {
        QWidget* widget;
        int page;
    };
    // Each control comes with the page that must be current for it to be drawn; the tab bar is
    // judged by its current tab.
    const Control controls[] = {
        {parts(window).hourChime, 0},     {parts(window).halfHourChime, 0},     {parts(window).secondsEdit, 0},       {parts(window).secondsLoop, 0},
        {parts(window).secondsStart, 0},    {parts(window).lastFiveSeconds, 0},      {parts(window).minutesEdit, 0},       {parts(window).minutesLoop, 0},
        {parts(window).minutesStart, 0}, {parts(window).lastFiveMinutes, 0},   {bar, 0},                 {parts(window).helpText, 1},
        {parts(window).studioLink, 1},        {parts(window).webLink, 1},        {parts(window).minimizeButton, 0},     {parts(window).closeButton, 0},
    };
    for (const Control& c : controls) {
        parts(window).pages->setCurrentIndex(c.page);
        // Focus goes to the window first, so the picture before shows the control unfocused; the
        // keyboard-focus-change attribute makes styles draw focus as they do after a Tab.
        window.setFocus();
        window.setAttribute(Qt::WA_KeyboardFocusChange);
        const QImage before = window.grab().toImage();
        c.widget->setFocus(Qt::TabFocusReason);
        const QImage after = window.grab().toImage();
        QRect area(c.widget->mapTo(&window, QPoint(0, 0)), c.widget->size());
        // Only the current tab is judged, its rectangle moved from the bar's coordinates into the
        // window's.
        if (c.widget == bar)
            area = bar->tabRect(bar->currentIndex()).translated(area.topLeft());
        // Half a ring's worth: an 80x24 control needs at least 80 + 24 = 104 strongly changed
        // pixels.
        EXPECT_GE(strongChanges(before, after, area), area.width() + area.height())
            << c.widget->objectName().toStdString() << " " << area.width() << "x" << area.height();
    }

    // The error box's one button shows its focus from the start.
    setErrorPresenter({});
    // Queued with no delay, so it runs inside the modal loop that reportError enters below, when
    // the box already exists.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QAbstractButton* ok = box->buttons().value(0);
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ok->hasFocus(); }, 5000));
        const QImage focused = box->grab().toImage();
        // Both pictures come from the same box, focused and then unfocused, so the only difference
        // left is the focus itself.
        ok->clearFocus();
        const QImage unfocused = box->grab().toImage();
        const QRect area(ok->mapTo(box, QPoint(0, 0)), ok->size());
        EXPECT_GE(strongChanges(unfocused, focused, area), area.width() + area.height()) << "确定";
        // Accepting the box ends its modal loop, letting reportError return and the test finish.
        box->accept();
    });
    reportError(QStringLiteral("'abc' is not a valid integer value"));
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the page wherever the focus is, the
// frame's own buttons included, and leave the focus where it was.
TEST(Keyboard, CtrlTabTurnsThePageFromAnywhere)
{
    MainWindow window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Starts from an edit on the page and from both of the frame's own buttons.
    for (QWidget* at : {static_cast<QWidget*>(parts(window).secondsEdit), static_cast<QWidget*>(parts(window).minimizeButton),
                        static_cast<QWidget*>(parts(window).closeButton)}) {
        parts(window).pages->setCurrentIndex(0);
        at->setFocus();
        QTest::keyClick(at, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(parts(window).pages->currentIndex(), 1) << at->objectName().toStdString();
        // The reverse key goes to whichever widget holds focus after the first turn, since that
        // may differ from the starting one.
        QWidget* now = window.focusWidget();
        ASSERT_NE(now, nullptr);
        QTest::keyClick(now, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(parts(window).pages->currentIndex(), 0) << at->objectName().toStdString();
        // Focus staying put is checked only for the frame buttons; the edit is left out of this
        // check.
        if (at != parts(window).secondsEdit) {
            EXPECT_EQ(QApplication::focusWidget(), at);
        }
    }
}

