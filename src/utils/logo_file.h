#pragma once

#include <QString>
#include <QStringList>

// The shop's logo as the program keeps it: one picture file of a fixed name in the
// application-support folder ("logo.png", "logo.jpg" or "logo.jpeg").
namespace LogoFile {

// A picture above this size is refused when picked and never read for printing.
constexpr qint64 kMaxBytes = 5 * 1024 * 1024;

// The extensions the logo file may have, lower-case.
const QStringList &extensions();
// Where the logo with that extension is written.
QString pathFor(const QString &extension);
// True only for a file the program itself writes as the logo: one of the fixed
// names, directly inside the application-support folder. Whatever else a device
// record names (the store, a file elsewhere) is not the program's to remove.
bool isProgramLogo(const QString &path);

} // namespace LogoFile
