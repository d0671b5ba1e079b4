// The test unit of a snippet, as "View Test Unit" shows it.
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "FmPreviewDlg.h"
#include "Screens.h"
#include "UTestUnitDlgMgr.h"

namespace
{
// The dialog is made only by its Execute; the picture needs it shown without a modal loop.
class TScreenTestUnitDlg : public TPreviewDlg
{
public:
    explicit TScreenTestUnitDlg(const TSnippet* snippet)
        : TPreviewDlg(nullptr, TTestUnitDlgMgr::Document(snippet),
                      TTestUnitDlgMgr::DlgTitle(snippet), TPreviewDocType::dtHTML)
    {
    }
};
} // namespace

std::unique_ptr<QWidget> MakeTestUnitScreen()
{
    LoadScreenshotDatabase();
    const TSnippet* snippet = Database()->GetSnippets()->Find(QStringLiteral("ReverseStr"), false);
    if (!snippet)
        return nullptr;
    return std::make_unique<TScreenTestUnitDlg>(snippet);
}
