/*
 * Reads and writes rows of `categories` and tells the listener about changes. Creating and
 * updating follow one path: the given record is cleaned, stamped into a row, written, read back by
 * the row's id, and the read-back record goes to both listener and caller. The two special
 * categories are looked up by `type`, not by name, and are inserted on the first request that
 * finds none.
 */
#include "services/helpers/category_helper.h"

#include "l10n/s.h"
#include "services/atomically.h"
#include "services/database.h"
#include "services/helpers/record_rows.h"
#include "services/helpers/row_stamp.h"
#include "services/listeners/database_listener.h"
#include "services/store_texts.h"
#include "utils/date_time.h"

std::optional<Category> CategoryHelper::findCategory(const QString &id) const
{
    return CategoryRows(m_db).byId(id);
}

bool CategoryHelper::categoryExists(const QString &name) const
{
    // Presence is all that matters here, so one matching row ends the search.
    return m_db.queryOne("SELECT 1 FROM categories WHERE name = ? LIMIT 1", Json::array({ss(name)})).has_value();
}

Saved<Category> CategoryHelper::createCategory(const Category &given)
{
    // Cleaning comes before the name check, so the name compared is the same text that gets
    // stored.
    const Category category = StoreTexts::cleaned(given);
    if (categoryExists(category.name)) {
        DatabaseListener::notifyValidationError(QStringLiteral("categories"), category.id.value_or(QStringLiteral("new")),
                                                QStringLiteral("Category name already exists"));
        return RecordRefusal{RecordRefusal::Reason::NameTaken, S::t("This name already exists", "هذا الاسم موجود مسبقاً")};
    }
    const Json row = stampedRow(category.toMap());
    m_db.insert("categories", row);
    // The id comes from the stamped row, since the given record may carry none (the refusal above
    // falls back to "new").
    auto stored = findCategory(qs(row["id"].get<std::string>()));
    if (stored)
        DatabaseListener::fire(m_listener.onCategoryCreated, *stored);
    return stored;
}

Saved<Category> CategoryHelper::updateCategory(const Category &given)
{
    const Category category = StoreTexts::cleaned(given);
    const Json row = stampedRow(category.toMap());
    m_db.update("categories", row, "id = ?", Json::array({row["id"]}));
    auto stored = findCategory(qs(row["id"].get<std::string>()));
    // An id that matches no row changes nothing; the read-back is then empty, no event goes out
    // and the caller gets the empty result.
    if (stored)
        DatabaseListener::fire(m_listener.onCategoryUpdated, *stored);
    return stored;
}

int CategoryHelper::deleteCategory(const Category &category)
{
    const QString id = category.id.value_or(QString());
    // Items refer to a category by its id, so a category still named by even one item is kept and
    // 0 is returned.
    const qint64 used = m_db.scalar("SELECT COUNT(*) FROM items WHERE category = ?", Json::array({ss(id)})).get<qint64>();
    if (used > 0) {
        DatabaseListener::notifyValidationError(
            QStringLiteral("categories"), id,
            QStringLiteral("Cannot delete category: it is being used by %1 items").arg(used));
        return 0;
    }
    m_db.execute("UPDATE categories SET syncStatus = -1, lastModified = ? WHERE id=?",
                 Json::array({ss(DateTimes::toIso(DateTimes::now())), ss(id)}));
    const int deleted = m_db.execute("DELETE FROM categories WHERE id = ?", Json::array({ss(id)}));
    // The row is already gone at this point, so listeners receive the id alone.
    DatabaseListener::fire(m_listener.onCategoryDeleted, id);
    return deleted;
}

std::optional<Category> CategoryHelper::storedAddsCategory() const
{
    return stored(QStringLiteral("adds"));
}

std::optional<Category> CategoryHelper::storedServiceCategory() const
{
    return stored(QStringLiteral("services"));
}

std::optional<Category> CategoryHelper::stored(const QString &type) const
{
    if (auto row = m_db.queryOne("SELECT * FROM categories WHERE type=?", Json::array({ss(type)})))
        return Category::fromMap(*row);
    return std::nullopt;
}

// Inserts directly rather than through createCategory, so the name is not compared with those of
// other categories. The first lookup runs outside the transaction and spares the usual case, where
// the row exists, from opening one.
Category CategoryHelper::special(const QString &type, const QString &name, const QString &nameEn)
{
    const Json args = Json::array({ss(type)});
    if (std::optional<Category> found = stored(type))
        return *found;
    // Found and created in one transaction, so two calls cannot both create it.
    Category created;
    m_atomically([&] {
        if (auto again = m_db.queryOne("SELECT * FROM categories WHERE type=?", args)) {
            // A row found here was stored after the first lookup; it is returned without an insert
            // or an event.
            created = Category::fromMap(*again);
            return;
        }
        Category c;
        c.name = name;
        c.nameEn = nameEn;
        c.type = type;
        m_db.insert("categories", stampedRow(c.toMap()));
        // Read inside the same transaction, so the row just inserted is visible and the result can
        // be dereferenced.
        created = Category::fromMap(*m_db.queryOne("SELECT * FROM categories WHERE type=?", args));
        DatabaseListener::fire(m_listener.onCategoryCreated, created);
    });
    return created;
}

Category CategoryHelper::getAddsCategory()
{
    return special(QStringLiteral("adds"), QStringLiteral("الإضافات"), QStringLiteral("Adds"));
}

Category CategoryHelper::getServiceCategory()
{
    return special(QStringLiteral("services"), QStringLiteral("الخدمات"), QStringLiteral("Services"));
}
