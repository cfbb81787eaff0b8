// One command, one answer.
#include "support/peer_process.h"

#include <optional>
#include <stdexcept>

namespace test_support {

PeerProcess::PeerProcess(const std::string& program) : m_child(program, {}) {}

// Writes the command, then blocks until the peer sends back a newline-ended line; if its output
// ends before one arrives, the peer is taken to have ended and this throws.
std::string PeerProcess::send(const std::string& command) {
    m_child.writeLine(command);
    std::optional<std::string> answer = m_child.readWholeLine();
    if (!answer) throw std::runtime_error("the peer ended");
    return *answer;
}

}  // namespace test_support
