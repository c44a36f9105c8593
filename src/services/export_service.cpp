#include "services/export_service.h"

#include "models/item.h"
#include "services/database_service.h"
#include "services/helpers/filter.h"
#include "services/store_rows.h"
#include "utils/canonical_json.h"
#include "utils/date_time.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

namespace {

const char *const kNoDevice = "Device information not available";

// A failure the export raises with a message of its own.
class OwnExportFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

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
    const Json categories = rows.categoryRows();

    ListOptions byName;
    byName.orderBy = "name ASC";
    const std::vector<Item> items = rows.items().find(Filter(), byName);
    qint64 itemUnits = 0;
    for (const Item &item : items)
        itemUnits += static_cast<qint64>(item.units.size());

    const Json units = rows.unitRows();

    const ExportMetadata meta = header(device, static_cast<qint64>(categories.size()), static_cast<qint64>(items.size()),
                                       itemUnits, static_cast<qint64>(units.size()));
    // The text of {"metadata":..,"tables":{"categories":..,"items":..,"units":..}}, each
    // entry encoded as it is made rather than held as one large tree.
    std::string text = "{\"metadata\":";
    CanonicalJson::encodeTo(text, meta.toMap());
    text += ",\"tables\":{\"categories\":";
    CanonicalJson::encodeTo(text, categories);
    text += ",\"items\":[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i)
            text += ',';
        CanonicalJson::encodeTo(text, items[i].toExport());
    }
    text += "],\"units\":";
    CanonicalJson::encodeTo(text, units);
    text += "}}";

    const std::string checksum = CanonicalJson::sha256Hex(text);
    // The same text as encoding the object with "checksum" appended as its last member.
    text.pop_back();
    text += ",\"checksum\":\"";
    text += checksum;
    text += "\"}";
    return text;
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
        const std::string text = catalogText(rows, device);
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
        if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())
            || !file.commit())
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
