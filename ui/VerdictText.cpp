#include "VerdictText.h"

#include "Answer.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The reading a verdict names: for a typed answer the one it was judged by (ハ
// "ха": "ва" is the particle reading of the hiragana は only).
std::string_view namedReading(const siloma::CardVerdict& verdict, std::string_view reading)
{
    return verdict.selfGraded ? reading : siloma::judgedReading(verdict.kana);
}

} // namespace

QString verdictShown(const siloma::CardVerdict& verdict, std::string_view cardReading)
{
    const std::string_view reading = namedReading(verdict, cardReading);
    const QString typed = fromUtf8(verdict.typed).trimmed();
    if (verdict.right && !verdict.programSpelling.empty())
        return fromUtf8(verdict.programSpelling) + QStringLiteral(" = ") + typed;
    if (verdict.right || typed.isEmpty())
        return fromUtf8(reading);
    return fromUtf8(reading) + QStringLiteral(" ≠ ") + typed;
}

QString verdictAnnouncement(const siloma::CardVerdict& verdict, std::string_view reading)
{
    const QString shown = fromUtf8(namedReading(verdict, reading));
    if (verdict.right && !verdict.programSpelling.empty())
        return QStringLiteral("Верно; по Поливанову — ") + fromUtf8(verdict.programSpelling);
    if (verdict.right)
        return QStringLiteral("Верно: ") + shown;
    if (verdict.selfGraded)
        return QStringLiteral("Не знал: ") + shown;
    const QString typed = fromUtf8(verdict.typed).trimmed();
    if (typed.isEmpty())
        return QStringLiteral("Неверно: ") + shown + QStringLiteral(", ответа нет");
    return QStringLiteral("Неверно: ") + shown + QStringLiteral(", ваш ответ: ") + typed;
}

int verdictFontFloor(int plainPixels)
{
    return std::min(plainPixels, std::max(11, (plainPixels + 2) / 3));
}

VerdictLook::VerdictLook(QLineEdit& box) : box_(box), plainFont_(box.font()), plainPalette_(box.palette()) {}

void VerdictLook::showPlain(const QString& text)
{
    if (std::exchange(marked_, false))
        box_.setPalette(plainPalette_);
    if (std::exchange(shrunk_, false))
        box_.setFont(plainFont_);
    box_.setText(text);
}

void VerdictLook::showVerdict(const siloma::CardVerdict& verdict, std::string_view reading)
{
    const QString text = verdictShown(verdict, reading);
    if (!rightPalette_) {
        // Made at the first verdict, once: a start without one, and a press
        // after it, do not pay for them.
        rightPalette_ = wrongPalette_ = plainPalette_;
        rightPalette_->setColor(QPalette::Text, QColor(0, 110, 0));
        wrongPalette_->setColor(QPalette::Text, QColor(190, 0, 0));
    }
    box_.setPalette(verdict.right ? *rightPalette_ : *wrongPalette_);
    // A reading with the learner's answer or the note beside it may not fit at the
    // box's size: its font is made smaller in steps of a tenth until it does, down
    // to the floor; what is still too wide there is cut at the right with "…", so
    // the reading at its start is always seen whole. The reading alone always fits
    // (the box is made for the longest), and is not measured: measuring a text
    // costs more than the rest of a press.
    QString shown = text;
    if (text != fromUtf8(namedReading(verdict, reading))) {
        QFont font = plainFont_;
        const int room = box_.contentsRect().width() - 2 * box_.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
        const int width = QFontMetrics(font).horizontalAdvance(text);
        if (width > room) {
            // The width follows the size: the steps are counted from the first
            // measure, and a text that rounding leaves too wide takes one more.
            int pixels = QFontInfo(font).pixelSize();
            const int floor = verdictFontFloor(pixels);
            int steps = static_cast<int>(std::ceil(std::log(double(room) / width) / std::log(0.9)));
            while (pixels > floor && (steps > 0 || QFontMetrics(font).horizontalAdvance(text) > room)) {
                pixels = std::max(floor, pixels * 9 / 10);
                font.setPixelSize(pixels);
                --steps;
            }
            const QFontMetrics metrics(font);
            if (metrics.horizontalAdvance(text) > room)
                shown = metrics.elidedText(text, Qt::ElideRight, room);
            box_.setFont(font);
            shrunk_ = true;
        }
    }
    box_.setText(shown);
    box_.setCursorPosition(0);
    marked_ = true;
}
