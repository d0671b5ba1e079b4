#pragma once

#include "FmCompilersDlg.FrBase.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// The folders the compiler searches, in order: added, replaced, deleted and moved up and down.
class TCompilersDlgSearchDirsFrame : public TCompilersDlgBaseFrame
{
    Q_OBJECT

public:
    explicit TCompilersDlgSearchDirsFrame(QWidget* parent = nullptr);

    void Initialise() override;
    void ArrangeControls() override;
    void UpdateCompiler() override;

    // Text as a folder: trimmed and without a trailing separator, "/" or "\\" (the root keeps
    // its own).
    static QString NormalisePath(const QString& text);

private:
    QString EditedPath() const;
    // Whether Path is listed. The file system tells letter cases apart, so the list does too.
    bool InList(const QString& path) const;
    void UpdateActions();
    void SelectionChanged();
    void Select(int row);
    void Add();
    void Replace();
    void Delete();
    void Move(int by);
    void Browse();

    std::shared_ptr<ISearchDirs> fSearchDirs;

    QLabel* lblPaths;
    QListWidget* lbPaths;
    QAction* actUp;
    QAction* actDown;
    QAction* actBrowse;
    QToolButton* btnUp;
    QToolButton* btnDown;
    QLabel* lblPath;
    QLineEdit* edPath;
    QPushButton* btnBrowse;
    QPushButton* btnReplace;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
};
