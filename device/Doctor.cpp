#include "device/Doctor.h"

#include <algorithm>
#include <cstdio>

namespace kavro {

bool ConverterFinding::isApparatus() const {
    return description == apparatusDescription;
}

bool DoctorReport::apparatusAnswered() const {
    return std::any_of(converters.begin(), converters.end(),
                       [](const ConverterFinding& c) { return c.answered; });
}

void helloProblems(const ConverterFinding& c, const std::string& where,
                   std::vector<DoctorProblem>& problems) {
    if (c.helloTried && !c.access && !c.answered)
        problems.push_back({"No answer to the hello on " + where,
                            "Switch the apparatus on, check the cable between the converter "
                            "and the apparatus, and that no other program uses the converter."});
    if (c.answered && c.marker != "WW")
        problems.push_back(
            {"The apparatus's settings image on " + where + " has no valid marker",
             "kavro writes a corrected image when it connects (arm limits and "
             "position go back to their defaults); check the arm before scanning."});
}

std::string problemsAndResult(const DoctorReport& report) {
    std::string out;
    if (!report.problems.empty())
        out += report.simulated ? "Problems for the real apparatus (not for the simulator):\n"
                                : "Problems:\n";
    for (const DoctorProblem& problem : report.problems)
        out += "  PROBLEM: " + problem.text + "\n    Fix: " + problem.fix + "\n";
    if (report.apparatusAnswered())
        out += "An apparatus answered.\n";
    else
        out += report.simulated ? "No real apparatus answered; the program runs on its simulator.\n"
                                : "No apparatus answered.\n";
    return out;
}

std::string printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

} // namespace kavro
