/*
 * Turns the bytes of a failure table into the text of a data file, with the user choosing the
 * separator, the header row and the three columns and typing the header numbers. A change of
 * separator or header parses the bytes again (reread), while a change of column, mean, sd or
 * doubtful-row tick only converts again (reconvert). Both end by refreshing the preview, the lists
 * and the labels. filling_ is set while the code fills widgets itself, so the handlers skip those
 * signals. Save and Load both run convert, which parses the typed numbers strictly; Load keeps the
 * resulting bytes and accepts.
 */
#include "gui/windows/table_import_dialog.h"

#include "core/data/data_file_text.h"
#include "core/text/number_format.h"
#include "gui/platform/ui_seams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tovimo {

namespace {

// Filter of the save dialog in saveClick.
const char* const kDataFilter = "файлы данных (txt,rel) (*.txt *.rel)";
// The four captions serve twice: as form row labels through rowCaption, and bare inside convert's
// refusals, so an error names the field as its row shows it.
const char* const kFleetCaption = "Парк изделий";
const char* const kMeanCaption = "Среднее время гарантии, ч";
const char* const kSdCaption = "СКО времени гарантии, ч";
const char* const kFailuresCaption = "Число отказов";

// Form label text: for example kFleetCaption gives "Парк изделий:".
QString rowCaption(const char* caption) {
    return QString::fromUtf8(caption) + QLatin1Char(':');
}

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The new edit is owned by `parent`. Its object name lets the widget be found by name.
QLineEdit* edit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

} // namespace

// The bytes are kept in bytes_ because reread parses them again whenever the separator or header
// choice changes.
TableImportDialog::TableImportDialog(const QString& tablePath, std::string bytes, char decimalSeparator,
                                     QWidget* parent)
    : QDialog(parent), tablePath_(tablePath), bytes_(std::move(bytes)), sep_(decimalSeparator) {
    setObjectName(QStringLiteral("TableImportDialog"));
    setWindowTitle(QStringLiteral("Импорт таблицы отказов"));
    buildUi();
    // The first read gets no options: the separator and header flag it reports in table_ are what
    // the two boxes then show.
    const TableReadResult read = ReadFailureTable(bytes_);
    // On failure the column boxes stay empty and nothing is converted. readError_ also makes
    // convert refuse, so neither Save nor Load can produce a file.
    if (!read.table) {
        readError_ = qs(read.error);
        return;
    }
    table_ = *read.table;
    // buildUi has already connected the boxes' signals, so without the flag setting them here
    // would call reread and parse the bytes a second time.
    filling_ = true;
    // The item data are QChar values, so the lookup matches table_.separator. A separator outside
    // the three items gives findData −1, which leaves the box with no current item.
    separatorBox->setCurrentIndex(separatorBox->findData(QChar::fromLatin1(table_.separator)));
    headerBox->setChecked(table_.header);
    filling_ = false;
    // The boxes must hold the table's columns before reconvert, since reconvert reads the chosen
    // columns back from them through shownColumns.
    fillColumnBoxes();
    reconvert();
}

void TableImportDialog::buildUi() {
    auto* v = new QVBoxLayout(this);
    auto* file = new QLabel(QStringLiteral("Таблица: ") + QDir::toNativeSeparators(tablePath_), this);
    file->setObjectName(QStringLiteral("tableFile"));
    v->addWidget(file);

    auto* readRow = new QHBoxLayout;
    readRow->addWidget(new QLabel(QStringLiteral("Разделитель столбцов:"), this));
    separatorBox = new QComboBox(this);
    separatorBox->setObjectName(QStringLiteral("separatorBox"));
    // Each item's data is the separator character itself; reread takes it back with
    // toChar().toLatin1().
    separatorBox->addItem(QStringLiteral("точка с запятой"), QChar::fromLatin1(';'));
    separatorBox->addItem(QStringLiteral("запятая"), QChar::fromLatin1(','));
    separatorBox->addItem(QStringLiteral("табуляция"), QChar::fromLatin1('\t'));
    readRow->addWidget(separatorBox);
    headerBox = new QCheckBox(QStringLiteral("Первая строка — заголовок"), this);
    headerBox->setObjectName(QStringLiteral("headerBox"));
    readRow->addWidget(headerBox);
    tableInfo = new QLabel(this);
    tableInfo->setObjectName(QStringLiteral("tableInfo"));
    readRow->addWidget(tableInfo, 1);
    v->addLayout(readRow);

    preview = new QTableWidget(this);
    preview->setObjectName(QStringLiteral("preview"));
    // Cells are read-only, so the preview only shows the parsed fields.
    preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview->setMinimumHeight(220);
    v->addWidget(preview, 1);

    auto* middle = new QHBoxLayout;
    auto* columns = new QGroupBox(QStringLiteral("Столбцы"), this);
    auto* cf = new QFormLayout(columns);
    timeColumn = new QComboBox(columns);
    timeColumn->setObjectName(QStringLiteral("timeColumn"));
    causeColumn = new QComboBox(columns);
    causeColumn->setObjectName(QStringLiteral("causeColumn"));
    descriptionColumn = new QComboBox(columns);
    descriptionColumn->setObjectName(QStringLiteral("descriptionColumn"));
    cf->addRow(QStringLiteral("Наработка, ч:"), timeColumn);
    cf->addRow(QStringLiteral("Причина отказа:"), causeColumn);
    cf->addRow(QStringLiteral("Описание отказа:"), descriptionColumn);
    middle->addWidget(columns, 1);

    auto* numbers = new QGroupBox(QStringLiteral("Заголовок файла исходных данных"), this);
    auto* nf = new QFormLayout(numbers);
    fleetEdit = edit(QStringLiteral("fleetEdit"), numbers);
    meanEdit = edit(QStringLiteral("meanEdit"), numbers);
    sdEdit = edit(QStringLiteral("sdEdit"), numbers);
    failuresEdit = edit(QStringLiteral("failuresEdit"), numbers);
    commentEdit = edit(QStringLiteral("commentEdit"), numbers);
    // The default comment is built from the file name alone, without its directory.
    commentEdit->setText(qs(DefaultImportComment(QFileInfo(tablePath_).fileName().toStdString())));
    nf->addRow(rowCaption(kFleetCaption), fleetEdit);
    nf->addRow(rowCaption(kMeanCaption), meanEdit);
    nf->addRow(rowCaption(kSdCaption), sdEdit);
    nf->addRow(rowCaption(kFailuresCaption), failuresEdit);
    nf->addRow(QStringLiteral("Комментарий:"), commentEdit);
    middle->addWidget(numbers, 1);
    v->addLayout(middle);

    badRowsLabel = new QLabel(this);
    badRowsLabel->setObjectName(QStringLiteral("badRowsLabel"));
    v->addWidget(badRowsLabel);
    badRowsList = new QListWidget(this);
    badRowsList->setObjectName(QStringLiteral("badRowsList"));
    badRowsList->setMaximumHeight(110);
    v->addWidget(badRowsList);
    doubtfulLabel = new QLabel(this);
    doubtfulLabel->setObjectName(QStringLiteral("doubtfulLabel"));
    doubtfulLabel->setWordWrap(true);
    v->addWidget(doubtfulLabel);
    doubtfulList = new QListWidget(this);
    doubtfulList->setObjectName(QStringLiteral("doubtfulList"));
    doubtfulList->setMaximumHeight(90);
    v->addWidget(doubtfulList);
    notesLabel = new QLabel(this);
    notesLabel->setObjectName(QStringLiteral("notesLabel"));
    notesLabel->setWordWrap(true);
    v->addWidget(notesLabel);

    auto* buttons = new QHBoxLayout;
    saveButton = new QPushButton(QStringLiteral("Сохранить файл данных…"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    buttons->addWidget(saveButton);
    buttons->addStretch(1);
    loadButton = new QPushButton(QStringLiteral("Загрузить"), this);
    loadButton->setObjectName(QStringLiteral("loadButton"));
    loadButton->setDefault(true);
    buttons->addWidget(loadButton);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(cancelButton);
    v->addLayout(buttons);

    // A new separator or header choice changes how rows split, so the bytes are parsed again
    // rather than just converted.
    connect(separatorBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) reread();
    });
    connect(headerBox, &QCheckBox::toggled, this, [this] {
        if (!filling_) reread();
    });
    // A column choice changes only the conversion, so these handlers convert again without
    // parsing.
    for (QComboBox* box : {timeColumn, causeColumn, descriptionColumn})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!filling_) reconvert();
        });
    // textEdited fires only on the user's own edits, not on setText. The count reconvert writes
    // therefore does not mark the field as typed. Once the user types, reconvert stops overwriting
    // it.
    connect(failuresEdit, &QLineEdit::textEdited, this, [this] { failuresTyped_ = true; });
    // the warranty law's end decides which times are too long
    for (QLineEdit* e : {meanEdit, sdEdit})
        connect(e, &QLineEdit::textChanged, this, [this] {
            // textChanged also fires on programmatic setText, hence the filling_ check. While
            // readError_ is set there is no read table, so nothing is converted.
            if (!filling_ && readError_.isEmpty()) reconvert();
        });
    // itemChanged also fires when fillDoubtfulRows sets check states; the filling_ guard keeps
    // that from re-entering reconvert.
    connect(doubtfulList, &QListWidget::itemChanged, this, [this] {
        if (!filling_) reconvert();
    });
    connect(saveButton, &QPushButton::clicked, this, &TableImportDialog::saveClick);
    connect(loadButton, &QPushButton::clicked, this, &TableImportDialog::loadClick);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // never smaller than its rows need, whichever lists are shown: squeezed,
    // the group boxes' titles ran into the preview
    v->setSizeConstraint(QLayout::SetMinimumSize);
    // 900 by 680 at first, enlarged to the minimum size hint when the layout needs more.
    resize(QSize(900, 680).expandedTo(minimumSizeHint()));
}

// On failure the error is shown and kept in readError_, while table_, the boxes and the preview
// keep what the last good read gave them.
void TableImportDialog::reread() {
    TableReadOptions options;
    options.separator = separatorBox->currentData().toChar().toLatin1();
    options.header = headerBox->isChecked();
    const TableReadResult read = ReadFailureTable(bytes_, options);
    if (!read.table) {
        readError_ = qs(read.error);
        Ui().message(this, readError_);
        return;
    }
    // Clearing the error here re-enables the mean and sd handlers and lets convert proceed.
    readError_.clear();
    table_ = *read.table;
    fillColumnBoxes();
    reconvert();
}

// Indexes differ between the boxes: descriptionColumn starts with "нет" (data −1), so its column
// items sit one row lower. Each item carries the 0-based column number as data, and selection goes
// by data, not index. For example column 0 with header field "t" is listed as "Столбец 1: t" with
// data 0.
void TableImportDialog::fillColumnBoxes() {
    filling_ = true;
    for (QComboBox* box : {timeColumn, causeColumn, descriptionColumn})
        box->clear();
    descriptionColumn->addItem(QStringLiteral("нет"), -1);
    for (size_t c = 0; c < table_.columnCount; ++c) {
        QString name = QStringLiteral("Столбец %1").arg(c + 1);
        if (c < table_.headerFields.size() && !table_.headerFields[c].empty())
            name += QStringLiteral(": ") + qs(table_.headerFields[c]);
        for (QComboBox* box : {timeColumn, causeColumn, descriptionColumn})
            box->addItem(name, static_cast<int>(c));
    }
    // findData picks the columns the read chose. A description of −1 selects "нет".
    timeColumn->setCurrentIndex(timeColumn->findData(table_.columns.time));
    causeColumn->setCurrentIndex(causeColumn->findData(table_.columns.cause));
    descriptionColumn->setCurrentIndex(descriptionColumn->findData(table_.columns.description));
    // The flag is reset only after all three boxes are set, so callers decide when to convert.
    filling_ = false;
}

TableColumns TableImportDialog::shownColumns() const {
    return {timeColumn->currentData().toInt(), causeColumn->currentData().toInt(),
            descriptionColumn->currentData().toInt()};
}

// Line numbers are stored as qulonglong under Qt::UserRole by fillDoubtfulRows. The result lists
// the ticked items in list order.
std::vector<size_t> TableImportDialog::keptLines() const {
    std::vector<size_t> out;
    for (int i = 0; i < doubtfulList->count(); ++i)
        if (doubtfulList->item(i)->checkState() == Qt::Checked)
            out.push_back(doubtfulList->item(i)->data(Qt::UserRole).value<qulonglong>());
    return out;
}

void TableImportDialog::reconvert() {
    // The columns shown are written back into table_, so the later convert in Save or Load uses
    // the same choice.
    table_.columns = shownColumns();
    tableInfo->setText(QStringLiteral("Кодировка: %1").arg(qs(table_.encoding)));
    // the header numbers do not change which rows are read, but the warranty
    // law's end, when typed, tells which times are too long
    ImportHeader probe;
    // Only mean and sd go into this probe header; the other numbers are checked only in convert.
    probe.decimalSeparator = sep_;
    try {
        probe.mean = StrToFloat(meanEdit->text().toStdString(), sep_);
        probe.sd = StrToFloat(sdEdit->text().toStdString(), sep_);
    } catch (const ConvertError&) {
        // If either field does not parse, both become 0, so a typed mean is never paired with an
        // unparsed sd.
        probe.mean = probe.sd = 0;
    }
    // keptLines is read before fillDoubtfulRows rebuilds the list, so the preview honours the
    // ticks as they were. Unticked doubtful rows are left out.
    preview_ = ConvertFailureTable(table_, probe, keptLines(), DoubtfulRows::LeftOut);
    fillPreview();
    fillDoubtfulRows();

    badRowsList->clear();
    for (const BadRow& b : preview_.badRows)
        badRowsList->addItem(qs(BadRowText(b)));
    // When most rows are unreadable, Load and Save are disabled and the label gives both counts,
    // for example 15 unread rows of 20.
    const bool unusable = MostRowsUnreadable(preview_);
    if (unusable)
        badRowsLabel->setText(
            QStringLiteral("Не прочитано строк: %1 из %2 — большая часть таблицы не читается как таблица "
                           "отказов; загружать нечего (проверьте разделитель и столбцы)")
                .arg(preview_.badRows.size())
                .arg(table_.rows.size()));
    else
        badRowsLabel->setText(preview_.badRows.empty()
                                  ? QStringLiteral("Все строки прочитаны: отказов %1").arg(preview_.records)
                                  : QStringLiteral("Не прочитано строк: %1 — они не войдут в файл данных "
                                                   "(«Отмена» — не загружать)")
                                        .arg(preview_.badRows.size()));
    // The label turns red when any row was not read; an empty style sheet restores the default
    // colour.
    badRowsLabel->setStyleSheet(preview_.badRows.empty() ? QString() : QStringLiteral("color: #b00000;"));
    for (QPushButton* b : {loadButton, saveButton})
        b->setEnabled(!unusable);
    QStringList notes;
    for (const std::string& n : preview_.notes)
        notes << qs(n);
    notesLabel->setText(notes.join(QLatin1Char('\n')));
    // The failures field follows the converted record count until the user types into it.
    if (!failuresTyped_) failuresEdit->setText(QString::number(preview_.records));
}

void TableImportDialog::fillDoubtfulRows() {
    // the ticks the user set stay with their lines
    const std::vector<size_t> kept = keptLines();
    // Without the flag each setCheckState below would emit itemChanged and run reconvert again
    // from inside reconvert.
    filling_ = true;
    doubtfulList->clear();
    for (const DoubtfulRow& r : preview_.doubtfulRows) {
        auto* item = new QListWidgetItem(qs(DoubtfulRowText(r)), doubtfulList);
        item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(r.line));
        // User-checkable and enabled, but neither selectable nor editable: only the tick can
        // change.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        const bool keep = std::find(kept.begin(), kept.end(), r.line) != kept.end();
        item->setCheckState(keep ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    doubtfulLabel->setText(preview_.doubtfulRows.empty()
                               ? QString()
                               : QStringLiteral("Подозрительные строки: %1, не загружается: %2 — "
                                                "отметьте строку, чтобы загрузить её")
                                     .arg(preview_.doubtfulRows.size())
                                     .arg(preview_.doubtfulLeftOut));
    doubtfulLabel->setStyleSheet(QStringLiteral("color: #b05000;"));
    // The label and the list are hidden together when no row is doubtful.
    doubtfulLabel->setVisible(!preview_.doubtfulRows.empty());
    doubtfulList->setVisible(!preview_.doubtfulRows.empty());
}

void TableImportDialog::fillPreview() {
    // At most kPreviewRows rows: a table of 150 rows shows its first 20.
    const int rows = std::min<int>(kPreviewRows, static_cast<int>(table_.rows.size()));
    preview->clear();
    preview->setColumnCount(static_cast<int>(table_.columnCount));
    preview->setRowCount(rows);
    QStringList heads;
    for (size_t c = 0; c < table_.columnCount; ++c)
        heads << (c < table_.headerFields.size() ? qs(table_.headerFields[c])
                                                 : QStringLiteral("Столбец %1").arg(c + 1));
    preview->setHorizontalHeaderLabels(heads);
    QStringList lines;
    for (int r = 0; r < rows; ++r) {
        const size_t row = static_cast<size_t>(r);
        // The vertical header shows each row's file line from rows.line, not its row index.
        lines << QString::number(table_.rows.line(row));
        // Only the row's own fields are filled, so a short row leaves its later cells empty. The
        // table widget owns each item.
        for (size_t c = 0; c < table_.rows.fieldCount(row); ++c)
            preview->setItem(
                r, static_cast<int>(c),
                new QTableWidgetItem(qs(std::string(table_.rows.field(row, static_cast<int>(c))))));
    }
    preview->setVerticalHeaderLabels(lines);
    preview->resizeColumnsToContents();
}

bool TableImportDialog::convert(TableImport& out) {
    // With no read table there is nothing to convert. The read error is repeated instead.
    if (!readError_.isEmpty()) {
        Ui().message(this, readError_);
        return false;
    }
    ImportHeader h;
    // each number under its field's caption, in Russian: the toolkit's
    // English text would not say which field is wrong
    const struct {
        QLineEdit* edit;
        const char* caption;
        double* value;
    } numbers[] = {
        {fleetEdit, kFleetCaption, &h.fleet}, {meanEdit, kMeanCaption, &h.mean}, {sdEdit, kSdCaption, &h.sd}};
    // refuse returns false so callers can return its value directly. It tells an empty field from
    // a non-number, then focuses the field and selects its text so retyping replaces it.
    auto refuse = [this](QLineEdit* e, const char* caption) {
        const QString text = e->text().trimmed();
        Ui().error(
            this,
            text.isEmpty()
                ? QStringLiteral("Поле «%1» не заполнено: введите число").arg(QString::fromUtf8(caption))
                : QStringLiteral("Поле «%1»: «%2» не является числом").arg(QString::fromUtf8(caption), text));
        e->setFocus();
        e->selectAll();
        return false;
    };
    for (const auto& n : numbers) {
        try {
            *n.value = StrToFloat(n.edit->text().toStdString(), sep_);
        } catch (const ConvertError&) {
            return refuse(n.edit, n.caption);
        }
    }
    // The failure count is optional: an empty field leaves h.failures as it is. Anything typed
    // must parse as an integer.
    if (!failuresEdit->text().trimmed().isEmpty()) {
        try {
            h.failures = StrToInt(failuresEdit->text().toStdString());
        } catch (const ConvertError&) {
            return refuse(failuresEdit, kFailuresCaption);
        }
    }
    h.comment = commentEdit->text().toStdString();
    // Only the first problem CheckImportHeader reports is shown.
    const auto problems = CheckImportHeader(h);
    if (!problems.empty()) {
        Ui().message(this, qs(problems.front()));
        return false;
    }
    h.decimalSeparator = sep_;
    // Converted with the real header and the same ticks as the preview, so what is saved or loaded
    // matches what was shown.
    out = ConvertFailureTable(table_, h, keptLines(), DoubtfulRows::LeftOut);
    // A mostly unreadable table with some records is refused here. One with no records at all
    // falls through to the next check, which has its own message.
    if (MostRowsUnreadable(out) && out.records > 0) {
        Ui().message(this, QStringLiteral("Большая часть таблицы не читается: загружать нечего"));
        return false;
    }
    if (out.records == 0) {
        Ui().message(this, QStringLiteral("В таблице нет ни одной строки с отказом"));
        return false;
    }
    return true;
}

void TableImportDialog::saveClick() {
    TableImport imp;
    if (!convert(imp)) return;
    const QFileInfo table(tablePath_);
    // The suggested name is the table's directory and complete base name with ".txt":
    // "/data/pumps.v2.csv" becomes "/data/pumps.v2.txt".
    const QString start = table.absoluteDir().filePath(table.completeBaseName() + QStringLiteral(".txt"));
    const auto chosen = Ui().saveFile(this, QString::fromUtf8(kDataFilter), start);
    // An empty result means the user cancelled, and nothing is written.
    if (!chosen) return;
    QFile f(*chosen);
    const std::string bytes = DataFileBytes(imp.text);
    // A failed open or a short write both give the message, and savedFile_ and savedBytes_ keep
    // their earlier values.
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        Ui().message(this, QStringLiteral("Не удалось записать файл ") + QDir::toNativeSeparators(*chosen));
        return;
    }
    // The bytes are kept with the name so loadClick can tell whether the file on disk is what gets
    // loaded. The dialog stays open after saving.
    savedFile_ = *chosen;
    savedBytes_ = bytes;
}

void TableImportDialog::loadClick() {
    TableImport imp;
    // convert runs again because the fields may have changed since a save.
    if (!convert(imp)) return;
    dataBytes_ = DataFileBytes(imp.text);
    // a file saved before the columns or numbers changed is not what is loaded
    if (dataBytes_ != savedBytes_) savedFile_.clear();
    // accept closes the dialog; the caller then reads dataBytes() and savedFile().
    accept();
}

} // namespace tovimo
