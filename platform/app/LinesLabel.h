#pragma once
// A label of a few lines of plain text, left and top aligned, each line wrapped
// at the label's width, that draws each line from a layout it keeps. The
// drill's state beside the card changes by a line from card to card, and a
// label lays its whole text out again at every paint. Its text, its sizes and
// what screen readers get of it are a QLabel's: only the painting differs.

#include <QLabel>
#include <QTextLayout>

#include <memory>

#include <vector>

namespace siloma {

class LinesLabel : public QLabel {
    Q_OBJECT

public:
    explicit LinesLabel(QWidget* parent = nullptr);

    // How many line layouts were made so far: a line that was shown lately is
    // drawn from the layout made then.
    int layoutsMade() const { return layoutsMade_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QTextLayout& laidOut(const QString& line, int width);

    struct Line {
        QString text;
        std::unique_ptr<QTextLayout> layout;
    };
    // The layouts of the lines shown lately, in the label's font and width, the
    // oldest dropped past a few dozen.
    std::vector<Line> lines_;
    int laidOutWidth_ = -1;
    int layoutsMade_ = 0;
};

} // namespace siloma
