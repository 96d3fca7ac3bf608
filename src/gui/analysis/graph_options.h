#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace pexaro::gui {

// How the curves of one graph are drawn; every curve of a graph shares it, so a
// curve added to a graph looks like those already there.
struct TCurveStyle {
    bool Stairs = true;
    int LineWidth = 2;
    bool Points = false;
    int PointType = 0;  // index in PointTypeNames()
    int PointSize = 6;
    bool Values = false;
};

struct TGraphOptions {
    bool AxisX = true;
    bool AxisY = true;
    bool Grids = true;
    TCurveStyle Curve;
};

// The controls of a graph options dialog, for the inspection's graphs and the
// spectrum's charts alike: the chart ("Graphe": axes, grids), the curves
// ("Courbes": stairs, width) and the points, with "Afficher les valeurs" only
// where the chart can write them. Changed() follows every change, so that the
// dialog applies it at once.
class TGraphOptionsPanel : public QWidget {
    Q_OBJECT
public:
    TGraphOptionsPanel(const TGraphOptions& initial, bool offerValues, QWidget* parent = nullptr);

    TGraphOptions Options() const;

    QCheckBox* AxisX() const { return axisX_; }
    QCheckBox* AxisY() const { return axisY_; }
    QCheckBox* Grids() const { return grids_; }
    QCheckBox* Stairs() const { return stairs_; }
    QSpinBox* Width() const { return width_; }
    QCheckBox* Points() const { return points_; }
    QComboBox* PointType() const { return pointType_; }
    QSpinBox* PointSize() const { return pointSize_; }
    QCheckBox* Values() const { return values_; }  // null when not offered

signals:
    void Changed();

private:
    void Follow();

    QCheckBox* axisX_;
    QCheckBox* axisY_;
    QCheckBox* grids_;
    QCheckBox* stairs_;
    QSpinBox* width_;
    QCheckBox* points_;
    QComboBox* pointType_;
    QSpinBox* pointSize_;
    QCheckBox* values_ = nullptr;
};

}  // namespace pexaro::gui
