#pragma once

#include <array>

#include "core/hardware/channel_edit.h"
#include "core/hardware/channel_rules.h"
#include "gui/common/page.h"

class QComboBox;
class QTableWidget;
class QTabWidget;

namespace pexaro::gui {

class TChannelDialog;
class TSerialPortsTab;

// "Configuration hardware": one grid per channel kind with its dialogs, the
// converter settings and the digital channels' frequency. Every change is written
// at once and pushed into the trial types.
class TConfigHardFrame : public TPage {
    Q_OBJECT
public:
    TConfigHardFrame(TWorkspace& workspace, TDocumentEvents& events, QWidget* parent = nullptr);
    void LoadPage() override;
    void ClearPage() override;

    // "Ajouter ...", double click and "Supprimer" for a kind.
    void AddChannel(TChannelKind kind);
    void EditChannel(TChannelKind kind, int row);
    void DeleteSelectedChannel(TChannelKind kind);

    QTableWidget* Grid(TChannelKind kind) const { return grids_[static_cast<size_t>(kind)]; }
    TChannelDialog* Dialog(TChannelKind kind) const { return dialogs_[static_cast<size_t>(kind)]; }
    QTabWidget* Tabs() const { return tabs_; }
    TSerialPortsTab* SerialPorts() const { return serial_; }

private:
    QWidget* ChannelTab(TChannelKind kind, const QStringList& columns);
    QWidget* GridWithButtons(TChannelKind kind, const QStringList& columns, QWidget* parent);
    void FillGrid(TChannelKind kind);
    TChannelContext ChannelContext();
    void Changed();

    bool loading_ = false;
    QTabWidget* tabs_;
    std::array<QTableWidget*, 5> grids_{};
    std::array<TChannelDialog*, 5> dialogs_{};
    QComboBox* inputAmplitude_ = nullptr;
    QComboBox* inputMode_ = nullptr;
    QComboBox* outputAmplitude_ = nullptr;
    QComboBox* digitalFe_ = nullptr;
    TSerialPortsTab* serial_ = nullptr;
};

}  // namespace pexaro::gui
