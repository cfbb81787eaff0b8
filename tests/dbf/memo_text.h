// The memo text the memo tests and their second process write for a key: the key, then filler
// whose length follows from the key, so that memos take one, two or several blocks.
#pragma once

#include <string>

namespace dbf::test {

inline std::string memoText(const std::string& key)
{
    std::size_t hash = 0;
    for (char c : key) hash = hash * 31 + static_cast<unsigned char>(c);
    std::string text = key + ":";
    const std::size_t length = 20 + hash % 1400;
    for (std::size_t i = 0; text.size() < length; ++i) text += static_cast<char>('a' + (hash + i) % 26);
    return text + "\r\n" + key;
}

}  // namespace dbf::test
