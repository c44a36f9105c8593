/*
 * Builds a table row that is made once and then filled again and again. The constructor creates
 * the cells with empty texts and puts them into the row's layout. setItem then writes one product
 * into them, and may be called later with another. The buttons and the units cell call back with
 * m_item, the copy setItem took, so they report the product shown at the moment of the click.
 * Below the row, the units cell adds and removes its own child widgets to suit the number of
 * units.
 */
#include "screens/catalog/product_row.h"

#include "documents/doc_format.h"
#include "l10n/s.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>

using Theme::Swatch;

// The units cell: the first unit's barcode with the number of units over it when there
// are several, or "NONE"; a click anywhere asks for the labels. Its parts are made as a
// product needs them, and go when another does not.
class ProductUnitsCell : public QWidget
{
public:
    explicit ProductUnitsCell(std::function<void()> onClick) : m_onClick(std::move(onClick))
    {
        setObjectName(QStringLiteral("unitsCell"));
        setCursor(Qt::PointingHandCursor);
        m_layout = new QHBoxLayout(this);
        m_layout->setContentsMargins(4, 0, 4, 0);
        m_layout->setSpacing(4);
    }

    // Each part's pointer is null exactly while that part does not exist, so calls may follow one
    // another in any order. Going from 3 units to 1 keeps the barcode and deletes the count. Going
    // on to 0 deletes the barcode and makes the "NONE" label.
    void setUnits(const std::vector<ItemUnit> &units)
    {
        if (units.empty()) {
            // Deleting a child widget also takes it out of the layout, and deleting null does
            // nothing. The pointers must be cleared afterwards, since the next call decides by
            // them what to create.
            delete m_code;
            delete m_count;
            m_code = nullptr;
            m_count = nullptr;
            if (!m_none) {
                m_none = new QLabel(QStringLiteral("NONE"));
                m_none->setObjectName(QStringLiteral("noUnits"));
                m_none->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 12px; background: transparent;")
                                          .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
                m_layout->addWidget(m_none, 0, Qt::AlignCenter);
            }
            return;
        }
        delete m_none;
        m_none = nullptr;
        if (!m_code) {
            m_code = new BarcodeView(units.front().serialNo);
            // Lets the mouse through to the cell, whose mouseReleaseEvent handles the click.
            m_code->setAttribute(Qt::WA_TransparentForMouseEvents);
            // Goes in at position 0 with stretch 1, so the barcode comes before the count and
            // takes the spare width.
            m_layout->insertWidget(0, m_code, 1);
        }
        // A barcode kept from the previous product still shows the old serial, so it is set on
        // each call.
        m_code->setSerial(units.front().serialNo);
        // A single unit needs no count. The badge of an earlier product has to go, or its number
        // would stay on show.
        if (units.size() < 2) {
            delete m_count;
            m_count = nullptr;
            return;
        }
        if (!m_count) {
            m_count = new QLabel;
            m_count->setObjectName(QStringLiteral("unitCount"));
            m_count->setAlignment(Qt::AlignCenter);
            m_count->setFixedSize(22, 22);
            m_count->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_count->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 11px;"
                                                  " font-size: 11px; font-weight: 700; }")
                                       .arg(Theme::cssColor(Theme::primary)));
            m_layout->addWidget(m_count, 0, Qt::AlignTop);
        }
        m_count->setText(QString::number(units.size()));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press that is dragged out of the cell before the release does nothing. The test of
        // m_onClick is needed because calling an empty std::function throws.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
    QHBoxLayout *m_layout = nullptr;
    QLabel *m_none = nullptr;
    BarcodeView *m_code = nullptr;
    QLabel *m_count = nullptr;
};

// The base row gets an empty second argument. The cells are built here, since setItem needs
// pointers to them, and join the base's layout at the end.
ProductRow::ProductRow(int index, const std::vector<int> &weights, int height, Actions actions, QWidget *parent)
    : CatalogRow(index, {}, weights, height, parent), m_actions(std::move(actions))
{
    m_picture = CatalogCells::picture(std::nullopt, CatalogIcon::Inventory);
    m_name = CatalogCells::text(QStringLiteral("nameCell"), QString(), Qt::AlignLeading, true);
    m_englishName = CatalogCells::text(QStringLiteral("englishNameCell"), QString(), Qt::AlignLeading);
    m_category = CatalogCells::text(QStringLiteral("categoryCell"), QString(), Qt::AlignHCenter);
    // Reads m_item when clicked, not when built, so the callback follows the row as setItem fills
    // it with other products. An action may be left empty, hence the test before each call.
    m_units = new ProductUnitsCell([this] {
        if (m_actions.labels)
            m_actions.labels(m_item);
    });
    // The green is only a starting colour, as setItem colours the chip for the product's stock.
    m_stock = CatalogCells::chip(QStringLiteral("stockCell"), QString(), Theme::shade(Swatch::Green, 50),
                                 Theme::shade(Swatch::Green, 800));
    m_tax = CatalogCells::text(QStringLiteral("taxCell"), QString(), Qt::AlignHCenter);
    QWidget *buttons = CatalogCells::actions(
        QString(),
        [this] {
            if (m_actions.edit)
                m_actions.edit(m_item);
        },
        QString(),
        [this] {
            if (m_actions.remove)
                m_actions.remove(m_item);
        });
    // The helper returns one widget holding both buttons, so they are looked up by object name.
    // The names must match those CatalogCells::actions gives, because setItem uses both pointers.
    m_edit = buttons->findChild<QPushButton *>(QStringLiteral("editButton"));
    m_remove = buttons->findChild<QPushButton *>(QStringLiteral("deleteButton"));
    // The order has to match the columns that ProductsScreen declares, as cells and weights are
    // paired by position.
    const std::vector<QWidget *> cells = {CatalogCells::aligned(m_picture, Qt::AlignCenter),
                                          CatalogCells::aligned(m_name, Qt::AlignLeading),
                                          CatalogCells::aligned(m_englishName, Qt::AlignLeading),
                                          CatalogCells::aligned(m_category, Qt::AlignVCenter),
                                          m_units,
                                          CatalogCells::aligned(m_stock, Qt::AlignCenter),
                                          CatalogCells::aligned(m_tax, Qt::AlignVCenter),
                                          CatalogCells::aligned(buttons, Qt::AlignCenter)};
    // The cast relies on the base class having installed a QHBoxLayout.
    auto *row = static_cast<QHBoxLayout *>(layout());
    // A cell beyond the end of the weights gets stretch 1, so a short list does not cause a read
    // out of range.
    for (size_t i = 0; i < cells.size(); ++i)
        row->addWidget(cells[i], i < weights.size() ? weights[i] : 1);
}

void ProductRow::setItem(const Item &item, const QString &category, int itemIndex)
{
    // A copy, so the callbacks do not depend on the lifetime of the caller's item.
    m_item = item;
    CatalogCells::showPicture(m_picture, item.image, CatalogIcon::Inventory);
    m_name->setText(item.name);
    m_name->setToolTip(item.name);
    const QString english = item.nameEn ? *item.nameEn : QStringLiteral("-");
    m_englishName->setText(english);
    m_englishName->setToolTip(english);
    m_category->setText(category);
    m_category->setToolTip(category);
    // ProductsScreen::retranslate reads this property to get from the label back to its item.
    m_category->setProperty("itemIndex", itemIndex);
    m_units->setUnits(item.units);
    // A quantity of 0.5 counts as in stock, while 0 and -2 both turn the chip red.
    const bool inStock = item.qty > 0;
    m_stock->setText(DocFormat::shortest(item.qty));
    CatalogCells::colourChip(m_stock, inStock ? Theme::shade(Swatch::Green, 50) : Theme::shade(Swatch::Red, 50),
                             inStock ? Theme::shade(Swatch::Green, 800) : Theme::shade(Swatch::Red, 700));
    const QString tax = DocFormat::shortest(item.taxPerc) + QStringLiteral("%");
    m_tax->setText(tax);
    m_tax->setToolTip(tax);
    // Set on every fill rather than in the constructor, so a refilled row takes the language then
    // active.
    m_edit->setToolTip(S::t("Edit Product", "تعديل المنتج"));
    m_remove->setToolTip(S::t("Delete Product", "حذف المنتج"));
}
