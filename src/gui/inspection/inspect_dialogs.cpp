#include "gui/inspection/inspect_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "gui/common/number_format.h"
#include "gui/common/qt_text.h"
#include "gui/common/user_dialogs.h"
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
    if (!chosen.isValid()) return;
    color_ = chosen;
    ShowColor();
}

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
    const TCurveStyle& style = graph->Style();
    auto check = [this](const char* name, const QString& text, bool on) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(on);
        return box;
    };
    axisX_ = check("AxisXCheck", QStringLiteral("Afficher les axes des Abscisses"), graph->AxisVisible(Qt::Horizontal));
    axisY_ = check("AxisYCheck", QStringLiteral("Afficher les axes des Ordonnées"), graph->AxisVisible(Qt::Vertical));
    grids_ = check("GridsCheck", QStringLiteral("Afficher les Grilles"), graph->GridsVisible());
    stairs_ = check("StairsCheck", QStringLiteral("Courbes en escalier"), style.Stairs);
    width_ = new QSpinBox(this);
    width_->setObjectName(QStringLiteral("WidthSpin"));
    width_->setRange(1, 10);
    width_->setValue(style.LineWidth);
    points_ = check("PointsCheck", QStringLiteral("Afficher les points "), style.Points);
    pointType_ = new QComboBox(this);
    pointType_->setObjectName(QStringLiteral("PointTypeCombo"));
    pointType_->addItems(PointTypeNames());
    pointType_->setCurrentIndex(style.PointType);
    pointSize_ = new QSpinBox(this);
    pointSize_->setObjectName(QStringLiteral("PointSizeSpin"));
    pointSize_->setRange(1, 30);
    pointSize_->setValue(style.PointSize);
    values_ = check("ValuesCheck", QStringLiteral("Afficher les valeurs"), style.Values);

    auto* chart = new QGroupBox(QStringLiteral("Graphe"), this);
    auto* chartLayout = new QVBoxLayout(chart);
    for (QCheckBox* b : {axisX_, axisY_, grids_}) chartLayout->addWidget(b);
    auto* curves = new QGroupBox(QStringLiteral("Courbes"), this);
    auto* curveLayout = new QFormLayout(curves);
    curveLayout->addRow(stairs_);
    curveLayout->addRow(QStringLiteral("Epaisseur du tracé :"), width_);
    auto* pointsBox = new QGroupBox(this);
    auto* pointsLayout = new QFormLayout(pointsBox);
    pointsLayout->addRow(points_);
    pointsLayout->addRow(QStringLiteral("Type :"), pointType_);
    pointsLayout->addRow(QStringLiteral("Taille :"), pointSize_);
    pointsLayout->addRow(values_);
    auto* note = new QLabel(QStringLiteral("Escaliers, points et valeurs se voient quand chaque échantillon est "
                                           "visible (zoom suffisant)."),
                            this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fermer"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chart);
    layout->addWidget(curves);
    layout->addWidget(pointsBox);
    layout->addWidget(note);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(axisX_, &QCheckBox::toggled, this, [this](bool on) { graph_->SetAxisVisible(Qt::Horizontal, on); });
    connect(axisY_, &QCheckBox::toggled, this, [this](bool on) { graph_->SetAxisVisible(Qt::Vertical, on); });
    connect(grids_, &QCheckBox::toggled, this, [this](bool on) { graph_->SetGridsVisible(on); });
    for (QCheckBox* b : {stairs_, points_, values_}) connect(b, &QCheckBox::toggled, this, [this] { ApplyStyle(); });
    for (QSpinBox* s : {width_, pointSize_})
        connect(s, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { ApplyStyle(); });
    connect(pointType_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { ApplyStyle(); });
    pointType_->setEnabled(style.Points);
    pointSize_->setEnabled(style.Points);
}

void TOptionsGrapheInspectForm::ApplyStyle() {
    TCurveStyle style;
    style.Stairs = stairs_->isChecked();
    style.LineWidth = width_->value();
    style.Points = points_->isChecked();
    style.PointType = pointType_->currentIndex();
    style.PointSize = pointSize_->value();
    style.Values = values_->isChecked();
    pointType_->setEnabled(style.Points);
    pointSize_->setEnabled(style.Points);
    graph_->SetStyle(style);
}

}  // namespace pexaro::gui
