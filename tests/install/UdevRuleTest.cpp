#include "Run.h"
#include "support/TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <unistd.h>

namespace kavro::test {
namespace {

const std::string rulePath = std::string(KAVRO_SOURCE_DIR) + "/packaging/60-kavro.rules";

// One key of a rule: KEY{attribute} OP "value".
struct RuleKey {
    std::string key, attribute, op, value;
};
using Rule = std::vector<RuleKey>;

const std::set<std::string> matchKeys{"ACTION",  "DEVPATH",   "KERNEL",     "KERNELS", "NAME",
                                      "SYMLINK", "SUBSYSTEM", "SUBSYSTEMS", "DRIVER",  "DRIVERS",
                                      "ATTR",    "ATTRS",     "ENV",        "TAG",     "TAGS",
                                      "TEST",    "PROGRAM",   "RESULT"};
const std::set<std::string> assignKeys{"NAME",  "SYMLINK", "OWNER",   "GROUP", "MODE",
                                       "TAG",   "ATTR",    "ENV",     "RUN",   "IMPORT",
                                       "LABEL", "GOTO",    "OPTIONS", "SYSCTL"};

// udev's own grammar, read strictly: a line is keys joined by ", ", each with an operator
// its key takes and a value in double quotes.
std::vector<Rule> parseRules(const std::string& text, std::string& error) {
    std::vector<Rule> rules;
    const std::regex keyPattern(R"re(^([A-Z_]+)(\{([^}]+)\})?(==|!=|\+=|-=|:=|=)"([^"]*)"$)re");
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        Rule rule;
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = line.find("\", ", start);
            const std::size_t end = comma == std::string::npos ? line.size() : comma + 1;
            std::smatch m;
            const std::string item = line.substr(start, end - start);
            if (!std::regex_match(item, m, keyPattern)) {
                error = "line " + std::to_string(number) + ": '" + item + "'";
                return {};
            }
            RuleKey key{m[1], m[3], m[4], m[5]};
            const bool matching = key.op == "==" || key.op == "!=";
            if (!(matching ? matchKeys : assignKeys).contains(key.key)) {
                error = "line " + std::to_string(number) + ": " + key.key + key.op;
                return {};
            }
            rule.push_back(key);
            if (comma == std::string::npos)
                break;
            start = comma + 3;
        }
        rules.push_back(rule);
    }
    return rules;
}

bool has(const Rule& rule, const std::string& key, const std::string& attribute,
         const std::string& op, const std::string& value) {
    return std::any_of(rule.begin(), rule.end(), [&](const RuleKey& k) {
        return k.key == key && k.attribute == attribute && k.op == op && k.value == value;
    });
}

// The rule that matches the apparatus's converter in this subsystem.
const Rule* ruleFor(const std::vector<Rule>& rules, const std::string& subsystem) {
    for (const Rule& rule : rules)
        if (has(rule, "SUBSYSTEM", "", "==", subsystem) &&
            (has(rule, "ATTRS", "product", "==", "MQ417") ||
             has(rule, "ATTR", "product", "==", "MQ417")) &&
            (has(rule, "ATTRS", "idVendor", "==", "0403") ||
             has(rule, "ATTR", "idVendor", "==", "0403")))
            return &rule;
    return nullptr;
}

TEST(UdevRule, ParsesAndGivesTheConverterToTheUserWithoutModemManager) {
    std::string error;
    const auto rules = parseRules(readText(rulePath), error);
    ASSERT_FALSE(rules.empty()) << error;

    const Rule* tty = ruleFor(rules, "tty");
    ASSERT_NE(tty, nullptr);
    EXPECT_TRUE(has(*tty, "TAG", "", "+=", "uaccess"));
    EXPECT_TRUE(has(*tty, "ENV", "ID_MM_DEVICE_IGNORE", "=", "1"));
    EXPECT_TRUE(has(*tty, "SYMLINK", "", "+=", "kavro"));
    EXPECT_TRUE(std::any_of(rules.begin(), rules.end(), [](const Rule& rule) {
        return has(rule, "SYMLINK", "", "+=", "kavro-$env{ID_SERIAL_SHORT}") &&
               has(rule, "ENV", "ID_SERIAL_SHORT", "==", "?*");
    }));

    const Rule* port = ruleFor(rules, "usb-serial");
    ASSERT_NE(port, nullptr);
    EXPECT_TRUE(has(*port, "DRIVER", "", "==", "ftdi_sio"));
    EXPECT_TRUE(has(*port, "ATTR", "latency_timer", "=", "1"));

    // Without a kernel driver libftdi1 opens the USB device itself.
    const Rule* usb = ruleFor(rules, "usb");
    ASSERT_NE(usb, nullptr);
    EXPECT_TRUE(has(*usb, "TAG", "", "+=", "uaccess"));

    // Every GOTO has its LABEL.
    std::set<std::string> labels, gotos;
    for (const Rule& rule : rules)
        for (const RuleKey& key : rule) {
            if (key.key == "LABEL")
                labels.insert(key.value);
            if (key.key == "GOTO")
                gotos.insert(key.value);
        }
    EXPECT_FALSE(gotos.empty());
    for (const std::string& target : gotos)
        EXPECT_TRUE(labels.contains(target)) << target;
}

TEST(UdevRule, TheParserRefusesWhatUdevWouldRefuse) {
    for (const char* wrong : {"SUBSYSTEM=\"tty\", TAG+=\"uaccess\"", // assigns a match key
                              "SUBSYSTEM==\"tty\" TAG+=\"uaccess\"", // no comma
                              "ATTRS{product}==MQ417",               // no quotes
                              "SUBSYSTEM==\"tty\", MODE==\"0666\""}) {
        std::string error;
        EXPECT_TRUE(parseRules(wrong, error).empty()) << wrong;
        EXPECT_FALSE(error.empty()) << wrong;
    }
}

// udev itself reads the rule: "udevadm verify" where it exists (systemd 253 and later);
// otherwise, for root, "udevadm test" in a mount namespace of its own where our rule is the
// only one, run on a device it does not match, and its complaints are read.
class UdevReading : public TempDirTest {};

TEST_F(UdevReading, TheRuleWithoutComplaint) {
    if (!haveTool("udevadm"))
        GTEST_FAIL() << "no udevadm: run scripts/setup"; // which installs udev
    if (runCommand("udevadm verify --help").status == 0) {
        const auto check = runCommand("udevadm verify --no-style " + quoted(rulePath));
        EXPECT_EQ(check.status, 0) << check.output;
        return;
    }
    if (::geteuid() != 0 || !haveTool("unshare"))
        GTEST_SKIP() << "this udevadm has no 'verify', and only root may hide the system's rules";
    std::filesystem::copy_file(rulePath, dir / "60-kavro.rules");
    const std::string script =
        "mount --bind " + quoted(dir.string()) + " /usr/lib/udev/rules.d && " +
        "for d in /etc/udev/rules.d /run/udev/rules.d /lib/udev/rules.d; do "
        "[ -d $d ] && [ ! $d -ef /usr/lib/udev/rules.d ] && mount -t tmpfs none $d; done; " +
        "udevadm test --action=add /sys/class/tty/console";
    const auto check = runCommand("unshare -m sh -c " + quoted(script));
    ASSERT_NE(check.output.find("Reading rules file: /usr/lib/udev/rules.d/60-kavro.rules"),
              std::string::npos)
        << check.output;
    EXPECT_EQ(check.output.find("60-kavro.rules:"), std::string::npos) << check.output;
}

} // namespace
} // namespace kavro::test
