#include "gui/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace kavro {

bool processEventsUntil(const std::function<bool()>& done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

} // namespace kavro
