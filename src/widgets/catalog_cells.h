#pragma once

#include <QPixmap>

#include <QFrame>
#include <QLabel>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPushButton;

// The symbols of the catalog lists.
enum class CatalogIcon { Inventory, Category, Ruler };

// Pieces the catalog lists share: their rows, cells and symbols.
namespace CatalogCells {

QPixmap icon(CatalogIcon icon, const QColor &color, int size);

// A square picture read from the file, cut to fill the square, with rounded corners;
// the symbol instead when there is no file, it cannot be read or it lies outside the
// application-support folder.
QLabel *picture(const std::optional<QString> &file, CatalogIcon fallback, int size = 40);
// Shows that picture (or symbol) in a label picture() made, restyled only when it turns
// from one to the other.
void showPicture(QLabel *label, const std::optional<QString> &file, CatalogIcon fallback, int size = 40);
// The same picture as a pixmap, or a null one.
QPixmap roundedPicture(const std::optional<QString> &file, int size, int radius);

// A one-line text cut with an ellipsis.
QLabel *text(const QString &name, const QString &text, Qt::Alignment alignment, bool bold = false);
// A rounded coloured label.
QLabel *chip(const QString &name, const QString &text, const QColor &fill, const QColor &color);
// Colours a label chip() made (restyled only for other colours).
void colourChip(QLabel *chip, const QColor &fill, const QColor &color);
// The edit button and, when a delete action is given, the delete button.
QWidget *actions(const QString &editTip, const std::function<void()> &onEdit, const QString &deleteTip,
                 const std::function<void()> &onDelete);
// The widget placed in a cell with that alignment.
QWidget *aligned(QWidget *content, Qt::Alignment alignment);

} // namespace CatalogCells

// A one-line label that cuts a text too long for it with an ellipsis, on the reading
// side of the cell or centred.
class ElidedText : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The Code 128 picture of a serial number with its text under the bars; the text alone
// when the serial cannot be drawn.
class BarcodeView : public QWidget
{
    Q_OBJECT

public:
    explicit BarcodeView(const QString &serial, QWidget *parent = nullptr);
    QString serial() const { return m_serial; }
    void setSerial(const QString &serial);
    QSize sizeHint() const override { return {130, 44}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawCode(QPainter &painter) const;

    QString m_serial;
    // The picture drawn last and what it was drawn for (serial, size, pixel ratio): a row
    // is painted again at each page, hover and scroll, and encoding and drawing the bars
    // took the most of a products page's paint.
    QPixmap m_drawn;
    QString m_drawnFor;
};

// One line of a catalog list: cells of the given weights, grey on even positions and
// white on odd ones, tinted while the pointer is over it.
class CatalogRow : public QFrame
{
    Q_OBJECT

public:
    CatalogRow(int index, const std::vector<QWidget *> &cells, const std::vector<int> &weights, int height,
               QWidget *parent = nullptr);

    int index() const { return m_index; }
    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void refreshBackground();

    int m_index;
    bool m_hovered = false;
};
