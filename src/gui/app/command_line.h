#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QTranslator>

namespace pexaro::gui {

// French for the command-line parser's own texts (headings, errors), which the
// toolkit's French translations leave partly in English.
class TCommandLineTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// The workstation's command line. Its help option is its own: the toolkit's would
// also offer --help-all, whose options the toolkit describes in English. The help
// headings are French once TCommandLineTexts is installed.
struct TCommandLine {
    TCommandLine();
    QCommandLineParser Parser;
    QCommandLineOption Help;
    QCommandLineOption Config;
    QCommandLineOption Capture;
};

// True when the arguments ask for the help, which needs no window system.
bool AsksForHelp(int argc, char** argv);

}  // namespace pexaro::gui
