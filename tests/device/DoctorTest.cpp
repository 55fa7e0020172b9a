#include "device/Doctor.h"

#include "support/Processes.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace kavro;
namespace fs = std::filesystem;

namespace {

// A machine of our own: sysfs with the apparatus's converter on ftdi_sio (ttyUSB0, which
// leads to a kavro-sim pty) and an unbound FT232R, /dev, /proc and udev's rule folders.
class DoctorMachine : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        roots_.serial = {(dir / "sys/class/tty").string(), (dir / "dev").string(),
                         (dir / "proc").string()};
        roots_.usbDevices = (dir / "sys/bus/usb/devices").string();
        roots_.udevRuleDirs = {(dir / "etc/udev/rules.d").string(),
                               (dir / "usr/lib/udev/rules.d").string()};
        roots_.withLibftdi = false; // the test machine's own bus stays out of it
        for (const auto& folder :
             {roots_.serial.sysClassTty, roots_.serial.dev, roots_.serial.proc, roots_.usbDevices})
            fs::create_directories(folder);
        for (const auto& folder : roots_.udevRuleDirs)
            fs::create_directories(folder);
    }

    // A USB device with its first interface; the tty only when ftdi_sio serves it.
    void addConverter(const std::string& usb, const std::string& product, const std::string& serial,
                      int address, const std::string& tty = {}, int latencyMs = 16) {
        const fs::path device = dir / "sys/devices/pci0000:00/usb1" / usb;
        const fs::path interface = device / (usb + ":1.0");
        fs::create_directories(interface);
        test::writeText(device / "idVendor", "0403\n");
        test::writeText(device / "idProduct", "6001\n");
        test::writeText(device / "product", product + "\n");
        test::writeText(device / "serial", serial + "\n");
        test::writeText(device / "busnum", "1\n");
        test::writeText(device / "devnum", std::to_string(address) + "\n");
        fs::create_directory_symlink(device, fs::path(roots_.usbDevices) / usb);
        fs::create_directory_symlink(device, fs::path(roots_.usbDevices) / (usb + ":1.0"));
        if (tty.empty())
            return;
        fs::create_directories(dir / "sys/bus/usb-serial/drivers/ftdi_sio");
        fs::create_directory_symlink(dir / "sys/bus/usb-serial/drivers/ftdi_sio",
                                     interface / "driver");
        const fs::path port = interface / tty;
        fs::create_directories(port);
        test::writeText(port / "latency_timer", std::to_string(latencyMs) + "\n");
        const fs::path entry = fs::path(roots_.serial.sysClassTty) / tty;
        fs::create_directories(entry);
        fs::create_directory_symlink(port, entry / "device");
    }
    void addProcess(int pid, const std::string& comm, const std::string& openFile = {}) {
        const fs::path process = fs::path(roots_.serial.proc) / std::to_string(pid);
        fs::create_directories(process / "fd");
        test::writeText(process / "comm", comm + "\n");
        if (!openFile.empty())
            fs::create_symlink(openFile, process / "fd/3");
    }
    // ttyUSB0 in our /dev is a kavro-sim pty.
    void plugInSimulator(std::vector<std::string> options = {}) {
        sim_ = std::make_unique<test::SimProcess>(std::move(options));
        const std::string pty = sim_->ttyPath();
        ASSERT_FALSE(pty.empty());
        fs::create_symlink(pty, roots_.serial.dev + "/ttyUSB0");
    }
    DoctorReport examine() {
        SystemClock clock;
        return examineConnection(roots_, {}, clock);
    }
    static bool hasProblem(const DoctorReport& report, const std::string& text,
                           const std::string& fix = {}) {
        return std::any_of(report.problems.begin(), report.problems.end(), [&](const auto& p) {
            return p.text.find(text) != std::string::npos && p.fix.find(fix) != std::string::npos;
        });
    }

    DoctorRoots roots_;
    std::unique_ptr<test::SimProcess> sim_;
};

TEST_F(DoctorMachine, EverythingInTheWayIsFoundAndEachProblemSaysItsFix) {
    addConverter("1-1", "MQ417", "FT5XQ2AB", 5, "ttyUSB0");
    addConverter("1-2", "FT232R USB UART", "A1", 7);
    plugInSimulator();
    addProcess(812, "brltty", roots_.serial.dev + "/ttyUSB0");
    addProcess(900, "ModemManager");

    const DoctorReport report = examine();
    ASSERT_EQ(report.converters.size(), 2u);
    const ConverterFinding& apparatus = report.converters[0];
    EXPECT_EQ(apparatus.description, "MQ417");
    EXPECT_EQ(apparatus.serial, "FT5XQ2AB");
    EXPECT_EQ(apparatus.driver, "ftdi_sio");
    EXPECT_EQ(apparatus.tty, roots_.serial.dev + "/ttyUSB0");
    EXPECT_EQ(apparatus.latencyMs, 16u);
    EXPECT_FALSE(apparatus.access);
    EXPECT_TRUE(apparatus.answered);
    EXPECT_EQ(apparatus.marker, "WW");
    const ConverterFinding& other = report.converters[1];
    EXPECT_EQ(other.description, "FT232R USB UART");
    EXPECT_EQ(other.driver, "");
    EXPECT_EQ(other.tty, "");
    EXPECT_FALSE(other.helloTried); // only "MQ417" is greeted
    EXPECT_TRUE(report.apparatusAnswered());

    EXPECT_TRUE(hasProblem(report, "latency timer of " + apparatus.tty + " is 16 ms",
                           "echo 1 | sudo tee /sys/bus/usb-serial/devices/ttyUSB0/latency_timer"));
    EXPECT_TRUE(hasProblem(report, "is held by brltty (pid 812)", "brltty"));
    EXPECT_TRUE(hasProblem(report, "brltty is running (pid 812)", "systemctl mask"));
    EXPECT_FALSE(hasProblem(report, "brltty's udev rules")); // none installed here
    EXPECT_TRUE(hasProblem(report, "ModemManager is running (pid 900)", "udev rule"));
    EXPECT_TRUE(hasProblem(report, "60-kavro.rules) is not installed", "udevadm"));
    for (const DoctorProblem& problem : report.problems)
        EXPECT_FALSE(problem.fix.empty()) << problem.text;

    const std::string text = renderReport(report);
    for (const std::string& line :
         {"\"MQ417\" 0403:6001 serial FT5XQ2AB at " + apparatus.tty,
          std::string("driver: ftdi_sio"), std::string("latency timer: 16 ms"),
          std::string("hello: answered, settings image marker \"WW\""),
          std::string("\"FT232R USB UART\" 0403:6001 serial A1 at USB bus 1 device 7"),
          std::string("driver: none, tty: none"), std::string("brltty: running (pid 812)"),
          std::string("udev rule 60-kavro.rules: not installed"),
          std::string("An apparatus answered.")})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

// brltty need not run yet: its rules start it when a converter it names is plugged in.
TEST_F(DoctorMachine, BrlttysRulesThatNameTheConverterAreAProblem) {
    addConverter("1-1", "MQ417", "FT5XQ2AB", 5, "ttyUSB0", 1);
    const fs::path rules = fs::path(roots_.udevRuleDirs[1]) / "90-brltty-device.rules";
    test::writeText(rules, "ENV{PRODUCT}==\"403/6010/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"bm\"\n");
    SystemClock clock;
    DoctorOptions quick;
    quick.tryHello = false;
    EXPECT_FALSE(hasProblem(examineConnection(roots_, quick, clock), "brltty"));

    test::writeText(rules, "# Device: 0403:6001\nENV{PRODUCT}==\"403/6001/*\", "
                           "ENV{BRLTTY_BRAILLE_DRIVER}=\"at,ce,hm,ht,md\"\n");
    EXPECT_TRUE(hasProblem(examineConnection(roots_, quick, clock),
                           "brltty's udev rules claim the converter (0403:6001)",
                           "brltty-udev.service"));
}

TEST_F(DoctorMachine, AWellSetUpMachineHasNoProblems) {
    addConverter("1-1", "MQ417", "FT5XQ2AB", 5, "ttyUSB0", 1);
    plugInSimulator();
    addProcess(900, "ModemManager"); // harmless once the rule tells it to keep off
    test::writeText(fs::path(roots_.udevRuleDirs[1]) / "60-kavro.rules", "");

    const DoctorReport report = examine();
    EXPECT_TRUE(report.apparatusAnswered());
    EXPECT_EQ(report.udevRule, roots_.udevRuleDirs[1] + "/60-kavro.rules");
    EXPECT_TRUE(report.problems.empty()) << renderReport(report);
}

// The desktop program asks while connected: its own link is no other program's hold.
TEST_F(DoctorMachine, TheProgramsOwnLinkIsNeitherAFaultNorGreetedAgain) {
    addConverter("1-1", "MQ417", "FT5XQ2AB", 5, "ttyUSB0", 1);
    plugInSimulator();
    SerialBackend link = SerialBackend::forPort(roots_.serial.dev + "/ttyUSB0");
    ASSERT_EQ(link.open("MQ417", apparatusLine), LinkStatus::Ok);
    roots_.serial.proc = "/proc"; // where this process's descriptors are

    const DoctorReport report = examine();
    ASSERT_EQ(report.converters.size(), 1u);
    EXPECT_TRUE(report.converters[0].inUseHere);
    EXPECT_FALSE(report.converters[0].access);
    EXPECT_TRUE(report.converters[0].holders.empty());
    EXPECT_FALSE(report.converters[0].helloTried);
    EXPECT_FALSE(hasProblem(report, "held by"));
    EXPECT_NE(renderReport(report).find("in use by this program"), std::string::npos);
}

TEST_F(DoctorMachine, AnApparatusThatDoesNotAnswerOrHasNoValidImage) {
    const struct {
        const char* fault;
        bool answered;
        const char* problem;
    } cases[] = {
        {"silent-hello", false, "No answer to the hello on "},
        {"invalid-image", true, "settings image on "},
    };
    addConverter("1-1", "MQ417", "FT5XQ2AB", 5, "ttyUSB0", 1);
    for (const auto& c : cases) {
        fs::remove(roots_.serial.dev + "/ttyUSB0");
        plugInSimulator({"--fault", c.fault});
        const DoctorReport report = examine();
        EXPECT_EQ(report.apparatusAnswered(), c.answered) << c.fault;
        EXPECT_TRUE(hasProblem(report, c.problem)) << c.fault << "\n" << renderReport(report);
    }
}

TEST_F(DoctorMachine, NoConverterAtAll) {
    addConverter("1-2", "FT232R USB UART", "A1", 7, "ttyUSB0", 16);
    const DoctorReport report = examine();
    EXPECT_FALSE(report.apparatusAnswered());
    EXPECT_TRUE(hasProblem(report, "No converter described \"MQ417\" is attached", "USB cable"));
    // Another device's latency is none of our business.
    EXPECT_FALSE(hasProblem(report, "latency"));
    EXPECT_NE(renderReport(report).find("No apparatus answered."), std::string::npos);
}

TEST_F(DoctorMachine, OnTheSimulatorWhatTheRealLinkLacksIsAFactNotAProblem) {
    addProcess(900, "ModemManager");
    SystemClock clock;
    DoctorOptions options;
    options.simulated = true;
    const DoctorReport report = examineConnection(roots_, options, clock);
    EXPECT_TRUE(report.problems.empty());
    const std::string text = renderReport(report);
    for (const char* line :
         {"Apparatus: the simulator built into kavro", "FTDI converters:\n  none\n",
          "ModemManager: running (pid 900)", "udev rule 60-kavro.rules: not installed",
          "the program runs on its simulator"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("PROBLEM"), std::string::npos) << text;
}

} // namespace
