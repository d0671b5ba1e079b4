/*
 * Turns the user's details and chosen snippets into an export document, then sends its bytes
 * through a submitter the caller supplies. Build and Submit share no state; the encoded data is
 * all that passes between them.
 */
#include "UCodeSubmission.h"

#include "DB.USnippet.h"
#include "UCodeImportExport.h"
#include "UEmailHelper.h"
#include "UFormat.h"
#include "UStrUtils.h"
#include "UUserDetails.h"
#include "Web.UCodeSubmitter.h"
#include "Web.UExceptions.h"

TEncodedData TCodeSubmission::Build(const TSnippetList* snippets, const QString& name,
                                    const QString& email, const QString& comments)
{
    Assert(snippets != nullptr && !snippets->IsEmpty(),
           "TCodeSubmitDlg.BuildSubmission: No snippets selected");
    Assert(!StrTrim(name).isEmpty(), "TCodeSubmitDlg.BuildSubmission: No user name provided");
    Assert(IsValidEmailAddress(StrTrim(email)),
           "TCodeSubmitDlg.BuildSubmission: Invalid or no email address specified");
    const TUserInfo userInfo(TUserDetails(StrTrim(name), StrTrim(email)), StrTrim(comments));
    return TCodeExporter::ExportSnippets(userInfo, snippets);
}

void TCodeSubmission::Submit(TCodeSubmitter& submitter, const TEncodedData& data)
{
    try {
        submitter.SubmitData(data.Data());
    } catch (const EHTTPError& e) {
        // The user sees the numeric status followed by the server's message without its
        // surrounding white space.
        throw ECodeSubmitDlg(
            Format(QStringLiteral("Submission failed because web server reported HTTP Error "
                                  "%0:d: %1:s"),
                   {e.HTTPErrorCode(), StrTrim(e.Message())}));
    }
}
