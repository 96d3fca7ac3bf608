/*
 * Two dialogs that act on a TGrapheInspectFrame. TGainOffsetForm edits one curve's gain, offset
 * and colour, and changes nothing until OK or "Actualiser" runs Apply, which then has the graph
 * redraw through CurveChanged. TOptionsGrapheInspectForm loads the graph's current axes, grids and
 * curve style into a TGraphOptionsPanel and pushes every change from the panel straight back to
 * the graph, so closing the dialog has nothing left to apply.
 */
#include "gui/inspection/inspect_dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "gui/common/number_format.h"
#include "gui/common/qt_text.h"
#include "gui/common/user_dialogs.h"
#include "gui/analysis/graph_options.h"
#include "gui/inspection/graphe_inspect_frame.h"

namespace pexaro::gui {

TGainOffsetForm::TGainOffsetForm(TGrapheInspectFrame* graph, TInspectPlot* plot, QWidget* parent)
    : QDialog(parent), graph_(graph), plot_(plot), color_(plot->Color()) {
    setObjectName(QStringLiteral("GainOffsetForm"));
    setWindowTitle(QStringLiteral("Gain & Offset"));
    const TNumberFormat& format = UserNumberFormat();
    gain_ = new QLineEdit(Q(format.Float(plot->Curve().Gain())), this);
    gain_->setObjectName(QStringLiteral("GainEdit"));
    offset_ = new QLineEdit(Q(format.Float(plot->Curve().Offset())), this);
    offset_->setObjectName(QStringLiteral("OffsetEdit"));
    swatch_ = new QPushButton(this);
    swatch_->setObjectName(QStringLiteral("ColorSwatch"));
    swatch_->setToolTip(QStringLiteral("Couleur de la courbe : cliquer pour la changer"));
    swatch_->setFixedSize(48, 22);
    ShowColor();
    auto* refresh = new QPushButton(QStringLiteral("Actualiser"), this);
    refresh->setObjectName(QStringLiteral("RefreshButton"));
    refresh->setAutoDefault(false);

    auto* form = new QFormLayout();
    form->addRow(QStringLiteral("Gain :"), gain_);
    form->addRow(QStringLiteral("Offset :"), offset_);
    form->addRow(QStringLiteral("Couleur :"), swatch_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    buttons->addButton(refresh, QDialogButtonBox::ApplyRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Q(plot->Curve().Title()), this));
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &TGainOffsetForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TGainOffsetForm::reject);
    connect(refresh, &QPushButton::clicked, this, &TGainOffsetForm::Refresh);
    connect(swatch_, &QPushButton::clicked, this, &TGainOffsetForm::ChooseColor);
}

void TGainOffsetForm::ShowColor() {
    swatch_->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid #555; }").arg(color_.name()));
}

void TGainOffsetForm::ChooseColor() {
    const QColor chosen = Dialogs().Color(this, color_);
    // An invalid colour means the colour dialog was cancelled.
    if (!chosen.isValid()) return;
    color_ = chosen;
    ShowColor();
}

// Both fields are parsed before anything changes, so a bad entry leaves the curve as it was. The
// false return keeps the dialog open after OK. always (from "Actualiser") reapplies the gain and
// offset and redraws even when nothing differs; OK only acts on real changes, compared exactly.
bool TGainOffsetForm::Apply(bool always) {
    double gain = 0, offset = 0;
    try {
        gain = StrToFloat(S(gain_->text()));
        offset = StrToFloat(S(offset_->text()));
    } catch (const EPexaro& e) {
        Dialogs().Error(this, Q(e.what()));
        return false;
    }
    TInspectCurve& curve = plot_->Curve();
    const bool valuesChanged = gain != curve.Gain() || offset != curve.Offset();
    const bool colorChanged = color_ != plot_->Color();
    if (colorChanged) plot_->SetColor(color_);
    if (always || valuesChanged) curve.SetGainOffset(gain, offset);
    // CurveChanged re-reads placed markers at their times and refits the values axis.
    if (always || valuesChanged || colorChanged) graph_->CurveChanged();
    return true;
}

bool TGainOffsetForm::Refresh() { return Apply(true); }

void TGainOffsetForm::accept() {
    if (Apply(false)) QDialog::accept();
}

TOptionsGrapheInspectForm::TOptionsGrapheInspectForm(TGrapheInspectFrame* graph, QWidget* parent)
    : QDialog(parent), graph_(graph) {
    setObjectName(QStringLiteral("OptionsGrapheInspectForm"));
    setWindowTitle(QStringLiteral("Options des graphes d'inspection"));
    // Starts from the graph's present state so the panel shows what is on screen.
    TGraphOptions initial;
    initial.AxisX = graph->AxisVisible(Qt::Horizontal);
    initial.AxisY = graph->AxisVisible(Qt::Vertical);
    initial.Grids = graph->GridsVisible();
    initial.Curve = graph->Style();
    panel_ = new TGraphOptionsPanel(initial, true, this);
    auto* note = new QLabel(QStringLiteral("Escaliers, points et valeurs se voient quand chaque échantillon est "
                                           "visible (zoom suffisant)."),
                            this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fermer"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel_);
    layout->addWidget(note);
    layout->addWidget(buttons);
    // "Fermer" has the reject role. Changes were already applied live, so closing reverts nothing.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(panel_, &TGraphOptionsPanel::Changed, this, &TOptionsGrapheInspectForm::Apply);
}

// Every option is pushed on each change; each setter replots the graph.
void TOptionsGrapheInspectForm::Apply() {
    const TGraphOptions o = panel_->Options();
    graph_->SetAxisVisible(Qt::Horizontal, o.AxisX);
    graph_->SetAxisVisible(Qt::Vertical, o.AxisY);
    graph_->SetGridsVisible(o.Grids);
    graph_->SetStyle(o.Curve);
}

}  // namespace pexaro::gui
