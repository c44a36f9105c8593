#pragma once

#include <QString>

// The title and text of an on-screen alert. Never stored.
struct MessageData
{
    QString title;
    QString message;
};
