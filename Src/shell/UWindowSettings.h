#pragma once

#include "QvWdwState.h"

#include <QString>

class ISettingsSection;

// The main window's place, state, splitter position and overview tab, kept in the sub-section
// "MainForm" of the window-state settings. The owner calls Restore and Save itself.
class TMainWindowSettings : public TQvCustomWdwState
{
public:
    explicit TMainWindowSettings(QObject* owner);

    int32_t SplitterPos() const { return fSplitterPos; }
    void SetSplitterPos(int32_t value) { fSplitterPos = value; }
    int32_t OverviewTab() const { return fOverviewTab; }
    void SetOverviewTab(int32_t value) { fOverviewTab = value; }

protected:
    void ReadWdwState(int32_t& left, int32_t& top, int32_t& width, int32_t& height,
                      int32_t& state) override;
    void SaveWdwState(int32_t left, int32_t top, int32_t width, int32_t height,
                      int32_t state) override;

private:
    int32_t fSplitterPos = 186;
    int32_t fOverviewTab = 0;
};

// A dialog's place (and size unless it is of fixed size), kept in a sub-section named after the
// dialog's object name, so every instance of a dialog shares one place.
class TDlgWindowSettings : public TQvCustomWdwState
{
public:
    explicit TDlgWindowSettings(QObject* owner);

    bool FixedSize() const { return fFixedSize; }
    void SetFixedSize(bool value) { fFixedSize = value; }

protected:
    void ReadWdwState(int32_t& left, int32_t& top, int32_t& width, int32_t& height,
                      int32_t& state) override;
    void SaveWdwState(int32_t left, int32_t top, int32_t width, int32_t height,
                      int32_t state) override;

private:
    bool fFixedSize = true;
};
