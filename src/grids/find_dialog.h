// The find dialog of DataGrid: text, the column to look in (or all), how the text must match,
// case, direction, and a button that finds the next row each time it is pressed. It stays open
// beside the grid while the user works.
#pragma once

#include <QDialog>

#include <utility>
#include <vector>

#include "grids/row_search.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace grids {

class FindDialog : public QDialog {
    Q_OBJECT

public:
    explicit FindDialog(QWidget* parent = nullptr);

    // The columns offered: (model column, title) in the order shown.
    void setColumns(const std::vector<std::pair<int, QString>>& columns);
    FindOptions options() const;

    QLineEdit* textEdit() const { return m_text; }
    QComboBox* columnBox() const { return m_column; }
    QComboBox* matchBox() const { return m_match; }
    QCheckBox* caseBox() const { return m_case; }
    QRadioButton* upButton() const { return m_up; }
    QPushButton* findButton() const { return m_find; }

signals:
    void findNextRequested(const grids::FindOptions& options);

private:
    QLineEdit* m_text;
    QComboBox* m_column;
    QComboBox* m_match;
    QCheckBox* m_case;
    QRadioButton* m_up;
    QRadioButton* m_down;
    QPushButton* m_find;
};

}  // namespace grids
