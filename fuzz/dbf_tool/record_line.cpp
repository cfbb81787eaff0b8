// Fuzz target: arbitrary bytes as one of append's JSON lines, made a record of a table in memory
// with a field of every kind a line can fill (text through the table's code page and through
// Iran System, numbers with and without decimals, logical, dates, binary numbers, currency, a
// memo). Where the direct way makes a record, the general parser must make the same one, memos
// included; a record the direct way makes that the general way refuses or makes otherwise is a
// fault.
#include "column_codecs.h"
#include "field_list.h"
#include "opened_table.h"
#include "record_maker.h"
#include "tool_error.h"

#include "dbf/dbf_file.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds) std::abort();
}

struct Maker {
    dbf::DbfFile table;
    std::unique_ptr<dbftool::ColumnCodecs> codecs;
    std::unique_ptr<dbftool::RecordMaker> maker;

    explicit Maker(dbftool::IranSystemOption::Kind iranSystem)
    {
        table.setMode(dbf::pfMemoryCreate);
        table.setDbfVersion(dbf::xFoxPro);
        table.setFileLangId(0x7E);  // code page 1256, as the lists have it
        table.open();
        dbf::DbfFieldDefs defs;
        defs.setDbfVersion(dbf::xFoxPro);
        dbftool::parseFieldList("NAME:C:10,a:C:3,AMOUNT:N:8:2,COUNT:N:3,WIDE:N:20,OK:L,BORN:D,RATIO:F:12:4,"
                                "AT:T,QTY:I,W:B,PRICE:Y,NOTE:M",
                                dbf::xFoxPro, defs);
        table.finishCreate(defs, 64);
        dbftool::IranSystemOption option;
        option.kind = iranSystem;
        codecs = std::make_unique<dbftool::ColumnCodecs>(table, "FUZZ.DBF", dbftool::codePageInUse(table), option);
        maker = std::make_unique<dbftool::RecordMaker>(table, *codecs);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Maker plain(dbftool::IranSystemOption::Kind::off);
    static Maker iranSystem(dbftool::IranSystemOption::Kind::bare);
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    for (Maker* maker : {&plain, &iranSystem}) {
        dbftool::PreparedRecord direct, general;
        if (!maker->maker->makeDirectly(line, direct)) continue;
        try {
            maker->maker->makeByGeneralParser(line, general);
        } catch (const dbftool::ToolError&) {
            check(false);
        }
        check(direct.image == general.image);
        check(direct.memos.size() == general.memos.size());
        for (std::size_t i = 0; i < direct.memos.size(); ++i)
            check(direct.memos[i].column == general.memos[i].column && direct.memos[i].bytes == general.memos[i].bytes);
    }
    return 0;
}
