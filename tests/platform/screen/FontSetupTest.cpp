// Tahoma at start-up: registered from fonts-wine's copy when fontconfig lacks it.

#include "FontSetup.h"

#include <QFontInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

TEST(FontSetup, TahomaIsUsedWhereverACopyIsInstalled)
{
    const bool installed =
        !QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("wine/fonts/tahoma.ttf")).isEmpty();
    const bool available = siloma::registerTahoma();
    if (!installed && !available)
        GTEST_SKIP() << "no copy of Tahoma on this machine";
    EXPECT_TRUE(available);
    EXPECT_TRUE(siloma::registerTahoma()); // a second call changes nothing
    QFont font(siloma::TahomaFamily);
    font.setPixelSize(17);
    EXPECT_EQ(QFontInfo(font).family(), siloma::TahomaFamily);
}

} // namespace
