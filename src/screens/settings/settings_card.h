#pragma once

#include "widgets/printing_icons.h"

#include <QFrame>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;

// A white card of a settings page: a header row (symbol, title, and room for a
// button at its far end) over a divider and the card's body.
class SettingsCard : public QFrame
{
    Q_OBJECT

public:
    explicit SettingsCard(QWidget *parent = nullptr);

    void setHeader(PrintingIcon icon, const QColor &color, const QString &title);
    QLabel *titleLabel() const { return m_title; }
    QHBoxLayout *headerLayout() const { return m_header; }
    QVBoxLayout *body() const { return m_body; }

private:
    QLabel *m_icon;
    QLabel *m_title;
    QHBoxLayout *m_header;
    QVBoxLayout *m_body;
};
