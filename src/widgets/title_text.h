#pragma once

#include <QWidget>

// The title bar's one-line title: the product title, then " / " and the screen's name in
// bold when there is one, cut with an ellipsis when too long.
class TitleText : public QWidget
{
    Q_OBJECT

public:
    explicit TitleText(QWidget *parent = nullptr);

    void setTexts(const QString &productTitle, const QString &name);
    // The whole title as shown when not cut.
    QString text() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {40, 20}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont boldFont() const;

    QString m_product;
    QString m_name;
};
