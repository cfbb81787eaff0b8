// The tests' handle on the second program (dataset_peer): one command sent and one answer read
// at a time, ended when the handle goes.
#pragma once

#include "support/peer_process.h"

namespace dataset_test {

class PeerProcess : public test_support::PeerProcess {
public:
    PeerProcess();
};

}  // namespace dataset_test
