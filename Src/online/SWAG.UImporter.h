#pragma once

#include "ActiveText.UMain.h"
#include "DB.USnippet.h"
#include "SWAG.UCommon.h"

#include <QList>
#include <QString>
#include <functional>

// Turns snippets chosen from the SWAG archive into user snippets of the "_swag_" category: each
// gets a free name made from its archive number, the archive title as description and display
// name, and extra notes that credit the archive, state the licence and name the authors.
class TSWAGImporter
{
public:
    // Told of each snippet just before it is imported.
    using TProgressCallback = std::function<void(const TSWAGSnippet&)>;

    // Items of settings section "Application" holding the two addresses the credit links to.
    static constexpr const char* ArchiveURLItem = "SWAGArchiveURL";
    static constexpr const char* LicenseURLItem = "SWAGLicenseURL";
    // The archive's site is the "swag." host of the program's web host unless set otherwise.
    static constexpr const char* DefaultArchiveURLTemplate = "http://swag.%s/";
    static constexpr const char* DefaultLicenseURL = "https://opensource.org/licenses/BSD-3-Clause";

    TSWAGImporter() = default;
    TSWAGImporter(const TSWAGImporter&) = delete;
    TSWAGImporter& operator=(const TSWAGImporter&) = delete;

    void Reset();
    // Appends a complete snippet (every field read) to the import list.
    void IncludeSnippet(const TSWAGSnippet& swagSnippet);
    const QList<TSWAGSnippet>& ImportList() const { return fImportList; }

    // Adds every snippet of the list to the user database, in order, each raising the database's
    // change events. Fails before any edit when the "_swag_" category is missing; a failure after
    // that stops at the snippet that failed and keeps those imported before it.
    void Import(const TProgressCallback& callback = {});

    // "SWAG_<id>", or the first of "SWAG_<id>_1", "SWAG_<id>_2", ... that no snippet uses.
    static QString MakeValidSnippetName(quint32 swagSnippetID);
    // The description of the "_swag_" category of the database, which must exist.
    static QString SWAGCategoryDesc();

    static QString ArchiveURL();
    static QString LicenseURL();

    // The edit data of the snippet as it is imported (kept apart for previews and tests).
    TSnippetEditData BuildEditData(const TSWAGSnippet& swagSnippet);

private:
    // The credit and licence paragraph, made once and copied into every snippet's notes.
    IActiveTextPtr ExtraBoilerplate();
    void ImportSnippet(const TSWAGSnippet& swagSnippet);

    QList<TSWAGSnippet> fImportList;
    IActiveTextPtr fExtraBoilerplate;
};
