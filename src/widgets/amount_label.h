#pragma once

#include <QLabel>

// A label showing an amount: read left to right in both languages, so that a minus
// stays in front of the number right to left too.
class AmountLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};
