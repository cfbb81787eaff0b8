// Fuzz target for index files: the first byte picks the format (even: .ndx, odd: .mdx), the
// rest is the file, opened for a small table in memory. Opening may refuse it (a damaged file,
// an expression that does not parse, an engine error); an opened file is walked in both
// directions, searched, and kept in step with an appended, rewritten and removed record, each
// of which may fail with the same errors. A crash, a hang, a sanitizer report or any other
// escaping exception is a fault.
#include "dbf/dbf_error.h"
#include "dbf/dbf_file.h"
#include "dbf/field_value.h"
#include "dbf/index/mdx_file.h"
#include "dbf/index/ndx_file.h"
#include "dbf/index/tag_cursor.h"
#include "dbf/stream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using namespace dbf;
using namespace dbf::index;

namespace {

std::unique_ptr<DbfFile> makeTable()
{
    auto table = std::make_unique<DbfFile>();
    table->setMode(pfMemoryCreate);
    table->setDbfVersion(xBaseIV);
    table->open();
    DbfFieldDefs defs;
    defs.setDbfVersion(xBaseIV);
    const struct {
        const char* name;
        char type;
        int size;
    } fields[] = {{"NAME", 'C', 10}, {"CODE", 'N', 6}, {"BORN", 'D', 8}};
    for (const auto& f : fields) {
        DbfFieldDef& def = defs.addFieldDef();
        def.setFieldName(f.name);
        def.setSize(f.size);
        def.setNativeFieldType(f.type);
    }
    table->finishCreate(defs, 512);
    return table;
}

std::string record(DbfFile& table, const char* name, std::int64_t code)
{
    std::string image(static_cast<std::size_t>(table.recordSize()), ' ');
    table.initRecord(image.data());
    writeFieldValue(table, 0, std::string(name), image.data());
    writeFieldValue(table, 1, code, image.data());
    writeFieldValue(table, 2, CalendarDate{1990, 4, 1}, image.data());
    return image;
}

void exercise(TaggedIndexFile& file, DbfFile& table)
{
    for (IndexTag* tag : file.tags()) {
        TagCursor cursor(file, *tag);
        int steps = 0;
        cursor.first();
        while (steps < 150 && cursor.next()) ++steps;
        cursor.last();
        while (steps < 300 && cursor.prior()) ++steps;
        cursor.search("Sm", SearchType::stGreaterEqual);
        cursor.search("Smith", SearchType::stEqual);
        cursor.setRange("A", "M");
        while (steps < 350 && cursor.next()) ++steps;
    }
    const std::string first = record(table, "Smith", 42);
    const std::string second = record(table, "Ahmadi", -7);
    file.insert(4, first.data());
    file.update(4, first.data(), second.data());
    file.remove(4, second.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    static std::unique_ptr<DbfFile> table = makeTable();
    MemoryStream stream;
    stream.writeAt(data + 1, size - 1, 0);
    std::unique_ptr<TaggedIndexFile> file;
    if (data[0] % 2 == 0) file = std::make_unique<NdxFile>(*table);
    else file = std::make_unique<MdxFile>(*table);
    file->setStream(&stream);
    file->setMode(pfMemoryOpen);
    try {
        file->open();
        exercise(*file, *table);
    } catch (const DbfError&) {
    } catch (const PagedFileError&) {
    }
    return 0;
}
