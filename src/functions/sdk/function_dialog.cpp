/*
 * Builds a modal form from a function description and the exchange as read. Ports become combo
 * boxes bound to ENTREE and SORTIE by position, a free output list becomes checkable items,
 * parameters become fields matched to PARAM by position, and an optional duration field is added.
 * The constructor records these widgets in ports_, parameters_, outputList_ and duration_.
 * accept() has Accept() validate them in that order and build a new TExchange from a copy of the
 * one read. Only a valid result is stored in result_ and closes the dialog. Errors go through a
 * replaceable reporter, or a message box when none is set.
 */
#include "function_dialog.h"

#include <algorithm>
#include <utility>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace pexaro::plugin {

namespace {

// A function-local static, empty until SetErrorReporter installs a reporter.
TErrorReporter& Reporter() {
    static TErrorReporter reporter;
    return reporter;
}

// Every std::string here is taken as UTF-8, both ways.
QString Fr(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string Utf8(const QString& text) { return text.toStdString(); }

// French typography: a non-breaking space inside the guillemets and before a colon.
QString Guillemets(const std::string& text) { return QString::fromUtf8("«\u00a0") + Fr(text) + QString::fromUtf8("\u00a0»"); }

QString WithColon(const std::string& label) {
    QString text = Fr(label).trimmed();
    return text.endsWith(QLatin1Char(':')) ? text : text + QString::fromUtf8("\u00a0:");
}

// Shown text of the empty choice on an optional port; its data is an empty string.
const char* const kNoChannel = "(aucun)";

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Explains a value the dialog keeps but would not have offered, so that the user
// sees why it stands apart rather than finding a binding silently changed.
QString Unoffered(const std::string& name, const std::vector<TChannel>& channels) {
    bool known = name == kTemps ||
                 std::any_of(channels.begin(), channels.end(), [&](const TChannel& c) { return c.Name == name; });
    return Fr(name) + (known ? QString::fromUtf8(" (type non accepté)") : QString::fromUtf8(" (voie inconnue)"));
}

// Shows a bound in the locale's form, e.g. 0.5 as "0,5" with a French locale.
QString ShowNumber(double value) { return TFunctionDialog::ShowReal(FormatReal(value)); }

// Returns an empty string when there are no bounds; callers use that to leave the range out.
QString RangeText(const TParameter& p) {
    if (p.HasMin && p.HasMax) return QString::fromUtf8("comprise entre %1 et %2").arg(ShowNumber(p.Min), ShowNumber(p.Max));
    if (p.HasMin) return QString::fromUtf8("supérieure ou égale à %1").arg(ShowNumber(p.Min));
    if (p.HasMax) return QString::fromUtf8("inférieure ou égale à %1").arg(ShowNumber(p.Max));
    return QString();
}

// Both bounds are inclusive: a hysteresis of 0 passes Min 0, and -0.1 does not.
bool InRange(const TParameter& p, double value) { return !(p.HasMin && value < p.Min) && !(p.HasMax && value > p.Max); }

// Room for the numbers scientists type (a duration in ms, a gain with decimals),
// without stretching a short value across the whole dialog.
void SizeForNumber(QLineEdit* edit) {
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 14 + 12);
}

}  // namespace

// Returns the previous reporter so that a caller can put it back.
TErrorReporter SetErrorReporter(TErrorReporter reporter) { return std::exchange(Reporter(), std::move(reporter)); }

void ReportError(QWidget* parent, const QString& message) {
    if (Reporter()) {
        Reporter()(parent, message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Erreur"), message, QMessageBox::Ok, parent);
    // The button's text is set explicitly rather than left to Qt's own translation.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

// Stored text that parses as a real has its point shown as the locale's separator, e.g. "2.5"
// becomes "2,5". Anything else is shown untouched, so the user sees what the file held.
QString TFunctionDialog::ShowReal(const std::string& stored) {
    QString text = Fr(stored).trimmed();
    if (!ParseReal(stored)) return Fr(stored);
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

TFunctionDialog::TFunctionDialog(TFunctionDescription description, TExchange exchange, QWidget* parent)
    : QDialog(parent), description_(std::move(description)), exchange_(std::move(exchange)), result_(exchange_) {
    setWindowTitle(Fr(description_.Caption));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    if (!description_.Summary.empty()) {
        auto* summary = new QLabel(Fr(description_.Summary), this);
        summary->setObjectName(QStringLiteral("SummaryLabel"));
        summary->setWordWrap(true);
        layout->addWidget(summary);
    }
    // The host edits the title; showing it tells which of several instances of the
    // same function is being set.
    if (!exchange_.Title.empty()) {
        auto* title = new QLabel(QString::fromUtf8("Instance\u00a0: ") + Guillemets(exchange_.Title), this);
        title->setObjectName(QStringLiteral("TitreLabel"));
        title->setTextFormat(Qt::PlainText);
        layout->addWidget(title);
    }
    // The extra space follows the header only when a summary or title was shown.
    if (!description_.Summary.empty() || !exchange_.Title.empty()) layout->addSpacing(layout->spacing());

    // Each group gets its own form layout, which is why the label widths are matched afterwards.
    auto makeForm = [this, layout](const QString& caption) {
        auto* group = new QGroupBox(caption, this);
        auto* form = new QFormLayout(group);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        layout->addWidget(group);
        return form;
    };

    if (!description_.Inputs.empty()) {
        QFormLayout* form = makeForm(QString::fromUtf8("Entrées"));
        for (size_t i = 0; i < description_.Inputs.size(); ++i) {
            const TPort& port = description_.Inputs[i];
            // The i-th ENTREE feeds the i-th input. A missing entry reads as empty, leaving a
            // required port unchosen and an optional one on "(aucun)".
            QComboBox* combo = PortCombo(port, i < exchange_.Inputs.size() ? exchange_.Inputs[i] : std::string());
            combo->setObjectName(QStringLiteral("Entree%1Combo").arg(i + 1));
            // The stored pointer points into description_, so description_ must not change after
            // construction.
            ports_.push_back({&port, true, combo});
            form->addRow(RowLabel(WithColon(port.Label)), combo);
        }
    }

    // A free output list takes the place of the fixed Outputs, which are then neither shown nor
    // written.
    if (description_.OutputList) {
        auto* group = new QGroupBox(QString::fromUtf8("Sorties"), this);
        auto* box = new QVBoxLayout(group);
        AddOutputList(box);
        layout->addWidget(group);
    } else if (!description_.Outputs.empty()) {
        QFormLayout* form = makeForm(QString::fromUtf8("Sorties"));
        for (size_t i = 0; i < description_.Outputs.size(); ++i) {
            const TPort& port = description_.Outputs[i];
            QComboBox* combo = PortCombo(port, i < exchange_.Outputs.size() ? exchange_.Outputs[i] : std::string());
            combo->setObjectName(QStringLiteral("Sortie%1Combo").arg(i + 1));
            ports_.push_back({&port, false, combo});
            form->addRow(RowLabel(WithColon(port.Label)), combo);
        }
    }

    if (!description_.Parameters.empty() || description_.HasDuration) {
        QFormLayout* form = makeForm(QString::fromUtf8("Paramètres"));
        for (size_t i = 0; i < description_.Parameters.size(); ++i) {
            const TParameter& parameter = description_.Parameters[i];
            // Without a matching PARAM, the field starts from the default.
            const std::string* current = i < exchange_.Parameters.size() ? &exchange_.Parameters[i] : nullptr;
            QWidget* field = ParameterField(parameter, current, static_cast<int>(i) + 1);
            form->addRow(RowLabel(WithColon(parameter.Label)), field);
        }
        if (description_.HasDuration) {
            duration_ = new QLineEdit(this);
            duration_->setObjectName(QStringLiteral("DureeEdit"));
            // The pattern lets half-typed values such as "" or "1e" through, and has no '-'. The
            // real checks happen in Accept.
            duration_->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[+]?[0-9]*([.,][0-9]*)?([eE][+-]?[0-9]*)?")), duration_));
            duration_->setText(ShowReal(exchange_.Duration.empty() ? std::string("0") : exchange_.Duration));
            duration_->setToolTip(QString::fromUtf8("Durée de la fonction en millisecondes"));
            SizeForNumber(duration_);
            form->addRow(RowLabel(QString::fromUtf8("Durée (ms)\u00a0:")), duration_);
        }
    }

    // Fields of every group start on one line, so the dialog reads as one form.
    int labelWidth = 0;
    // rowLabels_ gathers labels from every group, so all the field columns line up.
    for (QLabel* label : rowLabels_) labelWidth = std::max(labelWidth, label->sizeHint().width());
    for (QLabel* label : rowLabels_) label->setMinimumWidth(labelWidth);

    layout->addStretch(1);
    layout->addSpacing(layout->spacing());
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("AnnulerButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TFunctionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFunctionDialog::reject);
    layout->addWidget(buttons);

    // A summary of two sentences wraps into a narrow column unless the dialog
    // claims a readable width.
    setMinimumWidth(std::max(420, labelWidth + 280));
    // The first size is worked out before that width is known, leaving the
    // height of a narrower, taller summary as a gap above the buttons.
    resize(minimumWidth(), heightForWidth(minimumWidth()));
}

QLabel* TFunctionDialog::RowLabel(const QString& text) {
    auto* label = new QLabel(text, this);
    // Plain text keeps labels containing '<' or '&' from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    rowLabels_.push_back(label);
    return label;
}

QComboBox* TFunctionDialog::PortCombo(const TPort& port, const std::string& current) {
    auto* combo = new QComboBox(this);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->setMinimumContentsLength(12);
    // The optional item comes first and has empty data, which Accept writes as an empty name.
    if (port.Optional) combo->addItem(QString::fromUtf8(kNoChannel), QString());
    // Channels with no name are skipped. Items show the name and carry it as data, and "temps"
    // follows the channels when the port lists it.
    for (const TChannel& channel : exchange_.Channels)
        if (!channel.Name.empty() && AcceptsKind(port.Kinds, channel.Kind, port.ScalarsOnly))
            combo->addItem(Fr(channel.Name), Fr(channel.Name));
    if (Contains(port.Kinds, kTemps)) combo->addItem(Fr(kTemps), Fr(kTemps));
    // The optional item does not count as a channel, so the placeholder can tell the user that no
    // channel fits.
    const bool anyChannel = combo->count() > (port.Optional ? 1 : 0);
    combo->setPlaceholderText(anyChannel ? QString::fromUtf8("(choisir une voie)")
                                         : QString::fromUtf8("(aucune voie de ce type)"));

    if (current.empty()) {
        // A required port is left unchosen rather than bound to the first channel:
        // OK then asks for a choice instead of accepting a guess.
        combo->setCurrentIndex(port.Optional ? 0 : -1);
    } else {
        // An existing binding to a channel that is not offered is appended with an explanation and
        // kept selected. For example, "Force" of kind SAN on a port accepting EAN shows "Force
        // (type non accepté)". With duplicate names, findData selects the first.
        int index = combo->findData(Fr(current));
        if (index < 0) {
            combo->addItem(Unoffered(current, exchange_.Channels), Fr(current));
            index = combo->count() - 1;
        }
        combo->setCurrentIndex(index);
    }
    return combo;
}

void TFunctionDialog::AddOutputList(QVBoxLayout* layout) {
    outputList_ = new QListWidget(this);
    outputList_->setObjectName(QStringLiteral("SortiesList"));
    auto addItem = [this](const QString& text, const std::string& name) {
        auto* item = new QListWidgetItem(text, outputList_);
        item->setData(Qt::UserRole, Fr(name));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // An item starts ticked when its name is among the SORTIE read.
        item->setCheckState(Contains(exchange_.Outputs, name) ? Qt::Checked : Qt::Unchecked);
    };
    std::vector<std::string> offered;
    // offered removes duplicate names. The order is channels, then "temps", then earlier outputs
    // that are no longer offered.
    for (const TChannel& channel : exchange_.Channels)
        if (!channel.Name.empty() && AcceptsKind(description_.OutputListKinds, channel.Kind) &&
            !Contains(offered, channel.Name)) {
            offered.push_back(channel.Name);
            addItem(Fr(channel.Name), channel.Name);
        }
    if (Contains(description_.OutputListKinds, kTemps) && !Contains(offered, kTemps)) {
        offered.push_back(kTemps);
        addItem(Fr(kTemps), kTemps);
    }
    for (const std::string& name : exchange_.Outputs)
        if (!name.empty() && !Contains(offered, name)) {
            offered.push_back(name);
            addItem(Unoffered(name, exchange_.Channels), name);
        }
    // Visible rows are clamped between 4 and 10: two items still get room for four, and thirty get
    // ten.
    outputList_->setMinimumHeight(outputList_->sizeHintForRow(0) * std::clamp(outputList_->count(), 4, 10) + 6);
    layout->addWidget(outputList_);

    auto* row = new QHBoxLayout;
    auto* all = new QPushButton(QString::fromUtf8("Tout cocher"), this);
    all->setObjectName(QStringLiteral("ToutCocherButton"));
    auto* none = new QPushButton(QString::fromUtf8("Tout décocher"), this);
    none->setObjectName(QStringLiteral("ToutDecocherButton"));
    // Each button's slot holds its own copy of this lambda, which captures only this.
    auto setAll = [this](Qt::CheckState state) {
        for (int i = 0; i < outputList_->count(); ++i) outputList_->item(i)->setCheckState(state);
    };
    connect(all, &QPushButton::clicked, this, [setAll] { setAll(Qt::Checked); });
    connect(none, &QPushButton::clicked, this, [setAll] { setAll(Qt::Unchecked); });
    row->addWidget(all);
    row->addWidget(none);
    row->addStretch(1);
    layout->addLayout(row);
}

QWidget* TFunctionDialog::ParameterField(const TParameter& parameter, const std::string* current, int number) {
    const bool numeric = parameter.Type == TParameterType::Integer || parameter.Type == TParameterType::Real;
    // An empty number is what a missing value looks like; the default is more useful.
    std::string value = current && !(numeric && current->empty()) ? *current : parameter.Default;

    QWidget* field = nullptr;
    TParameterField entry{&parameter, nullptr, nullptr};
    if (parameter.Type == TParameterType::Choice) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("Param%1Combo").arg(number));
        for (const std::string& choice : parameter.Choices) combo->addItem(Fr(choice));
        // A value from elsewhere (another function held this instance before) means nothing here.
        if (!Contains(parameter.Choices, value)) value = parameter.Default;
        // If the default is not a choice either, findText gives -1 and the first choice is
        // selected.
        combo->setCurrentIndex(std::max(0, combo->findText(Fr(value), Qt::MatchExactly)));
        entry.Combo = combo;
        field = combo;
    } else {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Param%1Edit").arg(number));
        QString tip;
        if (parameter.Type == TParameterType::Integer) {
            // Typing stays free enough to pass through "-" on the way to "-5"; OK checks the rest.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[+-]?[0-9]*")), edit));
            edit->setText(Fr(value));
            tip = QString::fromUtf8("Valeur entière");
        } else if (parameter.Type == TParameterType::Real) {
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[+-]?[0-9]*([.,][0-9]*)?([eE][+-]?[0-9]*)?")), edit));
            // A real is shown with the locale's decimal separator, while an integer is shown as
            // stored.
            edit->setText(ShowReal(value));
            tip = QString::fromUtf8("Valeur réelle");
        } else {
            edit->setText(Fr(value));
        }
        if (numeric) {
            QString range = RangeText(parameter);
            edit->setToolTip(range.isEmpty() ? tip : tip + QLatin1Char(' ') + range);
            SizeForNumber(edit);
        }
        entry.Edit = edit;
        field = edit;
    }
    // parameters_ keeps the order of Parameters, which is also the order in which Accept writes
    // PARAM.
    parameters_.push_back(entry);

    // A Choice or Text field without a unit goes in bare. Numbers are wrapped so the fixed-width
    // field stays on the left, with its unit beside it.
    if (parameter.Unit.empty() && !numeric) return field;
    // Numbers keep their width and sit on the left with their unit, as on a form.
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field);
    if (!parameter.Unit.empty()) {
        auto* unit = new QLabel(Fr(parameter.Unit), holder);
        unit->setTextFormat(Qt::PlainText);
        row->addWidget(unit);
    }
    if (numeric) row->addStretch(1);
    return holder;
}

void TFunctionDialog::accept() {
    // Invalid input keeps the dialog open, with focus on the field that was refused.
    if (std::optional<TExchange> accepted = Accept()) {
        result_ = std::move(*accepted);
        QDialog::accept();
    }
}

// The message is shown first and the focus moved afterwards. Selecting the text lets the next
// keystrokes replace the bad value.
void TFunctionDialog::Refuse(QWidget* field, const QString& message) {
    ReportError(this, message);
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}

std::optional<TExchange> TFunctionDialog::Accept() {
    // Starting from the exchange as read carries over Title, Genre, Duration, Channels and Source
    // unchanged.
    TExchange result = exchange_;
    result.File = description_.Name;
    result.Inputs.clear();
    if (!description_.OutputList) result.Outputs.clear();

    for (const TPortField& field : ports_) {
        // No selection reads as an empty name. An optional port still pushes it, which keeps later
        // ports in their positions.
        QString name = field.Combo->currentIndex() >= 0 ? field.Combo->currentData().toString() : QString();
        if (name.isEmpty() && !field.Port->Optional) {
            const QString which = (field.IsInput ? QString::fromUtf8("l'entrée ") : QString::fromUtf8("la sortie ")) +
                                  Guillemets(field.Port->Label);
            // A required port with no items had nothing to offer, rather than simply being left
            // unchosen.
            const bool offered = field.Combo->count() > 0;
            Refuse(field.Combo, offered ? QString::fromUtf8("Choisissez une voie pour %1.").arg(which)
                                        : QString::fromUtf8("Aucune voie disponible ne convient à %1.").arg(which));
            return std::nullopt;
        }
        (field.IsInput ? result.Inputs : result.Outputs).push_back(Utf8(name));
    }
    if (outputList_) {
        result.Outputs.clear();
        // Ticked outputs are written in the list's order, not in the order of the SORTIE read.
        for (int i = 0; i < outputList_->count(); ++i)
            if (outputList_->item(i)->checkState() == Qt::Checked)
                result.Outputs.push_back(Utf8(outputList_->item(i)->data(Qt::UserRole).toString()));
    }

    result.Parameters.clear();
    for (const TParameterField& field : parameters_) {
        const TParameter& p = *field.Parameter;
        if (field.Combo) {
            // The choice is stored as its shown text.
            result.Parameters.push_back(Utf8(field.Combo->currentText()));
            continue;
        }
        const QString text = field.Edit->text();
        const std::string typed = Utf8(text);
        double number = 0;
        if (p.Type == TParameterType::Integer) {
            std::optional<int> v = ParseInteger(typed);
            if (!v) {
                Refuse(field.Edit, QString::fromUtf8("'%1' n'est pas une valeur entière correcte").arg(text));
                return std::nullopt;
            }
            number = *v;
            // Values are stored normalized: "+007" becomes "7", and for reals "2,50" becomes
            // "2.5".
            result.Parameters.push_back(std::to_string(*v));
        } else if (p.Type == TParameterType::Real) {
            std::optional<double> v = ParseReal(typed);
            if (!v) {
                Refuse(field.Edit, QString::fromUtf8("'%1' n'est pas une valeur en virgule flottante correcte").arg(text));
                return std::nullopt;
            }
            number = *v;
            result.Parameters.push_back(FormatReal(*v));
        } else {
            result.Parameters.push_back(typed);
            continue;
        }
        // The range is checked on the parsed value; Text parameters skip it.
        if (!InRange(p, number)) {
            Refuse(field.Edit, QString::fromUtf8("La valeur de %1 doit être %2.").arg(Guillemets(p.Label), RangeText(p)));
            return std::nullopt;
        }
    }

    if (duration_) {
        const QString text = duration_->text();
        std::optional<double> v = ParseReal(Utf8(text));
        if (!v) {
            Refuse(duration_, QString::fromUtf8("'%1' n'est pas une valeur en virgule flottante correcte").arg(text));
            return std::nullopt;
        }
        // A negative duration can still come from the file, since the field is filled without
        // typing. "-0" parses as -0.0, passes, and is written as "0".
        if (*v < 0) {
            Refuse(duration_, QString::fromUtf8("La durée doit être positive ou nulle."));
            return std::nullopt;
        }
        result.Duration = FormatReal(*v);
    }
    return result;
}

}  // namespace pexaro::plugin
