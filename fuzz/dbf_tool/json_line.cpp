// Fuzz target: arbitrary bytes as one of append's JSON lines. Whatever the direct reader takes
// the general JSON parser must read as an object with the same values (the last of a key named
// twice); a line the reader takes that the parser refuses, or reads otherwise, is a fault.
#include "json_line.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds) std::abort();
}

bool sameValue(const dbftool::JsonScalar& a, const dbftool::JsonScalar& b)
{
    using Kind = dbftool::JsonScalar::Kind;
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case Kind::Boolean: return a.boolean == b.boolean;
    case Kind::String: return a.text == b.text;
    case Kind::Unsigned: return a.unsignedValue == b.unsignedValue;
    case Kind::Integer: return a.integer == b.integer;
    case Kind::Float: return std::memcmp(&a.floating, &b.floating, sizeof a.floating) == 0;
    default: return true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static dbftool::FlatJsonReader reader;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (!reader.read(line)) return 0;
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(line);
    } catch (const nlohmann::json::exception&) {
        check(false);
    }
    check(parsed.is_object());
    std::map<std::string, const dbftool::JsonScalar*> last;
    for (const dbftool::FlatJsonReader::Member& member : reader.members()) last[std::string(member.key)] = &member.value;
    check(last.size() == parsed.size());
    for (const auto& [key, value] : parsed.items()) {
        const auto found = last.find(key);
        check(found != last.end() && sameValue(*found->second, dbftool::scalarOf(value)));
    }
    return 0;
}
