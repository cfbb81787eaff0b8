// Starting the peer program and talking to it over pipes.
#include "peer_process.h"

#include <csignal>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace dataset_test {

PeerProcess::PeerProcess() {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    m_pid = fork();
    if (m_pid < 0) throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        execl(TARNWELL_DATASET_PEER, TARNWELL_DATASET_PEER, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    m_toPeer = in[1];
    m_fromPeer = out[0];
}

PeerProcess::~PeerProcess() {
    if (m_toPeer >= 0) close(m_toPeer);  // end of input: the peer ends
    if (m_fromPeer >= 0) close(m_fromPeer);
    if (m_pid > 0) {
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
}

std::string PeerProcess::send(const std::string& command) {
    const std::string line = command + "\n";
    if (write(m_toPeer, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("peer does not listen");
    std::string answer;
    char c = 0;
    while (read(m_fromPeer, &c, 1) == 1) {
        if (c == '\n') return answer;
        answer += c;
    }
    throw std::runtime_error("peer ended");
}

}  // namespace dataset_test
