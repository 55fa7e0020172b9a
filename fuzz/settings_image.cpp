// The settings image as the apparatus sends it: decoded, kept, and taken by the thread
// into its limits and a live record, then whatever else the input's script brings.
#include "ScriptedLine.h"
#include "ThreadHarness.h"
#include "link/Protocol.h"
#include "link/SettingsImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace kavro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < SettingsImage::size)
        return 0;
    const std::span<const std::uint8_t, SettingsImage::size> image(data, SettingsImage::size);

    // Every byte of the image survives the trip into fields and back.
    const SettingsImage decoded = SettingsImage::fromReply(image);
    const auto memory = decoded.toMemory();
    if (SettingsImage::fromMemory(memory) != decoded)
        std::abort();
    for (std::size_t i = 0; i < SettingsImage::size; ++i)
        if (memory[i] != image[i ^ (i < 10 ? 1 : 0)])
            std::abort();

    // The hello's acknowledgement and a status reply, while the thread sends its 40; the
    // image reply, the acknowledgement of that 40, and the image again for the 40 that
    // reads it again (an image asked for is taken when two reads agree; one that comes
    // before its 40 is noise); then the acknowledgements of the commands that follow the
    // hello, before the rest of the input.
    fuzz::Script script{{.bytes = {reply::Ack}}, {.bytes = {reply::StatusRefresh}}};
    for (int read = 0; read < 2; ++read) {
        script.push_back({.bytes = {reply::Image}});
        script.push_back({.bytes = {image.begin(), image.end()}});
        script.push_back({.bytes = {reply::Ack}});
    }
    script.push_back({.bytes = Bytes(5, reply::Ack)});
    for (auto& step : fuzz::parseScript({data + SettingsImage::size, size - SettingsImage::size}))
        script.push_back(std::move(step));
    fuzz::runThread(script);
    return 0;
}
