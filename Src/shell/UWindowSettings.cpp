/*
 * Loads and stores window placement, using one settings section for the main window and one per
 * dialog name. Reading fills the by-reference parameters, with the value already in each one
 * serving as the default for its entry. Saving writes under the same keys and ends with the
 * section's Save. The splitter position and overview tab are not parameters: they travel through
 * the main window object's fields, so they must be set before a save and fetched after a restore.
 */
#include "UWindowSettings.h"

#include "USettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace
{
const QString cMainFormSection = QStringLiteral("MainForm");
const QString cLeft = QStringLiteral("Left");
const QString cTop = QStringLiteral("Top");
const QString cWidth = QStringLiteral("Width");
const QString cHeight = QStringLiteral("Height");
const QString cState = QStringLiteral("State");
const QString cSplitterPos = QStringLiteral("SplitterPos");
const QString cOverviewTab = QStringLiteral("OverviewTab");

// Called in the constructor's initialiser list, so a null owner is caught before the base class
// receives it.
QObject* CheckMainOwner(QObject* owner)
{
    Assert(owner != nullptr, "TMainWindowSettings.Create: AOwner is nil");
    return owner;
}

QObject* CheckDlgOwner(QObject* owner)
{
    Assert(owner != nullptr, "TDlgWindowSettings.Create: AOwner is nil");
    // The object name becomes the settings section name, so it must be set before this object is
    // created.
    Assert(!owner->objectName().isEmpty(),
           "TDlgWindowSettings.Create: AOwner.Name is empty string");
    return owner;
}
} // namespace

TMainWindowSettings::TMainWindowSettings(QObject* owner) : TQvCustomWdwState(CheckMainOwner(owner))
{
    SetAutoSaveRestore(false);
    SetOptions(TQvWdwStateOption::woFitWorkArea);
}

void TMainWindowSettings::ReadWdwState(int32_t& left, int32_t& top, int32_t& width, int32_t& height,
                                       int32_t& state)
{
    // On a first run the window opens centred on the primary screen's work area at its own size.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // The normal geometry is preferred because a maximised window's size() is its maximised size.
    const QSize size =
        Window()->normalGeometry().isValid() ? Window()->normalGeometry().size() : Window()->size();
    width = size.width();
    height = size.height();
    // A work area 1920 wide starting at 0 and a window 800 wide give 0 + (1920 - 800) / 2 = 560.
    left = area.left() + (area.width() - width) / 2;
    top = area.top() + (area.height() - height) / 2;

    const auto section =
        Settings()->ReadSection(TSettingsSectionId::ssWindowState, cMainFormSection);
    // Each entry falls back on its own, so a section lacking only Left still uses the stored
    // width.
    left = section->GetInteger(cLeft, left);
    top = section->GetInteger(cTop, top);
    width = section->GetInteger(cWidth, width);
    height = section->GetInteger(cHeight, height);
    state = section->GetInteger(cState, state);
    // A program that starts minimised looks as if it failed to start.
    if (state == 1)
        state = 0;
    fSplitterPos = section->GetInteger(cSplitterPos, fSplitterPos);
    fOverviewTab = section->GetInteger(cOverviewTab, fOverviewTab);
}

void TMainWindowSettings::SaveWdwState(int32_t left, int32_t top, int32_t width, int32_t height,
                                       int32_t state)
{
    const auto section =
        Settings()->ReadSection(TSettingsSectionId::ssWindowState, cMainFormSection);
    section->SetInteger(cLeft, left);
    section->SetInteger(cTop, top);
    section->SetInteger(cWidth, width);
    section->SetInteger(cHeight, height);
    // Stored as given, even when it is 1; ReadWdwState turns that into 0.
    section->SetInteger(cState, state);
    section->SetInteger(cSplitterPos, fSplitterPos);
    section->SetInteger(cOverviewTab, fOverviewTab);
    section->Save();
}

TDlgWindowSettings::TDlgWindowSettings(QObject* owner) : TQvCustomWdwState(CheckDlgOwner(owner))
{
    SetAutoSaveRestore(false);
    SetOptions(TQvWdwStateOption::woFitWorkArea);
}

void TDlgWindowSettings::ReadWdwState(int32_t& left, int32_t& top, int32_t& width, int32_t& height,
                                      int32_t& state)
{
    const auto section =
        Settings()->ReadSection(TSettingsSectionId::ssWindowState, Window()->objectName());
    left = section->GetInteger(cLeft, left);
    top = section->GetInteger(cTop, top);
    // A fixed-size dialog keeps the width and height passed in, whatever the section holds.
    if (!fFixedSize) {
        width = section->GetInteger(cWidth, width);
        height = section->GetInteger(cHeight, height);
    }
    // Dialogs come back in state 0, which is why SaveWdwState ignores its state argument.
    state = 0;
}

void TDlgWindowSettings::SaveWdwState(int32_t left, int32_t top, int32_t width, int32_t height,
                                      int32_t /*state*/)
{
    const auto section =
        Settings()->ReadSection(TSettingsSectionId::ssWindowState, Window()->objectName());
    section->SetInteger(cLeft, left);
    section->SetInteger(cTop, top);
    if (!fFixedSize) {
        section->SetInteger(cWidth, width);
        section->SetInteger(cHeight, height);
    }
    section->Save();
}
