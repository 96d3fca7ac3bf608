/*
 * Builds the general parameters page: the experiment's name, its global sampling frequency (FEG)
 * with an apply button, and a description box. The name and description are written into the
 * document on every edit through TextEdited, and loading_ keeps LoadPage's own updates from being
 * written back. FEG is applied only by the button or by Enter, through UpdateFeg, which rescales
 * the channels and emits FegChanged; the hardware page reloads on that signal.
 */
#include "gui/hardware/param_gene_frame.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/base/strings.h"
#include "core/hardware/general_parameters.h"
#include "core/workspace/workspace.h"
#include "gui/common/user_dialogs.h"
#include "gui/common/number_format.h"
#include "gui/common/qt_text.h"

namespace pexaro::gui {

TParamGeneFrame::TParamGeneFrame(TWorkspace& workspace, TDocumentEvents& events, QWidget* parent)
    : TPage(workspace, events, QStringLiteral("Paramètres généraux"), 1, parent) {
    setObjectName(QStringLiteral("ParamGeneFrame"));
    auto* row = new QHBoxLayout();
    auto* form = new QFormLayout();
    nom_ = new QLineEdit(this);
    nom_->setObjectName(QStringLiteral("NomExpeEdit"));
    nom_->setMinimumWidth(320);
    form->addRow(QStringLiteral("Nom de l'expérience  : "), nom_);

    auto* fegRow = new QHBoxLayout();
    feg_ = new QLineEdit(this);
    feg_->setObjectName(QStringLiteral("FEGEdit"));
    // Digits only, but empty text is still accepted and reaches UpdateFEG as it is.
    feg_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), feg_));
    feg_->setMaximumWidth(120);
    majFeg_ = new QToolButton(this);
    majFeg_->setObjectName(QStringLiteral("MAJFEGBitBtn"));
    majFeg_->setIcon(QIcon::fromTheme(QStringLiteral("dialog-ok-apply"), style()->standardIcon(QStyle::SP_DialogApplyButton)));
    majFeg_->setToolTip(QStringLiteral("Appliquer la nouvelle fréquence d'échantillonnage globale"));
    fegRow->addWidget(feg_);
    fegRow->addWidget(majFeg_);
    fegRow->addWidget(new QLabel(QStringLiteral("Hz"), this));
    fegRow->addStretch();
    form->addRow(QStringLiteral("Fréquence d'échantillonage \"Globale\" : "), fegRow);
    row->addLayout(form, 0);

    auto* group = new QGroupBox(QStringLiteral(" Description "), this);
    auto* groupLayout = new QVBoxLayout(group);
    description_ = new QPlainTextEdit(group);
    description_->setObjectName(QStringLiteral("DescriptionMemo"));
    description_->setMaximumHeight(90);
    groupLayout->addWidget(description_);
    row->addWidget(group, 1);
    Body()->addLayout(row);

    connect(nom_, &QLineEdit::textEdited, this, &TParamGeneFrame::TextEdited);
    // Typing in the FEG field runs TextEdited too, which writes only the name and description; FEG
    // waits for UpdateFeg.
    connect(feg_, &QLineEdit::textEdited, this, &TParamGeneFrame::TextEdited);
    // textChanged also fires for clear and setPlainText in LoadPage, which is why TextEdited
    // checks loading_.
    connect(description_, &QPlainTextEdit::textChanged, this, &TParamGeneFrame::TextEdited);
    connect(majFeg_, &QToolButton::clicked, this, &TParamGeneFrame::UpdateFeg);
    connect(feg_, &QLineEdit::returnPressed, this, &TParamGeneFrame::UpdateFeg);
}

void TParamGeneFrame::LoadPage() {
    loading_ = true;
    Guarded(this, [this] {
        TXMLEXPERIENCEType expe = Workspace().Root().EXPERIENCE();
        description_->clear();
        nom_->setText(Q(expe.NOM()));
        feg_->setText(QString::number(expe.FEG()));
        QStringList lines;
        // One document line per DESCRIPTIF entry, joined with newlines for the editor.
        for (TXMLLineType line : expe.DESCRIPTIF()) lines << Q(line.TEXT());
        description_->setPlainText(lines.join(QLatin1Char('\n')));
    });
    loading_ = false;
}

void TParamGeneFrame::ClearPage() {
    loading_ = true;
    nom_->clear();
    feg_->clear();
    description_->clear();
    loading_ = false;
}

// The name and the whole description are rewritten together on each edit. An empty box gives zero
// lines rather than the single empty line that split would return.
void TParamGeneFrame::TextEdited() {
    if (loading_ || !Workspace().IsOpen()) return;
    Guarded(this, [this] {
        const QString text = description_->toPlainText();
        std::vector<std::string> lines;
        if (!text.isEmpty())
            for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(S(line));
        WriteNameAndDescription(Workspace().Root(), S(nom_->text()), lines);
    });
}

// FEG is read before and after UpdateFEG so the status message can compare the two values.
void TParamGeneFrame::UpdateFeg() {
    if (!Workspace().IsOpen()) return;
    std::vector<TFegReport> reports;
    int oldFeg = 0, newFeg = 0;
    const bool done = Guarded(this, [&] {
        oldFeg = Workspace().Root().EXPERIENCE().FEG();
        reports = UpdateFEG(Workspace().Root(), S(feg_->text()));
        newFeg = Workspace().Root().EXPERIENCE().FEG();
    });
    // On failure the field goes back to the stored FEG, so it never shows a value that was not
    // applied.
    if (!done) {
        loading_ = true;
        Guarded(this, [this] { feg_->setText(QString::number(Workspace().Root().EXPERIENCE().FEG())); });
        loading_ = false;
        return;
    }
    // Reports from the rescaling are shown before FegChanged is emitted; typing 1000 when 1000 is
    // stored still emits the "inchangée" message.
    if (!reports.empty()) Dialogs().Inform(this, Q(FegReportMessage(reports, UserNumberFormat())));
    // The button has no caption: what it did is said where the eye goes next.
    emit Events().FegChanged(newFeg == oldFeg
                        ? QStringLiteral("FEG inchangée : %1 Hz.").arg(newFeg)
                        : QStringLiteral("FEG passée de %1 Hz à %2 Hz : chaque canal garde son pas "
                                         "d'échantillonnage, sa fréquence suit.")
                              .arg(oldFeg)
                              .arg(newFeg));
}

}  // namespace pexaro::gui
