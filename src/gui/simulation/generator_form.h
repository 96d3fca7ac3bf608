#pragma once

#include <QMainWindow>

class QCustomPlot;
class QLabel;
class QLineEdit;

namespace pexaro {
class TGenerator;
}

namespace pexaro::gui {

class TSignalOptionsBox;
class TStimuliApplForm;

// The window of a simulated input's signal generator, "Simulation - Génération du
// signal "<channel>"": the samples' chart, the duration box, the graph options, the
// current file in the status bar, and the actions that open, save, import and
// shape the signal. It edits one generator at a time; Edit() retargets it.
class TGeneratorForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TGeneratorForm(QWidget* parent = nullptr);
    ~TGeneratorForm() override;

    // Opens the window on a generator (owned by the simulation page); the file
    // dialogs start in the generator's directory, else in `directory`.
    void Edit(TGenerator* generator, const QString& channel, const QString& directory = QString());
    TGenerator* Generator() const { return generator_; }

    QAction* Action(const QString& objectName) const;
    QCustomPlot* Chart() const { return chart_; }
    QLineEdit* DurationBox() const { return duration_; }
    QLabel* FileLabel() const { return file_; }
    TStimuliApplForm* ShapeWindow() const { return shapes_; }
    TSignalOptionsBox* Options() const { return options_; }

    // The window's actions, as the menus and tools run them.
    bool Save();
    bool SaveAs();
    void Open();
    void ImportText();
    void ImportBinary();
    void ApplyDuration();

protected:
    // The shapes' window belongs to this one: it goes when this one does.
    void hideEvent(QHideEvent* event) override;

private:
    void BuildActions();
    // After a change of length: the duration box and the shapes' duration follow.
    void LengthChanged();
    void Redraw();
    void ShowShape(int shape);
    QString StartDirectory() const;

    TGenerator* generator_ = nullptr;
    QString channel_;
    QString directory_;
    QCustomPlot* chart_;
    QLineEdit* duration_;
    TSignalOptionsBox* options_;
    QLabel* file_;
    TStimuliApplForm* shapes_;
    std::vector<QAction*> shapeActions_;
};

}  // namespace pexaro::gui
