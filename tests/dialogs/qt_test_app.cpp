// The QApplication every window test shares, and the modal-box driver.
#include "qt_test_app.h"

#include "dialogs/persian_font.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

namespace dialogs::test {

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    // argc and argv are static because QApplication keeps references to them for its whole
    // lifetime; one application serves every test, right to left with Persian families.
    void SetUp() override {
        static int argc = 1;
        static char name[] = "tarnwell_test";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
        QApplication::setLayoutDirection(Qt::RightToLeft);
        QApplication::setFont(withPersianFamilies(QApplication::font()));
    }
    void TearDown() override {
        delete m_app;
        m_app = nullptr;
    }

private:
    QApplication* m_app = nullptr;
};

// Registered during static initialisation; GoogleTest takes ownership of the environment.
[[maybe_unused]] auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// Re-checks every 10 ms until a visible modal dialog appears or the deadline passes, then acts
// once and stops.
void poll(std::function<void(QDialog&)> action, QDeadlineTimer deadline) {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog && dialog->isVisible()) {
        dialog->activateWindow();
        // Waits for activation so that keys sent to the focus widget actually arrive.
        if (!QTest::qWaitForWindowActive(dialog)) {
            ADD_FAILURE() << "modal window never became active";
        }
        action(*dialog);
        // A box the action left open would hang the test: close it after a grace period.
        QTimer::singleShot(5000, dialog, [dialog] {
            if (!dialog->isVisible()) return;
            ADD_FAILURE() << "the modal window was left open";
            dialog->done(0);
        });
        return;
    }
    if (deadline.hasExpired()) {
        ADD_FAILURE() << "no modal window appeared";
        return;
    }
    // Rescheduled with the same deadline, so the total wait stays within the 5 s fixed by
    // whenModalShown.
    QTimer::singleShot(10, [action = std::move(action), deadline]() mutable { poll(std::move(action), deadline); });
}

}  // namespace

void whenModalShown(std::function<void(QDialog&)> action) {
    const QDeadlineTimer deadline(5000);
    // A zero-delay timer fires only once an event loop runs, which here is the modal loop of the
    // call that follows.
    QTimer::singleShot(0, [action = std::move(action), deadline]() mutable { poll(std::move(action), deadline); });
}

QWidget& keyTarget(QDialog& dialog) {
    QWidget* focus = dialog.focusWidget();
    return focus ? *focus : dialog;
}

}  // namespace dialogs::test
