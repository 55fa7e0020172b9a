// The replies as the control thread reads them: any bytes, in any chunks, between any
// operator actions, through connection, hello and working passes.
#include "ScriptedLine.h"
#include "ThreadHarness.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto script = kavro::fuzz::parseScript({data, size});
    kavro::fuzz::runThread(script);
    return 0;
}
