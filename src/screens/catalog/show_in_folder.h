#pragma once

#include <QString>

#include <functional>

// Shows a file in the desktop's file manager: asks it over D-Bus to show the file
// selected (org.freedesktop.FileManager1 ShowItems), else opens the file's folder. No
// shell is involved.
namespace ShowInFolder {

void show(const QString &filePath);

// Tests put their own in place of the file manager; none restores it.
using Hook = std::function<void(const QString &filePath)>;
void setHook(Hook hook);

} // namespace ShowInFolder
