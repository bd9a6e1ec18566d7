#pragma once
// Running the msgrender program as a user does, and the files it is given and leaves behind.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct Outcome {
    int exitCode = -1; // -1 when the program did not end normally
    QString out;
    QString err;
};

// A message file given to msgrender with options, and what its run must give: the exit status
// and the lines of one of its outputs, FILE standing for the message file's name.
struct FileCase {
    const char* name;
    QByteArray bytes;
    QStringList options;
    int status;
    QStringList lines;
};

// lines with FILE replaced by file.
QStringList namedAs(const QStringList& lines, const QString& file);

// The lines of text, empty ones left out.
QStringList linesOf(const QString& text);

// Runs msgrender with args; with input, its standard input is that file.
Outcome runMsgRender(const QStringList& args, const QString& input = QString());

// Runs msgrender with args under a limit of bytes on the size of any file it writes
// (RLIMIT_FSIZE), with SIGXFSZ ignored: a write past the limit really fails, with EFBIG.
Outcome runMsgRenderWithFileSizeLimit(const QStringList& args, long long bytes);

// Runs a shell command line in which "$MSGRENDER" names the program.
Outcome runShell(const QString& commandLine);

// Writes bytes as the file name in dir and returns its path.
QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes);

// The number of lines of text (line breaks).
int lineCount(const QString& text);

// Every PNG file below folder, however deep, as paths relative to it.
QStringList picturesBelow(const QString& folder);

// A small bitmap file whose pixels are said to be a compressed stream (4 JPEG, 5 PNG) with no
// bit count of their own.
QByteArray pictureHoldingAStream(int compression);
