// Splits an expression text into tokens: literals (numbers, strings in '', "" or [], dates in
// {} and the logicals .T. .F. .Y. .N.), names, and operators with their dotted forms (.AND.,
// .OR., .NOT.). Letters in names and dotted words may be in either case.
#pragma once

#include "dbf/index/expression_value.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dbf::index {

enum class TokenKind {
    tkEnd,
    tkNumber,
    tkString,
    tkDate,
    tkLogical,
    tkName,
    tkLeftParen,
    tkRightParen,
    tkComma,
    tkPlus,
    tkMinus,
    tkStar,
    tkSlash,
    tkPower,  // ^ or **
    tkPercent,
    tkEqual,         // =
    tkIdentical,     // ==
    tkNotEqual,      // <> # !=
    tkLess,
    tkLessEqual,
    tkGreater,
    tkGreaterEqual,
    tkContains,  // $
    tkAnd,
    tkOr,
    tkNot,  // .NOT. or !
};

struct Token {
    TokenKind kind = TokenKind::tkEnd;
    std::size_t position = 0;  // of the first byte, counted from 1
    std::string spelling;      // as written; a string literal's content without its quotes
    double number = 0;
    JulianDay date = kBlankDate;
    bool logical = false;
};

// The tokens of text, ending with one tkEnd; raises ExpressionError for a byte that starts no
// token, an unterminated string or date, an unknown dotted word or an impossible date.
std::vector<Token> tokenizeExpression(std::string_view text);

}  // namespace dbf::index
