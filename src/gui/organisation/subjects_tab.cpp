/*
 * Shows the open document's subjects in a list, with the chosen subject's attributes, its
 * parameter file and its trials beside it. subject_ holds the chosen row: the list's
 * currentRowChanged handler and SelectSubject set it and call ShowSubject, which reads attributes
 * and the parameter file once, while Reload only syncs names and trials so an edit in progress
 * survives. Every change goes through Guarded, whose result decides whether SubjectsChanged is
 * emitted. Refreshes that follow an in-grid edit are posted with a zero timer and dropped if
 * another subject has been chosen since.
 */
#include "gui/organisation/subjects_tab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/base/files.h"
#include "core/organisation/parameter_file.h"
#include "core/workspace/workspace.h"
#include "gui/common/qt_text.h"
#include "gui/common/user_dialogs.h"
#include "gui/organisation/grid_view.h"
#include "gui/organisation/name_dialogs.h"
#include "gui/organisation/text_table_model.h"

namespace pexaro::gui {

namespace {

// Puts a label above the content in a margin-free box; the content gets stretch 1, so it takes the
// spare height.
QWidget* Titled(QWidget* parent, const QString& title, QWidget* content) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(title, box));
    layout->addWidget(content, 1);
    return box;
}

}  // namespace

TSubjectsTab::TSubjectsTab(TWorkspace& workspace, QWidget* parent) : QWidget(parent), workspace_(workspace) {
    setObjectName(QStringLiteral("SujetsTab"));
    dialog_ = new TSubjectDialog(this);
    trials_ = new TTextTableModel({QStringLiteral("Nom de la session"), QStringLiteral("Nom de la séquence type"),
                                   QStringLiteral("Mode de démarrage"), QStringLiteral("Etat")},
                                  this);
    parameters_ = new TTextTableModel({}, this);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    list_ = new QListWidget(left);
    list_->setObjectName(QStringLiteral("SujetsList"));
    leftLayout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout();
    auto* add = new QPushButton(QStringLiteral("Ajouter ..."), left);
    add->setObjectName(QStringLiteral("AjouterSujetButton"));
    auto* remove = new QPushButton(QStringLiteral("Supprimer"), left);
    remove->setObjectName(QStringLiteral("SupprimerSujetButton"));
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    leftLayout->addLayout(buttons);
    auto* importParameters = new QPushButton(QStringLiteral("Importer des paramètres ..."), left);
    importParameters->setObjectName(QStringLiteral("ImporterParametresButton"));
    leftLayout->addWidget(importParameters);

    attributes_ = new QTableWidget(0, 2, this);
    attributes_->setObjectName(QStringLiteral("AttributsEditor"));
    attributes_->setHorizontalHeaderLabels({QStringLiteral("Attribut"), QStringLiteral("Valeur")});
    attributes_->horizontalHeader()->setStretchLastSection(true);
    attributes_->setToolTip(QStringLiteral("La dernière ligne ajoute un attribut ; un attribut sans nom est supprimé."));
    trialsView_ = NewGrid(this, trials_, "EssaisSujetGrid");
    trialsView_->setColumnWidth(0, 130);
    trialsView_->setColumnWidth(1, 170);
    trialsView_->setColumnWidth(2, 130);
    parametersView_ = NewGrid(this, parameters_, "ParametresGrid");
    parameters_->SetEditable(true);
    // Typing any key starts an edit; each committed cell arrives through CellEdited at
    // EditParameter.
    parametersView_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed);

    auto* middle = new QSplitter(Qt::Vertical, this);
    middle->addWidget(Titled(middle, QStringLiteral("Attributs"), attributes_));
    parametersBox_ = Titled(middle, QStringLiteral("Paramètres"), parametersView_);
    // Stays hidden until ShowSubject finds a parameter file to show.
    parametersBox_->hide();
    middle->addWidget(parametersBox_);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(middle);
    splitter->addWidget(Titled(splitter, QStringLiteral("Essais du sujet"), trialsView_));
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    splitter->setStretchFactor(2, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    connect(add, &QPushButton::clicked, this, &TSubjectsTab::AddSubject);
    connect(remove, &QPushButton::clicked, this, &TSubjectsTab::DeleteSubject);
    // The early return stops a second ShowSubject when SelectSubject has already stored the row.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row == subject_) return;
        subject_ = row;
        ShowSubject();
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { RenameSubject(); });
    connect(importParameters, &QPushButton::clicked, this, &TSubjectsTab::AskParameterImport);
    connect(parameters_, &TTextTableModel::CellEdited, this,
            [this](int row, int column, const QString& text) { EditParameter(row, column, text); });
    connect(attributes_, &QTableWidget::itemChanged, this, [this] {
        // FillAttributes sets filling_, so its own setItem calls do not write back into the
        // document.
        if (!filling_) WriteAttributes();
    });
}

std::string TSubjectsTab::ExperimentDir() const {
    // A new document has no directory of its own yet: no file is touched for it.
    if (workspace_.IsTemplateDocument()) return std::string();
    // The returned path always ends with a separator, so callers can append file names to it.
    return IncludeTrailingSlash(workspace_.Settings().RepManips);
}

void TSubjectsTab::Reload() {
    if (!workspace_.IsOpen()) {
        Clear();
        return;
    }
    TXMLROOTType root = workspace_.Root();
    const std::vector<std::string> names = SubjectNames(root);
    const int count = static_cast<int>(names.size());
    {
        // Items are rewritten in place so that the current row stays.
        QSignalBlocker block(list_);
        while (list_->count() > count) delete list_->takeItem(list_->count() - 1);
        for (int i = 0; i < count; ++i) {
            if (i < list_->count()) {
                if (list_->item(i)->text() != Q(names[i])) list_->item(i)->setText(Q(names[i]));
            } else {
                list_->addItem(Q(names[i]));
            }
        }
    }
    // For example, with five subjects, subject_ at 4 and one subject removed elsewhere, count is
    // 4, so the choice is dropped and the panels are cleared.
    if (subject_ >= count) {
        subject_ = -1;
        list_->setCurrentRow(-1);
        ShowSubject();
        return;
    }
    // The subject's trials follow the document; its attributes and parameter
    // file are read when it is chosen, so an edit in progress is not overwritten.
    std::vector<QStringList> rows;
    if (subject_ >= 0)
        for (const TSubjectTrialRow& r : SubjectTrialRows(root.SUJET()[subject_]))
            rows.push_back({Q(r.Session), Q(r.TrialType), Q(r.StartMode), Q(r.State)});
    trials_->SetRows(std::move(rows));
}

void TSubjectsTab::Clear() {
    subject_ = -1;
    {
        QSignalBlocker block(list_);
        list_->clear();
    }
    FillAttributes({});
    trials_->SetRows({});
    parametersBox_->hide();
}

// setCurrentRow fires the row handler first, which stores the index and shows the subject; the
// test below then finds them equal and only acts when the row did not change, such as for an index
// already current.
void TSubjectsTab::SelectSubject(int index) {
    list_->setCurrentRow(index);
    if (index != subject_) {
        subject_ = index;
        ShowSubject();
    }
}

void TSubjectsTab::ShowSubject() {
    // Hidden first, so a subject without a shown file never keeps the previous subject's
    // parameters.
    parametersBox_->hide();
    if (!workspace_.IsOpen() || subject_ < 0) {
        FillAttributes({});
        trials_->SetRows({});
        return;
    }
    TXMLROOTType root = workspace_.Root();
    TXMLSUJETType subject = root.SUJET()[subject_];
    FillAttributes(SubjectAttributes(subject));
    // Fills the trials grid for the newly stored subject.
    Reload();
    TParameterView view;
    // If reading the parameter file is refused, the grid stays hidden and no messages are shown.
    if (!Guarded(this, [&] { view = ShowParameterFile(root, subject, ExperimentDir()); })) return;
    if (view.Shown) {
        // Rows are emptied before the headers are replaced, so the old rows never sit under the
        // new header.
        parameters_->SetRows({});
        parameters_->SetHeaders(QStrings(view.Table.Header));
        std::vector<QStringList> rows;
        for (const auto& row : view.Table.Rows) rows.push_back(QStrings(row));
        parameters_->SetRows(std::move(rows));
        parametersBox_->show();
    }
    ShowMessages(view.Messages);
}

void TSubjectsTab::FillAttributes(const std::vector<TAttribute>& attributes) {
    filling_ = true;
    attributes_->setRowCount(0);
    // One empty row more, where a new attribute is typed.
    const int rows = subject_ >= 0 ? static_cast<int>(attributes.size()) + 1 : 0;
    attributes_->setRowCount(rows);
    for (int r = 0; r < static_cast<int>(attributes.size()); ++r) {
        attributes_->setItem(r, 0, new QTableWidgetItem(Q(attributes[r].Name)));
        attributes_->setItem(r, 1, new QTableWidgetItem(Q(attributes[r].Value)));
    }
    filling_ = false;
}

void TSubjectsTab::WriteAttributes() {
    if (!workspace_.IsOpen() || subject_ < 0) return;
    std::vector<TAttribute> rows;
    // Every row is sent, including the empty last one; a cell without an item counts as an empty
    // string.
    for (int r = 0; r < attributes_->rowCount(); ++r) {
        const QTableWidgetItem* name = attributes_->item(r, 0);
        const QTableWidgetItem* value = attributes_->item(r, 1);
        rows.push_back({name ? S(name->text()) : std::string(), value ? S(value->text()) : std::string()});
    }
    TXMLSUJETType subject = workspace_.Root().SUJET()[subject_];
    const bool written = Guarded(this, [&] { SetSubjectAttributes(subject, rows); });
    // After a refusal the editor shows the document again; after a write it
    // drops the rows without a name and offers a new empty one. Later: the item
    // being edited must outlive the signal that brought us here.
    const int shown = subject_;
    QTimer::singleShot(0, this, [this, shown] {
        // The refill is skipped if another subject was chosen or the subject no longer exists.
        if (shown == subject_ && workspace_.IsOpen() && subject_ < workspace_.Root().SUJET().Count())
            FillAttributes(SubjectAttributes(workspace_.Root().SUJET()[subject_]));
    });
    if (written) emit SubjectsChanged();
}

void TSubjectsTab::ShowMessages(const std::vector<std::string>& messages) {
    // One dialog per message, in the order given.
    for (const std::string& m : messages) Dialogs().Inform(this, Q(m));
}

void TSubjectsTab::AddSubject() {
    if (!workspace_.IsOpen()) return;
    // The dialog opens with a proposed name; only an accepted dialog creates the subject.
    dialog_->Prepare(Q(ProposedSubjectName(workspace_.Root())));
    if (dialog_->exec() == QDialog::Accepted) CreateSubject(dialog_->Name());
}

void TSubjectsTab::RenameSubject() {
    if (!workspace_.IsOpen() || subject_ < 0) return;
    dialog_->Prepare(Q(workspace_.Root().SUJET()[subject_].NOM()));
    if (dialog_->exec() == QDialog::Accepted) ChangeSubjectName(dialog_->Name());
}

bool TSubjectsTab::CreateSubject(const QString& name) {
    if (!workspace_.IsOpen()) return false;
    const bool added =
        Guarded(this, [&] { pexaro::AddSubject(workspace_.Root(), S(name), ExperimentDir()); });
    // Reloaded even after a refusal, so the list matches the document.
    Reload();
    if (added) {
        // Chooses the last row of the reloaded list.
        SelectSubject(list_->count() - 1);
        emit SubjectsChanged();
    }
    return added;
}

bool TSubjectsTab::ChangeSubjectName(const QString& name) {
    if (!workspace_.IsOpen() || subject_ < 0) return false;
    std::vector<std::string> messages;
    TXMLROOTType root = workspace_.Root();
    const bool renamed = Guarded(this, [&] {
        // Any messages the rename returns are shown after the list has been reloaded with the new
        // name.
        messages = pexaro::RenameSubject(root, root.SUJET()[subject_], S(name), ExperimentDir());
    });
    Reload();
    ShowMessages(messages);
    if (renamed) emit SubjectsChanged();
    return renamed;
}

void TSubjectsTab::DeleteSubject() {
    if (!workspace_.IsOpen() || subject_ < 0) return;
    const bool confirmed = Dialogs().Ask(this, QStringLiteral("Etes-vous certain de vouloir supprimer ce sujet ?"),
                                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (!confirmed) return;
    std::vector<std::string> messages;
    TXMLROOTType root = workspace_.Root();
    const bool deleted = Guarded(this, [&] {
        messages = pexaro::DeleteSubject(root, root.SUJET()[subject_], true, ExperimentDir());
    });
    // Cleared before Reload, so subject_ cannot point at the removed row or at the subject that
    // moved into it.
    if (deleted) SelectSubject(-1);
    Reload();
    ShowMessages(messages);
    if (deleted) emit SubjectsChanged();
}

bool TSubjectsTab::EditParameter(int row, int column, const QString& text) {
    if (!workspace_.IsOpen() || subject_ < 0) return false;
    TParameterTable table;
    // Rebuilds the whole table from the grid, because the file is written as a whole, not cell by
    // cell.
    for (int c = 0; c < parameters_->columnCount(); ++c)
        table.Header.push_back(S(parameters_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()));
    for (const QStringList& r : parameters_->Rows()) {
        std::vector<std::string> values;
        for (const QString& v : r) values.push_back(S(v));
        // Rows are padded or cut to the header's width: with three headers, a row of two values
        // gets an empty third.
        values.resize(table.Header.size());
        table.Rows.push_back(std::move(values));
    }
    // An edit outside the table writes nothing and returns false.
    if (row < 0 || row >= static_cast<int>(table.Rows.size()) || column < 0 ||
        column >= static_cast<int>(table.Header.size()))
        return false;
    table.Rows[row][column] = S(text);
    TXMLROOTType root = workspace_.Root();
    const bool written =
        Guarded(this, [&] { WriteParameterFile(root, root.SUJET()[subject_], table, ExperimentDir()); });
    // The grid shows the file as it now is, once the editor has closed.
    const int shown = subject_;
    // The grid is read again once its editor has closed, unless another subject has been chosen
    // meanwhile.
    QTimer::singleShot(0, this, [this, shown] {
        if (shown == subject_) ShowSubject();
    });
    return written;
}

void TSubjectsTab::AskParameterImport() {
    if (!workspace_.IsOpen() || subject_ < 0) return;
    const QString path = Dialogs().OpenFileName(this, Q(workspace_.Settings().RepManips),
                                                QStringLiteral("Fichier de paramètres (*.prm);;Fichier texte (*)"));
    // An empty path, as when the dialog is cancelled, imports nothing.
    if (!path.isEmpty()) ImportParameters(path);
}

bool TSubjectsTab::ImportParameters(const QString& path) {
    if (!workspace_.IsOpen() || subject_ < 0) return false;
    TXMLROOTType root = workspace_.Root();
    const bool imported =
        Guarded(this, [&] { ImportParameterFile(root, root.SUJET()[subject_], SPath(path), ExperimentDir()); });
    // Only a successful import reloads the panels so the grid shows the new file.
    if (imported) ShowSubject();
    return imported;
}

}  // namespace pexaro::gui
