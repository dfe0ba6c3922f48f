#pragma once
// A widget's style as the application has it, except that a line edit's panel
// (its base and frame) is drawn from a picture. The reading box is drawn again
// at every press of "Дальше!", and Fusion's antialiased rounded frame cost more
// than anything else in such a press. The picture is made once for each size,
// state, palette and pixel ratio, over the plain colour the box stands on, so
// it holds the very pixels the style would draw there; where the box stands on
// anything else (a brush that is no opaque colour) or at a pixel ratio that is no
// whole number (where the box may lie across device pixels), the style draws as
// it always does.

#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>

#include <array>
#include <cstdint>
#include <vector>

namespace siloma {

class PanelPictureStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Over a new instance of the application's own style (QStyleFactory); null
    // when that style cannot be made again. The caller owns it.
    static PanelPictureStyle* ofApplicationStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // How many pictures were made so far: a repaint of an unchanged box makes none.
    int picturesMade() const { return picturesMade_; }

private:
    explicit PanelPictureStyle(QStyle* base);

    struct Key {
        QSize size;
        int pixelRatio;
        std::uint32_t state;
        int direction;
        int lineWidth;
        // The palette's colours in the group drawn (a widget's palette is a new
        // one, with a new cache key, each time it is set).
        std::array<QRgb, QPalette::NColorRoles> colours;
        QRgb background;
        bool operator==(const Key&) const = default;
    };
    struct Picture {
        Key key;
        QPixmap pixmap;
    };
    // A few looks of a box (plain, right, wrong; with and without the focus):
    // kept in the order made, the oldest dropped past a dozen.
    mutable std::vector<Picture> pictures_;
    mutable int picturesMade_ = 0;
};

} // namespace siloma
