#include "catalog_file_screens_fixture.h"

#include "screens/catalog/catalog_file_screens.h"
#include "screens/catalog/data_export_dialog.h"
#include "screens/catalog/data_management_page.h"
#include "screens/catalog/import_auth_screen.h"
#include "screens/catalog/show_in_folder.h"
#include "screens/settings/settings_screens.h"
#include "screens/shell/shell_screens.h"
#include "utils/canonical_json.h"

#include <QFile>
#include <QLineEdit>

void CatalogFileScreensTest::SetUp()
{
    ScreensTest::SetUp();
    ImportAuthScreen::setExitHook([this](int code) { m_exitCodes.append(code); });
}

void CatalogFileScreensTest::TearDown()
{
    ScreensTest::TearDown();
    ImportAuthScreen::setExitHook({});
    DataExportDialog::setFolderChooser({});
    DataManagementPage::setFilePicker({});
    ShowInFolder::setHook({});
}

void CatalogFileScreensTest::registerScreens()
{
    SettingsPages pages;
    registerCatalogFileScreens(*m_router, *m_app, pages);
    registerSettingsScreens(*m_router, *m_app, pages);
    registerShellScreens(*m_router, *m_app);
}

QString CatalogFileScreensTest::writeCatalog(const QString &name, bool damaged,
                                            const std::function<void(Json &tables)> &change) const
{
    const auto unit = [](const char *id, const char *name, const char *nameEn) {
        return Json{{"id", id}, {"name", name}, {"nameEn", nameEn}, {"syncStatus", 1},
                    {"lastModified", "2026-12-01T10:00:00.000"}};
    };
    const auto variation = [](const char *id, const char *item, const char *unitId, const char *serial, double factor) {
        return Json{{"id", id},         {"unitId", unitId},     {"item", item},          {"name", "حبة"},
                    {"nameEn", "Piece"}, {"serialNo", serial},   {"qty", factor},         {"price", 2.5},
                    {"purchasePrice", 1.5}, {"minSellPrice", 0.0}, {"syncStatus", 1},
                    {"lastModified", "2026-12-01T10:00:00.000"}};
    };
    const auto item = [](const char *id, const char *name, const char *primary, Json units) {
        return Json{{"id", id},          {"name", name},           {"nameEn", nullptr},     {"image", nullptr},
                    {"type", "item"},    {"unit", primary},        {"taxPerc", 15.0},       {"qty", 25.0},
                    {"price", nullptr},  {"category", "c1"},       {"categoryName", "مشروبات"},
                    {"lowStockThreshold", 0}, {"qtyReminderEnabled", 0}, {"expiryReminderEnabled", 0},
                    {"reorderIndex", 9999}, {"units", std::move(units)}, {"syncStatus", 1},
                    {"lastModified", "2026-12-01T10:00:00.000"}};
    };
    Json body = Json::object();
    body["metadata"] = Json{{"version", "1.0"},     {"exportedAt", "2026-12-13T09:05:00.000"},
                            {"deviceUuid", "d1"},   {"shopName", "متجر النخيل"},
                            {"categoriesCount", 1}, {"itemsCount", 2},
                            {"itemUnitsCount", 3},  {"unitsCount", 2}};
    body["tables"] = Json::object();
    body["tables"]["categories"] = Json::array({Json{{"id", "c1"}, {"name", "مشروبات"}, {"nameEn", "Drinks"},
                                                     {"type", "item"}, {"image", nullptr}, {"syncStatus", 1},
                                                     {"lastModified", "2026-12-01T10:00:00.000"}}});
    body["tables"]["items"] = Json::array(
        {item("i1", "Water", "iu1", Json::array({variation("iu1", "i1", "m1", "111", 1.0), variation("iu2", "i1", "m2", "112", 12.0)})),
         item("i2", "Tea", "iu3", Json::array({variation("iu3", "i2", "m1", "113", 1.0)}))});
    body["tables"]["units"] = Json::array({unit("m1", "حبة", "Piece"), unit("m2", "كرتون", "Carton")});
    if (change)
        change(body["tables"]);
    std::string text = CanonicalJson::encode(body);
    const std::string digest = CanonicalJson::sha256Hex(text);
    text.pop_back();
    text += ",\"checksum\":\"" + digest + "\"}";
    if (damaged)
        text.replace(text.find("\"itemsCount\":2"), 14, "\"itemsCount\":3");
    const QString path = m_dir->file(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text.data(), qint64(text.size()));
    return path;
}

void CatalogFileScreensTest::startWithFile(const QString &path)
{
    m_app->setPendingImportFile(path);
    m_router->start(QStringLiteral("/import"));
}

void CatalogFileScreensTest::typePassword(const QString &password)
{
    auto *field = m_router->top()->findChild<QLineEdit *>(QStringLiteral("importPasswordField"));
    field->setText(password);
    QTest::keyClick(field, Qt::Key_Return);
}
