// Key events for typed text.
#include "support/typed_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace test_support {

void typeText(const QString& text) {
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr) return;
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        // The press may have moved the focus (Enter in an editor); the release goes where it is now.
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        if (QWidget* now = QApplication::focusWidget()) QApplication::sendEvent(now, &release);
    }
}

}  // namespace test_support
