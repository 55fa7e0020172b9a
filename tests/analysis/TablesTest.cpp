// The conversions and the tables, checked against public values from references other than
// the ones the tables were taken from where one exists.
#include "analysis/Evaluation.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace kavro::analysis {
namespace {

double lineOf(std::string_view anode, std::string_view name) {
    for (const CharacteristicLine& line : linesOf(anode))
        if (line.name == name)
            return line.wavelengthPm;
    ADD_FAILURE() << anode << " " << name << " is not in the table";
    return 0.0;
}

TEST(LineTable, WavelengthsMatchPublicEnergies) {
    // Energies from the X-ray Data Booklet (LBNL), Table 1-2, in keV.
    struct Case {
        std::string_view anode, line;
        double energyKeV;
    };
    for (const Case& c :
         {Case{"Cu", "Kα1", 8.04778}, Case{"Cu", "Kα2", 8.02783}, Case{"Cu", "Kβ1", 8.90529},
          Case{"Mo", "Kα1", 17.47934}, Case{"Mo", "Kβ1", 19.6083}, Case{"Fe", "Kα1", 6.40384},
          Case{"Co", "Kα1", 6.93032}, Case{"Ag", "Kα1", 22.16292}, Case{"W", "Kα1", 59.3182},
          Case{"W", "Lα1", 8.3976}, Case{"W", "Lβ1", 9.67235}})
        EXPECT_NEAR(energyKeV(lineOf(c.anode, c.line)), c.energyKeV, 2e-4 * c.energyKeV)
            << c.anode << " " << c.line;
    // The weighted K-alpha a diffractometer sees, as textbooks give it.
    EXPECT_NEAR(lineOf("Cu", "Kα"), 154.18, 0.005);
    EXPECT_NEAR(lineOf("cu", "Kβ1"), 139.22, 0.005);
    EXPECT_NEAR(lineOf("Mo", "Kα"), 71.07, 0.005);
    EXPECT_TRUE(linesOf("Xx").empty());
    for (std::string_view anode : anodes())
        EXPECT_FALSE(linesOf(anode).empty()) << anode;
}

TEST(Bragg, ConvertsBetweenArmAngleWavelengthAndEnergy) {
    // Cu K-alpha on NaCl (200): theta = 15.86 degrees in first order, 33.14 in second.
    EXPECT_NEAR(*armAngleOfWavelengthDeg(154.18, 282.01, 1), 31.73, 0.01);
    EXPECT_NEAR(*armAngleOfWavelengthDeg(154.18, 282.01, 2), 66.28, 0.01);
    EXPECT_FALSE(armAngleOfWavelengthDeg(154.18, 282.01, 4)) << "beyond theta = 90 degrees";
    EXPECT_FALSE(armAngleOfWavelengthDeg(154.18, 282.01, 0));
    EXPECT_NEAR(wavelengthPm(31.73, 282.01, 1), 154.18, 0.01);
    EXPECT_NEAR(wavelengthPm(66.28, 282.01, 2), 154.18, 0.01);
    EXPECT_DOUBLE_EQ(braggAngleDeg(31.73), 15.865);
    EXPECT_NEAR(energyKeV(154.0562), 8.0480, 1e-4);
    EXPECT_NEAR(wavelengthOfEnergyPm(energyKeV(71.07)), 71.07, 1e-9);
    EXPECT_DOUBLE_EQ(axisValue(Axis::armAngle, 40.0, 282.01, 1), 40.0);
    EXPECT_DOUBLE_EQ(axisValue(Axis::braggAngle, 40.0, 282.01, 1), 20.0);
    EXPECT_NEAR(axisValue(Axis::wavelength, 40.0, 282.01, 2),
                282.01 * std::sin(20 * std::numbers::pi / 180), 1e-9);
    EXPECT_NEAR(axisValue(Axis::energy, 31.73, 282.01, 1), 8.04, 0.01);
}

TEST(CrystalAndEdgeTables, HoldTheTabulatedValues) {
    ASSERT_NE(findCrystal("nacl"), nullptr);
    EXPECT_DOUBLE_EQ(findCrystal("nacl")->spacingPm, 282.01);
    EXPECT_DOUBLE_EQ(findCrystal("LiF")->spacingPm, 201.4);
    EXPECT_EQ(findCrystal("Si")->planes, "(111)");
    EXPECT_EQ(findCrystal("quartz"), nullptr);
    // Every Z from 22 to 42, in order, with Ni's K edge at 8.333 keV and Mo's at 20.000.
    int z = 22;
    for (const KEdge& edge : kEdges()) {
        EXPECT_EQ(edge.z, z++);
        if (edge.element == "Ni") {
            EXPECT_DOUBLE_EQ(edge.energyKeV, 8.333);
        }
    }
    EXPECT_GE(z, 43);
    EXPECT_DOUBLE_EQ(kEdges()[42 - 22].energyKeV, 20.0);
}

} // namespace
} // namespace kavro::analysis
