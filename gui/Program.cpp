#include "gui/Program.h"

#include "control/OperatorPort.h"
#include "core/NumberText.h"
#include "gui/DiagnosticsWindow.h"
#include "gui/Dialogs.h"
#include "gui/EvaluationWindow.h"
#include "gui/ExportProgress.h"
#include "gui/HintSwitch.h"
#include "gui/InitialisingWindow.h"
#include "gui/Language.h"
#include "gui/MainWindow.h"
#include "gui/MoveArmDialog.h"
#include "gui/MoveArmShortcut.h"
#include "gui/PrintDialog.h"
#include "gui/RegionsEditor.h"
#include "gui/ScalarWindow.h"
#include "gui/SetupDialog.h"
#include "gui/ShareWindow.h"
#include "gui/SupportNotice.h"
#include "gui/WaitingWindow.h"
#include "gui/widgets/NumberField.h"
#include "plot/ShownText.h"
#include "setup/ProfileFile.h"
#include "setup/RtgSettings.h"
#include "setup/SettingsPaths.h"
#include "sim/SimulatorOptions.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <map>
#include <stdexcept>

namespace kavro {

namespace {
std::string usage() {
    return "usage: kavro [--simulate [SIMULATOR OPTIONS] | --port PATH] [--settings FILE]\n"
           "        [--share [ADDR:]PORT] [--language CODE]\n"
           "  (no option)      the USB converter described \"MQ417\"\n"
           "  --simulate       the simulated apparatus built in\n"
           "  --port PATH      a serial tty (a converter on ftdi_sio, or kavro-sim's pty)\n"
           "  --settings FILE  the settings file instead of the user's rtg.ini\n"
           "  --share [ADDR:]PORT  share the scans with a class at once (port 0: any free\n"
           "                   port; no ADDR: every interface)\n"
           "  --language CODE  the windows' language for this run (%1)\n"
           "  -h, --help, --version\n"
           "Simulator options, with --simulate:\n" +
           simulatorOptionsHelp(2, 22);
}

QString languageCodes() {
    return (QStringList{englishCode} + translatedLanguages()).join(", ");
}

struct Options {
    ThreadSetup thread;
    std::optional<ShareAddress> share;
    std::optional<QString> language;
};

Options parseArguments(const QStringList& arguments) {
    bool simulate = false;
    std::optional<std::string> port, settings;
    std::map<std::string, std::string> simulatorValues;
    std::optional<ShareAddress> share;
    std::optional<QString> language;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const auto value = [&](const char* what) {
            if (i + 1 >= arguments.size())
                throw std::invalid_argument("kavro: " + a.toStdString() + " needs " + what);
            return arguments[++i].toStdString();
        };
        if (a == "--simulate")
            simulate = true;
        else if (a == "--port")
            port = value("a path");
        else if (a == "--settings")
            settings = value("a file");
        else if (a.startsWith("--") && findSimulatorOption(a.sliced(2).toStdString()))
            simulatorValues[a.toStdString()] = value("a value");
        else if (a == "--share") {
            const std::string text = value("[ADDR:]PORT");
            share = parseShareAddress(text);
            if (!share)
                throw std::invalid_argument("kavro: --share " + text +
                                            ": expected [ADDRESS:]PORT, the port 0 to 65535");
        } else if (a == "--language") {
            language = QString::fromStdString(value("a language code"));
            if (!isOfferedLanguage(*language))
                throw std::invalid_argument("kavro: --language takes one of " +
                                            languageCodes().toStdString());
        } else
            throw std::invalid_argument("kavro: unknown argument " + a.toStdString() +
                                        " (try --help)");
    }
    const auto link = linkChoiceFrom(simulate, port ? &*port : nullptr);
    if (!link)
        throw std::invalid_argument(std::string("kavro: ") + exclusiveLinkOptions);
    Options options;
    options.language = language;
    options.thread.link = *link;
    try {
        applySimulatorOptions(options.thread.link, simulatorValues, "--simulate");
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(std::string("kavro: ") + e.what());
    }
    options.thread.settingsPath =
        settings ? std::filesystem::path(*settings) : defaultSettingsPath();
    options.thread.safetyPath = safetyCopyPath();
    options.share = share;
    return options;
}
} // namespace

std::optional<QString> Program::informationFor(const QStringList& arguments) {
    if (arguments.contains("--help") || arguments.contains("-h"))
        return QString::fromStdString(usage()).arg(languageCodes());
    if (arguments.contains("--version"))
        return QString("kavro %1\n").arg(KAVRO_VERSION);
    parseArguments(arguments);
    return std::nullopt;
}

Program::Program(const QStringList& arguments)
    : Program(arguments, std::make_unique<QtDialogs>()) {}

Program::Program(const QStringList& arguments, std::unique_ptr<Dialogs> dialogs,
                 std::shared_ptr<Apparatus> simulated)
    : dialogs_(std::move(dialogs)) {
    Options options = parseArguments(arguments);
    if (options.thread.link.mode == LinkChoice::Mode::Simulate)
        options.thread.link.apparatus = std::move(simulated);
    QApplication::setApplicationName("KAVRO DRIVER USB");
    QFont font("MS Sans Serif"); // or the nearest sans serif the system has
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    QApplication::setFont(font);
    pinNumericLocale();
    localeDecimalSeparator(); // read once, before anything can change the locale
    prepareSafetyCopyFolder(options.thread.safetyPath);
    settings_ = std::make_unique<ProfileFile>(options.thread.settingsPath);
    // Before the first window, so every text is made in the chosen language.
    const auto stored = QString::fromStdString(readLanguage(*settings_));
    translators_ = std::make_unique<Translators>(options.language            ? *options.language
                                                 : isOfferedLanguage(stored) ? stored
                                                                             : systemLanguage());
    hints_ = std::make_unique<HintSwitch>();
    const char separator = shownDecimalSeparator();

    main_ = new MainWindow(options.thread, *settings_, *dialogs_, separator);
    OperatorPort& port = main_->port();
    OtherWindows others;
    setup_ = others.setup = new SetupDialog(main_, port, *settings_, separator,
                                            {[this] { return main_->hvVolts(); },
                                             [this](int volts) { main_->lowerHvTo(volts); },
                                             [this](bool shown) { hints_->setShown(shown); }});
    others.exportProgress = new ExportProgress(main_);
    others.print = new PrintDialog(main_, *dialogs_);
    others.regionsEditor = new RegionsEditor(main_, *dialogs_);
    others.moveArm = new MoveArmDialog(main_, port, separator);
    others.scalar = new ScalarWindow(main_, port, *dialogs_);
    others.waiting = new WaitingWindow(main_, port);
    others.scalar->setWaitingWindow(*others.waiting);
    others.scalar->setErasingWarning([this] { return setup_->warnsBeforeErasing(); });
    others.supportNotice =
        new SupportNotice(main_, QString::fromStdString(readSupportEmail(*settings_)),
                          shownText(readSupportPhone(*settings_)));
    others.supportNotice->setWindowModality(Qt::ApplicationModal);
    others.initialising = new InitialisingWindow(main_, others.scalar);
    auto* diagnostics = new DiagnosticsWindow(
        main_, [this] { return main_->port().view().connected; },
        options.thread.link.mode == LinkChoice::Mode::Simulate);
    QObject::connect(others.supportNotice, &SupportNotice::diagnosticsWanted, diagnostics,
                     &DiagnosticsWindow::examine);
    others.evaluation =
        new EvaluationWindow(main_, *dialogs_, separator, [this] { return main_->scanEntries(); });
    others.evaluation->useSettings(*settings_);
    main_->attach(others);
    auto* share = new ShareWindow(
        main_, {[this] { return main_->liveRecord(); }, [this] { return main_->scanEntries(); },
                [this] { return main_->findChild<QLabel*>("scanstate")->text(); },
                [this] { return main_->port().view().scanState != ScanState::Idle; }, separator});
    share->attachButton(main_->findChild<QWidget*>("evaluate"));
    if (options.thread.link.mode == LinkChoice::Mode::Simulate) {
        // A first scan on the simulator counts nothing while the detector's HV is off.
        auto* rec = main_->findChild<QWidget*>("rec");
        rec->setToolTip(rec->toolTip() + "\n" +
                        QCoreApplication::translate(
                            "kavro::Program", "(simulator: press HV first, then this button)"));
    }
    for (QWidget* w : std::initializer_list<QWidget*>{main_, setup_, others.moveArm, others.scalar,
                                                      others.supportNotice, others.evaluation})
        hints_->addWindow(w);
    shortcut_ = std::make_unique<MoveArmShortcut>([this] { return main_->moveArmShortcut(); });
    main_->show();
    main_->offerSafetyCopy();
    if (options.share)
        share->start(*options.share);
}

Program::~Program() {
    shortcut_.reset();
    main_->formDestroy();
    setup_->saveSwitches();
    delete main_; // and every other window with it
}

QWidget* Program::window(const QString& objectName) const {
    if (main_->objectName() == objectName)
        return main_;
    return main_->findChild<QWidget*>(objectName, Qt::FindDirectChildrenOnly);
}

} // namespace kavro
