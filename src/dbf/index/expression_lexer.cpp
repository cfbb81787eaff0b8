// The tokenizer of the expression language.
#include "dbf/index/expression_lexer.h"

#include "dbf/index/expression_error.h"
#include "dbf/index/julian_date.h"

#include <array>
#include <cstdlib>

namespace dbf::index {

namespace {

// ASCII-only tests, whatever the locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Field names of tables written in other code pages may hold bytes above 127.
bool startsName(char c) { return isLetter(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80; }
// Digits may follow the first character of a name, so "F1" is a name, while "1F" raises in
// readNumber.
bool continuesName(char c) { return startsName(c) || isDigit(c); }

// Folds only a to z; used to match dotted words in any case.
std::string upperAscii(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// The symbols, longest first so that "<=" wins over "<".
struct Symbol {
    std::string_view text;
    TokenKind kind;
};
// Matched in order and the first match wins, so two-character symbols come before their
// one-character prefixes. A lone "!" is absent so that "!=" wins; readToken handles it after this
// table.
constexpr std::array<Symbol, 20> kSymbols = {{
    {"**", TokenKind::tkPower},     {"==", TokenKind::tkIdentical}, {"<>", TokenKind::tkNotEqual},
    {"!=", TokenKind::tkNotEqual},  {"<=", TokenKind::tkLessEqual}, {">=", TokenKind::tkGreaterEqual},
    {"(", TokenKind::tkLeftParen},  {")", TokenKind::tkRightParen}, {",", TokenKind::tkComma},
    {"+", TokenKind::tkPlus},       {"-", TokenKind::tkMinus},      {"*", TokenKind::tkStar},
    {"/", TokenKind::tkSlash},      {"^", TokenKind::tkPower},      {"%", TokenKind::tkPercent},
    {"=", TokenKind::tkEqual},      {"#", TokenKind::tkNotEqual},   {"<", TokenKind::tkLess},
    {">", TokenKind::tkGreater},    {"$", TokenKind::tkContains},
}};

// The words written between dots.
struct DottedWord {
    std::string_view word;
    TokenKind kind;
    // The value of a logical literal: true for .T. and .Y., false for .F., .N. and the operators.
    bool logical;
};
constexpr std::array<DottedWord, 7> kDottedWords = {{
    {"AND", TokenKind::tkAnd, false},
    {"OR", TokenKind::tkOr, false},
    {"NOT", TokenKind::tkNot, false},
    {"T", TokenKind::tkLogical, true},
    {"Y", TokenKind::tkLogical, true},
    {"F", TokenKind::tkLogical, false},
    {"N", TokenKind::tkLogical, false},
}};

// Expects the word already upper-cased.
const DottedWord* findDottedWord(std::string_view upperWord)
{
    for (const DottedWord& w : kDottedWords)
        if (w.word == upperWord) return &w;
    return nullptr;
}

// {^2024-01-31} (also with "/" or "."), {01/31/2024}, {01/31/24}, or {} for the blank date.
JulianDay parseDateLiteral(std::string_view content, std::size_t position)
{
    // Blank or empty content such as {} or { } is the blank date. Content without a caret goes to
    // dateFromCtod, and a blank result there means the text was not a date, so it raises.
    std::size_t begin = content.find_first_not_of(' ');
    if (begin == std::string_view::npos) return kBlankDate;
    const std::size_t end = content.find_last_not_of(' ');
    content = content.substr(begin, end - begin + 1);
    const std::string invalid = "invalid date {" + std::string(content) + "}";
    if (content[0] != '^') {
        const JulianDay day = dateFromCtod(content);
        if (day == kBlankDate) throw ExpressionError(invalid + ", expected {MM/DD/YYYY} or {^YYYY-MM-DD}", position);
        return day;
    }
    // After the caret come the year with up to 4 digits and the month and day with up to 2 each,
    // separated by "-", "/" or ".", so {^2024-1-5} is accepted.
    int parts[3] = {0, 0, 0};
    std::size_t i = 1;
    for (int part = 0; part < 3; ++part) {
        if (part > 0) {
            if (i >= content.size() || (content[i] != '-' && content[i] != '/' && content[i] != '.'))
                throw ExpressionError(invalid, position);
            ++i;
        }
        const std::size_t first = i;
        // The digit cap stops a part early: in {^20245-01-01} the year is 2024, and then "5" is
        // not a separator, so it raises.
        while (i < content.size() && isDigit(content[i]) && i - first < (part == 0 ? 4u : 2u))
            parts[part] = parts[part] * 10 + (content[i++] - '0');
        if (i == first) throw ExpressionError(invalid, position);
    }
    // Anything left after the day is an error, and julianDayFromCivil rejects days that do not
    // exist, such as {^2023-02-30}.
    if (i != content.size()) throw ExpressionError(invalid, position);
    const auto day = julianDayFromCivil(parts[0], parts[1], parts[2]);
    if (!day) throw ExpressionError(invalid, position);
    return *day;
}

// m_pos is 0-based, while every position reported in tokens and errors is 1-based.
class Lexer {
public:
    explicit Lexer(std::string_view text) : m_text(text) {}

    // The list always ends with a default token placed one past the last byte, which marks the end
    // of the text for the parser.
    std::vector<Token> run()
    {
        std::vector<Token> tokens;
        for (;;) {
            skipBlanks();
            Token token;
            token.position = m_pos + 1;
            if (m_pos >= m_text.size()) {
                tokens.push_back(token);
                return tokens;
            }
            readToken(token);
            tokens.push_back(std::move(token));
        }
    }

private:
    // Only space, tab, CR and LF separate tokens.
    void skipBlanks()
    {
        while (m_pos < m_text.size() &&
               (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\r' || m_text[m_pos] == '\n'))
            ++m_pos;
    }

    // Gives '\0' past the end, so lookaheads need no bounds checks of their own.
    char at(std::size_t i) const { return i < m_text.size() ? m_text[i] : '\0'; }

    // The order matters: a digit, or a point before a digit, starts a number, so ".5" is a number
    // while ".T." is a dotted word. "->" is checked before the symbol table, where "-" would
    // otherwise match.
    void readToken(Token& token)
    {
        const char c = m_text[m_pos];
        if (isDigit(c) || (c == '.' && isDigit(at(m_pos + 1)))) return readNumber(token);
        if (c == '.') return readDotted(token);
        if (c == '"' || c == '\'' || c == '[') return readString(token, c == '[' ? ']' : c);
        if (c == '{') return readDate(token);
        if (startsName(c)) return readName(token);
        if (c == '-' && at(m_pos + 1) == '>')
            throw ExpressionError("aliased field names (ALIAS->FIELD) are not supported", token.position);
        for (const Symbol& s : kSymbols) {
            if (m_text.substr(m_pos, s.text.size()) == s.text) {
                token.kind = s.kind;
                token.spelling = s.text;
                m_pos += s.text.size();
                return;
            }
        }
        // A bare "!" is NOT; it is tried only after the table, so "!=" stays one token.
        if (c == '!') {
            token.kind = TokenKind::tkNot;
            token.spelling.assign(1, '!');
            ++m_pos;
            return;
        }
        throw ExpressionError("unexpected character " + describeByte(c), token.position);
    }

    // Printable bytes appear quoted, others in hex: byte 7 shows as "0x07".
    static std::string describeByte(char c)
    {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) return std::string("'") + c + "'";
        static const char kHex[] = "0123456789ABCDEF";
        return std::string("0x") + kHex[b >> 4] + kHex[b & 15];
    }

    // Digits, then an optional point and fraction, read by strtod. "5." ends the number at the
    // point. A name character right after the number, as in "12ab", is an error at that
    // character's position.
    void readNumber(Token& token)
    {
        const std::size_t start = m_pos;
        while (isDigit(at(m_pos))) ++m_pos;
        // "5.AND." is 5 followed by .AND.: a point followed by a letter belongs to a dotted word.
        if (at(m_pos) == '.' && !isLetter(at(m_pos + 1))) {
            ++m_pos;
            while (isDigit(at(m_pos))) ++m_pos;
        }
        token.kind = TokenKind::tkNumber;
        token.spelling = m_text.substr(start, m_pos - start);
        token.number = std::strtod(token.spelling.c_str(), nullptr);
        if (startsName(at(m_pos)))
            throw ExpressionError("unexpected '" + std::string(1, at(m_pos)) + "' after the number " + token.spelling,
                                  m_pos + 1);
    }

    // The letters between the dots, in any case, must form one of the table's words. Without a
    // closing dot, ".AND" is reported without a trailing dot, and a lone "." is an unexpected
    // character. The spelling is stored upper-cased.
    void readDotted(Token& token)
    {
        std::size_t end = m_pos + 1;
        while (isLetter(at(end))) ++end;
        const std::string word = upperAscii(m_text.substr(m_pos + 1, end - m_pos - 1));
        const DottedWord* found = at(end) == '.' ? findDottedWord(word) : nullptr;
        if (!found) {
            if (word.empty()) throw ExpressionError("unexpected character '.'", token.position);
            throw ExpressionError("unknown operator or logical value '." + word + (at(end) == '.' ? "." : "") +
                                      "' (expected .AND., .OR., .NOT., .T. or .F.)",
                                  token.position);
        }
        token.kind = found->kind;
        token.logical = found->logical;
        token.spelling = "." + word + ".";
        m_pos = end + 1;
    }

    // There are no escapes: the string ends at the first matching close, so text cannot hold its
    // own delimiter but may hold the other kinds. The spelling excludes the delimiters, and "" is
    // empty text.
    void readString(Token& token, char close)
    {
        const std::size_t end = m_text.find(close, m_pos + 1);
        if (end == std::string_view::npos)
            throw ExpressionError(std::string("unterminated string: missing closing ") + close, token.position);
        token.kind = TokenKind::tkString;
        token.spelling = m_text.substr(m_pos + 1, end - m_pos - 1);
        m_pos = end + 1;
    }

    // The spelling keeps the braces; the date is parsed from the text between them, and errors
    // name the brace's position.
    void readDate(Token& token)
    {
        const std::size_t end = m_text.find('}', m_pos + 1);
        if (end == std::string_view::npos)
            throw ExpressionError("unterminated date: missing closing }", token.position);
        token.kind = TokenKind::tkDate;
        token.spelling = m_text.substr(m_pos, end - m_pos + 1);
        token.date = parseDateLiteral(m_text.substr(m_pos + 1, end - m_pos - 1), token.position);
        m_pos = end + 1;
    }

    // A name keeps its case here; bytes above 127 and digits after the first character belong to
    // it.
    void readName(Token& token)
    {
        const std::size_t start = m_pos;
        while (continuesName(at(m_pos))) ++m_pos;
        token.kind = TokenKind::tkName;
        token.spelling = m_text.substr(start, m_pos - start);
    }

    // A view of the caller's text, which must outlive the lexer; tokens hold their spelling as
    // their own strings.
    std::string_view m_text;
    std::size_t m_pos = 0;
};

}  // namespace

// Either returns every token followed by the end token, or throws ExpressionError at the first bad
// character.
std::vector<Token> tokenizeExpression(std::string_view text) { return Lexer(text).run(); }

}  // namespace dbf::index
