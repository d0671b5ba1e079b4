#pragma once

#include "Hiliter.UFileHiliter.h"
#include "Hiliter.UGlobals.h"
#include "IntfCommon.h"
#include "UColours.h"
#include "UMeasurement.h"
#include "UPrintOptions.h"
#include "USourceGen.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>

class IStringList;
class IWarnings;
class TSnippetPageStructures;

// The state of the overview tree when the program starts.
enum class TOverviewStartState
{
    ossExpanded,
    ossCollapsed,
};

// The user's preferences as one object.
//
// Copy rules that callers rely on: the getters of HiliteAttrs, NamedHiliteAttrs, Warnings and
// PageStructures return the object held, and their setters copy the value given into the
// preferences, so a later change to the argument has no effect. The four colour lists are passed
// as they are: after a setter the preferences and the caller share one list.
//
// Threads: the update checkers read the two update-check intervals and the test-compile worker
// reads Warnings while the user-interface thread may Assign new values. Every getter, setter and
// Assign holds one lock, so Assign is seen whole or not at all. The Warnings object handed out is
// never changed by the preferences afterwards: the setter and Assign put a new copy in its place,
// so a worker may go on reading the list it was given while new warnings are assigned.
class IPreferences : public virtual IInterface
{
public:
    virtual TCommentStyle GetSourceCommentStyle() const = 0;
    virtual void SetSourceCommentStyle(TCommentStyle value) = 0;
    virtual bool GetTruncateSourceComments() const = 0;
    virtual void SetTruncateSourceComments(bool value) = 0;
    virtual TSourceFileType GetSourceDefaultFileType() const = 0;
    virtual void SetSourceDefaultFileType(TSourceFileType value) = 0;
    virtual bool GetSourceSyntaxHilited() const = 0;
    virtual void SetSourceSyntaxHilited(bool value) = 0;
    virtual TMeasurementUnits GetMeasurementUnits() const = 0;
    virtual void SetMeasurementUnits(TMeasurementUnits value) = 0;
    virtual TOverviewStartState GetOverviewStartState() const = 0;
    virtual void SetOverviewStartState(TOverviewStartState value) = 0;
    virtual bool GetShowEmptySections() const = 0;
    virtual void SetShowEmptySections(bool value) = 0;
    virtual bool GetShowNewSnippetsInNewTabs() const = 0;
    virtual void SetShowNewSnippetsInNewTabs(bool value) = 0;
    // Heading colour of main-database (false) and user-defined (true) snippets.
    virtual TColor GetDBHeadingColour(bool userDefined) const = 0;
    virtual void SetDBHeadingColour(bool userDefined, TColor value) = 0;
    virtual std::shared_ptr<IStringList> GetDBHeadingCustomColours(bool userDefined) const = 0;
    virtual void SetDBHeadingCustomColours(bool userDefined,
                                           const std::shared_ptr<IStringList>& value) = 0;
    virtual TColor GetSourceCodeBGColour() const = 0;
    virtual void SetSourceCodeBGColour(TColor value) = 0;
    virtual std::shared_ptr<IStringList> GetSourceCodeBGCustomColours() const = 0;
    virtual void SetSourceCodeBGCustomColours(const std::shared_ptr<IStringList>& value) = 0;
    virtual TPrintOptions GetPrinterOptions() const = 0;
    virtual void SetPrinterOptions(TPrintOptions value) = 0;
    virtual TPageMargins GetPrinterPageMargins() const = 0;
    virtual void SetPrinterPageMargins(const TPageMargins& value) = 0;
    virtual std::shared_ptr<IHiliteAttrs> GetHiliteAttrs() const = 0;
    virtual void SetHiliteAttrs(const std::shared_ptr<IHiliteAttrs>& value) = 0;
    virtual std::shared_ptr<INamedHiliteAttrs> GetNamedHiliteAttrs() const = 0;
    virtual void SetNamedHiliteAttrs(const std::shared_ptr<INamedHiliteAttrs>& value) = 0;
    virtual std::shared_ptr<IStringList> GetCustomHiliteColours() const = 0;
    virtual void SetCustomHiliteColours(const std::shared_ptr<IStringList>& value) = 0;
    virtual std::shared_ptr<IWarnings> GetWarnings() const = 0;
    virtual void SetWarnings(const std::shared_ptr<IWarnings>& value) = 0;
    // Days.
    virtual int GetNewsAge() const = 0;
    virtual void SetNewsAge(int value) = 0;
    // The structure held; it lives as long as the preferences.
    virtual TSnippetPageStructures* GetPageStructures() const = 0;
    virtual void SetPageStructures(const TSnippetPageStructures& value) = 0;
    // Days between automatic update checks; 0 is never.
    virtual uint16_t GetAutoCheckProgramFrequency() const = 0;
    virtual void SetAutoCheckProgramFrequency(uint16_t value) = 0;
    virtual uint16_t GetAutoCheckDatabaseFrequency() const = 0;
    virtual void SetAutoCheckDatabaseFrequency(uint16_t value) = 0;
};

// Preferences held in memory only. A new object holds the default highlighter style, no named
// styles, empty colour lists, an empty and disabled warning list, the default page structures
// and the first value, false or 0 in everything else.
class TPreferences : public IPreferences, public IAssignable
{
public:
    TPreferences();
    ~TPreferences() override;
    TPreferences(const TPreferences&) = delete;
    TPreferences& operator=(const TPreferences&) = delete;

    // Copies every preference from Src, which must support IPreferences, through the setters,
    // all under the lock.
    void Assign(const IInterface& src) override;

    TCommentStyle GetSourceCommentStyle() const override;
    void SetSourceCommentStyle(TCommentStyle value) override;
    bool GetTruncateSourceComments() const override;
    void SetTruncateSourceComments(bool value) override;
    TSourceFileType GetSourceDefaultFileType() const override;
    void SetSourceDefaultFileType(TSourceFileType value) override;
    bool GetSourceSyntaxHilited() const override;
    void SetSourceSyntaxHilited(bool value) override;
    TMeasurementUnits GetMeasurementUnits() const override;
    void SetMeasurementUnits(TMeasurementUnits value) override;
    TOverviewStartState GetOverviewStartState() const override;
    void SetOverviewStartState(TOverviewStartState value) override;
    bool GetShowEmptySections() const override;
    void SetShowEmptySections(bool value) override;
    bool GetShowNewSnippetsInNewTabs() const override;
    void SetShowNewSnippetsInNewTabs(bool value) override;
    TColor GetDBHeadingColour(bool userDefined) const override;
    void SetDBHeadingColour(bool userDefined, TColor value) override;
    std::shared_ptr<IStringList> GetDBHeadingCustomColours(bool userDefined) const override;
    void SetDBHeadingCustomColours(bool userDefined,
                                   const std::shared_ptr<IStringList>& value) override;
    TColor GetSourceCodeBGColour() const override;
    void SetSourceCodeBGColour(TColor value) override;
    std::shared_ptr<IStringList> GetSourceCodeBGCustomColours() const override;
    void SetSourceCodeBGCustomColours(const std::shared_ptr<IStringList>& value) override;
    TPrintOptions GetPrinterOptions() const override;
    void SetPrinterOptions(TPrintOptions value) override;
    TPageMargins GetPrinterPageMargins() const override;
    void SetPrinterPageMargins(const TPageMargins& value) override;
    std::shared_ptr<IHiliteAttrs> GetHiliteAttrs() const override;
    void SetHiliteAttrs(const std::shared_ptr<IHiliteAttrs>& value) override;
    std::shared_ptr<INamedHiliteAttrs> GetNamedHiliteAttrs() const override;
    void SetNamedHiliteAttrs(const std::shared_ptr<INamedHiliteAttrs>& value) override;
    std::shared_ptr<IStringList> GetCustomHiliteColours() const override;
    void SetCustomHiliteColours(const std::shared_ptr<IStringList>& value) override;
    std::shared_ptr<IWarnings> GetWarnings() const override;
    void SetWarnings(const std::shared_ptr<IWarnings>& value) override;
    int GetNewsAge() const override;
    void SetNewsAge(int value) override;
    TSnippetPageStructures* GetPageStructures() const override;
    void SetPageStructures(const TSnippetPageStructures& value) override;
    uint16_t GetAutoCheckProgramFrequency() const override;
    void SetAutoCheckProgramFrequency(uint16_t value) override;
    uint16_t GetAutoCheckDatabaseFrequency() const override;
    void SetAutoCheckDatabaseFrequency(uint16_t value) override;

protected:
    // Recursive: Assign and Clone hold it across the getters and setters they call.
    std::recursive_mutex& Lock() const { return fLock; }

private:
    mutable std::recursive_mutex fLock;
    TSourceFileType fSourceDefaultFileType = TSourceFileType::sfText;
    TCommentStyle fSourceCommentStyle = TCommentStyle::csNone;
    bool fTruncateSourceComments = false;
    bool fSourceSyntaxHilited = false;
    TMeasurementUnits fMeasurementUnits = TMeasurementUnits::muInches;
    TOverviewStartState fOverviewStartState = TOverviewStartState::ossExpanded;
    bool fShowEmptySections = false;
    bool fShowNewSnippetsInNewTabs = false;
    TColor fDBHeadingColours[2] = {0, 0};
    std::shared_ptr<IStringList> fDBHeadingCustomColours[2];
    TColor fSourceCodeBGColour = 0;
    std::shared_ptr<IStringList> fSourceCodeBGCustomColours;
    TPrintOptions fPrinterOptions;
    TPageMargins fPrinterPageMargins;
    std::shared_ptr<IHiliteAttrs> fHiliteAttrs;
    std::shared_ptr<INamedHiliteAttrs> fNamedHiliteAttrs;
    std::shared_ptr<IStringList> fHiliteCustomColours;
    std::shared_ptr<IWarnings> fWarnings;
    int fNewsAge = 0;
    std::unique_ptr<TSnippetPageStructures> fPageStructures;
    uint16_t fAutoCheckProgramFrequency = 0;
    uint16_t fAutoCheckDatabaseFrequency = 0;
};

// The preferences of the running program: read from the settings store when made, written back
// whole when freed, each sub-section from empty so that keys no longer used disappear.
class TPreferencesPersist : public TPreferences, public IClonable
{
public:
    TPreferencesPersist();
    // Saves. A failure to write is reported as a warning: a destructor cannot raise.
    ~TPreferencesPersist() override;

    // A plain TPreferences with every value set through the setters: styles, named styles,
    // warnings and page structures are copies, the colour lists are shared.
    std::shared_ptr<IInterface> Clone() const override;

    // Writes every preference now.
    void Save() const;

private:
    void Load();
};

// The process-wide preferences, made and loaded on the first call.
std::shared_ptr<IPreferences> Preferences();

// Releases the accessor's reference; the preferences are saved when the last reference goes.
// The program calls this at its end; it runs by itself at exit when the program did not.
void FinalizePreferences();
