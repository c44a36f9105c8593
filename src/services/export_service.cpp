#include "services/export_service.h"

#include "models/item.h"
#include "services/database_service.h"
#include "services/helpers/filter.h"
#include "services/store_rows.h"
#include "utils/canonical_json.h"
#include "utils/date_time.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace {

const char *const kNoDevice = "Device information not available";

// A failure the export raises with a message of its own.
class OwnExportFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Starts writing the bytes to the disk without waiting for it: what a chunk leaves in
// memory does not pile up for the file's last flush (nor for any other file's).
void startWriteBack(int fd, qint64 offset, qint64 size)
{
#ifdef Q_OS_LINUX
    if (fd >= 0)
        ::sync_file_range(fd, offset, size, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(fd);
    Q_UNUSED(offset);
    Q_UNUSED(size);
#endif
}

} // namespace

bool ExportService::isSafeFileName(const QString &fileName)
{
    return !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\'))
           && !fileName.contains(QLatin1String(".."));
}

ExportMetadata ExportService::header(const std::optional<Device> &device, qint64 categories, qint64 items,
                                     qint64 itemUnits, qint64 units)
{
    if (!device)
        throw OwnExportFailure(kNoDevice);
    ExportMetadata m;
    m.version = QStringLiteral("1.0");
    m.exportedAt = DateTimes::now();
    // The file travels between shops: it names the device only by a digest of its uuid.
    m.deviceUuid = QString::fromStdString(CanonicalJson::sha256Hex(device->uuid.toStdString()));
    m.shopName = device->shopName;
    m.categoriesCount = categories;
    m.itemsCount = items;
    m.itemUnitsCount = itemUnits;
    m.unitsCount = units;
    return m;
}

std::string ExportService::catalogText() const
{
    return catalogText(m_service.rows(), m_service.device());
}

std::string ExportService::catalogText(const StoreRows &rows, const std::optional<Device> &device)
{
    std::string text;
    writeCatalog(rows, device, [&text](std::string_view chunk) { text += chunk; });
    return text;
}

void ExportService::writeCatalog(const StoreRows &rows, const std::optional<Device> &device,
                                 const std::function<void(std::string_view)> &put)
{
    const Json categories = rows.categoryRows();

    ListOptions byName;
    byName.orderBy = "name ASC";
    std::vector<Item> items = rows.items().find(Filter(), byName);
    qint64 itemUnits = 0;
    for (const Item &item : items)
        itemUnits += static_cast<qint64>(item.units.size());

    const Json units = rows.unitRows();

    const ExportMetadata meta = header(device, static_cast<qint64>(categories.size()), static_cast<qint64>(items.size()),
                                       itemUnits, static_cast<qint64>(units.size()));
    // The text of {"metadata":..,"tables":{"categories":..,"items":..,"units":..}} handed on
    // in chunks as it is made, each entry encoded (and let go) in turn: neither the text nor
    // its end comes at once. The checksum is of that whole text; the file ends instead with
    // it as the object's last member.
    QCryptographicHash checksum(QCryptographicHash::Sha256);
    std::string chunk;
    const auto handOn = [&](bool last) {
        if (!last && chunk.size() < kChunkBytes)
            return;
        checksum.addData(QByteArrayView(chunk.data(), static_cast<qsizetype>(chunk.size())));
        put(chunk);
        chunk.clear();
    };
    chunk.reserve(kChunkBytes + kChunkBytes / 4);
    chunk += "{\"metadata\":";
    CanonicalJson::encodeTo(chunk, meta.toMap());
    chunk += ",\"tables\":{\"categories\":";
    CanonicalJson::encodeTo(chunk, categories);
    chunk += ",\"items\":[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i)
            chunk += ',';
        CanonicalJson::encodeTo(chunk, items[i].toExport());
        items[i] = Item();
        handOn(false);
    }
    chunk += "],\"units\":";
    CanonicalJson::encodeTo(chunk, units);
    chunk += '}';
    handOn(true);
    checksum.addData(QByteArrayView("}"));
    put(",\"checksum\":\"" + checksum.result().toHex().toStdString() + "\"}");
}

QString ExportService::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString ExportService::exportCatalog(const std::optional<QString> &targetDirectory, const QString &fileName) const
{
    return exportCatalog(m_service.rows(), m_service.device(), targetDirectory, fileName);
}

QString ExportService::exportCatalog(const StoreRows &rows, const std::optional<Device> &device,
                                     const std::optional<QString> &targetDirectory, const QString &fileName)
{
    try {
        if (!isSafeFileName(fileName))
            throw OwnExportFailure("Please enter a valid file name");
        const QString dir = targetDirectory ? *targetDirectory : defaultFolder();
        if (!QDir().mkpath(dir))
            throw std::runtime_error("cannot create the folder " + dir.toStdString());
        QString name = fileName;
        if (!name.endsWith(QLatin1String(kExtension)))
            name += QLatin1String(kExtension);
        const QString path = QDir(dir).filePath(name);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error(file.errorString().toStdString());
        // Written chunk by chunk as the text is made, each chunk sent on to the disk at
        // once: the export never ends with the whole catalog to write and to flush.
        qint64 written = 0;
        writeCatalog(rows, device, [&](std::string_view chunk) {
            const auto size = static_cast<qint64>(chunk.size());
            if (file.write(chunk.data(), size) != size || !file.flush())
                throw std::runtime_error(file.errorString().toStdString());
            startWriteBack(file.handle(), written, size);
            written += size;
        });
        if (!file.commit())
            throw std::runtime_error(file.errorString().toStdString());
        return QDir::toNativeSeparators(path);
    } catch (const OwnExportFailure &e) {
        throw ExportError("Export failed: ", e.what(), true);
    } catch (const std::exception &e) {
        throw ExportError("Export failed: ", e.what(), false);
    }
}

ExportMetadata ExportService::getExportPreview() const
{
    return getExportPreview(m_service.rows(), m_service.device());
}

ExportMetadata ExportService::getExportPreview(const StoreRows &rows, const std::optional<Device> &device)
{
    try {
        // Variations kept hidden for the documents that name them are not exported.
        const StoreRows::CatalogCounts counts = rows.catalogCounts();
        return header(device, counts.categories, counts.items, counts.itemUnits, counts.units);
    } catch (const OwnExportFailure &e) {
        throw ExportError("Failed to get export preview: ", e.what(), true);
    } catch (const std::exception &e) {
        throw ExportError("Failed to get export preview: ", e.what(), false);
    }
}
