// The printing program, run as a process with a stand-in "lp" on its PATH.

#include "test_support.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs the built pos_printer as a child process and checks its exit code, its error text and the
// arguments it hands to lp. SetUp puts a shell script named lp in one temporary directory and a
// small PDF in another; run() starts the program with PATH pointing at the script, which writes
// its arguments to a log that run() reads back. The tests compare that Result with what a good
// print, a page size, a refused call or a failing lp should give.
class PosPrinter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_program = QStringLiteral(SARVO_BINARY_DIR "/pos_printer");
        if (!QFileInfo(m_program).isExecutable())
            GTEST_SKIP() << "pos_printer is not built";
        // The script logs one argument per line before it looks at LP_FAIL, so a failing run still
        // leaves its arguments. With LP_FAIL set it prints the text to stderr and exits with 3.
        ASSERT_TRUE(writeProgram(m_bin.filePath(QStringLiteral("lp")),
                                 "#!/bin/sh\n"
                                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$LP_LOG\"\n"
                                 "[ -n \"$LP_FAIL\" ] && { echo \"lp: $LP_FAIL\" >&2; exit 3; }\n"
                                 "exit 0\n"));
        // The leading "-" makes the name look like an option, so each test using it also covers
        // how file names are passed on.
        QFile pdf(m_work.filePath(QStringLiteral("-receipt.pdf")));
        pdf.open(QIODevice::WriteOnly);
        pdf.write("%PDF-1.4\n");
    }

    struct Result
    {
        int code;
        QString error;
        QStringList lpArguments; // empty when lp did not run
    };
    Result run(const QStringList &arguments, const QString &failure = QString(), bool withLp = true)
    {
        const QString log = m_work.filePath(QStringLiteral("lp.log"));
        // A log left by an earlier run in the same test would otherwise pass for this run's
        // arguments.
        QFile::remove(log);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // PATH is replaced, not extended, so an lp installed on the machine can't be reached. The
        // directory "none" is never created.
        env.insert(QStringLiteral("PATH"), withLp ? m_bin.path() : m_work.filePath(QStringLiteral("none")));
        env.insert(QStringLiteral("LP_LOG"), log);
        if (!failure.isEmpty())
            env.insert(QStringLiteral("LP_FAIL"), failure);
        QProcess process;
        process.setProcessEnvironment(env);
        // Lets the tests name their PDFs by bare relative names.
        process.setWorkingDirectory(m_work.path());
        process.start(m_program, arguments);
        process.waitForFinished(30000);
        Result result{process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError()), {}};
        QFile file(log);
        // The log exists only if lp ran; otherwise the list stays empty. Splitting drops the empty
        // piece after the last newline, and would drop an empty argument too.
        if (file.open(QIODevice::ReadOnly))
            result.lpArguments = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return result;
    }

    QString m_program;
    QTemporaryDir m_bin;
    QTemporaryDir m_work;
};

} // namespace

TEST_F(PosPrinter, PrintsThroughLpWithoutAShell)
{
    // A printer name with a blank and a file name that starts with "-" pass as
    // single arguments, the file after "--".
    const Result result = run({QStringLiteral("-receipt.pdf"), QStringLiteral("Kitchen Printer; rm -rf x")});
    EXPECT_EQ(result.code, 0) << result.error.toStdString();
    EXPECT_EQ(result.lpArguments, (QStringList{QStringLiteral("-d"), QStringLiteral("Kitchen Printer; rm -rf x"),
                                               QStringLiteral("--"), QStringLiteral("-receipt.pdf")}));
}

TEST_F(PosPrinter, PassesTheSizeOfAPageThatIsNotA4)
{
    struct Case
    {
        const char *mediaBox;
        QStringList sizeOption;
    };
    // A4 adds no option, nor does a page without a MediaBox. Other sizes go up to whole points:
    // 226.77 x 917.2 gives 227x918, where rounding to nearest would give 917.
    const Case cases[] = {
        {"/MediaBox [0 0 595 842]", {}},
        {"/MediaBox [0 0 226.77 917.2]", {QStringLiteral("-o"), QStringLiteral("PageSize=Custom.227x918")}},
        {"", {}},
    };
    for (const Case &c : cases) {
        QFile pdf(m_work.filePath(QStringLiteral("page.pdf")));
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write(QByteArray("%PDF-1.4\n1 0 obj << /Type /Page ") + c.mediaBox + " >> endobj\n");
        pdf.close();
        const Result result = run({QStringLiteral("page.pdf"), QStringLiteral("Roll")});
        const QStringList expected = QStringList{QStringLiteral("-d"), QStringLiteral("Roll")} + c.sizeOption
                                     + QStringList{QStringLiteral("--"), QStringLiteral("page.pdf")};
        EXPECT_EQ(result.lpArguments, expected) << c.mediaBox;
    }
}

TEST_F(PosPrinter, RefusesWhatItCannotPrint)
{
    struct Case
    {
        QStringList arguments;
        int code;
        const char *message;
    };
    // Too few arguments exit with 2 and the usage text; a printer or file that is turned down
    // exits with 1.
    const Case cases[] = {
        {{}, 2, "usage"},
        {{QStringLiteral("-receipt.pdf")}, 2, "usage"},
        {{QStringLiteral("-receipt.pdf"), QStringLiteral("-oraw")}, 1, "Refused printer name"},
        {{QStringLiteral("-receipt.pdf"), QStringLiteral("  ")}, 1, "No printer"},
        {{QStringLiteral("missing.pdf"), QStringLiteral("PDF")}, 1, "Cannot read"},
    };
    for (const auto &c : cases) {
        const Result result = run(c.arguments);
        EXPECT_EQ(result.code, c.code) << c.message;
        EXPECT_TRUE(result.error.contains(QString::fromLatin1(c.message))) << result.error.toStdString();
        // Each refusal has to come before lp is started.
        EXPECT_TRUE(result.lpArguments.isEmpty()) << c.message;
    }
}

TEST_F(PosPrinter, ReportsAFailedOrMissingLp)
{
    // The status 3 of lp becomes exit code 1, with both the status and lp's own words in the error
    // text.
    Result result = run({QStringLiteral("-receipt.pdf"), QStringLiteral("Nowhere")},
                        QStringLiteral("The printer or class does not exist."));
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(result.error.contains(QStringLiteral("exit code 3"))) << result.error.toStdString();
    EXPECT_TRUE(result.error.contains(QStringLiteral("does not exist"))) << result.error.toStdString();

    result = run({QStringLiteral("-receipt.pdf"), QStringLiteral("PDF")}, QString(), false);
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(result.error.contains(QStringLiteral("Cannot start lp"))) << result.error.toStdString();
}
