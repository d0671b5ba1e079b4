#pragma once

#include <QString>

class TSnippet;

// The Pascal unit in which a snippet is test-compiled: a unit snippet as it stands, any other
// snippet wrapped, with all it requires, in a unit of its own.
class TTestUnit
{
public:
    explicit TTestUnit(const TSnippet* snippet);

    // The unit's name: a unit snippet's declared name, else "U_" and the snippet's name with
    // every character outside ASCII made "_".
    QString UnitName() const;
    QString GenerateUnitSource() const;
    // Writes the unit into Folder, as the unit's name with ".pas", in the encoding the source
    // needs, replacing any file of that name, and gives the file's full name. The folder should
    // be one made for this compile alone: the name is predictable.
    void SaveUnit(const QString& folder, QString& fileName) const;

private:
    const TSnippet* fSnippet; // not owned
};
