// printf-style message formatting over QVariant values.
#include "dialogs/message_format.h"

#include <stdexcept>
#include <string>

namespace dialogs {

namespace {

// Every format error ends here, and the message quotes the whole format string, not just the
// faulty specifier.
[[noreturn]] void invalidFormat(const QString& fmt) {
    throw std::invalid_argument("Format '" + fmt.toStdString() + "' invalid or incompatible with argument");
}

// Only these integer types pass, so a bool or a numeric string given for %d, %u, %x or %X throws.
bool isInteger(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant& v) {
    return isInteger(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// QString::asprintf formats numbers the same in every locale ("." as decimal point).
QString printfOne(const std::string& directive, auto value) { return QString::asprintf(directive.c_str(), value); }

}  // namespace

// Walks fmt once, copying plain characters, and takes args strictly in order through next;
// arguments left over are ignored.
QString formatMessage(const QString& fmt, const QVariantList& args) {
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != QLatin1Char('%')) {
            out += fmt[i];
            continue;
        }
        // A lone % at the very end does not match here, and it throws at the check below.
        if (i + 1 < fmt.size() && fmt[i + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // Collect flags, width and precision up to the conversion letter.
        std::string directive = "%";
        qsizetype j = i + 1;
        while (j < fmt.size() && QStringLiteral("-0123456789.").contains(fmt[j])) directive += char(fmt[j].unicode()), ++j;
        if (j >= fmt.size() || next >= args.size()) invalidFormat(fmt);
        const char conv = char(fmt[j].unicode());
        const QVariant& value = args[next++];
        switch (conv) {
        case 's': {
            // Width and precision count characters, not bytes, so apply them to the QString.
            int width = 0, precision = -1;
            bool left = false;
            std::size_t p = 1;
            if (p < directive.size() && directive[p] == '-') left = true, ++p;
            while (p < directive.size() && directive[p] == '0') ++p;
            const std::size_t dot = directive.find('.', p);
            // For "%-05.2s": left is true, the zero is skipped, width is 5 and precision is 2. The
            // "0" prefix turns an empty width or precision into 0, and padding always uses spaces.
            width = std::stoi("0" + directive.substr(p, dot == std::string::npos ? std::string::npos : dot - p));
            if (dot != std::string::npos) precision = std::stoi("0" + directive.substr(dot + 1));
            QString text = value.toString();
            // "%-6.3s" with "abcdef" gives "abc" padded to "abc   ".
            if (precision >= 0) text.truncate(precision);
            out += left ? text.leftJustified(width) : text.rightJustified(width);
            break;
        }
        case 'd':
            if (!isInteger(value)) invalidFormat(fmt);
            // The "ll" length and long long let every accepted integer type go through one printf
            // call.
            out += printfOne(directive + "lld", value.toLongLong());
            break;
        case 'u': case 'x': case 'X':
            if (!isInteger(value)) invalidFormat(fmt);
            // A negative value is converted by toULongLong before it is printed, so it prints as
            // its unsigned value.
            out += printfOne(directive + "ll" + conv, value.toULongLong());
            break;
        case 'e': case 'f': case 'g':
            if (!isNumber(value)) invalidFormat(fmt);
            out += printfOne(directive + conv, value.toDouble());
            break;
        default:
            invalidFormat(fmt);
        }
        // i lands on the conversion letter, and the loop's ++i moves past it.
        i = j;
    }
    return out;
}

}  // namespace dialogs
