#pragma once

#include <QString>

// Where the program keeps its files.
namespace AppPaths {
// The application-support folder (created when missing). Tests point it at a
// temporary folder with setSupportDir.
QString supportDir();
void setSupportDir(const QString &dir);
QString supportFile(const QString &name);
// True when the file lies inside the application-support folder (after resolving
// ".." and links): only such pictures are shown, whatever a stored path names.
bool isSupportFile(const QString &path);
// The folder of the running program (for the printing program and assets).
QString programDir();
} // namespace AppPaths
