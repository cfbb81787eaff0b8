// EditorWindow: the editor's one window, shown modally once the user has chosen a list file.
// Right to left: the worker rows in a spreadsheet grid (sdbgW) filling the window, the header
// row as label/value rows (sdbgK) in a panel on the left edge (pVertical) that two pin buttons
// fold away and open again. The window owns the list document, whose tables and data sources
// the grids are bound to, and is the document's view of the grids. Every handler runs inside
// the error display guard.
#pragma once

#include "editor/list/list_document.h"
#include "editor/list/list_grids.h"

#include <QDialog>
#include <QString>

#include <cstdint>

class QFrame;
class QToolButton;

namespace grids {
class DataGrid;
class VerticalDataGrid;
struct DrawCellParams;
struct GridCell;
}  // namespace grids

namespace editor {

class ListCheckActions;
class ListStartActions;

class EditorWindow : public QDialog, private ListGrids {
public:
    explicit EditorWindow(QString listFileName, QWidget* parent = nullptr);
    ~EditorWindow() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The handlers, each run inside the guard by the window or grid event that raises it.
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();
    void btnPinClick(QToolButton* sender);
    void sdbgWKeyDown(QWidget& sender, int& key, Qt::KeyboardModifiers shift);
    void sdbgKKeyDown(QWidget& sender, int& key, Qt::KeyboardModifiers shift);
    void sdbgWAdvDrawDataCell(QWidget& sender, const grids::GridCell& cell, grids::DrawCellParams& params);
    void sdbgKAdvDrawDataCell(QWidget& sender, const grids::GridCell& cell, grids::DrawCellParams& params);

    void openListFiles();
    // Opens another list file in place of the one open now; false when the clerk chose to stay.
    bool openAnotherList(const QString& listFileName);
    void fitWorkerColumnsToTheirValues();
    void createComponents();
    void placePinButtons();

    // ListGrids: what the document asks of the two grids, by exact field name.
    void setWorkerColumnVisible(std::string_view fieldName, bool visible) override;
    void setHeaderRowVisible(std::string_view fieldName, bool visible) override;
    void focusWorkerColumn(std::string_view fieldName) override;

    QString m_listFileName;
    bool m_shown = false;
    // The list: its table objects, data sources, snapshots and row rules.
    ListDocument m_document;

    // Components, named as the window's design names them; owned by the window's widget tree.
    QFrame* pVertical = nullptr;
    QWidget* pVerticalTop = nullptr;
    QToolButton* btnPin = nullptr;
    QToolButton* btnUnPin = nullptr;
    grids::VerticalDataGrid* sdbgK = nullptr;
    grids::DataGrid* sdbgW = nullptr;
    // The list check and the recount: their toolbar, the findings panel under sdbgW.
    ListCheckActions* m_listChecks = nullptr;
    // New lists and next month's list, on the same toolbar.
    ListStartActions* m_listStarts = nullptr;

    // Width of pVertical when the window was shown; the panel opens to it again.
    std::int32_t m_verticalWidth = 0;
};

}  // namespace editor
