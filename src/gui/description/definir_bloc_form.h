#pragma once

#include <QDialog>

#include "core/model/channel_info.h"
#include "core/model/root.h"

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace pexaro::gui {

// "Definition du type de bloc": the kind of a block and its parameters.
class TDefinirBlocForm : public QDialog {
    Q_OBJECT
public:
    explicit TDefinirBlocForm(QWidget* parent = nullptr);

    // Shows the block's kind and parameters; the operand lists offer the channels
    // (in the order of the channel table) and, for IF, "temps". OK checks the
    // definition against that table and keeps the dialog open on a refusal.
    void Prepare(const TXMLBLOCType& block, const TInfoCanaux& info);
    void done(int result) override;
    // The chosen kind ("NORMAL", "FOR", "DO", "IF") and parameters, as typed.
    QString Genre() const;
    QString Param1() const;
    QString Param2() const;
    QString Param3() const;

    QComboBox* KindCombo() const { return kind_; }

private:
    void ShowKind(int index);

    TInfoCanaux info_;
    QComboBox* kind_;
    QGroupBox* forGroup_;
    QGroupBox* doGroup_;
    QGroupBox* ifGroup_;
    QComboBox* forOperand_;
    QLineEdit* forFrom_;
    QLineEdit* forTo_;
    QComboBox* doOperand_;
    QComboBox* doOperator_;
    QLineEdit* doValue_;
    QComboBox* ifOperand_;
    QComboBox* ifOperator_;
    QLineEdit* ifValue_;
};

}  // namespace pexaro::gui
