#pragma once

#include <QByteArray>
#include <QPainterPath>

#include <optional>

// A QR code (byte mode) as drawn: the dark modules as one path in module units, one
// rectangle per horizontal run, inside a quiet zone of light modules.
struct QrMatrix {
    QPainterPath modules;
    int count = 0; // modules across, quiet zone included

    enum class Level { Low, Medium };

    // Nothing when the data cannot be encoded (too long for any QR version).
    static std::optional<QrMatrix> encode(const QByteArray &data, Level level, int quietModules);
};
