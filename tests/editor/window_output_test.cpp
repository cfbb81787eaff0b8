// Handing the open list on from the real window, offscreen: Print… (Ctrl+P) shows the printed
// form in a preview with as many pages as the PDF that Save as PDF… writes (read back by
// poppler), export writes the sheet the list core writes, in the format the clerk's file name or
// chosen filter asks for; and lines copied from a spreadsheet, pasted below the last worker,
// become new workers through the row rules, by titles or from the column the paste lands in,
// the refused lines listed with their column and left out, the header following the others (the
// files read back by python3-dbfread).
#include "window_test_support.h"

#include "dataset/data_set.h"
#include "editor/list/csv_text.h"
#include "editor/list/list_export.h"
#include "editor/list/list_generator.h"
#include "editor/list/worker_row_rules.h"
#include "editor/list_output_actions.h"
#include "grids/data_grid.h"
#include "grids/record_table_model.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewWidget>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace editor::test {
namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a program prints, its exit code apart.
std::string outputOf(const std::vector<std::string>& argv) {
    test_support::ChildProcess child(argv.front(), {argv.begin() + 1, argv.end()});
    child.closeInput();
    std::string out;
    while (std::optional<std::string> line = child.readWholeLine()) out += *line + "\n";
    out += child.readLine();
    EXPECT_EQ(child.wait(), 0) << argv.front();
    return out;
}

int pdfPages(const std::string& pdf) {
    const std::string info = outputOf({"/usr/bin/pdfinfo", pdf});
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// Answers the next save dialog of that name with the file (and the filter, when given).
void saveAs(BoxAnswerer& boxes, const char* dialogName, const std::string& file, const char* filter = nullptr) {
    boxes.drive(u(dialogName), [file, filter](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr);
        if (filter != nullptr) files->selectNameFilter(u(filter));
        // Typed into the name box, as the clerk does.
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(file));
        dialog.accept();
    });
}

QAction* action(OpenWindow& win, const char* name) {
    auto* found = win.window().findChild<QAction*>(QString::fromLatin1(name));
    if (found == nullptr) ADD_FAILURE() << name;
    return found;
}

TEST(WindowOutput, PrintPreviewSavePdfAndExportHandTheListOn) {
    SampleList sample("layout1");
    BoxAnswerer boxes;
    OpenWindow win(sample.workerFile());
    const editor::ListFiles files{sample.headerFile(), sample.workerFile()};

    int previewPages = 0;
    boxes.drive(u(kPrintPreviewName), [&](QDialog& dialog) {
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        preview->updatePreview();
        previewPages = preview->pageCount();
        dialog.reject();
    });
    win.workers().setFocus();
    pressKey(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(boxes.undriven(), 0u) << "Ctrl+P showed no preview";
    reactivate(win.window());

    const std::string pdf = sample.folder() + "/printed.pdf";
    saveAs(boxes, kSavePdfDialogName, pdf);
    action(win, "actSavePdf")->trigger();
    EXPECT_EQ(boxes.undriven(), 0u);
    ASSERT_TRUE(std::filesystem::exists(pdf)) << ::testing::PrintToString(boxes.takeSeen());
    EXPECT_GT(previewPages, 0);
    EXPECT_EQ(pdfPages(pdf), previewPages);
    const std::string firstPage = outputOf({"/usr/bin/pdftotext", "-f", "1", "-l", "1", pdf, "-"});
    EXPECT_NE(firstPage.find("\u06F1"), std::string::npos) << "Persian digits on the page";
    reactivate(win.window());

    // The sheet the list core writes; a name without an extension takes the chosen filter's.
    struct ExportCase {
        const char* typed;
        const char* filter;
        const char* written;
    };
    const ExportCase exports[] = {
        {"workers.csv", nullptr, "workers.csv"},
        {"workers", "CSV (*.csv)", "workers.csv"},
        {"book", "XLSX (*.xlsx)", "book.xlsx"},
    };
    for (const ExportCase& e : exports) {
        SCOPED_TRACE(e.typed);
        std::filesystem::remove(sample.folder() + "/" + e.written);
        saveAs(boxes, kExportDialogName, sample.folder() + "/" + e.typed, e.filter);
        action(win, "actExport")->trigger();
        EXPECT_EQ(boxes.undriven(), 0u);
        const std::string written = sample.folder() + "/" + e.written;
        ASSERT_TRUE(std::filesystem::exists(written));
        const std::string core = sample.folder() + "/core-" + e.written;
        exportList(files, ListLayout::Layout1, core);
        if (std::string(e.written).ends_with(".csv")) EXPECT_EQ(fileBytes(written), fileBytes(core));
        else EXPECT_EQ(fileBytes(written).substr(0, 2), "PK");
        reactivate(win.window());
    }
    EXPECT_EQ(boxes.takeSeen(), SeenBoxes{});
}

// Three workers of another list as a spreadsheet holds them (tab-separated, the grid's titles
// first): the second with a national code that fails its check, the third with a first name
// Iran System cannot hold.
struct CopiedRows {
    std::vector<std::vector<std::string>> lines;
    std::string takenInsuranceNumber;
};

CopiedRows copiedRows() {
    TempFolder other;
    writeSampleList(other.folder(), SampleListOptions{.workers = 3, .seed = 91});
    const std::string csv = other.file("rows.csv");
    exportListCsv({other.file("DSKKAR00.DBF"), other.file("DSKWOR00.DBF")}, ListLayout::Layout1, csv);
    CopiedRows rows{parseCsv(fileBytes(csv)), {}};
    const std::vector<std::string>& titles = rows.lines.front();
    const auto column = [&](const char* title) {
        return static_cast<std::size_t>(std::find(titles.begin(), titles.end(), title) - titles.begin());
    };
    std::string& code = rows.lines[2][column("كد ملي")];
    code.back() = code.back() == '1' ? '2' : '1';
    rows.lines[3][column("نام")] = "字";
    rows.takenInsuranceNumber = rows.lines[1][column("شماره بيمه")];
    return rows;
}

QString clipboardText(const std::vector<std::vector<std::string>>& lines) {
    QString text;
    for (const std::vector<std::string>& line : lines) {
        QStringList cells;
        for (const std::string& cell : line) cells << QString::fromStdString(cell);
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

struct PasteCase {
    const char* name;
    bool titles;     // the first line holds the grid's titles; else the paste lands in the first column
    bool noWorkers;  // into a list without workers, whose grid has no row to be below
};

class WindowPaste : public ::testing::TestWithParam<PasteCase> {};

TEST_P(WindowPaste, RowsBelowTheLastWorkerBecomeWorkersAndTheRefusedAreListed) {
    const PasteCase& c = GetParam();
    SampleList sample("layout1");
    if (c.noWorkers) {
        std::filesystem::remove(sample.workerFile());
        std::filesystem::remove(sample.headerFile());
        writeSampleList(sample.folder() + "/", SampleListOptions{.workers = 0});
    }
    const Json before = readStoredList(sample.folder());
    CopiedRows rows = copiedRows();
    const std::string firstField = "PER_NATCOD";  // the first column of the grid and of the sheet
    if (!c.titles) rows.lines.erase(rows.lines.begin());
    const int first = c.titles ? 2 : 1;  // the line of the first worker

    BoxAnswerer boxes;
    OpenWindow win(sample.workerFile());
    QApplication::clipboard()->setText(clipboardText(rows.lines));
    if (c.noWorkers) {
        win.workers().setFocus();
        ASSERT_EQ(win.workerTable().recordCount(), 0);
    } else {
        clickCell(win.workers(), win.workers().model()->rowCount() - 1, c.titles ? "DSW_LNAME" : firstField.c_str());
        pressKey(Qt::Key_Down);
        ASSERT_EQ(win.workerTable().state(), dataset::dsInsert) << "Down on the last row starts a new one";
    }
    boxes.expect("OK");
    pressKey(Qt::Key_V, Qt::ControlModifier);

    const std::vector<SeenBox> seen = boxes.takeSeen();
    ASSERT_EQ(seen.size(), 1u);
    const QStringList lines = seen.front().message.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << seen.front().message.toStdString();
    EXPECT_EQ(lines[0], u("1 كارگر افزوده شد."));
    EXPECT_EQ(lines[2], QStringLiteral("سطر %1، كد ملي: %2").arg(first + 1).arg(u(std::string(kInvalidNationalCode).c_str())));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("سطر %1، نام: ").arg(first + 2))) << lines[3].toStdString();
    EXPECT_EQ(win.workerTable().state(), dataset::dsBrowse);

    const Json after = readStoredList(sample.folder());
    ASSERT_EQ(after["workers"].size(), before["workers"].size() + 1);
    EXPECT_EQ(after["workers"].back()["DSW_ID1"], storedText(rows.takenInsuranceNumber));
    EXPECT_EQ(after["header"][0]["DSK_NUM"], before["header"][0]["DSK_NUM"].get<int>() + 1);
    EXPECT_EQ(checkTotals(sample.folder()), "consistent");
}

INSTANTIATE_TEST_SUITE_P(Clipboards, WindowPaste,
                         ::testing::Values(PasteCase{"by_titles", true, false}, PasteCase{"from_the_first_column", false, false},
                                           PasteCase{"into_a_list_without_workers", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A paste of cells over saved rows is the grid's own: no worker is added.
TEST(WindowPasteOverRows, ChangesCellsAndAddsNoWorker) {
    SampleList sample("layout1");
    const Json before = readStoredList(sample.folder());
    BoxAnswerer boxes;
    OpenWindow win(sample.workerFile());
    QApplication::clipboard()->setText(u("علي\tرضايي\n"));
    clickCell(win.workers(), 0, "DSW_FNAME");
    pressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(win.workerTable().fieldByName("DSW_FNAME").text(), u("علي").toStdString());
    EXPECT_EQ(boxes.takeSeen(), SeenBoxes{});
    EXPECT_EQ(win.workerTable().recordCount(), static_cast<int>(before["workers"].size()));
}

}  // namespace
}  // namespace editor::test
