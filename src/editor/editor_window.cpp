// The editor window: its components and their settings, its life (create, show, close,
// destroy), the panel's pin buttons, the grids' key and drawing handlers, and the grid calls the
// list document makes.
#include "editor/editor_window.h"

#include "dialogs/persian_font.h"
#include "dialogs/rtl_message_dlg.h"
#include "editor/clerk_messages.h"
#include "editor/error_display.h"
#include "editor/handler_guard.h"
#include "editor/list/worker_row_rules.h"
#include "editor/list_grid_columns.h"
#include "editor/list/list_pairing.h"
#include "editor/list_check_actions.h"
#include "editor/list_check_panel.h"
#include "editor/last_list_folder.h"
#include "editor/list_output_actions.h"
#include "editor/list_paste.h"
#include "editor/list_start_actions.h"
#include "editor/pin_pictures.h"
#include "dataset/field.h"
#include "grids/data_grid.h"
#include "grids/vertical_data_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace editor {

namespace {

constexpr const char* kWindowCaption = "ويرايشگر فايل ليست تامين اجتماعي";
constexpr const char* kDeleteQuestion = "آيا مطمئن هستيد ركورد انتخاب شده حذف شود؟";

// Sizes of the design, in pixels at 96 dots per inch.
constexpr QSize kRestoredClientSize(764, 461);
constexpr int kFontPixels = 11;
constexpr int kFooterFontPixels = 13;
constexpr int kVerticalPanelWidth = 240;
constexpr int kVerticalTopHeight = 26;
constexpr int kPinButtonSize = 18;
constexpr int kPinButtonTop = 5;
constexpr int kPinButtonRightGap = 2;
// A folded panel is as wide as its button and this much more.
constexpr int kFoldedPanelMargin = 6;
constexpr int kHeaderLabelWidth = 120;

// The tags of the two pin buttons: 0 folds the panel, anything else opens it.
constexpr int kPinTag = 0;
constexpr int kUnPinTag = 1;
constexpr const char* kTagProperty = "tag";

QFont designFont(int pixels) {
    QFont font = dialogs::withPersianFamilies(QFont(QStringLiteral("Tahoma")));
    font.setPixelSize(pixels);
    return font;
}

void showError(const std::exception& error) { showErrorDisplay(error.what()); }

bool ctrlDelete(int key, Qt::KeyboardModifiers shift) {
    return key == Qt::Key_Delete && shift.testFlag(Qt::ControlModifier);
}

// Cells of 16- and 32-bit integer fields are right-justified; others keep the grid's alignment.
// Right means the right edge of the cell in this right-to-left window too (Qt would mirror a
// plain AlignRight to the left), where the units of numbers of different lengths line up.
void rightJustifyIntegerCell(const grids::GridCell& cell, grids::DrawCellParams& params) {
    if (cell.field == nullptr) return;
    const dataset::FieldType type = cell.field->dataType();
    if (type == dataset::ftSmallint || type == dataset::ftInteger)
        params.alignment = (params.alignment & ~Qt::AlignHorizontal_Mask) | kRightJustified;
}

}  // namespace

EditorWindow::EditorWindow(QString listFileName, QWidget* parent)
    : QDialog(parent, Qt::Window), m_listFileName(std::move(listFileName)), m_document(this) {
    setObjectName(QStringLiteral("EditorWindow"));
    setWindowTitle(QString::fromUtf8(kWindowCaption));
    // Every control inherits the reading order from here.
    setLayoutDirection(Qt::RightToLeft);
    setFont(designFont(kFontPixels));
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);
    // Restored, the window is centred on the screen; it opens maximised.
    resize(kRestoredClientSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setWindowState(windowState() | Qt::WindowMaximized);
    createComponents();
    runGuarded([this] { FormCreate(); });
}

EditorWindow::~EditorWindow() { runGuarded([this] { FormDestroy(); }); }

void EditorWindow::createComponents() {
    pVertical = new QFrame(this);
    pVertical->setObjectName(QStringLiteral("pVertical"));
    pVertical->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The panel was designed for Tahoma; with a wider font it is as much wider, so that the
    // header's values fit its value column as they did.
    pVertical->setFixedWidth(fittedColumnWidth(kVerticalPanelWidth, font()));

    pVerticalTop = new QWidget(pVertical);
    pVerticalTop->setObjectName(QStringLiteral("pVerticalTop"));
    pVerticalTop->setFixedHeight(kVerticalTopHeight);
    pVerticalTop->installEventFilter(this);

    const QColor ink = palette().color(QPalette::WindowText);
    const auto makePinButton = [&](const char* name, int tag, PinPicture picture) {
        auto* button = new QToolButton(pVerticalTop);
        button->setObjectName(QString::fromLatin1(name));
        button->setProperty(kTagProperty, tag);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(kPinButtonSize, kPinButtonSize);
        button->setIconSize(QSize(16, 16));
        button->setIcon(pinPicture(picture, ink));
        connect(button, &QToolButton::clicked, this, guarded([this, button](bool) { btnPinClick(button); }));
        return button;
    };
    btnPin = makePinButton("btnPin", kPinTag, PinPicture::Pinned);
    btnUnPin = makePinButton("btnUnPin", kUnPinTag, PinPicture::Unpinned);
    btnUnPin->hide();

    sdbgK = new grids::VerticalDataGrid(pVertical);
    sdbgK->setObjectName(QStringLiteral("sdbgK"));
    auto* panelLayout = new QVBoxLayout(pVertical);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(pVerticalTop);
    panelLayout->addWidget(sdbgK, 1);

    sdbgW = new grids::DataGrid(this);
    sdbgW->setObjectName(QStringLiteral("sdbgW"));

    // In this right-to-left window the first item of a row lies on the right: the worker grid
    // fills the window from the right, the panel keeps the left edge. The list check's toolbar
    // lies above both, its findings under the worker grid.
    m_listChecks = new ListCheckActions(*this, m_document, *sdbgW, *sdbgK);
    m_listStarts = new ListStartActions(*this, m_document, [this](const QString& file) { return openAnotherList(file); });
    m_listChecks->toolBar()->addActions(m_listStarts->actions());
    m_listChecks->toolBar()->addActions((new ListOutputActions(*this, m_document))->actions());
    auto* outerLayout = new QVBoxLayout(this);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->setSpacing(0);
    outerLayout->addWidget(m_listChecks->toolBar());
    auto* windowLayout = new QHBoxLayout;
    windowLayout->setSpacing(0);
    outerLayout->addLayout(windowLayout, 1);
    auto* workerSide = new QVBoxLayout;
    workerSide->setSpacing(0);
    workerSide->addWidget(sdbgW, 1);
    workerSide->addWidget(m_listChecks->panel());
    windowLayout->addLayout(workerSide, 1);
    windowLayout->addWidget(pVertical);

    // Worker grid: inserts and appends, never deletes by itself (Ctrl+Delete below does).
    sdbgW->setAllowedOperations(grids::alopInsert | grids::alopUpdate | grids::alopAppend);
    sdbgW->setEditingEnabled(true);
    sdbgW->setConfirmDelete(true);
    sdbgW->setCancelOnExit(true);
    sdbgW->setColumns(workerGridColumns(sdbgW->font()));
    sdbgW->setFrozenColumnCount(frozenWorkerColumns());
    sdbgW->setFooterRowCount(1);
    sdbgW->setFooterFont(designFont(kFooterFontPixels));
    sdbgW->setSearchPanelVisible(true);
    sdbgW->setErrorHandler(showError);
    sdbgW->onKeyDown = [this](QWidget& sender, int& key, Qt::KeyboardModifiers shift) {
        runGuarded([&] { sdbgWKeyDown(sender, key, shift); });
    };
    sdbgW->onAdvDrawDataCell = [this](QWidget& sender, const grids::GridCell& cell, grids::DrawCellParams& params) {
        sdbgWAdvDrawDataCell(sender, cell, params);
    };

    // Header grid: the one header row is edited in place, never inserted or deleted; a header
    // without its row (the insurer's empty template) starts it as the clerk types.
    sdbgK->setAllowedOperations(grids::alopUpdate | grids::alopAppend);
    sdbgK->setEditingEnabled(true);
    sdbgK->setTabMovesBetweenRows(true);
    sdbgK->setConfirmDelete(true);
    sdbgK->setCancelOnExit(true);
    sdbgK->setRows(headerGridRows());
    sdbgK->setLabelColumnWidth(fittedColumnWidth(kHeaderLabelWidth, font()));
    sdbgK->setErrorHandler(showError);
    sdbgK->onKeyDown = [this](QWidget& sender, int& key, Qt::KeyboardModifiers shift) {
        runGuarded([&] { sdbgKKeyDown(sender, key, shift); });
    };
    sdbgK->onAdvDrawDataCell = [this](QWidget& sender, const grids::GridCell& cell, grids::DrawCellParams& params) {
        sdbgKAdvDrawDataCell(sender, cell, params);
    };
    setFocusProxy(sdbgW);
}

// ---- life of the window

// The document starts with no snapshot and no new row; the grids show its two data sources.
void EditorWindow::FormCreate() {
    sdbgK->setDataSource(&m_document.dsDSKKAR);
    sdbgW->setDataSource(&m_document.dsDSKWOR);
}

void EditorWindow::FormShow() {
    m_verticalWidth = pVertical->width();
    openListFiles();
    m_listChecks->checkTotalsOnceDrawn();
}

// Pending edits are written before the window goes, the header first; a post that fails keeps
// the window open with the row still being changed, so the user can mend it or cancel. A header
// row started and not yet written goes only if the clerk says so.
void EditorWindow::FormClose() {
    if (!mayLeaveList(m_document)) throw dataset::SilentAbort();
}

// The grids go with the widget tree, after the document: they let go of its data sources first.
void EditorWindow::FormDestroy() {
    sdbgW->setDataSource(nullptr);
    sdbgK->setDataSource(nullptr);
}

void EditorWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous() || m_shown) return;
    m_shown = true;
    runGuarded([this] { FormShow(); });
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    if (runGuarded([this] { FormClose(); })) {
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}

void EditorWindow::keyPressEvent(QKeyEvent* event) {
    // Esc belongs to the grids (cancelling an edit); it must not close the editor.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pVerticalTop && event->type() == QEvent::Resize) placePinButtons();
    return QDialog::eventFilter(watched, event);
}

// Both buttons share one place, anchored to the bar's top and right end.
void EditorWindow::placePinButtons() {
    const int x = pVerticalTop->width() - kPinButtonRightGap - kPinButtonSize;
    for (QToolButton* button : {btnPin, btnUnPin}) button->move(x, kPinButtonTop);
}

void EditorWindow::openListFiles() {
    m_document.closeListTables();
    const PairingOutcome outcome = pairListFiles(m_listFileName.toStdString());
    switch (outcome.status) {
    case PairingStatus::ChosenFileMissing:
        return;
    case PairingStatus::HeaderMissing:
    case PairingStatus::WorkerMissing:
        dialogs::rtlMessageDlg(QString::fromStdString(clerkMessage(outcome.message)), dialogs::mtError, {dialogs::mbOK}, 0);
        return;
    case PairingStatus::Paired:
        m_document.openList(outcome.pair.folder, outcome.pair.headerName, outcome.pair.workerName);
        fitWorkerColumnsToTheirValues();
        return;
    }
}

bool EditorWindow::openAnotherList(const QString& listFileName) {
    if (!mayLeaveList(m_document)) return false;
    m_listFileName = listFileName;
    // The next start opens its file dialog where this list lies.
    rememberListFolder(listFileName);
    openListFiles();
    m_listChecks->checkTotalsOnceDrawn();
    return true;
}

// Numbers, dates and codes show whole: each column at least as wide as the widest value its
// column in the opened file holds.
void EditorWindow::fitWorkerColumnsToTheirValues() {
    const dataset::DataSet* workers = m_document.dsDSKWOR.dataSet();
    if (workers == nullptr || !workers->active()) return;
    for (const auto& [name, digits] : workerValueDigits(*workers)) sdbgW->setColumnValueDigits(name, digits);
}

// ---- the panel

void EditorWindow::btnPinClick(QToolButton* sender) {
    sender->hide();
    if (sender->property(kTagProperty).toInt() == kPinTag) {
        pVertical->setFixedWidth(btnUnPin->width() + kFoldedPanelMargin);
        sdbgK->hide();
        btnUnPin->show();
    } else {
        pVertical->setFixedWidth(m_verticalWidth);
        btnPin->show();
        sdbgK->show();
        const int half = m_verticalWidth / 2;
        sdbgK->setColumnWidth(0, half);
        sdbgK->setColumnWidth(1, half);
        sdbgK->setLabelColumnWidth(half);
    }
}

// ---- the grids' keys

void EditorWindow::sdbgWKeyDown(QWidget&, int& key, Qt::KeyboardModifiers shift) {
    // Lines pasted below the last row are new workers, each through the row rules.
    const bool paste = (key == Qt::Key_V && shift == Qt::ControlModifier) || (key == Qt::Key_Insert && shift == Qt::ShiftModifier);
    if (paste && pasteAddsWorkers(m_document, *sdbgW, QApplication::clipboard()->text())) {
        key = 0;
        pasteWorkers(m_document, *sdbgW, QApplication::clipboard()->text());
        return;
    }
    if (!ctrlDelete(key, shift)) return;
    key = 0;
    if (dialogs::rtlMessageDlg(QString::fromUtf8(kDeleteQuestion), dialogs::mtConfirmation,
                               {dialogs::mbYes, dialogs::mbNo}, 0) != dialogs::mrYes)
        return;
    // A row being changed has its change taken back; a saved row is deleted and the file packed.
    m_document.cancelOrDeleteCurrentRow();
}

// The header row cannot be deleted from the keyboard.
void EditorWindow::sdbgKKeyDown(QWidget&, int& key, Qt::KeyboardModifiers shift) {
    if (ctrlDelete(key, shift)) key = 0;
}

// ---- drawing

void EditorWindow::sdbgWAdvDrawDataCell(QWidget&, const grids::GridCell& cell, grids::DrawCellParams& params) {
    rightJustifyIntegerCell(cell, params);
    // Dates read as dates; the field keeps its eight digits.
    if (cell.field != nullptr && rowRuleFor(cell.field->fieldName()) == RowRule::Date) params.text = shownDate(params.text);
}

void EditorWindow::sdbgKAdvDrawDataCell(QWidget&, const grids::GridCell& cell, grids::DrawCellParams& params) {
    rightJustifyIntegerCell(cell, params);
}

// ---- what the document asks of the grids

void EditorWindow::setWorkerColumnVisible(std::string_view fieldName, bool visible) {
    const QString name = QString::fromUtf8(fieldName.data(), qsizetype(fieldName.size()));
    for (int column = 0; column < sdbgW->columnCount(); ++column) {
        const QString& shown = sdbgW->model()->column(column).fieldName();
        if (shown == name) sdbgW->setColumnVisible(shown, visible);
    }
}

void EditorWindow::setHeaderRowVisible(std::string_view fieldName, bool visible) {
    const QString name = QString::fromUtf8(fieldName.data(), qsizetype(fieldName.size()));
    for (int row = 0; row < sdbgK->fieldRowCount(); ++row) {
        const QString& shown = sdbgK->model()->fieldRow(row).fieldName();
        if (shown == name) sdbgK->setRowVisible(shown, visible);
    }
}

void EditorWindow::focusWorkerColumn(std::string_view fieldName) {
    sdbgW->setCurrentColumn(QString::fromUtf8(fieldName.data(), qsizetype(fieldName.size())));
}

}  // namespace editor
