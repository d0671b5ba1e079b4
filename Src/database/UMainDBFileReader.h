#pragma once

#include "UEncodings.h"
#include "UIStringList.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <memory>

// Reads the files of the main database in the one encoding they all share: UTF-8 when the
// specimen file begins with the UTF-8 byte-order mark (and then every file must), else the ANSI
// code page.
class TMainDBFileReader
{
public:
    // Decides the encoding from SpecimenFile ("categories.ini"), which must exist.
    explicit TMainDBFileReader(const QString& specimenFile);

    QString ReadAllText(const QString& fileName) const;
    std::shared_ptr<IStringList> ReadAllStrings(const QString& fileName) const;
    // The lines of ReadAllStrings, each a view that lasts until Line returns.
    void ReadLines(const QString& fileName, const std::function<void(QStringView)>& line) const;

    const TEncodingPtr& Encoding() const { return fEncoding; }
    bool HasPreamble() const { return fHasPreamble; }

private:
    TEncodingPtr fEncoding;
    bool fHasPreamble = false;
};
