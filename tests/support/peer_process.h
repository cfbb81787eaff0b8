// A peer program that answers each command line with one line, for the tests where a second
// program holds a table or a list open: one command sent and one answer read at a time, the
// peer left to end on its own when the handle goes.
#pragma once

#include <string>

#include "support/child_process.h"

namespace test_support {

class PeerProcess {
public:
    explicit PeerProcess(const std::string& program);
    // Closing its input is the peer's cue to close its files and end.
    ~PeerProcess() { m_child.finish(); }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Sends one command line and returns the answer line.
    std::string send(const std::string& command);

private:
    ChildProcess m_child;
};

}  // namespace test_support
