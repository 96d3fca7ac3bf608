/*
 * Builds the options panel's check boxes, spin boxes and point combo from a TGraphOptions, lays
 * them out in three groups, and reads them back as a TGraphOptions through Options. Every
 * control's change signal goes to Follow, which enables or disables the point type and size
 * controls from the points box and then emits Changed. The owner answers Changed by calling
 * Options. The values box exists only when offerValues was true, so code reading it must allow for
 * null.
 */
#include "gui/analysis/graph_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include "gui/analysis/point_styles.h"

namespace pexaro::gui {

TGraphOptionsPanel::TGraphOptionsPanel(const TGraphOptions& initial, bool offerValues, QWidget* parent)
    : QWidget(parent) {
    const TCurveStyle& style = initial.Curve;
    // Each control is named for lookup by tests and gets its initial state before it is connected,
    // so building the panel never emits Changed.
    auto check = [this](const char* name, const QString& text, bool on) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(on);
        connect(box, &QCheckBox::toggled, this, &TGraphOptionsPanel::Follow);
        return box;
    };
    // setRange comes before setValue, so a stored value outside the range is clamped to it: a
    // LineWidth of 0 shows as 1.
    auto spin = [this](const char* name, int low, int high, int value) {
        auto* box = new QSpinBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(low, high);
        box->setValue(value);
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &TGraphOptionsPanel::Follow);
        return box;
    };
    axisX_ = check("AxisXCheck", QStringLiteral("Afficher les axes des Abscisses"), initial.AxisX);
    axisY_ = check("AxisYCheck", QStringLiteral("Afficher les axes des Ordonnées"), initial.AxisY);
    grids_ = check("GridsCheck", QStringLiteral("Afficher les Grilles"), initial.Grids);
    stairs_ = check("StairsCheck", QStringLiteral("Courbes en escalier"), style.Stairs);
    width_ = spin("WidthSpin", 1, 10, style.LineWidth);
    points_ = check("PointsCheck", QStringLiteral("Afficher les points "), style.Points);
    pointType_ = new QComboBox(this);
    pointType_->setObjectName(QStringLiteral("PointTypeCombo"));
    pointType_->addItems(PointTypeNames());
    // The index is set before the connection below, so this first selection raises no Changed
    // either.
    pointType_->setCurrentIndex(style.PointType);
    connect(pointType_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TGraphOptionsPanel::Follow);
    pointSize_ = spin("PointSizeSpin", 1, 30, style.PointSize);
    if (offerValues) values_ = check("ValuesCheck", QStringLiteral("Afficher les valeurs"), style.Values);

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
    if (values_ != nullptr) pointsLayout->addRow(values_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart);
    layout->addWidget(curves);
    layout->addWidget(pointsBox);
    // Follow does not run while building, so the point controls take their first enabled state
    // here from the stored Points flag.
    pointType_->setEnabled(style.Points);
    pointSize_->setEnabled(style.Points);
}

TGraphOptions TGraphOptionsPanel::Options() const {
    TGraphOptions o;
    o.AxisX = axisX_->isChecked();
    o.AxisY = axisY_->isChecked();
    o.Grids = grids_->isChecked();
    o.Curve.Stairs = stairs_->isChecked();
    o.Curve.LineWidth = width_->value();
    o.Curve.Points = points_->isChecked();
    o.Curve.PointType = pointType_->currentIndex();
    o.Curve.PointSize = pointSize_->value();
    // Without the values box, Values always reads false, whatever the initial options held.
    o.Curve.Values = values_ != nullptr && values_->isChecked();
    return o;
}

// Runs for every control, including the point combo and size themselves, so each edit emits
// Changed exactly once.
void TGraphOptionsPanel::Follow() {
    pointType_->setEnabled(points_->isChecked());
    pointSize_->setEnabled(points_->isChecked());
    emit Changed();
}

}  // namespace pexaro::gui
