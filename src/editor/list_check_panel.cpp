// The findings panel and the table model of its list.
#include "editor/list_check_panel.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace editor {

namespace {

// Column titles, in reading order.
constexpr const char* kColumnTitles[] = {"نوع", "رديف", "نام كارگر", "فيلد", "پيام"};
// The count is derived from the titles so that the model's column count and the header's titles
// cannot disagree.
constexpr int kColumnCount = static_cast<int>(std::size(kColumnTitles));
// There are four widths for five columns: the last column, the message, is stretched to the
// panel's width instead.
constexpr int kInitialColumnWidths[] = {60, 60, 150, 150};
// Shown in the row column of a finding that belongs to the header rather than to a worker row.
constexpr const char* kHeaderRow = "سرليست";
constexpr const char* kFoldTip = "بستن";
// Lines of findings the panel shows without scrolling.
constexpr int kShownLines = 8;

// The final return covers a severity value outside the three named ones, which the switch alone
// would leave without a return.
QString severityText(Severity severity) {
    switch (severity) {
        case Severity::Error: return QStringLiteral("خطا");
        case Severity::Warning: return QStringLiteral("هشدار");
        case Severity::Note: return QStringLiteral("يادداشت");
    }
    return {};
}

QString utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// The findings as a read-only table: one row per finding, in the order they were found.
class FindingsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A valid parent gets no rows, keeping the model flat so the tree view draws no children.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_findings.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumnCount; }

    // Only the display role has data; columns follow kColumnTitles, and a finding without a row
    // number shows the header's label in the row column.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || role != Qt::DisplayRole) return {};
        const Finding& f = m_findings[static_cast<std::size_t>(index.row())];
        switch (index.column()) {
            case 0: return severityText(f.severity);
            case 1: return f.row ? QString::number(*f.row) : QString::fromUtf8(kHeaderRow);
            case 2: return utf8(f.workerName);
            case 3: return f.field.empty() ? QString() : utf8(fieldLabel(f.field));
            case 4: return utf8(f.message);
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount) return {};
        return QString::fromUtf8(kColumnTitles[section]);
    }

    // A model reset, so the view forgets its current index and selection along with the rows.
    void clear() {
        beginResetModel();
        m_findings.clear();
        endResetModel();
    }

    // An empty batch returns at once, since beginInsertRows would otherwise be told a last row
    // before its first; with three findings held, adding two announces rows 3 to 4.
    void add(std::vector<Finding> findings) {
        if (findings.empty()) return;
        const int first = static_cast<int>(m_findings.size());
        beginInsertRows({}, first, first + static_cast<int>(findings.size()) - 1);
        for (Finding& f : findings) m_findings.push_back(std::move(f));
        endInsertRows();
    }

    // Bounds-checked: an index outside the findings throws std::out_of_range.
    const Finding& at(int row) const { return m_findings.at(static_cast<std::size_t>(row)); }

private:
    std::vector<Finding> m_findings;
};

ListCheckPanel::ListCheckPanel(QWidget* parent)
    : QFrame(parent),
      m_heading(new QLabel(this)),
      m_close(new QToolButton(this)),
      m_list(new QTreeView(this)),
      m_model(new FindingsModel(this)) {
    setObjectName(QStringLiteral("pCheck"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_heading->setObjectName(QStringLiteral("lblCheck"));
    m_close->setObjectName(QStringLiteral("btnCheckClose"));
    m_close->setText(QStringLiteral("×"));
    m_close->setToolTip(QString::fromUtf8(kFoldTip));
    m_close->setAutoRaise(true);
    // The button never takes focus, so clicking it leaves the keyboard where it was.
    m_close->setFocusPolicy(Qt::NoFocus);
    connect(m_close, &QToolButton::clicked, this, [this] { fold(); });

    m_list->setObjectName(QStringLiteral("lvFindings"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setStretchLastSection(true);
    // The loop is bounded by the widths array, not by kColumnCount, so the stretched last column
    // gets no fixed width.
    for (int column = 0; column < static_cast<int>(std::size(kInitialColumnWidths)); ++column)
        m_list->setColumnWidth(column, kInitialColumnWidths[column]);
    // The height leaves room for kShownLines lines plus two more: with a 16-pixel font line, 16 ×
    // 10 = 160 pixels.
    m_list->setMinimumHeight(m_list->fontMetrics().height() * (kShownLines + 2));
    // A double-click, or Enter on the current finding.
    connect(m_list, &QTreeView::activated, this, [this](const QModelIndex& index) { choose(index); });
    // The filter lets Escape in the list fold the panel, in eventFilter below.
    m_list->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(4, 2, 4, 2);
    top->addWidget(m_heading, 1);
    top->addWidget(m_close);
    // The heading and close button sit above the list, which takes all the spare height.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
}

ListCheckPanel::~ListCheckPanel() = default;

void ListCheckPanel::setHeading(const QString& text) { m_heading->setText(text); }

QString ListCheckPanel::heading() const { return m_heading->text(); }

void ListCheckPanel::clearFindings() { m_model->clear(); }

void ListCheckPanel::addFindings(std::vector<Finding> findings) {
    // Measured before adding: only the first batch into an empty list moves the current index.
    const bool wasEmpty = m_model->rowCount() == 0;
    m_model->add(std::move(findings));
    // The first finding is current, so that Enter goes to it at once; the selection stays put
    // as more findings arrive.
    if (wasEmpty && m_model->rowCount() > 0) m_list->setCurrentIndex(m_model->index(0, 0));
}

int ListCheckPanel::findingCount() const { return m_model->rowCount(); }

const Finding& ListCheckPanel::finding(int index) const { return m_model->at(index); }

// An invalid index or an unset onFindingChosen does nothing.
void ListCheckPanel::choose(const QModelIndex& index) {
    if (index.isValid() && onFindingChosen) onFindingChosen(m_model->at(index.row()));
}

// The panel is hidden before onClosed runs, so the callback sees it already gone.
void ListCheckPanel::fold() {
    hide();
    if (onClosed) onClosed();
}

// Escape in the list is consumed after folding; every other event goes on to the base filter.
bool ListCheckPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            fold();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace editor
