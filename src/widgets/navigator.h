#pragma once

#include <QString>
#include <QVariant>

// What the controls of src/widgets ask of the screens' navigation; the Router of
// src/screens is the one that does it.
class Navigator
{
public:
    virtual ~Navigator() = default;

    // Closes the top screen, handing the result to its push callback. The last screen
    // stays: false when there is nothing beneath it.
    virtual bool pop(const QVariant &result = {}) = 0;
    // Opens a route in place of every open screen; their push callbacks never run.
    virtual bool clearAndOpen(const QString &name) = 0;
};
