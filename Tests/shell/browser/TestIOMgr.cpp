#include "Browser.UControl.h"
#include "Browser.UControlHelper.h"
#include "Browser.UIOMgr.h"
#include "UExceptions.h"
#include "UHTMLDOMHelper.h"

#include <QTest>
#include <gtest/gtest.h>

namespace
{
struct TBrowserFixture : ::testing::Test
{
    TWebBrowser wb;
    TWBIOMgr io{&wb};

    TBrowserFixture()
    {
        wb.resize(400, 300);
        wb.show();
    }

    QVariant Eval(const QString& body)
    {
        return TWBControlHelper::CallFunction(&wb, QStringLiteral("test"),
                                              QStringLiteral("function () { %1 }").arg(body));
    }
};
} // namespace

TEST_F(TBrowserFixture, StringPageKeepsEveryCharacter)
{
    const QString text = QStringLiteral("h\u00e9llo \u4e16\u754c \U0001F600");
    io.LoadFromString(QStringLiteral("<html><body><p id=\"x\">%1</p></body></html>").arg(text));
    EXPECT_TRUE(io.HTMLDocumentExists());
    EXPECT_EQ(Eval(QStringLiteral("return document.getElementById('x').textContent;")).toString(),
              text);
}
