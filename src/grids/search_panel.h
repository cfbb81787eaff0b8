// The search panel above DataGrid: a text box whose text the grid highlights in its cells, with
// buttons to go to the next or previous row holding it and one that opens the find dialog.
// Typing never filters the rows.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace grids {

class SearchPanel : public QWidget {
    Q_OBJECT

public:
    explicit SearchPanel(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* editor() const { return m_text; }
    // Puts the caret into the text box.
    void activate();

signals:
    void textChanged(const QString& text);
    void findNextRequested(bool backward);
    void findDialogRequested();
    // Esc in the text box: the grid takes the focus back.
    void closeRequested();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QLineEdit* m_text;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_dialog;
};

}  // namespace grids
