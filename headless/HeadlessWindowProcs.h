#pragma once

#include "control/QuietWindowProcs.h"

#include <functional>

namespace kavro {

// The window procedures of a session without windows: nothing is shown, but a scalar
// result or its failure reaches whoever runs the measurement.
class HeadlessWindowProcs : public QuietWindowProcs {
public:
    // Called with the thread when a scalar result arrives.
    std::function<void(TRS&)> onResult;
    bool scalarAborted = false;

    void appendResultRow(TRS& trs) override {
        if (onResult)
            onResult(trs);
    }
    void abortScalarWait(TRS&) override { scalarAborted = true; }
};

} // namespace kavro
