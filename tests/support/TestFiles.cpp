// File helpers for tests.
#include "TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

namespace {
// Reads and writes whole files for tests, and questions PDFs by running command-line tools.
// toolOutput is the step both PDF functions share: it waits up to a minute and turns a timeout or
// a non-zero exit code into empty text, in which pdfPageCount finds no line and so gives -1.
QString toolOutput(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
}

bool popplerAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

int pdfPageCount(const QString &pdf)
{
    const QString info = toolOutput(QStringLiteral("pdfinfo"), { pdf });
    // "Pages:" is six characters long, so "Pages:   3" becomes "3" after mid(6) and trimmed().
    for (const QString &l : info.split(QLatin1Char('\n')))
        if (l.startsWith(QStringLiteral("Pages:")))
            return l.mid(6).trimmed().toInt();
    return -1;
}

QString pdfPageText(const QString &pdf, int page)
{
    // The same number as first and last page limits the output to that page; "-" sends it to
    // standard output.
    return toolOutput(QStringLiteral("pdftotext"),
        { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
            pdf, QStringLiteral("-") });
}
