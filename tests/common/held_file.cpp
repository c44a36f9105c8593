/*
 * Feeds a waiting reader through a named pipe, at most once: release() writes the bytes and closes
 * its end, which the reader sees as end of file.
 */
#include "held_file.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

HeldFile::HeldFile(const QString &path) : m_path(path)
{
    m_made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

HeldFile::~HeldFile()
{
    if (m_made && !m_released)
        release(QByteArray(), 0);
    if (m_made)
        QFile::remove(m_path);
}

bool HeldFile::release(const QByteArray &bytes, int timeoutMs)
{
    if (!m_made || m_released)
        return false;
    // Opened without waiting: it fails until a reader holds the pipe open.
    const QByteArray name = QFile::encodeName(m_path);
    QElapsedTimer clock;
    clock.start();
    int fd = -1;
    // ENXIO means no reader yet, the one error worth retrying; a timeout of 0, as the destructor
    // passes, allows a single attempt.
    while ((fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO && clock.elapsed() < timeoutMs)
        QThread::msleep(2);
    if (fd < 0)
        return false;
    // Set before writing, so a write that fails midway still uses up the release.
    m_released = true;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        data += written;
        left -= written;
    }
    ::close(fd);
    return left == 0;
}
