#pragma once
// Event handlers in the program's form: a method of the window that takes the
// control that raised the event, run behind guard() so that an exception shows
// the error box and never reaches Qt's event loop.

#include "ErrorDisplay.h"

#include <QObject>

namespace siloma {

// Each time sender emits signal, (receiver->*handler)(sender) runs behind guard().
// The connection ends with either object; the signal's arguments are not passed.
template <class Sender, class Signal, class Receiver>
QMetaObject::Connection bindHandler(Sender* sender, Signal signal, Receiver* receiver,
                                    void (Receiver::*handler)(QObject*))
{
    return QObject::connect(sender, signal, receiver,
                            [sender, receiver, handler] { guard([&] { (receiver->*handler)(sender); }); });
}

} // namespace siloma
