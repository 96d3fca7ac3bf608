#pragma once

#include <QObject>
#include <QStringList>

class QMenu;
class QWidget;

namespace pexaro {
class TWorkspace;
}

namespace pexaro::gui {

// The three pop-up menus of the description page, rebuilt each time the page is
// shown so that they follow the channels and the function library: the channels
// (then "temps"), and the "Affecter" entries of the Action and Traitement plug-ins.
class TFunctionMenus : public QObject {
    Q_OBJECT
public:
    explicit TFunctionMenus(QWidget* parent);

    // Rebuilds the menus; an empty library directory is reported to the user.
    void Rebuild(TWorkspace& workspace);

    QMenu* ChannelMenu() const { return channels_; }
    QMenu* ActionMenu() const { return actions_; }
    QMenu* TraitementMenu() const { return traitements_; }
    QStringList Actions() const { return actionNames_; }
    QStringList Traitements() const { return traitementNames_; }

signals:
    void ChannelChosen(const QString& name);
    // genre "A" or "T", and the function's name.
    void FunctionChosen(const QString& genre, const QString& name);

private:
    void FillLibrary(QMenu* menu, const QString& genre, const QStringList& names);

    QWidget* parent_;
    QMenu* channels_;
    QMenu* actions_;
    QMenu* traitements_;
    QStringList actionNames_;
    QStringList traitementNames_;
};

}  // namespace pexaro::gui
