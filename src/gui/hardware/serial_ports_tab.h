#pragma once

#include <array>
#include <functional>

#include <QGroupBox>
#include <QWidget>

#include "core/hardware/serial_ports.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace pexaro::gui {

// What the tab needs from its page: the open document, the context of a channel
// edit, and a way to tell the other pages that the channels changed.
struct TSerialPortsHost {
    std::function<bool()> IsOpen;
    std::function<TXMLROOTType()> Root;
    std::function<TChannelContext()> Context;
    std::function<void()> ChannelsChanged;
};

// The group of one serial port: its check box, its panel of controls and its
// "Appliquer". Nothing is written before "Appliquer", except switching it off.
class TSerialPortPanel : public QGroupBox {
    Q_OBJECT
public:
    TSerialPortPanel(int port, const TSerialPortsHost& host, QWidget* parent = nullptr);

    void Load();
    void Clear();

    int Port() const { return port_; }
    QCheckBox* UseBox() const { return use_; }
    QLineEdit* NameEdit() const { return name_; }
    QComboBox* TypeBox() const { return combos_[0]; }
    QComboBox* Box(const char* label) const;
    QPushButton* ApplyButton() const { return apply_; }

    // The user's actions, as the controls call them.
    void UseToggled(bool checked);
    void TypeChosen();
    void ModeOrSensorsChanged();
    void Apply();

private:
    void Show(const TSerialPortForm& form);
    TSerialPortForm Read() const;
    void Edited();

    int port_;
    TSerialPortsHost host_;
    bool loading_ = false;
    QCheckBox* use_;
    QWidget* controls_;
    QLineEdit* name_;
    // Type, rate, data bits, stop bits, parity, flow, mode, frequency, sensors.
    std::array<QComboBox*, 9> combos_{};
    QPushButton* apply_;
};

// "Ports séries (RS232 && CAN)": the two ports side by side.
class TSerialPortsTab : public QWidget {
    Q_OBJECT
public:
    TSerialPortsTab(const TSerialPortsHost& host, QWidget* parent = nullptr);
    void Load();
    void Clear();
    TSerialPortPanel* Panel(int port) const { return panels_[static_cast<size_t>(port - 1)]; }

private:
    std::array<TSerialPortPanel*, kSerialPortCount> panels_{};
};

}  // namespace pexaro::gui
