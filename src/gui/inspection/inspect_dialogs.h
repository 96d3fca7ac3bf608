#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace pexaro::gui {

class TGrapheInspectFrame;
class TInspectPlot;

// "Gain & Offset": rescales one curve (y = gain × sample + offset) and sets its colour.
class TGainOffsetForm : public QDialog {
    Q_OBJECT
public:
    TGainOffsetForm(TGrapheInspectFrame* graph, TInspectPlot* plot, QWidget* parent = nullptr);

    QLineEdit* GainEdit() const { return gain_; }
    QLineEdit* OffsetEdit() const { return offset_; }
    QPushButton* Swatch() const { return swatch_; }
    // The refresh button: applies gain, offset and colour. False, after the
    // conversion error was shown, when a box holds no number; nothing then changes.
    bool Refresh();
    // OK: applies what changed, then closes; stays open on an invalid entry.
    void accept() override;
    // A click on the swatch: the colour chooser.
    void ChooseColor();

private:
    bool Apply(bool always);
    void ShowColor();

    TGrapheInspectFrame* graph_;
    TInspectPlot* plot_;
    QLineEdit* gain_;
    QLineEdit* offset_;
    QPushButton* swatch_;
    QColor color_;
};

// "Options des graphes d'inspection": every change applies at once to the chart
// and to all its curves.
class TOptionsGrapheInspectForm : public QDialog {
    Q_OBJECT
public:
    explicit TOptionsGrapheInspectForm(TGrapheInspectFrame* graph, QWidget* parent = nullptr);

    QCheckBox* AxisX() const { return axisX_; }
    QCheckBox* AxisY() const { return axisY_; }
    QCheckBox* Grids() const { return grids_; }
    QCheckBox* Stairs() const { return stairs_; }
    QSpinBox* Width() const { return width_; }
    QCheckBox* Points() const { return points_; }
    QComboBox* PointType() const { return pointType_; }
    QSpinBox* PointSize() const { return pointSize_; }
    QCheckBox* Values() const { return values_; }

private:
    void ApplyStyle();

    TGrapheInspectFrame* graph_;
    QCheckBox* axisX_;
    QCheckBox* axisY_;
    QCheckBox* grids_;
    QCheckBox* stairs_;
    QSpinBox* width_;
    QCheckBox* points_;
    QComboBox* pointType_;
    QSpinBox* pointSize_;
    QCheckBox* values_;
};

}  // namespace pexaro::gui
