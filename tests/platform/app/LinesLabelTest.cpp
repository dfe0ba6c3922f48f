// The label of a few lines: drawn as a word-wrapped label, left and top
// aligned, draws the same text; each line laid out once while it keeps coming
// back, and again in a new font or width.

#include "LinesLabel.h"
#include "SameOnScreen.h"

#include <QDialog>
#include <QFontDatabase>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using siloma::LinesLabel;
using siloma::test::firstDifference;

struct TwoLabels {
    QDialog window;
    LinesLabel* lines = new LinesLabel(&window);
    QLabel* label = new QLabel(&window);

    TwoLabels()
    {
        window.resize(500, 200);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        lines->setGeometry(10, 10, 220, 86);
        label->setGeometry(250, 10, 220, 86);
    }
    void setText(const QString& text)
    {
        lines->setText(text);
        label->setText(text);
    }
};

TEST(LinesLabel, DrawsItsTextAsAWrappedLabelDoes)
{
    TwoLabels labels;
    labels.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&labels.window));
    const QString texts[] = {
        QStringLiteral("Ряды: あ か"),
        QStringLiteral("Ряды: あ か\nКруг: 5 из 10\nВспомните: о — гласная"),
        QStringLiteral("Ряды: 14 из 15\nКруг: 142 из 142\nПовтор ошибки\nВспомните: катакана, дзу — от цу"),
        QStringLiteral("Только частые ошибки, и строка, что длиннее, чем ширина\nКруг: 1 из 2"),
        QStringLiteral("Круг: 3 из 9\n\nпосле пустой строки"),
    };
    // In the window's font, and in fonts whose lines are spaced by a leading
    // above or below nothing (where this machine has such fonts).
    std::vector<QFont> fonts{labels.window.font()};
    for (const bool above : {true, false}) {
        for (const QString& family : QFontDatabase::families()) {
            QFont font(family);
            font.setPixelSize(13);
            const int leading = QFontMetrics(font).leading();
            if (above ? leading > 0 : leading < 0) {
                fonts.push_back(font);
                break;
            }
        }
    }
    for (const QFont& font : fonts) {
        labels.lines->setFont(font);
        labels.label->setFont(font);
        for (const QString& text : texts) {
            labels.setText(text);
            EXPECT_EQ(firstDifference(*labels.lines, *labels.label), "")
                << text.toStdString() << " in " << font.family().toStdString();
        }
    }
    labels.lines->setEnabled(false);
    labels.label->setEnabled(false);
    EXPECT_EQ(firstDifference(*labels.lines, *labels.label), "") << "disabled";
}

TEST(LinesLabel, LaysEachLineOutOnceAndAgainInANewFontOrWidth)
{
    LinesLabel label;
    label.resize(220, 86);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    const int before = label.layoutsMade(); // (its empty text, shown first)
    const auto shown = [&](const QString& text) {
        label.setText(text);
        label.repaint();
        return label.layoutsMade() - before;
    };
    EXPECT_EQ(shown(QStringLiteral("Круг: 1 из 46\nВспомните: хирагана")), 2);
    EXPECT_EQ(shown(QStringLiteral("Круг: 1 из 46")), 2) << "a line shown before";
    EXPECT_EQ(shown(QStringLiteral("Круг: 2 из 46\nВспомните: хирагана")), 3) << "only the new line";
    QFont larger = label.font();
    larger.setPixelSize(20);
    label.setFont(larger);
    EXPECT_EQ(shown(QStringLiteral("Круг: 2 из 46")), 4) << "laid out again in the new font";
    label.resize(300, 86);
    EXPECT_EQ(shown(QStringLiteral("Круг: 2 из 46")), 5) << "laid out again at the new width";
}

} // namespace
