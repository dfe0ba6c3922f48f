#pragma once
// The reading box: a line edit that lays its text out in its own font only once
// it is to be seen. Qt's line edit lays its text out again at every font change,
// and each new font loads a font engine (fontconfig's whole match, the font
// file's tables). While a window is built, the box's font changes three times
// before anything is seen: the parent's when it is put in the window, the
// layout's, then the density's. Until the box is polished (just before it is
// first shown) those changes only wait; the text itself, its editing and the
// widget's font() are as in any line edit throughout. It is made read-only: it
// shows a reading, and takes typing only when it is made editable. From its
// second paint on, its panel is drawn from a picture (PanelPictureStyle.h).

#include <QLineEdit>

namespace siloma {

class ReadingBox : public QLineEdit {
    Q_OBJECT

public:
    explicit ReadingBox(QWidget* parent = nullptr);

    // Whether the text is laid out in the box's font (true from the polish on).
    bool fontSettled() const { return settled_; }

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Lays the text out in the box's font, once; from then on every font change
    // is handled as it comes.
    void settleFont();

    bool settled_ = false;
    bool fontChanged_ = false;
    bool pictured_ = false; // the panel picture's style asked for
};

} // namespace siloma
