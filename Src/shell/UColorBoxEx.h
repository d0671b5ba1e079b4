#pragma once

#include <QColor>
#include <QComboBox>
#include <QPointer>

#include <QColorDialog>

// A drop-down list of the standard colours. With a colour dialog set, the list starts with a
// "Custom..." entry: picking it opens that dialog on the entry's colour, and a confirmed choice
// becomes the entry's colour. The dialog is borrowed; once it is destroyed the box picks custom
// colours with Qt's own colour dialog.
class TColorBoxEx : public QComboBox
{
    Q_OBJECT

public:
    explicit TColorBoxEx(QWidget* parent = nullptr);

    QColorDialog* ColorDialog() const { return fColorDialog; }
    // Setting a dialog adds the custom entry; clearing it leaves the entry.
    void SetColorDialog(QColorDialog* dlg);
    bool HasCustomEntry() const { return fHasCustomEntry; }

    QColor Selected() const;
    // Selects the entry of that colour; an unlisted colour becomes the custom entry's colour
    // when there is one and is otherwise added to the list.
    void SetSelected(const QColor& colour);
    QColor Colour(int index) const;

Q_SIGNALS:
    void colourChanged(const QColor& colour);

private:
    void AddCustomEntry();
    void Activated(int index);
    void SetEntryColour(int index, const QColor& colour);

    QPointer<QColorDialog> fColorDialog;
    bool fHasCustomEntry = false;
    int fLastIndex = -1;
};
