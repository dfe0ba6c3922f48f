#include "GlyphChoiceRow.h"

#include "GlyphSurface.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QStaticText>

namespace siloma {

namespace {

// How a choice looks after the verdict.
enum class Mark { None, Right, WrongPick };

// One choice: its number in a line above the glyph, the glyph on a surface,
// the mark's word in a line below it, the frame in the mark's colour. The
// lines are outside the glyph, which is drawn over whatever lies under it.
// A new card and its verdict repaint the marked choices: their texts are laid
// out once (a text drawn from its string is shaped again at every paint), and
// the frame is four bands of colour, not a stroked rectangle.
class ChoiceButton final : public QAbstractButton {
public:
    ChoiceButton(int number, QSize size, int glyphSide, int line, QWidget* parent)
        : QAbstractButton(parent),
          number_(QString::number(number)),
          line_(line),
          glyphSide_(glyphSide),
          glyph_(new GlyphSurface(this))
    {
        // By Tab only: a click leaves the keyboard on "Дальше!", so that the
        // next Enters go on and give the next card up, and pick nothing.
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(size);
        // It paints every pixel of itself: nothing behind it is drawn first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        glyph_->setAttribute(Qt::WA_TransparentForMouseEvents);
        glyph_->setGeometry((size.width() - glyphSide) / 2, line, glyphSide, glyphSide);
        for (QStaticText* text : {&number_, &right_, &wrongPick_})
            text->setTextFormat(Qt::PlainText);
    }

    GlyphSurface& glyph() { return *glyph_; }
    void setMark(Mark mark)
    {
        if (mark_ != mark) {
            mark_ = mark;
            update();
        }
    }
    bool picking = true;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor frame = mark_ == Mark::Right       ? QColor(0, 128, 0)
                             : mark_ == Mark::WrongPick ? QColor(192, 0, 0)
                                                        : palette().color(QPalette::Mid);
        const int pen = std::max(1, width() / 32) * (mark_ == Mark::None ? 1 : 2);
        const int w = width(), h = height();
        painter.fillRect(QRect(pen, pen, w - 2 * pen, h - 2 * pen), Qt::white);
        painter.fillRect(QRect(0, 0, w, pen), frame);
        painter.fillRect(QRect(0, h - pen, w, pen), frame);
        painter.fillRect(QRect(0, pen, pen, h - 2 * pen), frame);
        painter.fillRect(QRect(w - pen, pen, pen, h - 2 * pen), frame);
        const int inset = pen + 1;
        painter.setPen(Qt::black);
        if (laidOutIn_ != font()) {
            laidOutIn_ = font();
            for (QStaticText* text : {&number_, &right_, &wrongPick_})
                text->prepare(QTransform(), laidOutIn_);
        }
        // Placed as drawing it left and centred in its line would place it.
        const auto drawIn = [&](const QStaticText& text, const QRect& box, bool centred) {
            const QSizeF size = text.size();
            const qreal x = centred ? box.x() + (box.width() - size.width()) / 2 : box.x();
            painter.drawStaticText(QPointF(x, box.y() + (box.height() - size.height()) / 2), text);
        };
        drawIn(number_, QRect(inset, 0, w - 2 * inset, line_), false);
        if (mark_ != Mark::None) {
            painter.setPen(frame);
            drawIn(mark_ == Mark::Right ? right_ : wrongPick_,
                   QRect(inset, line_ + glyphSide_, w - 2 * inset, h - line_ - glyphSide_), true);
        }
        if (hasFocus()) {
            painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
        }
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        auto* row = static_cast<GlyphChoiceRow*>(parentWidget());
        const int place = row->placeOf(this);
        const int key = event->key();
        // The arrows move within the row and stop at its ends.
        const int step = key == Qt::Key_Left || key == Qt::Key_Up      ? -1
                         : key == Qt::Key_Right || key == Qt::Key_Down ? 1
                                                                       : 0;
        if (step != 0) {
            if (place + step >= 0 && place + step < ChoiceCount)
                row->button(place + step)->setFocus(Qt::TabFocusReason);
            return;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier && picking) {
            click();
            return;
        }
        if (key == Qt::Key_Space && !picking) {
            event->ignore();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

private:
    QStaticText number_;
    QStaticText right_{QStringLiteral("верно")};
    QStaticText wrongPick_{QStringLiteral("ваш выбор")};
    QFont laidOutIn_; // the font the texts were laid out in
    int line_;
    int glyphSide_;
    GlyphSurface* glyph_;
    Mark mark_ = Mark::None;
};

ChoiceButton* choiceButton(QAbstractButton* button)
{
    return static_cast<ChoiceButton*>(button);
}

} // namespace

GlyphChoiceRow::GlyphChoiceRow(int buttonWidth, int glyphSide, int line, int gap, QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Выбор знака"));
    const QSize size(buttonWidth, glyphSide + 2 * line);
    for (int place = 0; place < ChoiceCount; ++place) {
        auto* button = new ChoiceButton(place + 1, size, glyphSide, line, this);
        button->move(place * (buttonWidth + gap), 0);
        buttons_[static_cast<std::size_t>(place)] = button;
    }
    setFixedSize(ChoiceCount * buttonWidth + (ChoiceCount - 1) * gap, size.height());
}

QString GlyphChoiceRow::describe(int place, Kana kana)
{
    const std::string text = kana.text();
    return QString::number(place + 1)
           + (kana.syllabary == Syllabary::Katakana ? QStringLiteral(": катакана ") : QStringLiteral(": хирагана "))
           + QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void GlyphChoiceRow::showChoice(const GlyphChoice& choice, const ImageList& hiragana, const ImageList& katakana)
{
    shown_ = choice;
    for (int place = 0; place < ChoiceCount; ++place) {
        const Kana kana = choice.kana[static_cast<std::size_t>(place)];
        ChoiceButton* button = choiceButton(buttons_[static_cast<std::size_t>(place)]);
        button->glyph().fillWhite();
        button->glyph().drawListImage(kana.syllabary == Syllabary::Katakana ? katakana : hiragana, kana.row);
        button->setMark(Mark::None);
        button->setAccessibleName(describe(place, kana));
        button->setAccessibleDescription({});
    }
}

void GlyphChoiceRow::showVerdict(std::optional<int> picked)
{
    if (!shown_)
        return;
    for (int place = 0; place < ChoiceCount; ++place) {
        ChoiceButton* button = choiceButton(buttons_[static_cast<std::size_t>(place)]);
        const bool right = place == shown_->right;
        const Mark mark = right ? Mark::Right : picked == place ? Mark::WrongPick : Mark::None;
        button->setMark(mark);
        const QString description = mark == Mark::Right       ? QStringLiteral("верно")
                                    : mark == Mark::WrongPick ? QStringLiteral("ваш выбор, неверно")
                                                              : QString();
        if (button->accessibleDescription() != description)
            button->setAccessibleDescription(description);
    }
}

void GlyphChoiceRow::setPicking(bool picking)
{
    for (QAbstractButton* button : buttons_)
        choiceButton(button)->picking = picking;
}

int GlyphChoiceRow::placeOf(const QObject* button) const
{
    for (int place = 0; place < ChoiceCount; ++place)
        if (buttons_[static_cast<std::size_t>(place)] == button)
            return place;
    return -1;
}

} // namespace siloma
