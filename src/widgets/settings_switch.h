#pragma once

#include <QAbstractButton>

// An on/off switch: a rounded track with a round thumb, coloured when on. It reports
// a change made by the user through clicked(bool); setChecked() reports nothing.
class SettingsSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SettingsSwitch(QWidget *parent = nullptr);

    void setOnColor(const QColor &color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    QColor m_onColor;
};
