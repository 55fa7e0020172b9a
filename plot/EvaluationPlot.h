#pragma once

// The evaluation's picture: spectra against a physical axis with their peaks marked and
// labelled, or the transmission of a filtered scan with its absorption edge. One painter
// for the evaluation window, its exports and `kavro-cli analyse --plot`.

#include "analysis/DuaneHunt.h"
#include "analysis/Evaluation.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace kavro {

struct EvaluatedSpectrum {
    std::string name; // the legend's text
    analysis::Spectrum spectrum;
    analysis::Evaluation evaluation;
    // The continuum's limit fitted at the scan's tube voltage, marked on the plot.
    std::optional<analysis::DuaneHuntLimit> continuumLimit = std::nullopt;
};

// Which peak of which spectrum stands out.
struct PeakRef {
    std::size_t spectrum = 0;
    std::size_t peak = 0;
    bool operator==(const PeakRef&) const = default;
};

struct EvaluationPlotRequest {
    std::vector<EvaluatedSpectrum> spectra; // overlaid, each in its own colour
    analysis::Axis axis = analysis::Axis::armAngle;
    double spacingPm = 282.01;
    int order = 1; // the order the wavelength and energy axes are converted with (1..3)
    std::optional<PeakRef> highlighted;
    // Set: the transmission view replaces the spectra.
    std::optional<analysis::Transmission> transmission;
    // The pair's names (without, with filter); empty: the first two spectra's.
    std::string openName, filteredName;
    char decimalSeparator = '.';
    // Fonts, line widths and margins are multiplied by it: 2 or 3 for a projector.
    double styleScale = 1.0;
    // Black axes and texts, a darker grid and heavier curves, for a projector in a lit room.
    bool highContrast = false;
};

// The order the wavelength and energy axes take: the chosen one (1..3); with every order
// tried (0), that of the highlighted peak, else the one most identified peaks share, else 1.
int axisOrder(const std::vector<EvaluatedSpectrum>& spectra, std::optional<PeakRef> highlighted,
              int chosenOrder);

// The colour of the i-th spectrum; distinct for the first eight, then repeating.
QColor spectrumColor(std::size_t index);
// The axis's title with its unit: "λ [pm]".
QString axisTitle(analysis::Axis axis);

// Needs a QGuiApplication (for the fonts).
void paintEvaluation(QPainter& painter, const QRectF& area, const EvaluationPlotRequest& request);
// The picture of a page (PDF, worksheet): a bold title line over the plot, both filling
// `area` whatever its shape.
void paintEvaluationPage(QPainter& painter, const QRectF& area, const QString& title,
                         const EvaluationPlotRequest& request);
// "Cu Kα peaks of nacl.rtg against Wavelength λ [pm]", or the transmission's pair.
QString evaluationTitle(const EvaluationPlotRequest& request);

// The picture as a file, its kind by the path's extension (.png, .svg or .pdf); false with
// the reason in `error` when it could not be written.
bool writeEvaluationPicture(const std::string& path, const EvaluationPlotRequest& request,
                            std::string& error);

} // namespace kavro
