#include "UExceptions.h"
#include "UFontHelper.h"
#include "UGraphicUtils.h"
#include "UThemesEx.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace
{
// The family and size the program's rule picks from Choices, else the desktop's general font.
std::pair<QString, int> Expected(std::initializer_list<std::pair<const char*, int>> choices)
{
    for (const auto& [family, size] : choices)
        if (TFontHelper::FontExists(QString::fromLatin1(family)))
            return {QString::fromLatin1(family), size};
    const QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    return {f.family(), f.pointSize() > 0 ? f.pointSize() : 9};
}
} // namespace

TEST(FontHelper, ChoicesFallBackToTheDesktopFonts)
{
    const auto ui = Expected({{"Segoe UI", 9}, {"Tahoma", 8}, {"Arial", 8}});
    QFont f(QStringLiteral("Serif"), 20);
    f.setBold(true);
    f.setItalic(true);
    TFontHelper::SetDefaultFont(f);
    EXPECT_EQ(f.family(), ui.first);
    EXPECT_EQ(f.pointSize(), ui.second);
    EXPECT_FALSE(f.bold() || f.italic());

    // A base font keeps its style and grows by the chosen size minus 8.
    QFont base(QStringLiteral("Serif"), 10);
    base.setBold(true);
    TFontHelper::SetDefaultBaseFont(base);
    EXPECT_EQ(base.family(), ui.first);
    EXPECT_EQ(base.pointSize(), 10 + ui.second - 8);
    EXPECT_TRUE(base.bold());

    const auto content = Expected({{"Calibri", 10}, {"Verdana", 8}, {"Arial", 8}});
    TFontHelper::SetContentFont(f);
    EXPECT_EQ(f.family(), content.first);
    EXPECT_EQ(f.pointSize(), content.second);

    QFont a, b;
    TFontHelper::SetDefaultFonts({&a, nullptr, &b});
    EXPECT_EQ(a.family(), ui.first);
    EXPECT_EQ(b.pointSize(), ui.second);
}

// The code font holds on whatever fonts the machine has: the desktop's fixed font may resolve to
// a family Qt does not call fixed-pitch (one that declares no spacing), and then another is taken.
TEST(FontHelper, CodeFontIsFixedPitchAndOneOfTheMonoSpaceFonts)
{
    QFont m(QStringLiteral("Serif"), 20);
    m.setBold(true);
    TFontHelper::SetDefaultMonoFont(m);
    EXPECT_FALSE(m.bold());
    QStringList mono;
    TFontHelper::ListMonoSpaceFonts(&mono);
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QString desktopFamily = QFontInfo(desktop).family();
    if (TFontHelper::FontExists(QStringLiteral("Courier New"))) {
        EXPECT_EQ(m.family(), QStringLiteral("Courier New"));
        EXPECT_EQ(m.pointSize(), 8);
    } else {
        EXPECT_EQ(m.pointSize(), desktop.pointSize() > 0 ? desktop.pointSize() : 9);
        if (QFontDatabase::isFixedPitch(desktopFamily)) {
            EXPECT_EQ(m.family(), desktopFamily);
        } else if (mono.isEmpty()) {
            EXPECT_EQ(m.family(), desktop.family());
        }
    }
    if (!mono.isEmpty()) {
        EXPECT_TRUE(mono.contains(m.family())) << m.family().toStdString();
        EXPECT_TRUE(QFontInfo(m).fixedPitch()) << QFontInfo(m).family().toStdString();
    }
}

TEST(FontHelper, FontLists)
{
    QStringList list{"stale"};
    TFontHelper::ListMonoSpaceFonts(&list);
    EXPECT_FALSE(list.contains("stale"));
    // Every family listed gives a font that lines up (an alias of a font that declares no
    // spacing does not), and the desktop's fixed font is there when it does.
    for (const QString& family : list) {
        EXPECT_TRUE(QFontInfo(QFont(family)).fixedPitch()) << family.toStdString();
        EXPECT_FALSE(family.startsWith('@'));
    }
    const QString fixed = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
    if (QFontDatabase::isFixedPitch(fixed)) {
        EXPECT_TRUE(list.contains(fixed)) << fixed.toStdString();
    }

    TFontHelper::ListCommonFontSizes(&list);
    ASSERT_EQ(list.size(), 26);
    EXPECT_EQ(list.first(), "7");
    EXPECT_EQ(list.last(), "32");
    try {
        TFontHelper::ListCommonFontSizes(nullptr);
        ADD_FAILURE();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), "TFontHelper.ListCommonFontSizes: List is nil");
    }
}

TEST(GraphicUtils, TextExtents)
{
    QFont font;
    TFontHelper::SetDefaultFont(font);
    const QFontMetrics fm(font);
    const QSize one = StringExtent("Hello", font);
    EXPECT_EQ(one.height(), fm.height());
    EXPECT_EQ(one.width(), fm.horizontalAdvance("Hello"));
    EXPECT_GT(StringExtent("Hello Hello", font).width(), one.width());
    EXPECT_EQ(StringExtent("", font).width(), 0);

    // Wrapped text is never wider than allowed when its words fit, and takes several lines.
    const QString text = "one two three four five six seven eight nine ten";
    const int maxWidth = fm.horizontalAdvance("three four ");
    const QSize wrapped = StringExtent(text, font, maxWidth);
    EXPECT_LE(wrapped.width(), maxWidth);
    EXPECT_GE(wrapped.height(), 4 * fm.height());
    EXPECT_EQ(StringExtent("short", font, 1000).height(), fm.height());

    const TRectEx r =
        CalcTextRect(text, font, TRectEx(10, 20, 10 + maxWidth, 25), Qt::TextWordWrap);
    EXPECT_EQ(r.Left, 10);
    EXPECT_EQ(r.Top, 20);
    EXPECT_EQ(r.GetHeight(), wrapped.height());
    EXPECT_EQ(r.GetWidth(), wrapped.width());
}

TEST(ThemeServices, ChangeHandlersHearPaletteChanges)
{
    struct TListener
    {
        int Calls = 0;
        void Changed(void*) { ++Calls; }
    } listener;
    TThemeServicesEx& themes = ThemeServicesEx();
    const auto handler = TNotifyEvent::Bind<&TListener::Changed>(&listener);
    EXPECT_FALSE(themes.HasChangeHandlers());
    themes.AddChangeEventHandler(handler);
    EXPECT_TRUE(themes.HasChangeHandlers());

    const QPalette old = QGuiApplication::palette();
    QPalette dark = old;
    dark.setColor(QPalette::Window, QColor(20, 20, 20));
    QGuiApplication::setPalette(dark);
    EXPECT_GE(listener.Calls, 1);
    EXPECT_EQ(themes.GetTabBodyColour(), QColor(20, 20, 20));

    // The last handler removed frees the list; a later registration makes a new one.
    themes.RemoveChangeEventHandler(handler);
    EXPECT_FALSE(themes.HasChangeHandlers());
    const int calls = listener.Calls;
    QGuiApplication::setPalette(old);
    EXPECT_EQ(listener.Calls, calls);
    themes.AddChangeEventHandler(handler);
    EXPECT_TRUE(themes.HasChangeHandlers());
    themes.RemoveChangeEventHandler(handler);
}

TEST(DisplayCanvas, MeasuresWithItsOwnCopyOfTheFont)
{
    QFont font = QGuiApplication::font();
    font.setPointSize(20);
    const std::unique_ptr<TDisplayCanvas> canvas = CreateDisplayCanvas(font);
    const QString text = QStringLiteral("Measure me");
    const int wide = canvas->FontMetrics().horizontalAdvance(text);
    EXPECT_EQ(wide, StringExtent(text, font).width());
    EXPECT_EQ(canvas->Painter().font().pointSize(), 20);

    // Changing the caller's font afterwards leaves the canvas as it was.
    font.setPointSize(8);
    EXPECT_EQ(canvas->Font().pointSize(), 20);
    EXPECT_EQ(canvas->FontMetrics().horizontalAdvance(text), wide);
    EXPECT_TRUE(canvas->Painter().isActive());
}
