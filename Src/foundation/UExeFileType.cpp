/*
 * Classifies a program file by walking from its DOS header to the newer header that it may point
 * to. Every offset is checked against the file size before it is read, and a file with a valid DOS
 * header but no complete newer one counts as fkDOS.
 */
#include "UExeFileType.h"

#include <QFile>
#include <QtEndian>

namespace
{
quint16 Word(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// Reads Count bytes at Offset; false on any read error or short read.
bool ReadAt(QFile& f, qint64 offset, qint64 count, QByteArray& out)
{
    if (!f.seek(offset))
        return false;
    out = f.read(count);
    return out.size() == count;
}
} // namespace

TExeFileKind ExeType(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return TExeFileKind::fkError;
    const qint64 size = f.size();
    if (size < 64)
        return TExeFileKind::fkUnknown;
    QByteArray dos;
    if (!ReadAt(f, 0, 64, dos))
        return TExeFileKind::fkError;
    if (dos[0] != 'M' || dos[1] != 'Z')
        return TExeFileKind::fkUnknown;
    const qint64 pages = Word(dos, 4);
    const qint64 lastPage = Word(dos, 2);
    // The last page counts only its used bytes, and 0 means it is full: 3 pages with 144 bytes in
    // the last give 1536 + 144 - 512 = 1168.
    const qint64 imageSize = lastPage == 0 ? pages * 512 : pages * 512 + lastPage - 512;
    if (size < imageSize || imageSize < Word(dos, 24))
        return TExeFileKind::fkUnknown;
    if (size <= 64)
        return TExeFileKind::fkDOS;
    // Widened to 64 bits, so that adding to a huge offset cannot wrap round and pass the size
    // checks.
    const qint64 hdr = qFromLittleEndian<quint32>(dos.constData() + 60);
    if (hdr + 2 > size)
        return TExeFileKind::fkDOS;
    QByteArray sig;
    if (!ReadAt(f, hdr, 2, sig))
        return TExeFileKind::fkError;
    if (sig == "LE")
        return TExeFileKind::fkVXD;
    // The byte at 13 is the high half of the flags word at 12, so 0x80 there tests bit 15, the
    // library flag.
    if (sig == "NE" && hdr + 14 <= size) {
        QByteArray flags;
        if (!ReadAt(f, hdr + 13, 1, flags))
            return TExeFileKind::fkError;
        return (quint8(flags[0]) & 0x80) ? TExeFileKind::fkDLL16 : TExeFileKind::fkExe16;
    }
    if (sig == "PE" && hdr + 24 <= size) {
        QByteArray chars;
        if (!ReadAt(f, hdr + 22, 2, chars))
            return TExeFileKind::fkError;
        return (Word(chars, 0) & 0x2000) ? TExeFileKind::fkDLL32 : TExeFileKind::fkExe32;
    }
    return TExeFileKind::fkDOS;
}
