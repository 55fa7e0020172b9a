#include "gui/LanguageChoice.h"

#include "gui/Language.h"
#include "setup/RtgSettings.h"

#include <QComboBox>
#include <QLabel>
#include <algorithm>

namespace kavro {

LanguageChoice::LanguageChoice(QWidget* parent, ProfileFile& settings)
    : QGroupBox(parent), settings_(settings) {
    setObjectName("GroupBox6");
    auto* label = new QLabel(tr("Language"), this);
    label->setObjectName("languageLabel");
    label->setGeometry(10, 12, 64, 20);
    list_ = new QComboBox(this);
    list_->setObjectName("language");
    list_->setGeometry(76, 10, 104, 24);
    list_->addItem(tr("System"), "system");
    for (const QString& code : QStringList{englishCode} + translatedLanguages())
        list_->addItem(languageName(code), code);
    const int stored = list_->findData(QString::fromStdString(readLanguage(settings_)));
    list_->setCurrentIndex(std::max(stored, 0));
    auto* note = new QLabel(tr("Takes effect at the next start."), this);
    note->setObjectName("languageNote");
    note->setWordWrap(true);
    note->setGeometry(186, 4, 125, 36);
    connect(list_, &QComboBox::activated, this, [this](int index) {
        writeLanguage(settings_, list_->itemData(index).toString().toStdString());
    });
}

} // namespace kavro
