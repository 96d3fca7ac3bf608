#pragma once

#include "gui/common/page.h"

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace pexaro::gui {

// "Paramètres généraux": the experiment's name, its global sampling frequency and
// its description, each edit written into the document at once (FEG on its button).
class TParamGeneFrame : public TPage {
    Q_OBJECT
public:
    TParamGeneFrame(TWorkspace& workspace, TDocumentEvents& events, QWidget* parent = nullptr);
    void LoadPage() override;
    void ClearPage() override;

    // The confirm button of FEG: rescales the channels to the new FEG.
    void UpdateFeg();

private:
    void TextEdited();

    bool loading_ = false;
    QLineEdit* nom_;
    QLineEdit* feg_;
    QToolButton* majFeg_;
    QPlainTextEdit* description_;
};

}  // namespace pexaro::gui
