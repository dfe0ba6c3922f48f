/*
 * Moves Qt's scale variables into two file-level values and clears them from the environment, so
 * that Qt does not apply the same factors a second time. Density queries then multiply the stored
 * values back in; until the takeover runs, these are neutral: 1 and an empty list.
 */
#include "DisplayScaling.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QString>

#include <utility>

namespace siloma {

namespace {

struct ScreenFactor {
    QString screen; // a name, or empty for the screen at position index
    int index = -1;
    qreal factor = 1;
};

qreal globalFactor = 1;
QList<ScreenFactor> screenFactors;

// "1.5" or "1.5;2" (by position) or "HDMI-1=1.5;DP-2=2" (by name), as Qt reads it.
QList<ScreenFactor> parseScreenFactors(const QString& setting)
{
    QList<ScreenFactor> factors;
    int index = 0;
    for (const QString& entry : setting.split(u';')) {
        // Without '=' this is -1, so the whole entry is parsed as the number.
        const qsizetype equals = entry.lastIndexOf(u'=');
        bool ok = false;
        const qreal factor = entry.mid(equals + 1).toDouble(&ok);
        if (ok && factor > 0)
            factors.append(equals < 0 ? ScreenFactor{{}, index, factor} : ScreenFactor{entry.left(equals), -1, factor});
        // Rejected entries still use up a position: "1.5;;2" gives 2 to index 2.
        ++index;
    }
    return factors;
}

} // namespace

void takeOverDisplayScaling()
{
    bool ok = false;
    const qreal global = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    globalFactor = ok && global > 0 ? global : 1;
    screenFactors = parseScreenFactors(qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS"));
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

qreal userScaleFactor(const QScreen* screen)
{
    qreal factor = globalFactor;
    if (screen == nullptr)
        return factor;
    const qsizetype index = QGuiApplication::screens().indexOf(const_cast<QScreen*>(screen));
    for (const ScreenFactor& entry : std::as_const(screenFactors)) {
        // An unlisted screen has index -1, which matches no positional entry. The first match
        // wins.
        if (entry.index >= 0 ? entry.index == index : entry.screen == screen->name()) {
            factor *= entry.factor;
            break;
        }
    }
    return factor;
}

qreal screenDensity(const QScreen* screen)
{
    if (screen == nullptr)
        return 96 * globalFactor;
    // For example, 96 dpi at ratio 1 with factors 1.5 and 2 gives 288.
    return screen->logicalDotsPerInch() * screen->devicePixelRatio() * userScaleFactor(screen);
}

} // namespace siloma
