#include "plot/ShownText.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace kavro {

namespace {
// Every text the layers below give the windows, for lupdate; numbers as %1, %2 ...
[[maybe_unused]] const char* const belowTheWindows[] = {
    // the control thread's status block
    QT_TRANSLATE_NOOP("CoreText", "Disconected "),
    QT_TRANSLATE_NOOP("CoreText", "Connecting ..."),
    QT_TRANSLATE_NOOP("CoreText", "%1 cps "),
    QT_TRANSLATE_NOOP("CoreText", "%1 deg. "),
    QT_TRANSLATE_NOOP("CoreText", "%1 µA "),
    QT_TRANSLATE_NOOP("CoreText", "%1 V "),
    QT_TRANSLATE_NOOP("CoreText", "%1 min."),
    QT_TRANSLATE_NOOP("CoreText", "<%1 min."),
    // scan states
    QT_TRANSLATE_NOOP("CoreText", "Idle"),
    QT_TRANSLATE_NOOP("CoreText", "Idle (press reset to enable changes)"),
    QT_TRANSLATE_NOOP("CoreText", "Scanning "),
    QT_TRANSLATE_NOOP("CoreText", "Scanning %1 deg to %2 deg"),
    QT_TRANSLATE_NOOP("CoreText", "Scan paused "),
    QT_TRANSLATE_NOOP("CoreText", "Scan paused %1 deg to %2 deg"),
    QT_TRANSLATE_NOOP("CoreText", "Repositioning to %1 deg"),
    QT_TRANSLATE_NOOP("CoreText", "Unconditional scannig"),
    QT_TRANSLATE_NOOP("CoreText", "Moving arm"),
    QT_TRANSLATE_NOOP("CoreText", "Pause unconditional scan"),
    QT_TRANSLATE_NOOP("CoreText", "Adjusting"),
    QT_TRANSLATE_NOOP("CoreText", "Coarse angle calibration"),
    // the scan list's entries and the readout under the mouse
    QT_TRANSLATE_NOOP("CoreText", "Live at %1/%2  [deg/sec]"),
    QT_TRANSLATE_NOOP("CoreText", "%1/%2  [deg/sec]"),
    QT_TRANSLATE_NOOP("CoreText", "%1 deg, ----"),
    QT_TRANSLATE_NOOP("CoreText", "%1 deg, %2 cps"),
    // the plot's and the printout's header
    QT_TRANSLATE_NOOP("CoreText", "%1 deg to %2 deg"),
    // the support notice without a phone number in the settings
    QT_TRANSLATE_NOOP("CoreText", " not set (rtg.ini [Support] phone)"),
    // the scalar window: list names, table headers, the independent variables and the chart
    QT_TRANSLATE_NOOP("CoreText", "N/A"),
    QT_TRANSLATE_NOOP("CoreText", "none"),
    QT_TRANSLATE_NOOP("CoreText", "No."),
    QT_TRANSLATE_NOOP("CoreText", "DHV"),
    QT_TRANSLATE_NOOP("CoreText", "RRS"),
    QT_TRANSLATE_NOOP("CoreText", "FS"),
    QT_TRANSLATE_NOOP("CoreText", "DP"),
    QT_TRANSLATE_NOOP("CoreText", "FT"),
    QT_TRANSLATE_NOOP("CoreText", "XRTC"),
    QT_TRANSLATE_NOOP("CoreText", "Intensity"),
    QT_TRANSLATE_NOOP("CoreText", "[cps]"),
    QT_TRANSLATE_NOOP("CoreText", "E. S. %1"),
    QT_TRANSLATE_NOOP("CoreText", "Detector HV"),
    QT_TRANSLATE_NOOP("CoreText", "Rotary radiator selection"),
    QT_TRANSLATE_NOOP("CoreText", "Filter selection"),
    QT_TRANSLATE_NOOP("CoreText", "Detector position"),
    QT_TRANSLATE_NOOP("CoreText", "Filter thicknes"),
    QT_TRANSLATE_NOOP("CoreText", "X-ray tube current"),
    QT_TRANSLATE_NOOP("CoreText", "Radiation counts vs. Detector HV"),
    QT_TRANSLATE_NOOP("CoreText", "Radiation counts vs. Rotary radiator selection"),
    QT_TRANSLATE_NOOP("CoreText", "Radiation counts vs. Filter selection"),
    QT_TRANSLATE_NOOP("CoreText", "Radiation counts vs. Detector position"),
    QT_TRANSLATE_NOOP("CoreText", "Radiation counts vs. Filter thickness"),
    QT_TRANSLATE_NOOP("CoreText", "Radiation counts vs. X-ray tube current"),
    QT_TRANSLATE_NOOP("CoreText", "Detector HV [V]"),
    QT_TRANSLATE_NOOP("CoreText", "Filter thickness [mm]"),
    QT_TRANSLATE_NOOP("CoreText", "X-ray tube current [µA]"),
    // the evaluation: the peak table's headers and the mean spacing and edge lines
    QT_TRANSLATE_NOOP("CoreText", "Line"),
    QT_TRANSLATE_NOOP("CoreText", "FWHM [°]"),
    QT_TRANSLATE_NOOP("CoreText", "Height [cps]"),
    QT_TRANSLATE_NOOP("CoreText", "Net area [counts]"),
    QT_TRANSLATE_NOOP("CoreText", "u(net area) [counts]"),
    QT_TRANSLATE_NOOP("CoreText", "Profile"),
    QT_TRANSLATE_NOOP("CoreText", "Cut"),
    QT_TRANSLATE_NOOP("CoreText", "Area [counts]"),
    QT_TRANSLATE_NOOP("CoreText", "unidentified"),
    QT_TRANSLATE_NOOP("CoreText", "Gaussian"),
    QT_TRANSLATE_NOOP("CoreText", "Lorentzian"),
    QT_TRANSLATE_NOOP("CoreText", "pseudo-Voigt"),
    QT_TRANSLATE_NOOP("CoreText", "cut"),
    QT_TRANSLATE_NOOP("CoreText", "d = %1 ± %2 pm (fitted to %3 peak)"),
    QT_TRANSLATE_NOOP("CoreText", "d = %1 ± %2 pm (fitted to %3 peaks)"),
    QT_TRANSLATE_NOOP("CoreText", "d = %1 ± %2 pm (fitted to %3 peak with the arm's zero, whose "
                                  "uncertainty adds %4 pm)"),
    QT_TRANSLATE_NOOP("CoreText", "d = %1 ± %2 pm (fitted to %3 peaks with the arm's zero, whose "
                                  "uncertainty adds %4 pm)"),
    QT_TRANSLATE_NOOP("CoreText",
                      "the arm's zero stands %1 ± %2° off in 2θ: within its uncertainty"),
    QT_TRANSLATE_NOOP("CoreText",
                      "the arm's zero stands %1 ± %2° off in 2θ: calibrate it in Setup"),
    QT_TRANSLATE_NOOP("CoreText", "the arm's zero is taken as %1 ± %2° in 2θ: one line cannot fit "
                                  "it; u(d) includes it"),
    QT_TRANSLATE_NOOP("CoreText", "the same angles fit d = %1 ± %2 pm with the arm's zero at %3 ± "
                                  "%4° as well, reading %5 for %6: nothing measured tells the two "
                                  "readings apart"),
    QT_TRANSLATE_NOOP("CoreText", "dead-time correction for a non-paralysable counter, n = m / (%1 "
                                  "− mτ): rates raised by up to %2 %"),
    QT_TRANSLATE_NOOP("CoreText", "dead-time correction for a paralysable counter, m = n e^(−nτ): "
                                  "rates raised by up to %1 %"),
    QT_TRANSLATE_NOOP("CoreText", "√E = a (Z − σ): a = %1 ± %2 √eV, σ = %3 ± %4; a² = %5 ± %6 eV "
                                  "(Rydberg energy %7 eV)"),
    QT_TRANSLATE_NOOP("CoreText",
                      "Edge at 2θ = %1 ± %2°: λ = %3 ± %4 pm, E = %5 ± %6 keV, no tabulated K "
                      "edge near"),
    QT_TRANSLATE_NOOP("CoreText",
                      "Edge at 2θ = %1 ± %2°: λ = %3 ± %4 pm, E = %5 ± %6 keV, %7 K edge (%8 keV)"),
    // the scalar experiments' fits under the scalar chart, and why a fit was refused
    QT_TRANSLATE_NOOP("CoreText", "Plateau %1 to %2 V, slope %3 ± %4 % per %5 V: work at %6 V"),
    QT_TRANSLATE_NOOP("CoreText", "%1 filter: μ = %2 ± %3 /mm, half-value thickness %4 ± %5 mm, "
                                  "μ/ρ = %6 ± %7 cm²/g"),
    QT_TRANSLATE_NOOP("CoreText",
                      "τ = %1 ± %2 µs (non-paralysable; paralysable: %3 ± %4 µs); at %5 "
                      "µA the rate is %6 % below linear"),
    QT_TRANSLATE_NOOP("CoreText",
                      "No fit: the fit needs rows at %1 different detector HVs; the table has %2"),
    QT_TRANSLATE_NOOP("CoreText",
                      "No fit: the fit needs rows at %1 different tube currents; the table has %2"),
    QT_TRANSLATE_NOOP("CoreText", "No fit: the fit needs rows at %1 different filter thicknesses; "
                                  "the table has %2"),
    QT_TRANSLATE_NOOP("CoreText", "No fit: the fit needs at least %1 rows; the table has %2"),
    QT_TRANSLATE_NOOP("CoreText", "No fit: no plateau among the rows: the rate never levels off"),
    QT_TRANSLATE_NOOP("CoreText",
                      "No fit: no row has a filter: choose the filter in the rows' Filter column"),
    QT_TRANSLATE_NOOP("CoreText",
                      "No fit: the rows do not fall off with the thickness: no attenuation to fit"),
    QT_TRANSLATE_NOOP("CoreText", "No fit: the rates do not grow with the tube current: no dead "
                                  "time to fit"),
    // a scan's conditions on the worksheet
    QT_TRANSLATE_NOOP("CoreText", "2θ %1° to %2° in %3° steps, %4 s a step, HV %5 V, no filter"),
    QT_TRANSLATE_NOOP("CoreText",
                      "2θ %1° to %2° in %3° steps, %4 s a step, HV %5 V, %6 filter %7 mm"),
    // the evaluation's refusals of a scan it cannot take as a measurement
    QT_TRANSLATE_NOOP("CoreText", "The scan holds %1 angles but %2 rates"),
    QT_TRANSLATE_NOOP("CoreText",
                      "The dwell time is %1 s: a reading needs a dwell time above %2 s"),
    QT_TRANSLATE_NOOP("CoreText", "The angular step is %1°: a scan needs a step above %2°"),
    QT_TRANSLATE_NOOP("CoreText", "The angle 2θ = %1° lies outside %2° to %3°"),
    QT_TRANSLATE_NOOP("CoreText", "The angles are not in increasing order at 2θ = %1°"),
    QT_TRANSLATE_NOOP("CoreText",
                      "The rate at 2θ = %1° is %2 cps: a counting rate is never negative"),
    QT_TRANSLATE_NOOP("CoreText", "The crystal's spacing is %1 pm: it must be above %2 pm"),
    QT_TRANSLATE_NOOP("CoreText", "The dead time is %1 µs: it must be %2 µs or more"),
    QT_TRANSLATE_NOOP("CoreText", "The instrument's line width is %1°: it must be above %2°"),
    QT_TRANSLATE_NOOP("CoreText", "The rate at 2θ = %1° is %2 cps: a counter with a dead time of "
                                  "%3 µs cannot count that many"),
};

// A number: digits with an optional sign and fraction (either separator), not part of a word
// ("2θ" keeps its 2); or the element of an edge or filter, or a K line's name ("Kβ1"), which
// no language translates.
const QRegularExpression number(
    R"((?<![\w.,])-?\d+(?:[.,]\d+)?(?!\w)|\b[A-Z][a-z]?(?= (?:K edge|filter))|(?<!\w)K[αβ]\d?(?!\w))",
    QRegularExpression::UseUnicodePropertiesOption);
} // namespace

QString shownText(const std::string& english) {
    const QString text = QString::fromStdString(english);
    QStringList numbers;
    QString key;
    qsizetype from = 0;
    for (const auto& match : number.globalMatch(text)) {
        numbers << match.captured();
        key += text.mid(from, match.capturedStart() - from) + '%' + QString::number(numbers.size());
        from = match.capturedEnd();
    }
    key += text.mid(from);
    const QByteArray source = key.toUtf8();
    const QString translated = QCoreApplication::translate("CoreText", source.constData());
    if (translated == key)
        return text;
    QString shown = translated;
    for (const QString& n : numbers)
        shown = shown.arg(n);
    return shown;
}

} // namespace kavro
