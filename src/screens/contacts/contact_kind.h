#pragma once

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
    const char *titleEnglish; // "Customers" (also the plural of the empty placeholder)
    const char *titleArabic;
    const char *addEnglish; // "Add Customer"
    const char *addArabic;
    const char *topSortEnglish; // "Highest Balance"
    const char *topSortArabic;
    const char *balanceEnglish; // "Balance"
    const char *balanceArabic;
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
