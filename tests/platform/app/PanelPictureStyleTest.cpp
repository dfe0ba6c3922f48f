// A line edit's panel drawn from a picture: pixel for pixel what the
// application's style draws, in every look the reading box takes (read-only,
// typed into with the focus, a verdict's colours, disabled), and the picture made
// once for each look; on a background that is no plain colour the style draws as
// it always does. Run at each density the window tests run at.

#include "PanelPictureStyle.h"
#include "SameOnScreen.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QLinearGradient>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using siloma::PanelPictureStyle;
using siloma::test::firstDifference;

// Two windows side by side, one line edit in each, alike but for the style that
// draws the pictured one.
struct TwoBoxes {
    std::unique_ptr<PanelPictureStyle> style{PanelPictureStyle::ofApplicationStyle()};
    QDialog pictured, drawn;
    QLineEdit* picturedBox = new QLineEdit(&pictured);
    QLineEdit* drawnBox = new QLineEdit(&drawn);

    TwoBoxes()
    {
        picturedBox->setStyle(style.get());
        for (QDialog* window : {&pictured, &drawn}) {
            window->resize(220, 80);
            QLineEdit* box = window->findChild<QLineEdit*>();
            box->setGeometry(13, 17, 181, 37);
            box->setText(QStringLiteral("ка ≠ кс"));
            box->setReadOnly(true);
            // Whichever window is active, neither box has the keyboard (the
            // focused look is tested on its own).
            box->setFocusPolicy(Qt::NoFocus);
        }
        drawn.move(300, 0);
    }
    ~TwoBoxes()
    {
        picturedBox->setStyle(nullptr); // before the style goes
    }

    bool show()
    {
        pictured.show();
        drawn.show();
        return QTest::qWaitForWindowExposed(&pictured) && QTest::qWaitForWindowExposed(&drawn);
    }
    template <class Change>
    void both(Change change)
    {
        change(*picturedBox);
        change(*drawnBox);
    }
};

QPalette textColoured(const QPalette& palette, QColor text, QColor base)
{
    QPalette coloured = palette;
    coloured.setColor(QPalette::Text, text);
    coloured.setColor(QPalette::Base, base);
    return coloured;
}

TEST(PanelPictureStyle, DrawsEachLookOfTheBoxAsItsStyleDoesAndMakesItsPictureOnce)
{
    TwoBoxes boxes;
    ASSERT_NE(boxes.style, nullptr);
    ASSERT_TRUE(boxes.show());
    const QPalette plain = boxes.drawnBox->palette();

    struct Look {
        const char* name;
        void (*apply)(QLineEdit&, const QPalette&);
    };
    const Look looks[] = {
        {"read-only", [](QLineEdit& box, const QPalette& p) { box.setPalette(p); }},
        {"a verdict's green",
         [](QLineEdit& box, const QPalette& p) { box.setPalette(textColoured(p, QColor(0, 128, 0), Qt::white)); }},
        {"a verdict's red on pink",
         [](QLineEdit& box, const QPalette& p) {
             box.setPalette(textColoured(p, QColor(192, 0, 0), QColor(255, 230, 230)));
         }},
        {"a translucent base (as a desktop's palette may have it)",
         [](QLineEdit& box, const QPalette& p) { box.setPalette(textColoured(p, Qt::black, QColor(40, 90, 200, 77))); }},
        {"editable",
         [](QLineEdit& box, const QPalette& p) {
             box.setPalette(p);
             box.setReadOnly(false);
         }},
        {"disabled", [](QLineEdit& box, const QPalette&) { box.setEnabled(false); }},
    };
    // Where the box may lie across device pixels, the style draws it itself.
    const qreal ratio = boxes.pictured.devicePixelRatio();
    const bool pictured = ratio == std::floor(ratio);
    int made = 0;
    for (const Look& look : looks) {
        boxes.both([&](QLineEdit& box) { look.apply(box, plain); });
        EXPECT_EQ(firstDifference(boxes.pictured, boxes.drawn), "") << look.name;
        if (pictured)
            EXPECT_GT(boxes.style->picturesMade(), made) << look.name << ": the picture was drawn";
        else
            EXPECT_EQ(boxes.style->picturesMade(), 0) << look.name << " at a pixel ratio of " << ratio;
        made = boxes.style->picturesMade();
        boxes.picturedBox->repaint();
        boxes.pictured.grab();
        EXPECT_EQ(boxes.style->picturesMade(), made) << look.name << ": drawn again from the picture";
    }
    // Back to a look already pictured, in a palette set anew.
    boxes.both([&](QLineEdit& box) {
        box.setEnabled(true);
        box.setReadOnly(true);
        box.setPalette(textColoured(plain, QColor(0, 128, 0), Qt::white));
    });
    EXPECT_EQ(firstDifference(boxes.pictured, boxes.drawn), "");
    EXPECT_EQ(boxes.style->picturesMade(), made);
}

// Each window in turn active, with the keyboard in its box: the focus frame.
QImage shownWithTheFocus(QDialog& window, QLineEdit& box)
{
    box.setReadOnly(false);
    box.setFocusPolicy(Qt::StrongFocus);
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return {};
    box.setFocus();
    if (!box.hasFocus())
        return {};
    return window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(PanelPictureStyle, TheFocusedBoxIsDrawnAsItsStyleDrawsIt)
{
    TwoBoxes boxes;
    ASSERT_TRUE(boxes.show());
    const QImage pictured = shownWithTheFocus(boxes.pictured, *boxes.picturedBox);
    const QImage drawn = shownWithTheFocus(boxes.drawn, *boxes.drawnBox);
    ASSERT_FALSE(pictured.isNull());
    ASSERT_FALSE(drawn.isNull());
    EXPECT_TRUE(pictured == drawn);
    const qreal ratio = boxes.pictured.devicePixelRatio();
    EXPECT_EQ(boxes.style->picturesMade() > 0, ratio == std::floor(ratio)) << "at a pixel ratio of " << ratio;
}

TEST(PanelPictureStyle, OnABackgroundThatIsNoPlainColourTheStyleDraws)
{
    TwoBoxes boxes;
    QLinearGradient gradient(0, 0, 220, 80);
    gradient.setColorAt(0, Qt::yellow);
    gradient.setColorAt(1, Qt::blue);
    for (QDialog* window : {&boxes.pictured, &boxes.drawn}) {
        QPalette palette = window->palette();
        palette.setBrush(QPalette::Window, gradient);
        window->setPalette(palette);
    }
    ASSERT_TRUE(boxes.show());
    EXPECT_EQ(firstDifference(boxes.pictured, boxes.drawn), "");
    EXPECT_EQ(boxes.style->picturesMade(), 0);
}

} // namespace
