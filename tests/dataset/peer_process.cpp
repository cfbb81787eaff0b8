// The dataset tests' peer is the dataset_peer program built beside them.
#include "peer_process.h"

namespace dataset_test {

PeerProcess::PeerProcess() : test_support::PeerProcess(TARNWELL_DATASET_PEER) {}

}  // namespace dataset_test
