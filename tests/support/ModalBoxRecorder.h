#pragma once
// Closes every modal window that opens while it lives, the way a user would
// (a message box by its first button), and records what each one showed. It
// polls for the active modal widget on a short timer, which keeps running
// inside the modal window's own event loop.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace siloma::test {

struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

class ModalBoxRecorder {
public:
    ModalBoxRecorder()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { closeActiveModal(); });
        timer_.start();
    }

    std::vector<ShownBox> boxes;

private:
    void closeActiveModal()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || modal == lastClosed_)
            return;
        lastClosed_ = modal;
        ShownBox shown{modal->windowTitle(), {}, QMessageBox::NoIcon, {}};
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            shown.text = box->text();
            shown.icon = box->icon();
            for (QAbstractButton* button : box->buttons())
                shown.buttons << button->text();
            boxes.push_back(shown);
            box->buttons().value(0)->click();
            return;
        }
        boxes.push_back(shown);
        modal->close();
    }

    QTimer timer_;
    QPointer<QWidget> lastClosed_;
};

} // namespace siloma::test
