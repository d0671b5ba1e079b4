#pragma once

#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// A frame headed by a title bar: a bold title on the left, room for tools on the right, and a
// line along its bottom edge. The panes of the main window stand on it; their content goes into
// ClientLayout, their tools into TitleLayout after the title.
class TTitledFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TitleHeight = 27;

    explicit TTitledFrame(QWidget* parent = nullptr);

    QString Title() const;
    void SetTitle(const QString& title);

protected:
    QHBoxLayout* TitleLayout() const { return fTitleLayout; }
    QVBoxLayout* ClientLayout() const { return fClientLayout; }

private:
    QWidget* pnlTitle;
    QLabel* lblTitle;
    QFrame* bvlTop;
    QHBoxLayout* fTitleLayout;
    QVBoxLayout* fClientLayout;
};
