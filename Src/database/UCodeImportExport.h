#pragma once

#include "DB.USnippet.h"
#include "UBaseObjects.h"
#include "UEncodings.h"
#include "UUserDetails.h"
#include "UXMLDocHelper.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Export files (".plexp"): user snippets with their properties and inline source code, and
// optionally who contributed them, as an XML document with root "pelorin-export". Format
// version 6 is written; versions 1 to 6 are read.

class ECodeExporter : public EPelorinXML
{
    PELORIN_EXCEPTION_CLASS(ECodeExporter, EPelorinXML)
};

class ECodeImporter : public EPelorinXML
{
    PELORIN_EXCEPTION_CLASS(ECodeImporter, EPelorinXML)
};

// Who contributed the snippets of a file, and what they had to say.
struct TUserInfo
{
    TUserDetails Details;
    QString Comments;

    TUserInfo() = default;
    TUserInfo(const TUserDetails& userDetails, const QString& userComments);
    static TUserInfo CreateNul();
    void Assign(const TUserInfo& src);
    // Name, e-mail address and comments all empty.
    bool IsNul() const;
};

// One snippet read from a file: its name there and its data, ready to be stored.
struct TSnippetInfo
{
    QString Name;
    TSnippetEditData Data;
};
using TSnippetInfoList = QList<TSnippetInfo>;

class TCodeExporter : public TNoPublicConstructObject
{
public:
    // The document as UTF-8 bytes (etUTF8), the snippets in the list's order. Text that an XML
    // document cannot hold raises ECodeExporter naming the snippet.
    static TEncodedData ExportSnippets(const TUserInfo& userInfo, const TSnippetList* snipList);
};

class TCodeImporter : public TNoPublicConstructObject
{
public:
    // Reads the bytes of an export file. Every snippet is put in the "imports" category; its
    // dependencies are taken as user-database snippets. A file that is not an export file of a
    // version we read, or whose snippet names are not Pascal identifiers, raises ECodeImporter
    // and leaves both results empty; a fault in the REML of a description or extra notes arrives
    // as the REML reader's own error.
    static void ImportData(TUserInfo& userInfo, TSnippetInfoList& snippetInfo,
                           const QByteArray& data);
};
