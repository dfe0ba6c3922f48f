#include "PanelPictureStyle.h"

#include <QApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <cmath>
#include <optional>

namespace siloma {

namespace {

constexpr std::size_t KeptPictures = 12;

// The colour a widget stands on: the background of the nearest ancestor that
// paints one (a window always does, others when they fill their background), as
// the widgets' painting lays it under the widget; nothing when it is not one
// opaque colour.
std::optional<QRgb> plainBackgroundOf(const QWidget* widget)
{
    const QWidget* under = widget == nullptr ? nullptr : widget->parentWidget();
    while (under != nullptr && !under->isWindow() && !under->autoFillBackground())
        under = under->parentWidget();
    if (under == nullptr)
        return std::nullopt;
    const QBrush& brush = under->palette().brush(under->backgroundRole());
    if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255)
        return std::nullopt;
    return brush.color().rgba();
}

// Whether a picture drawn by painter lands on whole device pixels, exactly as
// drawing there would: a whole pixel ratio, at most a move by whole pixels, and
// plain painting (opaque, source over).
bool onWholePixels(const QPainter& painter)
{
    const qreal ratio = painter.device() == nullptr ? 1.0 : painter.device()->devicePixelRatio();
    const QTransform& transform = painter.transform();
    return ratio == std::floor(ratio) && transform.type() <= QTransform::TxTranslate
           && transform.dx() == std::floor(transform.dx()) && transform.dy() == std::floor(transform.dy())
           && painter.opacity() == 1.0 && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

} // namespace

PanelPictureStyle::PanelPictureStyle(QStyle* base) : QProxyStyle(base) {}

PanelPictureStyle* PanelPictureStyle::ofApplicationStyle()
{
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    return base == nullptr ? nullptr : new PanelPictureStyle(base);
}

void PanelPictureStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    const qreal ratio = painter->device() == nullptr ? 1.0 : painter->device()->devicePixelRatio();
    const std::optional<QRgb> background = element == PE_PanelLineEdit && frame != nullptr ? plainBackgroundOf(widget)
                                                                                           : std::nullopt;
    if (!background || !onWholePixels(*painter)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    Key key{option->rect.size(),
            static_cast<int>(ratio),
            static_cast<std::uint32_t>(option->state),
            static_cast<int>(option->direction),
            frame->lineWidth,
            {},
            *background};
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const QBrush& brush = option->palette.brush(static_cast<QPalette::ColorRole>(role));
        if (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush) {
            // A gradient or a texture is more than its colour.
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        key.colours[static_cast<std::size_t>(role)] = brush.color().rgba();
    }
    const Picture* found = nullptr;
    for (const Picture& picture : pictures_)
        if (picture.key == key)
            found = &picture;
    if (found == nullptr) {
        QPixmap pixmap(option->rect.size() * key.pixelRatio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(QColor::fromRgba(*background));
        {
            QPainter on(&pixmap);
            QStyleOptionFrame at = *frame;
            at.rect.moveTopLeft(QPoint(0, 0));
            QProxyStyle::drawPrimitive(element, &at, &on, widget);
        }
        if (pictures_.size() >= KeptPictures)
            pictures_.erase(pictures_.begin());
        pictures_.push_back({key, pixmap});
        found = &pictures_.back();
        ++picturesMade_;
    }
    painter->drawPixmap(option->rect.topLeft(), found->pixmap);
}

} // namespace siloma
