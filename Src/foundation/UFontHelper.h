#pragma once

#include "UBaseObjects.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

// The program's font choices. A choice's preferred fonts are used where they are installed;
// where none of them is, the desktop's own font stands in (its general font for text, its
// fixed-pitch font for code) at the desktop's size, so that a desktop without those fonts still
// gets readable, native-looking text.
class TFontHelper : public TNoConstructObject
{
public:
    // "Segoe UI" 9 point, else "Tahoma" 8 point, else "Arial" 8 point, else the desktop's general
    // font; no style.
    static void SetDefaultFont(QFont& font);
    static void SetDefaultFonts(const QList<QFont*>& fonts);
    // BaseFont takes SetDefaultFont's family and grows by that font's size minus 8; its style is
    // kept.
    static void SetDefaultBaseFont(QFont& baseFont);
    static void SetDefaultBaseFonts(const QList<QFont*>& fonts);
    // "Calibri" 10 point, else "Verdana" 8 point, else "Arial" 8 point, else the desktop's general
    // font; no style.
    static void SetContentFont(QFont& font);
    // "Courier New" 8 point, else the desktop's fixed font at its size: its family when Qt calls
    // it fixed-pitch, else the first family ListMonoSpaceFonts gives (the desktop's family when
    // there is none); no style.
    static void SetDefaultMonoFont(QFont& font);

    // Clears List and adds every installed fixed-pitch family except vertical ones ("@..."); an
    // alias counts only when the font it stands for is fixed-pitch.
    static void ListMonoSpaceFonts(QStringList* list);
    // Clears List and adds "7" to "32".
    static void ListCommonFontSizes(QStringList* list);

    // True when the family is installed (font family names ignore case).
    static bool FontExists(const QString& family);

private:
    struct TChoice
    {
        const char* Family;
        int PointSize;
    };
    // The first installed choice, else the desktop font of the given kind, as family and size.
    static QFont Choose(std::initializer_list<TChoice> choices, bool fixedPitch);
    // The desktop's fixed font, with a family Qt calls fixed-pitch where one is installed.
    static QFont DesktopFixedPitchFont();
    static void ApplyPlain(QFont& font, const QFont& choice);
};
