// The guard around the window's handlers: an error shows the error display and the program goes
// on, a silent abort shows nothing, and nothing unwinds into Qt's event loop.
#include "dataset/database_error.h"
#include "editor/handler_guard.h"
#include "qt_test_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace editor {
namespace {

using dialogs::test::keyTarget;
using dialogs::test::whenModalShown;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

struct SeenBox {
    QString title;
    QString message;
    std::vector<QString> buttons;
    bool hasIcon = false;
};

// Records the next modal box and answers it with Enter.
void recordNextBox(SeenBox& seen) {
    whenModalShown([&seen](QDialog& d) {
        seen.title = d.windowTitle();
        if (auto* m = d.findChild<QLabel*>(QStringLiteral("Message"))) seen.message = m->text();
        seen.hasIcon = d.findChild<QLabel*>(QStringLiteral("Image")) != nullptr;
        for (QPushButton* b : d.findChildren<QPushButton*>()) seen.buttons.push_back(b->text());
        QTest::keyClick(&keyTarget(d), Qt::Key_Return);
    });
}

TEST(HandlerGuard, AnErrorShowsTheErrorDisplayAndTheHandlerEnds) {
    struct Case { std::function<void()> fail; const char* shown; };
    const Case cases[] = {
        {[] { throw std::runtime_error("شماره ملي اشتباه است"); }, "شماره ملي اشتباه است."},
        // The dataset's own texts are shown in the clerk's words.
        {[] { throw dataset::DatabaseError("DSKWOR1: Record locked."); },
         "اين رديف را برنامه ديگري در دست ويرايش دارد؛ پس از پايان كار آن برنامه دوباره امتحان كنيد."},
        {[] { throw 42; }, "كار انجام نشد:\n\u2066Unexpected failure\u2069."},
    };
    for (const Case& c : cases) {
        SeenBox seen;
        recordNextBox(seen);
        bool reachedEnd = false;
        EXPECT_FALSE(runGuarded([&] {
            c.fail();
            reachedEnd = true;
        }));
        EXPECT_FALSE(reachedEnd);
        EXPECT_EQ(seen.title, u("تامين اجتماعي"));
        EXPECT_EQ(seen.message, u(c.shown));
        EXPECT_EQ(seen.buttons, std::vector<QString>{u("تائيد")});
        EXPECT_TRUE(seen.hasIcon);
    }
}

TEST(HandlerGuard, SilentAbortAndSuccessShowNothing) {
    int boxes = 0;
    // Any box that did come up would be counted and closed, so the test cannot hang on it.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++boxes;
            d->done(0);
        }
    });
    watcher.start(10);
    EXPECT_FALSE(runGuarded([] { throw dataset::SilentAbort(); }));
    EXPECT_TRUE(runGuarded([] {}));
    QTest::qWait(50);
    EXPECT_EQ(boxes, 0);
}

TEST(HandlerGuard, GuardedSlotKeepsTheEventLoopRunning) {
    SeenBox seen;
    recordNextBox(seen);
    QTimer timer;
    timer.setSingleShot(true);
    int after = 0;
    QObject::connect(&timer, &QTimer::timeout, guarded([] { throw std::runtime_error("failed in a slot"); }));
    QObject::connect(&timer, &QTimer::timeout, [&] { ++after; });
    timer.start(0);
    for (int i = 0; i < 100 && after == 0; ++i) QTest::qWait(10);
    EXPECT_EQ(after, 1);  // the next receiver still ran: nothing unwound through Qt
    EXPECT_EQ(seen.message, u("كار انجام نشد:\n\u2066failed in a slot\u2069."));
}

}  // namespace
}  // namespace editor
