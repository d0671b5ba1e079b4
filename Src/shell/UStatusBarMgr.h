#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QStatusBar;

// One of the status bar's fixed-width sections: an optional picture and one line of text, cut
// with an ellipsis when too long. Blank while hidden (it keeps its place in the bar).
class TStatusBarPanel : public QWidget
{
public:
    TStatusBarPanel(int width, int rightMargin, QWidget* parent);

    QString Text() const { return fText; }
    void SetText(const QString& text);
    QPixmap Glyph() const { return fGlyph; }
    void SetGlyph(const QPixmap& glyph);
    // Whether the picture and text are drawn.
    bool Showing() const { return fShowing; }
    void SetShowing(bool showing);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString fText;
    QPixmap fGlyph;
    int fRightMargin;
    bool fShowing = true;
};

// Drives the main window's status bar: the size of the database, the state of the current search
// with a picture of its kind, a "Modified" marker while the user database has unsaved changes,
// simple progress messages and the hints of the control under the mouse.
class TStatusBarMgr
{
public:
    static constexpr int DBPanelWidth = 260;
    static constexpr int SearchPanelWidth = 160;
    static constexpr int UserDBPanelWidth = 50;

    explicit TStatusBarMgr(QStatusBar* sb);
    TStatusBarMgr(const TStatusBarMgr&) = delete;
    TStatusBarMgr& operator=(const TStatusBarMgr&) = delete;

    // Shows the database, user-database and search states as they are now.
    void Update();
    // Shows Msg in the first panel at once and blanks the other two until the next Update.
    void ShowSimpleMessage(const QString& msg);
    // A non-empty hint replaces the panels until an empty one brings them back.
    void ShowHint(const QString& hint);

    // The picture of a search kind, by the name the search gives (a small stand-in for names
    // we have no picture for).
    static QPixmap SearchGlyph(const QString& resourceName);

private:
    void ShowDBInfo();
    void ShowUserDBInfo();
    void ShowSearchInfo();

    QStatusBar* fStatusBar; // not owned
    TStatusBarPanel* fDBPanel;
    TStatusBarPanel* fSearchPanel;
    TStatusBarPanel* fUserDBPanel;
};
