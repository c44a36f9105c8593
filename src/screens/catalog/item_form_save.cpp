// The item form's checks and its save: every field, the barcodes, then one transaction.
#include "screens/catalog/item_form.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/catalog/item_form_parts.h"
#include "services/database_service.h"
#include "services/helpers/document_support.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/item_save_helper.h"
#include "services/helpers/list_filters.h"
#include "services/save_failure.h"
#include "utils/log_categories.h"
#include "widgets/button_spinner.h"
#include "widgets/floating_message.h"
#include "widgets/settings_switch.h"
#include "widgets/held_number_field.h"

#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

#include <exception>
#include <stdexcept>


// Runs every check instead of stopping at the first failure, so one pass marks all wrong fields
// and clears the marks of those put right. It needs syncCards() and readNamedVariations() first:
// the size check reads card.data and card.named, not only the widgets. Whether a barcode is taken
// is left to checkSerials().
bool ItemForm::validate()
{
    bool ok = true;
    auto check = [&ok](QWidget *field, const QString &error, bool readOnly = false) {
        // Keys typed after a refused one make no number: that is the field's first error.
        const auto *edit = qobject_cast<const QLineEdit *>(field);
        // A combo box is no QLineEdit, so the cast gives null and only the passed error counts for
        // it.
        const QString held = edit ? HeldNumberField::heldReason(edit) : QString();
        const QString shown = held.isEmpty() ? error : held;
        ItemFormParts::mark(field, shown, readOnly);
        ok = ok && shown.isEmpty();
    };
    check(m_name, ItemFormRules::nameError(m_name->text()));
    check(m_categoryChoice, m_category ? QString() : S::t("Select Category", "إختيار مجموعة"));
    check(m_tax, ItemFormRules::taxError(m_tax->text()));
    check(m_threshold, ItemFormRules::thresholdError(m_threshold->text()));
    check(m_stock, ItemFormRules::stockError(m_stock->text()));
    for (Card &card : m_cards) {
        const QString unitError = card.data.unit ? QString() : S::t("Required", "مطلوب");
        check(card.unit, unitError);
        card.unitError->setText(unitError);
        card.unitError->setVisible(!unitError.isEmpty());
        // Takes away a mark from an earlier save; checkSerials() sets barcode marks but does not
        // clear them.
        ItemFormParts::mark(card.serial, QString());
        card.serialError->hide();
        // The primary's factor is read-only, so it is not checked.
        QString conversionError = card.data.isPrim ? QString() : ItemFormRules::conversionError(card.conversion->text());
        // A size that documents name stays: stock goes back by it.
        bool sizeFixed = false;
        if (conversionError.isEmpty() && card.named && card.data.stored) {
            // Compares the size the card would now save with the stored one. With 12 stored and 10
            // typed, the text explains the fixed size and the button for a new variation appears;
            // typing 12 again clears both.
            const double wanted = card.data.toItemUnit(QString()).qty;
            if (wanted != card.data.stored->qty) {
                conversionError = ItemHelper::fixedFactorText(card.data.stored->name, card.data.stored->nameEn,
                                                              card.data.stored->qty, wanted);
                sizeFixed = true;
            }
        }
        // The label below the field shows conversionError alone; a held reason goes into the
        // field's "error" property, where showFirstRefusal() finds it.
        check(card.conversion, conversionError, card.data.isPrim);
        card.conversionError->setText(conversionError);
        card.conversionError->setVisible(!conversionError.isEmpty());
        card.newSize->setVisible(sizeFixed);
        check(card.price, ItemFormRules::sellPriceError(card.price->text()));
        check(card.minPrice, ItemFormRules::minPriceError(card.minPrice->text(), card.price->text()));
        check(card.purchase, ItemFormRules::purchasePriceError(card.purchase->text()));
    }
    return ok;
}

// Shows at most one message, for refusals that a red outline alone would not explain: a held
// entry, an amount above the limit or not finite, or a size fixed by documents. It reads what
// validate() left on the fields, so it must run after it. Tax, threshold and stock come first,
// then the cards in order.
void ItemForm::showFirstRefusal()
{
    const auto explained = [](QWidget *field) {
        const QString error = field->property("error").toString();
        const auto *edit = qobject_cast<const QLineEdit *>(field);
        // Equal text means that validate() stored the held reason here and not the error of a
        // rule.
        if (edit && !error.isEmpty() && error == HeldNumberField::heldReason(edit))
            return error;
        using DocumentSupport::AmountCheck;
        // Refusals are told apart by their text, so the message on the field must be word for word
        // what amountRefusal() returns.
        return error == DocumentSupport::amountRefusal(AmountCheck::AboveLimit)
                       || error == DocumentSupport::amountRefusal(AmountCheck::NotFinite)
                   ? error
                   : QString();
    };
    QString reason;
    for (QWidget *field : {static_cast<QWidget *>(m_tax), static_cast<QWidget *>(m_threshold),
                           static_cast<QWidget *>(m_stock)})
        if (reason.isEmpty())
            reason = explained(field);
    for (const Card &card : m_cards) {
        if (!reason.isEmpty())
            break;
        // The button's own hidden flag serves as the sign of a fixed size. isHidden() is used
        // because isVisible() would also be false whenever a parent is not on screen.
        if (!card.newSize->isHidden()) {
            reason = card.conversionError->text();
            break;
        }
        for (QWidget *field : {static_cast<QWidget *>(card.conversion), static_cast<QWidget *>(card.price),
                               static_cast<QWidget *>(card.minPrice), static_cast<QWidget *>(card.purchase)})
            if (reason.isEmpty())
                reason = explained(field);
    }
    if (!reason.isEmpty())
        FloatingMessage::show(this, reason, FloatingMessage::Kind::Error);
}

// Flags the cards whose stored unit a document names, which makes validate() hold their size. An
// item without an id is left alone. The query runs before any flag is written, so if it throws,
// the cards keep the flags they had and save() goes on with those.
void ItemForm::readNamedVariations()
{
    if (!m_item || !m_item->id)
        return;
    const QSet<QString> named = m_app.databaseService().itemHelper().unitsNamedByDocuments(*m_item->id);
    for (Card &card : m_cards)
        card.named = card.data.stored && card.data.id && named.contains(*card.data.id);
}

// Refuses a barcode used twice in the form or already held by a stored unit. Of two cards with the
// same barcode only the later one is marked, since the first is not yet in "seen" when its turn
// comes.
bool ItemForm::checkSerials()
{
    const ItemRows items = m_app.databaseService().rows().items();
    // Units removed in this form give their barcodes free at once, so another card can take one
    // over in the same save.
    QSet<QString> removed(m_removedIds.cbegin(), m_removedIds.cend());
    QSet<QString> seen;
    bool ok = true;
    for (Card &card : m_cards) {
        const QString serial = card.serial->text().trimmed();
        if (serial.isEmpty())
            continue; // no barcode
        bool taken = seen.contains(serial);
        seen.insert(serial);
        if (!taken) {
            // The card's own stored row must not count as a clash. A card without an id has an
            // empty one here, so a match on any row with an id that is not being removed counts as
            // taken.
            const QString own = card.data.id.value_or(QString());
            for (const ItemUnit &row : items.units(Filters::unitsWithSerial(serial))) {
                const QString id = row.id.value_or(QString());
                if (id != own && !removed.contains(id))
                    taken = true;
            }
        }
        if (taken) {
            const QString message = S::t("Serial number already exists", "الرقم التسلسلي مستخدم مسبقاً");
            ItemFormParts::mark(card.serial, message);
            card.serialError->setText(message);
            card.serialError->show();
            ok = false;
        }
    }
    return ok;
}

// Switches the save button between its caption and the spinner. m_saving is also what makes save()
// ignore a second call. The caption is emptied on start, so the way back goes through
// retranslate().
void ItemForm::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
    if (saving) {
        m_save->setText(QString());
        m_saveSpinner->start();
    } else {
        m_saveSpinner->stop();
        retranslate();
    }
}

// Goes from the cheap checks to the store: fields, category, barcodes, name, then the write. Each
// step that refuses returns before setSaving(true), so the form stays open and editable with its
// marks.
void ItemForm::save()
{
    if (m_saving || m_loading || isClosed())
        return;
    // The typed text has to be in card.data before validate(), which builds the wanted size from
    // it, and before the units are collected below.
    syncCards();
    try {
        readNamedVariations(); // a sale made while the form is open fixes its unit's size too
    } catch (const std::exception &error) {
        qCWarning(lcCatalog).noquote() << "Error reading the item's documents:" << error.what();
    }
    const bool fieldsPass = validate();
    if (!m_category) // the list's own mark is only an outline
        FloatingMessage::show(this, S::t("Select Category", "إختيار مجموعة"), FloatingMessage::Kind::Error);
    else if (!fieldsPass)
        showFirstRefusal();
    if (!fieldsPass || !m_category)
        return;
    if (!checkSerials())
        return;
    ItemHelper &items = m_app.databaseService().itemHelper();
    const QString name = m_name->text().trimmed();
    try {
        // Only a new item is tested for a name already in use; an edited one would find itself.
        if (!isEditing() && items.itemExists(name)) {
            ItemFormParts::mark(m_name, S::t("This name already exists", "هذا الاسم موجود مسبقاً"));
            FloatingMessage::show(this, S::t("This name already exists", "هذا الاسم موجود مسبقاً"),
                                  FloatingMessage::Kind::Error);
            return;
        }
    } catch (const std::exception &error) {
        FloatingMessage::show(this, SaveFailure::text(error), FloatingMessage::Kind::Error, FloatingMessage::kUntilClosed);
        return;
    }
    setSaving(true);
    std::optional<Item> stored;
    try {
        // A form without a primary card throws into the catch below, before anything is written.
        const Card *primary = nullptr;
        for (const Card &card : m_cards)
            if (card.data.isPrim) {
                primary = &card;
                break;
            }
        if (!primary)
            throw std::runtime_error("Primary unit is required");
        // Starts from the loaded item so that values the form does not set are carried along. The
        // units are emptied because they travel in changes.units.
        Item item = m_item ? *m_item : Item();
        item.units.clear();
        item.name = name;
        item.nameEn = m_nameEn->text().trimmed();
        item.image = m_image;
        item.type = QStringLiteral("item");
        // This is the id of the primary variation, not of the unit chosen in it.
        item.unit = primary->data.id.value_or(QString());
        item.taxPerc = ItemFormRules::keptOrRead(m_tax->text(), m_shownTax,
                                                 m_item ? std::optional<double>(m_item->taxPerc) : std::nullopt,
                                                 ItemFormRules::readNumber, 0);
        // A stock left as shown keeps whatever the store holds (sales may have moved it
        // since the form opened); a stock typed over an item's becomes the typed figure,
        // a sale made since it was shown staying (ItemHelper::setStock).
        const bool stockTyped = !m_item || m_stock->text() != m_shownStock;
        const double typedStock = ItemFormRules::readNumber(m_stock->text()).value_or(0);
        // An existing item keeps its loaded quantity here and a typed stock goes separately. With
        // 50 loaded and 45 typed, item.qty stays 50, typedStock is 45 and shownStock 50. A new
        // item takes the typed figure directly.
        item.qty = m_item ? m_item->qty : typedStock;
        item.price = 0.0;
        item.category = m_category->id;
        item.categoryName = m_category->name;
        bool ok = false;
        const qint64 threshold = m_threshold->text().trimmed().toLongLong(&ok);
        // A typed 0 is a number and stays 0; only empty or unreadable text falls back to 10, the
        // figure reset() also puts in.
        item.lowStockThreshold = ok ? threshold : 10;
        const qint64 reorder = m_reorder.toLongLong(&ok);
        item.reorderIndex = ok ? reorder : 9999;
        item.qtyReminderEnabled = m_qtyReminder->isChecked();
        item.expiryReminderEnabled = m_expiryReminder->isChecked();

        ItemSaveHelper::Changes changes;
        changes.item = item;
        changes.editing = isEditing();
        if (isEditing() && stockTyped) {
            changes.typedStock = typedStock;
            changes.shownStock = m_item->qty;
        }
        changes.removedUnits = m_removedIds;
        for (const Card &card : m_cards)
            if (card.data.unit)
                changes.units.push_back(card.data.toItemUnit(QString()));
        stored = m_app.databaseService().itemSaveHelper().save(changes);
    } catch (const std::exception &error) {
        // The button has to work again before the message shows, so that the user can correct the
        // input and retry.
        setSaving(false);
        // The helper's refusals of what was typed are in its own words.
        FloatingMessage::show(this, SaveFailure::textOr(error, [](const std::exception &refusal) {
            return S::t("Error: ", "خطأ: ") + QString::fromUtf8(refusal.what());
        }), FloatingMessage::Kind::Error, FloatingMessage::kUntilClosed);
        return;
    }
    const QString message = isEditing() ? S::t("Item updated successfully", "تم تحديث العنصر بنجاح")
                                        : S::t("Item created successfully", "تم إنشاء العنصر بنجاح");
    // With multi-entry on, the form empties itself for the next item and stays open, so neither
    // m_stored nor done() is reached.
    if (!isEditing() && m_multiEntry) {
        reset();
        setSaving(false);
        FloatingMessage::show(this, message, FloatingMessage::Kind::Success, 320);
        return;
    }
    m_stored = stored;
    setSaving(false);
    // The form is about to close, so the message is shown over the window behind it.
    QWidget *over = opener() ? opener() : parentWidget();
    if (over)
        FloatingMessage::show(over, message, FloatingMessage::Kind::Success, 1200);
    done(True);
}

// Prepares the form for the next new item: one primary card with the first loaded unit, and
// default numbers. The tax text and the chosen category are not emptied, only their marks, so they
// carry over to the next item.
void ItemForm::reset()
{
    // This drops only the pointers to the card widgets; the layout still holds the widgets until
    // rebuildCards() deletes them.
    m_cards.clear();
    m_removedIds.clear();
    Card card{UnitVariationData::newVariation(true)};
    if (!m_units.empty())
        card.data.unit = m_units.front();
    m_cards.push_back(card);
    m_qtyReminder->setChecked(false);
    m_expiryReminder->setChecked(false);
    m_name->clear();
    m_nameEn->clear();
    m_stock->setText(QStringLiteral("0"));
    m_threshold->setText(QStringLiteral("10"));
    m_reorder = QStringLiteral("9999");
    for (QWidget *field : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_tax),
                           static_cast<QWidget *>(m_threshold), static_cast<QWidget *>(m_categoryChoice)})
        ItemFormParts::mark(field, QString());
    rebuildCards();
}
