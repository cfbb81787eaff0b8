// The check and recount actions of the window.
#include "editor/list_check_actions.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEvent>
#include <QToolBar>
#include <QTreeView>

#include "dialogs/rtl_message_dlg.h"
#include "editor/handler_guard.h"
#include "editor/list/list_document.h"
#include "editor/list/list_opening.h"
#include "editor/list/list_recount.h"
#include "editor/list_check_panel.h"
#include "grids/data_grid.h"
#include "grids/data_grid_view.h"
#include "grids/vertical_data_grid.h"

namespace editor {

namespace {

constexpr const char* kCheckText = "بررسي ليست";
constexpr const char* kRecountText = "شمارش دوباره جمع ها";
constexpr const char* kChecking = "در حال بررسي ليست: %1 از %2 رديف";
constexpr const char* kNothingFound = "ليست ايرادي ندارد";
constexpr const char* kFoundCounts = "%1 خطا، %2 هشدار، %3 يادداشت";
constexpr const char* kHeaderDoesNotAddUp = "سرليست با رديف ها برابر نيست؛ «شمارش دوباره جمع ها» آن را درست مي كند";
constexpr const char* kRecountQuestion = "جمع هاي سرليست از روي رديف ها دوباره شمرده شود؟";
// One total the recount changes: its label, the rows' sum, what the header holds.
constexpr const char* kRecountLine = "\n%1: %2 به جاي %3";
constexpr const char* kHeaderAddsUp = "جمع هاي سرليست با رديف ها برابر است";

// Rows checked before the clock is looked at; a slice ends after about a frame's time, so that
// the window keeps answering keys and drawing while a long list is checked.
constexpr int kRowsBetweenClockLooks = 500;
constexpr qint64 kSliceMilliseconds = 15;

QString utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

ListCheckActions::ListCheckActions(QWidget& window, ListDocument& document, grids::DataGrid& workers,
                                   grids::VerticalDataGrid& header)
    : QObject(&window),
      m_window(window),
      m_document(document),
      m_workers(workers),
      m_header(header),
      m_toolBar(new QToolBar(&window)),
      m_checkAction(new QAction(utf8(kCheckText), &window)),
      m_recountAction(new QAction(utf8(kRecountText), &window)),
      m_panel(new ListCheckPanel(&window)) {
    setObjectName(QStringLiteral("listChecks"));
    m_toolBar->setObjectName(QStringLiteral("tbList"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_checkAction->setObjectName(QStringLiteral("actCheck"));
    m_checkAction->setShortcut(QKeySequence(Qt::Key_F9));
    m_checkAction->setShortcutContext(Qt::WindowShortcut);
    m_recountAction->setObjectName(QStringLiteral("actRecount"));
    m_toolBar->addAction(m_checkAction);
    m_toolBar->addAction(m_recountAction);
    for (QWidget* button : m_toolBar->findChildren<QWidget*>()) button->setFocusPolicy(Qt::NoFocus);
    // The shortcut works wherever the keyboard is in the window.
    window.addAction(m_checkAction);
    connect(m_checkAction, &QAction::triggered, this, guarded([this](bool) { checkList(); }));
    connect(m_recountAction, &QAction::triggered, this, guarded([this](bool) { recountTotals(); }));

    m_panel->hide();
    m_panel->onFindingChosen = [this](const Finding& finding) { runGuarded([&] { goToFinding(finding); }); };
    m_panel->onClosed = [this] { m_workers.setFocus(Qt::OtherFocusReason); };

    m_slices.setSingleShot(true);
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, [this] { runSlice(); });
}

ListCheckActions::~ListCheckActions() = default;

bool ListCheckActions::listIsOpen() const {
    return m_document.headerTable() != nullptr && m_document.workerTable() != nullptr &&
           m_document.headerTable()->active() && m_document.workerTable()->active();
}

ListFiles ListCheckActions::files() const { return openListFiles(m_document); }

// ---- checking

void ListCheckActions::checkTotalsOnceDrawn() {
    // A header without its row (the insurer's empty template) has no totals to add up yet.
    if (!listIsOpen() || m_document.headerTable()->isEmpty()) return;
    // The grid's first paint says the first screen is there; the check waits for it.
    m_waitingForDrawing = true;
    m_workers.view()->viewport()->installEventFilter(this);
}

bool ListCheckActions::eventFilter(QObject* watched, QEvent* event) {
    if (m_waitingForDrawing && event->type() == QEvent::Paint && watched == m_workers.view()->viewport()) {
        m_waitingForDrawing = false;
        watched->removeEventFilter(this);
        // After the paint has finished: a check started from inside it would hold up the screen.
        QTimer::singleShot(0, this, [this] {
            if (!checking() && listIsOpen()) startCheck(CheckScope::HeaderTotals);
        });
    }
    return QObject::eventFilter(watched, event);
}

void ListCheckActions::checkList() {
    if (!listIsOpen()) return;
    // What the clerk sees is what is checked: a pending change is written first, as leaving the
    // row would write it.
    m_document.postPendingEdits();
    startCheck(CheckScope::WholeList);
    m_panel->show();
    m_panel->list()->setFocus(Qt::ShortcutFocusReason);
}

void ListCheckActions::startCheck(CheckScope scope) {
    m_scope = scope;
    m_found.clear();
    std::fill(std::begin(m_counts), std::end(m_counts), 0);
    if (scope == CheckScope::WholeList) m_panel->clearFindings();
    m_check = std::make_unique<ListCheck>(files(), *m_document.layout(), scope, [this](const Finding& finding) {
        // The totals check keeps to what does not add up; the rest is the whole check's.
        if (m_scope == CheckScope::HeaderTotals && finding.severity != Severity::Error) return;
        ++m_counts[static_cast<int>(finding.severity)];
        m_found.push_back(finding);
    });
    m_check->onRestart = [this] {
        m_found.clear();
        std::fill(std::begin(m_counts), std::end(m_counts), 0);
        if (m_scope == CheckScope::WholeList) m_panel->clearFindings();
    };
    m_slices.start();
}

void ListCheckActions::runSlice() {
    if (!m_check) return;
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    try {
        do done = m_check->advance(kRowsBetweenClockLooks);
        while (!done && clock.elapsed() < kSliceMilliseconds);
    } catch (const std::exception& error) {
        // A list that cannot be read any more says so where the findings would be.
        m_check.reset();
        m_panel->setHeading(QString::fromStdString(error.what()));
        if (m_scope == CheckScope::WholeList) m_panel->show();
        return;
    }
    if (m_scope == CheckScope::WholeList) {
        m_panel->addFindings(std::move(m_found));
        m_found.clear();
        m_panel->setHeading(utf8(kChecking)
                                .arg(m_check->recordsChecked())
                                .arg(m_check->recordCount()));
    }
    if (done) {
        finishCheck();
    } else {
        m_slices.start();
    }
}

void ListCheckActions::finishCheck() {
    m_check.reset();
    if (m_scope == CheckScope::HeaderTotals) {
        if (m_found.empty()) {
            // Checked again after a recount: what the panel said of the totals no longer holds.
            if (m_panel->isVisible()) {
                m_panel->clearFindings();
                m_panel->setHeading(utf8(kHeaderAddsUp));
            }
            return;
        }
        m_panel->clearFindings();
        m_panel->addFindings(std::move(m_found));
        m_found.clear();
        m_panel->setHeading(utf8(kHeaderDoesNotAddUp));
        m_panel->show();
        return;
    }
    const bool nothing = m_counts[0] + m_counts[1] + m_counts[2] == 0;
    m_panel->setHeading(nothing ? utf8(kNothingFound)
                                : utf8(kFoundCounts).arg(m_counts[0]).arg(m_counts[1]).arg(m_counts[2]));
}

// ---- going to a finding's cell

void ListCheckActions::goToFinding(const Finding& finding) {
    const QString field = QString::fromStdString(finding.field);
    if (!finding.row) {
        m_header.setCurrentFieldRow(field);
        m_header.setFocus(Qt::OtherFocusReason);
        return;
    }
    grids::RecordTableModel& model = *m_workers.model();
    const int row = model.rowOfRecNo(*finding.row);
    if (row < 0) return;
    // Leaving a changed row writes it first, as any move of the grid does.
    model.moveToRow(row);
    if (model.currentRow() != row) return;
    if (!field.isEmpty() && m_workers.columnIndex(field) >= 0) {
        m_workers.setCurrentColumn(field);
    } else {
        m_workers.setFocus(Qt::OtherFocusReason);
    }
}

// ---- the recount

void ListCheckActions::recountTotals() {
    if (!listIsOpen()) return;
    m_document.postPendingEdits();
    const std::vector<CountedTotal> differences = recountDifferences(files(), *m_document.layout());
    if (differences.empty()) {
        dialogs::rtlMessageDlg(utf8(kHeaderAddsUp), dialogs::mtInformation, {dialogs::mbOK}, 0);
        return;
    }
    QString question = utf8(kRecountQuestion);
    for (const CountedTotal& total : differences) {
        question += utf8(kRecountLine)
                        .arg(QString::fromUtf8(fieldLabel(total.total->headerField).data(),
                                               static_cast<qsizetype>(fieldLabel(total.total->headerField).size())))
                        .arg(QString::fromStdString(listSumText(total.counted)))
                        .arg(total.stored);
    }
    if (dialogs::rtlMessageDlg(question, dialogs::mtConfirmation, {dialogs::mbYes, dialogs::mbNo}, 0) != dialogs::mrYes)
        return;
    writeRecountedTotals(*m_document.headerTable(), differences);
    // What the panel showed of the totals no longer holds.
    if (m_panel->isVisible()) {
        startCheck(m_scope);
    }
}

}  // namespace editor
