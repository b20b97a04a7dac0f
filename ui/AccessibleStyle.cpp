#include "ui/AccessibleStyle.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace ui {
namespace {

// Every control's focus ring drawn as the window's own controls draw theirs,
// and the controls' outlines dark enough to make out (3:1 on the light pages
// and on the frame's grey).
class AccessibleStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameFocusRect) {
            if (option->state & State_KeyboardFocusChange) {
                painter->save();
                drawFocusRing(*painter, option->rect);
                painter->restore();
            }
            return;
        }
        switch (element) {
        case PE_FrameLineEdit:
        case PE_Frame:
        case PE_IndicatorCheckBox:
        case PE_IndicatorRadioButton:
        case PE_PanelButtonCommand:
        case PE_FrameTabWidget: {
            {
                const Outlined outlined(*this, option);
                QProxyStyle::drawPrimitive(element, option, painter, widget);
            }
            // Buttons, edit boxes and the help text show the focus by their
            // outline, which the platform's styles tint only faintly.
            const bool outlinedFocus = element == PE_FrameLineEdit || element == PE_PanelButtonCommand ||
                                       (element == PE_Frame && qobject_cast<const QAbstractScrollArea*>(widget));
            if (outlinedFocus && keyboardFocus(option)) {
                painter->save();
                drawFocusOutline(*painter, option->rect);
                painter->restore();
            }
            return;
        }
        default:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_TabBarTabShape) {
            const Outlined outlined(*this, option);
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        if (element == CE_TabBarTabLabel && keyboardFocus(option)) {
            // The common style draws the focused tab's ring itself, past
            // this style: the label is drawn without it, and the ring here,
            // where it would have been.
            const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
            if (tab != nullptr) {
                QStyleOptionTab plain(*tab);
                plain.state &= ~State_HasFocus;
                QProxyStyle::drawControl(element, &plain, painter, widget);
                const int inset = 1 + pixelMetric(PM_DefaultFrameWidth, option, widget);
                painter->save();
                drawFocusRing(*painter, tab->rect.adjusted(1 + inset, inset, -1 - inset, -inset));
                painter->restore();
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    static bool keyboardFocus(const QStyleOption* option)
    {
        return (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
    }

    // The fusion style draws an outline 1.4 times darker than the window
    // colour (#949494 on the frame's #cfcfcf: 2.9:1 on the pages, 1.9:1 on
    // the frame), and uses that colour for nothing else in these elements;
    // for them it is given the colour that makes the outline #666666 (tabs
    // and check boxes draw it 1.1 times lighter: #707070, 3.2:1 on the frame).
    // Other styles draw their own borders and are left alone.
    class Outlined {
    public:
        Outlined(const AccessibleStyle& style, const QStyleOption* option)
        {
            if (!style.fusion_)
                return;
            option_ = const_cast<QStyleOption*>(option);
            saved_ = option_->palette;
            // One palette per original, so that the style's pixmap cache,
            // keyed by the palette, keeps finding its pictures.
            auto& palettes = style.outlined_;
            auto it = palettes.find(saved_.cacheKey());
            if (it == palettes.end()) {
                QPalette outlined = saved_;
                outlined.setColor(QPalette::Window, QColor(0x8f, 0x8f, 0x8f));
                if (palettes.size() > 64)
                    palettes.clear();
                it = palettes.insert(saved_.cacheKey(), outlined);
            }
            option_->palette = *it;
        }
        ~Outlined()
        {
            if (option_ != nullptr)
                option_->palette = saved_;
        }
        Outlined(const Outlined&) = delete;
        Outlined& operator=(const Outlined&) = delete;

    private:
        QStyleOption* option_ = nullptr;
        QPalette saved_;
    };

    bool fusion_ = baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
    mutable QHash<qint64, QPalette> outlined_;
};

} // namespace

void installAccessibleStyle()
{
    QApplication::setStyle(new AccessibleStyle(QStyleFactory::create(QApplication::style()->name())));
}

namespace {
// Near black on the frame's and the pages' light greys: over 10:1.
const QColor kFocusColour(0x1a, 0x1a, 0x1a);
} // namespace

void drawFocusRing(QPainter& painter, const QRect& area)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kFocusColour, 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

void drawFocusOutline(QPainter& painter, const QRect& area)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFocusColour);
    // Two pixels along each edge, drawn as filled bands: no pen rounding.
    painter.drawRect(QRect(area.left(), area.top(), area.width(), 2));
    painter.drawRect(QRect(area.left(), area.bottom() - 1, area.width(), 2));
    painter.drawRect(QRect(area.left(), area.top(), 2, area.height()));
    painter.drawRect(QRect(area.right() - 1, area.top(), 2, area.height()));
}

} // namespace ui
