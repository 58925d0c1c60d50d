#pragma once
// An event filter that ends the event loop once the first paint of the widget it watches has gone
// through: where the start-up benchmarks stop the clock. It exits the loop rather than quits the
// application, which would first close the windows, and a window with a font not saved asks.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }
    bool seen = false;
};
