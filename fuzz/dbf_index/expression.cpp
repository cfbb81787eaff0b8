// Fuzz target for the expression parser and evaluator: the first byte picks the comparison
// options, the rest is the expression text. Parsing may refuse the text and evaluation may refuse
// a value, both with ExpressionError; anything else escaping (a logic_error from a type the
// parser let through), a crash, a hang or a sanitizer report is a fault.
#include "dbf/index/expression_error.h"
#include "dbf/index/index_key.h"
#include "dbf/index/julian_date.h"
#include "dbf/index/memory_record.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace dbf::index;

namespace {

MemoryRecord makeRecord(bool second)
{
    MemoryRecord r;
    r.addField("NAME", ValueType::vtCharacter, 10);
    r.addField("CODE", ValueType::vtCharacter, 5);
    r.addField("AGE", ValueType::vtNumeric, 3);
    r.addField("PAY", ValueType::vtNumeric, 12, 2);
    r.addField("BORN", ValueType::vtDate, 8);
    r.addField("OK", ValueType::vtLogical, 1);
    r.setToday(*julianDayFromCivil(2024, 5, 20));
    if (second) {
        r.set("NAME", Value::character("\xE1\xE2 ab"));
        r.set("AGE", Value::numeric(-7.5));
        r.set("PAY", Value::numeric(1e15));
        r.setDeleted(true);
        r.setRecordNumber(4000000000u);
    } else {
        r.set("NAME", Value::character("Smith"));
        r.set("CODE", Value::character("00123"));
        r.set("AGE", Value::numeric(42));
        r.set("PAY", Value::numeric(1234.56));
        r.set("BORN", Value::date(*julianDayFromCivil(1982, 3, 15)));
        r.set("OK", Value::logical(true));
    }
    return r;
}

const MemoryRecord kFirst = makeRecord(false);
const MemoryRecord kSecond = makeRecord(true);

void evaluateOn(const Expression& expression, const MemoryRecord& record)
{
    try {
        if (expression.evaluate(record).type() != expression.type()) std::abort();
    } catch (const ExpressionError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    ExpressionOptions options;
    options.partialCompare = (data[0] & 1) == 0;
    options.caseInsensitive = (data[0] & 2) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        const Expression expression = Expression::parse(text, kFirst, options);
        evaluateOn(expression, kFirst);
        evaluateOn(expression, kSecond);
        const KeyExpression key(expression);
        try {
            if (static_cast<int>(key.key(kSecond).size()) != key.format().length) std::abort();
        } catch (const ExpressionError&) {
        }
    } catch (const ExpressionError&) {
    }
    return 0;
}
