#include "ui/AccessibilityEvents.h"

#include "ui/CountLabel.h"

#include <QAccessible>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#ifdef VANTOLI_HAS_DBUS
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#endif

namespace ui {

namespace {

QPointer<QObject> lastFocus;
QHash<QAccessible::Id, QString> lastNames;

void toPlatform(QAccessibleEvent* event);

// The name change as AT-SPI defines it, on the connection and under the
// object path that Qt's bridge uses for the object. False when the bridge
// has no such connection (not on the AT-SPI bus, or another platform).
bool sendNameChange(QAccessibleInterface* iface, const QString& name)
{
#ifdef VANTOLI_HAS_DBUS
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected())
        return false;
    const QString prefix = QStringLiteral("/org/a11y/atspi/accessible/");
    QDBusMessage signal = QDBusMessage::createSignal(prefix + QString::number(QAccessible::uniqueId(iface)),
                                                     QStringLiteral("org.a11y.atspi.Event.Object"),
                                                     QStringLiteral("PropertyChange"));
    QDBusArgument application;
    application.beginStructure();
    application << bus.baseService() << QDBusObjectPath(prefix + QStringLiteral("root"));
    application.endStructure();
    signal << QStringLiteral("accessible-name") << 0 << 0 << QVariant::fromValue(QDBusVariant(name))
           << QVariant::fromValue(application);
    return bus.send(signal);
#else
    Q_UNUSED(iface);
    Q_UNUSED(name);
    return false;
#endif
}

// An edit box's selection or cursor while the focus is not settled on it.
bool focusTransition(const QAccessibleEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(event->object());
    return edit != nullptr && (!edit->hasFocus() || lastFocus != edit);
}

void filter(QAccessibleEvent* event)
{
    switch (event->type()) {
    case QAccessible::Focus:
        lastFocus = event->object();
        break;
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextCaretMoved:
        if (focusTransition(event))
            return;
        break;
    case QAccessible::NameChanged: {
        if (qobject_cast<CountLabel*>(event->object()) != nullptr)
            return;
        QAccessibleInterface* iface = event->accessibleInterface();
        if (iface == nullptr)
            break;
        const QString name = iface->text(QAccessible::Name);
        const QAccessible::Id id = QAccessible::uniqueId(iface);
        const auto known = lastNames.constFind(id);
        if (known != lastNames.constEnd() && *known == name)
            return;
        if (event->object() != nullptr && !lastNames.contains(id))
            QObject::connect(event->object(), &QObject::destroyed, [id] { lastNames.remove(id); });
        lastNames.insert(id, name);
        if (sendNameChange(iface, name))
            return;
        break;
    }
    default:
        break;
    }
    toPlatform(event);
}

// Qt hands an event to the platform's bridge when no handler is installed.
void toPlatform(QAccessibleEvent* event)
{
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&filter);
}

} // namespace

void installAccessibilityEventFilter() { QAccessible::installUpdateHandler(&filter); }

void joinAccessibilityBus()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    // A user's own choice stands.
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
#endif
}

} // namespace ui
