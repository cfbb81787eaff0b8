// The Persian wording of the engine's and the dataset's messages, as a table of patterns.
#include "editor/clerk_messages.h"

#include "codecs/utf8.h"
#include "dataset/database_error.h"
#include "dbf/dbf_messages.h"
#include "editor/list/list_layout.h"

#include <array>
#include <optional>
#include <vector>

namespace editor {

namespace {

// How a captured part of an English message goes into the Persian one.
enum class Part : std::uint8_t {
    Label,      // a field's display label, as the dataset names fields
    FieldName,  // a field's name in the file, shown by its label where the list declares one
    Value,      // a typed value or a number
    FilePath,   // a file's path, shown by its bare name
    Detail,     // English words of the system (a reason), kept as they are
};

// One message: the English text with %s or %d where parts are filled in, the Persian text with
// {1} .. {4} for those parts in their order and {file} for the file the table object reads.
struct Wording {
    std::string_view english;
    std::string_view persian;
    std::array<Part, 4> parts{};
};

using namespace std::string_view_literals;

const std::array kWordings = std::to_array<Wording>({
    {dataset::messages::kFieldRequired, "«{1}» خالي است؛ مقدار آن را وارد كنيد", {Part::Label}},
    {dbf::messages::kRecordLocked,
     "اين رديف را برنامه ديگري در دست ويرايش دارد؛ پس از پايان كار آن برنامه دوباره امتحان كنيد"},
    {"Cannot open file \"%s\": another process has the file open.",
     "فايل {1} را برنامه ديگري باز كرده است؛ آن برنامه را ببنديد و دوباره امتحان كنيد", {Part::FilePath}},
    {dbf::messages::kExclusiveRequired,
     "تا برنامه ديگري {file} را باز دارد اين كار انجام نمي شود؛ آن برنامه را ببنديد و دوباره امتحان كنيد"},
    {"Cannot open file \"%s\": %s.", "فايل {1} باز نشد ({2})", {Part::FilePath, Part::Detail}},
    {"Open: file not found: \"%s\".", "فايل {1} پيدا نشد", {Part::FilePath}},
    {"Value %s does not fit in field \"%s\" of %s characters.",
     "{1} در «{2}» جا نمي شود؛ اين ستون {3} رقم دارد", {Part::Value, Part::FieldName, Part::Value}},
    {"Value %s is out of range for field \"%s\".", "{1} در «{2}» جا نمي شود", {Part::Value, Part::FieldName}},
    {"%s is not a valid value for field '%s'. The allowed range is %s to %s",
     "{1} براي «{2}» مقدار درستي نيست؛ مقدار بايد از {3} تا {4} باشد",
     {Part::Value, Part::Label, Part::Value, Part::Value}},
    {dataset::messages::kInvalidValue, "«{1}» براي «{2}» مقدار درستي نيست", {Part::Value, Part::Label}},
    {dataset::messages::kFieldReadOnly, "«{1}» را نمي توان تغيير داد", {Part::Label}},
    {dataset::messages::kFieldNotFound, "{file} ليست تامين اجتماعي نيست: ستون «{1}» را ندارد", {Part::Label}},
    {dataset::messages::kFieldTypeMismatch,
     "{file} ليست تامين اجتماعي نيست: ستون «{1}» از نوع ديگري است", {Part::Label, Part::Detail, Part::Detail}},
    {dataset::messages::kFieldSizeMismatch,
     "{file} ليست تامين اجتماعي نيست: ستون «{1}» اندازه ديگري دارد", {Part::Label, Part::Value, Part::Value}},
    {"Invalid DBF file.%s", "{file} خراب است يا اصلا جدول نيست و باز نمي شود", {Part::Detail}},
    {dbf::messages::kIndexWriteFailed,
     "نوشتن در فايل انجام نشد و شايد فايل هاي شاخص آن خراب شده باشند؛ شايد ديسك پر است"},
    {dbf::messages::kWriteFailed, "نوشتن در فايل انجام نشد؛ شايد ديسك پر است"},
    {dbf::messages::kReadFailed, "خواندن {file} انجام نشد"},
    {dataset::messages::kDataSetReadOnly, "{file} فقط خواندني است و تغيير نمي كند"},
    {dataset::messages::kDataSetEmpty, "رديفي براي اين كار نيست"},
    {dataset::messages::kDataSetClosed, "ليستي باز نيست"},
});

// What a message names as its file when the dataset put a table object's name before it.
struct TableObjectFile {
    std::string_view objectName;
    std::string_view file;
};
constexpr std::string_view kWorkerFile = "فايل ريز كاركرد";
constexpr std::string_view kHeaderFile = "فايل ليست ماهانه";
constexpr std::string_view kSomeFile = "اين فايل";

std::optional<std::string_view> fileOfTableObject(std::string_view name) {
    static const std::array<TableObjectFile, 5> kFiles = {{
        {tableObjectName(ListLayout::Layout1, ListTable::Worker), kWorkerFile},
        {tableObjectName(ListLayout::Layout0, ListTable::Worker), kWorkerFile},
        {tableObjectName(ListLayout::Layout1, ListTable::Header), kHeaderFile},
        {tableObjectName(ListLayout::Layout0, ListTable::Header), kHeaderFile},
        {"tmpDBF", kWorkerFile},  // the probe reads the worker file
    }};
    for (const TableObjectFile& f : kFiles)
        if (f.objectName == name) return f.file;
    return std::nullopt;
}

// Matches text against a pattern whose %s and %d stand for any text (the last one reaching to
// the pattern's final words); the parts filled in, or nothing when the text is another message.
std::optional<std::vector<std::string_view>> match(std::string_view pattern, std::string_view text) {
    std::vector<std::string_view> literals;
    for (std::size_t start = 0;;) {
        std::size_t marker = pattern.find('%', start);
        while (marker != std::string_view::npos && marker + 1 < pattern.size() && pattern[marker + 1] != 's' &&
               pattern[marker + 1] != 'd')
            marker = pattern.find('%', marker + 1);
        if (marker == std::string_view::npos || marker + 1 >= pattern.size()) {
            literals.push_back(pattern.substr(start));
            break;
        }
        literals.push_back(pattern.substr(start, marker - start));
        start = marker + 2;
    }
    if (!text.starts_with(literals.front())) return std::nullopt;
    std::vector<std::string_view> parts;
    std::size_t at = literals.front().size();
    for (std::size_t i = 1; i < literals.size(); ++i) {
        const bool last = i + 1 == literals.size();
        const std::size_t end = last ? (text.ends_with(literals[i]) && text.size() - literals[i].size() >= at
                                            ? text.size() - literals[i].size()
                                            : std::string_view::npos)
                                     : text.find(literals[i], at);
        if (end == std::string_view::npos) return std::nullopt;
        parts.push_back(text.substr(at, end - at));
        at = end + literals[i].size();
    }
    if (at != text.size()) return std::nullopt;
    return parts;
}

std::string isolated(std::string_view text, std::string_view isolate) {
    std::string out(isolate);
    out += text;
    out += kPopIsolate;
    return out;
}

std::string labelOfFieldName(std::string_view name) {
    for (const ListTable table : {ListTable::Worker, ListTable::Header})
        for (const ListFieldDecl& decl : listFieldDecls(table))
            if (decl.name == name) return std::string(decl.label);
    return std::string(name);
}

std::string bareFileName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string partText(Part part, std::string_view text) {
    switch (part) {
        case Part::Label: return isolated(text, kFirstStrongIsolate);
        case Part::FieldName: return isolated(labelOfFieldName(text), kFirstStrongIsolate);
        case Part::Value: return isolated(text, kFirstStrongIsolate);
        case Part::FilePath: return isolated(bareFileName(text), kLeftToRightIsolate);
        case Part::Detail: return isolated(text, kLeftToRightIsolate);
    }
    return std::string(text);
}

std::string fill(const Wording& wording, const std::vector<std::string_view>& parts, std::string_view file) {
    std::string out;
    for (std::size_t i = 0; i < wording.persian.size();) {
        const std::string_view rest = wording.persian.substr(i);
        if (rest.starts_with("{file}")) {
            out += file;
            i += 6;
        } else if (rest.size() >= 3 && rest[0] == '{' && rest[1] >= '1' && rest[1] <= '4' && rest[2] == '}') {
            const auto n = static_cast<std::size_t>(rest[1] - '1');
            if (n < parts.size()) out += partText(wording.parts[n], parts[n]);
            i += 3;
        } else {
            out += rest[0];
            ++i;
        }
    }
    return out;
}

bool isRightToLeftLetter(char32_t code) {
    return (code >= 0x0590 && code <= 0x08FF) || (code >= 0xFB1D && code <= 0xFDFF) || (code >= 0xFE70 && code <= 0xFEFF);
}

bool isLeftToRightLetter(char32_t code) {
    return (code >= U'A' && code <= U'Z') || (code >= U'a' && code <= U'z') || (code >= 0x00C0 && code < 0x0590);
}

// The reading direction a line starts with: its first letter of either direction.
enum class LineDirection { None, LeftToRight, RightToLeft };
LineDirection firstStrong(std::string_view line) {
    for (std::size_t pos = 0; pos < line.size();) {
        const codecs::Utf8Unit unit = codecs::readUtf8(line, pos);
        pos += unit.length;
        if (!unit.valid) continue;
        if (isRightToLeftLetter(unit.code)) return LineDirection::RightToLeft;
        if (isLeftToRightLetter(unit.code)) return LineDirection::LeftToRight;
    }
    return LineDirection::None;
}

bool holdsPersian(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const codecs::Utf8Unit unit = codecs::readUtf8(text, pos);
        pos += unit.length;
        if (unit.valid && isRightToLeftLetter(unit.code)) return true;
    }
    return false;
}

// Persian text as it is, each line that starts left to right (a file name below the words) isolated.
std::string isolateLeftToRightLines(std::string_view text) {
    std::string out;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        std::string_view ending;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
            ending = "\r";
        }
        out += firstStrong(line) == LineDirection::LeftToRight ? isolated(line, kLeftToRightIsolate) : std::string(line);
        out += ending;
        if (end == text.size()) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

constexpr std::string_view kFailed = "كار انجام نشد:\n";

}  // namespace

std::string clerkMessage(std::string_view message) {
    // "DSKWOR1: ..." names the table object the dataset raised it for.
    std::string_view text = message;
    std::string_view file = kSomeFile;
    if (const std::size_t colon = text.find(": "); colon != std::string_view::npos) {
        if (const auto named = fileOfTableObject(text.substr(0, colon))) {
            file = *named;
            text.remove_prefix(colon + 2);
        }
    }
    for (const Wording& wording : kWordings)
        if (const auto parts = match(wording.english, text)) return fill(wording, *parts, file);
    if (holdsPersian(text)) return isolateLeftToRightLines(message);
    return std::string(kFailed) + isolated(message, kLeftToRightIsolate);
}

}  // namespace editor
