// Parsing and formatting of numbers and dates in the text of fields.
#include "dataset/value_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "dbf/date_time.h"

namespace dataset {

std::string normalizeNumberText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        // The input is walked byte by byte. Only these two-byte UTF-8 sequences are rewritten, and
        // every other byte is copied unchanged, so a later parse still rejects letters.
        if (i + 1 < utf8.size()) {
            const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
            // U+06F0..U+06F9 (Persian) and U+0660..U+0669 (Arabic-Indic) digits.
            if ((b0 == 0xDB && b1 >= 0xB0 && b1 <= 0xB9) || (b0 == 0xD9 && b1 >= 0xA0 && b1 <= 0xA9)) {
                // The low four bits of the second byte are the digit. For example, 0xB3 gives '3'
                // and 0xA7 gives '7'.
                out += static_cast<char>('0' + (b1 & 0x0F));
                ++i;
                continue;
            }
            if (b0 == 0xD9 && b1 == 0xAB) {  // U+066B Arabic decimal separator
                out += '.';
                ++i;
                continue;
            }
        }
        out += static_cast<char>(b0);
    }
    // Only spaces are trimmed, not tabs or other blanks.
    const auto first = out.find_first_not_of(' ');
    // Text made only of spaces becomes empty, and the callers read that as 0.
    if (first == std::string::npos) return {};
    const auto last = out.find_last_not_of(' ');
    return out.substr(first, last - first + 1);
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    // std::from_chars does not accept a leading '+', so it is stripped first. A leading '-' is
    // left for from_chars to read.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse fails on empty text, on values out of range, and on any trailing character. For
    // example, "12a" fails.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> parseFloat(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                              std::chars_format::general);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> parseScaled(std::string_view text, int scale) {
    bool negative = false;
    // The sign is taken off here and put back on the final magnitude.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // "." alone or empty text fails, but "5." and ".5" are both accepted.
    if (whole.empty() && fraction.empty()) return std::nullopt;
    // Extra decimals are rejected, not rounded. With scale 4, "1.23456" fails.
    if (static_cast<int>(fraction.size()) > scale) return std::nullopt;
    std::int64_t value = 0;
    auto append = [&](char c) {
        if (c < '0' || c > '9') return false;
        // This check guarantees value * 10 + digit never exceeds INT64_MAX.
        if (value > (INT64_MAX - (c - '0')) / 10) return false;
        value = value * 10 + (c - '0');
        return true;
    };
    for (char c : whole)
        if (!append(c)) return std::nullopt;
    // The fraction is padded with zeros to exactly `scale` digits. For example, "12.5" with scale
    // 4 appends 1, 2, 5, 0, 0, 0 and gives 125000.
    for (int i = 0; i < scale; ++i)
        if (!append(i < static_cast<int>(fraction.size()) ? fraction[i] : '0')) return std::nullopt;
    return negative ? -value : value;
}

std::string formatFloat(double value) {
    char text[32];
    // Without a format argument, to_chars writes the shortest text that reads back as the same
    // double. If it fails, the result is empty.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

std::string formatScaled(std::int64_t value, int scale) {
    const bool negative = value < 0;
    // Subtracting in unsigned arithmetic gives the magnitude even for INT64_MIN, whose negation
    // does not fit in int64.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::uint64_t divisor = 1;
    for (int i = 0; i < scale; ++i) divisor *= 10;
    std::string out = negative ? "-" : "";
    // For example, -125000 with scale 4 gives a magnitude of 125000, a whole part of 12 and a
    // fraction of 5000. The fraction becomes "5000", then "5", so the result is "-12.5".
    out += std::to_string(magnitude / divisor);
    std::uint64_t fraction = magnitude % divisor;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        // Leading zeros restore the fraction's position. For example, a fraction of 50 with scale
        // 4 becomes "0050", then "005", giving "0.005".
        digits.insert(0, static_cast<std::size_t>(scale) - digits.size(), '0');
        digits.erase(digits.find_last_not_of('0') + 1);
        out += '.';
        out += digits;
    }
    return out;
}

namespace {

// Whole milliseconds of the day in a date-time, with the day they belong to. Before the zero
// day the whole part counts days back and the fraction is still the time of that day.
void split(double dateTime, std::int64_t& days, std::int64_t& millis) {
    // std::trunc rounds toward zero, and the fraction is taken as a positive amount. For example,
    // -1.25 gives day -1 and 21600000 ms, which is 06:00.
    const double whole = std::trunc(dateTime);
    days = static_cast<std::int64_t>(whole);
    millis = std::llround(std::fabs(dateTime - whole) * 86400000.0);
    // Rounding to whole milliseconds can reach a full day. In that case the time carries into the
    // day count.
    if (millis >= 86400000) {
        ++days;
        millis -= 86400000;
    }
}

}  // namespace

std::string formatDate(double dateTime) {
    std::int64_t days = 0, millis = 0;
    split(dateTime, days, millis);
    // The day count is shifted by dbf::kDateDelta into the numbering that dateFromDayNumber takes.
    const dbf::CalendarDate date = dbf::dateFromDayNumber(static_cast<std::int32_t>(days + dbf::kDateDelta));
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::string formatTime(double dateTime) {
    std::int64_t days = 0, millis = 0;
    split(dateTime, days, millis);
    // Milliseconds are truncated, not rounded, so 59.999 seconds prints as 59.
    const std::int64_t seconds = millis / 1000;
    char text[24];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

std::string formatDateTime(double dateTime, bool alwaysWithTime) {
    std::int64_t days = 0, millis = 0;
    split(dateTime, days, millis);
    // The date is written alone only when the time of day rounds to exactly 0 ms.
    if (millis == 0 && !alwaysWithTime) return formatDate(dateTime);
    return formatDate(dateTime) + " " + formatTime(dateTime);
}

std::optional<double> parseDateTime(std::string_view text) {
    // Each part reads up to its digit count and needs at least one digit. Separators are optional,
    // so a YYYYMMDD text and a one-digit month both parse.
    auto number = [&](std::size_t& pos, std::size_t digits, int& out) {
        out = 0;
        std::size_t taken = 0;
        while (pos < text.size() && taken < digits && text[pos] >= '0' && text[pos] <= '9') {
            out = out * 10 + (text[pos++] - '0');
            ++taken;
        }
        return taken > 0;
    };
    auto separator = [&](std::size_t& pos, std::string_view allowed) {
        if (pos < text.size() && allowed.find(text[pos]) != std::string_view::npos) ++pos;
    };
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!number(pos, 4, year)) return std::nullopt;
    separator(pos, "-/");
    if (!number(pos, 2, month)) return std::nullopt;
    separator(pos, "-/");
    if (!number(pos, 2, day)) return std::nullopt;
    // The calendar check comes before any use of the numbers, so an impossible day of the month
    // fails here.
    if (!dbf::isValidDate(year, month, day)) return std::nullopt;
    double value = static_cast<double>(dbf::dayNumber({year, month, day}) - dbf::kDateDelta);
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == 'T')) ++pos;
    if (pos < text.size()) {
        if (!number(pos, 2, hour)) return std::nullopt;
        separator(pos, ":");
        if (!number(pos, 2, minute)) return std::nullopt;
        separator(pos, ":");
        // Seconds are optional, so "HH:MM" is accepted.
        if (pos < text.size() && !number(pos, 2, second)) return std::nullopt;
        if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
        const double fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
        // For a day before the zero day, the fraction is subtracted. This matches split, which
        // reads the fraction of a negative value as its time of day.
        value += value < 0 ? -fraction : fraction;
    }
    // Anything left over after the date and time makes the whole text invalid.
    if (pos != text.size()) return std::nullopt;
    return value;
}

}  // namespace dataset
