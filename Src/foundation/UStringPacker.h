#pragma once

#include <QString>
#include <QStringView>

// Copies of many short texts (the database's snippet names) packed side by side in shared blocks
// of a few thousand characters. Each copy is an ordinary QString that holds its block, so it
// stays valid for as long as it lives and changes like any other QString (a change of a shared
// copy detaches it). What packing buys:
// - Copying or dropping thousands of the copies, as a selection of every snippet does, writes to
//   a few block counts, where copies of separately allocated texts write to one count each, on
//   as many scattered memory lines as there are texts.
// - The characters of texts packed one after another lie one after another.
// A block lives until the last text in it is dropped.
class TStringPacker
{
public:
    // Characters per block, terminators included; a longer text gets a block of its own size.
    static constexpr qsizetype cBlockChars = 4096;

    // A copy of Text in the current block, null-terminated like every QString. An empty text
    // comes back as a null string, outside any block.
    QString Pack(QStringView text);

private:
    QString fBlock;            // holds the current block while texts are packed into it
    char16_t* fFree = nullptr; // the block's first unused character
    qsizetype fRoom = 0;       // unused characters left in the block
};
