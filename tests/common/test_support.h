#pragma once

#include "services/database.h"

#include <QTemporaryDir>
#include <memory>

// A private application-support folder for one test; removed afterwards.
class TempSupportDir
{
public:
    TempSupportDir();
    ~TempSupportDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// A fresh store with every declared table, in a temporary folder.
std::unique_ptr<Database> openMigratedStore(const QString &path);

// The first CUPS queue printing to the CUPS-PDF device, or an empty text when CUPS is
// not running or has no such queue.
QString cupsPdfQueue();
