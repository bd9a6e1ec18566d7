/*
 * Finds the "rchar: " line in Linux's /proc/self/io and returns the number behind its
 * seven-character prefix.
 */
#include "BytesRead.h"

#include <QByteArray>
#include <QFile>

long long BytesReadSoFar() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    return -1;
}
