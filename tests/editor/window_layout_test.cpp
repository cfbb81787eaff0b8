// The editor window's layout on the sample lists: the design's caption, font and sizes, the
// left panel folded and opened by its pin buttons, the grids' columns and rows of each layout,
// and integer cells drawn right-justified.
#include "window_test_support.h"

#include "dataset/data_set.h"
#include "dataset/dbf_table.h"
#include "dataset/field.h"
#include "dbf/field_def.h"
#include "editor/list/list_layout.h"
#include "grids/data_grid.h"
#include "grids/data_grid_view.h"
#include "grids/record_table_model.h"
#include "grids/vertical_data_grid.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>

namespace editor::test {
namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(WindowLayout, DesignCaptionFontAndSizes) {
    SampleList list("layout1");
    EditorWindow window(QString::fromStdString(list.workerFile()));
    EXPECT_EQ(window.windowTitle(), u("ويرايشگر فايل ليست تامين اجتماعي"));
    EXPECT_EQ(window.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(window.font().pixelSize(), 11);
    EXPECT_EQ(window.font().families().value(0), "Tahoma");
    // Restored, a client area of 764 x 461 in the middle of the screen; it opens maximised.
    EXPECT_EQ(window.size(), QSize(764, 461));
    EXPECT_EQ(window.geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMaximized));
    BoxAnswerer boxes;
    window.show();
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(boxes.takeSeen(), SeenBoxes{});
    for (const QWidget* child : window.findChildren<QWidget*>()) EXPECT_EQ(child->layoutDirection(), Qt::RightToLeft);
}

TEST(WindowLayout, PanelOnTheLeftFoldsToItsButtonAndOpensToTheWidthItWasShownWith) {
    SampleList list("layout1");
    OpenWindow open(list.workerFile());
    EditorWindow& window = open.window();
    auto* panel = window.findChild<QFrame*>("pVertical");
    auto* bar = window.findChild<QWidget*>("pVerticalTop");
    auto* pin = window.findChild<QToolButton*>("btnPin");
    auto* unpin = window.findChild<QToolButton*>("btnUnPin");
    grids::VerticalDataGrid& header = open.header();
    grids::DataGrid& workers = open.workers();
    ASSERT_TRUE(panel && bar && pin && unpin);
    // The design's 240 and 120 pixels were measured in Tahoma, whose digits are 6 pixels wide; with
    // another font the panel is as much wider, so that the header's values still fit.
    const double digit = QFontMetricsF(window.font()).horizontalAdvance(QLatin1Char('0'));
    const int designed = qRound(240 * digit / 6.0);

    EXPECT_EQ(panel->width(), designed);
    EXPECT_EQ(panel->x(), 0);  // the left edge
    EXPECT_EQ(workers.x(), panel->width());
    EXPECT_EQ(workers.width(), window.width() - designed);
    EXPECT_EQ(bar->height(), 26);
    EXPECT_TRUE(pin->isVisible());
    EXPECT_FALSE(unpin->isVisible());
    EXPECT_EQ(pin->geometry(), QRect(bar->width() - 2 - 18, 5, 18, 18));
    EXPECT_FALSE(pin->icon().isNull());
    EXPECT_EQ(header.labelColumnWidth(), qRound(120 * digit / 6.0));
    // The value column takes the rest: no label is cut at the panel's edge.
    EXPECT_EQ(header.labelColumnWidth() + header.columnWidth(1), header.viewport()->width());

    QTest::mouseClick(pin, Qt::LeftButton);
    settle();
    EXPECT_EQ(panel->width(), 24);
    EXPECT_FALSE(header.isVisible());
    EXPECT_FALSE(pin->isVisible());
    EXPECT_TRUE(unpin->isVisible());
    EXPECT_EQ(unpin->geometry(), QRect(bar->width() - 2 - 18, 5, 18, 18));
    EXPECT_EQ(workers.width(), window.width() - 24);  // the worker grid takes the room

    // Whatever the user dragged the columns to, opening sets them to half the panel.
    header.setColumnWidth(0, 40);
    header.setColumnWidth(1, 300);
    QTest::mouseClick(unpin, Qt::LeftButton);
    settle();
    EXPECT_EQ(panel->width(), designed);
    EXPECT_TRUE(header.isVisible());
    EXPECT_TRUE(pin->isVisible());
    EXPECT_FALSE(unpin->isVisible());
    EXPECT_EQ(header.columnWidth(0), designed / 2);
    EXPECT_EQ(header.labelColumnWidth(), designed / 2);
    // Set to half as well, the value column still ends where the panel does.
    EXPECT_EQ(header.columnWidth(1), header.viewport()->width() - designed / 2);
    EXPECT_EQ(workers.width(), window.width() - designed);
}

TEST(WindowLayout, LayoutZeroHidesTheColumnsAndRowsOnlyLayoutOneHas) {
    struct Case {
        const char* sample;
        bool layout1;
        const char* totalLabel;
    };
    const Case cases[] = {
        {"layout0", false, "جمع دستمزد و مزاياي ماهانه مشمولو غير مشمول"},
        {"layout1", true, "جمع دستمزد و مزاياي ماهانه مشمول و غير مشمول"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        SampleList list(c.sample);
        OpenWindow open(list.workerFile());
        grids::DataGrid& workers = open.workers();
        grids::VerticalDataGrid& header = open.header();
        for (const char* field : {"DSW_BDATE", "DSW_JOB", "PER_NATCOD"}) EXPECT_EQ(workers.isColumnVisible(field), c.layout1) << field;
        for (const char* field : {"DSK_BIMH", "MON_PYM"}) EXPECT_EQ(header.isRowVisible(field), c.layout1) << field;
        for (const char* field : {"DSW_FNAME", "DSW_SDATE", "DSW_TOTL", "DSW_LISTNO"}) EXPECT_TRUE(workers.isColumnVisible(field)) << field;
        for (const char* field : {"DSK_ID", "DSK_NUM", "DSK_RATE"}) EXPECT_TRUE(header.isRowVisible(field)) << field;
        EXPECT_EQ(workers.model()->headerData(columnOf(workers, "DSW_TOTL"), Qt::Horizontal).toString(), u(c.totalLabel));
        EXPECT_EQ(workers.model()->rowCount(), static_cast<int>(readStoredList(list.folder())["workers"].size()));

        // The first four columns stay on the right when scrolling sideways; in layout 0 the
        // national code's place among them is empty.
        std::vector<QString> frozen;
        for (int column = 0; column < workers.columnCount(); ++column)
            if (workers.isFrozenColumn(column) && !workers.frozenView()->isColumnHidden(column))
                frozen.push_back(workers.model()->column(column).fieldName());
        std::vector<QString> expected{"DSW_FNAME", "DSW_LNAME", "DSW_ID1"};
        if (c.layout1) expected.insert(expected.begin(), "PER_NATCOD");
        EXPECT_EQ(frozen, expected);
        const QRect frozenArea = workers.frozenView()->geometry();
        EXPECT_EQ(frozenArea.right(), workers.view()->viewport()->geometry().right());

        // A new row starts on the national code where there is one, else stays in its column.
        BoxAnswerer boxes;
        clickCell(workers, 0, "DSW_SDATE");
        pressKey(Qt::Key_Insert);
        EXPECT_EQ(workers.currentColumn(), columnOf(workers, c.layout1 ? "PER_NATCOD" : "DSW_SDATE"));
        pressKey(Qt::Key_Escape);
        EXPECT_EQ(boxes.takeSeen(), SeenBoxes{});
    }
}

TEST(WindowLayout, WorkerColumnsHaveTheDesignedWidthsAndTheDerivedTotalIsReadOnly) {
    SampleList list("layout1");
    OpenWindow open(list.workerFile());
    grids::DataGrid& workers = open.workers();
    const std::pair<const char*, int> widths[] = {
        {"PER_NATCOD", 73}, {"DSW_FNAME", 63}, {"DSW_LNAME", 74}, {"DSW_ID1", 81}, {"DSW_SDATE", 55},
        {"DSW_DD", 29}, {"DSW_PRATE", 53}, {"DSW_IDPLC", 121}, {"DSW_OCP", 158}, {"DSW_MM", 24},
    };
    // Designed for Tahoma's 6-pixel digits; as wide again as the grid's font needs.
    const double digit = QFontMetricsF(workers.font()).horizontalAdvance(QLatin1Char('0'));
    // A title or the digits a column must show may widen it further, never narrow it.
    for (const auto& [field, width] : widths) EXPECT_GE(workers.columnWidth(field), qRound(width * digit / 6.0)) << field;
    EXPECT_EQ(workers.columnWidth("DSW_OCP"), qRound(158 * digit / 6.0));
    // A national code and a date fit their columns whole.
    const QFontMetrics metrics(workers.font());
    EXPECT_LT(metrics.horizontalAdvance("0013542419"), workers.columnWidth("PER_NATCOD") - 4);
    EXPECT_LT(metrics.horizontalAdvance("13991230"), workers.columnWidth("DSW_SDATE") - 4);
    QStringList order = workers.visualColumnOrder();
    EXPECT_EQ(order.mid(0, 5), (QStringList{"PER_NATCOD", "DSW_FNAME", "DSW_LNAME", "DSW_ID1", "DSW_SDATE"}));
    // The columns of today's lists stand hidden in their places on a list without them.
    QStringList shownOrder;
    for (const QString& field : order)
        if (workers.isColumnVisible(field)) shownOrder << field;
    EXPECT_EQ(shownOrder.size(), 27);
    EXPECT_EQ(order.size(), 30);
    for (const char* today : {"DSW_INC", "DSW_SPOUSE", "DSW_BIME20"}) EXPECT_FALSE(workers.isColumnVisible(today)) << today;
    EXPECT_EQ(order.last(), "DSW_LISTNO");
    EXPECT_EQ(workers.frozenColumnCount(), 4);
    EXPECT_EQ(workers.allowedOperations(), grids::alopInsert | grids::alopUpdate | grids::alopAppend);
    EXPECT_TRUE(workers.searchPanelVisible());
    EXPECT_EQ(workers.footerRowCount(), 1);
    // The header's one row is changed in place; appending only starts it in a header without one.
    EXPECT_EQ(open.header().allowedOperations(), grids::alopUpdate | grids::alopAppend);

    // The monthly wage and the insurable total are derived: typing into them changes nothing.
    BoxAnswerer boxes;
    for (const char* derived : {"DSW_MASH", "DSW_MAH"}) {
        const int column = columnOf(workers, derived);
        const QString shown = workers.model()->index(1, column).data().toString();
        clickCell(workers, 1, derived);
        typeText("777");
        pressKey(Qt::Key_Return);
        EXPECT_EQ(workers.model()->index(1, column).data().toString(), shown) << derived;
        EXPECT_EQ(open.workerTable().state(), dataset::dsBrowse) << derived;
        EXPECT_EQ(boxes.takeSeen(), SeenBoxes{}) << derived;
    }
}

// A list as clerks hand it in today shows its new columns beside the ones they belong to, with the
// insurer's titles: the seniority base after the daily wage, the marriage allowance after the
// benefits, and their totals in the header panel.
TEST(WindowLayout, TodaysColumnsStandBesideTheAmountsTheyBelongTo) {
    SampleList list("today");
    OpenWindow open(list.workerFile());
    grids::DataGrid& workers = open.workers();
    const QStringList order = workers.visualColumnOrder();
    const auto after = [&](const char* field) { return order.value(static_cast<int>(order.indexOf(field)) + 1); };
    EXPECT_EQ(after("DSW_ROOZ"), "DSW_INC");
    EXPECT_EQ(after("DSW_MAZ"), "DSW_SPOUSE");
    for (const char* field : {"DSW_INC", "DSW_SPOUSE"}) EXPECT_TRUE(workers.isColumnVisible(field)) << field;
    EXPECT_FALSE(workers.isColumnVisible("DSW_BIME20")) << "the template has no employer's share per row";
    const auto title = [&](const char* field) {
        return workers.model()->headerData(columnOf(workers, field), Qt::Horizontal).toString();
    };
    EXPECT_EQ(title("DSW_INC"), QString::fromUtf8("پايه سنوات روزانه"));
    EXPECT_EQ(title("DSW_SPOUSE"), QString::fromUtf8("حق تاهل"));

    grids::VerticalDataGrid& header = open.header();
    ASSERT_NE(header.fieldRow("DSK_INC"), nullptr);
    EXPECT_TRUE(header.isRowVisible("DSK_INC"));
    EXPECT_TRUE(header.isRowVisible("DSK_SPOUSE"));
    EXPECT_FALSE(header.isRowVisible("DSK_TBIM20"));
    EXPECT_EQ(header.fieldRowIndex("DSK_INC"), header.fieldRowIndex("DSK_TMAH") + 1);
    EXPECT_EQ(header.fieldRowIndex("DSK_SPOUSE"), header.fieldRowIndex("DSK_TMAZ") + 1);
    EXPECT_EQ(header.fieldRowIndex("DSK_TBIM20"), header.fieldRowIndex("DSK_TKOSO") + 1);
    // The rows are titled with their fields' labels.
    dataset::DataSet& headerTable = *header.dataSource()->dataSet();
    EXPECT_EQ(headerTable.fieldByName("DSK_INC").displayLabel(), "جمع پايه سنوات");
    EXPECT_EQ(headerTable.fieldByName("DSK_SPOUSE").displayLabel(), "جمع حق تاهل");
}

// Whether text drawn in a cell of a view, as the view's style draws item text, comes out whole:
// drawn once as the view would (cut with an ellipsis when it does not fit) and once never cut,
// the two pictures are the same.
bool drawnWhole(const QAbstractItemView& view, const QString& text, QSize cell, Qt::Alignment alignment, bool wrap) {
    const auto draw = [&](Qt::TextElideMode elide) {
        QImage image(cell, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.rect = QRect(QPoint(0, 0), cell);
        option.text = text;
        option.font = view.font();
        option.fontMetrics = QFontMetrics(view.font());
        option.displayAlignment = alignment;
        option.textElideMode = elide;
        option.features = QStyleOptionViewItem::HasDisplay;
        if (wrap) option.features |= QStyleOptionViewItem::WrapText;
        option.direction = Qt::RightToLeft;
        view.style()->drawControl(QStyle::CE_ItemViewItem, &option, &painter, &view);
        return image;
    };
    return draw(Qt::ElideRight) == draw(Qt::ElideNone);
}

void expectEverythingReadWhole(const char* sample) {
    SCOPED_TRACE(sample);
    SampleList list(sample);
    OpenWindow open(list.workerFile());
    grids::DataGrid& workers = open.workers();
    grids::DataGridView& view = *workers.view();
    dataset::DataSet& table = open.workerTable();
    QString widestDigit;
    int widestAdvance = 0;
    for (const QChar digit : QStringLiteral("0123456789"))
        if (view.fontMetrics().horizontalAdvance(digit) > widestAdvance) {
            widestAdvance = view.fontMetrics().horizontalAdvance(digit);
            widestDigit = digit;
        }
    const QHeaderView& titles = *view.horizontalHeader();
    const int titleMargin = view.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &titles);
    int shown = 0;
    for (int column = 0; column < workers.columnCount(); ++column) {
        if (view.isColumnHidden(column)) continue;
        ++shown;
        const QString field = workers.model()->column(column).fieldName();
        SCOPED_TRACE(field.toStdString());
        const QSize cell(view.columnWidth(column), view.rowHeight(1));
        const QModelIndex index = workers.model()->index(1, column);
        const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        // The text as the cell shows it, after the window's drawing hook (a date with its separators).
        const auto shown = [&](const QString& text) {
            grids::DrawCellParams params;
            params.text = text;
            const grids::GridCell cell{1, &workers.model()->column(column), workers.model()->fieldAt(column)};
            workers.onAdvDrawDataCell(workers, cell, params);
            return params.text;
        };
        EXPECT_TRUE(drawnWhole(view, shown(index.data().toString()), cell, alignment, false)) << index.data().toString().toStdString();
        // The widest value the column's kind and width allow: its digits, for numbers, dates and
        // codes (Persian text columns hold words).
        const dataset::Field& f = table.fieldByName(field.toStdString());
        bool digits = true;
        for (const ListFieldDecl& decl : listFieldDecls(ListTable::Worker))
            if (QString::fromUtf8(decl.name.data(), qsizetype(decl.name.size())) == field) digits = !decl.iranSystem;
        if (digits) {
            // A number column holds as many characters as its width in the file.
            int chars = f.size();
            const dbf::DbfFieldDefs& stored = *dynamic_cast<dataset::DbfTable&>(table).dbfFieldDefs();
            for (int i = 0; i < stored.count(); ++i)
                if (stored[i].fieldName() == field.toStdString() && stored[i].nativeFieldType() == 'N') chars = stored[i].size();
            ASSERT_GT(chars, 0);
            const QString widest = shown(widestDigit.repeated(chars));
            EXPECT_TRUE(drawnWhole(view, widest, cell, alignment, false)) << widest.toStdString();
        }
        // The title, broken onto the header's lines, fits its section.
        const QString title = workers.model()->headerData(column, Qt::Horizontal).toString();
        const QRect room(0, 0, view.columnWidth(column) - 2 * titleMargin, titles.height() - 2 * titleMargin);
        const QRect needed = titles.fontMetrics().boundingRect(room, Qt::TextWordWrap, title);
        EXPECT_LE(needed.width(), room.width()) << title.toStdString();
        EXPECT_LE(needed.height(), room.height()) << title.toStdString();
        // A long title is broken rather than widening its column to the title's length.
        const int titleLength = titles.fontMetrics().horizontalAdvance(title);
        if (titleLength > 200) EXPECT_LT(view.columnWidth(column), titleLength * 2 / 3) << title.toStdString();
    }
    EXPECT_GE(shown, 27);

    // The header panel: labels and values whole, inside the panel.
    grids::VerticalDataGrid& header = open.header();
    for (int row = 0; row < header.fieldRowCount(); ++row) {
        if (header.isRowHidden(row)) continue;
        for (int column : {0, 1}) {
            const QModelIndex index = header.model()->index(row, column);
            const QRect rect = header.visualRect(index);
            EXPECT_GE(rect.left(), 0);
            EXPECT_LE(rect.right(), header.viewport()->width() - 1);
            const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
            EXPECT_TRUE(drawnWhole(header, index.data().toString(), rect.size(), alignment, true))
                << index.data().toString().toStdString();
        }
    }
}

// Every value of a sample row, the widest number each column of digits can hold, every title and
// every label of the header panel is read whole at the window's default size, on a list of the
// current layout and on one as clerks hand it in today (wider columns, more of them).
TEST(WindowLayout, EveryValueTitleAndLabelIsReadWhole) {
    for (const char* sample : {"layout1", "today"}) expectEverythingReadWhole(sample);
}

// The horizontal extent of the dark pixels inside a rectangle of an image, or an empty pair.
std::pair<int, int> inkSpan(const QImage& image, const QRect& rect) {
    int left = -1, right = -1;
    for (int x = rect.left() + 2; x < rect.right() - 1; ++x)
        for (int y = rect.top() + 1; y < rect.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 100) {
                if (left < 0) left = x;
                right = x;
            }
    return {left, right};
}

TEST(WindowLayout, SixteenAndThirtyTwoBitIntegerCellsAreRightJustified) {
    SampleList list("layout1");
    OpenWindow open(list.workerFile());
    grids::DataGrid& workers = open.workers();
    grids::VerticalDataGrid& header = open.header();
    dataset::DataSet& workerTable = open.workerTable();
    dataset::DataSet& headerTable = *header.dataSource()->dataSet();

    struct Case {
        const char* field;
        bool worker;
        bool rightJustified;
    };
    const Case cases[] = {
        {"DSW_DD", true, true},     {"DSW_YY", true, true},     {"DSW_MM", true, true},
        {"DSW_PRATE", true, true},  {"DSW_ROOZ", true, false},  {"DSW_FNAME", true, false},
        {"DSK_NUM", false, true},   {"DSK_KIND", false, true},  {"DSK_RATE", false, true},
        {"DSK_TDD", false, true},   {"DSK_TTOTL", false, false}, {"DSK_NAME", false, false},
    };
    for (const Case& c : cases) {
        grids::DrawCellParams params;
        params.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        if (c.worker) {
            const grids::GridCell cell{1, workers.column(c.field), &workerTable.fieldByName(c.field)};
            workers.onAdvDrawDataCell(workers, cell, params);
        } else {
            const grids::GridCell cell{0, header.fieldRow(c.field), &headerTable.fieldByName(c.field)};
            header.onAdvDrawDataCell(header, cell, params);
        }
        // Right-justified means the right edge also in this right-to-left window.
        EXPECT_EQ(params.alignment, c.rightJustified ? (Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter)
                                                     : (Qt::AlignLeft | Qt::AlignVCenter))
            << c.field;
    }

    // On screen, a day count hugs the right edge of its cell, where the units of a column of
    // numbers line up. The grid itself would put it there too in a right-to-left window; the
    // handler keeps it there whatever the grid's own default.
    grids::DataGridView& view = *workers.view();
    const QModelIndex days = workers.model()->index(1, columnOf(workers, "DSW_DD"));
    view.scrollTo(days);
    settle();
    const QImage image = view.viewport()->grab().toImage();
    const QRect cell = view.visualRect(days);
    const auto [inkLeft, inkRight] = inkSpan(image, cell);
    ASSERT_GE(inkLeft, 0);
    EXPECT_LT(cell.right() - inkRight, inkLeft - cell.left());

    // Labels of integer rows of the header grid are right-justified too.
    for (const char* field : {"DSK_KIND", "DSK_NUM", "DSK_PRATE"})
        EXPECT_EQ(header.fieldRow(field)->titleAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight | Qt::AlignAbsolute)
            << field;
    EXPECT_EQ(header.fieldRow("DSK_NAME")->titleAlignment(), Qt::Alignment());
}

}  // namespace
}  // namespace editor::test
