// Memo files of any bytes (first byte: the layout, the rest: the file): opening, reading memos at
// block numbers near the start, taken from the file itself and far past its end, and writing a
// changed text back (in place when it fits, else at new blocks), which must then read back as
// written. Damaged block sizes, lengths and next-free pointers must neither crash nor hang.
#include "dbf/dbf_error.h"
#include "dbf/memo_file.h"
#include "dbf/stream.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace dbf;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    constexpr XBaseVersion kLevels[] = {xBaseIII, xBaseIV, xBaseVII, xFoxPro};
    const XBaseVersion level = kLevels[data[0] & 3];

    MemoryStream stream;
    stream.writeAt(data + 1, size - 1, 0);
    std::unique_ptr<MemoFile> memo;
    if (level == xFoxPro) memo = std::make_unique<FoxProMemoFile>(nullptr);
    else memo = std::make_unique<DbaseMemoFile>(nullptr);
    memo->setDbfVersion(level);
    memo->setStream(&stream);
    memo->setMode(pfMemoryOpen);
    memo->open();

    std::vector<int> blocks{-1, 0, 1, 2, 3, 7, 8, 9, 511, 512, INT_MAX};
    for (std::size_t at = 1; at + 4 <= size && blocks.size() < 24; at += 37) {
        std::int32_t block = 0;
        std::memcpy(&block, data + at, 4);
        blocks.push_back(block);
    }
    std::string text;
    std::string back;
    for (int block : blocks) {
        memo->readMemo(block, text);
        if (static_cast<std::int64_t>(text.size()) > stream.size()) std::abort();

        // Starting with text of our own: a level-3 memo that began like a block header would read
        // as one. And a level-3 memo ends at its terminator, so its text cannot hold one.
        std::string changed = "fuzz" + text.substr(0, std::min<std::size_t>(text.size() / 2, 256));
        if (level == xBaseIII) std::replace(changed.begin(), changed.end(), '\x1A', 'x');
        int where = block;
        try {
            memo->writeMemo(where, static_cast<int>(text.size()), changed);
        } catch (const DbfError&) {
            continue;
        }
        memo->readMemo(where, back);
        if (back != changed) std::abort();
    }
    memo->close();
    return 0;
}
