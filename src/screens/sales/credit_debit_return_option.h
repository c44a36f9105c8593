#pragma once

#include "widgets/overlay_dialog.h"

#include <QColor>
#include <QPixmap>

class QPushButton;
class QVariantAnimation;

// One option of the adjustment chooser: a card on a diagonal two-colour gradient with
// its symbol, title, two-line subtitle and a forward arrow. Under the pointer it grows
// to 105 % and its shadow deepens; a click runs the chooser's choice.
class AdjustmentOptionCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 130;
    static constexpr int kHoverMs = 200;

    AdjustmentOptionCard(const QColor &from, const QColor &to, QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &subtitle);
    void setSymbol(const QPixmap &symbol);
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    bool isHovered() const { return m_hovered; }
    // 1.0 at rest, up to 1.05 under the pointer; the shadow's blur runs from 4 to 12.
    qreal scale() const;
    qreal elevation() const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void onHover(bool hovered);

    QColor m_from;
    QColor m_to;
    QString m_title;
    QString m_subtitle;
    QPixmap m_symbol;
    bool m_hovered = false;
    qreal m_progress = 0; // of the hover animation
    QVariantAnimation *m_hover;
};

// The chooser the sales list opens on a plain sale: "Credit Note", "Debit Note" or
// "Return", in the reading direction, and "Cancel". A card reports its key through
// chosen() ("credit", "debit", "return") and closes the chooser; "Cancel", Escape and
// a tap outside close it with nothing.
class CreditDebitReturnOption : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 600;
    static constexpr int kMaxHeight = 250;

    explicit CreditDebitReturnOption(QWidget *parent);

    AdjustmentOptionCard *optionCard(const QString &key) const;

public Q_SLOTS:
    void retranslate();
    // Reports the key and closes; ignored once closed.
    void choose(const QString &key);

Q_SIGNALS:
    void chosen(const QString &key);

private:
    AdjustmentOptionCard *m_credit;
    AdjustmentOptionCard *m_debit;
    AdjustmentOptionCard *m_return;
    QPushButton *m_cancel;
};
