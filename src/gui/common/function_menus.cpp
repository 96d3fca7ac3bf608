/*
 * Fills three menus whose actions each emit a signal carrying the chosen name. The channel menu
 * emits ChannelChosen, and the two library menus emit FunctionChosen with genre "A" or "T".
 * Rebuild clears and refills all three menus each time it is called, and the two library menus
 * share FillLibrary.
 */
#include "gui/common/function_menus.h"

#include <QAction>
#include <QMenu>

#include "core/functions/library.h"
#include "core/model/root.h"
#include "core/workspace/workspace.h"
#include "gui/common/user_dialogs.h"
#include "gui/common/qt_text.h"

namespace pexaro::gui {

namespace {

// Each name is converted with Q, keeping the order.
QStringList Names(const std::vector<std::string>& names) {
    QStringList out;
    for (const auto& n : names) out << Q(n);
    return out;
}

}  // namespace

TFunctionMenus::TFunctionMenus(QWidget* parent)
    : QObject(parent),
      parent_(parent),
      channels_(new QMenu(parent)),
      actions_(new QMenu(QStringLiteral("Affecter"), parent)),
      traitements_(new QMenu(QStringLiteral("Affecter"), parent)) {
    channels_->setObjectName(QStringLiteral("ESPopupMenu"));
    actions_->setObjectName(QStringLiteral("ActionPopupMenu"));
    traitements_->setObjectName(QStringLiteral("TraitementPopupMenu"));
}

void TFunctionMenus::Rebuild(TWorkspace& workspace) {
    // QMenu::clear deletes the actions it owns, which includes those made by addAction. Their
    // connections go with them, so repeated rebuilds do not stack signals.
    channels_->clear();
    if (workspace.IsOpen()) {
        const TSettings& s = workspace.Settings();
        const TInfoCanaux info = workspace.Root().BuildChannelInfo(s.NbProcess, s.NumProcess);
        // Actions are named ESMenuItem0, ESMenuItem1 and so on by channel index. Each lambda keeps
        // its own copy of the name.
        for (int i = 0; i < info.Count(); ++i) {
            const QString name = Q(info.Name[static_cast<size_t>(i)]);
            QAction* a = channels_->addAction(name);
            a->setObjectName(QStringLiteral("ESMenuItem%1").arg(i));
            connect(a, &QAction::triggered, this, [this, name] { emit ChannelChosen(name); });
        }
    }
    // "temps" is always added last, even when no document is open and the menu has no other entry.
    QAction* time = channels_->addAction(QStringLiteral("temps"));
    time->setObjectName(QStringLiteral("ESMenuItemTime"));
    connect(time, &QAction::triggered, this, [this] { emit ChannelChosen(QStringLiteral("temps")); });

    // The menu is refilled before the empty check, so an empty directory leaves an empty menu. The
    // user is told again on every rebuild.
    actionNames_ = Names(ListFunctions(workspace.Settings().RepActions));
    FillLibrary(actions_, QStringLiteral("A"), actionNames_);
    if (actionNames_.isEmpty()) Dialogs().Inform(parent_, QString::fromUtf8(kNoActionMessage));
    traitementNames_ = Names(ListFunctions(workspace.Settings().RepTraitements));
    FillLibrary(traitements_, QStringLiteral("T"), traitementNames_);
    if (traitementNames_.isEmpty()) Dialogs().Inform(parent_, QString::fromUtf8(kNoTraitementMessage));
}

void TFunctionMenus::FillLibrary(QMenu* menu, const QString& genre, const QStringList& names) {
    menu->clear();
    for (const QString& name : names) {
        QAction* a = menu->addAction(QStringLiteral("Affecter \"") + name + QStringLiteral("\""));
        a->setToolTip(name);
        a->setStatusTip(name);
        connect(a, &QAction::triggered, this, [this, genre, name] { emit FunctionChosen(genre, name); });
    }
}

}  // namespace pexaro::gui
