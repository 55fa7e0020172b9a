#include "Bench.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kavro::test {
namespace {

// 0.02 s
void sendFastGate(Bench& bench) {
    bench.send({'T', 0x00, 0x02});
}

std::vector<std::uint8_t> imageReply(Bench& bench) {
    bench.replies();
    bench.send({'x'});
    const auto replies = bench.replies();
    EXPECT_EQ(codesOf(replies), "6x");
    const std::string& p = replies.back().payload;
    return {p.begin(), p.end()};
}

TEST(Apparatus, AcknowledgesTheHelloAndTheCommandsThatWaitForIt) {
    Bench bench;
    bench.send({'T', 0x00, 0x32});
    EXPECT_EQ(codesOf(bench.replies()), "6");
    // Each of these is acknowledged once, in order, with nothing else in between.
    bench.send({0x05, 0x0E, 'H',  'h',  'G', 'g',  'V',  95,  'O',  0,    0,   0x1B, 0x03,
                0x84, 'a',  0x01, 0x2C, 'A', 0x09, 0x60, 'W', 0x03, 0x84, 'e', 'P'});
    EXPECT_EQ(codesOf(bench.replies()), "66666666666666");
    // Reset, image block and commit are never acknowledged; unknown bytes are ignored.
    bench.send({'R', 'Z', 0x7F});
    std::vector<std::uint8_t> block(64, 0);
    block.insert(block.begin(), 'X');
    block.push_back('!');
    bench.send(block);
    EXPECT_EQ(codesOf(bench.replies()), "");
}

TEST(Apparatus, SendsTheImageWithTheFirstFiveWordsHighByteFirst) {
    Bench bench;
    const auto image = imageReply(bench);
    ASSERT_EQ(image.size(), 64u);
    const std::vector<std::uint8_t> words(image.begin(), image.begin() + 10);
    EXPECT_EQ(words, (std::vector<std::uint8_t>{0x00, 0x00, 0x03, 0x84, 0x03, 0x84, 0x01, 0x2C,
                                                0x09, 0x60}));
    // From the factory, low byte first from here on: dwell 1.0 s, steps of 0.1 deg, one
    // region 27.00 to 33.00 deg.
    EXPECT_EQ(image[10], 10);
    EXPECT_EQ(image[11], 0);
    EXPECT_EQ(image[12], 2);
    EXPECT_EQ(image[14], 95);
    EXPECT_EQ(image[15], 1);
    EXPECT_EQ((std::vector<std::uint8_t>(image.begin() + 16, image.begin() + 20)),
              (std::vector<std::uint8_t>{0x1C, 0x02, 0x94, 0x02}));
    EXPECT_EQ(image[46], 100); // countTime
    EXPECT_EQ(image[50], 130);
    EXPECT_EQ(image[51], 1);
    EXPECT_EQ(image[53], 1);
    EXPECT_EQ(image[54], 'W');
    EXPECT_EQ(image[55], 'W');
}

// An image as the host writes it: limits 400 and 2200, position 1000, radiator Fe.
std::vector<std::uint8_t> writtenImage() {
    std::vector<std::uint8_t> image(64, 0);
    const auto put = [&](std::size_t at, int v) {
        image[at] = static_cast<std::uint8_t>(v & 0xFF);
        image[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    put(2, 1000);
    put(4, 1000);
    put(6, 400);
    put(8, 2200);
    image[43] = 4;
    image[54] = image[55] = 'W';
    return image;
}

void writeImage(Bench& bench, const std::vector<std::uint8_t>& image, bool commit) {
    // The host re-declares limits and position inside the sequence and does not wait for
    // their acknowledgements: none may come.
    const std::vector<std::uint8_t> redeclare{'a', 0x01, 0x2C, 'A', 0x09, 0x60, 'W', 0x03, 0x84};
    std::vector<std::uint8_t> bytes(1, 'X');
    bytes.insert(bytes.end(), image.begin(), image.end());
    bytes.insert(bytes.end(), redeclare.begin(), redeclare.end());
    if (commit)
        bytes.push_back('!');
    bench.send(bytes);
    EXPECT_EQ(codesOf(bench.replies()), "");
}

std::vector<std::uint8_t> asSent(std::vector<std::uint8_t> image) {
    for (std::size_t i = 0; i < 10; i += 2)
        std::swap(image[i], image[i + 1]);
    return image;
}

ApparatusOptions withEeprom(const std::string& file) {
    ApparatusOptions options;
    options.eepromFile = file;
    return options;
}

TEST(Apparatus, CommittedImageSurvivesResetReconnectionAndRestart) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("kavro-sim-eeprom-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string eeprom = (dir / "eeprom.bin").string();
    {
        Bench bench(withEeprom(eeprom));
        writeImage(bench, writtenImage(), true);
        EXPECT_EQ(bench.apparatus.physicalSetup().radiator, 4);
        bench.send({'R'});
        bench.apparatus.hostConnected(bench.now);
        EXPECT_EQ(imageReply(bench), asSent(writtenImage()));
    }
    {
        Bench restarted(withEeprom(eeprom));
        EXPECT_EQ(imageReply(restarted), asSent(writtenImage()));
        // A block without its commit changes nothing.
        auto other = writtenImage();
        other[43] = 7;
        writeImage(restarted, other, false);
        restarted.send({'R'});
        EXPECT_EQ(imageReply(restarted), asSent(writtenImage()));
    }
    std::filesystem::remove_all(dir);
}

TEST(Apparatus, RefusesAnEepromFileThatIsNoImage) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("kavro-sim-bad-eeprom-" + std::to_string(::getpid()));
    { std::ofstream(file) << "short"; }
    EXPECT_THROW(Apparatus(withEeprom(file.string())), std::runtime_error);
    std::filesystem::remove(file);
}

TEST(Apparatus, ForgetsACommandCutOffMidway) {
    Bench bench;
    bench.send({'X', 1, 2, 3}); // the rest never comes
    bench.wait(500);
    bench.send({'R'});
    EXPECT_EQ(imageReply(bench)[55], 'W');
}

struct RunCase {
    int target;
    int step;
    std::vector<int> positions;
};

class RunSteps : public ::testing::TestWithParam<RunCase> {};

// From 900 with a 0.02 s gate: a W then an S at every step, 3 after the last reading,
// which is taken at the target even when the distance is not a multiple of the step.
TEST_P(RunSteps, ReportsEveryStepAndEndsAtTheTarget) {
    const RunCase& c = GetParam();
    Bench bench;
    sendFastGate(bench);
    bench.send({0x1B, c.target >> 8, c.target & 0xFF, 'S', c.step - 1});
    bench.waitFor(3);
    const auto replies = bench.replies();
    std::string expected = "666";
    for (std::size_t i = 0; i < c.positions.size(); ++i)
        expected += "WS";
    EXPECT_EQ(codesOf(replies), expected + "3");
    EXPECT_EQ(positionsOf(replies), c.positions);
    const Millis travel = std::abs(c.target - 900) * 20;
    EXPECT_EQ(bench.now, static_cast<Millis>(c.positions.size()) * 20 + travel);
}

INSTANTIATE_TEST_SUITE_P(Apparatus, RunSteps,
                         ::testing::Values(RunCase{905, 1, {900, 901, 902, 903, 904, 905}},
                                           RunCase{907, 2, {900, 902, 904, 906, 907}},
                                           RunCase{910, 4, {900, 904, 908, 910}},
                                           RunCase{935, 10, {900, 910, 920, 930, 935}},
                                           RunCase{890, 4, {900, 896, 892, 890}},
                                           RunCase{900, 10, {900}}));

TEST(Apparatus, StopEndsTheRunWhereTheArmHasGot) {
    Bench bench;
    sendFastGate(bench);
    bench.send({0x1B, 0x04, 0x00, 'S', 9}); // towards 1024 in steps of 10
    bench.wait(20 + 5 * 20 + 10);           // first reading, then halfway through the first move
    bench.replies();
    bench.send({'P'});
    auto replies = bench.replies();
    EXPECT_EQ(codesOf(replies), "6W3");
    EXPECT_EQ(positionsOf(replies), std::vector<int>{905});
    bench.wait(2000);
    EXPECT_EQ(codesOf(bench.replies()), "");
    // Stop without a run: only the acknowledgement.
    bench.send({'P'});
    EXPECT_EQ(codesOf(bench.replies()), "6");
}

TEST(Apparatus, RunStopsAtTheArmLimits) {
    Bench bench;
    sendFastGate(bench);
    bench.send({'A', 0x03, 0x8E}); // upper limit 910
    bench.send({0x1B, 0x04, 0x00, 'S', 3});
    bench.waitFor(3);
    auto replies = bench.replies();
    EXPECT_EQ(positionsOf(replies), (std::vector<int>{900, 904, 908, 910}));
    EXPECT_EQ(codesOf(replies).substr(codesOf(replies).size() - 3), "Sm3");

    bench.send({'a', 0x03, 0x84}); // lower limit 900 beside the arm at 910
    bench.send({0x1B, 0x00, 0x00, 'S', 0});
    bench.waitFor(3);
    replies = bench.replies();
    EXPECT_EQ(positionsOf(replies).back(), 900);
    EXPECT_EQ(codesOf(replies).substr(codesOf(replies).size() - 3), "Sm3");
}

TEST(Apparatus, ScalarCountAnswersAfterItsTimeAndEndsOnRequest) {
    Bench bench;
    bench.send({'H', 'C', 0x00, 0x64}); // one second
    bench.wait(999);
    EXPECT_EQ(codesOf(bench.replies()), "66");
    bench.wait(1);
    auto replies = bench.replies();
    ASSERT_EQ(codesOf(replies), "C");
    EXPECT_EQ(replies[0].payload.size(), 6u);
    EXPECT_NE(replies[0].payload, "FFFFFF");

    bench.send({'C', 0x03, 0xE8});
    bench.wait(300);
    bench.send({'e'});
    replies = bench.replies();
    ASSERT_EQ(codesOf(replies), "66C");
    EXPECT_EQ(replies[2].payload, "FFFFFF");
    bench.wait(20000);
    EXPECT_EQ(codesOf(bench.replies()), "");
}

TEST(Apparatus, ReportsRateAtTheGateAndTubeCurrentWhileIdle) {
    Bench bench;
    bench.send({'T', 0x00, 0x32});
    bench.bytes();
    bench.wait(4000);
    const auto all = splitReplies(bench.bytes());
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](auto& r) { return r.code == 'c'; }), 8);
    const auto current =
        std::find_if(all.begin(), all.end(), [](auto& r) { return r.code == 'I'; });
    ASSERT_NE(current, all.end());
    EXPECT_NEAR(static_cast<double>(current->value()), 85, 2);
}

TEST(Apparatus, ResetEndsARunSilentlyAndKeepsTheArmWhereItIs) {
    Bench bench;
    sendFastGate(bench);
    bench.send({0x1B, 0x04, 0x00, 'S', 0});
    bench.wait(100);
    bench.send({'R'});
    bench.replies();
    bench.wait(5000);
    EXPECT_EQ(codesOf(bench.replies()), "");
    bench.send({0x1B, 0x00, 0x00, 'S', 0, 'P'});
    const auto positions = positionsOf(bench.replies());
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_GT(positions[0], 900);
    EXPECT_LT(positions[0], 910);
}

TEST(Apparatus, CoarseCalibrationGoesToTheReferenceAndBack) {
    Bench bench;
    bench.send({'W', 0x00, 0x32}); // declare position 50
    bench.replies();
    bench.send({0x01});
    bench.waitFor(3);
    const auto replies = bench.replies();
    EXPECT_EQ(positionsOf(replies), (std::vector<int>{30, 10, 0, 20, 40, 50}));
    EXPECT_EQ(replies.back().code, 3);
    EXPECT_EQ(bench.now, 100 * 20);
}

TEST(Apparatus, TracesCommandsAndRepliesDecoded) {
    Bench bench;
    std::vector<std::string> lines;
    bench.apparatus.setTrace([&](const std::string& line) { lines.push_back(line); });
    bench.send({'T', 0x00, 0x32, 'S', 0});
    EXPECT_EQ(lines.at(0), "> T 0032 (gate 0.50 s)");
    EXPECT_EQ(lines.at(1), "< 06 (ack)");
    EXPECT_EQ(lines.at(2), "> S 00 (run, step 1)");
    EXPECT_EQ(lines.at(4), "< W 0384 (45.00 deg)");
}

} // namespace
} // namespace kavro::test
