// A push button whose caption keeps its hot key ("&" before a letter) without breaking the
// joining of Persian letters: the caption is shaped as one word and the hot key's letter is
// underlined beneath its joined form, where Qt's own drawing would split the word at the mark.
#pragma once

#include <QPushButton>

namespace dialogs {

class HotKeyButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace dialogs
