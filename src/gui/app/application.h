#pragma once

#include <QApplication>

namespace pexaro::gui {

// The application object: French translations of the toolkit's own texts, and the
// last-resort handler that shows an error nobody caught and lets the program go on.
class TPexaApplication : public QApplication {
public:
    TPexaApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace pexaro::gui
