// pack: removes the records marked deleted. The table is opened shared and then asked for
// exclusive use, so that a table another program has open is refused with the engine's message
// and left exactly as it was.
#include "commands.h"
#include "opened_table.h"

namespace dbftool {

void runPack(const Invocation& invocation)
{
    auto file = openTable(invocation.file, dbf::pfReadOnly);
    file->tryExclusive();
    file->updateLock();  // exclusive now: records go through the read/write window
    file->restructureTable(nullptr, true);
    file->endExclusive();
    file->close();
}

}  // namespace dbftool
