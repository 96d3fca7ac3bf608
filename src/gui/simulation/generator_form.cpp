/*
 * Builds the window that edits one signal generator: a duration box and graph options on the left,
 * the chart of its samples on the right, the current file in the status bar, and file and shape
 * actions in the menus and toolbar. Until Edit() supplies a generator, the file, duration and
 * shape actions return at once. Every change of length goes through LengthChanged, which rewrites
 * the duration box, passes the duration to the shape window when that window targets this
 * generator, and redraws. Shape actions and imports hand the work to the shape window after
 * pointing it at the current generator and channel.
 */
#include "gui/simulation/generator_form.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include "core/base/convert.h"
#include "core/base/files.h"
#include "core/simulation/generator.h"
#include "core/stimuli/shapes.h"
#include "gui/common/icons.h"
#include "gui/common/number_format.h"
#include "gui/common/qt_text.h"
#include "gui/common/user_dialogs.h"
#include "gui/stimuli/signal_chart.h"
#include "gui/stimuli/stimuli_appl_form.h"

namespace pexaro::gui {

TGeneratorForm::TGeneratorForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("GeneratorForm"));
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    auto* left = new QVBoxLayout;
    auto* durationRow = new QHBoxLayout;
    durationRow->addWidget(new QLabel(QStringLiteral(" Durée (ms) :"), central));
    duration_ = new QLineEdit(central);
    duration_->setObjectName(QStringLiteral("DureeEdit"));
    duration_->setToolTip(QStringLiteral("Entrée : la durée du signal ; les échantillons ajoutés valent 0"));
    FilterDurationKeys(duration_);
    durationRow->addWidget(duration_, 1);
    left->addLayout(durationRow);
    options_ = new TSignalOptionsBox(central);
    options_->Stairs()->setText(QStringLiteral("Courbe en escalier"));
    left->addWidget(options_);
    left->addStretch(1);
    layout->addLayout(left);
    chart_ = new QCustomPlot(central);
    chart_->setObjectName(QStringLiteral("Chart"));
    PrepareSignalChart(chart_);
    chart_->xAxis->setLabel(QStringLiteral("Temps (s)"));
    chart_->setMinimumSize(480, 300);
    layout->addWidget(chart_, 1);
    setCentralWidget(central);

    statusBar()->addWidget(new QLabel(QStringLiteral("Fichier courant :"), this));
    file_ = new QLabel(this);
    file_->setObjectName(QStringLiteral("FichierLabel"));
    statusBar()->addWidget(file_, 1);

    // The shape window is built once and reused; switching generators retargets it through
    // SetGeneratorTarget instead of recreating it.
    shapes_ = new TStimuliApplForm(this);
    BuildActions();
    connect(options_, &TSignalOptionsBox::Changed, this, &TGeneratorForm::Redraw);
    connect(duration_, &QLineEdit::returnPressed, this, &TGeneratorForm::ApplyDuration);
    // Whenever the shape window reports a generator change, the duration box and chart are
    // refreshed from the generator.
    connect(shapes_, &TStimuliApplForm::GeneratorChanged, this, [this] { LengthChanged(); });
    resize(900, 520);
}

TGeneratorForm::~TGeneratorForm() = default;

// Actions are found by the object names set in BuildActions; an unknown name gives a null pointer.
QAction* TGeneratorForm::Action(const QString& objectName) const { return findChild<QAction*>(objectName); }

void TGeneratorForm::BuildActions() {
    // Every action is parented to this window, which is what lets Action() find it by name.
    auto make = [this](const char* name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QAction* save = make("EnregistrerAction", QStringLiteral("Enregistrer"));
    save->setIcon(PexaroIcon(TIcon::Save, style()));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction* saveAs = make("EnregistrerSousAction", QStringLiteral("Enregistrer sous ..."));
    saveAs->setIcon(PexaroIcon(TIcon::SaveAs, style()));
    QAction* open = make("OuvrirAction", QStringLiteral("Ouvrir ..."));
    QAction* back = make("BackColorAction", QStringLiteral("Couleur de fond ..."));
    QAction* print = make("PrintAction", QStringLiteral("Imprimer ..."));
    print->setIcon(PexaroIcon(TIcon::Print, style()));
    QAction* importText = make("ImportTextAction", QStringLiteral("Importer à partir d'un fichier texte ..."));
    QAction* importBinary =
        make("ImportBinAction", QStringLiteral("Importer à partir d'un fichier binaire (.sau) ..."));
    QAction* quit = make("QuitterAction", QStringLiteral("Quitter"));
    quit->setIcon(PexaroIcon(TIcon::Quit, style()));

    QMenu* file = menuBar()->addMenu(QStringLiteral("&Fichier"));
    for (QAction* a : {open, save, saveAs}) file->addAction(a);
    file->addSeparator();
    file->addAction(importText);
    file->addAction(importBinary);
    file->addSeparator();
    file->addAction(back);
    file->addAction(print);
    file->addSeparator();
    file->addAction(quit);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("O&utils"));
    auto* toolBar = addToolBar(QStringLiteral("Outils"));
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->addAction(save);
    toolBar->addAction(open);
    toolBar->addSeparator();
    toolBar->addWidget(new QLabel(QStringLiteral("  Appliquer : "), toolBar));
    // shapeActions_ keeps one action per entry of Shapes(), in that order; Edit reads position i
    // as shape i when hiding the shapes the generator's kind does not allow.
    for (const TShapeInfo& shape : Shapes()) {
        const QString caption = Q(shape.Caption);
        QAction* a = new QAction(QStringLiteral("Appliquer \"") + caption + QStringLiteral("\""), this);
        // The name is built from the shape's key, e.g. "Appl" + key + "Action", so each shape
        // action can be looked up through Action().
        a->setObjectName(QStringLiteral("Appl") + Q(shape.Key) + QStringLiteral("Action"));
        a->setIconText(caption);
        const int index = static_cast<int>(shape.Shape);
        connect(a, &QAction::triggered, this, [this, index] { ShowShape(index); });
        tools->addAction(a);
        toolBar->addAction(a);
        shapeActions_.push_back(a);
    }

    connect(save, &QAction::triggered, this, [this] { Save(); });
    connect(saveAs, &QAction::triggered, this, [this] { SaveAs(); });
    connect(open, &QAction::triggered, this, &TGeneratorForm::Open);
    connect(back, &QAction::triggered, this, [this] { ChooseSignalBackground(this, chart_); });
    connect(print, &QAction::triggered, this, [this] { PrintSignalChart(this, chart_); });
    connect(importText, &QAction::triggered, this, &TGeneratorForm::ImportText);
    connect(importBinary, &QAction::triggered, this, &TGeneratorForm::ImportBinary);
    connect(quit, &QAction::triggered, this, &QWidget::close);
}

// Hiding this window hides the shape window with it.
void TGeneratorForm::hideEvent(QHideEvent* event) {
    shapes_->hide();
    QMainWindow::hideEvent(event);
}

void TGeneratorForm::Edit(TGenerator* generator, const QString& channel, const QString& directory) {
    generator_ = generator;
    channel_ = channel;
    directory_ = directory;
    setWindowTitle(QStringLiteral("Simulation - Génération du signal \"") + channel + QStringLiteral("\""));
    // Kind "int" maps to "num" and every other kind to "ana"; ShapeAllowed then decides per shape
    // whether its menu and toolbar action stays visible.
    const std::string kind = generator->Kind == "int" ? "num" : "ana";
    for (size_t i = 0; i < shapeActions_.size(); ++i)
        shapeActions_[i]->setVisible(ShapeAllowed(static_cast<TShape>(i), kind));
    // The shape window is retargeted before LengthChanged, so the duration it receives there is
    // this generator's.
    shapes_->SetGeneratorTarget(generator, channel);
    LengthChanged();
    show();
    // raise() brings the window to the front when it was already open behind others.
    raise();
}

void TGeneratorForm::ShowShape(int shape) {
    if (!generator_) return;
    // Closing the shape window ends its generator mode: it is taken up again here.
    if (shapes_->GeneratorTarget() != generator_) shapes_->SetGeneratorTarget(generator_, channel_);
    // The int comes from the shape actions' captured enum values and is cast back here.
    shapes_->ShowShape(static_cast<TShape>(shape));
}

void TGeneratorForm::LengthChanged() {
    if (!generator_) return;
    const double ms = generator_->DurationMs();
    duration_->setText(Q(UserNumberFormat().Float(ms)));
    // The shape window is given the duration only while it edits this generator, so a shape window
    // aimed elsewhere keeps its own.
    if (shapes_->GeneratorTarget() == generator_) shapes_->SetDuration(ms);
    Redraw();
}

void TGeneratorForm::Redraw() {
    // The file label is set before the null check, so it is cleared when no generator is being
    // edited.
    file_->setText(generator_ ? QPath(generator_->FileName) : QString());
    if (!generator_) return;
    // One series, with the sample period 1 / Frequency as its time step.
    DrawSignals(chart_, {{QStringLiteral("Channel"), &generator_->Values, 1.0 / generator_->Frequency, SignalColor(0)}},
                *options_);
    chart_->rescaleAxes();
    const QCPRange y = chart_->yAxis->range();
    // The value axis gets 8% of the span above and below; a flat signal, whose span is 0, gets 0.5
    // instead. Values 0 to 10 give -0.8 to 10.8; a constant 3 gives 2.5 to 3.5.
    const double margin = y.size() > 0 ? y.size() * 0.08 : 0.5;
    chart_->yAxis->setRange(y.lower - margin, y.upper + margin);
    // An empty or one-sample signal has a zero-width time range, widened to plus or minus one
    // millisecond so the axis can still be drawn.
    if (chart_->xAxis->range().size() <= 0) chart_->xAxis->setRange(-0.001, 0.001);
    chart_->replot();
}

void TGeneratorForm::ApplyDuration() {
    if (!generator_) return;
    // LengthChanged runs afterwards either way, so the box shows the generator's resulting
    // duration rather than what was typed.
    Guarded(this, [&] { generator_->SetDuration(StrToFloat(S(duration_->text()))); });
    LengthChanged();
}

QString TGeneratorForm::StartDirectory() const {
    // The directory of the current file when there is one, otherwise the directory handed to Edit.
    return generator_ && !generator_->FileName.empty() ? QPath(ExtractFileDir(generator_->FileName)) : directory_;
}

bool TGeneratorForm::Save() {
    if (!generator_) return false;
    // A generator with no file name cannot be saved in place, so Save behaves as SaveAs.
    if (generator_->FileName.empty()) return SaveAs();
    return Guarded(this, [&] { generator_->Save(); });
}

bool TGeneratorForm::SaveAs() {
    if (!generator_) return false;
    const QString chosen = Dialogs().SaveFileName(this, StartDirectory(),
                                                  QStringLiteral("Fichier Simulation (*.sim)"), QStringLiteral("sim"));
    if (chosen.isEmpty()) return false;
    // The previous name is kept so that a failed save leaves the generator named as before; Redraw
    // then shows the name actually in force.
    const std::string previous = generator_->FileName;
    generator_->FileName = SPath(chosen);
    const bool ok = Guarded(this, [&] { generator_->Save(); });
    if (!ok) generator_->FileName = previous;
    Redraw();
    return ok;
}

void TGeneratorForm::Open() {
    if (!generator_) return;
    const QString path = Dialogs().OpenFileName(this, StartDirectory(),
                                                QStringLiteral("Fichier simulation (*.sim)"), QStringLiteral("Ouvrir"));
    if (path.isEmpty()) return;
    // Only a successful load refreshes the duration box, the shape window's duration and the
    // chart.
    if (Guarded(this, [&] { generator_->Load(SPath(path)); })) LengthChanged();
}

void TGeneratorForm::ImportText() {
    if (!generator_) return;
    const QString path = Dialogs().OpenFileName(this, StartDirectory(),
                                                QStringLiteral("Fichier Texte (*.txt)"),
                                                QStringLiteral("Importation à partir d'un fichier Texte"));
    if (path.isEmpty()) return;
    // Retargeted first, since closing the shape window ends its generator mode and the import must
    // go to this generator.
    shapes_->SetGeneratorTarget(generator_, channel_);
    shapes_->ImportText(path);
}

void TGeneratorForm::ImportBinary() {
    if (!generator_) return;
    const QString path = Dialogs().OpenFileName(this, StartDirectory(),
                                                QStringLiteral("Fichier Binaire (*.sau)"),
                                                QStringLiteral("Importation à partir d'un fichier binaire (.sau)"));
    if (path.isEmpty()) return;
    // As in ImportText, the shape window is pointed at this generator before it reads the file.
    shapes_->SetGeneratorTarget(generator_, channel_);
    shapes_->ImportBinary(path);
}

}  // namespace pexaro::gui
