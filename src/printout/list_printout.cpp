// Laying the list out page by page and painting each page as its rows are read.
#include "printout/list_printout.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <cmath>
#include <vector>

#include "editor/list/list_sheet.h"
#include "editor/list/list_sums.h"
#include "printout/form_geometry.h"
#include "printout/printed_fields.h"
#include "printout/printed_numbers.h"

namespace printout {

namespace {

using editor::ListSum;
using editor::SheetCell;

// Heights on the page, in millimetres.
constexpr double kMarginMm = 10;
constexpr double kTitleMm = 8;
constexpr double kHeaderLineMm = 7;
// tableTopMm reserves room for two header lines of this many entries each.
constexpr int kHeaderEntriesPerLine = 4;
constexpr double kGapMm = 2;
constexpr double kColumnTitlesMm = 12;
constexpr double kRowMm = 5.5;
constexpr double kFooterMm = 7;
constexpr double kTotalsLineMm = 12;
constexpr double kBoxesMm = 22;
constexpr double kBoxWidthMm = 70;

// AlignAbsolute keeps left and right as they are on the page rather than swapped under the
// painter's right-to-left layout direction.
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

using Row = std::vector<SheetCell>;

// How many rows a page holds, and how many the last one holds beside the totals and the boxes.
struct Pagination {
    int rowsPerPage;
    int rowsOnLastPage;

    // With 20 rows a page and 12 on the last: 10 workers give 1 page; 30 give 2 (the last holds
    // 10); 35 give 3, because 15 left over exceed 12, so the third page carries only the totals.
    // No workers still give one page.
    int pages(int workers) const {
        if (workers <= rowsOnLastPage) return 1;
        int pages = (workers + rowsPerPage - 1) / rowsPerPage;
        if (workers - (pages - 1) * rowsPerPage > rowsOnLastPage) ++pages;
        return pages;
    }
};

class FormPainter {
public:
    // Each column's width is its weight's share of the canvas width: weights 1, 2 and 1 on 4000
    // units give 1000, 2000 and 1000.
    FormPainter(QPainter& painter, QPaintDevice& device, const editor::ListSheet& sheet)
        : m_canvas(painter, device),
          m_columns(formColumns(sheet)),
          m_header(headerBlock(sheet)),
          m_totals(headerTotalsBlock(sheet)),
          m_pageSums(m_columns.size(), 0),
          m_runningSums(m_columns.size(), 0) {
        double weights = 0;
        for (const FormColumn& column : m_columns) weights += column.printed.weight;
        for (const FormColumn& column : m_columns) m_widths.push_back(m_canvas.width() * column.printed.weight / weights);
    }

    Pagination pagination() const {
        // Besides the title, header and column titles, the space below the table leaves room for
        // the two sum lines and the footer.
        const double rowSpace = m_canvas.height() - m_canvas.mm(tableTopMm() + 2 * kRowMm + kFooterMm);
        const double lastPageExtra = m_canvas.mm(kGapMm + totalsLines() * kTotalsLineMm + 2 * kGapMm + kBoxesMm);
        const int rows = std::max(1, static_cast<int>(std::floor(rowSpace / m_canvas.mm(kRowMm))));
        // The last page must also fit the totals and the signature boxes; it may hold no rows,
        // while other pages hold at least one.
        const int lastRows = std::max(0, static_cast<int>(std::floor((rowSpace - lastPageExtra) / m_canvas.mm(kRowMm))));
        return {rows, lastRows};
    }

    // One page: its rows, numbered from firstNumber.
    void paintPage(const std::vector<Row>& rows, int firstNumber, int page, int pages) {
        double y = 0;
        m_canvas.text(QRectF(0, y, m_canvas.width(), m_canvas.mm(kTitleMm)), kFormTitle, kCentre, FormFont::Title, false);
        y += m_canvas.mm(kTitleMm);
        y = paintHeaderBlock(y) + m_canvas.mm(kGapMm);
        y = paintColumnTitles(y);

        // Page sums start again on each page, but running sums are never reset, so pages must be
        // painted in order for the running line to be right.
        std::fill(m_pageSums.begin(), m_pageSums.end(), 0);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            paintRow(y, rows[i], firstNumber + static_cast<int>(i));
            y += m_canvas.mm(kRowMm);
        }
        // The sum lines follow the last row, so on a short page they sit higher up rather than at
        // the page's foot.
        y = paintSums(y, kPageTotalTitle, m_pageSums);
        y = paintSums(y, kRunningTotalTitle, m_runningSums);
        // The totals and boxes appear only on the last page, which pagination kept room for
        // through rowsOnLastPage.
        if (page == pages) {
            y = paintTotals(y + m_canvas.mm(kGapMm));
            paintBoxes(y + m_canvas.mm(2 * kGapMm));
        }
        const std::string number = "صفحه " + printedDigits(std::to_string(page)) + " از " + printedDigits(std::to_string(pages));
        // The footer is pinned to the page's bottom, whatever y has reached.
        m_canvas.text(QRectF(0, m_canvas.height() - m_canvas.mm(kFooterMm), m_canvas.width(), m_canvas.mm(kFooterMm)), number,
                      kCentre, FormFont::Cell, false);
    }

private:
    static double tableTopMm() { return kTitleMm + 2 * kHeaderLineMm + kGapMm + kColumnTitlesMm; }
    // More than seven totals entries are split over two lines.
    int totalsLines() const { return m_totals.size() > 7 ? 2 : 1; }

    // Entries laid right to left across the width, each line's widths by their weights.
    template <class Paint>
    double paintLines(double y, const std::vector<HeaderEntry>& entries, std::size_t perLine, double lineHeight, Paint paint) {
        // Each line's weights are summed on their own, so a short last line still spans the whole
        // width: six entries at four a line leave two that share it.
        for (std::size_t first = 0; first < entries.size(); first += perLine) {
            const std::size_t end = std::min(entries.size(), first + perLine);
            double weights = 0;
            for (std::size_t i = first; i < end; ++i) weights += entries[i].weight;
            double right = m_canvas.width();
            for (std::size_t i = first; i < end; ++i) {
                const double width = m_canvas.width() * entries[i].weight / weights;
                paint(QRectF(right - width, y, width, lineHeight), entries[i]);
                right -= width;
            }
            y += lineHeight;
        }
        return y;
    }

    double paintHeaderBlock(double y) {
        return paintLines(y, m_header, kHeaderEntriesPerLine, m_canvas.mm(kHeaderLineMm),
                          [&](const QRectF& rect, const HeaderEntry& entry) {
                              // Title and value share one cell, so line() shrinks or elides them
                              // together.
                              m_canvas.line(rect, std::string(entry.title) + ": " + entry.value, kRight, FormFont::Cell);
                          });
    }

    double paintColumnTitles(double y) {
        double right = m_canvas.width();
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            m_canvas.text(QRectF(right - m_widths[c], y, m_widths[c], m_canvas.mm(kColumnTitlesMm)), m_columns[c].title,
                          kCentre, FormFont::Label, true);
            right -= m_widths[c];
        }
        return y + m_canvas.mm(kColumnTitlesMm);
    }

    void paintRow(double y, const Row& row, int number) {
        double right = m_canvas.width();
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            const FormColumn& column = m_columns[c];
            const QRectF rect(right - m_widths[c], y, m_widths[c], m_canvas.mm(kRowMm));
            right -= m_widths[c];
            // A negative sheet column marks the numbering column, which shows the running row
            // number in place of a cell.
            if (column.sheetColumn < 0) {
                m_canvas.line(rect, printedDigits(std::to_string(number)), kCentre, FormFont::Cell);
                continue;
            }
            const SheetCell& cell = row[static_cast<std::size_t>(column.sheetColumn)];
            // Only numeric cells add to the sums; text in a summed column is printed but not
            // counted.
            if (column.summed() && cell.isNumber()) {
                m_pageSums[c] += cell.number;
                m_runningSums[c] += cell.number;
            }
            // Amounts sit to the left, text to the right, and any other style is centred.
            switch (column.printed.style) {
                case CellStyle::Text: m_canvas.line(rect, printedDigits(cell.plainText()), kRight, FormFont::Cell); break;
                case CellStyle::Amount:
                    m_canvas.line(rect, cell.isNumber() ? printedAmount(cell.number) : printedDigits(cell.plainText()), kLeft,
                                  FormFont::Cell);
                    break;
                default: m_canvas.line(rect, printedDigits(cell.plainText()), kCentre, FormFont::Cell); break;
            }
        }
    }

    // A line of sums under the table, its title over the columns that are not summed.
    double paintSums(double y, std::string_view title, const std::vector<ListSum>& sums) {
        const double height = m_canvas.mm(kRowMm);
        double right = m_canvas.width();
        double titleWidth = 0;
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            if (m_columns[c].summed()) {
                if (titleWidth > 0) {
                    // Here right has already moved past the run, so it is the run's left edge.
                    m_canvas.text(QRectF(right, y, titleWidth, height), title, kRight, FormFont::Bold, true);
                    titleWidth = 0;
                }
                const std::string text = m_columns[c].printed.style == CellStyle::Amount ? printedAmount(sums[c])
                                                                                       : printedDigits(editor::listSumText(sums[c]));
                m_canvas.line(QRectF(right - m_widths[c], y, m_widths[c], height), text,
                              m_columns[c].printed.style == CellStyle::Amount ? kLeft : kCentre, FormFont::Bold);
            } else {
                titleWidth += m_widths[c];
            }
            right -= m_widths[c];
        }
        // A run of unsummed columns at the left end is closed here.
        if (titleWidth > 0) m_canvas.text(QRectF(right, y, titleWidth, height), title, kRight, FormFont::Bold, true);
        return y + height;
    }

    double paintTotals(double y) {
        // Entries are spread evenly over the lines, rounded up: nine entries on two lines give
        // five and four.
        const std::size_t perLine = (m_totals.size() + totalsLines() - 1) / static_cast<std::size_t>(totalsLines());
        const double half = m_canvas.mm(kTotalsLineMm) / 2;
        // Each totals cell holds its title in the upper half and its value in the lower half.
        return paintLines(y, m_totals, perLine, m_canvas.mm(kTotalsLineMm), [&](const QRectF& rect, const HeaderEntry& entry) {
            m_canvas.frame(rect);
            m_canvas.text(QRectF(rect.x(), rect.y(), rect.width(), half), entry.title, kCentre, FormFont::Label, false);
            m_canvas.text(QRectF(rect.x(), rect.y() + half, rect.width(), half), entry.value, kCentre, FormFont::Bold, false);
        });
    }

    void paintBoxes(double y) {
        const double width = m_canvas.mm(kBoxWidthMm);
        const double height = m_canvas.mm(kBoxesMm);
        const double titleHeight = m_canvas.mm(kRowMm);
        double right = m_canvas.width();
        // The signature box is at the right edge and the stamp box to its left, two gaps apart.
        for (std::string_view title : {kSignatureTitle, kStampTitle}) {
            const QRectF box(right - width, y, width, height);
            m_canvas.frame(box);
            m_canvas.text(QRectF(box.x(), box.y(), box.width(), titleHeight), title, kCentre, FormFont::Label, false);
            right -= width + m_canvas.mm(kGapMm * 2);
        }
    }

    FormCanvas m_canvas;
    std::vector<FormColumn> m_columns;
    std::vector<HeaderEntry> m_header;
    std::vector<HeaderEntry> m_totals;
    std::vector<double> m_widths;
    std::vector<ListSum> m_pageSums;
    std::vector<ListSum> m_runningSums;
};

}  // namespace

void setFormPage(QPagedPaintDevice& device) {
    // The margins come off the A4 landscape page, and the canvas's (0, 0) is the corner of what is
    // left.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
}

// Workers are counted before any row is read so that the page count is known up front; rows are
// then read one page at a time, so the whole list is never held at once.
int paintList(const editor::ListFiles& files, editor::ListLayout layout, QPagedPaintDevice& device) {
    editor::ListSheet sheet(files, layout);
    const int workers = sheet.countWorkers();
    QPainter painter;
    if (!painter.begin(&device)) throw PrintoutError(std::string(kNotPrinted));
    FormPainter form(painter, device, sheet);
    const Pagination pagination = form.pagination();
    const int pages = pagination.pages(workers);

    std::vector<Row> rows;
    // The last page never holds more rows than the others, so this reservation covers every page.
    rows.reserve(static_cast<std::size_t>(pagination.rowsPerPage));
    int number = 1;
    for (int page = 1; page <= pages; ++page) {
        const int capacity = page == pages ? pagination.rowsOnLastPage : pagination.rowsPerPage;
        // The row vectors are reused from page to page, each filled in place by nextRow.
        rows.resize(static_cast<std::size_t>(capacity));
        std::size_t filled = 0;
        while (filled < rows.size() && sheet.nextRow(rows[filled])) ++filled;
        rows.resize(filled);
        // The device starts on its first page, so a new page is asked for only before the second
        // and later ones.
        if (page > 1 && !device.newPage()) throw PrintoutError(std::string(kNotPrinted));
        form.paintPage(rows, number, page, pages);
        // Numbering carries on across pages from the rows actually read.
        number += static_cast<int>(filled);
    }
    // A failure to finish the output also raises PrintoutError.
    if (!painter.end()) throw PrintoutError(std::string(kNotPrinted));
    return pages;
}

}  // namespace printout
