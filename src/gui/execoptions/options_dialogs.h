#pragma once

#include <QDialog>
#include <functional>

#include "core/execoptions/graphs.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace pexaro::gui {

// The options dialogs share one way of working: the page prepares the dialog,
// Run shows it modally and hands its fields to the page's core edit on OK; when
// the edit refuses them, its French message is shown and the dialog stays open,
// so that nothing typed is lost.
template <class TFields>
class TOptionsDialog : public QDialog {
public:
    using TApply = std::function<void(const TFields&)>;
    // Returns whether the edit was applied.
    bool Run(const TApply& apply);
    virtual TFields Fields() const = 0;
    QPushButton* OkButton() const { return ok_; }

protected:
    explicit TOptionsDialog(QWidget* parent) : QDialog(parent) {}
    // The OK and cancel buttons, at the bottom of the dialog's layout.
    void AddButtons();
    void OkClicked();

private:
    QPushButton* ok_ = nullptr;
    TApply apply_;
};

// What the channel options dialog gives back.
struct TChannelOptionFields {
    std::string BufferSize;
    bool Record = false;
    bool Visualise = false;
};

// "Options pour ...": the transfer buffer size and the two marks for the selected
// channels of the channel grid.
class TTailleTampRecVisuDLGForm : public TOptionsDialog<TChannelOptionFields> {
    Q_OBJECT
public:
    explicit TTailleTampRecVisuDLGForm(QWidget* parent = nullptr);
    // names: the selected channels; size: the one selected channel's size, or empty
    // to keep what the field holds; record/visualise: the first selected row's marks.
    void Prepare(const QStringList& names, const QString& size, bool record, bool visualise);
    TChannelOptionFields Fields() const override;

    QLabel* NamesLabel() const { return names_; }
    QLineEdit* SizeEdit() const { return size_; }
    QCheckBox* RecordBox() const { return record_; }
    QCheckBox* VisualiseBox() const { return visualise_; }

private:
    QLabel* names_;
    QLineEdit* size_;
    QCheckBox* record_;
    QCheckBox* visualise_;
};

// " Graphe": kind, visualisation time (number of points for "Fréquence") and the
// two scales.
class TGrapheDLGForm : public TOptionsDialog<TGraphFields> {
    Q_OBJECT
public:
    explicit TGrapheDLGForm(QWidget* parent = nullptr);
    void Prepare(const TGraphFields& fields);
    TGraphFields Fields() const override;

    QComboBox* KindBox() const { return kind_; }
    QLabel* TimeLabel() const { return timeLabel_; }
    QLineEdit* TimeEdit() const { return time_; }
    QCheckBox* AutoYBox() const { return autoY_; }
    QLineEdit* YMinEdit() const { return yMin_; }
    QLineEdit* YMaxEdit() const { return yMax_; }
    QCheckBox* AutoXBox() const { return autoX_; }
    QLineEdit* XMinEdit() const { return xMin_; }
    QLineEdit* XMaxEdit() const { return xMax_; }

private:
    void KindChosen(int index);
    void ShowAutomatic();
    QGroupBox* ScaleGroup(const QString& title, const QString& axis, QCheckBox*& automatic, QLineEdit*& low,
                          QLineEdit*& high);

    QComboBox* kind_;
    QLabel* timeLabel_;
    QLineEdit* time_;
    QCheckBox* autoY_;
    QLineEdit* yMin_;
    QLineEdit* yMax_;
    QCheckBox* autoX_;
    QLineEdit* xMin_;
    QLineEdit* xMax_;
    bool frequencyShown_ = false;
    QString timeBeforeFrequency_;
    QString legacyKind_;
};

// " Courbe": ordinate, abscissa and colour of a curve.
class TCourbeDLGForm : public TOptionsDialog<TCurveFields> {
    Q_OBJECT
public:
    explicit TCourbeDLGForm(QWidget* parent = nullptr);
    // The lists the core offers, with the curve's values (none for a new curve).
    void Prepare(const TCurveChoices& choices, const TCurveFields& current, bool existing);
    TCurveFields Fields() const override;

    QComboBox* OrdinateBox() const { return ordinate_; }
    QComboBox* AbscissaBox() const { return abscissa_; }
    QToolButton* ColorButton() const { return colorButton_; }
    QPushButton* OtherColorButton() const { return otherColor_; }
    int Color() const { return color_; }
    // The colour chooser, as a click on the disc or on "Autre ..." opens it.
    void ChooseColor();

private:
    void ShowColor();

    QComboBox* ordinate_;
    QComboBox* abscissa_;
    QToolButton* colorButton_;
    QPushButton* otherColor_;
    int color_ = 0xFFFFFF;
};

// A disc of a stored colour value, outlined so that white shows on white.
QIcon ColorDisc(int colorValue, int size = 14);
QColor ToQColor(int colorValue);
int FromQColor(const QColor& color);

}  // namespace pexaro::gui
