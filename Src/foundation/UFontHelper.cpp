#include "UFontHelper.h"

#include "UExceptions.h"

#include <QFontDatabase>
#include <QFontInfo>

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
    QFont f = fixedPitch ? DesktopFixedPitchFont()
                         : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Some desktops give sizes in pixels only; keep the program's usual size then.
    if (f.pointSize() <= 0)
        f.setPointSize(9);
    return f;
}

QFont TFontHelper::DesktopFixedPitchFont()
{
    // The desktop's fixed font is often only a name ("Monospace") that fontconfig resolves, and
    // what it resolves to need not be fixed-pitch to Qt: a font that declares no spacing (Noto
    // Sans Mono does not) is not, though its glyphs line up. Code wants a family Qt calls
    // fixed-pitch, one the user also finds among the monospace fonts offered, whenever there is
    // one.
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QString resolved = QFontInfo(f).family();
    if (QFontDatabase::isFixedPitch(resolved)) {
        f.setFamily(resolved);
        return f;
    }
    QStringList families;
    ListMonoSpaceFonts(&families);
    if (!families.isEmpty())
        f.setFamily(families.first());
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
    // Qt calls fontconfig's "Monospace" alias fixed-pitch whatever font it stands for, so a
    // family counts only when the font it gives is fixed-pitch too.
    for (const QString& family : QFontDatabase::families())
        if (!family.startsWith(QLatin1Char('@')) && QFontDatabase::isFixedPitch(family) &&
            QFontDatabase::isFixedPitch(QFontInfo(QFont(family)).family()))
            list->append(family);
}

void TFontHelper::ListCommonFontSizes(QStringList* list)
{
    Assert(list != nullptr, "TFontHelper.ListCommonFontSizes: List is nil");
    list->clear();
    for (int size = 7; size <= 32; ++size)
        list->append(QString::number(size));
}
