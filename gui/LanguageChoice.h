#pragma once

#include <QGroupBox>

class QComboBox;

namespace kavro {

class ProfileFile;

// Setup's choice of the windows' language: the system's, English or a translated one, kept in
// the settings file at once and taking effect at the next start (the note beside it says so).
class LanguageChoice : public QGroupBox {
    Q_OBJECT
public:
    LanguageChoice(QWidget* parent, ProfileFile& settings);

private:
    ProfileFile& settings_;
    QComboBox* list_;
};

} // namespace kavro
