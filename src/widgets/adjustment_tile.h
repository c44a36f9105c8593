#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class QFrame;
class QLabel;
class QLayout;
class QLineEdit;
class QWidget;

// How a kind of adjustment dialog draws its tiles.
struct TileLook
{
    QColor tint;   // the fill of a tile whose line takes part
    QColor accent; // its border
    int radius = 12;
};

// One line of the stored document in an adjustment dialog: a tile with the line's name
// over the kind's own texts at the leading side and, at the trailing side, the field the
// clerk types the line's quantity or price into, under its caption. The kind keeps the
// line's own figures beside it and builds the field through the dialog
// (AdjustmentDialog::tileField).
struct AdjustmentTile
{
    int line = 0; // the document's line, its index
    QFrame *frame = nullptr;
    QLabel *name = nullptr;
    QLabel *caption = nullptr; // over the field; none on a tile without one
    QLineEdit *field = nullptr;

    // The line's name as a tile shows it: 14 px, bold, near black.
    static QLabel *nameLabel();
    // A tile's small text: 12 px, dark grey; named `objectName` when one is given.
    static QLabel *smallText(const QString &objectName = QString());

    // Lays the tile out (AdjustmentParts::lineTile): `texts` at the leading side and, at the
    // trailing side, a column `width` wide of the caption, the field and `below`, each
    // placed by `align`. The column keeps its width, so the field stays where it is
    // whatever the texts around it come to.
    void layOut(const QString &objectName, QLayout *texts, int width, const QList<QWidget *> &below,
                Qt::Alignment align = {});
    // The name and the caption in the interface's language.
    void retranslate(const QString &lineName, const QString &captionText);
    // Tinted and bordered in the kind's accent while its line takes part.
    void showChosen(bool chosen, const TileLook &look) const;
};

// A tile whose field takes a quantity of its line, from nothing to what is left of it.
struct QuantityTile : AdjustmentTile
{
    double most = 0; // what is left to take
    double qty = 0;
    bool clamped = false; // the last text typed asked for more than is left
    QLabel *limit = nullptr; // what is left ("Max: 3.0"), in red while clamped

    // Takes a quantity as typed (AdjustmentParts::typedQuantity): up to what is left, and
    // what is left when the text asks for more, shown in the field at once; true then.
    // Keys typed after a refused one make none (NumberEntry::typedOverRefusal).
    bool take(const QString &text);
    // Sets the quantity (a step down or up): within nothing and what is left, shown in the field.
    void set(double value);
    // Back to nothing entered, the field empty.
    void clear();
    // What the field shows once its editing ends: the quantity, or nothing for an empty field.
    std::optional<double> shown() const;
    // What is left after `caption`, as the dialog writes a quantity.
    void retranslateLimit(const QString &what);
    // What is left in `colour`, in bold red while the last text asked for more.
    void showLimit(const QColor &colour) const;
};
