#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace pexaro::gui {

class TGraphOptionsPanel;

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
    TGraphOptionsPanel* Panel() const { return panel_; }

private:
    void Apply();

    TGrapheInspectFrame* graph_;
    TGraphOptionsPanel* panel_;
};

}  // namespace pexaro::gui
