#include "HelpWndUnit.h"

#include "Density.h"
#include "ErrorDisplay.h"
#include "HelpText.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QScreen>


static_assert(THelpWnd::ResultOk == QDialog::Accepted, "\"OK\" ends the dialog through accept()");

namespace {

// Dialog frame: a title bar with the close box only.
constexpr Qt::WindowFlags helpWindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// The layout is designed at 120 dpi with Tahoma of character height 17, whose text
// height is 21 there (the main window's design has 16).
constexpr int helpDesignTextHeight = 21;

bool isEnter(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace

THelpWnd::THelpWnd(QWidget* parent) : QDialog(parent, helpWindowFlags)
{
    setupUi(this);
    siloma::applyDensity(*this, screen()->logicalDotsPerInch(), helpDesignTextHeight);
    setFixedSize(size());
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    HelpContent->setFocus();
    siloma::guard([this] { FormCreate(); });
}

void THelpWnd::FormCreate()
{
    HelpContent->setPlainText(siloma::loadHelpText(HelpFileName));
}

void THelpWnd::reject()
{
    done(ResultCancel);
}

void THelpWnd::keyPressEvent(QKeyEvent* event)
{
    const bool cancelKey = event->key() == Qt::Key_Escape || event->matches(QKeySequence::Cancel);
    if (cancelKey || (isEnter(*event) && focusWidget() == HelpContent)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
