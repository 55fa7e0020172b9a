#include "control/OperatorPort.h"

#include "control/TRS.h"

namespace kavro {

ThreadView OperatorPort::view() const {
    return trs_.view();
}

void OperatorPort::post(int bit) {
    trs_.postRequest(bit);
}

void OperatorPort::postDwell(std::int32_t tenths) {
    trs_.params_.dwellParam = tenths;
    post(code::Dwell);
}

void OperatorPort::postAngularStep(std::int32_t step) {
    trs_.params_.stepParam = step;
    post(code::AngularStep);
}

void OperatorPort::postRangeChoice(std::uint8_t choice) {
    trs_.params_.rangeChoiceParam = choice;
    post(code::RangeChoice);
}

void OperatorPort::postHv(HighVoltage hv) {
    trs_.params_.hvParam = hv.units;
    post(code::SetHv);
}

void OperatorPort::postHvLimit(HighVoltage limit) {
    trs_.params_.hvLimitParam = limit.units;
    post(code::HvLimit);
}

void OperatorPort::postHvLimitOn(bool on) {
    trs_.params_.hvLimitOnParam = on ? 1 : 0;
    post(code::HvLimitOn);
}

void OperatorPort::postRadiator(std::uint8_t index) {
    trs_.params_.radiatorParam = index;
    post(code::Radiator);
}

void OperatorPort::postFilter(std::uint8_t index) {
    trs_.params_.filterParam = index;
    post(code::Filter);
}

void OperatorPort::postDetectorPos(std::uint8_t index) {
    trs_.params_.detectorPosParam = index;
    post(code::DetectorPos);
}

void OperatorPort::postFilterThickness(double millimetres) {
    trs_.params_.filterThicknessParam = millimetres;
    post(code::FilterThickness);
}

void OperatorPort::postCountTime(std::int32_t hundredths) {
    trs_.params_.countTimeParam = hundredths;
    post(code::CountTime);
}

void OperatorPort::postAutoCoarse(bool on) {
    trs_.params_.autoCoarseParam = on ? 1 : 0;
    trs_.rescanAfterCalibration = false;
    post(code::AutoCoarse);
}

void OperatorPort::postDeclarePosition(std::int32_t position) {
    trs_.params_.setPositionParam = position;
    post(code::DeclarePosition);
}

void OperatorPort::postArmRange(std::int32_t min, std::int32_t max) {
    trs_.params_.armMinParam = min;
    trs_.params_.armMaxParam = max;
    post(code::SetArmMin);
    post(code::SetArmMax);
}

void OperatorPort::postMove(std::int32_t target) {
    trs_.params_.moveTargetParam = target;
    post(code::Move);
}

void OperatorPort::postCoarseCalibration() {
    post(code::CoarseCalibration);
}

void OperatorPort::postHvSwitch(bool on) {
    post(on ? code::HvOn : code::HvOff);
}

void OperatorPort::postSpeaker(bool on) {
    post(on ? code::SpeakerOn : code::SpeakerOff);
}

void OperatorPort::postStartScan() {
    if (view().autoCoarse) {
        post(code::StartAfterCalibration);
        return;
    }
    trs_.rescanAfterCalibration = false;
    post(code::StartScan);
}

void OperatorPort::postPause(bool paused) {
    post(paused ? code::Pause : code::Resume);
}

void OperatorPort::postStop() {
    post(code::Stop);
}

void OperatorPort::postScalarCount() {
    post(code::ScalarCount);
}

void OperatorPort::postEndScalarWait() {
    post(code::EndScalarWait);
}

void OperatorPort::postClosing() {
    post(code::Closing);
}

bool OperatorPort::closingPending() const {
    return trs_.requestPending(code::Closing);
}

bool OperatorPort::outstanding(int bit) const {
    return trs_.requestPending(bit) || trs_.requestTaken(bit);
}

void OperatorPort::requestRebuild() {
    trs_.requestRebuild();
}

void OperatorPort::storeRoisInImage() {
    trs_.storeRoisInImage();
}

} // namespace kavro
