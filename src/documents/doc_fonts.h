#pragma once

#include <QFont>
#include <QStringList>

class QPaintDevice;

// The fonts of printed documents: Noto Sans for Latin text with Noto Naskh Arabic as
// the fallback for Arabic, both in regular and bold files from the program's
// resources (never emboldened synthetically). Loaded once per process.
namespace DocFonts {

// Registers the four font files; later calls do nothing. Throws DocumentError when
// a file is missing from the resources.
void ensureLoaded();

QStringList families();

// A font of the given size in points, resolved for 72 dots per inch so that one
// device unit is one point, as on the PDF writer.
QFont font(double size, bool bold);

// The device that text is measured on: 72 dots per inch.
QPaintDevice *measureDevice();

} // namespace DocFonts
