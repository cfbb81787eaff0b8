// Hot-key assignment for button captions.
#include "dialogs/hot_keys.h"

namespace dialogs {

QString stripHotKeyMarks(const QString& caption) {
    QString s = caption;
    const QChar amp = QLatin1Char('&');
    // Walking from the end keeps each removal from shifting the indices still ahead; pairs match
    // from the right, so "A&&&B" becomes "A&&B".
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        if (s[i] != amp) continue;
        if (i > 0 && s[i - 1] == amp) {
            --i;  // "&&" is a literal ampersand: skip the pair
            continue;
        }
        s.remove(i, 1);
    }
    return s;
}

std::vector<QString> withHotKeys(const std::vector<std::pair<MsgDlgBtn, QString>>& captions) {
    std::vector<QString> result;
    std::vector<QChar> taken;  // one entry per earlier button, null when it got none
    result.reserve(captions.size());
    for (const auto& [button, raw] : captions) {
        QString caption = stripHotKeyMarks(raw);
        QChar key;
        // mbOK and mbCancel still push a null entry below, so their letters stay free for later
        // buttons.
        if (button != mbOK && button != mbCancel) {
            for (qsizetype i = 0; i < caption.size(); ++i) {
                const QChar c = caption[i];
                if (!c.isLetter() && !c.isDigit()) continue;
                const QChar upper = c.toUpper();
                // Keys are compared in upper case, so a later "a" counts as taken by an earlier
                // "A"; the null entries of keyless buttons never match a letter or digit.
                if (std::find(taken.begin(), taken.end(), upper) != taken.end()) continue;
                caption.insert(i, QLatin1Char('&'));
                key = upper;
                break;
            }
        }
        taken.push_back(key);
        result.push_back(caption);
    }
    return result;
}

}  // namespace dialogs
