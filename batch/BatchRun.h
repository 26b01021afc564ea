// SPDX-License-Identifier: MIT
#pragma once
// The batch run behind the Start button: checks the user's input, then cuts
// every listed file into a new file next to it, asking before an existing file
// is replaced and after every failed cut.

class CBatchHost;

enum class EBatchEnd {
    Refused,   // the input was refused; nothing was cut
    Stopped,   // the run stopped at a question, a bad name or the host's request
    Finished,  // the end of the list was reached
};

struct SBatchResult {
    EBatchEnd eEnd = EBatchEnd::Refused;
    int nFailed = 0;  // cuts that failed and were passed over
};

// Runs from start to end on the caller's thread; the host sees every message
// and every progress change as it happens.
SBatchResult RunBatch(CBatchHost& host);
