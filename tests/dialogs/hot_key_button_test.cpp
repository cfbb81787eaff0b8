// Buttons whose captions carry a hot key: the Persian word stays joined as it is written, the
// hot key's letter is underlined beneath it, and the key still presses the button.
#include "dialogs/hot_key_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace dialogs {
namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The columns and rows holding dark pixels of a picture, as [first, last] pairs.
struct Ink {
    int left = -1, right = -1, top = -1, bottom = -1;
};
Ink inkOf(const QImage& image) {
    Ink ink;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x)
            if (qGray(image.pixel(x, y)) < 110) {
                if (ink.left < 0 || x < ink.left) ink.left = x;
                ink.right = std::max(ink.right, x);
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
            }
    return ink;
}

QImage drawn(QPushButton& button) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(22);
    button.setFont(font);
    button.setLayoutDirection(Qt::RightToLeft);
    button.resize(140, 44);
    return button.grab().toImage();
}

TEST(HotKeyButton, PersianCaptionStaysJoinedWithItsHotKeyUnderlined) {
    for (const char* word : {"بلي", "خير", "انصراف"}) {
        SCOPED_TRACE(word);
        HotKeyButton hotKey(u("&") + u(word));
        HotKeyButton noKey(u(word));
        QPushButton plain(u(word));
        const QImage withKey = drawn(hotKey);
        const QImage without = drawn(plain);
        const Ink text = inkOf(without);
        ASSERT_GE(text.left, 0);
        // The word is as wide as the joined word Qt draws without a hot key (its letters split
        // apart would be wider) ...
        const QImage noUnderline = drawn(noKey);
        const Ink ours = inkOf(noUnderline);
        EXPECT_NEAR(ours.right - ours.left, text.right - text.left, 1);
        const Ink marked = inkOf(withKey);
        // ... and what the hot key adds is a line under its first letter, on the right.
        Ink added;
        for (int y = 0; y < withKey.height(); ++y)
            for (int x = 0; x < withKey.width(); ++x)
                if (qGray(withKey.pixel(x, y)) < 110 && qGray(noUnderline.pixel(x, y)) >= 110) {
                    if (added.left < 0 || x < added.left) added.left = x;
                    added.right = std::max(added.right, x);
                    if (added.top < 0) added.top = y;
                    added.bottom = y;
                }
        int missing = 0;
        for (int y = 0; y < withKey.height(); ++y)
            for (int x = 0; x < withKey.width(); ++x)
                missing += qGray(noUnderline.pixel(x, y)) < 110 && qGray(withKey.pixel(x, y)) >= 110 ? 1 : 0;
        EXPECT_EQ(missing, 0) << "the hot key changed the word's letters";
        ASSERT_GE(added.left, 0) << "no underline";
        EXPECT_LE(added.bottom - added.top, 2);
        EXPECT_GT(added.right - added.left, 3);
        EXPECT_GT(added.left, (marked.left + marked.right) / 2);
        EXPECT_NEAR(added.right, marked.right, 2);
    }
}

TEST(HotKeyButton, TheHotKeyPressesTheButton) {
    QWidget window;
    auto* button = new HotKeyButton(u("&Retry"), &window);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::keyClick(button, Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(clicked.wait(1000));
}

}  // namespace
}  // namespace dialogs
