#pragma once

#include "UBaseObjects.h"
#include "UEncodings.h"
#include "UExceptions.h"

#include <QString>

class TCodeSubmitter;
class TSnippetList;

// A submission the web server turned down with an HTTP error.
class ECodeSubmitDlg : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(ECodeSubmitDlg, EPelorin)
};

// What the code-submission wizard does besides showing pages: building the document to send from
// the chosen snippets and the user's details, and sending it.
class TCodeSubmission : public TNoConstructObject
{
public:
    // The export document (UTF-8) of Snippets with the trimmed name, e-mail address and comments
    // as the contributor's information. The wizard has checked its pages first, so no snippets, no
    // name or an invalid address fail an assertion.
    static TEncodedData Build(const TSnippetList* snippets, const QString& name,
                              const QString& email, const QString& comments);
    // Sends Data through Submitter. An HTTP error becomes ECodeSubmitDlg with the status and the
    // server's message; every other error passes unchanged.
    static void Submit(TCodeSubmitter& submitter, const TEncodedData& data);
};
