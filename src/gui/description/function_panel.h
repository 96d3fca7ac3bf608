#pragma once

#include <QFrame>
#include <QPoint>
#include <vector>

#include "core/description/paths.h"
#include "core/model/root.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace pexaro::gui {

// One function instance in the function area: its title, the icon of its kind, its
// inputs down the left edge and its outputs down the right edge, each with a round
// selector that opens the channel menu. Under the mouse it lights up and shows its
// tools ("Supprimer", "Editer", "Affecter"). A panel knows its instance by its
// place (block and position), never by its element: the page resolves the place
// against the document each time it acts, and reads the instance into the panel.
class TActStimTrait : public QFrame {
    Q_OBJECT
public:
    static constexpr int kBaseHeight = 80;
    static constexpr int kStep = 20;
    // The labels stand below the kind icon, the title, the function and the tools.
    static constexpr int kHeaderHeight = 40;

    TActStimTrait(const TInstancePath& path, const TXMLFONCTIONType& instance, QWidget* parent = nullptr);

    const TInstancePath& Path() const { return path_; }
    // After instances before it came or went, the panel's instance stands elsewhere.
    void SetPath(const TInstancePath& path) { path_ = path; }
    // The kind shown: "A", "T" or "S".
    const std::string& Genre() const { return genre_; }
    bool IsStimulus() const { return genre_ == "S"; }
    // Rebuilds the icon, the labels and the tool tip from the instance (the one at
    // the panel's place, resolved by the page).
    void Refresh(const TXMLFONCTIONType& instance);
    // The data a drag of this panel carries: its place.
    static QByteArray DragData(const TInstancePath& path);
    // Commits a title being edited; true when there was one.
    bool CommitTitle();
    void SetHighlighted(bool on);

    // The panel's height for so many inputs and outputs, growing by 20 pixels while a
    // side's labels would not each get a label's height in the band below the header.
    static int HeightFor(int inputs, int outputs, int labelHeight);

signals:
    void Hovered(TActStimTrait* panel);
    void SelectorClicked(TActStimTrait* panel, bool input, int index, const QPoint& globalPos);
    void DeleteRequested(TActStimTrait* panel);
    void EditRequested(TActStimTrait* panel);
    void AssignRequested(TActStimTrait* panel, const QPoint& globalPos);
    void TitleCommitted(TActStimTrait* panel, const QString& title);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TSide {
        std::vector<QLabel*> labels;
        std::vector<QToolButton*> selectors;
    };
    void BuildSide(TSide& side, const TXMLBindingTypeList& bindings, bool input);
    void Layout();

    TInstancePath path_;
    std::string genre_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* function_;  // the library function or stimulus file, under the title
    QLineEdit* titleEdit_;
    QToolButton* deleteTool_;
    QToolButton* editTool_;
    QToolButton* assignTool_;
    TSide inputs_, outputs_;
    QPoint pressPos_;
};

}  // namespace pexaro::gui
