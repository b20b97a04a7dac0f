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

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (const auto* box = captionedGroup(control, option)) {
            drawGroupBox(*box, painter, widget);
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        if (const auto* box = captionedGroup(control, option)) {
            switch (part) {
            case SC_GroupBoxFrame:
                return box->rect.adjusted(0, kGroupFrameTop, 0, 0);
            case SC_GroupBoxContents:
                return box->rect.adjusted(kGroupLine, kGroupFrameTop + kGroupLine, -kGroupLine, -kGroupLine);
            case SC_GroupBoxLabel:
                return captionRect(*box);
            default:
                break;
            }
        }
        return QProxyStyle::subControlRect(control, option, part, widget);
    }

private:
    // A group box's caption sits on its frame line, 8 pixels in, over a gap
    // two pixels wider than the text on either side; the line is grey with
    // rounded corners. The boxes' contents are placed for this, on every
    // platform alike.
    static constexpr int kGroupFrameTop = 8;
    static constexpr int kGroupLine = 1;
    static constexpr int kCaptionGap = 6;
    static constexpr int kCaptionPadding = 2;

    static const QStyleOptionGroupBox* captionedGroup(ComplexControl control, const QStyleOptionComplex* option)
    {
        if (control != CC_GroupBox)
            return nullptr;
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        // A checkable group box is the platform's own.
        return box != nullptr && !(box->subControls & SC_GroupBoxCheckBox) ? box : nullptr;
    }

    static QRect captionRect(const QStyleOptionGroupBox& box)
    {
        const QRect caption(box.rect.left() + kCaptionGap + kCaptionPadding, box.rect.top(),
                            box.fontMetrics.horizontalAdvance(box.text), box.fontMetrics.height());
        return visualRect(box.direction, box.rect, caption);
    }

    void drawGroupBox(const QStyleOptionGroupBox& box, QPainter* painter, const QWidget* widget) const
    {
        QRect caption;
        if (!box.text.isEmpty()) {
            // Room for a space after the text, which is centred in it.
            caption = captionRect(box);
            caption.setSize(caption.size().expandedTo(
                QSize(box.fontMetrics.size(Qt::TextShowMnemonic, box.text + u' ').width(), caption.height())));
        }
        if (box.subControls & SC_GroupBoxFrame) {
            painter->save();
            if (caption.isValid())
                painter->setClipRegion(QRegion(box.rect) -
                                       caption.adjusted(-kCaptionPadding, 0, kCaptionPadding, 0));
            drawGroupLine(*painter, subControlRect(CC_GroupBox, &box, SC_GroupBoxFrame, widget));
            painter->restore();
        }
        if (box.text.isEmpty())
            return;
        int alignment = Qt::AlignCenter | Qt::TextShowMnemonic;
        if (!styleHint(SH_UnderlineShortcut, &box, widget))
            alignment |= Qt::TextHideMnemonic;
        QPalette palette = box.palette;
        if (box.textColor.isValid())
            palette.setColor(QPalette::WindowText, box.textColor);
        drawItemText(painter, caption, alignment, palette, box.state & State_Enabled, box.text, QPalette::WindowText);
        if (box.state & State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(box);
            focus.rect = caption;
            drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        }
    }

    // A one-pixel line with corners rounded at a radius of two, antialiased:
    // each side is a straight run and, at its ends, an eighth of a circle.
    static void drawGroupLine(QPainter& painter, const QRect& frame)
    {
        const QColor colour(0xa8, 0xa8, 0xa8);
        const QPen arcPen(colour, 1, Qt::SolidLine, Qt::SquareCap);
        constexpr int radius = 2;
        constexpr qreal arcSize = 2 * radius - 1;
        const qreal x = frame.x(), y = frame.y(), width = frame.width(), height = frame.height();
        const qreal left = x + 0.5, top = y + 0.5;
        const qreal right = x + width - 2 * radius + 0.5, bottom = y + height - 2 * radius + 0.5;
        struct Arc {
            qreal x, y;
            int start, span; // degrees
        };
        const struct {
            QRectF run;
            Arc ends[2];
        } sides[] = {
            {{x + radius, y + height - 1, width - 2 * radius, 1}, {{left, bottom, -90, -45}, {right, bottom, -90, 45}}},
            {{x + width - 1, y + radius, 1, height - 2 * radius}, {{right, top, 45, -45}, {right, bottom, 315, 45}}},
            {{x, y + radius, 1, height - 2 * radius}, {{left, top, 135, 45}, {left, bottom, 180, 45}}},
            {{x + radius, y, width - 2 * radius, 1}, {{left, top, 135, -45}, {right, top, 45, 45}}},
        };
        painter.setRenderHint(QPainter::Antialiasing, true);
        for (const auto& side : sides) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawRect(side.run);
            painter.setPen(arcPen);
            painter.setBrush(Qt::NoBrush);
            for (const Arc& arc : side.ends)
                painter.drawArc(QRectF(arc.x, arc.y, arcSize, arcSize), arc.start * 16, arc.span * 16);
        }
    }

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
