#include "UStringPacker.h"

#include <algorithm>

QString TStringPacker::Pack(QStringView text)
{
    if (text.isEmpty())
        return QString();
    const qsizetype needed = text.size() + 1;
    if (needed > fRoom) {
        // A new block, its count held here while texts go in. Writing to it through the raw
        // pointer is sound although the copies handed out share it: nothing reads the part
        // beyond the copies, and no copy can grow into that part while the block is shared.
        const qsizetype chars = std::max(cBlockChars, needed);
        fBlock = QString(chars - 1, Qt::Uninitialized);
        fFree = fBlock.data_ptr().data();
        fRoom = chars;
    }
    std::copy(text.utf16(), text.utf16() + text.size(), fFree);
    fFree[text.size()] = u'\0';
    // A copy of the block's data pointer holds the block; it is narrowed to the text.
    QString::DataPointer slice = fBlock.data_ptr();
    slice.setBegin(fFree);
    slice.size = text.size();
    fFree += needed;
    fRoom -= needed;
    return QString(std::move(slice));
}
