#pragma once

#include "widgets/adjustment_parts.h"
#include "widgets/adjustment_tile.h"
#include "widgets/overlay_dialog.h"

#include <QColor>
#include <QList>
#include <QMargins>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QLineEdit;

// One dialog adjusting a stored document: a sale's return, credit or debit note, a
// purchase's return. The kinds share this frame: the line tiles whose quantities or
// prices make the document, the summary of what it carries, the footer of "Cancel" and
// the button that stores, and the flow that stores it. While it stores, the dialog
// cannot be closed and its fields stand still; a refusal shows its reason in the red bar
// and keeps everything entered; a stored document closes the dialog, is announced over
// what lies beneath, and is reported by the kind.
class AdjustmentDialog : public OverlayDialog
{
    Q_OBJECT

public:
    bool isBusy() const { return m_busy; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Refused while the document is being stored.
    void done(int outcome) override;

protected:
    // A white card of the given widths, the dialog named `objectName`.
    AdjustmentDialog(QWidget *parent, const QString &objectName, int minWidth, int maxWidth);

    // The footer: "Cancel" and the button that stores, in the kind's look.
    struct ButtonsLook
    {
        QString actionName;          // the storing button's object name
        QColor accent;               // the storing button's fill
        QColor disabled;             // its fill while it cannot store
        int height = 46;
        int fontSize = 15;
        int padding = 14;            // on either side of a button's text
        bool packedAtEnd = false;    // both at the trailing end at their own widths, else sharing the row 1 : 2
        QString frameName;           // a white band with a line above it and the card's lower corners, else bare
        QMargins margins;
    };
    QWidget *buildButtons(const ButtonsLook &look);
    // The footer's texts in the interface's language.
    void retranslateButtons();
    QPushButton *actionButton() const { return m_action; }

    // The field of a tile (numberField, named `objectName`): each text typed goes to
    // `typed`, and once its editing ends it shows what `stored` gives.
    void tileField(AdjustmentTile &tile, const QString &objectName, std::function<void(const QString &)> typed,
                   std::function<std::optional<double>()> stored);
    // Whether a text typed into a tile's field is taken: not while the document is being
    // stored, nor one the field would not take (it changes nothing); the field shows it.
    bool takesText(AdjustmentTile &tile, const QString &text);
    // A quantity typed into a tile (QuantityTile::take): more than is left says why, over
    // the dialog, of the line named `lineName`.
    void takeQuantity(QuantityTile &tile, const QString &text, const QString &lineName);

    // Why a tile's field holds no number, keys having been typed after a refused one
    // (NumberEntry::heldReason); empty when none does. The storing button is disabled
    // meanwhile, and save() refuses with it.
    QString heldReason() const;

    // Stores the document (the storing button). Refused when already storing or closed.
    void save();
    // A reason the document cannot be stored that is told before storing starts; none by default.
    virtual QString refusalBeforeStoring() const { return QString(); }
    // What a stored document closes the dialog with and tells.
    struct Stored
    {
        int outcome = True;
        QString message;
    };
    // Stores the document; none with `error` set when it is refused.
    virtual std::optional<Stored> store(QString &error) = 0;
    // Reports the stored document, once the dialog has closed.
    virtual void reportStored() = 0;

    // Shows the state of every part.
    virtual void refresh() = 0;
    // The storing button's face while storing, and back.
    virtual void showBusy(bool busy) = 0;

private:
    void setBusy(bool busy);

    bool m_busy = false;
    QList<QLineEdit *> m_fields;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_action = nullptr;
};
