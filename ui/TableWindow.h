#pragma once
// What the two syllable table windows have in common: a look-up window built once
// and kept, laid out in device pixels (never scaled for the screen's density),
// hidden by "Закрыть" and the close box, and shown again where it was left. It
// goes away while its owner (the main window) is minimised and comes back with it.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class QHideEvent;
class QLabel;
class QShowEvent;

class TableWindow : public QWidget {
    Q_OBJECT

public:
    // The client area in device pixels, on every screen. Widgets sit on whole
    // logical pixels, so where the device pixel ratio is not whole a size or a
    // place may be off by a device pixel.
    static constexpr QSize clientSize{664, 692};
    // Character height of the window's font ("Закрыть"), in device pixels.
    static constexpr int fontPixelHeight = 13;

    // The main window's button: shows the window (where it was left, or where the
    // window system puts a new window the first time), un-minimised if the
    // learner had minimised it, raised and activated. Never makes a second one.
    void present();
    // The same while the learner types an answer in the main window: the table is
    // shown and raised, and the main window keeps the focus and the keyboard.
    void presentWithoutFocus();

    // Whether the table picture has been decoded; it is kept from then on.
    bool pictureDecoded() const { return pictureLoaded_; }

protected:
    // A top-level window with a title bar, a system menu and a close box only,
    // owned by owner (destroyed with it) and not shown.
    explicit TableWindow(QWidget* owner);

    // Called once by the derived window after its layout has been loaded: the
    // geometries of the layout's controls are taken as device pixels, and the
    // table picture at resource is shown in picture, scaled proportionally to
    // the picture control's size by repeating whole pixels and anchored at its
    // top-left corner (pixel for pixel when the sizes agree); Enter presses
    // "Закрыть" only without Shift, Ctrl or Alt. The picture is decoded once,
    // right after the owner's first paint, so that the main window does not wait
    // for it, or when this window is first shown, whichever comes first; it is
    // kept as it is stored, 8-bit grey. The picture at the control's size is
    // made when the window is first shown, and kept.
    void finishLayout(QLabel* picture, const QString& resource);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shown, asking the window system not to give it the focus.
    void showWithoutActivating();
    // Un-minimised if the learner had minimised it, no longer hidden with the owner.
    void showNormalAgain();
    // Re-lays the window out for the device pixel ratio of its current screen.
    void fitToDevicePixels();
    // Decodes the table picture, the first time only.
    void loadPicture();
    // Once the window has been shown: the decoded picture at the picture
    // control's size in device pixels goes into the picture control.
    void showPicture();
    // The owner was minimised or restored: a shown window leaves with it and
    // comes back with it, in its place, under it and without taking the focus.
    void followOwnerState(QWidget& owner);

    QLabel* picture_ = nullptr;
    QString pictureResource_;
    QSize pictureDeviceSize_;
    QImage tablePicture_;
    bool pictureLoaded_ = false;
    bool pictureShown_ = false;
    std::vector<std::pair<QWidget*, QRect>> deviceGeometry_;
    qreal fittedRatio_ = 0;
    bool hiddenWithOwner_ = false;
};
