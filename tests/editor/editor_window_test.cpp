// The editor window when shown: it pairs the chosen file, reports a missing partner in the
// right-to-left box, opens a complete pair once, and survives a failing handler.
#include "editor/editor_window.h"
#include "grids/data_grid.h"
#include "grids/data_grid_view.h"
#include "grids/record_table_model.h"
#include "qt_test_app.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

namespace editor {
namespace {

using dialogs::test::keyTarget;
using dialogs::test::whenModalShown;
using test::TempFolder;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }
QString q(const std::string& s) { return QString::fromStdString(s); }

std::filesystem::path sampleFile(const char* name) {
    return std::filesystem::path(TARNWELL_SOURCE_DIR) / "samples" / "layout1" / name;
}

// Rows the worker grid shows.
int workerRows(EditorWindow& window) {
    auto* grid = window.findChild<grids::DataGrid*>(QStringLiteral("sdbgW"));
    return grid != nullptr ? grid->model()->rowCount() : -1;
}

struct ShownBox {
    QString title;
    QString message;
    bool rightToLeft = false;
};

TEST(EditorWindow, MissingPartnerIsReportedAndNothingOpens) {
    struct Case { const char* present; const char* chosen; const char* message; };
    const Case cases[] = {
        {"DSKWOR00.DBF", "DSKWOR00.DBF", "فايل ليست ماهانه وجود ندارد.\r\n\u2066DSKKAR00.DBF\u2069"},
        {"DSKKAR00.DBF", "DSKKAR00.DBF", "فايل ليست ريز كاركرد وجود ندارد.\r\n\u2066DSKWOR00.DBF\u2069"},
    };
    for (const Case& c : cases) {
        TempFolder dir("ليست ماه مهر");
        std::filesystem::copy_file(sampleFile(c.present), dir.file(c.present));
        EditorWindow window(q(dir.file(c.chosen)));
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
        EXPECT_EQ(workerRows(window), 0);  // nothing opened
        EXPECT_TRUE(window.isVisible());  // the window stays, with nothing loaded
        window.close();
    }
}

TEST(EditorWindow, PairChosenByEitherFileInAnyCaseOpensOnceWhenShown) {
    for (const char* chosen : {"dskwor00.dbf", "dskkar00.dbf"}) {
        TempFolder dir("پوشه ليست");
        std::filesystem::copy_file(sampleFile("DSKWOR00.DBF"), dir.file("dskwor00.dbf"));
        std::filesystem::copy_file(sampleFile("DSKKAR00.DBF"), dir.file("dskkar00.dbf"));
        EditorWindow window(q(dir.file(chosen)));
        window.show();
        ASSERT_EQ(workerRows(window), 12) << chosen;
        auto* grid = window.findChild<grids::DataGrid*>(QStringLiteral("sdbgW"));
        grid->view()->setCurrentIndex(grid->model()->index(5, grid->columnIndex("DSW_FNAME")));
        ASSERT_EQ(grid->currentRow(), 5);
        window.hide();
        window.show();  // shown once more: the list is not opened again, the user stays on the row
        EXPECT_EQ(grid->currentRow(), 5);
        window.close();
    }
}

TEST(EditorWindow, VanishedChoiceOpensNothingAndSaysNothing) {
    TempFolder dir;
    std::filesystem::copy_file(sampleFile("DSKKAR00.DBF"), dir.file("DSKKAR00.DBF"));
    EditorWindow window(q(dir.file("DSKWOR00.DBF")));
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
    EXPECT_EQ(workerRows(window), 0);
    window.close();
}

// A file of the pair that cannot be a table is reported in the error display, naming which of
// the two it is, instead of empty grids; the window stays. A file too short for a header, or a header that gives no
// size, ends the engine's open silently, which must not end it silently here too.
TEST(EditorWindow, FailureWhileOpeningShowsTheErrorDisplayAndTheWindowStays) {
    struct Case {
        const char* what;
        const char* damaged;
        std::size_t keep;   // bytes of the sample file kept
        std::size_t at;     // then these bytes written at this offset
        std::string bytes;
        const char* message;
    };
    constexpr std::size_t all = std::numeric_limits<std::size_t>::max();
    const char* workerFileDamaged = "فايل ريز كاركرد خراب است يا اصلا جدول نيست و باز نمي شود";
    const Case cases[] = {
        {"empty worker file", "DSKWOR00.DBF", 0, 0, "", workerFileDamaged},
        {"worker file of 8 bytes", "DSKWOR00.DBF", 8, 0, "", workerFileDamaged},
        {"worker header size 0", "DSKWOR00.DBF", all, 8, std::string(2, '\0'), workerFileDamaged},
        {"worker header size 65535", "DSKWOR00.DBF", all, 8, "\xFF\xFF", workerFileDamaged},
        {"header record size 65535", "DSKKAR00.DBF", all, 10, "\xFF\xFF",
         "فايل ليست ماهانه خراب است يا اصلا جدول نيست و باز نمي شود"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        for (const char* name : {"DSKWOR00.DBF", "DSKKAR00.DBF"}) {
            std::filesystem::copy_file(sampleFile(name), dir.file(name));
            std::filesystem::permissions(dir.file(name), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        }
        const std::string path = dir.file(c.damaged);
        if (c.keep != all) std::filesystem::resize_file(path, c.keep);
        if (!c.bytes.empty()) {
            std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(static_cast<std::streamoff>(c.at));
            file.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        }
        EditorWindow window(q(dir.file("DSKWOR00.DBF")));
        ShownBox box;
        whenModalShown([&](QDialog& d) {
            box = {d.windowTitle(), d.findChild<QLabel*>(QStringLiteral("Message"))->text(), true};
            QTest::keyClick(&keyTarget(d), Qt::Key_Return);
        });
        window.show();
        EXPECT_EQ(box.title, u("تامين اجتماعي")) << c.what;
        EXPECT_TRUE(box.message.startsWith(u(c.message))) << c.what << ": " << box.message.toStdString();
        EXPECT_TRUE(window.isVisible()) << c.what;
        EXPECT_EQ(workerRows(window), 0) << c.what;
        window.close();
        EXPECT_FALSE(window.isVisible()) << c.what;
    }
}

// A worker file that is some other table (here a header file under the worker's name) is said in
// the clerk's words, naming the column it lacks by its label.
TEST(EditorWindow, AFileThatIsNotAListIsSaidInPersianWithTheColumnItLacks) {
    TempFolder dir("ليست");
    std::filesystem::copy_file(sampleFile("DSKKAR00.DBF"), dir.file("DSKKAR00.DBF"));
    std::filesystem::copy_file(sampleFile("DSKKAR00.DBF"), dir.file("DSKWOR00.DBF"));
    EditorWindow window(q(dir.file("DSKWOR00.DBF")));
    ShownBox box;
    whenModalShown([&](QDialog& d) {
        box = {d.windowTitle(), d.findChild<QLabel*>(QStringLiteral("Message"))->text(), true};
        QTest::keyClick(&keyTarget(d), Qt::Key_Return);
    });
    window.show();
    EXPECT_EQ(box.title, u("تامين اجتماعي"));
    EXPECT_EQ(box.message, u("فايل ريز كاركرد ليست تامين اجتماعي نيست: ستون «\u2068شماره كارگاه\u2069» را ندارد."));
    EXPECT_EQ(workerRows(window), 0);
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
