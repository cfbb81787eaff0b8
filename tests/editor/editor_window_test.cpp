// The editor window when shown: it pairs the chosen file, reports a missing partner in the
// right-to-left box, hands a complete pair to the list opener, and survives a failing handler.
#include "editor/editor_window.h"
#include "qt_test_app.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>
#include <stdexcept>

namespace editor {
namespace {

using dialogs::test::keyTarget;
using dialogs::test::whenModalShown;
using test::TempFolder;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }
QString q(const std::string& s) { return QString::fromStdString(s); }

struct ShownBox {
    QString title;
    QString message;
    bool rightToLeft = false;
};

TEST(EditorWindow, MissingPartnerIsReportedAndNothingOpens) {
    struct Case { const char* present; const char* chosen; const char* message; };
    const Case cases[] = {
        {"DSKWOR00.DBF", "DSKWOR00.DBF", "فايل ليست ماهانه وجود ندارد.\r\nDSKKAR00.DBF"},
        {"DSKKAR00.DBF", "DSKKAR00.DBF", "فايل ليست ريز كاركرد وجود ندارد.\r\nDSKWOR00.DBF"},
    };
    for (const Case& c : cases) {
        TempFolder dir("ليست ماه مهر");
        dir.touch(c.present);
        EditorWindow window(q(dir.file(c.chosen)));
        bool opened = false;
        window.setListOpener([&](const ListFilePair&) { opened = true; });
        std::optional<ShownBox> box;
        whenModalShown([&](QDialog& d) {
            box = ShownBox{d.windowTitle(), d.findChild<QLabel*>(QStringLiteral("Message"))->text(),
                           d.layoutDirection() == Qt::RightToLeft};
            QTest::keyClick(&keyTarget(d), Qt::Key_Return);
        });
        window.show();  // the pairing runs, and its box is answered, while the window is shown
        ASSERT_TRUE(box.has_value()) << c.chosen;
        EXPECT_EQ(box->title, u("خطا"));
        EXPECT_EQ(box->message, u(c.message));
        EXPECT_TRUE(box->rightToLeft);
        EXPECT_FALSE(opened);
        EXPECT_TRUE(window.isVisible());  // the window stays, with nothing loaded
        window.close();
    }
}

TEST(EditorWindow, CompletePairGoesToTheListOpenerOnce) {
    TempFolder dir("پوشه ليست");
    dir.touch("dskwor00.dbf");
    dir.touch("dskkar00.dbf");
    EditorWindow window(q(dir.file("dskwor00.dbf")));
    std::vector<ListFilePair> opened;
    window.setListOpener([&](const ListFilePair& pair) { opened.push_back(pair); });
    window.show();
    window.hide();
    window.show();  // shown once more: the list is not opened again
    EXPECT_EQ(opened, (std::vector<ListFilePair>{{dir.folder(), "dskkar00.dbf", "dskwor00.dbf"}}));
    window.close();
}

TEST(EditorWindow, VanishedChoiceOpensNothingAndSaysNothing) {
    TempFolder dir;
    EditorWindow window(q(dir.file("DSKWOR00.DBF")));
    bool opened = false;
    window.setListOpener([&](const ListFilePair&) { opened = true; });
    int boxes = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d && d != &window) {
            ++boxes;
            d->done(0);
        }
    });
    watcher.start(10);
    window.show();
    QTest::qWait(50);
    EXPECT_EQ(boxes, 0);
    EXPECT_FALSE(opened);
    window.close();
}

TEST(EditorWindow, FailureWhileOpeningShowsTheErrorDisplayAndTheWindowStays) {
    TempFolder dir;
    dir.touch("DSKWOR00.DBF");
    dir.touch("DSKKAR00.DBF");
    EditorWindow window(q(dir.file("DSKWOR00.DBF")));
    window.setListOpener([](const ListFilePair&) { throw std::runtime_error("فايل قفل است"); });
    ShownBox box;
    whenModalShown([&](QDialog& d) {
        box = {d.windowTitle(), d.findChild<QLabel*>(QStringLiteral("Message"))->text(), true};
        QTest::keyClick(&keyTarget(d), Qt::Key_Return);
    });
    window.show();
    EXPECT_EQ(box.title, u("تامين اجتماعي"));
    EXPECT_EQ(box.message, u("فايل قفل است."));
    EXPECT_TRUE(window.isVisible());
    window.close();
}

TEST(EditorWindow, EscapeDoesNotCloseTheEditor) {
    TempFolder dir;
    EditorWindow window(q(dir.file("DSKWOR00.DBF")));
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), u("ويرايشگر فايل ليست تامين اجتماعي"));
    EXPECT_EQ(window.layoutDirection(), Qt::RightToLeft);
    window.close();
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace editor
