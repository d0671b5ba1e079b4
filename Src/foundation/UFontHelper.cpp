#include "UFontHelper.h"

#include "UExceptions.h"

#include <QFontDatabase>

bool TFontHelper::FontExists(const QString& family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

QFont TFontHelper::Choose(std::initializer_list<TChoice> choices, bool fixedPitch)
{
    for (const TChoice& c : choices) {
        const QString family = QString::fromLatin1(c.Family);
        if (FontExists(family)) {
            QFont f(family);
            f.setPointSize(c.PointSize);
            return f;
        }
    }
    QFont f = QFontDatabase::systemFont(fixedPitch ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
    // Some desktops give sizes in pixels only; keep the program's usual size then.
    if (f.pointSize() <= 0)
        f.setPointSize(9);
    return f;
}

void TFontHelper::ApplyPlain(QFont& font, const QFont& choice)
{
    font.setFamily(choice.family());
    font.setPointSize(choice.pointSize());
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
}

void TFontHelper::SetDefaultFont(QFont& font)
{
    ApplyPlain(font, Choose({{"Segoe UI", 9}, {"Tahoma", 8}, {"Arial", 8}}, false));
}

void TFontHelper::SetDefaultFonts(const QList<QFont*>& fonts)
{
    for (QFont* f : fonts)
        if (f)
            SetDefaultFont(*f);
}

void TFontHelper::SetDefaultBaseFont(QFont& baseFont)
{
    const QFont choice = Choose({{"Segoe UI", 9}, {"Tahoma", 8}, {"Arial", 8}}, false);
    const int size = baseFont.pointSize() > 0 ? baseFont.pointSize() : 8;
    baseFont.setFamily(choice.family());
    baseFont.setPointSize(std::max(1, size + choice.pointSize() - 8));
}

void TFontHelper::SetDefaultBaseFonts(const QList<QFont*>& fonts)
{
    for (QFont* f : fonts)
        if (f)
            SetDefaultBaseFont(*f);
}

void TFontHelper::SetContentFont(QFont& font)
{
    ApplyPlain(font, Choose({{"Calibri", 10}, {"Verdana", 8}, {"Arial", 8}}, false));
}

void TFontHelper::SetDefaultMonoFont(QFont& font)
{
    ApplyPlain(font, Choose({{"Courier New", 8}}, true));
    font.setStyleHint(QFont::Monospace);
}

void TFontHelper::ListMonoSpaceFonts(QStringList* list)
{
    Assert(list != nullptr, "TFontHelper.ListMonoSpaceFonts: List is nil");
    list->clear();
    for (const QString& family : QFontDatabase::families())
        if (!family.startsWith(QLatin1Char('@')) && QFontDatabase::isFixedPitch(family))
            list->append(family);
}

void TFontHelper::ListCommonFontSizes(QStringList* list)
{
    Assert(list != nullptr, "TFontHelper.ListCommonFontSizes: List is nil");
    list->clear();
    for (int size = 7; size <= 32; ++size)
        list->append(QString::number(size));
}
