#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace korvane {

// Runs the event loop until `done` holds or `limit_ms` passes; tells whether it holds.
template <typename Condition> bool waitFor(Condition done, int limit_ms = 5000) {
    QDeadlineTimer deadline(limit_ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

} // namespace korvane
