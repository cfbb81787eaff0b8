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

// The same for the stored bytes of a text field whose characters each come from one byte (a
// single-byte code page, or Iran System, whose glyph bytes each stand for their own letters):
// which byte values decode to a forbidden character is worked out once, through the decoder
// itself, so a row's texts need not be decoded to be judged. A NUL is not one of them: it pads or
// ends a text as the engine reads it.
class ForbiddenBytes {
public:
    using Decoder = std::string (*)(std::string_view stored, unsigned codePage);
    ForbiddenBytes(Decoder decode, unsigned codePage);
    // For the text fields shown through a code page, and for the Iran System fields.
    static ForbiddenBytes ofCodePage(unsigned codePage);
    static ForbiddenBytes ofIranSystem();

    std::optional<std::string> firstIn(std::string_view stored) const;
    // Whether every byte this table forbids is one that mayHoldForbiddenBytes looks for.
    bool coveredByQuickLook() const;

private:
    Decoder m_decode;
    unsigned m_codePage;
    std::array<bool, 256> m_forbidden{};
};

// A quick look at many bytes at once (a whole record image), eight at a time: false when none of
// them is a control byte or one of the marks, so that no text among them needs a closer look.
bool mayHoldForbiddenBytes(std::string_view bytes);

}  // namespace editor
