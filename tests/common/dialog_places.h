#pragma once

#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>

#include <string>

class OverlayDialog;

// Where an open overlay dialog's card and its named controls lie in the dialog (which
// covers its window), to check that nothing moves under the clerk's pointer while keys
// are typed into it or its mode changes.
struct DialogPlaces
{
    QRect card;
    QMap<QString, QRect> controls;
};

// The places now; a name no visible control of the dialog has is an expectation failure.
DialogPlaces dialogPlaces(const OverlayDialog *dialog, const QStringList &names);
// What moved from `before` to `after`, one line each ("processButton 10,20 100x40 -> ..."),
// and a card no longer whole inside the dialog; empty when everything stayed.
std::string movedPlaces(const DialogPlaces &before, const DialogPlaces &after, const OverlayDialog *dialog);
// Waits for the dialog's opening animation to end and its layout to settle.
void settleDialog(OverlayDialog *dialog);
