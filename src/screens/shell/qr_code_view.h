#pragma once

#include <QPainterPath>
#include <QWidget>

// A text drawn as a QR code, black modules on white with a quiet zone of four modules,
// scaled to whole pixels per module and centred in the widget's square.
class QrCodeView : public QWidget
{
    Q_OBJECT

public:
    explicit QrCodeView(int side, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    // Number of modules across, quiet zone included (0 when nothing is encoded).
    int moduleCount() const { return m_count; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QPainterPath m_modules;
    int m_count = 0;
};
