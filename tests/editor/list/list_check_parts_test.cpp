// The parts the list check leans on for its speed, each held to the slow and plain way: the byte
// tables of forbidden characters against decoding the text and looking at every character, the
// quick look at a whole record against those tables, and the table of codes seen against a map.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "codecs/code_page.h"
#include "codecs/iran_system.h"
#include "editor/list/forbidden_characters.h"
#include "editor/list/repeated_codes.h"

namespace editor {
namespace {

std::string randomBytes(std::mt19937& random, std::size_t length, bool rarelyLow) {
    std::uniform_int_distribution<int> any(0, 255);
    std::uniform_int_distribution<int> high(0x20, 0xFF);
    std::uniform_int_distribution<int> odds(0, 99);
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i)
        bytes.push_back(static_cast<char>(rarelyLow && odds(random) != 0 ? high(random) : any(random)));
    return bytes;
}

// Without its NULs, which pad or end a text as the engine reads it.
std::string withoutNuls(std::string bytes) {
    std::erase(bytes, '\0');
    return bytes;
}

TEST(ForbiddenCharacters, ByteTablesAgreeWithDecodingTheText) {
    struct Kind {
        const char* name;
        ForbiddenBytes table;
        std::string (*decode)(const std::string&);
    };
    const Kind kinds[] = {
        {"Iran System", ForbiddenBytes::ofIranSystem(), [](const std::string& s) { return codecs::iranSystemToUnicode(s); }},
        {"code page 1256", ForbiddenBytes::ofCodePage(1256),
         [](const std::string& s) { return codecs::decodeCodePage(s, 1256); }},
    };
    std::mt19937 random(15);
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_TRUE(kind.table.coveredByQuickLook());
        for (int i = 0; i < 4000; ++i) {
            const std::string stored = randomBytes(random, 1 + i % 40, true);
            const std::optional<std::string> byTable = kind.table.firstIn(stored);
            const std::optional<std::string> byText = firstForbiddenCharacter(kind.decode(withoutNuls(stored)));
            ASSERT_EQ(byTable.has_value(), byText.has_value()) << i;
            // The quick look never passes a record that holds one.
            if (byTable) EXPECT_TRUE(mayHoldForbiddenBytes(stored)) << i;
        }
    }
}

TEST(ForbiddenCharacters, NamesTheCharacterFound) {
    struct Case {
        const char* text;
        std::optional<std::string> named;
    };
    const Case cases[] = {
        {"علي رضايي", std::nullopt},
        {"a & b", "«&»"},
        {"\"quoted\"", "«\"»"},
        {"tab\there", "كنترلي U+0009"},
        {"C1 \xC2\x85", "كنترلي U+0085"},
        {"<>", "«<»"},
    };
    for (const Case& c : cases) EXPECT_EQ(firstForbiddenCharacter(c.text), c.named) << c.text;
}

TEST(RepeatedCodes, AnswersTheFirstRowOfEveryCodeSeenBefore) {
    RepeatedCodes codes;
    std::map<std::string, int> expected;
    std::mt19937 random(3);
    std::uniform_int_distribution<int> digits(0, 9);
    // Enough codes to make the table grow several times; some repeat, some differ only in a
    // leading zero, some are not digits at all.
    for (int row = 1; row <= 20000; ++row) {
        std::string code;
        const int length = 8 + row % 3;
        for (int i = 0; i < length; ++i) code.push_back(static_cast<char>('0' + digits(random) % (row % 7 == 0 ? 2 : 10)));
        if (row % 11 == 0) code = "0" + code.substr(1);
        if (row % 13 == 0) code = "AB" + code;
        const auto [found, isNew] = expected.try_emplace(code, row);
        const std::optional<int> answer = codes.firstRowOf(code, row);
        if (isNew) {
            ASSERT_EQ(answer, std::nullopt) << code;
        } else {
            ASSERT_EQ(answer, found->second) << code;
        }
    }
    EXPECT_EQ(codes.firstRowOf("012", 1), std::nullopt);
    EXPECT_EQ(codes.firstRowOf("12", 2), std::nullopt);
    EXPECT_EQ(codes.firstRowOf("012", 3), 1);
}

}  // namespace
}  // namespace editor
