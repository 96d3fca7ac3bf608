#pragma once

#include <QDialog>
#include <QString>

#include <map>
#include <string>
#include <vector>

#include "core/stimuli/shapes.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QTabWidget;

namespace pexaro {
class TGenerator;
}

namespace pexaro::gui {

// The shape window "Appliquer ...", in stimulus mode: one tab per shape,
// "Appliquer" and "Ajouter aux valeurs existantes". It stays on top of the editor
// and acts on the editor's current stimulus; its parameters stay from one opening
// to the next while the program runs.
class TStimuliApplForm : public QDialog {
    Q_OBJECT
public:
    explicit TStimuliApplForm(QWidget* parent = nullptr);

    // The target: a stimulus of a set, or none (no single selection).
    void SetTarget(TStimuli* set, TStimulus* stimulus);
    TStimulus* Target() const { return stimulus_; }
    // Generator mode: the shapes and imports go to a simulated input's signal
    // generator (`channel` names it), the tabs of its kind shown, the duration its
    // own. Closing the window ends the mode.
    void SetGeneratorTarget(TGenerator* generator, const QString& channel);
    TGenerator* GeneratorTarget() const { return generator_; }
    // The target's duration (ms): the "A" boxes that showed the previous one follow.
    void SetDuration(double durationMs);
    // Shows the tabs of a kind ("ana", "num", "canint"), or none for an empty kind.
    void ShowKind(const std::string& kind);
    // Shows the window on a shape's tab (a hidden tab is not shown).
    void ShowShape(TShape shape);
    // The window on its current tab.
    void ShowCurrent();
    TShape CurrentShape() const;

    // The parameter box of a shape (its key as in core), for tests and the editor.
    QLineEdit* Box(TShape shape, const std::string& key) const;
    QComboBox* Choice(TShape shape, const std::string& key) const;
    QCheckBox* AddBox() const { return add_; }

    // The editor's imports reach the current stimulus through here. Return false
    // (after the French message) when refused.
    bool ImportText(const QString& path);
    bool ImportBinary(const QString& path);

public slots:
    // Applies the current tab's shape to the target; false when refused or absent.
    bool Apply();

signals:
    // A stimulus's values changed (shape or import): redraw it.
    void StimulusChanged(TStimulus* stimulus);
    // The same for the generator of generator mode.
    void GeneratorChanged(TGenerator* generator);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct TTab {
        TShape Shape;
        QWidget* Page = nullptr;
        std::map<std::string, QLineEdit*> Boxes;
        std::map<std::string, QComboBox*> Choices;
    };
    TShapeValues Values(const TTab& tab) const;
    void UpdatePlan();
    void UpdatePulse();
    void UpdateTargetLabel();
    void ImportDone();

    std::vector<TTab> tabs_;
    QTabWidget* tabWidget_;
    QLabel* target_;
    QCheckBox* add_;
    QPushButton* apply_;
    QLabel* total_ = nullptr;
    QLabel* bmax_ = nullptr;
    QLabel* pulse_ = nullptr;
    QSlider* width_ = nullptr;
    QListWidget* plateaus_ = nullptr;
    TModSquarePlan plan_;
    double duration_ = 0;
    bool placed_ = false;
    TStimuli* set_ = nullptr;
    TStimulus* stimulus_ = nullptr;
    TGenerator* generator_ = nullptr;
    QString generatorChannel_;
};

}  // namespace pexaro::gui
