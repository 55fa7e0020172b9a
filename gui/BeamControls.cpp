// The filter, its thickness and the radiator on the main window.
#include "gui/BeamControls.h"

#include "core/Elements.h"
#include "core/Real6.h"
#include "gui/widgets/Controls.h"
#include "gui/widgets/NumberField.h"
#include "link/SettingsImage.h"
#include "plot/ShownText.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace kavro {

namespace {
template <std::size_t N> QStringList shownNames(const std::array<std::string_view, N>& names) {
    QStringList out;
    for (std::string_view name : names)
        out << shownText(std::string(name));
    return out;
}
} // namespace

BeamControls::BeamControls(QWidget* panel3, char decimalSeparator, QObject* parent)
    : QObject(parent) {
    auto* filterLabel = label(panel3, "Label17", tr("Filter:"), 8, rowTop + 2);
    filter_ = pickList(panel3, "beamFilter", shownNames(filterNames), 100, rowTop, 70);
    filter_->setToolTip(tr("The filter in the beam, recorded with every scan"));
    thickness_ = new NumberField(decimalSeparator, panel3);
    thickness_->setObjectName("beamThickness");
    thickness_->setToolTip(tr("The filter's thickness"));
    thickness_->setRange(0, 99.99);
    thickness_->setDecimals(2);
    thickness_->setSingleStep(0.01);
    thickness_->setSuffix(" mm");
    thickness_->setKeyboardTracking(false);
    thickness_->setGeometry(filter_->geometry().right() + 4, rowTop, 84, 22);
    label(panel3, "Label18", tr("Radiator:"), 260, rowTop + 2);
    radiator_ = pickList(panel3, "beamRadiator", shownNames(radiatorNames), 350, rowTop, 70);
    radiator_->setToolTip(
        tr("The rotary radiator: in an angle scan the crystal sees its fluorescence"));
    filter_->move(std::max(filter_->x(), filterLabel->geometry().right() + 6), rowTop);

    connect(filter_, &QComboBox::activated, this,
            [this](int index) { emit filterChosen(std::uint8_t(index)); });
    connect(radiator_, &QComboBox::activated, this,
            [this](int index) { emit radiatorChosen(std::uint8_t(index)); });
    connect(thickness_, &NumberField::valueChanged, this, &BeamControls::thicknessChosen);
}

void BeamControls::show(const SettingsImage& image) {
    const QSignalBlocker quiet(thickness_);
    filter_->setCurrentIndex(image.filter < filter_->count() ? image.filter : -1);
    radiator_->setCurrentIndex(image.radiator < radiator_->count() ? image.radiator : -1);
    if (!thickness_->hasFocus())
        thickness_->setValue(fromReal6(image.filterThickness));
}

void BeamControls::setEnabled(bool enabled) {
    for (QWidget* control : std::initializer_list<QWidget*>{filter_, thickness_, radiator_})
        control->setEnabled(enabled);
}

QString BeamControls::radiatorInBeam() const {
    const int index = radiator_->currentIndex();
    if (index <= 0 || index >= int(radiatorNames.size()))
        return {};
    return QString::fromUtf8(radiatorNames[std::size_t(index)].data(),
                             qsizetype(radiatorNames[std::size_t(index)].size()));
}

} // namespace kavro
