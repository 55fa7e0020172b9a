// The evaluation window on scans of the continuum: each ticked scan's short-wavelength limit
// at the tube voltage given for it, and Planck's constant from two voltages or more.
#include "analysis/DuaneHunt.h"
#include "gui/EvaluationWindow.h"
#include "gui/widgets/NumberField.h"
#include "plot/ShownText.h"
#include "scan/trecdata.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace kavro {

namespace {
// The scan list's entry without its speed: "u25.rtg" of "u25.rtg: 0.1/2.0  [deg/sec]".
QString scanName(const QString& entry) {
    // An entry without ": " comes back whole.
    return entry.section(": ", 0, 0);
}
} // namespace

QWidget* EvaluationWindow::buildDuaneHunt() {
    auto* group = new QGroupBox(tr("Continuum"));
    duaneHunt_ = new QCheckBox(tr("D&uane–Hunt limit"));
    duaneHunt_->setObjectName("duaneHunt");
    duaneHunt_->setToolTip(tr("Fit where each ticked scan's continuum starts, at the tube "
                              "voltage given for it, and Planck's constant from the voltages"));
    voltagesBox_ = new QWidget;
    voltages_ = new QFormLayout(voltagesBox_);
    voltages_->setContentsMargins(0, 0, 0, 0);
    voltagesBox_->hide();
    duaneHuntResult_ = new QLabel;
    duaneHuntResult_->setObjectName("duaneHuntResult");
    duaneHuntResult_->setWordWrap(true);
    duaneHuntResult_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    duaneHuntResult_->hide();
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(duaneHunt_);
    layout->addWidget(voltagesBox_);
    connect(duaneHunt_, &QCheckBox::toggled, this, [this](bool on) {
        voltagesBox_->setVisible(on);
        duaneHuntResult_->setVisible(on);
        refresh();
    });
    return group;
}

// Row i of scanList_ must stand for entries[i], so the list has to be brought up to date with the
// same entries first. Voltages are kept by scan name in tubeVoltageKv_, not in the fields, so a
// scan that is unticked and ticked again gets its voltage back.
void EvaluationWindow::syncVoltageFields(const std::vector<ScanEntry>& entries) {
    QStringList ticked;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].record && scanList_->item(int(i))->checkState() == Qt::Checked) {
            ticked << entries[i].name;
            // The comment is read only while the name has no voltage yet, so a typed value, even
            // 0, is not replaced by it. 0.0 is entered when the comment gives none.
            if (!tubeVoltageKv_.contains(entries[i].name)) {
                // A voltage the comment gives is taken until one is typed.
                std::string comment;
                {
                    auto guard = entries[i].record->lock();
                    comment = entries[i].record->comment;
                }
                tubeVoltageKv_[entries[i].name] =
                    analysis::tubeVoltageFromComment(comment).value_or(0.0);
            }
        }
    // Each field carries its scan's full name as a property, since its label may be shortened.
    // With the same names in the same order the fields stay, and with them the focus and a
    // half-typed number.
    QStringList listed;
    for (int row = 0; row < voltages_->rowCount(); ++row)
        listed << voltages_->itemAt(row, QFormLayout::FieldRole)
                      ->widget()
                      ->property("scan")
                      .toString();
    if (ticked == listed)
        return;
    // removeRow deletes the row's label and field too.
    while (voltages_->rowCount() > 0)
        voltages_->removeRow(0);
    for (const QString& name : ticked) {
        auto* field = new NumberField(decimalSeparator_);
        field->setObjectName("tubeVoltage");
        field->setProperty("scan", name);
        field->setAccessibleName(tr("Tube voltage of %1").arg(scanName(name)));
        field->setToolTip(
            tr("The tube voltage %1 was scanned at, as set on the apparatus").arg(name));
        field->setDecimals(1);
        field->setRange(0.0, 60.0);
        field->setSuffix(" kV");
        // Reports a value once it is finished: typing 25 would otherwise refresh at 2 as well.
        field->setKeyboardTracking(false);
        // Set before the signal is connected, so filling the form starts no refresh.
        field->setValue(tubeVoltageKv_[name]);
        connect(field, &QDoubleSpinBox::valueChanged, this, [this, name](double kv) {
            tubeVoltageKv_[name] = kv;
            refresh();
        });
        auto* label =
            new QLabel(QFontMetrics(font()).elidedText(scanName(name), Qt::ElideMiddle, 130));
        label->setToolTip(name);
        label->setBuddy(field);
        voltages_->addRow(label, field);
    }
}

// Gives one voltage for each index in shown, in that order: with shown {2, 0} the first belongs to
// scans[2]. A scan without an entry gets 0.0; find is used because operator[] would add one, which
// a const method cannot do.
std::vector<double>
EvaluationWindow::tubeVoltagesOf(const std::vector<std::size_t>& shown,
                                 const std::vector<analysis::NamedScan>& scans) const {
    std::vector<double> kv;
    for (std::size_t i : shown) {
        const auto given = tubeVoltageKv_.find(QString::fromStdString(scans[i].name));
        kv.push_back(given == tubeVoltageKv_.end() ? 0.0 : given->second);
    }
    return kv;
}

// Needs tubeVoltagesKv to be set, with one value per spectrum of the result in the same order. A
// refused fit does not stop the rest: if the second of three is refused, limitRefusals holds an
// empty text, the reason and an empty text, and Planck's constant comes from the other two limits.
void evaluateContinuumLimits(const EvaluationInput& input, EvaluationResult& result) {
    std::vector<analysis::DuaneHuntLimit> fitted;
    for (std::size_t k = 0; k < result.spectra.size(); ++k) {
        // Added before the fit can throw, so that limitRefusals[k] belongs to spectra[k] either
        // way.
        result.limitRefusals.emplace_back();
        try {
            result.spectra[k].continuumLimit = analysis::fitDuaneHuntLimit(
                result.spectra[k].spectrum, (*input.tubeVoltagesKv)[k], input.options);
            fitted.push_back(*result.spectra[k].continuumLimit);
        } catch (const analysis::NotAMeasurement& refused) {
            // Exceptions of other types pass on to the caller.
            result.limitRefusals.back() = refused.what();
        }
    }
    const analysis::DuaneHunt planck = analysis::planckFromLimits(std::move(fitted));
    result.planckJs = planck.planckJs;
    result.planckUncertaintyJs = planck.planckUncertaintyJs;
}

// limitRefusals has an entry per spectrum once the fits have run, so an empty one means that there
// is nothing to describe.
QString EvaluationWindow::duaneHuntDescription(const EvaluationResult& result) const {
    if (result.limitRefusals.empty())
        return {};
    QStringList lines;
    for (std::size_t k = 0; k < result.spectra.size(); ++k) {
        const auto& limit = result.spectra[k].continuumLimit;
        lines << tr("%1: %2").arg(
            scanName(QString::fromStdString(result.spectra[k].name)),
            limit ? shownText(analysis::duaneHuntLimitText(*limit, decimalSeparator_))
                  : shownText(result.limitRefusals[k], decimalSeparator_));
    }
    // The uncertainty is read on the strength of planckJs alone, so the two have to be set
    // together.
    lines << (result.planckJs
                  ? shownText(analysis::planckText(*result.planckJs, *result.planckUncertaintyJs,
                                                   decimalSeparator_))
                  : tr("Planck's constant needs scans at two tube voltages or more"));
    return lines.join('\n');
}

} // namespace kavro
