/*
 * Helpers that tests share for driving the interface, the store and the system around them. Some
 * wait for or inspect widgets: whether anything is loading or animating, what a button reads,
 * which dialogs are open. Others change their surroundings on construction and put them back on
 * destruction, as with the message handler and file permissions. The store helpers open a
 * database, have an external program check a copy of it, or keep a reader busy while a test looks
 * on.
 */
#include "test_support.h"

#include "l10n/language.h"
#include "services/database_model.h"
#include "services/models/table_definitions.h"
#include "services/store_reader.h"
#include "utils/app_paths.h"
#include "widgets/document_list.h"
#include "widgets/entrance_effect.h"
#include "widgets/list_page.h"
#include "widgets/theme.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

QString shownText(const QAbstractButton *button)
{
    QString shown;
    const QString text = button->text();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An ampersand marks a mnemonic, so the character after it is taken literally: "&Save"
        // reads "Save", "A && B" reads "A & B", and a lone ampersand at the end is dropped.
        if (text[i] == QLatin1Char('&') && ++i == text.size())
            break;
        shown += text[i];
    }
    return shown;
}

bool eventually(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

namespace {
template<typename List>
bool anyLoading(const QWidget *root)
{
    if (const auto *list = qobject_cast<const List *>(root); list && list->isLoading())
        return true;
    const QList<List *> lists = root->findChildren<List *>();
    return std::any_of(lists.cbegin(), lists.cend(), [](const List *list) { return list->isLoading(); });
}
} // namespace

bool atRest(const QWidget *root)
{
    if (qobject_cast<const EntranceEffect *>(root->graphicsEffect()))
        return false;
    for (const QWidget *widget : root->findChildren<QWidget *>())
        if (qobject_cast<const EntranceEffect *>(widget->graphicsEffect()))
            return false;
    // Endless animations report a total duration of -1 and are passed over; counting them would
    // keep the widget from ever being at rest.
    for (const QAbstractAnimation *animation : root->findChildren<QAbstractAnimation *>())
        if (animation->state() == QAbstractAnimation::Running && animation->totalDuration() >= 0)
            return false;
    return !anyLoading<DocumentList>(root) && !anyLoading<ListPage>(root);
}

void startInterfaceInEnglish()
{
    Theme::apply(*qApp);
    QApplication::setQuitOnLastWindowClosed(false);
    Language::setCurrent(QStringLiteral("en"));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

namespace {
QMutex s_diagnosticsMutex;
std::string s_diagnostics;
QtMessageHandler s_beforeDiagnostics = nullptr;

void keepDiagnostic(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Messages at debug level or outside the "sarvo." categories go on to the previous handler;
    // the rest are stored and not printed.
    if (type == QtDebugMsg || !context.category || !QByteArrayView(context.category).startsWith("sarvo.")) {
        if (s_beforeDiagnostics)
            s_beforeDiagnostics(type, context, text);
        return;
    }
    QMutexLocker lock(&s_diagnosticsMutex);
    s_diagnostics += text.toStdString() + '\n';
}
} // namespace

// Only one may exist at a time. A second would record keepDiagnostic as the previous handler, and
// passing a message on would then call itself without end.
DiagnosticsKept::DiagnosticsKept()
{
    QMutexLocker lock(&s_diagnosticsMutex);
    s_diagnostics.clear();
    s_beforeDiagnostics = qInstallMessageHandler(&keepDiagnostic);
}

DiagnosticsKept::~DiagnosticsKept()
{
    qInstallMessageHandler(s_beforeDiagnostics);
}

std::string DiagnosticsKept::text() const
{
    QMutexLocker lock(&s_diagnosticsMutex);
    return s_diagnostics;
}

void flushDeletes()
{
    // A plain processEvents call may leave deleteLater requests pending, so they are delivered
    // explicitly first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

TempSupportDir::TempSupportDir()
{
    AppPaths::setSupportDir(m_dir.path());
}

TempSupportDir::~TempSupportDir()
{
    AppPaths::setSupportDir(QString());
}

QStringList supportPdfs()
{
    // The name "x" serves only to learn the folder; no such file has to exist.
    return QDir(QFileInfo(AppPaths::supportFile(QStringLiteral("x"))).absolutePath())
        .entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

bool writeProgram(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    // Closed before anyone runs it: Linux refuses to execute a file that is still open for
    // writing.
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

UnwritableFile::UnwritableFile(const QString &path) : m_path(path.toLocal8Bit())
{
    struct stat st;
    if (::stat(m_path.constData(), &st) == 0) {
        m_folder = S_ISDIR(st.st_mode);
        m_mode = st.st_mode & 07777;
    }
    ::chmod(m_path.constData(), m_folder ? 0555 : 0444);
    // Root passes permission checks, so the path can still be writable after chmod; the immutable
    // flag then blocks it. Success is recorded so that the destructor clears only a flag set here.
    if (writable() && setImmutable(true))
        m_immutable = true;
}

UnwritableFile::~UnwritableFile()
{
    // An immutable file refuses chmod, so the flag has to go before the mode can be restored.
    if (m_immutable)
        setImmutable(false);
    ::chmod(m_path.constData(), m_mode);
}

bool UnwritableFile::writable() const
{
    // A folder is written by making and removing files in it.
    if (m_folder)
        return ::access(m_path.constData(), W_OK) == 0;
    const int fd = ::open(m_path.constData(), O_RDWR);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

bool UnwritableFile::setImmutable(bool on) const
{
    const int fd = ::open(m_path.constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // Only the immutable bit changes; the other attributes read above are written back as they
        // were.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

std::unique_ptr<Database> openMigratedStore(const QString &path)
{
    DatabaseModel model(QStringLiteral("sarvo.db"), nullptr, TableDefinitions::getAllTables());
    model.init(path);
    // Ownership passes to the caller here, so the database outlives the local model.
    return model.takeDatabase();
}

// When the check cannot be run, the returned text says why and exitCode stays untouched.
std::string storeCheckReport(const QString &path, int *exitCode)
{
    const QString check = QStringLiteral(SARVO_BINARY_DIR "/bench/store_check");
    if (!QFile::exists(check))
        return "build store_check first";
    // The program holds its store for itself while it has it open ("unix-excl"): the check
    // reads a copy of the store and its log, taken while nothing writes, which shows the
    // store as the program sees it.
    QTemporaryDir copy;
    // SQLite finds the log by name, so the copies keep matching names, such as "sarvo.db" with
    // "sarvo.db-wal".
    const QString copied = copy.filePath(QFileInfo(path).fileName());
    for (const QString &suffix : {QString(), QStringLiteral("-wal")})
        if (QFileInfo::exists(path + suffix) && !QFile::copy(path + suffix, copied + suffix))
            return "cannot copy " + (path + suffix).toStdString();
    QProcess run;
    run.start(check, {copied});
    if (!run.waitForFinished(30000))
        return "store_check did not finish";
    if (exitCode)
        *exitCode = run.exitCode();
    return run.readAllStandardOutput().toStdString();
}

QString storeRefusedRecordText(const QString &language)
{
    return language == QLatin1String("ar")
               ? QStringLiteral("رفض ملف البيانات هذا السجل (يتعارض مع سجل محفوظ، أو تنقصه قيمة مطلوبة): لم يُحفظ هذا. "
                                "صحّحه، ثم احفظ مرة أخرى.")
               : QStringLiteral("The store refused this record (it conflicts with one already stored, or lacks a "
                                "required value): this was not saved. Correct it, then save again.");
}

void expectStoreCheckPasses(const QString &path)
{
    // Starts at -1 so that a check that never ran fails the second expectation as well.
    int exitCode = -1;
    EXPECT_EQ(storeCheckReport(path, &exitCode), "ok\n");
    EXPECT_EQ(exitCode, 0);
}

QString cupsPdfQueue()
{
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-v")});
    // The wait also fails when lpstat is not installed, which then gives an empty name.
    if (!lpstat.waitForFinished(10000) || lpstat.exitStatus() != QProcess::NormalExit || lpstat.exitCode() != 0)
        return {};
    // Multiline lets ^ match at the start of each line in the listing. "device for Office:
    // cups-pdf:/" gives "Office", and the first such queue wins.
    static const QRegularExpression device(QStringLiteral("^device for (\\S+): cups-pdf:/"),
                                           QRegularExpression::MultilineOption);
    const auto match = device.match(QString::fromLocal8Bit(lpstat.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1) : QString();
}

QList<OverlayDialog *> openOverlayDialogs()
{
    QList<OverlayDialog *> open;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<OverlayDialog *>(top); dialog && dialog->isVisible())
            open.append(dialog);
        // Children in stacking order, a dialog opened from a dialog after it.
        for (OverlayDialog *dialog : top->findChildren<OverlayDialog *>()) {
            if (dialog->isVisible())
                open.append(dialog);
        }
    }
    return open;
}

void closeOverlayDialogs()
{
    // The reversed order closes a dialog before the one it was opened from. Guarded pointers are
    // needed because closing one may delete others in the list.
    const QList<OverlayDialog *> open = openOverlayDialogs();
    QList<QPointer<OverlayDialog>> dialogs(open.crbegin(), open.crend());
    for (const QPointer<OverlayDialog> &dialog : dialogs) {
        if (dialog && dialog->isVisible())
            dialog->close();
    }
}

ReaderHold::ReaderHold(StoreReader &reader)
{
    // The job sleeps in 1 ms steps until the flag turns true, occupying the thread that runs it,
    // so the flag has to be set from another thread. The lambda captures its own copy of the
    // flag's pointer rather than this object.
    reader.run<bool>(
        &m_context,
        [released = m_released](const StoreRows &) {
            while (!released->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return true;
        },
        [](bool) {});
}
