#pragma once

#include "widgets/overlay_dialog.h"

#include <QColor>

class QLabel;
class QPushButton;

// A short question with two answers: closes with True for the confirming answer, False
// for the other one, and with no value on Escape or a tap outside.
class QuestionDialog : public OverlayDialog
{
    Q_OBJECT

public:
    QuestionDialog(const QString &title, const QString &question, const QString &noText, const QString &yesText,
                   const QColor &yesColour, QWidget *parent);
};
