// The start of the program, offscreen: the file dialog's title and filter (offering .DBF in any
// letter case), its Persian words and the folder it opens in, cancelling it ends the start
// without a window, and a chosen file leads to the editor window, with the missing-partner box
// first when the partner is not there.
#include "editor/editor_application.h"
#include "editor/last_list_folder.h"
#include "editor/start_up.h"
#include "qt_test_app.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <set>

namespace editor {
namespace {

using dialogs::test::keyTarget;
using dialogs::test::whenModalShown;
using test::TempFolder;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }
QString q(const std::string& s) { return QString::fromStdString(s); }

// The remembered folder goes to a configuration folder of the tests' own, never the user's.
class OwnConfigFolder : public ::testing::Environment {
public:
    void SetUp() override {
        m_folder = std::make_unique<TempFolder>("config");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_folder->folder()));
    }
    void TearDown() override { m_folder.reset(); }

private:
    std::unique_ptr<TempFolder> m_folder;
};
[[maybe_unused]] auto* const kOwnConfigFolder = ::testing::AddGlobalTestEnvironment(new OwnConfigFolder);

bool holdsPersian(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

// Counts the editor windows that are shown while it exists.
class EditorWindowWatcher : public QObject {
public:
    EditorWindowWatcher() { qApp->installEventFilter(this); }
    ~EditorWindowWatcher() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == QStringLiteral("EditorWindow")) ++shown;
        return false;
    }
};

// Types the path into the file dialog's name field and presses Enter, as a user would.
void typePathAndAccept(QDialog& fileDialog, const QString& path) {
    auto* edit = fileDialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->setText(path);
    QTest::keyClick(edit, Qt::Key_Return);
}

TEST(StartUp, FileDialogHasTheTitleAndOffersDbfFilesInAnyCase) {
    TempFolder dir("ليست ها");
    for (const char* f : {"DSKWOR00.DBF", "dskkar00.dbf", "Mixed.Dbf", "notes.txt", "DBF"}) dir.touch(f);
    std::filesystem::create_directory(dir.file("sub"));

    const std::unique_ptr<QFileDialog> dialog = createListFileDialog();
    EXPECT_EQ(dialog->windowTitle(), u("انتخاب فايل تامين اجتماعي براي ويرايش"));
    EXPECT_EQ(dialog->nameFilters(), QStringList{u("DBF file's(*.DBF)")});
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);

    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    const QString folder = q(dir.folder()).chopped(1);
    dialog->setDirectory(folder);
    const QModelIndex root = model->index(folder);
    for (int i = 0; i < 500 && (loaded.isEmpty() || model->rowCount(root) < 4); ++i) QTest::qWait(10);

    std::set<QString> offered;
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        if (!model->isDir(index) && (model->flags(index) & Qt::ItemIsEnabled)) offered.insert(index.data().toString());
    }
    EXPECT_EQ(offered, (std::set<QString>{u("DSKWOR00.DBF"), u("dskkar00.dbf"), u("Mixed.Dbf")}));
}

// Qt's own words in the file dialog are Persian, and it opens where the last list was chosen.
TEST(StartUp, FileDialogSpeaksPersianAndOpensInTheFolderOfTheLastList) {
    ASSERT_TRUE(installPersianTranslations(*QCoreApplication::instance()));
    TempFolder dir("ليست آبان");
    dir.touch("DSKWOR00.DBF");
    dir.touch("DSKKAR00.DBF");
    whenModalShown([&](QDialog& fileDialog) {
        for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
            auto* shown = fileDialog.findChild<QLabel*>(QString::fromLatin1(label));
            ASSERT_NE(shown, nullptr) << label;
            EXPECT_TRUE(holdsPersian(shown->text())) << label << ": " << shown->text().toStdString();
        }
        auto* buttons = fileDialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        for (QAbstractButton* button : buttons->buttons())
            EXPECT_TRUE(holdsPersian(button->text())) << button->text().toStdString();
        typePathAndAccept(fileDialog, q(dir.file("DSKWOR00.DBF")));
    });
    EXPECT_EQ(askForListFile(), q(dir.file("DSKWOR00.DBF")));
    EXPECT_EQ(lastListFolder(), q(dir.folder()).chopped(1));
    const std::unique_ptr<QFileDialog> next = createListFileDialog();
    EXPECT_EQ(next->directory().absolutePath(), q(dir.folder()).chopped(1));
}

TEST(StartUp, CancellingTheFileDialogEndsWithoutAWindow) {
    EditorWindowWatcher watcher;
    QString title;
    whenModalShown([&](QDialog& d) {
        title = d.windowTitle();
        QTest::keyClick(&keyTarget(d), Qt::Key_Escape);
    });
    EXPECT_EQ(runStartUp(), 0);
    EXPECT_EQ(title, u("انتخاب فايل تامين اجتماعي براي ويرايش"));
    EXPECT_EQ(watcher.shown, 0);
}

TEST(StartUp, ChosenWorkerFileWithoutHeaderShowsTheBoxThenTheEmptyWindow) {
    TempFolder dir("ليست مهر 1403");
    dir.touch("DSKWOR00.DBF");
    EditorWindowWatcher watcher;
    QString boxTitle, boxMessage, windowName;
    whenModalShown([&](QDialog& fileDialog) {
        whenModalShown([&](QDialog& box) {
            boxTitle = box.windowTitle();
            boxMessage = box.findChild<QLabel*>(QStringLiteral("Message"))->text();
            whenModalShown([&](QDialog& window) {
                windowName = window.objectName();
                window.close();
            });
            QTest::keyClick(&keyTarget(box), Qt::Key_Return);
        });
        typePathAndAccept(fileDialog, q(dir.file("DSKWOR00.DBF")));
    });
    EXPECT_EQ(runStartUp(), 0);
    EXPECT_EQ(boxTitle, u("خطا"));
    EXPECT_EQ(boxMessage, u("فايل ليست ماهانه وجود ندارد.\r\n\u2066DSKKAR00.DBF\u2069"));  // the name isolated, left to right
    EXPECT_EQ(windowName, QStringLiteral("EditorWindow"));
    EXPECT_EQ(watcher.shown, 1);
}

}  // namespace
}  // namespace editor
