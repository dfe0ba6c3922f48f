#pragma once
// A main window built in a fresh temporary current directory (where its settings
// file lives), over shuffled orders with a known random source, and the
// pictures it is checked against.

#include "InTemporaryFolder.h"
#include "MainForm.h"
#include "RusSyllables.h"
#include "TestFiles.h"
#include "TestSources.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace siloma::test {

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.entered()); }

    void TearDown() override
    {
        window.reset(); // saves the settings into the temporary directory
    }

    void writeSettings(const QByteArray& text) { writeBytes("siloma.ini", text.toStdString()); }

    QByteArray settingsText() const { return QByteArray::fromStdString(readBytes("siloma.ini")); }

    // Builds the window; with no source given, the orders are 0, 1, 2, ...
    TMainFormWnd& build(ScriptedSource source = alwaysFirst())
    {
        source_ = std::make_unique<ScriptedSource>(std::move(source));
        orders_ = std::make_unique<ShuffledOrders>(*source_);
        window = std::make_unique<TMainFormWnd>(*orders_);
        return *window;
    }

    void showActive()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // A click where Qt takes it for a radio item: on its indicator.
    void choose(RadioGroup* group, int index)
    {
        QRadioButton* item = group->item(index);
        QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(item->height() / 2, item->height() / 2));
    }

    std::unique_ptr<TMainFormWnd> window;

private:
    InTemporaryFolder folder_;
    std::unique_ptr<ScriptedSource> source_;
    std::unique_ptr<ShuffledOrders> orders_;
};

inline bool isBlack(const QImage& image, int x, int y)
{
    return (image.pixel(x, y) & 0xffffffu) == 0;
}

// Whether the 60 x 60 surface is black exactly where mask is.
inline bool showsExactly(const QImage& surface, const QImage& mask)
{
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (isBlack(surface, x, y) != isBlack(mask, x, y))
                return false;
    return true;
}

inline bool isAllWhite(const QImage& surface)
{
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            if (isBlack(surface, x, y))
                return false;
    return true;
}

// The reading of one of the first items, as the reading table has them: the
// presses of these tests draw only these (in a single syllabary and in Both).
inline QString reading(int item)
{
    static const char* const readings[] = {"а", "и", "у", "э", "о"};
    if (item < 0 || item >= 5) {
        ADD_FAILURE() << "no reading written down here for item " << item;
        return {};
    }
    return QString::fromUtf8(readings[item]);
}

} // namespace siloma::test
