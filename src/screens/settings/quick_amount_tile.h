#pragma once

#include <QAbstractButton>

// A quick amount on the settings page: a red delete symbol above the amount. A click
// asks to delete it.
class QuickAmountTile : public QAbstractButton
{
    Q_OBJECT

public:
    explicit QuickAmountTile(const QString &amount, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
