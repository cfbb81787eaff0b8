// The tests' handle on the second program (dataset_peer): started with pipes on its standard
// input and output, one command sent and one answer read at a time, ended when the handle goes.
#pragma once

#include <string>
#include <sys/types.h>

namespace dataset_test {

class PeerProcess {
public:
    PeerProcess();
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Sends one command line and returns the answer line.
    std::string send(const std::string& command);

private:
    pid_t m_pid = -1;
    int m_toPeer = -1;
    int m_fromPeer = -1;
};

}  // namespace dataset_test
