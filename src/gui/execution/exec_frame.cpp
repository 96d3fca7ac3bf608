#include "gui/execution/exec_frame.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/codegen/adbasic_generator.h"
#include "core/workspace/workspace.h"
#include "gui/common/user_dialogs.h"

namespace pexaro::gui {

TExecFrame::TExecFrame(TWorkspace& workspace, QWidget* parent)
    : TPage(workspace, QStringLiteral("Génération, Compilation, Tests & Exécution"), 8, parent) {
    setObjectName(QStringLiteral("ExecFrame"));
    auto* row = new QHBoxLayout();

    auto* left = new QGroupBox(QStringLiteral(" Séquences types "), this);
    auto* leftLayout = new QVBoxLayout(left);
    list_ = new QListWidget(left);
    list_->setObjectName(QStringLiteral("ListeSTCB"));
    leftLayout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout();
    auto* invert = new QToolButton(left);
    invert->setObjectName(QStringLiteral("SpeedButton1"));
    invert->setIcon(QIcon::fromTheme(QStringLiteral("edit-select-invert"), style()->standardIcon(QStyle::SP_BrowserReload)));
    invert->setToolTip(QStringLiteral("Inverser la sélection"));
    auto* generate = new QPushButton(QIcon::fromTheme(QStringLiteral("run-build")), QStringLiteral("Génération"), left);
    generate->setObjectName(QStringLiteral("GeneSpeedButton"));
    buttons->addWidget(invert);
    buttons->addStretch();
    buttons->addWidget(generate);
    leftLayout->addLayout(buttons);
    row->addWidget(left, 1);

    auto* right = new QGroupBox(QStringLiteral(" Messages de génération et compilations "), this);
    auto* rightLayout = new QVBoxLayout(right);
    messages_ = new QTextEdit(right);
    messages_->setObjectName(QStringLiteral("InfosRE"));
    messages_->setReadOnly(true);
    rightLayout->addWidget(messages_);
    row->addWidget(right, 3);
    Body()->addLayout(row, 1);

    connect(invert, &QToolButton::clicked, this, &TExecFrame::InvertMarks);
    connect(generate, &QPushButton::clicked, this, &TExecFrame::Generate);
}

void TExecFrame::ActivatePage() {
    list_->clear();
    if (!Workspace().IsOpen()) return;
    for (TXMLSTType st : Workspace().Root().ST()) {
        auto* item = new QListWidgetItem(QString::fromStdString(st.NOM()), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TExecFrame::ClearPage() {
    list_->clear();
    messages_->clear();
}

void TExecFrame::CheckTrialType(int index) {
    if (QListWidgetItem* item = list_->item(index)) item->setCheckState(Qt::Checked);
}

void TExecFrame::InvertMarks() {
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void TExecFrame::Write(const TMessage& m) {
    QTextCursor cursor(messages_->document());
    cursor.movePosition(QTextCursor::End);
    if (!messages_->document()->isEmpty()) cursor.insertBlock();
    QTextBlockFormat block;
    block.setAlignment(m.Style == TMessageStyle::Title ? Qt::AlignHCenter : Qt::AlignLeft);
    cursor.setBlockFormat(block);
    QTextCharFormat chars;
    switch (m.Style) {
        case TMessageStyle::Title:
            chars.setFontPointSize(12);
            chars.setFontWeight(QFont::Bold);
            chars.setForeground(QColor(0xc0, 0, 0));
            break;
        case TMessageStyle::TrialType:
            chars.setFontPointSize(10);
            chars.setFontWeight(QFont::Bold);
            chars.setFontUnderline(true);
            break;
        case TMessageStyle::Detail: chars.setFontPointSize(8); break;
        case TMessageStyle::Error:
            chars.setFontWeight(QFont::Bold);
            chars.setForeground(QColor(0xc0, 0, 0));
            break;
        default: break;
    }
    cursor.insertText(QString::fromStdString(m.Text), chars);
}

void TExecFrame::Generate() {
    if (!Workspace().IsOpen()) return;
    std::vector<int> marked;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->checkState() == Qt::Checked) marked.push_back(i);
    if (marked.empty()) {
        Dialogs().Inform(this, QStringLiteral("Aucune séquence type de sélectionné !"));
        return;
    }
    messages_->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Guarded(this, [&] {
        GenerateTrialTypes(Workspace().Root(), marked, TGenerationSettings::From(Workspace().Settings()),
                           [this](const TMessage& m) { Write(m); });
    });
    QApplication::restoreOverrideCursor();
    messages_->verticalScrollBar()->setValue(messages_->verticalScrollBar()->maximum());
}

}  // namespace pexaro::gui
