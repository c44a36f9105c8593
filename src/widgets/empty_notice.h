#pragma once

class QLabel;
class QString;
class QWidget;

// The centred symbol over a grey line that a settings page shows when it has nothing
// to list. The box is named `name`, the line `name` + "Text".
struct EmptyNotice
{
    QWidget *box;
    QLabel *icon;
    QLabel *text;

    static EmptyNotice build(const QString &name, QWidget *parent);
};
