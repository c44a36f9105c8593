#pragma once

#include "pdf_reader_fixture.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

class StoreReader;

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

// Keeps the store reader busy with a job of its own until release() (or its end): the
// jobs started meanwhile wait behind it, so a test sees a page while its job waits.
class ReaderHold
{
public:
    explicit ReaderHold(StoreReader &reader);
    ~ReaderHold() { release(); }
    void release() { m_released->store(true); }

private:
    QObject m_context;
    std::shared_ptr<std::atomic_bool> m_released = std::make_shared<std::atomic_bool>(false);
};
