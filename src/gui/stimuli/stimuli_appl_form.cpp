/*
 * Builds and drives the non-modal shape window: one tab per entry of Shapes(), each with a line
 * edit or a 0/1 combo per parameter, kept in the tab's Boxes and Choices maps under the core
 * parameter key. The window targets either a stimulus of a set (SetTarget) or a signal generator
 * (SetGeneratorTarget), and each setter clears the other mode's pointers. Apply and the imports
 * read the current tab through Values, run the core code inside Guarded, then emit StimulusChanged
 * or GeneratorChanged. The modulated-square tab also keeps a live plan: UpdatePlan recomputes it
 * from the boxes, duration and sampling rate, and UpdatePulse derives the pulse length from that
 * plan and the slider.
 */
#include "gui/stimuli/stimuli_appl_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/base/error.h"
#include "core/simulation/generator.h"
#include "gui/common/number_format.h"
#include "gui/common/qt_text.h"
#include "gui/common/user_dialogs.h"

namespace pexaro::gui {

namespace {

// Every number shown in the boxes and labels goes through the user's number format, so defaults
// appear with the same separator the labels use.
QString Number(double v) { return Q(UserNumberFormat().Float(v)); }

// The hourglass while a shape or an import runs.
struct TWaitCursor {
    // The cursor is restored in the destructor, so it comes back on every way out of the scope,
    // including an early return after a failed Guarded body.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Turns a dash-separated key into CamelCase for object names: the first character and each one
// after a dash are upper-cased and the dashes dropped, so "de" gives "De" and "a-b" gives "AB".
QString ObjectKey(const std::string& key) {
    QString name;
    bool upper = true;
    for (char c : key) {
        if (c == '-') {
            upper = true;
            continue;
        }
        name += upper ? QChar(c).toUpper() : QChar(c);
        upper = false;
    }
    return name;
}

}  // namespace

// Tabs are built in the order of Shapes() and pushed into tabs_ in that order, so tab index i and
// tabs_[i] match; Box, Choice, ShowShape and UpdatePlan index by the shape cast to an integer,
// which relies on Shapes() listing shapes in TShape order.
TStimuliApplForm::TStimuliApplForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("StimuliApplForm"));
    setWindowTitle(QStringLiteral("Appliquer ..."));
    // A non-modal tool window kept on top, so the editor beneath stays usable while shapes are
    // applied.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::Tool);
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    // Which stimulus the shapes go to, so that nobody applies one to the wrong channel.
    target_ = new QLabel(this);
    target_->setObjectName(QStringLiteral("CibleLabel"));
    layout->addWidget(target_);
    tabWidget_ = new QTabWidget(this);
    tabWidget_->setObjectName(QStringLiteral("ShapeTabs"));
    layout->addWidget(tabWidget_);
    // Digits, a sign, a point or a comma (the user's separator), and an exponent.
    const QRegularExpression number(QStringLiteral("-?[0-9]*([.,][0-9]*)?([eE]-?[0-9]*)?"));

    for (const TShapeInfo& info : Shapes()) {
        TTab tab;
        tab.Shape = info.Shape;
        tab.Page = new QWidget(tabWidget_);
        tab.Page->setObjectName(QStringLiteral("Tab") + ObjectKey(info.Key));
        auto* page = new QHBoxLayout(tab.Page);
        auto* form = new QFormLayout;
        form->setLabelAlignment(Qt::AlignRight);
        form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        page->addLayout(form);
        // The modulated square's width has no box: Values fills it from the slider instead.
        for (const TShapeParameter& p : info.Parameters) {
            if (info.Shape == TShape::ModSquare && p.Key == "largeur") continue;  // the track bar
            const QString label = Q(p.Label).trimmed();
            // The ramp's "de" and "a" parameters each get a bold heading before them, splitting
            // the form into its first and second point.
            if (info.Shape == TShape::Ramp && p.Key == "de")
                form->addRow(new QLabel(QStringLiteral("<b>Premier point</b>"), tab.Page));
            if (info.Shape == TShape::Ramp && p.Key == "a")
                form->addRow(new QLabel(QStringLiteral("<b>Second point</b>"), tab.Page));
            // Two-valued parameters get a combo whose index is the value; a default of 1 selects
            // "1", any other default selects "0".
            if (p.Choice01) {
                auto* combo = new QComboBox(tab.Page);
                combo->setObjectName(ObjectKey(info.Key) + ObjectKey(p.Key));
                combo->addItems({QStringLiteral("0"), QStringLiteral("1")});
                combo->setCurrentIndex(p.Default == 1 ? 1 : 0);
                form->addRow(label, combo);
                tab.Choices[p.Key] = combo;
            } else {
                auto* box = new QLineEdit(tab.Page);
                box->setObjectName(ObjectKey(info.Key) + ObjectKey(p.Key));
                box->setValidator(new QRegularExpressionValidator(number, box));
                // The "a" box starts empty and may stay empty: Values then leaves the key out,
                // which means up to the end of the stimulus. Every other box starts at its
                // default.
                box->setText(p.Key == "a" ? QString() : Number(p.Default));
                if (p.Key == "a") {
                    box->setPlaceholderText(QStringLiteral("fin"));
                    box->setToolTip(QStringLiteral("Vide : jusqu'à la fin du stimulus"));
                }
                box->setMinimumWidth(90);
                box->setMaximumWidth(140);
                form->addRow(label, box);
                tab.Boxes[p.Key] = box;
                // Enter in any box applies, like the Appliquer button; only the modulated square's
                // boxes also recompute the plan while the user types.
                connect(box, &QLineEdit::returnPressed, this, &TStimuliApplForm::Apply);
                if (info.Shape == TShape::ModSquare)
                    connect(box, &QLineEdit::textChanged, this, &TStimuliApplForm::UpdatePlan);
            }
        }
        // The modulated square gets a results column: total duration, maximum pulse, a pulse
        // slider from 1 to 100 % starting at 100, and the plateau list. These members stay null
        // when no such shape is listed, and UpdatePlan and UpdatePulse then return at once.
        if (info.Shape == TShape::ModSquare) {
            auto* results = new QVBoxLayout;
            page->addLayout(results, 1);
            auto* grid = new QFormLayout;
            total_ = new QLabel(tab.Page);
            total_->setObjectName(QStringLiteral("ModTotal"));
            bmax_ = new QLabel(tab.Page);
            bmax_->setObjectName(QStringLiteral("ModBmax"));
            grid->addRow(QStringLiteral("Durée totale (ms) :"), total_);
            grid->addRow(QStringLiteral("Taille maximum des bips (ms) :"), bmax_);
            results->addLayout(grid);
            auto* pulseRow = new QHBoxLayout;
            pulseRow->addWidget(new QLabel(QStringLiteral("Durée des bips :"), tab.Page));
            width_ = new QSlider(Qt::Horizontal, tab.Page);
            width_->setObjectName(QStringLiteral("ModLargeur"));
            width_->setRange(1, 100);
            width_->setValue(100);
            pulseRow->addWidget(width_, 1);
            pulse_ = new QLabel(tab.Page);
            pulse_->setObjectName(QStringLiteral("ModPulse"));
            pulse_->setMinimumWidth(110);
            pulseRow->addWidget(pulse_);
            results->addLayout(pulseRow);
            plateaus_ = new QListWidget(tab.Page);
            plateaus_->setObjectName(QStringLiteral("ModPaliers"));
            results->addWidget(plateaus_, 1);
            connect(width_, &QSlider::valueChanged, this, &TStimuliApplForm::UpdatePulse);
        }
        // Other tabs push their form to the left; on the modulated square the results column takes
        // the spare width through its stretch of 1.
        if (info.Shape != TShape::ModSquare) page->addStretch();
        tabWidget_->addTab(tab.Page, Q(info.Caption));
        tabs_.push_back(tab);
    }

    auto* bottom = new QHBoxLayout;
    add_ = new QCheckBox(QStringLiteral("Ajouter aux valeurs existantes"), this);
    add_->setObjectName(QStringLiteral("AjouterCheckBox"));
    add_->setToolTip(QStringLiteral("Constante, Rampe et Sinus : la forme s'ajoute aux valeurs au lieu de les "
                                    "remplacer"));
    bottom->addWidget(add_);
    bottom->addStretch();
    apply_ = new QPushButton(QStringLiteral("Appliquer"), this);
    apply_->setObjectName(QStringLiteral("AppliquerButton"));
    apply_->setAutoDefault(false);
    bottom->addWidget(apply_);
    layout->addLayout(bottom);
    connect(apply_, &QPushButton::clicked, this, &TStimuliApplForm::Apply);
    // The add box is enabled only for shapes whose HonoursAdd is set, re-evaluated at each tab
    // change.
    connect(tabWidget_, &QTabWidget::currentChanged, this, [this] {
        add_->setEnabled(ShapeInfo(CurrentShape()).HonoursAdd);
    });
    // Initial state: a plan computed with no target (sampling 0), every tab hidden because the
    // kind is empty, and a label asking for a single selection.
    UpdatePlan();
    ShowKind("");
    UpdateTargetLabel();
}

// Looks up the tab by the shape's position, then the key; null for a key without a line edit, such
// as the slider-driven width or a 0/1 parameter that has a combo instead.
QLineEdit* TStimuliApplForm::Box(TShape shape, const std::string& key) const {
    const auto& boxes = tabs_[static_cast<size_t>(shape)].Boxes;
    const auto it = boxes.find(key);
    return it == boxes.end() ? nullptr : it->second;
}

QComboBox* TStimuliApplForm::Choice(TShape shape, const std::string& key) const {
    const auto& choices = tabs_[static_cast<size_t>(shape)].Choices;
    const auto it = choices.find(key);
    return it == choices.end() ? nullptr : it->second;
}

// Stimulus mode clears the generator, so a later closeEvent leaves this target alone. Apply is
// enabled only with a stimulus, though a following ShowKind may change that again; the plan is
// recomputed with the new stimulus's frequency and the set's duration.
void TStimuliApplForm::SetTarget(TStimuli* set, TStimulus* stimulus) {
    set_ = set;
    stimulus_ = stimulus;
    generator_ = nullptr;
    apply_->setEnabled(stimulus != nullptr);
    UpdateTargetLabel();
    UpdatePlan();
}

// An "int" generator shows the "num" tabs and any other kind the "ana" tabs; a null generator
// hides every tab. SetDuration then refreshes the label and the plan with the generator's length.
void TStimuliApplForm::SetGeneratorTarget(TGenerator* generator, const QString& channel) {
    set_ = nullptr;
    stimulus_ = nullptr;
    generator_ = generator;
    generatorChannel_ = channel;
    ShowKind(generator ? (generator->Kind == "int" ? "num" : "ana") : "");
    SetDuration(generator ? generator->DurationMs() : 0);
}

// Closing ends generator mode so later editor actions cannot reach the generator; in stimulus mode
// the target is kept across closing and reopening.
void TStimuliApplForm::closeEvent(QCloseEvent* event) {
    if (generator_) SetTarget(nullptr, nullptr);
    QDialog::closeEvent(event);
}

// In generator mode the label shows duration_, set through SetDuration, while in stimulus mode it
// reads the set's own Duration.
void TStimuliApplForm::UpdateTargetLabel() {
    if (generator_) {
        target_->setText(QStringLiteral("Générateur de <b>") + generatorChannel_.toHtmlEscaped() +
                         QStringLiteral("</b> (") + Number(generator_->Frequency) + QStringLiteral(" Hz, de 0 à ") +
                         Number(duration_) + QStringLiteral(" ms)"));
        return;
    }
    if (!stimulus_ || !set_) {
        target_->setText(QStringLiteral("Aucun stimulus : sélectionnez un seul canal dans la liste de l'éditeur."));
        return;
    }
    // Any kind other than "num" and "ana", such as "canint", is labelled an internal channel.
    const QString kind = stimulus_->Kind == "num"   ? QStringLiteral("sortie numérique")
                         : stimulus_->Kind == "ana" ? QStringLiteral("sortie analogique")
                                                    : QStringLiteral("canal interne");
    target_->setText(QStringLiteral("Stimulus : <b>") + Q(stimulus_->Name).toHtmlEscaped() + QStringLiteral("</b> (") +
                     kind + QStringLiteral(", ") + Number(stimulus_->Frequency) + QStringLiteral(" Hz, de 0 à ") +
                     Number(set_->Duration) + QStringLiteral(" ms)"));
}

void TStimuliApplForm::SetDuration(double durationMs) {
    duration_ = durationMs;
    UpdateTargetLabel();
    UpdatePlan();
}

// A tab is shown only for a non-empty kind that ShapeAllowed accepts. If the current tab is now
// hidden, the first visible tab becomes current, so Apply never runs a hidden shape. Apply is
// enabled only with a target and at least one visible tab, hence always disabled for an empty
// kind.
void TStimuliApplForm::ShowKind(const std::string& kind) {
    int firstVisible = -1;
    for (size_t i = 0; i < tabs_.size(); ++i) {
        const bool visible = !kind.empty() && ShapeAllowed(tabs_[i].Shape, kind);
        tabWidget_->setTabVisible(static_cast<int>(i), visible);
        if (visible && firstVisible < 0) firstVisible = static_cast<int>(i);
    }
    if (firstVisible >= 0 && !tabWidget_->isTabVisible(tabWidget_->currentIndex()))
        tabWidget_->setCurrentIndex(firstVisible);
    apply_->setEnabled((stimulus_ != nullptr || generator_ != nullptr) && firstVisible >= 0);
}

// A hidden shape is ignored entirely: the window is not even shown.
void TStimuliApplForm::ShowShape(TShape shape) {
    const int index = static_cast<int>(shape);
    if (!tabWidget_->isTabVisible(index)) return;
    tabWidget_->setCurrentIndex(index);
    ShowCurrent();
}

void TStimuliApplForm::ShowCurrent() {
    // The first time, in the lower right corner of the editor, where it hides the
    // least of the curves; then where the user left it.
    if (!placed_ && parentWidget()) {
        resize(sizeHint());
        const QWidget* editor = parentWidget();
        // Offsets are from the editor's top-left, mapped to the screen: for an 1100×680 editor and
        // a 400×300 window the window lands 676 px right and 356 px down from that corner.
        move(editor->mapToGlobal(QPoint(editor->width() - width() - 24, editor->height() - height() - 24)));
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
}

// The current tab index is used directly as the index into tabs_.
TShape TStimuliApplForm::CurrentShape() const { return tabs_[static_cast<size_t>(tabWidget_->currentIndex())].Shape; }

// Collects the tab's parameters in core order: a combo gives its index, a box its number through
// StrToFloat, whose errors propagate. An empty box throws EPexaro naming the shape and the label,
// except "a", which is left out to mean the end of the stimulus. For the modulated square the
// width is the slider's percentage, 1 to 100.
TShapeValues TStimuliApplForm::Values(const TTab& tab) const {
    TShapeValues values;
    const TShapeInfo& info = ShapeInfo(tab.Shape);
    for (const TShapeParameter& p : info.Parameters) {
        if (const auto c = tab.Choices.find(p.Key); c != tab.Choices.end()) {
            values[p.Key] = c->second->currentIndex();
        } else if (const auto b = tab.Boxes.find(p.Key); b != tab.Boxes.end()) {
            const std::string text = S(b->second->text().trimmed());
            if (text.empty()) {
                if (p.Key == "a") continue;  // the end of the stimulus
                throw EPexaro(info.Caption + " : la case \"" + S(Q(p.Label).trimmed()) + "\" est vide.");
            }
            values[p.Key] = StrToFloat(text);
        }
    }
    if (tab.Shape == TShape::ModSquare && width_) values["largeur"] = width_->value();
    return values;
}

// Refused without a target or on a hidden tab. The shape runs under the wait cursor inside
// Guarded, and result is only read when it succeeded. In generator mode ApplyShape writes into the
// generator's Values with its frequency and duration_; otherwise it works on the set and stimulus.
// A non-empty Note is shown after the change signal, so the redraw comes first.
bool TStimuliApplForm::Apply() {
    if ((!stimulus_ || !set_) && !generator_) return false;
    const TTab& tab = tabs_[static_cast<size_t>(tabWidget_->currentIndex())];
    if (!tabWidget_->isTabVisible(tabWidget_->currentIndex())) return false;
    TShapeResult result;
    bool ok = false;
    {
        TWaitCursor wait;
        ok = Guarded(this, [&] {
            result = generator_ ? ApplyShape(tab.Shape, Values(tab), add_->isChecked(), generator_->Frequency,
                                             duration_, generator_->Values)
                                : ApplyShape(tab.Shape, Values(tab), add_->isChecked(), *set_, *stimulus_);
        });
    }
    if (!ok) return false;
    if (generator_)
        emit GeneratorChanged(generator_);
    else
        emit StimulusChanged(stimulus_);
    if (!result.Note.empty()) Dialogs().Inform(this, Q(result.Note));
    return true;
}

// The generator takes precedence over the stimulus; any failure inside Guarded returns false
// before ImportDone.
bool TStimuliApplForm::ImportText(const QString& path) {
    if (!stimulus_ && !generator_) return false;
    TWaitCursor wait;
    if (!Guarded(this, [&] {
            if (generator_)
                generator_->ImportText(SPath(path));
            else
                stimulus_->ImportText(SPath(path));
        }))
        return false;
    ImportDone();
    return true;
}

bool TStimuliApplForm::ImportBinary(const QString& path) {
    if (!stimulus_ && !generator_) return false;
    TWaitCursor wait;
    // The stimulus's binary import is called with false as its second argument; the generator's
    // takes only the path.
    if (!Guarded(this, [&] {
            if (generator_)
                generator_->ImportBinary(SPath(path));
            else
                stimulus_->ImportBinary(SPath(path), false);
        }))
        return false;
    ImportDone();
    return true;
}

void TStimuliApplForm::ImportDone() {
    // In stimulus mode only a redraw is needed; the set's duration is not touched here.
    if (!generator_) {
        emit StimulusChanged(stimulus_);
        return;
    }
    // An import sets the generator's length: the shapes' duration follows it.
    SetDuration(generator_->DurationMs());
    emit GeneratorChanged(generator_);
}

// Resets plan_ first, so a failed computation leaves an empty plan rather than the previous one
// for UpdatePulse. Sampling comes from the generator, else the stimulus, else 0; the duration from
// the set when there is one, else duration_.
void TStimuliApplForm::UpdatePlan() {
    if (!plateaus_) return;
    plateaus_->clear();
    const TTab& tab = tabs_[static_cast<size_t>(TShape::ModSquare)];
    plan_ = TModSquarePlan();
    try {
        const double sampling = generator_ ? generator_->Frequency : stimulus_ ? stimulus_->Frequency : 0;
        plan_ = ComputeModSquarePlan(Values(tab), set_ ? set_->Duration : duration_, sampling, UserNumberFormat());
        // T is multiplied by 1000 for a label in ms, so a T of 0.25 shows as 250; an empty plan
        // shows "-" and the list says nothing will be written.
        total_->setText(plan_.Empty() ? QStringLiteral("-") : Number(plan_.T * 1000));
        bmax_->setText(Number(plan_.Bmax));
        for (const std::string& line : plan_.Lines) plateaus_->addItem(Q(line));
        if (plan_.Empty()) plateaus_->addItem(QStringLiteral("DE est après la fin : rien ne sera écrit."));
    } catch (const std::exception& e) {
        // While the user types, a box may not hold a number yet: the reason is
        // shown in place of the plan, without a message box.
        total_->setText(QStringLiteral("-"));
        bmax_->setText(QStringLiteral("-"));
        // The core's closing sentence about the stimulus being unchanged is removed, since nothing
        // is being applied while the plan is only previewed.
        auto* item = new QListWidgetItem(QString::fromUtf8(e.what()).remove(QStringLiteral(" Le stimulus n'est pas modifié.")));
        item->setForeground(Qt::darkRed);
        plateaus_->addItem(item);
        // item(0) is the item just added, as the list was cleared at the start; the tooltip holds
        // the full reason when it is wider than the list.
        plateaus_->item(0)->setToolTip(plateaus_->item(0)->text());
    }
    UpdatePulse();
}

// The pulse length is Bmax scaled by the slider: a Bmax of 40 ms at 25 % shows "10 ms (25 %)".
// Without a positive Bmax only the percentage is shown.
void TStimuliApplForm::UpdatePulse() {
    if (!pulse_) return;
    pulse_->setText(plan_.Bmax > 0 ? Number(plan_.Bmax * width_->value() / 100) + QStringLiteral(" ms (") +
                                         QString::number(width_->value()) + QStringLiteral(" %)")
                                   : QString::number(width_->value()) + QStringLiteral(" %"));
}

}  // namespace pexaro::gui
