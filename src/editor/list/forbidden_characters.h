// The characters the insurer's written rules forbid in a list's texts: control characters and
// " ' < > &. Texts are judged as decoded: Iran System fields through their codec, the other text
// fields through the code page they are shown in.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace editor {

// How a finding names the first forbidden character of a text ("«&»", or "كنترلي U+0009" for a
// control character); nothing when the text has none.
std::optional<std::string> firstForbiddenCharacter(std::string_view utf8);

// The same for the stored bytes of a text field of a single-byte code page: which byte values
// decode to a forbidden character is worked out once, from the code page itself.
class ForbiddenBytes {
public:
    explicit ForbiddenBytes(unsigned codePage);
    std::optional<std::string> firstIn(std::string_view stored) const;

private:
    unsigned m_codePage;
    std::array<bool, 256> m_forbidden{};
};

}  // namespace editor
