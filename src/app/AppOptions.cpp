#include "app/AppOptions.h"

#include "app/Screenshots.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#ifndef MOUSECFG_VERSION
#define MOUSECFG_VERSION "0"
#endif

namespace {

const QString kSimulate = QStringLiteral("simulate");
const QString kSimulateModel = QStringLiteral("simulate-model"); // "--simulate=MODEL", rewritten
const QString kTrace = QStringLiteral("trace");
const QString kVerbose = QStringLiteral("verbose");
const QString kRecord = QStringLiteral("record");
const QString kScreenshot = QStringLiteral("screenshot");
const QString kLanguage = QStringLiteral("language");
const QString kHide = QStringLiteral("hide");
const QString kAutorun = QStringLiteral("autorun");
const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");

// Options QGuiApplication and QApplication take from the command line themselves.
constexpr const char* kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme",
                                           "plugin",   "qwindowgeometry",    "qwindowicon",
                                           "qwindowtitle", "style", "stylesheet",
                                           "session",  "display",            "qmljsdebugger"};
constexpr const char* kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

QCommandLineOption Hidden(QCommandLineOption option) {
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    return option;
}

// Single-dash words are long options ("-hide", "-platform xcb"), as Qt's own options are.
void Describe(QCommandLineParser& parser) {
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("The desktop configurator of a gaming mouse."));
    parser.addOption({kSimulate, QStringLiteral("Work with the built-in simulated mouse; "
                                                "--simulate=MODEL picks a model by its definition "
                                                "name (aurora_w1, basalt_c2, cirrus_s3).")});
    parser.addOption(Hidden({kSimulateModel, QString(), QStringLiteral("model")}));
    parser.addOption({kTrace, QStringLiteral("Print every HID report to standard error.")});
    parser.addOption({kVerbose, QStringLiteral("Print diagnostic lines to standard error.")});
    parser.addOption({kRecord,
                      QStringLiteral("Record every HID report written and read, with the "
                                     "devices' descriptions, to <file> for a bug report "
                                     "(docs/recording-format.md)."),
                      QStringLiteral("file")});
    parser.addOption({kScreenshot,
                      QStringLiteral("Render the window, each page and each dialog to "
                                     "<dir>/*.png and exit."),
                      QStringLiteral("dir")});
    parser.addOption({kLanguage,
                      QStringLiteral("The interface language of this run: a tag (de, ru, "
                                     "zh-TW…) or a number (1031); with --screenshot, \"all\" "
                                     "renders every view in every language."),
                      QStringLiteral("lang")});
    parser.addOption({kHide, QStringLiteral("Start hidden in the tray (also -hide).")});
    parser.addOption({kAutorun, QStringLiteral("Started with the desktop session: start hidden "
                                               "when the settings ask for it.")});
    parser.addOption({{QStringLiteral("h"), kHelp}, QStringLiteral("Print this help and exit.")});
    parser.addOption(
        {{QStringLiteral("v"), kVersion}, QStringLiteral("Print the version and exit.")});
    for (const char* name : kQtValueOptions) {
        parser.addOption(Hidden({QString::fromLatin1(name), QString(), QStringLiteral("value")}));
    }
    for (const char* name : kQtFlagOptions) {
        parser.addOption(Hidden(QCommandLineOption(QString::fromLatin1(name))));
    }
}

} // namespace

AppOptions ParseAppOptions(const QStringList& arguments) {
    AppOptions options;
    QStringList words;
    for (const QString& word : arguments) {
        words << (word.startsWith(QStringLiteral("--simulate="))
                      ? QStringLiteral("--simulate-model=") + word.mid(11)
                      : word);
    }
    QCommandLineParser parser;
    Describe(parser);
    if (!parser.parse(words)) {
        options.error = parser.errorText().toStdString();
        if (!options.error.empty() && options.error.back() == '.') {
            options.error.pop_back();
        }
        return options;
    }
    if (!parser.positionalArguments().isEmpty()) {
        options.error =
            "unexpected argument '" + parser.positionalArguments().front().toStdString() + "'";
        return options;
    }
    options.help = parser.isSet(kHelp);
    options.version = parser.isSet(kVersion);
    options.simulate = parser.isSet(kSimulate) || parser.isSet(kSimulateModel);
    options.simulateModel = parser.value(kSimulateModel).toStdString();
    if (parser.isSet(kSimulateModel) && options.simulateModel.empty()) {
        options.error = "--simulate=MODEL: the model name is empty";
    }
    options.trace = parser.isSet(kTrace);
    options.verbose = parser.isSet(kVerbose);
    options.recordFile = parser.value(kRecord).toStdString();
    if (parser.isSet(kRecord) && options.recordFile.empty()) {
        options.error = "--record needs a file";
    }
    options.screenshotDir = parser.value(kScreenshot).toStdString();
    if (parser.isSet(kScreenshot) && options.screenshotDir.empty()) {
        options.error = "--screenshot needs a folder";
    }
    options.language = parser.value(kLanguage).toStdString();
    if (parser.isSet(kLanguage) && options.language.empty()) {
        options.error = "--language needs a language";
    } else if (options.language == "all" && options.screenshotDir.empty()) {
        options.error = "--language all needs --screenshot";
    } else if (!options.language.empty() && options.language != "all" &&
               ViewLanguageId(options.language) == 0) {
        options.error = "--language " + options.language + ": no such language";
    }
    options.hide = parser.isSet(kHide);
    options.autorun = parser.isSet(kAutorun);
    return options;
}

AppOptions ParseAppOptions(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return ParseAppOptions(arguments);
}

std::string AppUsage() {
    QCommandLineParser parser;
    Describe(parser);
    QString text = parser.helpText();
    // The program's name, whatever the application object would call it.
    const int start = text.indexOf(QLatin1Char(' ')) + 1;
    const int end = text.indexOf(QLatin1Char(' '), start);
    if (start > 0 && end > start) {
        text.replace(start, end - start, QStringLiteral("mousecfg"));
    }
    return text.toStdString();
}

std::string AppVersionText() {
    return std::string("mousecfg ") + MOUSECFG_VERSION + "\n";
}
