/*
 * Collects archive snippets in a list and adds them to the user database as freeform snippets of
 * the reserved SWAG category. Import checks that the category exists, then takes the list in
 * order: each snippet gets a free name, its edit data is built from the archive's fields plus the
 * credit paragraph, and the database's edit interface adds it. The list stays filled after Import,
 * so Reset has to come before a new batch; importing the same list again would add the snippets
 * once more under new names.
 */
#include "SWAG.UImporter.h"

#include "DB.UMain.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "UReservedCategories.h"
#include "USettings.h"
#include "USnippetValidator.h"
#include "UStrUtils.h"
#include "UXMLDocumentEx.h"
#include "Web.UInfo.h"

namespace
{
// The texts of the credit paragraph.
const char* const sBoilerplateImported = "This snippet was imported from the ";
// The wording is cut at the two links because each link needs its own opening element, text and
// closing element.
const char* const sBoilerplateArchiveLink = "SWAG Pascal Archive";
const char* const sBoilerplateSentenceEnd = ". ";
const char* const sBoilerplateLicensed =
    "Unless stated otherwise this snippet is licensed under the ";
const char* const sBoilerplateLicenseLink = "BSD 3-Clause License";
const char* const sBoilerplateEnd = ".";
const char* const sAuthors = "Author(s): %s";
const char* const sNoSWAGCategory =
    "The SWAG import category \"%s\" is missing from the user database: no snippets were "
    "imported";

void AddText(const IActiveTextPtr& text, const QString& s)
{
    text->AddElem(TActiveTextFactory::CreateTextElem(s));
}

// Adds only one end of a paragraph: each call with fsOpen needs a later one with fsClose.
void AddPara(const IActiveTextPtr& text, TActiveTextElemState state)
{
    text->AddElem(TActiveTextFactory::CreateActionElem(TActiveTextActionElemKind::ekPara, state));
}

void AddLink(const IActiveTextPtr& text, const QString& url, const QString& linkText)
{
    const auto attrs = TActiveTextFactory::CreateAttrs({QStringLiteral("href"), url});
    text->AddElem(TActiveTextFactory::CreateActionElem(TActiveTextActionElemKind::ekLink, attrs,
                                                       TActiveTextElemState::fsOpen));
    AddText(text, linkText);
    text->AddElem(TActiveTextFactory::CreateActionElem(TActiveTextActionElemKind::ekLink, attrs,
                                                       TActiveTextElemState::fsClose));
}

// One paragraph holding Text as it stands; nothing for empty text.
IActiveTextPtr PlainParagraph(const QString& s)
{
    // An empty string gives an active text without elements, not a null pointer, so callers can
    // use the result without a test.
    IActiveTextPtr text = TActiveTextFactory::CreateActiveText();
    if (s.isEmpty())
        return text;
    AddPara(text, TActiveTextElemState::fsOpen);
    AddText(text, s);
    AddPara(text, TActiveTextElemState::fsClose);
    return text;
}

// A value made only of blanks is trimmed to nothing and counts as unset, so Def is returned for
// it.
QString ApplicationSetting(const char* item, const QString& def)
{
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssApplication);
    const QString value = StrTrim(section->GetString(QString::fromLatin1(item)));
    return value.isEmpty() ? def : value;
}
} // namespace

void TSWAGImporter::Reset()
{
    // The credit paragraph is kept, as it does not depend on the list.
    fImportList.clear();
}

void TSWAGImporter::IncludeSnippet(const TSWAGSnippet& swagSnippet)
{
    fImportList.append(swagSnippet);
}

void TSWAGImporter::Import(const TProgressCallback& callback)
{
    // Checked before the first edit: without the category every snippet would fail, and a
    // refused import should leave the database untouched.
    if (!Database()->GetCategories()->Find(TReservedCategories::SWAGCatID))
        throw EPelorin(
            EAssignable::Fmt(QString::fromUtf8(sNoSWAGCategory), {TReservedCategories::SWAGCatID}));
    for (const TSWAGSnippet& swagSnippet : fImportList) {
        // An exception from the callback ends the import before this snippet is added; those
        // before it stay in the database.
        if (callback)
            callback(swagSnippet);
        ImportSnippet(swagSnippet);
    }
}

QString TSWAGImporter::MakeValidSnippetName(quint32 swagSnippetID)
{
    const QString root = Format(QStringLiteral("SWAG_%d"), {swagSnippetID});
    // A suffix cannot mend a malformed root, and the loop below would then find no valid name, so
    // the root's form is checked first, without regard to names in use.
    Assert(TSnippetValidator::ValidateName(root, false),
           "TSWAGImporter.GetValidSnippetName: RootName is not a valid Pascal identifier");
    QString name = root;
    // For archive number 12, with SWAG_12 and SWAG_12_1 both in use, the loop stops at n = 2 and
    // gives SWAG_12_2.
    for (quint64 n = 1; !TSnippetValidator::ValidateName(name, true); ++n)
        name = root + QLatin1Char('_') + QString::number(n);
    return name;
}

QString TSWAGImporter::SWAGCategoryDesc()
{
    const TCategory* cat = Database()->GetCategories()->Find(TReservedCategories::SWAGCatID);
    Assert(cat != nullptr, "TSWAGImporter.SWAGCategoryDesc: Can't find SWAG category");
    return cat->Description();
}

QString TSWAGImporter::ArchiveURL()
{
    return ApplicationSetting(
        ArchiveURLItem, TWebInfo::WebServiceURL(QString::fromLatin1(DefaultArchiveURLTemplate)));
}

QString TSWAGImporter::LicenseURL()
{
    return ApplicationSetting(LicenseURLItem, QString::fromLatin1(DefaultLicenseURL));
}

IActiveTextPtr TSWAGImporter::ExtraBoilerplate()
{
    if (!fExtraBoilerplate) {
        // Built in a local and stored only when complete, so an exception on the way leaves no
        // half-made paragraph for later calls. The two addresses are read just this once; later
        // setting changes do not reach an importer that has made its paragraph.
        IActiveTextPtr text = TActiveTextFactory::CreateActiveText();
        AddPara(text, TActiveTextElemState::fsOpen);
        AddText(text, QString::fromUtf8(sBoilerplateImported));
        AddLink(text, ArchiveURL(), QString::fromUtf8(sBoilerplateArchiveLink));
        AddText(text, QString::fromUtf8(sBoilerplateSentenceEnd));
        AddText(text, QString::fromUtf8(sBoilerplateLicensed));
        AddLink(text, LicenseURL(), QString::fromUtf8(sBoilerplateLicenseLink));
        AddText(text, QString::fromUtf8(sBoilerplateEnd));
        AddPara(text, TActiveTextElemState::fsClose);
        fExtraBoilerplate = text;
    }
    return fExtraBoilerplate;
}

TSnippetEditData TSWAGImporter::BuildEditData(const TSWAGSnippet& swagSnippet)
{
    const QString title = XMLSafeText(swagSnippet.Title);
    TSnippetEditData data;
    data.Init();
    data.Props.Kind = TSnippetKind::skFreeform;
    data.Props.Cat = TReservedCategories::SWAGCatID;
    data.Props.Desc = PlainParagraph(title);
    data.Props.SourceCode = swagSnippet.SourceCode;
    data.Props.HiliteSource = !swagSnippet.IsDocument;
    data.Props.DisplayName = title;
    IActiveTextPtr extra = TActiveTextFactory::CreateActiveText();
    extra->Append(ExtraBoilerplate()); // copies, so no two snippets share elements
    AddPara(extra, TActiveTextElemState::fsOpen);
    AddText(extra, Format(QString::fromUtf8(sAuthors), {XMLSafeText(swagSnippet.Author)}));
    AddPara(extra, TActiveTextElemState::fsClose);
    data.Props.Extra = extra;
    return data;
}

void TSWAGImporter::ImportSnippet(const TSWAGSnippet& swagSnippet)
{
    // The name is chosen right before the snippet is added, so it takes account of those added
    // earlier in the same run: number 12 listed twice gives SWAG_12 and then SWAG_12_1.
    const QString name = MakeValidSnippetName(swagSnippet.ID);
    // Adding belongs to a separate editing interface; the cast gives null when the database object
    // does not implement it.
    const auto edit = std::dynamic_pointer_cast<IDatabaseEdit>(Database());
    Assert(edit != nullptr, "TSWAGImporter.ImportSnippet: database can't be edited");
    edit->AddSnippet(name, BuildEditData(swagSnippet));
}
