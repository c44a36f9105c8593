#pragma once

#include <QByteArray>
#include <QString>

// A file whose reader waits until the test hands it its bytes: a named pipe in place of a
// file, so that a test sees what the program does while it reads, for as long as the test
// needs, without a timer.
class HeldFile
{
public:
    // Makes the pipe at `path` (nothing may be there).
    explicit HeldFile(const QString &path);
    // Ends a read still waiting (the reader finds the file empty) and removes the pipe.
    ~HeldFile();
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    bool made() const { return m_made; }
    // Hands `bytes` to the reader once one has opened the pipe, waiting at most `timeoutMs`
    // for it; false when none came.
    bool release(const QByteArray &bytes, int timeoutMs = 20000);

private:
    QString m_path;
    bool m_made = false;
    bool m_released = false;
};
