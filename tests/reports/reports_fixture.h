#pragma once

#include "pdf_reader_fixture.h"

#include <QStringList>
#include <QTemporaryDir>

// The linear codes zbarimg reads from the page ("EAN-13:5901234123457", ...), with
// the EAN-5, UPC-A and UPC-E decoders on.
QStringList decodeLinear(const QString &pdfPath, int page, double dpi = 600);

// A file name in a temporary folder kept for the test.
class OutputDir
{
public:
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};
