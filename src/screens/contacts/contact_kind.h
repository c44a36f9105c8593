#pragma once

#include "l10n/text_pair.h"
#include "widgets/line_icons.h"

#include <QColor>
#include <QString>

// What sets the customers list apart from the suppliers list: its group account, its
// texts, symbols and colours, and the right a deletion needs.
struct ContactKind
{
    QString objectPrefix;     // "customers": names the screen's parts for tests
    QString groupNo;          // "125" or "211"
    QString permission;       // "customers" or "suppliers"
    TextPair title;   // "Customers" (also the plural of the empty placeholder)
    TextPair add;     // "Add Customer"
    TextPair topSort; // "Highest Balance"
    TextPair balance; // "Balance"
    const char *editTip; // English only
    const char *deleteTip;
    bool addIsBriefcase = false; // else a person with a plus
    bool emptyIsBuilding = false; // else a group of people
    QColor accent;
    QColor accentDark;
    QColor hoverTint;
    QColor headerFrom;
    QColor headerTo;
    bool gradientBackground = false; // else plain light grey

    static const ContactKind &customers();
    static const ContactKind &suppliers();
};
