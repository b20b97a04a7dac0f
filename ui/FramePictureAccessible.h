#pragma once

#include "ui/FramePicture.h"
#include "ui/PressLater.h"

#include <QAccessibleWidget>

namespace ui {

// A frame picture: a push button named by its tool tip when it is one of the
// window's buttons, else a graphic (which its container leaves out).
class FramePictureAccessible : public QAccessibleWidget {
public:
    explicit FramePictureAccessible(FramePicture* image) : QAccessibleWidget(image, QAccessible::Graphic) {}

    QAccessible::Role role() const override { return image()->isButton() ? QAccessible::Button : QAccessible::Graphic; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && image()->accessibleName().isEmpty())
            return image()->toolTip();
        if (t == QAccessible::Description && image()->accessibleDescription().isEmpty())
            return {}; // the tool tip is its name already
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        return image()->isButton() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && image()->isButton())
            pressLater(image());
    }

private:
    FramePicture* image() const { return static_cast<FramePicture*>(widget()); }
};

} // namespace ui
