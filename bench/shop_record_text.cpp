// What a shop's record writes as text: the store's rows and the PDFs read back, with
// what differs from one run to the next (record ids, the moments things were written)
// made the same.
#include "shop_record.h"

#include "models/sync_queue.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/sync/sync_service.h"
#include "services/sync/table_download.h"
#include "utils/date_time.h"
#include "utils/json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace ShopRecord {

namespace {

// The days a moment of the history falls on: its periods begin a month before its first
// day, and the expiry dates typed on its purchases reach four months past its last. The
// system's own now (the records the store stamps itself) falls outside, in any run after
// the history's days.
QDate windowStart(const QDate &first)
{
    return first.addMonths(-1);
}
QDate windowEnd(const QDate &last)
{
    return last.addMonths(4);
}

QString real(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return QString::fromLatin1(text);
}

// Rowid order; a table without rowids (the vouchers' monthly sums) by its primary key.
std::string rowOrder(Database &db, const QString &table)
{
    const Json sql = db.scalar("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?",
                               Json::array({table.toStdString()}));
    const bool rowids = !sql.is_string()
                        || !QString::fromStdString(sql.get<std::string>()).contains(QLatin1String("WITHOUT ROWID"),
                                                                                     Qt::CaseInsensitive);
    if (rowids)
        return "rowid";
    std::string keys;
    for (const Json &column : db.query("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk",
                                       Json::array({table.toStdString()})))
        keys += (keys.empty() ? "\"" : ", \"") + column["name"].get<std::string>() + "\"";
    return keys.empty() ? "1" : keys;
}

// What the push would send for each queued change, in the queue's order: the record's
// server form as it stands (a queued row holds no payload of its own), normalised.
QByteArray syncPayloads(DatabaseService &svc, Normaliser &normaliser)
{
    QStringList lines;
    for (const Json &row : svc.database().query("SELECT * FROM sync_queue ORDER BY rowid")) {
        const SyncQueue queued = SyncQueue::fromMap(row);
        std::optional<Json> body;
        if (TableDownload::isDownloadable(queued.tableName) && queued.operation == QLatin1String("CREATE"))
            body = svc.syncService().getCreatedData(queued);
        else if (TableDownload::isDownloadable(queued.tableName) && queued.operation == QLatin1String("UPDATE"))
            body = svc.syncService().getUpdatedData(queued);
        lines.append(QStringLiteral("%1 %2 %3 %4").arg(normaliser.label(QString::number(queued.id.value_or(0))),
                                                     queued.operation, queued.tableName,
                                                     body ? normaliser.text(QString::fromStdString(body->dump()), false)
                                                          : QStringLiteral("(nothing sent)")));
    }
    QByteArray out = QStringLiteral("== what the push sends (%1 changes)\n").arg(lines.size()).toUtf8();
    for (const QString &line : std::as_const(lines))
        out += line.toUtf8() + '\n';
    return out;
}
} // namespace

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("cannot write " + path.toStdString());
}

bool Normaliser::isRecordId(const QString &value)
{
    static const QRegularExpression id(QStringLiteral("^[0-9a-f]{24}$"));
    return value.size() == 24 && id.match(value).hasMatch();
}

bool Normaliser::isIdColumn(const QString &column)
{
    return column == QLatin1String("id") || column == QLatin1String("_id") || column.endsWith(QLatin1String("Id"));
}

QString Normaliser::label(const QString &id)
{
    const auto it = m_labels.constFind(id);
    if (it != m_labels.cend())
        return *it;
    const QString label = QStringLiteral("#%1").arg(m_labels.size() + 1);
    m_labels.insert(id, label);
    return label;
}

QString Normaliser::moment(const QDateTime &at) const
{
    const QDate day = at.date();
    return day >= windowStart(m_first) && day <= windowEnd(m_last) ? day.toString(Qt::ISODate) : QStringLiteral("T");
}

QString Normaliser::text(const QString &value, bool idColumn)
{
    if (value.isEmpty())
        return value;
    if (idColumn || isRecordId(value))
        return label(value);
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([T ]\\d{2}:\\d{2}.*)?$"));
    if (stamp.match(value).hasMatch()) {
        if (const std::optional<QDateTime> at = DateTimes::parse(value))
            return moment(*at);
    }
    if (value.startsWith(QLatin1Char('{')) || value.startsWith(QLatin1Char('[')))
        return json(QString(), value);
    // A password's hash is salted afresh on each run: its scheme and strength stay.
    static const QRegularExpression hash(QStringLiteral("^(pbkdf2-sha256\\$\\d+\\$)[^$]+\\$[^$]+$"));
    if (const QRegularExpressionMatch m = hash.match(value); m.hasMatch())
        return m.captured(1) + QStringLiteral("<salt>$<key>");
    return value;
}

QString Normaliser::json(const QString &key, const QString &value)
{
    Json parsed = Json::parse(value.toStdString(), nullptr, false);
    if (parsed.is_discarded())
        return value;
    // Every string within, as a stored text is; numbers as written (the shortest text that
    // reads back as the same double).
    const std::function<void(Json &, const QString &)> walk = [&](Json &node, const QString &name) {
        if (node.is_string())
            node = text(QString::fromStdString(node.get<std::string>()), isIdColumn(name)).toStdString();
        else if (node.is_object())
            for (auto it = node.begin(); it != node.end(); ++it)
                walk(it.value(), QString::fromStdString(it.key()));
        else if (node.is_array())
            for (Json &element : node)
                walk(element, name);
    };
    walk(parsed, key);
    return QString::fromStdString(parsed.dump());
}

QString Normaliser::printed(QString text)
{
    // An id as pdftotext reads it: "ff" may come out as its ligature (U+FB00). Its width
    // differs from one id to the next, and so does the room before it in a centred cell:
    // that room is one space.
    static const QRegularExpression id(
        QStringLiteral("( *)(?<![0-9a-z\\x{FB00}])([0-9a-f\\x{FB00}]{12,24})(?![0-9a-z\\x{FB00}])"));
    QString labelled;
    qsizetype done = 0;
    for (auto it = id.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString spelt = m.captured(2).replace(QChar(0xFB00), QStringLiteral("ff"));
        labelled += text.mid(done, m.capturedStart() - done)
                    + (isRecordId(spelt) ? QStringLiteral(" ") + label(spelt) : m.captured(0));
        done = m.capturedEnd();
    }
    text = labelled + text.mid(done);

    // Digits of either script; a time of day with its seconds, fraction and half of the
    // day; a date written either way round.
    static const QRegularExpression time(
        QStringLiteral("(?<![0-9\\x{0660}-\\x{0669}])[0-9\\x{0660}-\\x{0669}]{1,2}:[0-9\\x{0660}-\\x{0669}]{2}"
                       "(:[0-9\\x{0660}-\\x{0669}]{2})?(\\.[0-9]{1,3})?(\\s?(AM|PM|am|pm|ص|م)(?!\\p{L}))?"),
        QRegularExpression::UseUnicodePropertiesOption);
    text.replace(time, QStringLiteral("T"));
    static const QRegularExpression date(
        QStringLiteral("(?<![0-9\\x{0660}-\\x{0669}])([0-9\\x{0660}-\\x{0669}]{4})[-/]([0-9\\x{0660}-\\x{0669}]{1,2})[-/]"
                       "([0-9\\x{0660}-\\x{0669}]{1,2})(?![0-9\\x{0660}-\\x{0669}])|(?<![0-9\\x{0660}-\\x{0669}])"
                       "([0-9\\x{0660}-\\x{0669}]{1,2})[-/]([0-9\\x{0660}-\\x{0669}]{1,2})[-/]([0-9\\x{0660}-\\x{0669}]{4})"
                       "(?![0-9\\x{0660}-\\x{0669}])"));
    const auto number = [](const QString &digits) {
        QString latin;
        for (const QChar c : digits)
            latin.append(c.unicode() >= 0x0660 && c.unicode() <= 0x0669 ? QChar(u'0' + (c.unicode() - 0x0660)) : c);
        return latin.toInt();
    };
    QString out;
    qsizetype from = 0;
    for (auto it = date.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const bool yearFirst = !m.captured(1).isEmpty();
        const QDate day = yearFirst ? QDate(number(m.captured(1)), number(m.captured(2)), number(m.captured(3)))
                                    : QDate(number(m.captured(6)), number(m.captured(5)), number(m.captured(4)));
        out += text.mid(from, m.capturedStart() - from);
        const bool kept = day.isValid() && day >= windowStart(m_first) && day <= windowEnd(m_last);
        out += kept ? m.captured(0) : QStringLiteral("T");
        from = m.capturedEnd();
    }
    out += text.mid(from);
    return out;
}

void writeRows(DatabaseService &svc, Normaliser &normaliser, const QString &path)
{
    Database &db = svc.database();
    // The tables by name; the search indexes (virtual tables and the tables they keep
    // their data in) are made from the others and left out.
    QStringList tables;
    QStringList indexes;
    for (const Json &row : db.query("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        const QString name = QString::fromStdString(row["name"].get<std::string>());
        const QString sql = row["sql"].is_string() ? QString::fromStdString(row["sql"].get<std::string>()) : QString();
        if (sql.startsWith(QLatin1String("CREATE VIRTUAL TABLE"), Qt::CaseInsensitive))
            indexes.append(name);
        else if (!name.startsWith(QLatin1String("sqlite_")))
            tables.append(name);
    }
    QByteArray out;
    for (const QString &table : std::as_const(tables)) {
        const bool indexData = std::any_of(indexes.cbegin(), indexes.cend(), [&](const QString &index) {
            return table.startsWith(index + QLatin1Char('_'));
        });
        if (indexData)
            continue;
        Statement st = db.prepare("SELECT * FROM \"" + table.toStdString() + "\" ORDER BY " + rowOrder(db, table));
        QStringList lines;
        while (st.step()) {
            QStringList fields;
            for (int c = 0; c < st.columnCount(); ++c) {
                const QString name = QString::fromUtf8(st.columnName(c));
                QString value;
                if (st.isNull(c))
                    value = QStringLiteral("NULL");
                else if (Normaliser::isIdColumn(name))
                    value = normaliser.label(st.text(c));
                else if (st.isInteger(c))
                    value = QString::number(st.integer(c));
                else if (st.isReal(c))
                    value = real(st.real(c));
                else if (st.isText(c))
                    value = normaliser.text(st.text(c), false).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
                else
                    value = QStringLiteral("x'") + QString::fromLatin1(QByteArray::fromStdString(st.stdText(c)).toHex())
                            + QLatin1Char('\'');
                fields.append(name + QLatin1Char('=') + value);
            }
            lines.append(fields.join(QStringLiteral(" | ")));
        }
        out += QStringLiteral("== %1 (%2 rows)\n").arg(table).arg(lines.size()).toUtf8();
        for (const QString &line : std::as_const(lines))
            out += line.toUtf8() + '\n';
    }
    out += syncPayloads(svc, normaliser);
    writeFile(path, out);
}

PdfTexts::PdfTexts(Normaliser &normaliser, QString scratch) : m_normaliser(normaliser), m_scratch(std::move(scratch))
{
    QDir().mkpath(m_scratch);
}

QString PdfTexts::pdfFor(const QString &text)
{
    const QString pdf = QDir(m_scratch).filePath(QStringLiteral("%1.pdf").arg(m_jobs.size() + 1));
    m_jobs.push_back({pdf, text});
    return pdf;
}

namespace {

// Runs the commands at once and waits for them; throws when one fails.
void runAll(const std::vector<QStringList> &commands)
{
    std::vector<std::unique_ptr<QProcess>> running;
    for (const QStringList &command : commands) {
        running.push_back(std::make_unique<QProcess>());
        running.back()->start(command.front(), command.mid(1));
    }
    for (size_t i = 0; i < running.size(); ++i) {
        QProcess &process = *running[i];
        if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            throw std::runtime_error(commands[i].front().toStdString() + " failed: "
                                     + process.readAllStandardError().toStdString());
    }
}

// The pages of a PDF the program's writer made (one page object a page).
int pageCount(const QString &pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + pdf.toStdString());
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    const QString bytes = QString::fromLatin1(file.readAll());
    int count = 0;
    for (auto it = page.globalMatch(bytes); it.hasNext(); it.next())
        ++count;
    return count;
}

} // namespace

void PdfTexts::finish()
{
    // The PDFs are joined a batch at a time (pdfunite) and each batch read by one
    // pdftotext, a few batches at once: a reader's start costs more than most of these
    // documents, and each page reads the same joined as alone. The text is cut back into
    // documents at the form feed that ends each page.
    constexpr size_t kBatch = 40, kAtOnce = 4;
    std::vector<std::pair<size_t, size_t>> batches;
    for (size_t first = 0; first < m_jobs.size(); first += kBatch)
        batches.emplace_back(first, std::min(m_jobs.size(), first + kBatch));
    for (size_t group = 0; group < batches.size(); group += kAtOnce) {
        const size_t groupEnd = std::min(batches.size(), group + kAtOnce);
        std::vector<QStringList> joins, reads;
        for (size_t b = group; b < groupEnd; ++b) {
            const QString joined = QDir(m_scratch).filePath(QStringLiteral("batch-%1.pdf").arg(b));
            QStringList join{QStringLiteral("pdfunite")};
            for (size_t i = batches[b].first; i < batches[b].second; ++i)
                join.append(m_jobs[i].pdf);
            join.append(joined);
            // pdfunite takes two files at least; one alone is read as it is.
            if (batches[b].second - batches[b].first > 1)
                joins.push_back(join);
            const QString source = batches[b].second - batches[b].first > 1 ? joined : m_jobs[batches[b].first].pdf;
            reads.push_back({QStringLiteral("pdftotext"), QStringLiteral("-layout"), QStringLiteral("-enc"),
                             QStringLiteral("UTF-8"), source, joined + QStringLiteral(".txt")});
        }
        runAll(joins);
        runAll(reads);
        for (size_t b = group; b < groupEnd; ++b) {
            const QString text = QDir(m_scratch).filePath(QStringLiteral("batch-%1.pdf.txt").arg(b));
            QFile read(text);
            if (!read.open(QIODevice::ReadOnly))
                throw std::runtime_error("pdftotext wrote nothing into " + text.toStdString());
            const QStringList pages = QString::fromUtf8(read.readAll()).split(QLatin1Char('\f'));
            qsizetype at = 0;
            for (size_t i = batches[b].first; i < batches[b].second; ++i) {
                const int count = pageCount(m_jobs[i].pdf);
                if (at + count > pages.size() - 1)
                    throw std::runtime_error("the pages read back do not match " + m_jobs[i].pdf.toStdString());
                QString document;
                for (int p = 0; p < count; ++p)
                    document += pages[at + p] + QLatin1Char('\f');
                at += count;
                writeFile(m_jobs[i].text, m_normaliser.printed(document).toUtf8());
                QFile::remove(m_jobs[i].pdf);
            }
            // What follows the last page's form feed is nothing.
            if (at != pages.size() - 1)
                throw std::runtime_error("the pages read back do not match their documents");
            read.remove();
            QFile::remove(QDir(m_scratch).filePath(QStringLiteral("batch-%1.pdf").arg(b)));
        }
    }
}

} // namespace ShopRecord
