#include "sim/StoredImage.h"

#include "core/Real6.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace kavro {

namespace {

// Byte offsets in the image.
constexpr std::size_t lastPositionAt = 2, lastPositionCopyAt = 4, armMinAt = 6, armMaxAt = 8,
                      dwellAt = 10, angularStepAt = 12, hvSettingAt = 14, roiCountAt = 15,
                      roisAt = 16, thicknessAt = 36, radiatorAt = 43, filterAt = 44,
                      detectorPosAt = 45, countTimeAt = 46, hvLimitAt = 50, hvLimitOnAt = 51,
                      offsetEnabledAt = 53, markerAt = 54;
constexpr std::size_t wordsSentHighFirst = 5;
constexpr int maxArmPosition = 3600;
constexpr int defaultLower = 300, defaultUpper = 2400, defaultPosition = 900;
// 27.00 to 33.00 deg in steps of 0.1 deg at 1.0 s: "1 min." by the program's estimate.
constexpr int factoryDwellTenths = 10, factoryAngularStep = 2;
constexpr struct { std::uint16_t start, end; } factoryRegion{540, 660};

void putWord(StoredImage::Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

} // namespace

StoredImage::Bytes StoredImage::defaults() {
    Bytes b{};
    putWord(b, lastPositionAt, defaultPosition);
    putWord(b, lastPositionCopyAt, defaultPosition);
    putWord(b, armMinAt, defaultLower);
    putWord(b, armMaxAt, defaultUpper);
    // From the factory: a first scan that shows peaks within a minute, over the
    // first-order NaCl lines of the copper tube (K-beta 28.6 deg, K-alpha 31.7 deg).
    putWord(b, dwellAt, factoryDwellTenths);
    putWord(b, angularStepAt, factoryAngularStep);
    b[roiCountAt] = 1;
    putWord(b, roisAt, factoryRegion.start);
    putWord(b, roisAt + 2, factoryRegion.end);
    b[hvSettingAt] = 95;
    putWord(b, countTimeAt, 100);
    b[hvLimitAt] = 130;
    b[hvLimitOnAt] = 1;
    b[offsetEnabledAt] = 1;
    b[markerAt] = 'W';
    b[markerAt + 1] = 'W';
    return b;
}

StoredImage::StoredImage(std::string eepromFile)
    : file_(std::move(eepromFile)), bytes_(defaults()) {
    if (file_.empty())
        return;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec))
        return;
    std::ifstream in(file_, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        throw std::runtime_error("cannot read the eeprom file " + file_);
    if (content.size() != bytes_.size())
        throw std::runtime_error("the eeprom file " + file_ + " is not a 64-byte image");
    std::copy(content.begin(), content.end(), bytes_.begin());
}

StoredImage::Bytes StoredImage::wireOrder() const {
    Bytes out = bytes_;
    for (std::size_t w = 0; w < wordsSentHighFirst; ++w)
        std::swap(out[2 * w], out[2 * w + 1]);
    return out;
}

std::string StoredImage::commit(const Bytes& image) {
    bytes_ = image;
    if (file_.empty())
        return {};
    // Written beside and renamed over, so a failed save leaves the previous image whole.
    const std::string temporary = file_ + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
        out.flush();
        if (!out)
            return "cannot write " + temporary;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file_, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return "cannot replace " + file_;
    }
    return {};
}

void StoredImage::corrupt() {
    bytes_[markerAt + 1] = 'N';
    putWord(bytes_, armMaxAt, 4000);
}

std::uint16_t StoredImage::word(std::size_t at) const {
    return static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8));
}

bool StoredImage::limitsValid() const {
    return word(armMinAt) < word(armMaxAt) && word(armMaxAt) <= maxArmPosition;
}

int StoredImage::lowerLimit() const {
    return limitsValid() ? word(armMinAt) : defaultLower;
}
int StoredImage::upperLimit() const {
    return limitsValid() ? word(armMaxAt) : defaultUpper;
}

int StoredImage::lastPosition() const {
    const int p = static_cast<std::int16_t>(word(lastPositionAt));
    return p >= 0 && p <= maxArmPosition ? p : defaultPosition;
}

PhysicalSetup StoredImage::physicalSetup(double tubeCurrentUa) const {
    Real6 thickness;
    std::copy_n(bytes_.begin() + thicknessAt, thickness.size(), thickness.begin());
    PhysicalSetup setup;
    setup.radiator = bytes_[radiatorAt];
    setup.filter = bytes_[filterAt];
    setup.filterThicknessMm = fromReal6(thickness);
    setup.detectorPos = bytes_[detectorPosAt];
    setup.tubeCurrentUa = tubeCurrentUa;
    return setup;
}

} // namespace kavro
