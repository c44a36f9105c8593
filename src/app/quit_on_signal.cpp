#include "app/quit_on_signal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// [0] is written by the handler, [1] read by the notifier.
int g_pair[2] = {-1, -1};

void onTermination(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full socket already holds a wake-up: a lost byte loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(g_pair[0], &byte, 1);
    errno = saved;
}

bool handle(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(signal, &action, nullptr) == 0;
}

} // namespace

QuitOnSignal::QuitOnSignal(QObject *parent) : QObject(parent)
{
    if (g_pair[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pair) != 0)
        return;
    for (const int fd : g_pair)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignal::onSignal);
    if (!handle(SIGTERM, &onTermination) || !handle(SIGINT, &onTermination))
        uninstall();
}

QuitOnSignal::~QuitOnSignal()
{
    uninstall();
}

void QuitOnSignal::uninstall()
{
    if (!m_notifier)
        return;
    handle(SIGTERM, SIG_DFL);
    handle(SIGINT, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    for (int &fd : g_pair) {
        ::close(fd);
        fd = -1;
    }
}

void QuitOnSignal::onSignal()
{
    char bytes[64];
    while (::read(g_pair[1], bytes, sizeof bytes) > 0) {
    }
    // Every event loop running ends, a dialog's included; nothing asks first.
    QCoreApplication::exit(0);
}
